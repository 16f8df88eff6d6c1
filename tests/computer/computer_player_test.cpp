// The computer player on positions set up by hand: its look-ahead moves a head exactly as the
// player step does, a decision changes none of the game's state, it never steers into a ball
// it can see when a safe move exists, alone it fills its room, and it decides the same way
// every time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "computer/ball_index.h"
#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "computer/head_motion.h"
#include "computer/move_search.h"
#include "computer/territory.h"
#include "computer_round.h"
#include "game_fixture.h"
#include "geometry/rotation.h"
#include "geometry/view_orientation.h"
#include "match/player_step.h"
#include "platform/backend.h"
#include "state/ball_contact.h"
#include "state/game_state.h"

namespace {

constexpr ComputerLevel Levels[] = {ComputerLevel::Easy, ComputerLevel::Medium, ComputerLevel::Hard};

// Everything of the game's state a decision could touch, as bytes.
std::vector<uint8_t> GameStateBytes() {
  std::vector<uint8_t> bytes;
  auto add = [&](const void* data, size_t size) {
    const auto* first = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
  };
  add(Balls, BallListSize);
  add(&BallCount, sizeof BallCount);
  add(FrameY, sizeof FrameY);
  add(FrameZ, sizeof FrameZ);
  add(ViewAngles, sizeof ViewAngles);
  add(Motion, sizeof Motion);
  add(WarpRequest, sizeof WarpRequest);
  add(Score, sizeof Score);
  add(&CrashState, sizeof CrashState);
  add(&ArenaRadius, sizeof ArenaRadius);
  add(&BallRadius, sizeof BallRadius);
  add(&StepAngle, sizeof StepAngle);
  add(&StepTicks, sizeof StepTicks);
  for (int p = 0; p < 2; ++p) {
    add(ViewDepth[p], DepthMapSize);
    add(ViewImage[p], ImageBlockSize);
  }
  add(SurfacePixels(), 640 * 480);
  add(DacRegisters(), 768);
  return bytes;
}

// The decision's move made by the player step, as the match makes it.
void Play(uint8_t player, const HeadMove& move) {
  Motion[player] = MotionOf(move.Towards);
  WarpRequest[player] = move.Warp;
  PlayerStep(player);
}

class ComputerPlayer : public ::testing::Test {
 protected:
  void SetUp() override { StartRoundAt(110, 8); }
  void TearDown() override { ResetPlatformCore(); }

  static void StartRoundAt(int16_t arena, int16_t ball) {
    StartComputerRound(arena, ball, 7);
  }

};

bool SameBytes(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The moves of player that the game's own collision test lets through, found the slow way.
std::vector<HeadMove> SafeByTheGame(uint8_t player) {
  HeadMove moves[5];
  const Head head = CurrentHead(player);
  const int count = CandidateMoves(head, WarpRequest[player], moves);
  std::vector<HeadMove> safe;
  for (int m = 0; m < count; ++m) {
    const Vector3 centre = MovedHead(head, moves[m], true).Position;
    bool touches = false;
    for (int16_t i = 1; i <= BallCount; ++i) touches = touches || BallsTouch(LoadBall(i).Position, centre);
    if (!touches) safe.push_back(moves[m]);
  }
  return safe;
}

bool Contains(const std::vector<HeadMove>& moves, const HeadMove& move) {
  for (const HeadMove& m : moves)
    if (m.Towards == move.Towards && m.Warp == move.Warp) return true;
  return false;
}

// True when the decision names one of the easy level's slips: a ball it did not see, or a turn
// it put off. Only these may steer into a ball while a safe move exists.
bool Slipped(const ComputerDecision& decision) {
  return decision.Easy.MissedDanger || decision.Easy.TurnedLate || decision.Easy.StillLate;
}

TEST_F(ComputerPlayer, LooksAheadWithThePlayerStepsOwnTurnsAndBalls) {
  // Every heading and warps, from both players, across the sphere.
  const HeadMove pattern[] = {{Heading::Up, false},   {Heading::Left, false}, {Heading::Left, true},
                              {Heading::Down, false}, {Heading::Right, false}, {Heading::Right, true},
                              {Heading::Up, false},   {Heading::Up, true}};
  for (int n = 0; n < 120; ++n) {
    const auto player = static_cast<uint8_t>(n % 2);
    const HeadMove move = pattern[(n / 2 + n / 7) % 8];
    const Head before = CurrentHead(player);
    const Head exact = MovedHead(before, move, true);
    const Head quick = MovedHead(before, move, false);
    Play(player, move);
    SCOPED_TRACE(n);
    ASSERT_TRUE(SameBytes(exact.Position, LoadBall(BallCount).Position));
    ASSERT_TRUE(SameBytes(exact.FrameY, FrameY[player]));
    ASSERT_TRUE(SameBytes(exact.FrameZ, FrameZ[player]));
    ASSERT_NEAR(quick.Position.X, exact.Position.X, 1e-9);
    ASSERT_NEAR(quick.Position.Y, exact.Position.Y, 1e-9);
    ASSERT_NEAR(quick.Position.Z, exact.Position.Z, 1e-9);
  }
}

TEST_F(ComputerPlayer, ADecisionChangesNoneOfTheGamesState) {
  struct Case {
    int16_t Arena, Ball, Balls;
  } cases[] = {{110, 8, 0}, {110, 8, 300}, {50, 12, 40}, {80, 3, 900}};
  for (const Case& c : cases) {
    StartRoundAt(c.Arena, c.Ball);
    LaySpiralTrails(c.Balls);
    for (ComputerLevel level : Levels) {
      for (uint8_t player = 0; player < 2; ++player) {
        SCOPED_TRACE(testing::Message() << c.Arena << "/" << c.Ball << " " << c.Balls << " balls, level "
                                        << static_cast<int>(level) << ", player " << int{player});
        ComputerLevels[player] = level;
        const std::vector<uint8_t> before = GameStateBytes();
        DecideComputerMove(player);
        EXPECT_TRUE(GameStateBytes() == before);
      }
    }
  }
}

TEST_F(ComputerPlayer, NeverSteersIntoABallItCanSeeWhenASafeMoveExists) {
  // Balls laid where some of player's next moves would land: the decision must be one of the
  // others. Each row names the moves blocked: straight on, left, right, the warp.
  struct Blocked {
    bool Straight, Left, Right, Warp;
  } rows[] = {{true, false, false, false}, {true, true, false, false}, {true, false, true, false},
              {false, true, true, false},  {true, true, true, false},  {true, true, false, true},
              {false, false, true, true},  {true, true, true, true}};
  for (const int moves_first : {0, 9}) {
    for (const Blocked& row : rows) {
      for (ComputerLevel level : Levels) {
        for (uint8_t player = 0; player < 2; ++player) {
          StartRoundAt(110, 8);
          // Some moves first, so that the heads are not at the poles and head different ways.
          for (int n = 0; n < moves_first; ++n) {
            const auto p = static_cast<uint8_t>(n % 2);
            Play(p, HeadMove{n % 3 == 2 ? Heading::Left : HeadingOf(Motion[p]), false});
          }
          const Head head = CurrentHead(player);
          const Heading on = HeadingOf(head.Motion);
          const Heading left = on == Heading::Up || on == Heading::Down ? Heading::Left : Heading::Up;
          const Heading right = ReverseOf(left);
          const HeadMove blocks[] = {{on, false}, {left, false}, {right, false}, {on, true}};
          const bool blocked[] = {row.Straight, row.Left, row.Right, row.Warp};
          for (int b = 0; b < 4; ++b) {
            if (!blocked[b]) continue;
            ++BallCount;
            StoreBall(BallCount, Ball{MovedHead(head, blocks[b], true).Position, static_cast<uint8_t>(1 - player)});
          }
          ComputerLevels[player] = level;
          const std::vector<HeadMove> safe = SafeByTheGame(player);
          const ComputerDecision decision = DecideComputerMove(player);
          SCOPED_TRACE(testing::Message() << "blocked " << row.Straight << row.Left << row.Right << row.Warp
                                          << ", level " << static_cast<int>(level) << ", player " << int{player}
                                          << ", after " << moves_first << " moves");
          EXPECT_EQ(decision.SafeMoves, static_cast<int>(safe.size()));
          if (!safe.empty()) {
            EXPECT_TRUE(Contains(safe, decision.Move) || (level == ComputerLevel::Easy && Slipped(decision)));
          }
        }
      }
    }
  }
}

// Both players steered by the computer through the player step until one is boxed in, crashes
// through one of the easy level's slips, or max_moves are made; fails if a move crashes while a
// safe one was there, but for a slip the decision names.
std::vector<uint8_t> PlayItself(ComputerLevel first, ComputerLevel second, int max_moves) {
  ComputerLevels[0] = first;
  ComputerLevels[1] = second;
  for (int n = 0; n < max_moves; ++n) {
    const auto player = static_cast<uint8_t>(n % 2);
    const std::vector<HeadMove> safe = SafeByTheGame(player);
    const ComputerDecision decision = DecideComputerMove(player);
    if (safe.empty()) break;
    const bool slip = ComputerLevels[player] == ComputerLevel::Easy && Slipped(decision);
    EXPECT_TRUE(Contains(safe, decision.Move) || slip) << "move " << n;
    Play(player, decision.Move);
    EXPECT_TRUE(CrashState == Playing || slip) << "move " << n;
    if (CrashState != Playing) break;
  }
  return std::vector<uint8_t>(Balls, Balls + BallRecordSize * static_cast<size_t>(BallCount));
}

TEST_F(ComputerPlayer, PlaysWholeRoundsWithoutASingleAvoidableCrash) {
  struct Case {
    int16_t Arena, Ball;
    ComputerLevel First, Second;
  } cases[] = {{110, 8, ComputerLevel::Hard, ComputerLevel::Hard}, {50, 12, ComputerLevel::Hard, ComputerLevel::Easy},
               {80, 5, ComputerLevel::Medium, ComputerLevel::Hard}, {65, 4, ComputerLevel::Easy, ComputerLevel::Easy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Arena << "/" << c.Ball);
    StartRoundAt(c.Arena, c.Ball);
    const std::vector<uint8_t> balls = PlayItself(c.First, c.Second, 1500);
    // Hard fills much of the sphere before it is boxed in; every level lasts some moves.
    EXPECT_GT(balls.size(), 20 * BallRecordSize);
  }
}

TEST_F(ComputerPlayer, TheSameSeedGivesTheSameRoundAndAnotherSeedAnother) {
  // The easy level draws its slips from the same seeded stream as the others their ties.
  const ComputerLevel pairs[][2] = {{ComputerLevel::Hard, ComputerLevel::Medium}, {ComputerLevel::Easy, ComputerLevel::Easy}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(testing::Message() << "levels " << static_cast<int>(pair[0]) << ", " << static_cast<int>(pair[1]));
    StartRoundAt(110, 8);
    const std::vector<uint8_t> first = PlayItself(pair[0], pair[1], 400);
    StartRoundAt(110, 8);
    const std::vector<uint8_t> again = PlayItself(pair[0], pair[1], 400);
    EXPECT_TRUE(first == again);
    StartRoundAt(110, 8);
    ComputerSeed = 8;
    PrepareComputerPlayers();
    const std::vector<uint8_t> other = PlayItself(pair[0], pair[1], 400);
    EXPECT_FALSE(first == other);
  }
}

// What the easy level's decisions came to over rounds of it against itself: one round from
// each seed below rounds, at each size, until a crash, a player boxed in or 1500 moves.
struct EasyCounts {
  int InSight = 0, Missed = 0, TurnsDue = 0, Late = 0, LaterStill = 0;
  int Rounds = 0, CrashedEarly = 0;  // rounds where a player crashed within early_moves
};

EasyCounts PlayEasyRounds(int rounds, int early_moves) {
  const struct {
    int16_t Arena, Ball;
  } sizes[] = {{110, 8}, {80, 5}, {50, 12}};
  EasyCounts counts;
  for (const auto& size : sizes) {
    for (uint64_t seed = 1; seed <= static_cast<uint64_t>(rounds); ++seed) {
      OpenQuietSurface();
      AllocateBuffers();
      UseSizes(size.Arena, size.Ball);
      for (int p = 0; p < 2; ++p) Motion[p] = {StepAngle, 0.0};
      CrashState = Playing;
      ComputerSeed = seed;
      PrepareComputerPlayers();
      ComputerLevels[0] = ComputerLevels[1] = ComputerLevel::Easy;
      bool late_before[2] = {false, false};
      int n = 0;
      for (; n < 1500 && CrashState == Playing; ++n) {
        const auto player = static_cast<uint8_t>(n % 2);
        const ComputerDecision decision = DecideComputerMove(player);
        if (decision.SafeMoves == 0) break;
        counts.InSight += decision.Easy.DangerInSight;
        counts.Missed += decision.Easy.MissedDanger;
        counts.TurnsDue += decision.Easy.TurnDue;
        counts.Late += decision.Easy.TurnedLate;
        counts.LaterStill += late_before[player] && decision.Easy.StillLate;
        late_before[player] = decision.Easy.TurnedLate;
        Play(player, decision.Move);
      }
      ++counts.Rounds;
      counts.CrashedEarly += CrashState != Playing && n <= early_moves;
    }
  }
  return counts;
}

TEST_F(ComputerPlayer, TheEasyLevelsSlipsComeAtTheirStatedRates) {
  // 3 x 60 seeded rounds, over 5000 decisions with a ball in sight and 1000 turns due: each
  // rate within a band of a few standard errors of its constant.
  const EasyCounts c = PlayEasyRounds(60, 0);
  ASSERT_GT(c.InSight, 5000);
  ASSERT_GT(c.TurnsDue, 1000);
  const auto share = [](int part, int whole) { return 100.0 * part / whole; };
  EXPECT_NEAR(share(c.Missed, c.InSight), static_cast<double>(EasyMissChance), 1.5) << c.Missed << " of " << c.InSight;
  EXPECT_NEAR(share(c.Late, c.TurnsDue), static_cast<double>(EasyLateTurnChance), 5.0) << c.Late << " of " << c.TurnsDue;
  EXPECT_NEAR(share(c.LaterStill, c.Late), static_cast<double>(EasyLaterStillChance), 10.0) << c.LaterStill << " of " << c.Late;
}

TEST_F(ComputerPlayer, TheEasyLevelUsuallySurvivesARoundsFirstSeconds) {
  // No jerks into walls: of 3 x 20 seeded rounds against itself, at most one in ten ends in a
  // crash within the first 40 moves (about four seconds at the starting sizes).
  const EasyCounts c = PlayEasyRounds(20, 40);
  EXPECT_LE(10 * c.CrashedEarly, c.Rounds) << c.CrashedEarly << " of " << c.Rounds;
}

// The most moves a player can make from head without touching a ball: every line of moves
// tried, with the game's own turns and collision rule.
int LongestPath(const Head& head, bool warp_pending, std::vector<Vector3>& laid) {
  HeadMove moves[5];
  const int count = CandidateMoves(head, warp_pending, moves);
  int longest = 0;
  for (int m = 0; m < count; ++m) {
    const Head next = MovedHead(head, moves[m], true);
    bool touches = false;
    for (int16_t i = 1; i <= BallCount && !touches; ++i) touches = BallsTouch(LoadBall(i).Position, next.Position);
    for (size_t i = 0; i < laid.size() && !touches; ++i) touches = BallsTouch(laid[i], next.Position);
    if (touches) continue;
    laid.push_back(next.Position);
    longest = std::max(longest, 1 + LongestPath(next, false, laid));
    laid.pop_back();
  }
  return longest;
}

// A ring of balls round the place at angle (radians, seen from the centre) from it, the balls
// closer than one diameter apart so that no ball passes between them.
void LayRing(const Vector3& place, double angle, uint8_t owner) {
  const double r = ArenaRadius;
  const Vector3 c{place.X / r, place.Y / r, place.Z / r};
  // Two directions across the place, at right angles to it and each other.
  const Vector3 a = std::fabs(c.X) < 0.9 ? Vector3{0.0, -c.Z, c.Y} : Vector3{-c.Z, 0.0, c.X};
  const double an = std::sqrt(a.X * a.X + a.Y * a.Y + a.Z * a.Z);
  const Vector3 u{a.X / an, a.Y / an, a.Z / an};
  const Vector3 v{c.Y * u.Z - c.Z * u.Y, c.Z * u.X - c.X * u.Z, c.X * u.Y - c.Y * u.X};
  const double around = 2.0 * Pi * r * std::sin(angle);
  const int count = static_cast<int>(std::ceil(around / (1.5 * BallRadius)));
  for (int k = 0; k < count; ++k) {
    const double phi = 2.0 * Pi * k / count;
    const double s = std::sin(angle), co = std::cos(angle);
    const Vector3 d{co * c.X + s * (std::cos(phi) * u.X + std::sin(phi) * v.X),
                    co * c.Y + s * (std::cos(phi) * u.Y + std::sin(phi) * v.Y),
                    co * c.Z + s * (std::cos(phi) * u.Z + std::sin(phi) * v.Z)};
    ++BallCount;
    StoreBall(BallCount, Ball{Vector3{r * d.X, r * d.Y, r * d.Z}, owner});
  }
}

TEST_F(ComputerPlayer, AloneInASmallRegionItFillsNearlyAllOfIt) {
  // Player 1 shut in a cap of the sphere and in the cap opposite it (where a warp lands), player
  // 2 a quarter turn away outside both: separated, hard must make at least four fifths of the
  // moves of the longest line the region allows.
  struct Case {
    int16_t Arena, Ball;
    double Angle;
  } cases[] = {{50, 6, 0.62}, {50, 8, 0.75}, {65, 7, 0.6}, {80, 8, 0.55}};
  for (const Case& c : cases) {
    StartRoundAt(c.Arena, c.Ball);
    FrameY[1] = Rotate(FrameY[1], Pi / 2, 0.0, 0.0);
    FrameZ[1] = Rotate(FrameZ[1], Pi / 2, 0.0, 0.0);
    ComputeViewAngles(FrameY[1], FrameZ[1], ViewAngles[1]);
    const Vector3 start = CurrentHead(0).Position;
    LayRing(start, c.Angle, 1);
    LayRing(Vector3{-start.X, -start.Y, -start.Z}, c.Angle, 1);
    SCOPED_TRACE(testing::Message() << c.Arena << "/" << c.Ball << ", cap of " << c.Angle);
    FollowBallList();
    const Vector3 heads[2] = {CurrentHead(0).Position, CurrentHead(1).Position};
    EXPECT_TRUE(MeasureTerritory(heads, 0).Separated);
    std::vector<Vector3> laid;
    const int longest = LongestPath(CurrentHead(0), false, laid);
    ComputerLevels[0] = ComputerLevel::Hard;
    int made = 0;
    for (;;) {
      const ComputerDecision decision = DecideComputerMove(0);
      if (decision.SafeMoves == 0) break;
      Play(0, decision.Move);
      ASSERT_EQ(CrashState, Playing);
      ++made;
    }
    EXPECT_GE(5 * made, 4 * longest) << made << " moves of " << longest;
  }
}

int FirstOfEqual(int) { return 0; }

TEST_F(ComputerPlayer, ANewRoundIsFollowedAsIfFromAFreshStart) {
  // The computer follows the ball list move by move; a round start empties the list, and the
  // search must see the new round's balls only, as it would in a fresh process.
  PlayItself(ComputerLevel::Hard, ComputerLevel::Hard, 200);
  UseSizes(110, 8);
  for (int n = 0; n < 12; ++n) Play(static_cast<uint8_t>(n % 2), HeadMove{n % 4 == 3 ? Heading::Left : Heading::Up, false});
  DecideComputerMove(0);
  const SearchResult followed = SearchMove(0, SearchBudget{60000, 8}, FirstOfEqual);
  ResetComputerPlayer();
  PrepareComputerPlayers();
  DecideComputerMove(0);
  const SearchResult fresh = SearchMove(0, SearchBudget{60000, 8}, FirstOfEqual);
  EXPECT_EQ(followed.Move.Towards, fresh.Move.Towards);
  EXPECT_EQ(followed.Move.Warp, fresh.Move.Warp);
  EXPECT_EQ(followed.Score, fresh.Score);
  EXPECT_EQ(followed.Depth, fresh.Depth);
  EXPECT_EQ(followed.Visits, fresh.Visits);
}

}  // namespace
