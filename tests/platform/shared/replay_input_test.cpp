// The replay's rule for the player's own keys and pads, and the class of each translated key.
#include "platform/shared/replay_input.h"

#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

// Checks the two steps that settle what becomes of a key during a replay: ReplayInputOf puts a
// translated key into a class, and ReplayVerdictFor turns the class into drop, end or keep. The
// last test calls ReplayDrops, which acts on the class at once: true for a game key, false for
// Other, and for Escape no return at all, since the process exits.
TEST(ReplayRule, DropsGameKeysEndsOnTheWaysOutAndKeepsTheRest) {
  struct Case {
    ReplayInput Input;
    ReplayVerdict Verdict;
  };
  for (const Case& c : {Case{ReplayInput::GameKey, ReplayVerdict::Drop}, Case{ReplayInput::Escape, ReplayVerdict::End},
                        Case{ReplayInput::Break, ReplayVerdict::End}, Case{ReplayInput::Other, ReplayVerdict::Keep}})
    EXPECT_EQ(ReplayVerdictFor(c.Input), c.Verdict) << static_cast<int>(c.Input);
}

TEST(ReplayRule, ClassesEachKindOfKeyAction) {
  struct Case {
    KeyAction Action;
    ReplayInput Input;
  };
  const Case cases[] = {
      {{KeyActionKind::Code, 'a'}, ReplayInput::GameKey},
      {{KeyActionKind::Code, KeyCode::Enter}, ReplayInput::GameKey},
      {{KeyActionKind::Code, KeyCode::Escape}, ReplayInput::Escape},
      {{KeyActionKind::Extended, ScanCode::Up}, ReplayInput::GameKey},
      // An extended key of Escape's value is another key.
      {{KeyActionKind::Extended, KeyCode::Escape}, ReplayInput::GameKey},
      {{KeyActionKind::Break, 0}, ReplayInput::Break},
      {{KeyActionKind::None, 0}, ReplayInput::Other},
      {{KeyActionKind::ToggleFullscreen, 0}, ReplayInput::Other},
      {{KeyActionKind::NextScaleMode, 0}, ReplayInput::Other},
      {{KeyActionKind::Screenshot, 0}, ReplayInput::Other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplayInputOf(c.Action), c.Input) << static_cast<int>(c.Action.Kind) << " " << int{c.Action.Value};
}

TEST(ReplayRule, AWayOutEndsTheGameAsABreakDoes) {
  EXPECT_FALSE(ReplayDrops(ReplayInput::Other));
  EXPECT_TRUE(ReplayDrops(ReplayInput::GameKey));
  // EXPECT_EXIT makes the call in a child process, so the test program itself lives on. A call
  // that returned, or exited with another status, would fail here.
  EXPECT_EXIT(ReplayDrops(ReplayInput::Escape), ::testing::ExitedWithCode(255), "");
}

}  // namespace
