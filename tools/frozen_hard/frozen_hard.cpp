// Today's hard level kept as it was when the computer player was reworked, a fixed opponent
// for tools/computer_strength: its sampled sphere, territory flood and alpha-beta search, in a
// namespace of their own so that they share nothing with the game's computer player but the
// exact head motion and the game's collision rule.
#include "frozen_hard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "computer/computer_choice.h"
#include "computer/head_motion.h"
#include "computer/spatial_hash.h"
#include "geometry/rotation.h"
#include "geometry/soft_extended.h"
#include "state/ball_contact.h"
#include "state/game_state.h"

namespace frozen_hard {
namespace {

struct SearchBudget {
  int64_t Visits;
  int MaxDepth;
};

struct SearchResult {
  HeadMove Move;
  bool Safe;
  int Score;
  int Depth;
  int64_t Visits;
  int SafeMoveCount;
};

struct Territory {
  int Lead;
  bool Separated;
  int Room[2];
};


// ---- the sampled sphere
constexpr int MaxSamples = 20000;
constexpr int MaxNeighbours = 8;

int SampleCount;
Vector3 SamplePoint[MaxSamples];
uint8_t NeighbourCount[MaxSamples];
int16_t Neighbour[MaxSamples][MaxNeighbours];
// How many balls (listed or laid by the look-ahead) block each point; 0 is free.
uint16_t BlockCount[MaxSamples];
SpatialHash<MaxSamples> SampleHash;

void ClearBlocks() { std::fill(BlockCount, BlockCount + SampleCount, uint16_t{0}); }

template <typename Visit>
void VisitSamplesNear(const Vector3& place, double distance, Visit visit) {
  const double limit = distance * distance;
  VisitNearbyPoints(SampleHash, place, [&](int i) {
    const double dx = SamplePoint[i].X - place.X;
    const double dy = SamplePoint[i].Y - place.Y;
    const double dz = SamplePoint[i].Z - place.Z;
    if (dx * dx + dy * dy + dz * dz < limit) visit(i);
    return true;
  });
}

// ---- sample_grid
int16_t BuiltArenaRadius;
int16_t BuiltBallRadius;

// A hexagonal lattice of spacing d holds one point per 0.866 d^2.
constexpr double HexArea = 0.8660254037844386;

// A point is blocked where a ball centred on it would touch a ball: within the collision
// distance, as the game's own rule has it. No free point then sees through the gap between two
// neighbouring balls of a trail (its middle lies one radius from each), and the grid's room is
// room a player can really enter; a lane exactly one ball wide keeps too few free points to
// count, which the search pays for by filling a little less tightly than it could.
// The points around a head that its next moves reach first: the seeds of its room.
constexpr double SeedRadii = 2.5;
// Neighbours are the points within this many lattice spacings.
constexpr double NeighbourSpacings = 1.45;

double BlockDistance() { return 2.0 * BallRadius - 1.0; }


void BuildSampleGrid() {
  if (BuiltArenaRadius == ArenaRadius && BuiltBallRadius == BallRadius && SampleCount > 0) {
    ClearBlocks();
    return;
  }
  BuiltArenaRadius = ArenaRadius;
  BuiltBallRadius = BallRadius;
  const double r = ArenaRadius;
  const double area = 4.0 * Pi * r * r;
  const double wanted = std::ceil(area / (HexArea * BallRadius * BallRadius));
  SampleCount = static_cast<int>(std::min<double>(wanted, MaxSamples));
  const double spacing = std::sqrt(area / (HexArea * SampleCount));
  const double neighbour_distance = NeighbourSpacings * spacing;
  ClearSpatialHash(SampleHash, std::max({neighbour_distance, SeedRadii * BallRadius, BlockDistance()}));

  // The Fibonacci lattice: equal steps of z, the golden angle round the axis. The software sine
  // and cosine are correctly rounded on every platform (the platform's are not, and differ
  // between libraries), so every build samples the same points and the computer plays alike.
  const double golden_angle = Pi * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < SampleCount; ++i) {
    const double z = 1.0 - (2.0 * i + 1.0) / SampleCount;
    const double ring = std::sqrt(1.0 - z * z);
    const double angle = golden_angle * i;
    SamplePoint[i] = Vector3{r * ring * SoftCosine(angle), r * ring * SoftSine(angle), r * z};
    AddToSpatialHash(SampleHash, SamplePoint[i]);
  }
  for (int i = 0; i < SampleCount; ++i) {
    // The nearest few within reach, nearest first.
    struct Near {
      double Distance;
      int Index;
    } nearest[MaxNeighbours];
    int found = 0;
    VisitSamplesNear(SamplePoint[i], neighbour_distance, [&](int j) {
      if (j == i) return;
      const double dx = SamplePoint[j].X - SamplePoint[i].X;
      const double dy = SamplePoint[j].Y - SamplePoint[i].Y;
      const double dz = SamplePoint[j].Z - SamplePoint[i].Z;
      const Near candidate{dx * dx + dy * dy + dz * dz, j};
      int at = found < MaxNeighbours ? found++ : MaxNeighbours;
      if (at == MaxNeighbours) {
        if (candidate.Distance >= nearest[MaxNeighbours - 1].Distance) return;
        at = MaxNeighbours - 1;
      }
      while (at > 0 && (nearest[at - 1].Distance > candidate.Distance ||
                        (nearest[at - 1].Distance == candidate.Distance && nearest[at - 1].Index > j))) {
        nearest[at] = nearest[at - 1];
        --at;
      }
      nearest[at] = candidate;
    });
    NeighbourCount[i] = static_cast<uint8_t>(found);
    for (int k = 0; k < found; ++k) Neighbour[i][k] = static_cast<int16_t>(nearest[k].Index);
  }
  ClearBlocks();
}

void BlockAround(const Vector3& centre, int delta) {
  VisitSamplesNear(centre, BlockDistance(),
                   [&](int i) { BlockCount[i] = static_cast<uint16_t>(BlockCount[i] + delta); });
}

// ---- ball_index
// marks on the sampled sphere, both kept up one move at a time.




SpatialHash<MaxBalls> ListedBalls;
int16_t Followed;

bool SamePlace(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }


void ForgetBallList() {
  Followed = 0;
  // A touching ball lies closer than 2 * BallRadius - 1, so within the 27 cells of this edge.
  ClearSpatialHash(ListedBalls, 2.0 * BallRadius);
  ClearBlocks();
}

void FollowBallList() {
  bool same = Followed <= BallCount && ListedBalls.CellSize == 2.0 * BallRadius;
  for (int16_t i = 1; same && i <= Followed; ++i) same = SamePlace(ListedBalls.Point[i - 1], LoadBall(i).Position);
  if (!same) ForgetBallList();
  for (int16_t i = static_cast<int16_t>(Followed + 1); i <= BallCount; ++i) {
    const Vector3 centre = LoadBall(i).Position;
    AddToSpatialHash(ListedBalls, centre);
    BlockAround(centre, 1);
  }
  Followed = BallCount;
}

bool TouchesListedBall(const Vector3& centre) {
  bool touches = false;
  VisitNearbyPoints(ListedBalls, centre, [&](int i) {
    touches = BallsTouch(ListedBalls.Point[i], centre);
    return !touches;
  });
  return touches;
}

// ---- territory
// from both heads at once, each point owned by the head that reaches it first.



int64_t TerritoryVisits;

constexpr uint8_t Unowned = 0;
constexpr uint8_t Contested = 3;  // reached by both at the same distance

// Owner of each point: 1 + the player, Contested, or Unowned; and its distance.
uint8_t Owner[MaxSamples];
int16_t Distance[MaxSamples];
int16_t Queue[MaxSamples];


Territory MeasureTerritory(const Vector3 heads[2], uint8_t me) {
  std::fill(Owner, Owner + SampleCount, Unowned);
  int tail = 0;
  for (int side = 0; side < 2; ++side) {
    const uint8_t owner = static_cast<uint8_t>(1 + side);
    VisitSamplesNear(heads[side], SeedRadii * BallRadius, [&](int i) {
      if (BlockCount[i] != 0) return;
      if (Owner[i] == Unowned) {
        Owner[i] = owner;
        Distance[i] = 0;
        Queue[tail++] = static_cast<int16_t>(i);
      } else if (Owner[i] != owner) {
        Owner[i] = Contested;
      }
    });
  }
  bool contact = false;
  for (int at = 0; at < tail; ++at) {
    const int i = Queue[at];
    const uint8_t owner = Owner[i];
    const int16_t next = static_cast<int16_t>(Distance[i] + 1);
    for (int k = 0; k < NeighbourCount[i]; ++k) {
      const int j = Neighbour[i][k];
      if (BlockCount[j] != 0) continue;
      if (Owner[j] == Unowned) {
        Owner[j] = owner;
        Distance[j] = next;
        Queue[tail++] = static_cast<int16_t>(j);
      } else if (Owner[j] != owner) {
        // The two floods meet: the point is shared when both reach it at the same distance.
        contact = true;
        if (Distance[j] == next && owner != Contested) Owner[j] = Contested;
      }
    }
  }
  TerritoryVisits += tail;
  int owned[4] = {0, 0, 0, 0};
  for (int at = 0; at < tail; ++at) ++owned[Owner[Queue[at]]];
  Territory t{owned[1 + me] - owned[2 - me], !contact, {owned[1], owned[2]}};
  return t;
}

// ---- move_search
int CandidateMoves(const Head& head, bool warp_requested, HeadMove moves[5]);


constexpr int Win = 1000000;
constexpr int Infinity = 2 * Win;
constexpr int MaxPath = 32;
// Points around a new head that count towards hugging a wall, in ball radii.
constexpr double HugRadii = 2.5;
// The work of one move of the look-ahead, in flood visits, so that the budget bounds the time
// whether the search goes wide over big rooms or deep through small ones.
constexpr int64_t NodeVisits = 150;
// Territory leads this close to the best count as equal (points of the sampled sphere).
constexpr int NearlyBest = 2;

// The search's own copy of the players and the balls it has laid along the current line.
Head Heads[2];
bool WarpPending[2];
Vector3 Path[MaxPath];
int PathLength;
uint8_t Me;
bool Solo;  // the players cannot meet: only Me moves, each for its own room
int64_t VisitLimit;
bool OutOfBudget;

bool Crashes(const Vector3& centre) {
  for (int i = 0; i < PathLength; ++i)
    if (BallsTouch(Path[i], centre)) return true;
  return TouchesListedBall(centre);
}

void LayBall(const Vector3& centre) {
  Path[PathLength++] = centre;
  BlockAround(centre, 1);
}

void LiftBall() {
  --PathLength;
  BlockAround(Path[PathLength], -1);
}

int Evaluate(int side) {
  const Vector3 heads[2] = {Heads[0].Position, Heads[1].Position};
  const Territory t = MeasureTerritory(heads, Me);
  const int value = Solo || t.Separated ? t.Room[Me] - t.Room[1 - Me] : t.Lead;
  return side == Me ? value : -value;
}

int Search(int side, int depth, int ply, int alpha, int beta) {
  if (depth == 0 || PathLength == MaxPath) {
    const int value = Evaluate(side);
    if (TerritoryVisits > VisitLimit) OutOfBudget = true;
    return value;
  }
  HeadMove moves[5];
  const int count = CandidateMoves(Heads[side], WarpPending[side], moves);
  int best = -Infinity;
  for (int m = 0; m < count; ++m) {
    const Head next = MovedHead(Heads[side], moves[m], false);
    // A move's turn, collision test and marks cost about as much as this many flood visits.
    TerritoryVisits += NodeVisits;
    int score;
    if (Crashes(next.Position)) {
      // A crash ends the round against the mover; a later one is the lesser loss.
      score = -(Win - ply);
    } else {
      const Head saved = Heads[side];
      const bool saved_warp = WarpPending[side];
      Heads[side] = next;
      WarpPending[side] = false;
      LayBall(next.Position);
      score = Solo ? Search(side, depth - 1, ply + 1, alpha, beta) : -Search(1 - side, depth - 1, ply + 1, -beta, -alpha);
      LiftBall();
      Heads[side] = saved;
      WarpPending[side] = saved_warp;
    }
    if (OutOfBudget) return 0;
    best = std::max(best, score);
    alpha = std::max(alpha, score);
    if (alpha >= beta) break;
  }
  return best;
}

// Blocked points around a place: more of them means the move runs along a wall.
int Hug(const Vector3& place) {
  int blocked = 0;
  VisitSamplesNear(place, HugRadii * BallRadius, [&](int i) { blocked += BlockCount[i] > 0; });
  return blocked;
}


int CandidateMoves(const Head& head, bool warp_requested, HeadMove moves[5]) {
  const Heading current = HeadingOf(head.Motion);
  const Heading back = ReverseOf(current);
  int count = 0;
  moves[count++] = HeadMove{current, warp_requested};
  for (int h = 0; h < HeadingCount; ++h) {
    const Heading heading = static_cast<Heading>(h);
    if (heading != current && heading != back) moves[count++] = HeadMove{heading, warp_requested};
  }
  // A requested warp cannot be taken back; without one, a warp keeps the heading.
  if (!warp_requested) moves[count++] = HeadMove{current, true};
  return count;
}

SearchResult SearchMove(uint8_t player, const SearchBudget& budget, int (*tie_break)(int count)) {
  Me = player;
  const uint8_t other = static_cast<uint8_t>(1 - player);
  Heads[0] = CurrentHead(0);
  Heads[1] = CurrentHead(1);
  WarpPending[Me] = WarpRequest[Me];
  WarpPending[other] = WarpRequest[other];
  PathLength = 0;
  TerritoryVisits = 0;
  VisitLimit = budget.Visits;
  OutOfBudget = false;

  struct RootMove {
    HeadMove Move;
    Head Next;
    int Score;
    int Hug;
  } root[5];
  HeadMove moves[5];
  const int count = CandidateMoves(Heads[Me], WarpPending[Me], moves);
  int safe = 0;
  for (int m = 0; m < count; ++m) {
    const Head next = MovedHead(Heads[Me], moves[m], true);
    if (!TouchesListedBall(next.Position)) root[safe++] = RootMove{moves[m], next, 0, Hug(next.Position)};
  }
  SearchResult result{HeadMove{HeadingOf(Heads[Me].Motion), false}, false, -Win, 0, 0, safe};
  if (safe == 0) return result;
  if (safe == 1) {
    // Nothing to weigh.
    result.Move = root[0].Move;
    result.Safe = true;
    return result;
  }

  const Vector3 heads[2] = {Heads[0].Position, Heads[1].Position};
  Solo = MeasureTerritory(heads, Me).Separated;

  for (int depth = 1; depth <= budget.MaxDepth; ++depth) {
    int scores[5];
    int alpha = -Infinity;
    for (int m = 0; m < safe && !OutOfBudget; ++m) {
      Heads[Me] = root[m].Next;
      WarpPending[Me] = false;
      LayBall(root[m].Next.Position);
      // The root is searched with a window open below, so that every move's score is exact
      // enough to order the next depth; only moves that cannot beat the best are cut.
      scores[m] = Solo ? Search(Me, depth - 1, 1, alpha - 1, Infinity)
                       : -Search(other, depth - 1, 1, -Infinity, -(alpha - 1));
      LiftBall();
      alpha = std::max(alpha, scores[m]);
      if (depth == 1) OutOfBudget = false;  // the first depth is always finished
    }
    if (OutOfBudget) break;
    for (int m = 0; m < safe; ++m) root[m].Score = scores[m];
    // The best first for the next depth; equal scores keep their order.
    std::stable_sort(root, root + safe, [](const RootMove& a, const RootMove& b) { return a.Score > b.Score; });
    result.Depth = depth;
    // A forced win, or a loss whatever the move: looking deeper changes nothing.
    if (root[0].Score >= Win - MaxPath || root[0].Score <= -(Win - MaxPath)) break;
  }

  // While the players can meet, any move within NearlyBest of the best is as good (the
  // sampling is coarser than that), and the tie-break picks one: the seed varies the match.
  // Alone, the best hugs the most walls, which fills the room without leaving holes.
  const bool decided = root[0].Score >= Win - MaxPath || root[0].Score <= -(Win - MaxPath);
  const int least = Solo || decided ? root[0].Score : root[0].Score - NearlyBest;
  int best_hug = -1;
  for (int m = 0; m < safe && root[m].Score >= least; ++m) best_hug = std::max(best_hug, root[m].Hug);
  int ties = 0;
  int tied[5];
  for (int m = 0; m < safe && root[m].Score >= least; ++m)
    if (!Solo || root[m].Hug == best_hug) tied[ties++] = m;
  const int chosen = tied[ties > 1 ? tie_break(ties) : 0];

  result.Move = root[chosen].Move;
  result.Safe = true;
  result.Score = root[chosen].Score;
  result.Visits = TerritoryVisits;
  return result;
}

// ---- the hard level's decision and its seeded tie-break
uint64_t ChoiceState[2];
uint8_t Choosing;

uint64_t NextChoice(uint8_t player) {
  uint64_t z = (ChoiceState[player] += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int TieBreak(int count) { return static_cast<int>(NextChoice(Choosing) % static_cast<uint64_t>(count)); }

}  // namespace

void PrepareFrozenHard() {
  BuildSampleGrid();
  ForgetBallList();
  PrepareHeadMotion();
  for (int p = 0; p < 2; ++p) {
    ChoiceState[p] = ComputerSeed * 2 + static_cast<uint64_t>(p);
    NextChoice(static_cast<uint8_t>(p));
  }
}

ComputerDecision DecideFrozenHard(uint8_t player) {
  FollowBallList();
  Choosing = player;
  const SearchResult found = SearchMove(player, SearchBudget{128000, 16}, TieBreak);
  return ComputerDecision{found.Move, found.Depth, found.Visits, found.SafeMoveCount, EasyNotes{}};
}

}  // namespace frozen_hard
