// The page's online match: each message of the server that the page passes on is read by the
// lockstep rules (platform/lockstep), its keys added to the paced clock, its horizon kept and the
// clock's pace steered behind it; the clock waits on the browser while it stands at the horizon.
// A seat keeps the figures every seat keeps (its own keys' delays, stalls, round trip) and prints
// their line as its match ends, as every seat does; the page takes it from there.
#include "platform/web/web_online.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/clock/paced_clock.h"
#include "platform/lockstep/lockstep_log.h"
#include "platform/lockstep/online_frame.h"
#include "platform/lockstep/online_message.h"
#include "platform/lockstep/seat_figures.h"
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
  SeatFigures Figures;  // a seat's own keys' delays, stalls and round trips
  int64_t WaitStartUs;  // the page's clock as the wait for the horizon began; -1: no stall counts
  bool Reported;        // the figures were printed
  uint64_t Moves;
  HashBatch Hashes;  // on the page's clock
};

PageOnlineState Online;

double PageClockMs() { return zolt_page_now_ms(); }

// The page's clock in µs: the round trips, the stalls and the hashes' batches.
int64_t PageClockUs() { return static_cast<int64_t>(PageClockMs() * 1000); }

void SendText(std::string_view text) { zolt_page_online_send(text.data(), static_cast<int>(text.size())); }

// Sends a message, after the hashes waiting and in one frame with them (as zolt2-script's peer).
void Send(const OnlineMessage& message) { SendAfterHashes(Online.Hashes, EncodeMessage(message), SendText); }

// A seat's figures, summed up once as its match ends (its game's end, or the match's from outside).
void ReportFigures() {
  if (Online.Seat == 0 || Online.Reported) return;
  Online.Reported = true;
  PrintSeatSummary(SumUpSeat(Online.Figures), stderr);
}

void EndMatch() {
  Online.Ended = true;
  ReportFigures();
}

void Stop(const std::string& why) {
  std::fprintf(stderr, "The online match stopped: %s\n", why.c_str());
  EndMatch();
}

void TakeMessage(const std::string& text) {
  OnlineMessage m;
  std::string error;
  if (!DecodeMessage(text, m, error)) return Stop("the server sent " + error);
  switch (m.Kind) {
    case MessageKind::At:
      if (!AcceptLockstepKey(Online.Log, m.Key)) return Stop("the server sent a key out of order");
      PacedAddKey(m.Key);
      if (Online.Seat != 0 && m.SeatNumber == Online.Seat) NoteOwnKeyTaken(Online.Figures, m.Number, m.Key.TimeUs);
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
      return EndMatch();
    case MessageKind::Pong: NotePong(Online.Figures, m.Number, PageClockUs()); return;
    default: return;
  }
}

int64_t LimitUs() { return LockstepLimitUs(Online.Log); }

// Whether the match's clock has started (the first horizon came).
bool Started() { return Online.Log.HorizonUs > 0; }

// A seat's ping, once a second while the match is on: its answers measure the round trip.
void PingIfDue() {
  OnlineMessage m;
  if (!PageOnlineSeat() || Online.Ended || !Started() || !TakeDuePing(Online.Figures, PageClockUs(), m.Number)) return;
  m.Kind = MessageKind::Ping;
  Send(m);
}

// Takes in what the page has passed on, the latest horizon then told to the pace (once a batch,
// as the window does: the gaps it notes are those between the horizons' arrivals). It never
// waits, nor do the sendings of a key or a hash: the page's build leaves them out of Asyncify's
// instrumentation (ASYNCIFY_REMOVE in CMakeLists.txt).
void TakeMessages() {
  char text[MessageByteLimit + 1];
  for (int size = zolt_page_online_next(text, sizeof text); size >= 0; size = zolt_page_online_next(text, sizeof text))
    TakeMessage(std::string(text, static_cast<size_t>(size)));
  PingIfDue();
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
  // Before the match starts a wait is no stall. (Kept in the state, not across the wait: the
  // locals a wait keeps cost the page's download more.)
  Online.WaitStartUs = Started() ? PageClockUs() : -1;
  TakeMessages();
  while (Online.Ended || (LimitUs() == limit && Online.Log.KeyCount == keys)) {
    SendOwnKeys();
    zolt_page_wait(INFINITY, 0);
    TakeMessages();
  }
  if (Online.WaitStartUs >= 0) NoteHorizonWait(Online.Figures, PageClockUs() - Online.WaitStartUs);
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
  // Timed as the window times its keys: where the real clock has brought the page's clock.
  m.Key = ScriptKeyAt(PacedTypingNowUs(LimitUs()), kind, code);
  m.Number = NoteOwnKeySent(Online.Figures, m.Key.TimeUs);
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
  BatchHash(Online.Hashes, EncodeMessage(m), PageClockUs(), SendText);
}

void PageOnlineEnd() {
  if (!PageOnlineSeat() || Online.Ended) return;
  OnlineMessage m;
  m.Kind = MessageKind::Done;
  Send(m);
  ReportFigures();
}
