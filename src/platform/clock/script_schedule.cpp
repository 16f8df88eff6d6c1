// The keys and the tick falling due on a virtual clock, and the clock moved through them.
#include "platform/clock/script_schedule.h"

#include <algorithm>
#include <cstdio>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/ticker.h"

namespace {

// The pause key: pauses, or goes on with every time still to come moved on by the pause.
void TogglePause(ScriptSchedule& schedule, int64_t& wait_end_us) {
  if (!schedule.Paused) {
    schedule.Paused = true;
    schedule.PausedAtUs = schedule.NowUs;
    return;
  }
  schedule.Paused = false;
  const int64_t paused_us = schedule.NowUs - schedule.PausedAtUs;
  if (wait_end_us != NeverUs) wait_end_us += paused_us;
  if (schedule.TickRunning) schedule.NextTickUs += paused_us;
}

void DeliverKey(ScriptSchedule& schedule, ScriptKey key, int64_t& wait_end_us) {
  if (key.Kind == ScriptKeyKind::Pause) return TogglePause(schedule, wait_end_us);
  // Paused, keys are not queued; a break ends the program at once, as nothing reads the keys.
  if (schedule.Paused) {
    if (key.Kind == ScriptKeyKind::Break) BreakExit();
    return;
  }
  // A key that finds the queue full is lost, as on the PC.
  switch (key.Kind) {
    case ScriptKeyKind::Ordinary: EnqueueKey(key.Code); break;
    case ScriptKeyKind::Extended: EnqueueExtendedKey(key.Code); break;
    case ScriptKeyKind::Break: NoteBreak(); break;
    case ScriptKeyKind::Pause: break;
  }
}

}  // namespace

int64_t ScheduleNextKeyUs(const ScriptSchedule& schedule) {
  return schedule.NextKey < schedule.Keys.size() ? schedule.Keys[schedule.NextKey].TimeUs : NeverUs;
}

int64_t ScheduleNextTickUs(const ScriptSchedule& schedule) {
  return schedule.TickRunning && !schedule.Paused ? schedule.NextTickUs : NeverUs;
}

void ScheduleTickStart(ScriptSchedule& schedule) {
  schedule.TickRunning = true;
  schedule.NextTickUs = schedule.NowUs + TickPeriodUs;
}

void ScheduleDeliverAt(ScriptSchedule& schedule, int64_t moment, int64_t& wait_end_us) {
  schedule.NowUs = moment;
  while (ScheduleNextKeyUs(schedule) == moment) DeliverKey(schedule, schedule.Keys[schedule.NextKey++], wait_end_us);
  if (ScheduleNextTickUs(schedule) == moment) {
    schedule.NextTickUs += TickPeriodUs;
    DeliverTick();
  }
}

void ScheduleAdvanceTo(ScriptSchedule& schedule, int64_t target_us, const ScheduleSideEvents* side,
                       const char* stuck_message) {
  for (;;) {
    const int64_t side_us = side != nullptr ? side->NextUs() : NeverUs;
    const int64_t moment = std::min({side_us, ScheduleNextKeyUs(schedule), ScheduleNextTickUs(schedule)});
    // Paused, the wait does not end: only a key can go on, and with none left none will.
    if (schedule.Paused && moment == NeverUs) {
      if (stuck_message != nullptr) std::fputs(stuck_message, stderr);
      Halt(3);
    }
    if (moment > target_us && !schedule.Paused) break;
    if (side_us == moment) {
      side->Take(moment);
      continue;
    }
    ScheduleDeliverAt(schedule, moment, target_us);
  }
  schedule.NowUs = std::max(schedule.NowUs, target_us);
}
