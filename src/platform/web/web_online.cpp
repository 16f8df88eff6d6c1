// The page's online match: each message of the server that the page passes on is read by the
// lockstep rules (platform/lockstep), its keys added to the paced clock, its horizon kept and the
// clock's pace steered behind it; the clock waits on the browser while it stands at the horizon.
#include "platform/web/web_online.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/clock/paced_clock.h"
#include "platform/lockstep/lockstep_log.h"
#include "platform/lockstep/online_frame.h"
#include "platform/lockstep/online_message.h"
#include "platform/lockstep/state_hash.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_keys.h"

namespace {

struct PageOnlineState {
  bool Active;
  int Seat;    // 1 or 2; 0 for a watcher
  bool Ended;  // the match is over or broke its order: the clock goes no further
  LockstepLog Log;
  LockstepPace Pace;
  bool HorizonCame;  // a horizon was taken, not yet told to the pace
  uint64_t SentKeys;
  uint64_t Moves;
  HashBatch Hashes;  // on the page's clock
};

PageOnlineState Online;

double PageClockMs() { return zolt_page_now_ms(); }

void SendText(std::string_view text) { zolt_page_online_send(text.data(), static_cast<int>(text.size())); }

// Sends a message, after the hashes waiting and in one frame with them (as zolt2-script's peer).
void Send(const OnlineMessage& message) { SendAfterHashes(Online.Hashes, EncodeMessage(message), SendText); }

void Stop(const std::string& why) {
  std::fprintf(stderr, "The online match stopped: %s\n", why.c_str());
  Online.Ended = true;
}

void TakeMessage(const std::string& text) {
  OnlineMessage m;
  std::string error;
  if (!DecodeMessage(text, m, error)) return Stop("the server sent " + error);
  switch (m.Kind) {
    case MessageKind::At:
      if (!AcceptLockstepKey(Online.Log, m.Key)) return Stop("the server sent a key out of order");
      PacedAddKey(m.Key);
      return;
    case MessageKind::Horizon:
      if (!AcceptLockstepHorizon(Online.Log, m.TimeUs)) return Stop("the server's horizon went back");
      Online.HorizonCame = true;
      return;
    case MessageKind::End:
      // Both seats are done: a watcher runs on to the end of the keys it has.
      if (Online.Seat == 0 && m.Text == MatchOverReason) {
        AcceptLockstepHorizon(Online.Log, NoHorizonUs);
        return;
      }
      Online.Ended = true;
      return;
    default: return;
  }
}

int64_t LimitUs() { return LockstepLimitUs(Online.Log); }

// Takes in what the page has passed on, the latest horizon then told to the pace (once a batch,
// as the window does: the gaps it notes are those between the horizons' arrivals).
void TakeMessages() {
  char text[MessageByteLimit + 1];
  for (int size = zolt_page_online_next(text, sizeof text); size >= 0; size = zolt_page_online_next(text, sizeof text))
    TakeMessage(std::string(text, static_cast<size_t>(size)));
  if (!Online.HorizonCame || Online.Ended) return;
  Online.HorizonCame = false;
  KeepPaceBehindHorizon(Online.Pace, Online.Log.HorizonUs, LimitUs(), PageClockMs());
}

// A seat's own keys typed while its game stands still go to the server at once: nothing else
// would send them while the game waits at the horizon (on the setup screen, a key may be all it
// waits for).
void SendOwnKeys() {
  if (PageOnlineSeat() && !Online.Ended) KeysTake();
}

// Yields to the browser until the limit moves on or a key comes, the seat's keys sent meanwhile;
// after the match's end, for ever (the page says why). Messages passed on since the game last
// took any count at once.
void WaitForMore() {
  const int64_t limit = LimitUs();
  const size_t keys = Online.Log.KeyCount;
  TakeMessages();
  while (Online.Ended || (LimitUs() == limit && Online.Log.KeyCount == keys)) {
    SendOwnKeys();
    zolt_page_wait(INFINITY, 0);
    TakeMessages();
  }
}

// The game waits for a key alone: the seat's keys typed meanwhile go now (the host of a room
// against the computer has no other seat's key to end the wait).
void NoteKeyWait() { SendOwnKeys(); }

constexpr PacedGate OnlineGate{LimitUs, WaitForMore, NoteKeyWait};

}  // namespace

void PageOnlineStart(int seat) {
  Online = PageOnlineState{};
  Online.Active = true;
  Online.Seat = seat;
  PacedClockStart(true, {}, PageClockMs);
  PacedSetGate(&OnlineGate);
  TakeMessages();
}

void PageOnlineTakeMessages() {
  if (Online.Active) TakeMessages();
}

bool PageOnlineActive() { return Online.Active; }

bool PageOnlineSeat() { return Online.Active && Online.Seat != 0; }

void PageOnlineSendKey(ScriptKeyKind kind, uint8_t code) {
  if (!PageOnlineSeat() || Online.Ended) return;
  OnlineMessage m;
  m.Kind = MessageKind::Key;
  m.Key = ScriptKeyAt(0, kind, code);
  m.Number = ++Online.SentKeys;
  Send(m);
}

// The same moves and hashes as zolt2-script's peer: one at each frame barrier, of the picture
// and the palette.
void PageOnlineNoteFrame() {
  if (!PageOnlineSeat() || Online.Ended) return;
  ++Online.Moves;
  const uint64_t hash = HashShownState();
  OnlineMessage m;
  m.Kind = MessageKind::Hash;
  m.Number = Online.Moves;
  m.Hash = hash;
  BatchHash(Online.Hashes, EncodeMessage(m), static_cast<int64_t>(PageClockMs() * 1000), SendText);
}

void PageOnlineEnd() {
  if (!PageOnlineSeat() || Online.Ended) return;
  OnlineMessage m;
  m.Kind = MessageKind::Done;
  Send(m);
}
