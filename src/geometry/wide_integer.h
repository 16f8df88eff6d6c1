// 128-bit unsigned integers for the software extended arithmetic and its elementary functions.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

__extension__ typedef unsigned __int128 U128;

inline int CountLeadingZeros(U128 x) {
  const auto high = static_cast<uint64_t>(x >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(x));
}

// The bits of a double and the double of some bits (std::bit_cast is missing from some of the
// standard libraries the game is built with).
inline uint64_t BitsOfDouble(double x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}
inline double DoubleOfBits(uint64_t bits) {
  double x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// x >> shift with every bit shifted out folded into the lowest bit (the sticky bit).
inline U128 ShiftRightSticky(U128 x, int shift) {
  if (shift <= 0) return x;
  if (shift >= 128) return x != 0 ? 1 : 0;
  const U128 lost = x & ((U128{1} << shift) - 1);
  return (x >> shift) | (lost != 0 ? 1 : 0);
}

// Fixed point with 126 fraction bits: One is 1.0, values below 4.
constexpr int FixedFractionBits = 126;
constexpr U128 FixedOne = U128{1} << FixedFractionBits;

// floor(a * b / 2^126); the true product must be below 4.
inline U128 MultiplyFixed(U128 a, U128 b) {
  const auto a1 = static_cast<uint64_t>(a >> 64), a0 = static_cast<uint64_t>(a);
  const auto b1 = static_cast<uint64_t>(b >> 64), b0 = static_cast<uint64_t>(b);
  const U128 p00 = U128{a0} * b0, p01 = U128{a0} * b1, p10 = U128{a1} * b0, p11 = U128{a1} * b1;
  const U128 middle = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
  const U128 high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
  return (high << 2) | (static_cast<uint64_t>(middle) >> 62);
}

// floor(a * 2^126 / b) by long division; the true quotient must be below 4.
inline U128 DivideFixed(U128 a, U128 b) {
  U128 quotient = a / b;
  U128 remainder = a - quotient * b;
  for (int i = 0; i < FixedFractionBits; ++i) {
    const bool carry = (remainder >> 127) != 0;
    remainder <<= 1;
    quotient <<= 1;
    if (carry || remainder >= b) {
      remainder -= b;
      quotient |= 1;
    }
  }
  return quotient;
}
