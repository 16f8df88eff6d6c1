// A player's head as the look-ahead moves it: the frame, the heading and the newest ball,
// turned exactly as the player step turns them, in a copy that is not the game's.
#pragma once
#include <cstdint>

#include "geometry/vector3.h"
#include "state/game_state.h"

// The four headings of a view, as the steering keys set them.
enum class Heading : uint8_t { Up, Down, Left, Right };
constexpr int HeadingCount = 4;

struct Head {
  Vector3 FrameY;
  Vector3 FrameZ;
  MotionPair Motion;
  Vector3 Position;  // the newest ball's centre
};

// One move: a heading to take (as a steering key sets it), then a warp or a plain step.
struct HeadMove {
  Heading Towards;
  bool Warp;
};
inline bool SameMove(const HeadMove& a, const HeadMove& b) { return a.Towards == b.Towards && a.Warp == b.Warp; }
// Moves move, when it is among moves[from..count), to moves[from], the moves between keeping
// their order; false when it is not there.
bool BringMoveTo(HeadMove moves[], int from, int count, const HeadMove& move);

// The motion a steering key towards heading sets, for the current StepAngle.
MotionPair MotionOf(Heading heading);
// The heading of a motion (the one a person's last steering key gave).
Heading HeadingOf(const MotionPair& motion);
// The heading straight back: a move that way lands on the player's own newest ball.
Heading ReverseOf(Heading heading);
// The head of player as the game holds it now; its position is the front centre of its view.
Head CurrentHead(uint8_t player);
// The head after one move. Exact: the frame and the new ball's centre are bit for bit the
// player step's, at the price of orienting the view. Otherwise the centre is read off the frame
// directly (the same point to within rounding), several times cheaper.
Head MovedHead(const Head& head, HeadMove move, bool exact);
// Precomputes the turns of the current StepAngle; needed before MovedHead after a size change.
void PrepareHeadMotion();
