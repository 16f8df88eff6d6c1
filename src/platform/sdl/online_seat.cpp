// The desktop's own part of an online seat: its key events sent as the seat's keys, the paced
// clock's gate, and the notes over the picture.
#include "platform/sdl/online_seat.h"

#include <algorithm>
#include <cstdio>

#include "platform/clock/paced_clock.h"
#include "platform/lockstep/lockstep_log.h"
#include "platform/online/online_peer.h"
#include "platform/sdl/events.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/pause.h"
#include "platform/sdl/window_keys.h"

namespace {

// Where the window cannot wait on its connections, a wait for the server takes its messages this
// long at most at a time, then the window's events.
constexpr int ReceiveMs = 5;

struct OnlineSeatState {
  OnlinePeerOptions Options;
  void (*KeepAlive)();
  void (*AwaitWindowOrServer)();
  std::string RoomLine;  // "room CODE"
  std::string Link;
  std::string Shown;     // the note over the picture now
  LockstepPace Pace;
};

OnlineSeatState Seat;

// A note of the seat in a box near the top: its first line large (small when it would not fit),
// a second line (may be empty) small below it.
void ShowBoxNote(const std::string& first, const std::string& second) {
  constexpr int Margin = 8;
  constexpr OverlayColour White{255, 255, 255, 255};
  const int magnify = OverlayTextWidth(first, 2) + 2 * Margin <= 640 ? 2 : 1;
  const int width = std::max(OverlayTextWidth(first, magnify), OverlayTextWidth(second, 1)) + 2 * Margin;
  const int height = 8 * magnify + (second.empty() ? 0 : 4 + 8) + 2 * Margin;
  const int left = (640 - width) / 2;
  const int top = 24;
  OverlayClear(OverlayLayer::Note);
  OverlayAddBox(OverlayLayer::Note, left, top, width, height, {0, 0, 0, 200});
  OverlayAddFrame(OverlayLayer::Note, left, top, width, height, White);
  OverlayAddText(OverlayLayer::Note, (640 - OverlayTextWidth(first, magnify)) / 2, top + Margin, magnify, White, first);
  if (!second.empty())
    OverlayAddText(OverlayLayer::Note, (640 - OverlayTextWidth(second, 1)) / 2, top + Margin + 8 * magnify + 4, 1, White,
                   second);
  OverlayShow(OverlayLayer::Note);
}

// Before the match starts the room's code and link stay over the picture; while the match waits,
// what it waits for; otherwise nothing of the seat's.
void ShowNote() {
  const bool before_start = OnlineLimitUs() < 0 && !Seat.RoomLine.empty();
  const std::string note = before_start ? Seat.RoomLine : OnlineWaitingNote();
  if (note == Seat.Shown) return;
  if (before_start)
    ShowBoxNote(Seat.RoomLine, Seat.Link);
  else if (note.empty())
    OverlayHide(OverlayLayer::Note);
  else
    ShowBoxNote(note, "");
  Seat.Shown = note;
}

void BetweenMessages() {
  ShowNote();
  Seat.KeepAlive();
}

// How long the next receive of a wait for the server may take. Where the window waits on its
// connection to the window system, it first sleeps on that and the server's connection together
// until either has something (or a frame or note is due), so the receive need not wait at all
// and the wait wakes for what comes, not every few milliseconds.
int ReceiveWaitMs() {
  if (!EventsWaitOnDescriptors()) return ReceiveMs;
  Seat.AwaitWindowOrServer();
  return 0;
}

void WaitForMore() {
  AwaitOnlineChange(OnlineLimitUs, ReceiveWaitMs, BetweenMessages);
  ShowNote();
}

constexpr PacedGate SeatGate{OnlineLimitUs, WaitForMore, NoteOnlineKeyWait};

// The match's time a key is typed at (as the page's).
int64_t SeatNowUs() { return PacedTypingNowUs(OnlineLimitUs()); }

void Send(ScriptKeyKind kind, uint8_t code) { SendOnlineKey(ScriptKeyAt(SeatNowUs(), kind, code)); }

// The window's clock keeps its margin behind the latest horizon, at the real clock's pace.
void KeepPace(int64_t horizon_us) {
  KeepPaceBehindHorizon(Seat.Pace, horizon_us, OnlineLimitUs(), UnpausedNowMs());
}

}  // namespace

void SetOnlineUrl(std::string_view url) { Seat.Options.Url = url; }
void SetOnlineJoinCode(std::string_view code) { Seat.Options.JoinCode = code; }
void SetOnlineToken(std::string_view token) { Seat.Options.Token = token; }
void SetOnlineCaFile(std::string_view file) { Seat.Options.CaFile = file; }
void SetOnlineWatch() { Seat.Options.Watch = true; }
void SetOnlineRecordingPath(std::string_view path) { Seat.Options.SaveRecordingPath = path; }
bool OnlineSeatWanted() { return !Seat.Options.Url.empty(); }
bool OnlineSeatWatching() { return OnlinePeerActive() && OnlineSeatNumber() == 0; }

std::string OnlineRoomLink(const std::string& url, const std::string& code) {
  const bool secure = url.rfind("wss://", 0) == 0;
  const size_t host = url.find("://") + 3;
  const size_t path = url.find('/', host);
  return (secure ? "https://" : "http://") + url.substr(host, path - host) + "/?room=" + code;
}

bool StartOnlineSeat(std::vector<std::string>& words, void (*keep_alive)(), void (*await_window_or_server)(),
                     std::string& error) {
  Seat.KeepAlive = keep_alive;
  Seat.AwaitWindowOrServer = await_window_or_server;
  // A window's seat whose connection drops tries to take the seat again while the server keeps it.
  Seat.Options.RejoinOnDrop = true;
  if (!JoinOnlineMatch(Seat.Options, words, error)) return false;
  const std::string link = OnlineRoomLink(Seat.Options.Url, OnlineRoomCode());
  std::fprintf(stderr, "link %s\n", link.c_str());
  std::fflush(stderr);
  Seat.RoomLine = "room " + OnlineRoomCode();
  Seat.Link = link;
  PacedClockStart(true, {}, UnpausedNowMs);
  Seat.Pace = LockstepPace{};
  StartOnlinePeer(OnlinePeerClock{"zolt2", SeatNowUs, PacedAddKey, nullptr, KeepPace});
  PacedSetGate(&SeatGate);
  return true;
}

void OnlineSeatTakeMessages() {
  if (OnlinePeerActive()) TakeOnlineMessages(BetweenMessages);
}

int OnlineSeatWaitFd(bool& ready) {
  ready = false;
  return OnlinePeerActive() ? OnlineWaitFd(ready) : -1;
}

bool OnlineSeatTakesEvent(const SDL_Event& event) {
  // A watcher's events meet the replay's rule (replay_keys.h), as the online clock is a replay's.
  if (!OnlinePeerActive() || OnlineSeatWatching()) return false;
  switch (event.type) {
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      // The window's own keys act in the window, and a break ends this program.
      if (WindowKeyOf(key.scancode, key.sym, key.mod) != WindowKey::None) return false;
      const KeyAction action = TranslateKeyDown(key.scancode, key.mod, event.key.repeat != 0);
      if (action.Kind == KeyActionKind::Code) Send(ScriptKeyKind::Ordinary, action.Value);
      if (action.Kind == KeyActionKind::Extended) Send(ScriptKeyKind::Extended, action.Value);
      return action.Kind == KeyActionKind::Code || action.Kind == KeyActionKind::Extended ||
             action.Kind == KeyActionKind::None;
    }
    case SDL_TEXTINPUT: {
      if (WindowKeysDropText(event.text.text)) return true;
      uint8_t codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
      const int count = TranslateText(event.text.text, codes, SDL_TEXTINPUTEVENT_TEXT_SIZE);
      for (int i = 0; i < count; ++i) Send(ScriptKeyKind::Ordinary, codes[i]);
      return true;
    }
    // A pad's keys stay the window's own: the match takes the keyboard's.
    default: return false;
  }
}
