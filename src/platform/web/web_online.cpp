// The page's online match: each message of the server that the page passes on is read by the
// lockstep rules (platform/lockstep), its keys added to the paced clock, its horizon kept; the
// clock waits on the browser while it stands at the horizon.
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
  bool Alone;  // the host of a room whose other seat is the computer's
  bool Ended;  // the match is over or broke its order: the clock goes no further
  LockstepLog Log;
  uint64_t SentKeys;
  uint64_t Moves;
  std::string Hashes;  // the hash messages not yet sent, a line each
  size_t HashLines;
  double FirstHashMs;  // the page's time at the first of them
};

// A seat's hashes leave together, as zolt2-script's peer sends them: up to this many in one
// frame, or this long after the first, or in front of the seat's next other message.
constexpr size_t HashBatch = 4;
constexpr double HashWaitMs = 250;

PageOnlineState Online;

double PageClockMs() { return zolt_page_now_ms(); }

void SendText(const std::string& text) { zolt_page_online_send(text.data(), static_cast<int>(text.size())); }

void SendHashes() {
  if (Online.HashLines == 0) return;
  SendText(Online.Hashes);
  Online.Hashes.clear();
  Online.HashLines = 0;
}

// Sends a message, after the hashes waiting and in one frame with them.
void Send(const OnlineMessage& message) {
  const std::string text = EncodeMessage(message);
  if (Online.HashLines > 0 && AddToFrame(Online.Hashes, Online.HashLines, text)) return SendHashes();
  SendHashes();
  SendText(text);
}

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

// Takes in what the page has passed on; true when any message came.
bool TakeMessages() {
  char text[MessageByteLimit + 1];
  bool any = false;
  for (int size = zolt_page_online_next(text, sizeof text); size >= 0; size = zolt_page_online_next(text, sizeof text)) {
    TakeMessage(std::string(text, static_cast<size_t>(size)));
    any = true;
  }
  return any;
}

int64_t LimitUs() { return LockstepLimitUs(Online.Log); }

// Yields to the browser until the limit moves on or a key comes; after the match's end, for
// ever (the page says why).
void WaitForMore() {
  const int64_t limit = LimitUs();
  const size_t keys = Online.Log.KeyCount;
  while (Online.Ended || (LimitUs() == limit && Online.Log.KeyCount == keys)) {
    zolt_page_wait(INFINITY, 0);
    TakeMessages();
  }
}

// The page says what the match waits for from the server's own messages. While the game waits
// for a key alone, the host of a room against the computer takes its own keys at each turn of the
// wait and sends them: with no other seat's key to come, nothing else would end the wait. With a
// person in the other seat the keys wait for the game to go on, as taking them here too has made
// a hosting page's game stand still before its end now and then.
void NoteKeyWait() {
  if (PageOnlineSeat() && Online.Alone) KeysTake();
}

constexpr PacedGate OnlineGate{LimitUs, WaitForMore, NoteKeyWait};

}  // namespace

void PageOnlineStart(int seat, bool alone) {
  Online = PageOnlineState{};
  Online.Active = true;
  Online.Seat = seat;
  Online.Alone = alone;
  PacedClockStart(true, {}, PageClockMs);
  PacedSetGate(&OnlineGate);
  TakeMessages();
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
  if (Online.HashLines == 0) Online.FirstHashMs = PageClockMs();
  AddToFrame(Online.Hashes, Online.HashLines, EncodeMessage(m));
  if (Online.HashLines >= HashBatch || PageClockMs() - Online.FirstHashMs >= HashWaitMs) SendHashes();
}

void PageOnlineEnd() {
  if (!PageOnlineSeat() || Online.Ended) return;
  OnlineMessage m;
  m.Kind = MessageKind::Done;
  Send(m);
}
