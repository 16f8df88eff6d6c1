// The virtual clock of the scripted program and the events that fall due as it moves.
#include "platform/script/virtual_clock.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/console.h"
#include "platform/clock/script_schedule.h"
#include "platform/files/script_file.h"

namespace {

// Polls in a row without the clock moving before the clock moves by itself.
constexpr int IdlePollLimit = 100000;

struct DueShot {
  int64_t TimeUs;
  size_t Index;
};

struct ClockState {
  ScriptSchedule Due;  // the time now, the keys and the tick
  std::vector<DueShot> Shots;  // ordered by time
  size_t NextShot;
  ShotTaker TakeShot;
  int64_t UntilUs;
  int64_t RecordingEndUs;  // NeverUs: none
  int IdlePolls;
  void (*MoveWatcher)(int64_t now_us);
  const ClockGate* Gate;
};

ClockState Clock;

int64_t NextShotUs() { return Clock.NextShot < Clock.Shots.size() ? Clock.Shots[Clock.NextShot].TimeUs : NeverUs; }
int64_t NextKeyUs() { return ScheduleNextKeyUs(Clock.Due); }
int64_t NextTickUs() { return ScheduleNextTickUs(Clock.Due); }

void TakeNextShot() {
  const size_t index = Clock.Shots[Clock.NextShot].Index;
  ++Clock.NextShot;
  if (Clock.TakeShot != nullptr) Clock.TakeShot(index);
}

int64_t NextPictureOrEndUs() { return std::min({NextShotUs(), Clock.UntilUs, Clock.RecordingEndUs}); }

// Pictures first: they show what was drawn before their moment.
void TakePictureOrEnd(int64_t moment) {
  if (NextShotUs() == moment) return TakeNextShot();
  Clock.Due.NowUs = moment;
  if (moment == Clock.UntilUs) Halt(4);
  std::fprintf(stderr, "zolt2-script: the recording ends here, at %s ms: it was cut off\n",
               FormatMilliseconds(moment).c_str());
  Halt(5);
}

// Where the clock goes when no key is left: the end of a recording cut off, if any.
int64_t NextKeyOrRecordingEndUs() { return std::min(NextKeyUs(), Clock.RecordingEndUs); }

constexpr ScheduleSideEvents PicturesAndEnd{NextPictureOrEndUs, TakePictureOrEnd};

}  // namespace

void StartClock(ScriptKeyList keys, const std::vector<int64_t>& shot_times_us,
                int64_t until_us, ShotTaker take_shot) {
  void (*watcher)(int64_t) = Clock.MoveWatcher;
  const ClockGate* gate = Clock.Gate;
  Clock = ClockState{};
  Clock.MoveWatcher = watcher;
  Clock.Gate = gate;
  Clock.Due.Keys = std::move(keys);
  for (size_t i = 0; i < shot_times_us.size(); ++i) Clock.Shots.push_back({shot_times_us[i], i});
  std::stable_sort(Clock.Shots.begin(), Clock.Shots.end(),
                   [](const DueShot& a, const DueShot& b) { return a.TimeUs < b.TimeUs; });
  Clock.TakeShot = take_shot;
  Clock.UntilUs = until_us < 0 ? NeverUs : until_us;
  Clock.RecordingEndUs = NeverUs;
  while (NextShotUs() <= 0) TakeNextShot();
}

void SetClockRecordingEnd(int64_t end_us) { Clock.RecordingEndUs = end_us < 0 ? NeverUs : end_us; }

int64_t ClockNowUs() { return Clock.Due.NowUs; }

void SetClockMoveWatcher(void (*watcher)(int64_t now_us)) { Clock.MoveWatcher = watcher; }

namespace {

void MoveClockTo(int64_t time_us) {
  if (time_us > Clock.Due.NowUs && Clock.MoveWatcher != nullptr) Clock.MoveWatcher(Clock.Due.NowUs);
  ScheduleAdvanceTo(Clock.Due, time_us, &PicturesAndEnd, nullptr);
}

// Under a gate the clock moves up to its limit, waits for the limit to move on, and so on.
void MoveGatedClockTo(int64_t time_us) {
  for (;;) {
    const int64_t step = std::min(time_us, Clock.Gate->LimitUs());
    if (step > Clock.Due.NowUs || (step == Clock.Due.NowUs && NextKeyUs() == step)) MoveClockTo(step);
    if (step >= time_us) return;
    Clock.Gate->WaitForMore();
  }
}

// Under a gate, waits for a key to come, the clock moving with the limit meanwhile.
void AwaitGatedKey() {
  while (Clock.Due.NextKey >= Clock.Due.Keys.size()) {
    const int64_t limit = Clock.Gate->LimitUs();
    if (limit > Clock.Due.NowUs) MoveClockTo(limit);
    if (Clock.Due.NextKey < Clock.Due.Keys.size()) return;
    if (NextTickUs() == NeverUs) Clock.Gate->NoteKeyWait();
    Clock.Gate->WaitForMore();
  }
}

}  // namespace

void AdvanceClockTo(int64_t time_us) {
  Clock.IdlePolls = 0;
  if (Clock.Gate != nullptr) return MoveGatedClockTo(time_us);
  MoveClockTo(time_us);
}

void StartClockTick() { ScheduleTickStart(Clock.Due); }

void StopClockTick() { Clock.Due.TickRunning = false; }

void AdvanceClockToTick() {
  if (Clock.Due.TickRunning) AdvanceClockTo(Clock.Due.NextTickUs);
}

void AdvanceClockToKey() {
  if (Clock.Gate != nullptr) AwaitGatedKey();
  if (NextKeyOrRecordingEndUs() == NeverUs) Halt(3);
  AdvanceClockTo(NextKeyOrRecordingEndUs());
}

void NoteIdlePoll() {
  if (++Clock.IdlePolls < IdlePollLimit) return;
  if (Clock.Gate != nullptr && NextKeyUs() == NeverUs && NextTickUs() == NeverUs) AwaitGatedKey();
  const int64_t next = std::min(NextKeyOrRecordingEndUs(), NextTickUs());
  if (next == NeverUs) Halt(3);
  AdvanceClockTo(next);
}

void TakeRemainingShots() {
  while (Clock.NextShot < Clock.Shots.size()) TakeNextShot();
}

void SetClockGate(const ClockGate* gate) { Clock.Gate = gate; }

void AddClockKey(const ScriptKey& key) { Clock.Due.Keys.push_back(key); }
