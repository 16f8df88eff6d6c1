// Rounding to the nearest integer with a half going to the even neighbour, as the processor
// rounds by default. Both overloads round the exact value they are given.
#pragma once
#include <cmath>

#include "geometry/extended.h"

inline int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }
#if ZOLT_HARDWARE_EXTENDED
inline int RoundHalfEven(Extended value) { return static_cast<int>(std::nearbyint(value)); }
#else
inline int RoundHalfEven(Extended value) { return SoftRoundHalfEven(value); }
#endif
