// zolt2-script's animated GIF of a run (--gif): one frame for each picture shown, held for as
// long as it stands on the virtual clock, with its exact palette.
#pragma once
#include <cstdint>
#include <string>

struct AnimationOptions {
  std::string Path;
  // The part of the run shown: from FromUs to ToUs (negative: to the end); the frames of an
  // instant at either end (a crash run-back takes no virtual time) are kept.
  int64_t FromUs = 0;
  int64_t ToUs = -1;
  int ScaleUp = 1;      // each pixel becomes ScaleUp x ScaleUp pixels,
  int ScaleDown = 1;    // or every ScaleDown-th pixel of every ScaleDown-th row is kept
};

// Opens the output (written beside its place, moved in when complete); false with reason set.
bool StartAnimation(const AnimationOptions& options, std::string& reason);
bool AnimationRunning();
// The surface as it stands at now_us is on show from then on: from each barrier and from
// whenever the clock is about to move on.
void CaptureAnimationFrame(int64_t now_us);
// The run ended at end_us: the last frame is held until then and the file completed; false
// with reason set when it could not be written (nothing is left behind then).
bool FinishAnimation(int64_t end_us, std::string& reason);
// Gives the animation up, leaving nothing behind.
void AbandonAnimation();
