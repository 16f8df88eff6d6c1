// The one rounding step of the software extended arithmetic, shared with its elementary functions.
#pragma once
#include "geometry/soft_extended.h"
#include "geometry/wide_integer.h"

// Rounds sign * significand * 2^(exponent - 127) once to the extended format, to nearest with
// ties to even (subnormal and infinite results included). The top bit of significand is set; the
// low 64 bits are the round bit and what lies below it (the lowest bit may stand in for any
// nonzero tail).
SoftExtended Pack(bool negative, int exponent, U128 significand);
