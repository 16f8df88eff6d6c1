// A point or a direction in pixels: three doubles X, Y, Z in this order (24 bytes).
#pragma once

struct Vector3 {
  double X;
  double Y;
  double Z;
};
static_assert(sizeof(Vector3) == 24);

// The three angles A, B, C (radians) that Rotate and RotateBack take.
struct Angles {
  double A;
  double B;
  double C;
};
