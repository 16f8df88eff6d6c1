// The territory floods against a plain flood written out the long way: points blocked by
// measuring every ball, an owner and a distance array, one queue from both heads. The search's
// floods keep their state in a byte a point and mark blocked points as balls come and go; on a
// table of positions they must count the same, over the whole sphere and within a reach.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "computer/ball_index.h"
#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "computer/head_motion.h"
#include "computer/sample_grid.h"
#include "computer/territory.h"
#include "game_fixture.h"
#include "match/player_step.h"
#include "platform/backend.h"
#include "state/game_state.h"

namespace {

// The first flood of the computer player, kept as the reference.
struct PlainFlood {
  std::vector<bool> Blocked;
  std::vector<int> Owner;  // 0 none, 1 + player, 3 shared
  std::vector<int> Distance;
  int Queued = 0;
  bool Contact = false;
};

// The points within the collision distance of a listed ball.
std::vector<bool> BlockedPlainly() {
  std::vector<bool> blocked(static_cast<size_t>(SampleCount), false);
  const double block = (2.0 * BallRadius - 1.0) * (2.0 * BallRadius - 1.0);
  auto squared = [](const Vector3& a, const Vector3& b) {
    return (a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + (a.Z - b.Z) * (a.Z - b.Z);
  };
  for (int i = 0; i < SampleCount; ++i)
    for (int16_t b = 1; b <= BallCount; ++b) blocked[i] = blocked[i] || squared(SamplePoint[i], LoadBall(b).Position) < block;
  return blocked;
}

// The points each owner (1 + player, or 3 shared) took nearer than layers, and their links to
// free neighbours.
struct PlainCounts {
  int Owned[4] = {0, 0, 0, 0};
  int Links[4] = {0, 0, 0, 0};
};
PlainCounts CountPlainly(const PlainFlood& f, int layers) {
  PlainCounts counts;
  for (int i = 0; i < SampleCount; ++i)
    if (f.Owner[i] != 0 && f.Distance[i] < layers) {
      ++counts.Owned[f.Owner[i]];
      for (int k = 0; k < NeighbourCount[i]; ++k) counts.Links[f.Owner[i]] += !f.Blocked[Neighbour[i][k]];
    }
  return counts;
}

PlainFlood FloodPlainly(const Vector3 heads[2], const std::vector<bool>& blocked) {
  PlainFlood f;
  const int n = SampleCount;
  f.Blocked = blocked;
  f.Owner.assign(n, 0);
  f.Distance.assign(n, 0);
  std::vector<int> queue;
  // The seeds in the order the sampled sphere lists the points near a place: which of two
  // heads reaching a point at the same distance counts it depends on the flood's order.
  for (int side = 0; side < 2; ++side) {
    VisitSamplesNear(heads[side], 2.5 * BallRadius, [&](int i) {
      if (f.Blocked[i]) return;
      if (f.Owner[i] == 0) {
        f.Owner[i] = 1 + side;
        queue.push_back(i);
      } else if (f.Owner[i] != 1 + side) {
        f.Owner[i] = 3;
      }
    });
  }
  for (size_t at = 0; at < queue.size(); ++at) {
    const int i = queue[at];
    for (int k = 0; k < NeighbourCount[i]; ++k) {
      const int j = Neighbour[i][k];
      if (f.Blocked[j]) continue;
      if (f.Owner[j] == 0) {
        f.Owner[j] = f.Owner[i];
        f.Distance[j] = f.Distance[i] + 1;
        queue.push_back(j);
      } else if (f.Owner[j] != f.Owner[i]) {
        f.Contact = true;
        if (f.Distance[j] == f.Distance[i] + 1 && f.Owner[i] != 3) f.Owner[j] = 3;
      }
    }
  }
  f.Queued = static_cast<int>(queue.size());
  return f;
}

TEST(Territory, TheFloodsCountAsAPlainFloodOnATableOfPositions) {
  // Sizes, balls laid as spiral trails, and where the two heads are: the players' own heads
  // (-1) or sample points, near each other, far apart, on blocked points.
  struct Case {
    int16_t Arena, Ball, Balls;
    int HeadA, HeadB;
  } cases[] = {{110, 8, 0, -1, -1},     {110, 8, 300, -1, -1},   {110, 8, 300, 5, 2600},  {110, 8, 600, 1300, 1310},
               {50, 12, 40, -1, -1},    {50, 12, 40, 10, 300},   {80, 5, 900, -1, -1},    {80, 5, 1400, 700, 4000},
               {110, 3, 2000, -1, -1},  {110, 3, 2000, 9000, 9040}, {65, 4, 1200, 0, 2000}, {90, 12, 400, 200, 201}};
  bool some_separated = false, some_meeting = false, some_shared = false, some_cut_short = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Arena << "/" << c.Ball << ", " << c.Balls << " balls, heads " << c.HeadA
                                    << " " << c.HeadB);
    OpenQuietSurface();
    AllocateBuffers();
    UseSizes(c.Arena, c.Ball);
    ComputerSeed = 1;
    PrepareComputerPlayers();
    // Half the balls first, followed, then the rest: the marks kept up as the list grows.
    LaySpiralTrails(static_cast<int16_t>(c.Balls / 2));
    FollowBallList();
    LaySpiralTrails(c.Balls);
    FollowBallList();
    const std::vector<bool> blocked = BlockedPlainly();
    // The case's heads, then pairs of sample points spread over the sphere, some a few points
    // apart, where the floods meet at equal distances and shared points spread.
    for (int pair = 0; pair <= 12; ++pair) {
      const int a = (c.HeadA + 1 + pair * 7919) % SampleCount;
      const int b = pair % 2 == 0 ? (a + pair * 3) % SampleCount : (a + SampleCount / 2 + pair) % SampleCount;
      const Vector3 heads[2] = {pair == 0 ? (c.HeadA < 0 ? CurrentHead(0).Position : SamplePoint[c.HeadA]) : SamplePoint[a],
                                pair == 0 ? (c.HeadB < 0 ? CurrentHead(1).Position : SamplePoint[c.HeadB]) : SamplePoint[b]};
      SCOPED_TRACE(testing::Message() << "pair " << pair);
      const PlainFlood plain = FloodPlainly(heads, blocked);
      // Over the finished flood.
      const PlainCounts whole = CountPlainly(plain, INT_MAX);
      const int* owned = whole.Owned;
      const int* links = whole.Links;
      for (uint8_t me = 0; me < 2; ++me) {
        // A flood that may stop one point short of its end stops, counted past its limit, and
        // leaves the points as the next flood expects them; one that may take them all does.
        TerritoryVisits = 0;
        MeasureTerritoryWithin(heads, me, plain.Queued - 1, INT_MAX);
        EXPECT_GT(TerritoryVisits, plain.Queued - 1);
        TerritoryVisits = 0;
        const Territory t = me == 0 ? MeasureTerritory(heads, me) : MeasureTerritoryWithin(heads, me, plain.Queued, INT_MAX);
        EXPECT_EQ(t.Room[0], owned[1]);
        EXPECT_EQ(t.Room[1], owned[2]);
        EXPECT_EQ(t.Lead, owned[1 + me] - owned[2 - me]);
        EXPECT_EQ(t.Links[0], links[1]);
        EXPECT_EQ(t.Links[1], links[2]);
        EXPECT_EQ(t.Separated, !plain.Contact);
        EXPECT_EQ(TerritoryVisits, plain.Queued);
      }
      // Within reach, the layers of distance before the first whose end brings the points
      // queued to reach or more (the seeds' layer always taken).
      std::vector<int> queued_by(static_cast<size_t>(SampleCount) + 1, 0);
      for (int i = 0; i < SampleCount; ++i)
        if (plain.Owner[i] != 0) ++queued_by[plain.Distance[i]];
      for (const int reach : {1, 60, 700, plain.Queued / 2}) {
        SCOPED_TRACE(testing::Message() << "reach " << reach);
        int layers = 1;
        for (int queued = queued_by[0] + queued_by[1]; layers < SampleCount && queued < reach;) queued += queued_by[++layers];
        const PlainCounts near = CountPlainly(plain, layers);
        const Territory t = MeasureTerritoryWithin(heads, 1, INT64_MAX, reach);
        EXPECT_EQ(t.Room[0], near.Owned[1]);
        EXPECT_EQ(t.Room[1], near.Owned[2]);
        EXPECT_EQ(t.Links[0], near.Links[1]);
        EXPECT_EQ(t.Links[1], near.Links[2]);
        some_cut_short = some_cut_short || near.Owned[1] + near.Owned[2] + near.Owned[3] < plain.Queued;
      }
      // Every flood left the points as the next expects them.
      EXPECT_EQ(MeasureTerritory(heads, 0).Room[0], owned[1]);
      some_separated = some_separated || !plain.Contact;
      some_meeting = some_meeting || plain.Contact;
      some_shared = some_shared || owned[3] > 0;
    }
    ResetComputerPlayer();
    ResetPlatformCore();
  }
  // The table holds both kinds of position, and floods that meet at equal distances.
  EXPECT_TRUE(some_separated);
  EXPECT_TRUE(some_meeting);
  EXPECT_TRUE(some_shared);
  EXPECT_TRUE(some_cut_short);
}

}  // namespace
