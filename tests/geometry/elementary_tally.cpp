// The game's arc tangent, sine and cosine, each result compared with the platform's atanl, sin
// and cos; how many differ is written to standard error at exit. Linked into the game built with
// ZOLT_ELEMENTARY_TALLY (zolt2-script-tally), which is otherwise the game built with the software
// extended type.
#include <cstdio>
#include <cmath>
#include <cstdlib>

#include "geometry/extended.h"
#include "hardware_extended.h"

namespace {

struct Tally {
  long Values = 0;
  long Differing = 0;
};
Tally ArcTangents, Sines, Cosines;

void PrintTallies() {
  std::fprintf(stderr, "arc tangents %ld of %ld, sines %ld of %ld, cosines %ld of %ld differ from the platform's\n",
               ArcTangents.Differing, ArcTangents.Values, Sines.Differing, Sines.Values, Cosines.Differing,
               Cosines.Values);
}

// Written at every exit, also of a run that took none of the three.
const bool Registered = std::atexit(PrintTallies) == 0;

void Count(Tally& tally, bool differs) {
  ++tally.Values;
  if (differs) ++tally.Differing;
}

}  // namespace

Extended TalliedArcTangent(Extended x) {
  const SoftExtended own = SoftArcTan(x);
  const SoftExtended platform = FromHardware(atanl(ToHardware(x)));
  Count(ArcTangents, own.Significand != platform.Significand || own.SignExponent != platform.SignExponent);
  return own;
}

double TalliedSine(double x) {
  const double own = SoftSine(x);
  Count(Sines, own != std::sin(x));
  return own;
}

double TalliedCosine(double x) {
  const double own = SoftCosine(x);
  Count(Cosines, own != std::cos(x));
  return own;
}
