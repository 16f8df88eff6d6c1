// The animation where giflib is not at hand (WebAssembly): --gif is refused before the run.
#include "platform/script/animation.h"

bool StartAnimation(const AnimationOptions&, std::string& reason) {
  reason = "this build makes no animations (it has no giflib)";
  return false;
}

bool AnimationRunning() { return false; }
void CaptureAnimationFrame(int64_t) {}
bool FinishAnimation(int64_t, std::string&) { return true; }
void AbandonAnimation() {}
