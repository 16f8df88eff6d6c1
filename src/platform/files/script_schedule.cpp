#include "platform/files/script_schedule.h"

#include "platform/backend.h"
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
