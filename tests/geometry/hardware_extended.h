// The x87 extended type's ten bytes read as the software type's fields and back, for tests that
// compare the two bit for bit.
#pragma once
#include <cfloat>
#include <cstring>

#include "geometry/soft_extended.h"

static_assert(LDBL_MANT_DIG == 64, "these tests compare with the x87 extended type");

inline SoftExtended FromHardware(long double x) {
  SoftExtended s;
  std::memcpy(&s.Significand, &x, 8);
  std::memcpy(&s.SignExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return s;
}

inline long double ToHardware(SoftExtended s) {
  long double x = 0;
  std::memcpy(&x, &s.Significand, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &s.SignExponent, 2);
  return x;
}
