// Turning vectors by three angles and back, the angle between two vectors and the arc cosine.
#include "geometry/rotation.h"

#include "geometry/extended.h"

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
