// Prints the software extended type's results for a fixed table of operands and for random ones
// from a fixed seed, one line each in hex, the same on every machine that computes them right.
// Built natively (where it also checks each line against the x87 unit) and with emcc for
// WebAssembly, whose long double is not the x87 type, so that geometry/extended.h picks the
// software type by itself there.
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "geometry/extended.h"

static_assert(!ZOLT_HARDWARE_EXTENDED, "the table is printed with the software type");

namespace {

int Faults = 0;

void Print(const char* name, SoftExtended x) {
  std::printf("%s %016" PRIx64 " %04x\n", name, x.Significand, x.SignExponent);
}

void Print(const char* name, double x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  std::printf("%s %016" PRIx64 "\n", name, bits);
}

#if LDBL_MANT_DIG == 64
long double Hardware(SoftExtended s) {
  long double x = 0;
  std::memcpy(&x, &s.Significand, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &s.SignExponent, 2);
  return x;
}

void Check(const char* name, SoftExtended soft, long double hardware) {
  const long double value = Hardware(soft);
  if (std::memcmp(&value, &hardware, 10) != 0 && !(std::isnan(value) && std::isnan(hardware))) {
    std::fprintf(stderr, "%s differs from the x87 unit\n", name);
    ++Faults;
  }
}
#endif

// Every operation on a and b; natively each against the x87 unit.
void PrintPair(double a, double b) {
  const SoftExtended x = a, y = b;
  const SoftExtended product = x * y, quotient = x / y, sum = x + y, difference = x - y;
  const SoftExtended mixed = product - SoftExtended(b) * a / 3;
  const SoftExtended root = SoftSqrt(product < 0 ? -product : product);
  Print("+", sum);
  Print("-", difference);
  Print("*", product);
  Print("/", quotient);
  Print("mixed", mixed);
  Print("sqrt", root);
  Print("double", static_cast<double>(mixed));
  Print("atan", SoftArcTan(quotient));
  Print("sin", SoftSine(a));
  Print("cos", SoftCosine(a));
  std::printf("int %d %d compare %d%d%d\n", static_cast<int>(quotient), SoftRoundHalfEven(quotient), x < y, x == y,
              x >= y);
#if LDBL_MANT_DIG == 64
  const long double ha = a, hb = b, hp = ha * hb;
  Check("+", sum, ha + hb);
  Check("-", difference, ha - hb);
  Check("*", product, hp);
  Check("/", quotient, ha / hb);
  Check("mixed", mixed, hp - static_cast<long double>(b) * a / 3);
  Check("sqrt", root, sqrtl(hp < 0 ? -hp : hp));
  if (static_cast<double>(mixed) != static_cast<double>(hp - static_cast<long double>(b) * a / 3)) ++Faults;
#endif
}

}  // namespace

int main() {
  const double table[][2] = {{1, 3},       {2, 3},         {0.1, 0.7},        {110, 23},         {-0.5, 0.25},
                             {1e-300, 1e-300}, {1e300, 1e-300}, {0x1p-1074, 3}, {0x1.fffffffffffffp1023, 2},
                             {0.7071067811865476, 0.7071067811865475}, {3.141592653589793, 1.5707963267948966},
                             {-2.5, 1},    {0, -0.0},      {7.5, 0.5},        {1e-20, 1e20}};
  for (const auto& pair : table) PrintPair(pair[0], pair[1]);
  std::mt19937_64 random(20261224);
  for (int i = 0; i < 20000; ++i) {
    const double unit_a = static_cast<double>(random() >> 11) * 0x1p-53;
    const double unit_b = static_cast<double>(random() >> 11) * 0x1p-53;
    const int exponent = static_cast<int>(random() % 40) - 30;
    PrintPair((2 * unit_a - 1) * 3.2, std::ldexp(unit_b + 0.5, exponent));
  }
  // A formula as the game writes it, through Extended: ArcCos of an angle's cosine.
  const Extended t = Extended(0.3);
  Print("arccos", static_cast<double>(ZOLT_EXTENDED_CONSTANT(1.57079632679489661923132169163975144L,
                                                             0xC90FDAA22168C235, 0x3FFF) -
                                      ArcTangent(t / SquareRoot(1 - t * t))));
  if (Faults != 0) {
    std::fprintf(stderr, "%d results differ from the x87 unit\n", Faults);
    return 1;
  }
  return 0;
}
