// The x87 extended format (64-bit significand, 15-bit exponent) with its arithmetic done in
// integers, for machines whose long double is some other type.
#pragma once
#include <cstdint>

// The number in the x87 layout: the significand with its explicit integer bit, and the sign
// (bit 15) over the exponent biased by 16383. Every operation rounds its exact result once, to
// nearest with ties to even, at 64 bits, exactly as the x87 unit does; subnormals, infinities
// and zeros follow IEEE 754. A NaN result is the x87 default NaN.
struct SoftExtended {
  uint64_t Significand = 0;
  uint16_t SignExponent = 0;

  constexpr SoftExtended() = default;
  // Exact.
  SoftExtended(double value);  // NOLINT: converts implicitly, as a double does to long double
  SoftExtended(int value);     // NOLINT: likewise
  // Rounded once to the nearest double, ties to even (subnormal results included).
  explicit operator double() const;
  // Truncated toward zero; a value outside int gives INT_MIN, as the x87 unit does.
  explicit operator int() const;

  static constexpr SoftExtended FromBits(uint64_t significand, uint16_t sign_exponent) {
    SoftExtended x;
    x.Significand = significand;
    x.SignExponent = sign_exponent;
    return x;
  }
};

SoftExtended operator+(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a, SoftExtended b);
SoftExtended operator*(SoftExtended a, SoftExtended b);
SoftExtended operator/(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a);
// Ordered comparisons are false when either side is a NaN, and +0 equals -0.
bool operator==(SoftExtended a, SoftExtended b);
bool operator!=(SoftExtended a, SoftExtended b);
bool operator<(SoftExtended a, SoftExtended b);
bool operator<=(SoftExtended a, SoftExtended b);
bool operator>(SoftExtended a, SoftExtended b);
bool operator>=(SoftExtended a, SoftExtended b);

// The square root, rounded once.
SoftExtended SoftSqrt(SoftExtended x);
// The nearest integer, a half going to the even one; INT_MIN outside int.
int SoftRoundHalfEven(SoftExtended x);
// The principal arc tangent, correctly rounded to 64 bits (formed to about 120 bits first).
SoftExtended SoftArcTan(SoftExtended x);
// The sine and cosine of a double, correctly rounded to a double for |x| < 2^20 (the game's
// angles lie within [-pi, pi]); beyond that the platform's own functions.
double SoftSine(double x);
double SoftCosine(double x);

#include "geometry/soft_extended_inline.h"
