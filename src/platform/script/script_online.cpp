// The scripted peer's own part: its script's keys sent at their times, and the virtual clock's
// gate, which holds it before the horizon and before the next key still to send.
#include "platform/script/script_online.h"

#include <algorithm>
#include <utility>

#include "platform/online/online_peer.h"
#include "platform/script/virtual_clock.h"

namespace {

// A wait for the server takes its messages this long at most at a time.
constexpr int ReceiveMs = 1000;

struct ScriptOnlineState {
  ScriptKeyList OwnKeys;
  size_t NextOwn;
};

ScriptOnlineState Own;

// The seat's keys whose time the clock has reached, or the match's clock as the seat sees it
// go on, go to the server: a key is typed at its time, not only when the horizon's step has
// brought the clock past it.
bool SendDueKeys() {
  bool sent = false;
  const int64_t now = std::max(ClockNowUs(), OnlineTypingNowUs());
  while (Own.NextOwn < Own.OwnKeys.size() && Own.OwnKeys[Own.NextOwn].TimeUs <= now) {
    SendOnlineKey(Own.OwnKeys[Own.NextOwn++]);
    sent = true;
  }
  return sent;
}

int64_t PeerLimitUs() {
  int64_t limit = OnlineLimitUs();
  if (Own.NextOwn < Own.OwnKeys.size()) limit = std::min<int64_t>(limit, Own.OwnKeys[Own.NextOwn].TimeUs);
  return limit;
}

// A wait for the server ends in time for the seat's next key to be typed.
int PeerReceiveMs() {
  if (Own.NextOwn >= Own.OwnKeys.size()) return ReceiveMs;
  const int due = OnlineMsUntilTyping(Own.OwnKeys[Own.NextOwn].TimeUs);
  return due < 0 ? ReceiveMs : std::min(due, ReceiveMs);
}

void SendTypedKeys() { SendDueKeys(); }

// Waits until the limit moves on: the seat's due keys sent, then the server's messages taken,
// and the keys typed meanwhile sent as they come due.
void PeerWaitForMore() {
  if (SendDueKeys()) return;
  AwaitOnlineChange(PeerLimitUs, PeerReceiveMs, SendTypedKeys);
}

// With none of its own keys left to send, the seat's game waits for a key alone.
void PeerNoteKeyWait() {
  if (Own.NextOwn < Own.OwnKeys.size()) return;
  NoteOnlineKeyWait();
}

constexpr ClockGate PeerGate{PeerLimitUs, PeerWaitForMore, PeerNoteKeyWait};

// A rejoining seat's keys before the match's time now were its first connection's.
void DropKeysBefore(int64_t horizon_us) {
  while (Own.NextOwn < Own.OwnKeys.size() && Own.OwnKeys[Own.NextOwn].TimeUs < horizon_us) ++Own.NextOwn;
}

}  // namespace

void StartScriptOnline(ScriptKeyList own_keys) {
  Own = ScriptOnlineState{std::move(own_keys), 0};
  StartOnlinePeer(OnlinePeerClock{"zolt2-script", ClockNowUs, AddClockKey, DropKeysBefore, nullptr});
  SetClockGate(&PeerGate);
}
