// Turning vectors by three angles and back, and the angle between two directions.
#pragma once
#include "geometry/extended.h"
#include "geometry/vector3.h"

// The sines and cosines of the three angles A, B, C, each rounded to a double, taken once per
// turn (or once per view when many points are turned by the same angles).
struct TurnSines {
  double SinA, CosA;
  double SinB, CosB;
  double SinC, CosC;
};

// The sines and cosines of a, b and c (geometry/extended.h: Sine and Cosine).
TurnSines SinesOf(double a, double b, double c);
// Rotate with precomputed sines and cosines; gives exactly what Rotate gives for those angles.
Vector3 RotateBySines(Vector3 v, const TurnSines& s);

// The nearest integers (a half to the even one) of a turned point's coordinates.
struct RoundedPoint {
  int X, Y, Z;
};
// RoundHalfEven of each coordinate of RotateBySines(v, s): the same integers, from a plain
// double computation where its error bound keeps every coordinate clear of a half, and from
// RotateBySines otherwise.
RoundedPoint RotateAndRoundBySines(Vector3 v, const TurnSines& s);
// The double computation alone: true with the integers when every coordinate lies clear of a
// half by more than its error bound, false (rounded untouched) otherwise, and for a point
// outside |X| + |Y| + |Z| < 2^30 or not a number.
bool RotateAndRoundInDoubles(Vector3 v, const TurnSines& s, RoundedPoint& rounded);

// Rx(-A) * Ry(B) * Rz(-C) * v: first about z by -C, then about y by +B, then about x by -A.
Vector3 Rotate(Vector3 v, double a, double b, double c);
// Rz(C) * Ry(-B) * Rx(A) * v: the exact inverse of Rotate with the same angles.
Vector3 RotateBack(Vector3 v, double a, double b, double c);
// Unsigned angle between two directions, in [0, pi]; exactly symmetric in u and v.
double AngleBetween(const Vector3& u, const Vector3& v);
// Principal arc cosine with exact results at 1 and -1.
double ArcCos(double x);
// The double nearest pi.
constexpr double Pi = 3.141592653589793115997963468544185161590576171875;
// The extended-precision values nearest pi and pi/2 (64-bit significand).
constexpr Extended PiExtended =
    ZOLT_EXTENDED_CONSTANT(3.14159265358979323846264338327950288L, 0xC90FDAA22168C235, 0x4000);
constexpr Extended HalfPiExtended =
    ZOLT_EXTENDED_CONSTANT(1.57079632679489661923132169163975144L, 0xC90FDAA22168C235, 0x3FFF);
