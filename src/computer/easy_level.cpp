// The easy level: a short look along each heading, a turn when a ball comes close ahead, and a
// beginner's slips (late turns, balls not seen) drawn from the player's seeded stream.
#include "computer/easy_level.h"

#include "computer/ball_index.h"
#include "computer/move_search.h"
#include "state/game_state.h"

namespace {

// How far it looks along each heading, in moves: about as far as a person reads the view
// ahead at a glance, and far beyond the one move that decides a crash.
constexpr int SightMoves = 6;
// It turns once a ball lies this few moves ahead (and a side has more room): a person steers
// away from what is close, not from everything in view.
constexpr int TurnAtMoves = 3;

// The rest of a late turn, per player: moves still to go straight on, whether the due turn
// was already put off (a put-off turn is not put off again), and the ball count at the last
// decision (fewer balls, a new round: no late turn carries over).
struct LateTurn {
  int MovesLeft;
  bool PutOff;
  int16_t SeenBalls;
};
LateTurn Late[2];

bool Chance(uint8_t player, uint64_t (*draw)(uint8_t), uint64_t in_a_hundred) { return draw(player) % 100 < in_a_hundred; }

// Moves along heading first.Towards before a ball is touched, up to SightMoves: the first
// exactly as the player step makes it, the rest read off the frame.
int RunAlong(const Head& head, HeadMove first) {
  Head next = MovedHead(head, first, true);
  int run = 0;
  while (!TouchesListedBall(next.Position) && ++run < SightMoves) next = MovedHead(next, HeadMove{first.Towards, false}, false);
  return run;
}

}  // namespace

EasyMove DecideEasily(uint8_t player, uint64_t (*draw)(uint8_t)) {
  LateTurn& late = Late[player];
  if (BallCount < late.SeenBalls) late = LateTurn{};
  late.SeenBalls = BallCount;

  const Head head = CurrentHead(player);
  HeadMove moves[5];
  const int count = CandidateMoves(head, WarpRequest[player], moves);
  // Straight on, then the two sides; it never warps by choice.
  int runs[3];
  for (int m = 0; m < 3; ++m) runs[m] = RunAlong(head, moves[m]);
  EasyMove chosen{moves[0], EasyNotes{}};

  int dangers[3];
  int danger_count = 0;
  for (int m = 0; m < 3; ++m)
    if (runs[m] < SightMoves) dangers[danger_count++] = m;
  chosen.Notes.DangerInSight = danger_count > 0;
  if (danger_count > 0 && Chance(player, draw, EasyMissChance)) {
    runs[dangers[draw(player) % static_cast<uint64_t>(danger_count)]] = SightMoves;
    chosen.Notes.MissedDanger = true;
  }

  if (late.MovesLeft > 0) {
    --late.MovesLeft;
    chosen.Notes.StillLate = true;
    return chosen;
  }
  const int side = runs[1] != runs[2] ? (runs[1] > runs[2] ? 1 : 2) : 1 + static_cast<int>(draw(player) % 2);
  if (runs[0] <= TurnAtMoves && runs[side] > runs[0]) {
    // Late, not blind: a turn is put off only while the way ahead is open for one more move,
    // and only once.
    chosen.Notes.TurnDue = !late.PutOff && runs[0] > 0;
    if (chosen.Notes.TurnDue && Chance(player, draw, EasyLateTurnChance)) {
      late.PutOff = true;
      late.MovesLeft = Chance(player, draw, EasyLaterStillChance) ? 1 : 0;
      chosen.Notes.TurnedLate = true;
      return chosen;
    }
    late.PutOff = false;
    chosen.Move = moves[side];
    return chosen;
  }
  late.PutOff = false;
  if (runs[side] > TurnAtMoves && Chance(player, draw, EasyWanderChance)) {
    chosen.Move = moves[side];
  } else if (runs[0] == 0 && runs[side] == 0 && count > 3 && !TouchesListedBall(MovedHead(head, moves[3], true).Position)) {
    // Boxed in on every heading: the warp is the only way out.
    chosen.Move = moves[3];
  }
  return chosen;
}

void ResetEasyLevel() { Late[0] = Late[1] = LateTurn{}; }
