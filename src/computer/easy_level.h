// The easy level: a beginner who looks a few moves along each heading, turns away from what it
// sees ahead, and now and then turns late or does not see a ball.
#pragma once
#include <cstdint>

#include "computer/head_motion.h"

// The slips, each in a hundred of the decisions where it can make it. A late turn: of the
// decisions where it sees it must turn (TurnDue), this many go straight on one move more; half
// of those a second move more. Turning at three moves ahead, a late turn costs nothing when it
// sees the ball coming, and a crash when a ball is laid close in front of it: the mistake a
// beginner punishes by cutting across its way.
constexpr uint64_t EasyLateTurnChance = 25;
constexpr uint64_t EasyLaterStillChance = 50;
// A missed danger: of the decisions where a ball lies within its sight, this many do not see
// one of those balls (its heading looks open). Mostly harmless far off; a ball one move away
// that it does not see, it drives into. Rare enough that it usually survives a round's first
// seconds, frequent enough that a long round often ends in one.
constexpr uint64_t EasyMissChance = 4;
// Now and then it turns while the way ahead is open, to a side with more room than it turns at;
// never into a ball it sees, so no turn of it is a jerk into a wall.
constexpr uint64_t EasyWanderChance = 10;

// What the easy level saw at one decision and where it slipped, for the tests and tools that
// measure its mistakes. All false at the other levels.
struct EasyNotes {
  bool DangerInSight;  // a ball lay within its sight along a heading it could take
  bool MissedDanger;   // and it did not see one of those balls
  bool TurnDue;        // a ball close ahead, more room beside and the next move open: it saw
                       // it had to turn, and could put the turn off
  bool TurnedLate;     // and went straight on instead, turning one or two moves later
  bool StillLate;      // it went straight on for a late turn decided at an earlier move
};

struct EasyMove {
  HeadMove Move;
  EasyNotes Notes;
};

// The easy level's next move for player, from the state as it stands between two moves. draw
// gives the player's next number from its seeded stream; every chance is drawn from it, so the
// same seed gives the same moves. Needs FollowBallList and PrepareHeadMotion.
EasyMove DecideEasily(uint8_t player, uint64_t (*draw)(uint8_t player));
// The easy level's memory (a late turn under way) back to its start, for both players.
void ResetEasyLevel();
