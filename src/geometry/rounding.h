// Rounding to the nearest integer with a half going to the even neighbour, as the processor
// rounds by default. Both overloads round the exact value they are given.
#pragma once
#include <cmath>

inline int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }
inline int RoundHalfEven(long double value) { return static_cast<int>(std::nearbyint(value)); }
