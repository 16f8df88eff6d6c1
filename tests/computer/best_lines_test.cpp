// The hard level's memory of its best lines: it changes how much work a depth takes, not what
// the depth finds, and carried from a decision whose line was played it saves work again.
#include <gtest/gtest.h>

#include "computer/ball_index.h"
#include "computer/best_lines.h"
#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "computer/head_motion.h"
#include "computer/move_search.h"
#include "computer_round.h"
#include "match/player_step.h"
#include "platform/backend.h"
#include "state/game_state.h"

namespace {

int FirstOfEqual(int) { return 0; }

void Play(uint8_t player, HeadMove move) {
  Motion[player] = MotionOf(move.Towards);
  WarpRequest[player] = move.Warp;
  PlayerStep(player);
}

// A round at the sizes, both players hard, played for moves moves of both together; then the
// player to move searches with budget, and its move and the reply it found best are played (the
// other's own choice when it foresaw none). Returns whether a reply was foreseen.
bool PlayForeseenLineAt(int16_t arena, int16_t ball, int moves, const SearchBudget& budget) {
  ComputerLevels[0] = ComputerLevels[1] = ComputerLevel::Hard;
  StartComputerRound(arena, ball, 5);
  for (uint8_t mover = 0; BallCount < moves && CrashState == Playing; mover = static_cast<uint8_t>(1 - mover))
    Play(mover, DecideComputerMove(mover).Move);
  FollowBallList();
  const uint8_t mover = static_cast<uint8_t>(BallCount % 2);
  const uint8_t other = static_cast<uint8_t>(1 - mover);
  const SearchResult first = SearchMove(mover, budget, FirstOfEqual);
  HeadMove reply;
  const bool foreseen = ForeseenReply(mover, reply);
  Play(mover, first.Move);
  Play(other, foreseen ? reply : DecideComputerMove(other).Move);
  FollowBallList();
  return foreseen;
}

TEST(BestLines, TheOrderFindsWhatThePlainOrderFindsForLessWorkAndTheCarriedLinesSaveMore) {
  struct Case {
    int16_t Arena, Ball;
    int Depth;  // a fixed depth, finished on all the work it takes
    bool Acts;  // false in the small arenas, where the cutoff moves order the search alone
  } cases[] = {{110, 8, 5, true}, {80, 5, 5, true}, {110, 12, 5, true}, {60, 12, 6, true}, {50, 12, 7, false}};
  int64_t all_plain_work = 0, all_fresh_work = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Arena << "/" << c.Ball);
    const SearchBudget plain{INT64_MAX / 2, c.Depth, true, false};
    SearchBudget remembered = plain;
    remembered.BestLines = true;
    int64_t plain_work = 0, fresh_work = 0, carried_work = 0;
    for (const int moves : {6, 14, 20}) {
      SCOPED_TRACE(testing::Message() << moves << " moves");
      EXPECT_EQ(PlayForeseenLineAt(c.Arena, c.Ball, moves, remembered), c.Acts);
      ASSERT_EQ(CrashState, Playing);
      const uint8_t mover = static_cast<uint8_t>(BallCount % 2);
      // With the lines of the decision two moves back (whose line was played), then afresh.
      const SearchResult carried = SearchMove(mover, remembered, FirstOfEqual);
      ForgetBestLines();
      const SearchResult fresh = SearchMove(mover, remembered, FirstOfEqual);
      const SearchResult in_plain_order = SearchMove(mover, plain, FirstOfEqual);
      EXPECT_EQ(carried.Score, in_plain_order.Score);
      EXPECT_EQ(fresh.Score, in_plain_order.Score);
      EXPECT_EQ(carried.Depth, in_plain_order.Depth);
      EXPECT_EQ(fresh.Depth, in_plain_order.Depth);
      if (!c.Acts) {
        EXPECT_EQ(carried.Visits, in_plain_order.Visits);
        EXPECT_EQ(fresh.Visits, in_plain_order.Visits);
      }
      plain_work += in_plain_order.Visits;
      fresh_work += fresh.Visits;
      carried_work += carried.Visits;
      ResetPlatformCore();
    }
    if (!c.Acts) continue;
    // Over the positions of each size, the lines carried from the decision before save work.
    EXPECT_LT(carried_work, fresh_work);
    all_plain_work += plain_work;
    all_fresh_work += fresh_work;
  }
  // And over all of them the best moves of the depth before save work: not at every position or
  // size (a move best one move shallower may be refuted at this depth where the fixed order's
  // first is not), but over the table.
  EXPECT_LT(all_fresh_work, all_plain_work);
}

}  // namespace
