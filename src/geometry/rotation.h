// Turning vectors by three angles and back, and the angle between two directions.
#pragma once
#include "geometry/vector3.h"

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
