// Turning vectors by three angles and back, the angle between two vectors and the arc cosine.
#include "geometry/rotation.h"

#include <cmath>

#include "geometry/extended.h"
#include "geometry/rounding.h"

// Every formula here is formed with a 64-bit significand (Extended) and rounded to a double only
// where a value is stored.

namespace {

using Ext = Extended;

// a*b + c*d formed in extended precision, rounded once to a double.
double SumOfProducts(double a, double b, double c, double d) {
  return static_cast<double>(static_cast<Ext>(a) * b + static_cast<Ext>(c) * d);
}

// a*b - c*d formed in extended precision, rounded once to a double.
double DifferenceOfProducts(double a, double b, double c, double d) {
  return static_cast<double>(static_cast<Ext>(a) * b - static_cast<Ext>(c) * d);
}

// (x*x + y*y) + z*z in extended precision.
Ext SquaredLength(const Vector3& v) {
  return (static_cast<Ext>(v.X) * v.X + static_cast<Ext>(v.Y) * v.Y) + static_cast<Ext>(v.Z) * v.Z;
}

}  // namespace

TurnSines SinesOf(double a, double b, double c) {
  return TurnSines{Sine(a), Cosine(a), Sine(b), Cosine(b), Sine(c), Cosine(c)};
}

Vector3 RotateBySines(Vector3 v, const TurnSines& s) {
  // About z by -C.
  const double x1 = SumOfProducts(s.CosC, v.X, s.SinC, v.Y);
  const double y1 = DifferenceOfProducts(s.CosC, v.Y, s.SinC, v.X);
  // About y by +B.
  const double x = SumOfProducts(s.CosB, x1, s.SinB, v.Z);
  const double z2 = DifferenceOfProducts(s.CosB, v.Z, s.SinB, x1);
  // About x by -A.
  const double y = SumOfProducts(s.CosA, y1, s.SinA, z2);
  const double z = DifferenceOfProducts(s.CosA, z2, s.SinA, y1);
  return Vector3{x, y, z};
}

namespace {

// How far RotateBySines's result may lie from the same six steps in doubles. With u = 2^-53 (a
// double's rounding), w = 2^-64 (the extended type's) and L = |X| + |Y| + |Z| of the point:
// - the sines and cosines are correctly rounded, so c^2 + s^2 <= (1 + u)^2, and every vector
//   of the chain has a length within 1.0001 L; a step's two products sum to P <= 1.0002 L;
// - a step from the same inputs: in doubles within (2u + u^2) P of the true value (fused or
//   not), the extended step rounded to a double within (u + 3w) P, so the two differ by at most
//   E = 3.002u L;
// - an input off by e moves a step's result by at most e (|c|, |s| <= 1). So x1 and y1 differ by
//   E, x and z2 by 2.001E, y and z by 4.002E: every coordinate by less than 12.1u L.
// A coordinate further than Margin(L) = 32u L (plus 2^-1000 for the products that fall below the
// normal doubles, each off by 2^-1075 at most) from every half rounds the same both ways.
double Margin(double length) { return length * 0x1p-48 + 0x1p-1000; }

// The nearest integer of x, when x lies further than margin from every half; |x| < 2^30.
bool RoundClearOfHalf(double x, double margin, int& rounded) {
  // 1.5 * 2^52 added and taken away leaves the nearest integer, a half to the even one (below
  // 2^51, in the default rounding), without the library call nearbyint is on some processors.
  // The sum is stored on its own, which rounds it to a double also where the processor forms
  // doubles wider.
  constexpr double Shifter = 0x1.8p52;
  const double shifted = x + Shifter;
  const double nearest = shifted - Shifter;
  // Exact: x and its nearest integer lie within a factor of two, or the integer is 0; the
  // distance to the half is exact where it is near the margin (|off| >= 1/4).
  const double off = x - nearest;
  if (0.5 - std::fabs(off) <= margin) return false;
  rounded = static_cast<int>(nearest);
  return true;
}

}  // namespace

bool RotateAndRoundInDoubles(Vector3 v, const TurnSines& s, RoundedPoint& rounded) {
  const double length = (std::fabs(v.X) + std::fabs(v.Y)) + std::fabs(v.Z);
  // Also false for a NaN.
  if (!(length < 0x1p30)) return false;
  const double x1 = s.CosC * v.X + s.SinC * v.Y;
  const double y1 = s.CosC * v.Y - s.SinC * v.X;
  const double x = s.CosB * x1 + s.SinB * v.Z;
  const double z2 = s.CosB * v.Z - s.SinB * x1;
  const double y = s.CosA * y1 + s.SinA * z2;
  const double z = s.CosA * z2 - s.SinA * y1;
  const double margin = Margin(length);
  RoundedPoint point{};
  if (!RoundClearOfHalf(x, margin, point.X) || !RoundClearOfHalf(y, margin, point.Y) ||
      !RoundClearOfHalf(z, margin, point.Z)) {
    return false;
  }
  rounded = point;
  return true;
}

RoundedPoint RotateAndRoundBySines(Vector3 v, const TurnSines& s) {
  RoundedPoint rounded{};
  if (RotateAndRoundInDoubles(v, s, rounded)) return rounded;
  const Vector3 w = RotateBySines(v, s);
  return RoundedPoint{RoundHalfEven(w.X), RoundHalfEven(w.Y), RoundHalfEven(w.Z)};
}

Vector3 Rotate(Vector3 v, double a, double b, double c) { return RotateBySines(v, SinesOf(a, b, c)); }

Vector3 RotateBack(Vector3 v, double a, double b, double c) {
  const TurnSines s = SinesOf(a, b, c);
  // About x by +A.
  const double y1 = DifferenceOfProducts(s.CosA, v.Y, s.SinA, v.Z);
  const double z1 = SumOfProducts(s.CosA, v.Z, s.SinA, v.Y);
  // About y by -B.
  const double x2 = DifferenceOfProducts(s.CosB, v.X, s.SinB, z1);
  const double z = SumOfProducts(s.CosB, z1, s.SinB, v.X);
  // About z by +C.
  const double x = DifferenceOfProducts(s.CosC, x2, s.SinC, y1);
  const double y = SumOfProducts(s.CosC, y1, s.SinC, x2);
  return Vector3{x, y, z};
}

double AngleBetween(const Vector3& u, const Vector3& v) {
  const Ext dot = (static_cast<Ext>(u.X) * v.X + static_cast<Ext>(u.Y) * v.Y) + static_cast<Ext>(u.Z) * v.Z;
  const Ext norm_u = SquareRoot(SquaredLength(u));
  const Ext norm_v = SquareRoot(SquaredLength(v));
  const double q = static_cast<double>(dot / (norm_u * norm_v));
  return ArcCos(q);
}

double ArcCos(double x) {
  // Exact ends: nearly parallel or antiparallel directions round to +-1 and must give 0 and pi
  // exactly, where the arc tangent form would divide by zero.
  if (x == 1.0) return 0.0;
  if (x == -1.0) return static_cast<double>(PiExtended);
  const Ext t = static_cast<Ext>(x);
  return static_cast<double>(HalfPiExtended - ArcTangent(t / SquareRoot(1 - t * t)));
}
