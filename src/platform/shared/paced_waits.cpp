// The waits of a recording or a replay on the paced virtual clock, for every back end.
#include "platform/shared/paced_waits.h"

#include <cstdio>

#include "platform/clock/paced_clock.h"
#include "platform/console.h"

double PacedDelay(uint16_t delay_ms, double start_ms, PacedRealWait wait_until) {
  const int64_t end_us = PacedNowUs() + int64_t{delay_ms} * 1000;
  const double deadline_ms = PacedDelayDeadline(end_us, start_ms);
  wait_until(deadline_ms);
  PacedAdvanceTo(end_us);
  return deadline_ms;
}

void PacedWaitForTick(PacedRealWait wait_until) {
  if (!PacedTickRunning()) return;
  const int64_t tick_us = PacedNextTickUs();
  wait_until(PacedDeadline(tick_us));
  PacedAdvanceTo(tick_us);
}

namespace {

// Under a gate a key may still come: the clock stands where it is until the match brings one,
// then the replay's wait paces it to that key's time. (Moving it on to each new limit meanwhile
// would run a late joiner's clock in real time behind a match it has to catch up with.)
void AwaitGatedKey(const PacedGate& gate) {
  int64_t key_us = 0;
  while (!PacedNextKeyUs(key_us)) {
    if (!PacedTickRunning()) gate.NoteKeyWait();
    gate.WaitForMore();
  }
}

}  // namespace

void ReplayWaitForKey(PacedRealWait wait_until) {
  int64_t key_us = 0;
  if (const PacedGate* gate = PacedClockGate()) AwaitGatedKey(*gate);
  // A recording cut off ends at its last whole line: the wait lasts until then.
  if (!PacedNextKeyUs(key_us) && PacedEndUs(key_us)) {
    wait_until(PacedDeadline(key_us));
    PacedAdvanceTo(key_us);
  }
  if (!PacedNextKeyUs(key_us)) {
    std::fputs("zolt2: the replay has no more keys, and the game waits for one\n", stderr);
    Halt(3);
  }
  wait_until(PacedDeadline(key_us));
  PacedAdvanceTo(key_us);
}

void PacedWaitForKey(PacedRealWait wait_until, void (*wait_for_press)()) {
  if (PacedClockReplays()) return ReplayWaitForKey(wait_until);
  PacedKeyWaitStarts();
  wait_for_press();
  // A key wait lasts as long on the virtual clock as it did on the real one.
  PacedAdvanceTo(PacedRealNowUs());
}
