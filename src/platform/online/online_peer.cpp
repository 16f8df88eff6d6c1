// The online peer of every back end: the match's keys from the server added to the back end's
// clock as they come, the seat's own keys sent, the hashes of its frames, the end.
#include "platform/online/online_peer.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/lockstep/lockstep_log.h"
#include "platform/lockstep/online_frame.h"
#include "platform/lockstep/online_message.h"
#include "platform/lockstep/state_hash.h"
#include "platform/net/online_link.h"

namespace {

// Status of a run that the match ended (the other side gone, the games differ, the server lost).
constexpr int MatchEndedStatus = 5;
constexpr int ConnectTimeoutMs = 10000;
// A wait for the horizon longer than this counts as a stall.
constexpr auto StallTime = std::chrono::microseconds(150000);
// A seat's hashes wait to leave together, in one frame: up to this many, or this much match time
// after the first, or until the seat's next other message, which they go before.
constexpr size_t HashBatch = 4;
constexpr int64_t HashWaitUs = 250000;

using SteadyClock = std::chrono::steady_clock;

struct PeerState {
  bool Active;
  bool Seat;  // a seat's connection, not a watcher's
  int SeatNumber;
  std::string Code;
  OnlinePeerClock Clock;
  LockstepLog Log;
  uint64_t SentKeys;
  std::deque<int64_t> SentTimes;  // own keys sent and not yet come back, by sequence order
  uint64_t FirstUnanswered;       // the sequence number of SentTimes.front()
  std::vector<int64_t> OwnDelaysUs;
  int Stalls;
  uint64_t Moves;
  uint64_t PerturbedMove;  // 0: none; a test's way to make this peer's game look different
  bool Ended;
  bool Rejoining;  // until the first horizon
  bool IdleSent;   // the server was told the game waits for a key, and no key came since
  bool Awaiting;   // in AwaitOnlineChange, since AwaitStart
  SteadyClock::time_point AwaitStart;
  std::string ServerWait;  // the server's word while the match stands still
  std::string Hashes;      // the hash messages not yet sent, a line each
  size_t HashLines;
  int64_t FirstHashUs;     // the clock's time at the first of them
  std::string LaterEnd;    // the server's end, taken once the game needs more than it has
};

PeerState Peer;

const char* ProgramName() { return Peer.Clock.Program != nullptr ? Peer.Clock.Program : "zolt2"; }

[[noreturn]] void EndRun(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", ProgramName(), why.c_str());
  Peer.Ended = true;
  Peer.Awaiting = false;
  Halt(MatchEndedStatus);
}

void SendHashes() {
  if (Peer.HashLines == 0) return;
  SendOnlineText(Peer.Hashes);
  Peer.Hashes.clear();
  Peer.HashLines = 0;
}

// Sends a message, after the hashes waiting and in one frame with them.
void Send(const OnlineMessage& message) {
  const std::string text = EncodeMessage(message);
  if (Peer.HashLines == 0 || !AddToFrame(Peer.Hashes, Peer.HashLines, text)) {
    SendHashes();
    SendOnlineText(text);
    return;
  }
  SendHashes();
}

// A message from the server during the match.
void TakeMessage(const std::string& text) {
  OnlineMessage m;
  std::string error;
  if (!DecodeMessage(text, m, error)) EndRun("the server sent " + error);
  switch (m.Kind) {
    case MessageKind::At:
      if (!AcceptLockstepKey(Peer.Log, m.Key)) EndRun("the server sent a key out of order");
      Peer.Clock.AddKey(m.Key);
      Peer.IdleSent = false;
      if (Peer.Seat && m.SeatNumber == Peer.SeatNumber && m.Number >= Peer.FirstUnanswered) {
        while (!Peer.SentTimes.empty() && Peer.FirstUnanswered < m.Number) {
          Peer.SentTimes.pop_front();
          ++Peer.FirstUnanswered;
        }
        if (!Peer.SentTimes.empty()) {
          Peer.OwnDelaysUs.push_back(m.Key.TimeUs - Peer.SentTimes.front());
          Peer.SentTimes.pop_front();
          ++Peer.FirstUnanswered;
        }
      }
      break;
    case MessageKind::Horizon:
      if (!AcceptLockstepHorizon(Peer.Log, m.TimeUs)) EndRun("the server's horizon went back");
      if (Peer.Rejoining) {
        Peer.Rejoining = false;
        if (Peer.Clock.Rejoined != nullptr) Peer.Clock.Rejoined(m.TimeUs);
      }
      break;
    case MessageKind::Wait:
      Peer.ServerWait = m.Text;
      std::fprintf(stderr, "%s: waiting: %s\n", ProgramName(), m.Text.c_str());
      break;
    case MessageKind::Resume:
      Peer.ServerWait.clear();
      std::fprintf(stderr, "%s: the match goes on\n", Peer.Clock.Program);
      break;
    case MessageKind::End: EndRun(m.Text);
    case MessageKind::Refused: std::fprintf(stderr, "%s: refused: %s\n", ProgramName(), m.Text.c_str()); break;
    default: break;
  }
}

// The first answer to a request: what the server says the connection is.
bool AwaitAnswer(OnlineMessage& answer, std::string& error) {
  std::string text;
  for (;;) {
    switch (ReceiveOnlineText(text, ConnectTimeoutMs)) {
      case LinkEvent::Message:
        if (!DecodeMessage(text, answer, error)) {
          error = "the server sent " + error;
          return false;
        }
        if (answer.Kind == MessageKind::Refused) {
          error = "the server refused: " + answer.Text;
          return false;
        }
        return true;
      case LinkEvent::Timeout: error = "the server did not answer"; return false;
      case LinkEvent::Closed: error = "the server closed the connection: " + text; return false;
    }
  }
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    const size_t space = text.find(' ', start);
    words.push_back(text.substr(start, space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return words;
}

}  // namespace

bool JoinOnlineMatch(const OnlinePeerOptions& options, std::vector<std::string>& words, std::string& error) {
  Peer = PeerState{};
  if (const char* perturbed = std::getenv("ZOLT2_TEST_PERTURB_MOVE")) Peer.PerturbedMove = std::strtoull(perturbed, nullptr, 10);
  // A join carries its room's code in the URL too, for a proxy routing by it to reach the room's server.
  const std::string url = options.JoinCode.empty() ? options.Url : RoomUrl(options.Url, options.JoinCode);
  if (!OpenOnlineLink(url, ConnectTimeoutMs, error)) return false;
  OnlineMessage request;
  if (options.JoinCode.empty()) {
    request.Kind = MessageKind::Create;
    for (const std::string& word : words) request.Text += (request.Text.empty() ? "" : " ") + word;
  } else if (!options.Token.empty()) {
    request.Kind = MessageKind::Rejoin;
    request.Code = options.JoinCode;
    request.Token = options.Token;
    Peer.Rejoining = true;
  } else {
    request.Kind = options.Watch ? MessageKind::Watch : MessageKind::Join;
    request.Code = options.JoinCode;
  }
  const std::string text = EncodeMessage(request);
  std::string check;
  OnlineMessage decoded;
  if (!DecodeMessage(text, decoded, check)) {
    error = "cannot ask the server: " + check;
    return false;
  }
  SendOnlineText(text);
  OnlineMessage answer;
  if (!AwaitAnswer(answer, error)) return false;
  switch (answer.Kind) {
    case MessageKind::Room:
      std::fprintf(stderr, "room %s\nseat 1 %s\n", answer.Code.c_str(), answer.Token.c_str());
      Peer.Code = answer.Code;
      Peer.Seat = true;
      Peer.SeatNumber = 1;
      break;
    case MessageKind::Seat:
      std::fprintf(stderr, "seat %d %s\n", answer.SeatNumber, answer.Token.c_str());
      Peer.Seat = true;
      Peer.SeatNumber = answer.SeatNumber;
      Peer.Code = answer.Code;
      break;
    case MessageKind::Watching:
      std::fprintf(stderr, "watching %s\n", answer.Code.c_str());
      Peer.Code = answer.Code;
      break;
    default: error = "the server answered out of turn"; return false;
  }
  std::fflush(stderr);
  // The match's options come next; the host's are its own.
  if (answer.Kind != MessageKind::Room) {
    if (!AwaitAnswer(answer, error)) return false;
    if (answer.Kind != MessageKind::Options) {
      error = "the server sent no options";
      return false;
    }
    words = SplitWords(answer.Text);
  }
  return true;
}

const std::string& OnlineRoomCode() { return Peer.Code; }

int OnlineSeatNumber() { return Peer.Seat ? Peer.SeatNumber : 0; }

void StartOnlinePeer(const OnlinePeerClock& clock) {
  Peer.Active = true;
  Peer.Clock = clock;
  Peer.FirstUnanswered = 1;
}

bool OnlinePeerActive() { return Peer.Active; }

int64_t OnlineLimitUs() { return LockstepLimitUs(Peer.Log); }

void SendOnlineKey(ScriptKey key) {
  if (!Peer.Active || !Peer.Seat || Peer.Ended) return;
  OnlineMessage m;
  m.Kind = MessageKind::Key;
  m.Key = key;
  m.Number = ++Peer.SentKeys;
  Peer.SentTimes.push_back(Peer.Clock.NowUs());
  Send(m);
}

void AwaitOnlineChange(int64_t (*limit_us)(), int receive_ms, void (*between)()) {
  if (!Peer.LaterEnd.empty()) TakeMessage(Peer.LaterEnd);
  const int64_t limit = limit_us();
  const size_t keys = Peer.Log.KeyCount;
  // Before the match starts a wait is no stall.
  const bool started = Peer.Log.HorizonUs > 0;
  Peer.Awaiting = started;
  Peer.AwaitStart = SteadyClock::now();
  while (limit_us() == limit && Peer.Log.KeyCount == keys) {
    std::string text;
    switch (ReceiveOnlineText(text, receive_ms)) {
      case LinkEvent::Message: TakeMessage(text); break;
      case LinkEvent::Timeout: break;
      case LinkEvent::Closed: EndRun("the connection to the server was lost (" + text + ")");
    }
    if (between != nullptr) between();
  }
  // Whatever else has come is taken too: the latest horizon, not a queue of old ones, is the
  // limit, so that a peer that fell behind catches up (a wait of 1 ms lets the socket be read).
  for (std::string text; ReceiveOnlineText(text, 1) == LinkEvent::Message;) {
    // The match's end, which may come in one frame with its last keys, waits until the game has
    // played them and needs more.
    if (text.rfind("end ", 0) == 0) {
      Peer.LaterEnd = text;
      break;
    }
    TakeMessage(text);
  }
  Peer.Awaiting = false;
  if (started && SteadyClock::now() - Peer.AwaitStart > StallTime) ++Peer.Stalls;
}

void NoteOnlineKeyWait() {
  if (!Peer.Seat || Peer.IdleSent) return;
  Peer.IdleSent = true;
  OnlineMessage m;
  m.Kind = MessageKind::Idle;
  Send(m);
}

std::string OnlineWaitingNote() {
  if (!Peer.ServerWait.empty()) return Peer.ServerWait;
  if (!Peer.Awaiting || SteadyClock::now() - Peer.AwaitStart <= StallTime) return {};
  if (!Peer.Seat) return "waiting for the players";
  return "waiting for player " + std::to_string(3 - Peer.SeatNumber);
}

void NoteOnlineFrame() {
  if (!Peer.Active || !Peer.Seat || Peer.Ended) return;
  ++Peer.Moves;
  uint64_t hash = HashShownState();
  if (Peer.Moves == Peer.PerturbedMove) hash ^= 1;
  OnlineMessage m;
  m.Kind = MessageKind::Hash;
  m.Number = Peer.Moves;
  m.Hash = hash;
  if (Peer.HashLines == 0) Peer.FirstHashUs = Peer.Clock.NowUs();
  AddToFrame(Peer.Hashes, Peer.HashLines, EncodeMessage(m));
  if (Peer.HashLines >= HashBatch || Peer.Clock.NowUs() - Peer.FirstHashUs >= HashWaitUs) SendHashes();
}

void FinishOnlinePeer() {
  if (!Peer.Active) return;
  Peer.Active = false;
  OnlineMessage done;
  done.Kind = MessageKind::Done;
  if (!Peer.Ended) Send(done);
  CloseOnlineLink();
  if (!Peer.Seat) return;
  std::vector<int64_t> delays = Peer.OwnDelaysUs;
  std::sort(delays.begin(), delays.end());
  const auto at = [&delays](double share) {
    return delays.empty() ? 0.0 : double(delays[std::min(delays.size() - 1, size_t(share * double(delays.size())))]) / 1000.0;
  };
  std::fprintf(stderr, "online: %zu own keys, delay median %.1f ms, max %.1f ms; %d stalls\n", delays.size(), at(0.5),
               at(1.0), Peer.Stalls);
}
