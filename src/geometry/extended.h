// The extended-precision type the formulas are evaluated in (64-bit significand, 15-bit
// exponent, round to nearest even), and the functions the game takes of it.
//
// Where long double is the x87 extended type (x86-64), Extended is long double itself and the
// arithmetic is the x87 unit's. Elsewhere (WebAssembly, whose long double is binary128), or when
// ZOLT_SOFT_EXTENDED is defined, Extended is SoftExtended, which gives bit for bit what the x87
// unit gives for every operation. The arc tangent, sine and cosine are the game's own correctly
// rounded ones in every build: the platform's are not (atanl is the x87 fpatan, off in the last
// bit for about 1 argument in 100; glibc's sin and cos for about 1 in 1000, and differently on a
// processor with FMA and one without), so with them a recording could replay differently on
// another machine.
#pragma once
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if !defined(ZOLT_SOFT_EXTENDED) && LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#define ZOLT_HARDWARE_EXTENDED 1

#include "geometry/soft_extended.h"

using Extended = long double;

inline Extended SquareRoot(Extended x) { return sqrtl(x); }
// The x87 number's ten bytes are the software type's two fields.
inline Extended ArcTangent(Extended x) {
  SoftExtended soft;
  std::memcpy(&soft.Significand, &x, 8);
  std::memcpy(&soft.SignExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  soft = SoftArcTan(soft);
  Extended result = 0;
  std::memcpy(&result, &soft.Significand, 8);
  std::memcpy(reinterpret_cast<char*>(&result) + 8, &soft.SignExponent, 2);
  return result;
}
// Truncated toward zero, for a value within 0..255.
inline uint8_t TruncateToByte(Extended x) { return static_cast<uint8_t>(std::trunc(x)); }
inline double Sine(double x) { return SoftSine(x); }
inline double Cosine(double x) { return SoftCosine(x); }
// A constant: its literal on the x87, its x87 bits (significand, sign and exponent) elsewhere.
#define ZOLT_EXTENDED_CONSTANT(literal, significand, sign_exponent) literal

#else
#define ZOLT_HARDWARE_EXTENDED 0

#include "geometry/soft_extended.h"

using Extended = SoftExtended;

inline Extended SquareRoot(Extended x) { return SoftSqrt(x); }
inline uint8_t TruncateToByte(Extended x) { return static_cast<uint8_t>(static_cast<int>(x)); }
#if defined(ZOLT_SOFT_EXTENDED_X87_FUNCTIONS) && LDBL_MANT_DIG == 64
// For tests on an x87 machine only: the software arithmetic with the platform's own arc tangent,
// sine and cosine (what the x87 build once took), to measure what the game's own changed.
inline Extended ArcTangent(Extended x) {
  long double hardware = 0;
  std::memcpy(&hardware, &x.Significand, 8);
  std::memcpy(reinterpret_cast<char*>(&hardware) + 8, &x.SignExponent, 2);
  hardware = atanl(hardware);
  std::memcpy(&x.Significand, &hardware, 8);
  std::memcpy(&x.SignExponent, reinterpret_cast<const char*>(&hardware) + 8, 2);
  return x;
}
inline double Sine(double x) { return std::sin(x); }
inline double Cosine(double x) { return std::cos(x); }
#elif defined(ZOLT_ELEMENTARY_TALLY)
// For a count of the values the platform's functions would have changed: the game's own, each
// result also compared with the platform's where the test program defines these.
Extended TalliedArcTangent(Extended x);
double TalliedSine(double x);
double TalliedCosine(double x);
inline Extended ArcTangent(Extended x) { return TalliedArcTangent(x); }
inline double Sine(double x) { return TalliedSine(x); }
inline double Cosine(double x) { return TalliedCosine(x); }
#else
inline Extended ArcTangent(Extended x) { return SoftArcTan(x); }
inline double Sine(double x) { return SoftSine(x); }
inline double Cosine(double x) { return SoftCosine(x); }
#endif
#define ZOLT_EXTENDED_CONSTANT(literal, significand, sign_exponent) \
  SoftExtended::FromBits(significand, sign_exponent)

#endif
