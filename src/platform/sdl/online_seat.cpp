// The desktop's own part of an online seat: its key events sent as the seat's keys, the paced
// clock's gate, and the notes over the picture.
#include "platform/sdl/online_seat.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/clock/paced_clock.h"
#include "platform/online/online_peer.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/pause.h"
#include "platform/sdl/window_keys.h"

namespace {

// A wait for the server takes its messages this long at most at a time, then the window's events.
constexpr int ReceiveMs = 5;
constexpr auto LongNote = std::chrono::hours(24);

struct OnlineSeatState {
  OnlinePeerOptions Options;
  void (*KeepAlive)();
  std::string RoomLine;  // "room CODE"
  std::string Link;
  std::string Shown;     // the note over the picture now
};

OnlineSeatState Seat;

// The room's note: its code large, the link to give a friend below it, in a box near the top.
void ShowRoomNote() {
  constexpr int Margin = 8;
  constexpr OverlayColour White{255, 255, 255, 255};
  const int width = std::max(OverlayTextWidth(Seat.RoomLine, 2), OverlayTextWidth(Seat.Link, 1)) + 2 * Margin;
  const int height = 16 + 4 + 8 + 2 * Margin;
  const int left = (640 - width) / 2;
  const int top = 24;
  OverlayClear(OverlayLayer::Note);
  OverlayAddBox(OverlayLayer::Note, left, top, width, height, {0, 0, 0, 200});
  OverlayAddFrame(OverlayLayer::Note, left, top, width, height, White);
  OverlayAddText(OverlayLayer::Note, (640 - OverlayTextWidth(Seat.RoomLine, 2)) / 2, top + Margin, 2, White,
                 Seat.RoomLine);
  OverlayAddText(OverlayLayer::Note, (640 - OverlayTextWidth(Seat.Link, 1)) / 2, top + Margin + 20, 1, White,
                 Seat.Link);
  OverlayShow(OverlayLayer::Note);
}

// Before the match starts the room's code and link stay over the picture; while the match waits,
// what it waits for; otherwise nothing of the seat's.
void ShowNote() {
  const bool before_start = OnlineLimitUs() < 0 && !Seat.RoomLine.empty();
  const std::string note = before_start ? Seat.RoomLine : OnlineWaitingNote();
  if (note == Seat.Shown) return;
  if (before_start)
    ShowRoomNote();
  else if (note.empty())
    OverlayHide(OverlayLayer::Note);
  else
    OverlayNote(note, LongNote);
  Seat.Shown = note;
}

void BetweenMessages() {
  ShowNote();
  Seat.KeepAlive();
}

void WaitForMore() {
  AwaitOnlineChange(OnlineLimitUs, ReceiveMs, BetweenMessages);
  ShowNote();
}

constexpr PacedGate SeatGate{OnlineLimitUs, WaitForMore, NoteOnlineKeyWait};

void Send(ScriptKeyKind kind, uint8_t code) { SendOnlineKey(ScriptKeyAt(PacedNowUs(), kind, code)); }

}  // namespace

void SetOnlineUrl(std::string_view url) { Seat.Options.Url = url; }
void SetOnlineJoinCode(std::string_view code) { Seat.Options.JoinCode = code; }
bool OnlineSeatWanted() { return !Seat.Options.Url.empty(); }

std::string OnlineRoomLink(const std::string& url, const std::string& code) {
  const bool secure = url.rfind("wss://", 0) == 0;
  const size_t host = url.find("://") + 3;
  const size_t path = url.find('/', host);
  return (secure ? "https://" : "http://") + url.substr(host, path - host) + "/?room=" + code;
}

bool StartOnlineSeat(std::vector<std::string>& words, void (*keep_alive)(), std::string& error) {
  Seat.KeepAlive = keep_alive;
  if (!JoinOnlineMatch(Seat.Options, words, error)) return false;
  const std::string link = OnlineRoomLink(Seat.Options.Url, OnlineRoomCode());
  std::fprintf(stderr, "link %s\n", link.c_str());
  std::fflush(stderr);
  Seat.RoomLine = "room " + OnlineRoomCode();
  Seat.Link = link;
  PacedClockStart(true, {}, UnpausedNowMs);
  StartOnlinePeer(OnlinePeerClock{"zolt2", PacedNowUs, PacedAddKey, nullptr});
  PacedSetGate(&SeatGate);
  return true;
}

bool OnlineSeatTakesEvent(const SDL_Event& event) {
  if (!OnlinePeerActive()) return false;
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
