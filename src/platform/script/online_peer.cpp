// The online peer: the match's keys from the server added to the virtual clock as they come,
// the clock held before the horizon, the seat's own keys sent as the clock reaches their times.
#include "platform/script/online_peer.h"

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
#include "platform/lockstep/online_message.h"
#include "platform/lockstep/state_hash.h"
#include "platform/net/online_link.h"
#include "platform/script/virtual_clock.h"

namespace {

// Status of a run that the match ended (the other side gone, the games differ, the server lost).
constexpr int MatchEndedStatus = 5;
constexpr int ConnectTimeoutMs = 10000;
// A wait for the horizon longer than this counts as a stall.
constexpr int64_t StallUs = 150000;

struct PeerState {
  bool Active;
  bool Seat;  // a seat's connection, not a watcher's
  int SeatNumber;
  LockstepLog Log;
  ScriptKeyList OwnKeys;
  size_t NextOwn;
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
};

PeerState Peer;

[[noreturn]] void EndRun(const std::string& why) {
  std::fprintf(stderr, "zolt2-script: %s\n", why.c_str());
  Peer.Ended = true;
  Halt(MatchEndedStatus);
}

void Send(const OnlineMessage& message) { SendOnlineText(EncodeMessage(message)); }

// A message from the server during the match.
void TakeMessage(const std::string& text) {
  OnlineMessage m;
  std::string error;
  if (!DecodeMessage(text, m, error)) EndRun("the server sent " + error);
  switch (m.Kind) {
    case MessageKind::At:
      if (!AcceptLockstepKey(Peer.Log, m.Key)) EndRun("the server sent a key out of order");
      AddClockKey(m.Key);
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
      // A rejoining seat's keys before the match's time now were its first connection's.
      if (Peer.Rejoining) {
        Peer.Rejoining = false;
        while (Peer.NextOwn < Peer.OwnKeys.size() && Peer.OwnKeys[Peer.NextOwn].TimeUs < m.TimeUs) ++Peer.NextOwn;
      }
      break;
    case MessageKind::Wait: std::fprintf(stderr, "zolt2-script: waiting: %s\n", m.Text.c_str()); break;
    case MessageKind::Resume: std::fprintf(stderr, "zolt2-script: the match goes on\n"); break;
    case MessageKind::End: EndRun(m.Text);
    case MessageKind::Refused: std::fprintf(stderr, "zolt2-script: refused: %s\n", m.Text.c_str()); break;
    default: break;
  }
}

// The seat's keys whose time the clock has reached go to the server.
bool SendDueKeys() {
  bool sent = false;
  while (Peer.NextOwn < Peer.OwnKeys.size() && Peer.OwnKeys[Peer.NextOwn].TimeUs <= ClockNowUs()) {
    OnlineMessage m;
    m.Kind = MessageKind::Key;
    m.Key = Peer.OwnKeys[Peer.NextOwn++];
    m.Number = ++Peer.SentKeys;
    Peer.SentTimes.push_back(ClockNowUs());
    Send(m);
    sent = true;
  }
  return sent;
}

int64_t PeerLimitUs() {
  int64_t limit = LockstepLimitUs(Peer.Log);
  if (Peer.NextOwn < Peer.OwnKeys.size()) limit = std::min<int64_t>(limit, Peer.OwnKeys[Peer.NextOwn].TimeUs);
  return limit;
}

// Waits until the limit moves on: the seat's due keys sent, then the server's messages taken.
void PeerWaitForMore() {
  if (SendDueKeys()) return;
  const int64_t limit = PeerLimitUs();
  const size_t keys = Peer.Log.KeyCount;
  // Before the match starts a wait is no stall.
  const bool started = Peer.Log.HorizonUs > 0;
  const auto start = std::chrono::steady_clock::now();
  bool stalled = false;
  while (PeerLimitUs() == limit && Peer.Log.KeyCount == keys) {
    std::string text;
    switch (ReceiveOnlineText(text, 1000)) {
      case LinkEvent::Message: TakeMessage(text); break;
      case LinkEvent::Timeout: break;
      case LinkEvent::Closed: EndRun("the connection to the server was lost (" + text + ")");
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    if (!stalled && waited > std::chrono::microseconds(StallUs)) stalled = true;
  }
  if (stalled && started) ++Peer.Stalls;
}

// The game waits for a key alone: with none of its own left to send, the seat tells the server
// once, which then holds back the horizons until a key comes.
void PeerNoteKeyWait() {
  if (!Peer.Seat || Peer.IdleSent || Peer.NextOwn < Peer.OwnKeys.size()) return;
  Peer.IdleSent = true;
  OnlineMessage m;
  m.Kind = MessageKind::Idle;
  Send(m);
}

constexpr ClockGate PeerGate{PeerLimitUs, PeerWaitForMore, PeerNoteKeyWait};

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
      Peer.Seat = true;
      Peer.SeatNumber = 1;
      break;
    case MessageKind::Seat:
      std::fprintf(stderr, "seat %d %s\n", answer.SeatNumber, answer.Token.c_str());
      Peer.Seat = true;
      Peer.SeatNumber = answer.SeatNumber;
      break;
    case MessageKind::Watching: std::fprintf(stderr, "watching %s\n", answer.Code.c_str()); break;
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

void StartOnlinePeer(ScriptKeyList own_keys) {
  Peer.Active = true;
  Peer.OwnKeys = std::move(own_keys);
  Peer.FirstUnanswered = 1;
  SetClockGate(&PeerGate);
}

bool OnlinePeerActive() { return Peer.Active; }

void NoteOnlineFrame() {
  if (!Peer.Active || !Peer.Seat || Peer.Ended) return;
  ++Peer.Moves;
  uint64_t hash = HashStateBytes(StateHashSeed, SurfacePixels(), size_t{640} * 480);
  hash = HashStateBytes(hash, DacRegisters(), size_t{256} * 3);
  if (Peer.Moves == Peer.PerturbedMove) hash ^= 1;
  OnlineMessage m;
  m.Kind = MessageKind::Hash;
  m.Number = Peer.Moves;
  m.Hash = hash;
  Send(m);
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
