// The setup screen's hint: a note over the picture after a few idle seconds, gone at a key.
#include "platform/sdl/setup_hint.h"

#include "platform/sdl/overlay.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough that a player who knows the keys, or a test that types them, never sees it.
constexpr std::chrono::seconds HintDelay{5};
constexpr std::chrono::seconds HintTime{8};

struct SetupHintState {
  bool Waiting;  // not shown yet, and no key pressed
  bool Shown;
  Clock::time_point DueAt;
};

SetupHintState Hint;

}  // namespace

void SetupHintStart(Clock::time_point now, bool replay) {
  if (Hint.Shown || Hint.DueAt != Clock::time_point{}) return;  // the first window only
  Hint.Waiting = !replay;
  Hint.DueAt = now + HintDelay;
}

void SetupHintNoteKey() {
  Hint.Waiting = false;
  if (!Hint.Shown) return;
  Hint.Shown = false;
  OverlayHide(OverlayLayer::Note);
}

Clock::time_point SetupHintPoll(Clock::time_point now) {
  if (!Hint.Waiting) return Clock::time_point::max();
  if (now < Hint.DueAt) return Hint.DueAt;
  Hint.Waiting = false;
  Hint.Shown = true;
  OverlayNote("F1 keys  1 2 computer  F2 colours", HintTime);
  return Clock::time_point::max();
}
