// A key script's keys and the tick falling due on a virtual clock, in zolt2-script's order: at
// each moment the keys first (a scripted pause among them), then the tick. The scripted
// runner's clock and the paced clock of a window or a page both move one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/clock/script_key.h"

constexpr int64_t NeverUs = std::numeric_limits<int64_t>::max();

struct ScriptSchedule {
  int64_t NowUs;
  ScriptKeyList Keys;  // ordered by time
  size_t NextKey;
  bool TickRunning;
  int64_t NextTickUs;
  // A scripted pause: the tick and every wait stand still and keys are dropped; PausedAtUs is
  // when it began.
  bool Paused;
  int64_t PausedAtUs;
};

// The time of the next key, NeverUs when none is left.
int64_t ScheduleNextKeyUs(const ScriptSchedule& schedule);
// The time of the next tick, NeverUs while the tick is stopped or paused.
int64_t ScheduleNextTickUs(const ScriptSchedule& schedule);
// The first tick one period from now, then one every period.
void ScheduleTickStart(ScriptSchedule& schedule);
// Moves the clock to moment, the time of the next key or tick, and delivers what falls due
// there: the keys, then the tick. A pause key that goes on moves the tick and wait_end_us (the
// end of the wait in progress, NeverUs for none) on by the length of the pause.
void ScheduleDeliverAt(ScriptSchedule& schedule, int64_t moment, int64_t& wait_end_us);

// What else falls due on a clock besides the keys and the tick (the scripted runner's pictures
// and end time): handled first at each moment.
struct ScheduleSideEvents {
  int64_t (*NextUs)();           // the time of the next one, NeverUs when none is left
  void (*Take)(int64_t moment);  // handles the next one, due at moment
};

// Moves the clock to target_us, handling what falls due on the way in time order: at each
// moment side's events first (side may be nullptr), then the keys, then the tick. A pause key
// that goes on moves target_us on by the length of the pause; while paused the clock does not
// stop at target_us, as only a key can go on. Paused with nothing left to come, the program
// ends with status 3, after stuck_message on standard error (nullptr: none).
void ScheduleAdvanceTo(ScriptSchedule& schedule, int64_t target_us, const ScheduleSideEvents* side,
                       const char* stuck_message);
