// The players' key table against what the game and the gamepads make of a player's moves.
#include "platform/shared/player_keys.h"

#include <gtest/gtest.h>

#include "platform/shared/pad_translation.h"

namespace {

constexpr KeyModifiers NoModifiers{false, false, false, false, false};

int PadButtonOf(PlayerMove move) {
  switch (move) {
    case PlayerMove::Up: return PadButton::DpadUp;
    case PlayerMove::Down: return PadButton::DpadDown;
    case PlayerMove::Left: return PadButton::DpadLeft;
    case PlayerMove::Right: return PadButton::DpadRight;
    case PlayerMove::Warp: break;
  }
  return PadButton::A;
}

// Each key of the table types what the same move on that player's pad gives: the key the game
// steers that player by.
TEST(PlayerKeys, EachKeyTypesWhatThePlayersPadGivesForTheMove) {
  int seen[2][PlayerMoveCount] = {};
  for (const PlayerKey& key : PlayerKeys) {
    PadSlotsReset();
    PadSlotTake(10);  // player 1's pad
    PadSlotTake(11);  // player 2's
    const KeyAction typed = TranslateKeyUsage(key.Usage, NoModifiers, false);
    const PadKeys pad = PadButtonDown(key.Player, PadButtonOf(key.Move), 0);
    ASSERT_EQ(pad.Count, 1) << key.Label;
    EXPECT_EQ(typed.Kind, pad.Keys[0].Kind) << key.Label;
    EXPECT_EQ(typed.Value, pad.Keys[0].Value) << key.Label;
    ++seen[key.Player][static_cast<int>(key.Move)];
  }
  // Every move of both players once.
  for (const auto& player : seen)
    for (const int count : player) EXPECT_EQ(count, 1);
}

}  // namespace
