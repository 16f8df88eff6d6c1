// The arc tangent in extended precision and the sine and cosine of doubles, each formed in
// 128-bit fixed point to about 120 bits and then rounded once.
#include <bit>
#include <cmath>

#include "geometry/soft_extended.h"

using soft_extended_detail::Pack;

namespace {

// pi/4 and pi/2 to the nearest 2^-126, and pi/2 to 2^-164 in two parts (101 + 64 bits).
constexpr U128 PiQuarterFixed = (U128{0x3243F6A8885A308Dull} << 64) | 0x313198A2E0370734ull;
constexpr U128 HalfPiFixed = (U128{0x6487ED5110B4611Aull} << 64) | 0x62633145C06E0E69ull;
constexpr U128 HalfPiHigh = (U128{0x1921FB5444ull} << 64) | 0x2D18469898CC5170ull;
constexpr uint64_t HalfPiLow = 0x1B839A252049C111ull;
// About tan(pi/8): above it the argument is first moved by pi/4.
constexpr U128 ReductionThreshold = FixedOne / 100000 * 41421;

// atan(x) * 2^scale for x = X * 2^(-126 - scale), 0 <= x <= 0.4143, from Euler's series
// atan(x) = x / (1 + x^2) * sum over n of (2n)!! / (2n + 1)!! * z^n, z = x^2 / (1 + x^2) < 0.172.
U128 ArcTanSeries(U128 scaled_x, int scale) {
  const int square_shift = 2 * scale;
  const U128 square = square_shift >= 128 ? 0 : MultiplyFixed(scaled_x, scaled_x) >> square_shift;
  const U128 scaled_quotient = DivideFixed(scaled_x, FixedOne + square);
  const U128 z = square_shift >= 128 ? 0 : MultiplyFixed(scaled_quotient, scaled_x) >> square_shift;
  U128 sum = FixedOne;
  U128 term = FixedOne;
  for (unsigned n = 1; term != 0; ++n) {
    term = MultiplyFixed(term, z) * (2 * n) / (2 * n + 1);
    sum += term;
  }
  return MultiplyFixed(scaled_quotient, sum);
}

// atan(x) for 0 <= x <= 1 in fixed point.
U128 ArcTanOfFraction(U128 x) {
  if (x <= ReductionThreshold) return ArcTanSeries(x, 0);
  return PiQuarterFixed - ArcTanSeries(DivideFixed(FixedOne - x, FixedOne + x), 0);
}

SoftExtended RoundFixedToExtended(bool negative, U128 value, int scale) {
  const int shift = CountLeadingZeros(value);
  return Pack(negative, 1 - scale - shift, value << shift);
}

// sign * value * 2^(-126 - scale), value > 0, rounded once to a normal double.
double RoundFixedToDouble(bool negative, U128 value, int scale) {
  const int shift = CountLeadingZeros(value);
  value <<= shift;
  int exponent = 1 - scale - shift;
  uint64_t kept = static_cast<uint64_t>(value >> 75);
  const U128 rest = value & ((U128{1} << 75) - 1);
  const U128 half = U128{1} << 74;
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  if (kept == uint64_t{1} << 53) {
    kept >>= 1;
    ++exponent;
  }
  const uint64_t bits = (negative ? uint64_t{1} << 63 : 0) | (static_cast<uint64_t>(exponent + 1023) << 52) |
                        (kept & ((uint64_t{1} << 52) - 1));
  return DoubleOfBits(bits);
}

// sin(r) * 2^scale or cos(r) for r = R * 2^(-126 - scale), |r| < 0.8, by their Taylor series:
// 1 - r^2 / (2 * 3) + r^4 / (2 * 3 * 4 * 5) - ... times r for the sine, 1 - r^2 / (1 * 2) + ...
// for the cosine.
U128 SineOrCosineSeries(U128 scaled_r, int scale, bool sine) {
  const int square_shift = 2 * scale;
  const U128 square = square_shift >= 128 ? 0 : MultiplyFixed(scaled_r, scaled_r) >> square_shift;
  const unsigned odd = sine ? 1 : 0;
  U128 sum = FixedOne;
  U128 term = FixedOne;
  for (unsigned n = 1; term != 0; ++n) {
    term = MultiplyFixed(term, square) / ((2 * n - 1 + odd) * (2 * n + odd));
    sum = (n & 1) != 0 ? sum - term : sum + term;
  }
  return sine ? MultiplyFixed(scaled_r, sum) : sum;
}

// x - k * pi/2 for 2^-27 <= x < 2^20 with k the nearest quarter turn: the magnitude scaled into
// [0.5, 1) as R * 2^(-126 - Scale), its sign, and k.
struct ReducedAngle {
  U128 Scaled;
  int Scale;
  bool Negative;
  unsigned Quarter;
};

ReducedAngle ReduceAngle(double x) {
  const auto bits = BitsOfDouble(x);
  const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1075;  // x = significand * 2^exponent
  const auto quarter = static_cast<unsigned>(std::nearbyint(x * 0.63661977236758134));
  // In units of 2^-164 as high * 2^64 + low, exactly up to the truncation of pi/2.
  const U128 scaled_x = U128{significand} << (exponent + 100);
  const U128 low_product = U128{HalfPiLow} * quarter;
  const auto low = static_cast<uint64_t>(low_product);
  __extension__ typedef __int128 I128;
  I128 high = static_cast<I128>(scaled_x) - static_cast<I128>(HalfPiHigh * quarter) -
              static_cast<I128>(low_product >> 64) - (low != 0 ? 1 : 0);
  uint64_t rest = uint64_t{0} - low;
  const bool negative = high < 0;
  if (negative) {
    high = rest != 0 ? -high - 1 : -high;
    rest = uint64_t{0} - rest;
  }
  const auto magnitude_high = static_cast<U128>(high);
  const int length = magnitude_high != 0 ? 192 - CountLeadingZeros(magnitude_high) : 64 - std::countl_zero(rest);
  // Bring the top bit to bit 125; the value below 1 makes length at most 164.
  const int shift = length - 126;
  U128 scaled = 0;
  if (magnitude_high == 0) {
    scaled = U128{rest} << -shift;
  } else if (shift >= 64) {
    scaled = magnitude_high >> (shift - 64);
  } else if (shift > 0) {
    scaled = (magnitude_high << (64 - shift)) | (rest >> shift);
  } else {
    scaled = (magnitude_high << (64 - shift)) | (U128{rest} << -shift);
  }
  return ReducedAngle{scaled, 164 - length, negative, quarter};
}

// The sine or cosine (cosine when shift is 1) of x, |x| in [2^-27, 2^20).
double SineOrCosine(double x, unsigned shift) {
  const bool negative_x = std::signbit(x);
  const ReducedAngle r = ReduceAngle(std::fabs(x));
  // sin(x) = sin(r), cos(r), -sin(r), -cos(r) by quarter; cos(x) one quarter on.
  const unsigned quarter = (r.Quarter + shift) & 3;
  bool negative = quarter >= 2;
  const bool use_cosine = (quarter & 1) != 0;
  if (!use_cosine && r.Negative) negative = !negative;
  // sin is odd, cos even.
  if (shift == 0 && negative_x) negative = !negative;
  if (use_cosine) return RoundFixedToDouble(negative, SineOrCosineSeries(r.Scaled, r.Scale, false), 0);
  return RoundFixedToDouble(negative, SineOrCosineSeries(r.Scaled, r.Scale, true), r.Scale);
}

}  // namespace

SoftExtended SoftArcTan(SoftExtended x) {
  const bool negative = (x.SignExponent & 0x8000) != 0;
  const int biased = x.SignExponent & 0x7FFF;
  if (biased == 0x7FFF) {
    if ((x.Significand << 1) != 0) return x + x;  // a NaN, made quiet
    return RoundFixedToExtended(negative, HalfPiFixed, 0);
  }
  if (x.Significand == 0) return x;
  const int leading = std::countl_zero(x.Significand);
  const uint64_t significand = x.Significand << leading;
  const int exponent = (biased == 0 ? 1 : biased) - 16383 - leading;  // |x| = significand * 2^(exponent - 63)
  // Below 2^-33, atan(x) = x (1 - x^2/3 + ...) lies nearer x than half a unit.
  if (exponent < -33) return x;
  if (exponent < 0 || (exponent == 0 && significand == uint64_t{1} << 63)) {
    const U128 fraction = U128{significand} << (63 + exponent);
    if (fraction <= ReductionThreshold) {
      // Scaled into [0.5, 1) so that a small argument keeps all its bits.
      const int scale = -1 - exponent;
      return RoundFixedToExtended(negative, ArcTanSeries(U128{significand} << 62, scale), scale);
    }
    return RoundFixedToExtended(negative, ArcTanOfFraction(fraction), 0);
  }
  // atan(x) = pi/2 - atan(1/x) above 1.
  const U128 reciprocal = DivideFixed(FixedOne, U128{significand} << 63);
  const U128 inverse = exponent >= 128 ? 0 : reciprocal >> exponent;
  return RoundFixedToExtended(negative, HalfPiFixed - ArcTanOfFraction(inverse), 0);
}

double SoftSine(double x) {
  const double magnitude = std::fabs(x);
  // sin(x) = x (1 - x^2/6 + ...) rounds to x below 2^-26 (zeros and subnormals included).
  if (magnitude < 0x1p-26) return x;
  if (!(magnitude < 0x1p20)) return std::sin(x);
  return SineOrCosine(x, 0);
}

double SoftCosine(double x) {
  const double magnitude = std::fabs(x);
  // cos(x) = 1 - x^2/2 + ... rounds to 1 below 2^-27.
  if (magnitude < 0x1p-27) return 1.0;
  if (!(magnitude < 0x1p20)) return std::cos(x);
  return SineOrCosine(x, 1);
}
