// The rule of a replay for the player's keys and pads, for every back end.
#include "platform/shared/replay_input.h"

#include "platform/backend.h"
#include "platform/console.h"

// Two side-effect-free switches turn a key action into an input class and that class into a
// verdict; ReplayDrops alone acts on it, without testing whether a replay is running, so its
// caller must.
ReplayVerdict ReplayVerdictFor(ReplayInput input) {
  switch (input) {
    case ReplayInput::GameKey: return ReplayVerdict::Drop;
    case ReplayInput::Escape:
    case ReplayInput::Break: return ReplayVerdict::End;
    case ReplayInput::Other: break;
  }
  return ReplayVerdict::Keep;
}

ReplayInput ReplayInputOf(KeyAction action) {
  switch (action.Kind) {
    // Escape arrives as an ordinary code, so only its value keeps it from being dropped like a
    // letter.
    case KeyActionKind::Code: return action.Value == KeyCode::Escape ? ReplayInput::Escape : ReplayInput::GameKey;
    case KeyActionKind::Extended: return ReplayInput::GameKey;
    case KeyActionKind::Break: return ReplayInput::Break;
    // Kinds listed here end as Other, which ReplayVerdictFor keeps.
    case KeyActionKind::None:
    case KeyActionKind::ToggleFullscreen:
    case KeyActionKind::NextScaleMode:
    case KeyActionKind::Screenshot: break;
  }
  return ReplayInput::Other;
}

bool ReplayDrops(ReplayInput input) {
  const ReplayVerdict verdict = ReplayVerdictFor(input);
  if (verdict == ReplayVerdict::End) BreakExit();
  return verdict == ReplayVerdict::Drop;
}
