// Extended-precision arithmetic in integers: unpack to sign, exponent and significand, work on
// the exact result in 128 bits, round once when packing.
#include "geometry/soft_extended.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "geometry/soft_extended_pack.h"

namespace {

constexpr int Bias = 16383;
constexpr uint16_t ExponentField = 0x7FFF;
constexpr uint16_t SignBit = 0x8000;
constexpr uint64_t TopBit = uint64_t{1} << 63;

enum class Kind { Zero, Finite, Infinite, NaN };

// value = Significand * 2^(Exponent - 63) with the top bit of Significand set when Finite.
struct Unpacked {
  bool Negative;
  Kind Class;
  int Exponent;
  uint64_t Significand;
};

Unpacked Unpack(SoftExtended x) {
  Unpacked u{(x.SignExponent & SignBit) != 0, Kind::Finite, 0, x.Significand};
  const int biased = x.SignExponent & ExponentField;
  if (biased == ExponentField) {
    u.Class = (x.Significand << 1) == 0 ? Kind::Infinite : Kind::NaN;
  } else if (x.Significand == 0) {
    u.Class = Kind::Zero;
  } else {
    // Subnormals (and the unnormals no operation here makes) are brought to a set top bit.
    const int shift = std::countl_zero(x.Significand);
    u.Significand <<= shift;
    u.Exponent = (biased == 0 ? 1 : biased) - Bias - shift;
  }
  return u;
}

SoftExtended Zero(bool negative) { return SoftExtended::FromBits(0, negative ? SignBit : 0); }
SoftExtended Infinity(bool negative) { return SoftExtended::FromBits(TopBit, (negative ? SignBit : 0) | ExponentField); }
SoftExtended DefaultNaN() { return SoftExtended::FromBits(TopBit | (TopBit >> 1), SignBit | ExponentField); }

}  // namespace

SoftExtended Pack(bool negative, int exponent, U128 significand) {
  const uint16_t sign = negative ? SignBit : 0;
  int biased = exponent + Bias;
  if (biased <= 0) {
    // Below the normal range fewer bits are kept; those shifted out join the sticky bit.
    significand = ShiftRightSticky(significand, 1 - biased);
    biased = 0;
  }
  uint64_t kept = static_cast<uint64_t>(significand >> 64);
  const uint64_t rest = static_cast<uint64_t>(significand);
  if (rest > TopBit || (rest == TopBit && (kept & 1) != 0)) {
    ++kept;
    if (kept == 0) {
      kept = TopBit;
      ++biased;
    } else if (biased == 0 && kept == TopBit) {
      biased = 1;  // a subnormal rounded up to the smallest normal
    }
  }
  if (biased >= ExponentField) return Infinity(negative);
  return SoftExtended::FromBits(kept, static_cast<uint16_t>(sign | biased));
}

namespace {

SoftExtended PackExact(const Unpacked& u) { return Pack(u.Negative, u.Exponent, U128{u.Significand} << 64); }

// a + b, both finite or zero, neither NaN.
SoftExtended AddUnpacked(Unpacked a, Unpacked b) {
  if (a.Class == Kind::Infinite || b.Class == Kind::Infinite) {
    if (a.Class == Kind::Infinite && b.Class == Kind::Infinite && a.Negative != b.Negative) return DefaultNaN();
    return Infinity(a.Class == Kind::Infinite ? a.Negative : b.Negative);
  }
  if (a.Class == Kind::Zero && b.Class == Kind::Zero) return Zero(a.Negative && b.Negative);
  if (a.Class == Kind::Zero) return PackExact(b);
  if (b.Class == Kind::Zero) return PackExact(a);
  if (a.Exponent < b.Exponent || (a.Exponent == b.Exponent && a.Significand < b.Significand)) std::swap(a, b);
  // 63 guard bits below each significand and one bit of headroom for a carry.
  const U128 x = U128{a.Significand} << 63;
  const U128 y = ShiftRightSticky(U128{b.Significand} << 63, a.Exponent - b.Exponent);
  U128 sum = a.Negative == b.Negative ? x + y : x - y;
  if (sum == 0) return Zero(false);
  const int shift = CountLeadingZeros(sum);
  sum <<= shift;
  return Pack(a.Negative, a.Exponent + 1 - shift, sum);
}

// The x87 unit's answer to an operation with a NaN operand: that NaN, made quiet (the one with
// the larger significand when both are NaNs).
SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
  const bool a_nan = Unpack(a).Class == Kind::NaN;
  const bool b_nan = Unpack(b).Class == Kind::NaN;
  SoftExtended pick = a_nan ? a : b;
  if (a_nan && b_nan) pick = (a.Significand << 1) >= (b.Significand << 1) ? a : b;
  pick.Significand |= TopBit >> 1;
  return pick;
}

uint64_t IntegerSqrt(U128 n) {
  // From the double estimate (within 2^12 of the root) one Newton step lands within one.
  const double estimate = std::sqrt(static_cast<double>(n));
  uint64_t root = estimate >= 0x1p64 ? UINT64_MAX : static_cast<uint64_t>(estimate);
  const U128 step = (U128{root} + n / root) >> 1;
  root = step > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(step);
  while (U128{root} * root > n) --root;
  while (n - U128{root} * root > 2 * U128{root}) ++root;
  return root;
}

}  // namespace

SoftExtended::SoftExtended(double value) {
  const auto bits = BitsOfDouble(value);
  const uint16_t sign = (bits >> 63) != 0 ? SignBit : 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  SignExponent = sign;
  if (biased == 0x7FF) {
    Significand = TopBit | (fraction << 11);
    SignExponent = sign | ExponentField;
  } else if (biased == 0) {
    if (fraction == 0) return;
    const int shift = std::countl_zero(fraction);
    Significand = fraction << shift;
    SignExponent = static_cast<uint16_t>(sign | (63 - shift - 1074 + Bias));
  } else {
    Significand = TopBit | (fraction << 11);
    SignExponent = static_cast<uint16_t>(sign | (biased - 1023 + Bias));
  }
}

SoftExtended::SoftExtended(int value) {
  if (value == 0) return;
  const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  Significand = magnitude << shift;
  SignExponent = static_cast<uint16_t>((value < 0 ? SignBit : 0) | (63 - shift + Bias));
}

SoftExtended::operator double() const {
  const Unpacked u = Unpack(*this);
  const uint64_t sign = u.Negative ? uint64_t{1} << 63 : 0;
  const uint64_t infinity = uint64_t{0x7FF} << 52;
  switch (u.Class) {
    case Kind::Zero: return DoubleOfBits(sign);
    case Kind::Infinite: return DoubleOfBits(sign | infinity);
    case Kind::NaN: return DoubleOfBits(sign | infinity | (uint64_t{1} << 51) | (Significand << 1 >> 12));
    case Kind::Finite: break;
  }
  // Keep 53 bits (fewer for a subnormal double); the rest decide the rounding.
  const int dropped = u.Exponent >= -1022 ? 11 : 11 + (-1022 - u.Exponent);
  if (dropped > 64) return DoubleOfBits(sign);
  uint64_t kept = dropped == 64 ? 0 : u.Significand >> dropped;
  const uint64_t rest = dropped == 64 ? u.Significand : u.Significand & ((uint64_t{1} << dropped) - 1);
  const uint64_t half = uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  if (u.Exponent < -1022) {
    // A subnormal double is its integer significand alone; one rounded up to 2^52 is exactly the
    // smallest normal.
    return DoubleOfBits(sign | kept);
  }
  int exponent = u.Exponent;
  if (kept == uint64_t{1} << 53) {
    kept >>= 1;
    ++exponent;
  }
  if (exponent > 1023) return DoubleOfBits(sign | infinity);
  return DoubleOfBits(sign | (static_cast<uint64_t>(exponent + 1023) << 52) | (kept & ((uint64_t{1} << 52) - 1)));
}

SoftExtended::operator int() const {
  const Unpacked u = Unpack(*this);
  if (u.Class == Kind::Zero) return 0;
  if (u.Class != Kind::Finite || u.Exponent > 31) return INT_MIN;
  if (u.Exponent < 0) return 0;
  const uint64_t magnitude = u.Significand >> (63 - u.Exponent);
  if (magnitude > (u.Negative ? uint64_t{1} << 31 : uint64_t{INT_MAX})) return INT_MIN;
  return u.Negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
}

SoftExtended operator+(SoftExtended a, SoftExtended b) {
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  if (ua.Class == Kind::NaN || ub.Class == Kind::NaN) return PropagateNaN(a, b);
  return AddUnpacked(ua, ub);
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
  const Unpacked ua = Unpack(a);
  Unpacked ub = Unpack(b);
  if (ua.Class == Kind::NaN || ub.Class == Kind::NaN) return PropagateNaN(a, b);
  ub.Negative = !ub.Negative;
  return AddUnpacked(ua, ub);
}

SoftExtended operator-(SoftExtended a) {
  a.SignExponent ^= SignBit;
  return a;
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  if (ua.Class == Kind::NaN || ub.Class == Kind::NaN) return PropagateNaN(a, b);
  const bool negative = ua.Negative != ub.Negative;
  if (ua.Class == Kind::Infinite || ub.Class == Kind::Infinite) {
    if (ua.Class == Kind::Zero || ub.Class == Kind::Zero) return DefaultNaN();
    return Infinity(negative);
  }
  if (ua.Class == Kind::Zero || ub.Class == Kind::Zero) return Zero(negative);
  // The product of two 64-bit significands is exact in 128 bits.
  U128 product = U128{ua.Significand} * ub.Significand;
  int exponent = ua.Exponent + ub.Exponent + 1;
  if ((product >> 127) == 0) {
    product <<= 1;
    --exponent;
  }
  return Pack(negative, exponent, product);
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

namespace {

// -1, 0, 1, or 2 when unordered.
int Compare(SoftExtended a, SoftExtended b) {
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  if (ua.Class == Kind::NaN || ub.Class == Kind::NaN) return 2;
  if (ua.Class == Kind::Zero && ub.Class == Kind::Zero) return 0;
  const bool a_negative = ua.Class != Kind::Zero && ua.Negative;
  const bool b_negative = ub.Class != Kind::Zero && ub.Negative;
  if (a_negative != b_negative) return a_negative ? -1 : 1;
  // The layout orders magnitudes as exponent, then significand; zero is below all.
  const U128 ka = ua.Class == Kind::Zero ? 0 : (static_cast<U128>(a.SignExponent & ExponentField) << 64) | a.Significand;
  const U128 kb = ub.Class == Kind::Zero ? 0 : (static_cast<U128>(b.SignExponent & ExponentField) << 64) | b.Significand;
  if (ka == kb) return 0;
  return (ka < kb) != a_negative ? -1 : 1;
}

}  // namespace

bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b) == 0; }
bool operator!=(SoftExtended a, SoftExtended b) { return Compare(a, b) != 0; }
bool operator<(SoftExtended a, SoftExtended b) { return Compare(a, b) == -1; }
bool operator<=(SoftExtended a, SoftExtended b) {
  const int c = Compare(a, b);
  return c == -1 || c == 0;
}
bool operator>(SoftExtended a, SoftExtended b) { return Compare(a, b) == 1; }
bool operator>=(SoftExtended a, SoftExtended b) {
  const int c = Compare(a, b);
  return c == 1 || c == 0;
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
