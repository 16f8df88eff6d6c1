// The software extended arithmetic that is not inline: quotient, root, conversion and rounding
// to int.
#include "geometry/soft_extended.h"

#include <climits>
#include <cmath>

using namespace soft_extended_detail;

namespace {

double ToDouble(U128 x) {
  return static_cast<double>(static_cast<uint64_t>(x >> 64)) * 0x1p64 + static_cast<double>(static_cast<uint64_t>(x));
}

uint64_t IntegerSqrt(U128 n) {
  // The double estimate lies within 2^12 of the root; one step by the remainder over twice the
  // root, formed in doubles, brings it within one (no 128-bit division needed).
  const double estimate = std::sqrt(ToDouble(n));
  uint64_t root = estimate >= 0x1p64 ? UINT64_MAX : static_cast<uint64_t>(estimate);
  const U128 square = U128{root} * root;
  const bool above = square > n;
  const double step = ToDouble(above ? square - n : n - square) / (2.0 * static_cast<double>(root));
  const auto whole_step = static_cast<uint64_t>(step);
  if (above) {
    root -= whole_step;
  } else {
    root = whole_step > UINT64_MAX - root ? UINT64_MAX : root + whole_step;
  }
  while (U128{root} * root > n) --root;
  while (n - U128{root} * root > 2 * U128{root}) ++root;
  return root;
}

}  // namespace

SoftExtended::operator int() const {
  const Unpacked u = Unpack(*this);
  if (u.Class == Kind::Zero) return 0;
  if (u.Class != Kind::Finite || u.Exponent > 31) return INT_MIN;
  if (u.Exponent < 0) return 0;
  const uint64_t magnitude = u.Significand >> (63 - u.Exponent);
  if (magnitude > (u.Negative ? uint64_t{1} << 31 : uint64_t{INT_MAX})) return INT_MIN;
  return u.Negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  if (ua.Class == Kind::NaN || ub.Class == Kind::NaN) return PropagateNaN(a, b);
  const bool negative = ua.Negative != ub.Negative;
  if (ua.Class == Kind::Infinite) return ub.Class == Kind::Infinite ? DefaultNaN() : Infinity(negative);
  if (ub.Class == Kind::Infinite) return Zero(negative);
  if (ub.Class == Kind::Zero) return ua.Class == Kind::Zero ? DefaultNaN() : Infinity(negative);
  if (ua.Class == Kind::Zero) return Zero(negative);
  // 64 or 65 quotient bits, then one more, so the round bit is always there; the remainder is
  // the sticky bit.
  const U128 numerator = U128{ua.Significand} << 64;
  U128 quotient = numerator / ub.Significand;
  U128 remainder = numerator - quotient * ub.Significand;
  quotient <<= 1;
  remainder <<= 1;
  if (remainder >= ub.Significand) {
    quotient |= 1;
    remainder -= ub.Significand;
  }
  const int shift = CountLeadingZeros(quotient);
  quotient <<= shift;
  if (remainder != 0) quotient |= 1;
  return Pack(negative, ua.Exponent - ub.Exponent + 62 - shift, quotient);
}

SoftExtended SoftSqrt(SoftExtended x) {
  const Unpacked u = Unpack(x);
  if (u.Class == Kind::NaN) return PropagateNaN(x, x);
  if (u.Class == Kind::Zero) return x;
  if (u.Negative) return DefaultNaN();
  if (u.Class == Kind::Infinite) return x;
  // An even power of two outside a 127- or 128-bit integer whose root has 64 bits.
  const bool odd = (u.Exponent & 1) != 0;
  const U128 n = U128{u.Significand} << (odd ? 64 : 63);
  const int half_power = (u.Exponent - (odd ? 127 : 126)) / 2;
  const uint64_t root = IntegerSqrt(n);
  const U128 remainder = n - U128{root} * root;
  // The root of an integer is never an odd multiple of 1/2: above root + 1/2 exactly when the
  // remainder exceeds root.
  U128 significand = U128{root} << 64;
  if (remainder > root) {
    significand |= (U128{1} << 63) | 1;
  } else if (remainder != 0) {
    significand |= 1;
  }
  return Pack(false, half_power + 63, significand);
}

int SoftRoundHalfEven(SoftExtended x) {
  const Unpacked u = Unpack(x);
  if (u.Class == Kind::Zero) return 0;
  if (u.Class != Kind::Finite || u.Exponent > 31) return INT_MIN;
  if (u.Exponent < -1) return 0;
  const int dropped = 63 - u.Exponent;  // 32..64
  uint64_t magnitude = dropped == 64 ? 0 : u.Significand >> dropped;
  const uint64_t rest = dropped == 64 ? u.Significand : u.Significand & ((uint64_t{1} << dropped) - 1);
  const uint64_t half = uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (magnitude & 1) != 0)) ++magnitude;
  if (magnitude > (u.Negative ? uint64_t{1} << 31 : uint64_t{INT_MAX})) return INT_MIN;
  return u.Negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
}
