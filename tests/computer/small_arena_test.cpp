// The hard level's move order in small arenas: it acts only there, and it changes how much
// work a depth takes, not what the depth finds.
#include <gtest/gtest.h>

#include "computer/ball_index.h"
#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "computer/head_motion.h"
#include "computer/move_search.h"
#include "computer/sample_grid.h"
#include "computer/small_arena.h"
#include "computer_round.h"
#include "game_fixture.h"
#include "match/player_step.h"
#include "platform/backend.h"
#include "state/game_state.h"

namespace {

int FirstOfEqual(int) { return 0; }

// A round at the sizes, both players hard, played for moves moves of both together.
void PlayHardRoundTo(int16_t arena, int16_t ball, int moves) {
  ComputerLevels[0] = ComputerLevels[1] = ComputerLevel::Hard;
  StartComputerRound(arena, ball, 3);
  for (uint8_t mover = 0; BallCount < moves && CrashState == Playing; mover = static_cast<uint8_t>(1 - mover)) {
    const ComputerDecision decision = DecideComputerMove(mover);
    Motion[mover] = MotionOf(decision.Move.Towards);
    WarpRequest[mover] = decision.Move.Warp;
    PlayerStep(mover);
  }
  FollowBallList();
}

TEST(SmallArena, TheMoveOrderActsOnlyInTheSmallestArenasAndFindsWhatThePlainOrderFinds) {
  struct Case {
    int16_t Arena, Ball;
    bool Small;
  } cases[] = {{50, 12, true}, {55, 12, true}, {50, 11, true}, {60, 12, false}, {50, 10, false},
               {110, 8, false}, {80, 5, false}, {110, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Arena << "/" << c.Ball);
    int64_t plain_work = 0, ordered_work = 0;
    for (const int moves : {4, 10, 16}) {
      SCOPED_TRACE(testing::Message() << moves << " moves");
      PlayHardRoundTo(c.Arena, c.Ball, moves);
      ASSERT_EQ(CrashState, Playing);
      EXPECT_EQ(SmallArena(), c.Small);
      const uint8_t mover = static_cast<uint8_t>(BallCount % 2);
      // Small: a fixed depth on all the work it takes, where the order may change only the
      // work. Elsewhere: the hard level's own budget, where nothing may change at all.
      const SearchBudget plain = c.Small ? SearchBudget{INT64_MAX / 2, 5, false} : SearchBudget{128000, 16, false};
      SearchBudget ordered = plain;
      ordered.CutoffMoves = true;
      const SearchResult a = SearchMove(mover, plain, FirstOfEqual);
      const SearchResult b = SearchMove(mover, ordered, FirstOfEqual);
      EXPECT_EQ(a.Score, b.Score);
      EXPECT_EQ(a.Depth, b.Depth);
      if (!c.Small) {
        EXPECT_EQ(a.Visits, b.Visits);
        EXPECT_EQ(a.Move.Towards, b.Move.Towards);
        EXPECT_EQ(a.Move.Warp, b.Move.Warp);
      }
      plain_work += a.Visits;
      ordered_work += b.Visits;
      ResetPlatformCore();
    }
    // Over the positions, the order that tries cutting moves first does the same depths for
    // less work in small arenas (at the larger ones it is the same work, checked above).
    if (c.Small) {
      EXPECT_LT(ordered_work, plain_work);
    }
  }
}

}  // namespace
