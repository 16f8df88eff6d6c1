// The inline part of the software extended arithmetic: unpacking, the one rounding step, and
// the operations the game's formulas use most (conversion from double and int, sum, difference,
// product, comparison, conversion to double). Included by geometry/soft_extended.h.
#pragma once
#include <bit>
#include <cstdint>

#include "geometry/wide_integer.h"

namespace soft_extended_detail {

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

inline Unpacked Unpack(SoftExtended x) {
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

// True for a normal number (finite, not zero, its integer bit set), which needs no
// classification: every operand the game's formulas make is one.
inline bool IsNormal(SoftExtended x) {
  return static_cast<unsigned>((x.SignExponent & ExponentField) - 1) < unsigned{ExponentField} - 1 &&
         (x.Significand & TopBit) != 0;
}

// Unpack of a normal number.
inline Unpacked UnpackNormal(SoftExtended x) {
  return Unpacked{(x.SignExponent & SignBit) != 0, Kind::Finite, (x.SignExponent & ExponentField) - Bias, x.Significand};
}

inline SoftExtended Zero(bool negative) { return SoftExtended::FromBits(0, negative ? SignBit : 0); }
inline SoftExtended Infinity(bool negative) { return SoftExtended::FromBits(TopBit, (negative ? SignBit : 0) | ExponentField); }
inline SoftExtended DefaultNaN() { return SoftExtended::FromBits(TopBit | (TopBit >> 1), SignBit | ExponentField); }


// Rounds sign * significand * 2^(exponent - 127) once to the format. The top bit of significand
// is set; the low 64 bits are the round bit and what lies below it (the lowest bit may stand in
// for any nonzero tail).
inline SoftExtended Pack(bool negative, int exponent, U128 significand) {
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

inline SoftExtended PackExact(const Unpacked& u) { return Pack(u.Negative, u.Exponent, U128{u.Significand} << 64); }

// a + b, both finite and not zero.
inline SoftExtended AddFinite(const Unpacked& a, const Unpacked& b) {
  const bool swap = a.Exponent < b.Exponent || (a.Exponent == b.Exponent && a.Significand < b.Significand);
  const Unpacked& big = swap ? b : a;
  const Unpacked& small = swap ? a : b;
  // 63 guard bits below each significand and one bit of headroom for a carry; an operand moved
  // by at most 63 places loses nothing.
  const int distance = big.Exponent - small.Exponent;
  const U128 x = U128{big.Significand} << 63;
  const U128 y = distance <= 63 ? U128{small.Significand} << (63 - distance)
                                : ShiftRightSticky(U128{small.Significand} << 63, distance);
  U128 sum = big.Negative == small.Negative ? x + y : x - y;
  if (sum == 0) return Zero(false);
  const int shift = CountLeadingZeros(sum);
  sum <<= shift;
  return Pack(big.Negative, big.Exponent + 1 - shift, sum);
}

// a + b, neither NaN.
inline SoftExtended AddUnpacked(Unpacked a, Unpacked b) {
  if (a.Class == Kind::Infinite || b.Class == Kind::Infinite) {
    if (a.Class == Kind::Infinite && b.Class == Kind::Infinite && a.Negative != b.Negative) return DefaultNaN();
    return Infinity(a.Class == Kind::Infinite ? a.Negative : b.Negative);
  }
  if (a.Class == Kind::Zero && b.Class == Kind::Zero) return Zero(a.Negative && b.Negative);
  if (a.Class == Kind::Zero) return PackExact(b);
  if (b.Class == Kind::Zero) return PackExact(a);
  return AddFinite(a, b);
}

// a * b, both finite and not zero.
inline SoftExtended MultiplyFinite(const Unpacked& a, const Unpacked& b) {
  // The product of two 64-bit significands is exact in 128 bits.
  U128 product = U128{a.Significand} * b.Significand;
  int exponent = a.Exponent + b.Exponent + 1;
  if ((product >> 127) == 0) {
    product <<= 1;
    --exponent;
  }
  return Pack(a.Negative != b.Negative, exponent, product);
}

// The x87 unit's answer to an operation with a NaN operand: that NaN, made quiet (the one with
// the larger significand when both are NaNs).
inline SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
  const bool a_nan = Unpack(a).Class == Kind::NaN;
  const bool b_nan = Unpack(b).Class == Kind::NaN;
  SoftExtended pick = a_nan ? a : b;
  if (a_nan && b_nan) pick = (a.Significand << 1) >= (b.Significand << 1) ? a : b;
  pick.Significand |= TopBit >> 1;
  return pick;
}

// -1, 0, 1, or 2 when unordered.
inline int Compare(SoftExtended a, SoftExtended b) {
  if (IsNormal(a) && IsNormal(b)) {
    const bool a_negative = (a.SignExponent & SignBit) != 0;
    if (a_negative != ((b.SignExponent & SignBit) != 0)) return a_negative ? -1 : 1;
    const U128 ka = (static_cast<U128>(a.SignExponent & ExponentField) << 64) | a.Significand;
    const U128 kb = (static_cast<U128>(b.SignExponent & ExponentField) << 64) | b.Significand;
    if (ka == kb) return 0;
    return (ka < kb) != a_negative ? -1 : 1;
  }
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

}  // namespace soft_extended_detail

inline SoftExtended::SoftExtended(double value) {
  using namespace soft_extended_detail;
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

inline SoftExtended::SoftExtended(int value) {
  using namespace soft_extended_detail;
  if (value == 0) return;
  const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  Significand = magnitude << shift;
  SignExponent = static_cast<uint16_t>((value < 0 ? SignBit : 0) | (63 - shift + Bias));
}

inline SoftExtended::operator double() const {
  using namespace soft_extended_detail;
  const Unpacked u = IsNormal(*this) ? UnpackNormal(*this) : Unpack(*this);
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

inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  if (IsNormal(a) && IsNormal(b)) return AddFinite(UnpackNormal(a), UnpackNormal(b));
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  if (ua.Class == Kind::NaN || ub.Class == Kind::NaN) return PropagateNaN(a, b);
  return AddUnpacked(ua, ub);
}

inline SoftExtended operator-(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  if (IsNormal(a) && IsNormal(b)) {
    Unpacked ub = UnpackNormal(b);
    ub.Negative = !ub.Negative;
    return AddFinite(UnpackNormal(a), ub);
  }
  const Unpacked ua = Unpack(a);
  Unpacked ub = Unpack(b);
  if (ua.Class == Kind::NaN || ub.Class == Kind::NaN) return PropagateNaN(a, b);
  ub.Negative = !ub.Negative;
  return AddUnpacked(ua, ub);
}

inline SoftExtended operator-(SoftExtended a) {
  using namespace soft_extended_detail;
  a.SignExponent ^= SignBit;
  return a;
}

inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  if (IsNormal(a) && IsNormal(b)) return MultiplyFinite(UnpackNormal(a), UnpackNormal(b));
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  if (ua.Class == Kind::NaN || ub.Class == Kind::NaN) return PropagateNaN(a, b);
  const bool negative = ua.Negative != ub.Negative;
  if (ua.Class == Kind::Infinite || ub.Class == Kind::Infinite) {
    if (ua.Class == Kind::Zero || ub.Class == Kind::Zero) return DefaultNaN();
    return Infinity(negative);
  }
  if (ua.Class == Kind::Zero || ub.Class == Kind::Zero) return Zero(negative);
  return MultiplyFinite(ua, ub);
}

inline bool operator==(SoftExtended a, SoftExtended b) { return soft_extended_detail::Compare(a, b) == 0; }
inline bool operator!=(SoftExtended a, SoftExtended b) { return soft_extended_detail::Compare(a, b) != 0; }
inline bool operator<(SoftExtended a, SoftExtended b) { return soft_extended_detail::Compare(a, b) == -1; }
inline bool operator<=(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  const int c = soft_extended_detail::Compare(a, b);
  return c == -1 || c == 0;
}
inline bool operator>(SoftExtended a, SoftExtended b) { return soft_extended_detail::Compare(a, b) == 1; }
inline bool operator>=(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  const int c = soft_extended_detail::Compare(a, b);
  return c == 1 || c == 0;
}

