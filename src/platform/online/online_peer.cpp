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
#include "platform/lockstep/seat_figures.h"
#include "platform/lockstep/state_hash.h"
#include "platform/net/online_link.h"
#include "platform/online/recording_save.h"
#include "platform/online/online_rejoin.h"

namespace {

// Status of a run that the match ended (the other side gone, the games differ, the server lost).
constexpr int MatchEndedStatus = 5;
constexpr int ConnectTimeoutMs = 10000;
// A wait for the horizon longer than this counts as a stall (and says so).
constexpr auto StallTime = std::chrono::microseconds(StallUs);

using SteadyClock = std::chrono::steady_clock;

struct PeerState {
  bool Active;
  bool Seat;  // a seat's connection, not a watcher's
  int SeatNumber;
  std::string Code;
  OnlinePeerClock Clock;
  LockstepLog Log;
  SeatFigures Figures;  // the own keys' delays, the stalls and the round trips
  uint64_t Moves;
  uint64_t PerturbedMove;  // 0: none; a test's way to make this peer's game look different
  bool Ended;
  bool Rejoining;  // until the first horizon
  bool IdleSent;   // the server was told the game waits for a key, and no key came since
  bool Awaiting;   // in AwaitOnlineChange, since AwaitStart
  bool HorizonCame;  // a horizon message was taken, not yet told to the back end
  bool MatchOver;    // the server's "end" has come (its recording is written); a watcher runs on
                     // to the end of the keys it has
  SteadyClock::time_point AwaitStart;
  std::string ServerWait;  // the server's word while the match stands still
  std::string RecordingFault;
  // A seat's way back after a drop (online_rejoin.h): its URL and token, the tries, the keys the
  // server sends again on the new connection (the peer has them), and the last hashes sent,
  // which the server may have missed.
  OnlinePeerOptions Options;
  RejoinTries Tries;
  bool Retaking;
  bool Reconnecting;  // a new connection is being tried
  size_t ResentKeys;
  std::deque<std::string> SentHashes;
  uint64_t DropMove;  // 0: none; a test's way to drop this peer's connection at a move
  HashBatch Hashes;        // on the match's clock
  std::string LaterEnd;    // the server's end, taken once the game needs more than it has
  // The latest horizon message and when it came, for the match's time a seat types at.
  int64_t LastHorizonUs;
  SteadyClock::time_point LastHorizonAt;
};

// How far the match's time a seat types at runs past its horizon at most.
constexpr int64_t TypingLeadUs = 150000;

// The last hashes kept for sending again after a rejoin.
constexpr size_t KeptHashes = 512;

PeerState Peer;

// The real time in µs, for the round trips and the stalls.
int64_t RealNowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch()).count();
}

const char* ProgramName() { return Peer.Clock.Program != nullptr ? Peer.Clock.Program : "zolt2"; }

[[noreturn]] void EndRun(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", ProgramName(), why.c_str());
  Peer.Ended = true;
  Peer.Awaiting = false;
  Halt(MatchEndedStatus);
}

void SendFrame(std::string_view frame) { SendOnlineText(frame); }

// Sends a message, after the hashes waiting and in one frame with them.
void Send(const OnlineMessage& message) { SendAfterHashes(Peer.Hashes, EncodeMessage(message), SendFrame); }

// A message from the server during the match.
void TakeMessage(const std::string& text) {
  OnlineMessage m;
  std::string error;
  if (!DecodeMessage(text, m, error)) EndRun("the server sent " + error);
  switch (m.Kind) {
    case MessageKind::At:
      if (Peer.ResentKeys > 0) {
        --Peer.ResentKeys;
        break;
      }
      if (!AcceptLockstepKey(Peer.Log, m.Key)) EndRun("the server sent a key out of order");
      Peer.Clock.AddKey(m.Key);
      Peer.IdleSent = false;
      if (Peer.Seat && m.SeatNumber == Peer.SeatNumber) NoteOwnKeyTaken(Peer.Figures, m.Number, m.Key.TimeUs);
      break;
    case MessageKind::Horizon:
      if (!AcceptLockstepHorizon(Peer.Log, m.TimeUs)) EndRun("the server's horizon went back");
      Peer.HorizonCame = true;
      Peer.LastHorizonUs = m.TimeUs;
      Peer.LastHorizonAt = SteadyClock::now();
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
    case MessageKind::Pong:
      NotePong(Peer.Figures, m.Number, RealNowUs());
      break;
    case MessageKind::End:
      // First noted, so that the end of the run knows the recording is written.
      Peer.MatchOver = true;
      if (Peer.Seat || m.Text != MatchOverReason) EndRun(m.Text);
      AcceptLockstepHorizon(Peer.Log, NoHorizonUs);
      Peer.HorizonCame = true;
      break;
    case MessageKind::Refused:
      if (Peer.Retaking) EndRun("the server refused: " + m.Text);
      std::fprintf(stderr, "%s: refused: %s\n", ProgramName(), m.Text.c_str());
      break;
    case MessageKind::Seat:
      if (!Peer.Retaking) break;
      // The seat is taken again: what the server may have missed goes to it once more.
      Peer.Retaking = false;
      Peer.Tries = RejoinTries{};
      Peer.ServerWait.clear();
      std::fprintf(stderr, "seat %d %s\n", m.SeatNumber, m.Token.c_str());
      // The hashes waiting for their frame are among those kept: they go now, once.
      Peer.Hashes = HashBatch{};
      for (const std::string& hash : Peer.SentHashes) SendOnlineText(hash);
      break;
    default: break;
  }
}

// The connection closed with reason: a seat that may takes its seat again on a new connection,
// else the run ends.
void RejoinOrEnd(const std::string& reason, void (*between)()) {
  const std::string lost = "the connection to the server was lost (" + reason + ")";
  if (!Peer.Seat || !Peer.Options.RejoinOnDrop || Peer.Ended || (!Peer.Retaking && !OnlineLinkDropped(reason)))
    EndRun(lost);
  if (!Peer.Retaking) std::fprintf(stderr, "%s: %s; rejoining\n", ProgramName(), lost.c_str());
  Peer.ServerWait = "rejoining the match";
  std::string error;
  // between may pump the back end, which takes messages too: not while there is no connection.
  Peer.Reconnecting = true;
  const bool taken = TryOnlineRejoin(Peer.Tries, Peer.Options.Url, Peer.Code, Peer.Options.Token, between, error);
  Peer.Reconnecting = false;
  if (!taken) EndRun(lost + "; the seat was not taken again: " + error);
  Peer.Retaking = true;
  Peer.ResentKeys = Peer.Log.KeyCount;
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

// After a batch of messages: the back end is told of the horizon once, the latest.
void TellHorizonMoved() {
  if (!Peer.HorizonCame) return;
  Peer.HorizonCame = false;
  if (Peer.Clock.HorizonMoved != nullptr) Peer.Clock.HorizonMoved(Peer.Log.HorizonUs);
}

// A seat's ping, once a second (one at a time): its answers measure the round trip.
void PingIfDue() {
  OnlineMessage m;
  if (!Peer.Seat || Peer.Ended || !TakeDuePing(Peer.Figures, RealNowUs(), m.Number)) return;
  m.Kind = MessageKind::Ping;
  Send(m);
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

// The match is over for this peer: once the server's "end" comes (the other seat done too), its
// recording is written, and the server's file is saved as the peer's.
void SaveRecording() {
  constexpr auto EndWait = std::chrono::seconds(60);
  const auto deadline = SteadyClock::now() + EndWait;
  std::string text;
  while (!Peer.MatchOver && SteadyClock::now() < deadline) {
    const LinkEvent event = ReceiveOnlineText(text, 1000);
    if (event == LinkEvent::Closed) break;
    OnlineMessage m;
    std::string error;
    if (event == LinkEvent::Message && DecodeMessage(text, m, error) && m.Kind == MessageKind::End) Peer.MatchOver = true;
  }
  if (!Peer.MatchOver) {
    Peer.RecordingFault = "cannot save the recording: the server did not end the match";
    return;
  }
  std::string error;
  if (!SaveMatchRecording(Peer.Options.Url, Peer.Code, Peer.Options.SaveRecordingPath, error))
    Peer.RecordingFault = "cannot save the recording: " + error;
}

}  // namespace

bool JoinOnlineMatch(const OnlinePeerOptions& options, std::vector<std::string>& words, std::string& error) {
  Peer = PeerState{};
  Peer.Options = options;
  SetOnlineLinkTrust(options.CaFile);
  if (const char* dropped = std::getenv("ZOLT2_TEST_DROP_MOVE")) Peer.DropMove = std::strtoull(dropped, nullptr, 10);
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
      Peer.Options.Token = answer.Token;
      Peer.Code = answer.Code;
      Peer.Seat = true;
      Peer.SeatNumber = 1;
      break;
    case MessageKind::Seat:
      std::fprintf(stderr, "seat %d %s\n", answer.SeatNumber, answer.Token.c_str());
      Peer.Seat = true;
      Peer.SeatNumber = answer.SeatNumber;
      Peer.Code = answer.Code;
      Peer.Options.Token = answer.Token;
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
}

bool OnlinePeerActive() { return Peer.Active; }

int64_t OnlineLimitUs() { return LockstepLimitUs(Peer.Log); }

void SendOnlineKey(ScriptKey key) {
  if (!Peer.Active || !Peer.Seat || Peer.Ended) return;
  OnlineMessage m;
  m.Kind = MessageKind::Key;
  m.Key = key;
  m.Number = NoteOwnKeySent(Peer.Figures, key.TimeUs);
  Send(m);
}

// Whether the match's time goes on past the latest horizon as the seat sees it: a horizon came,
// and the match neither waits for the server nor is over.
bool MatchTimeRunsOn() { return Peer.ServerWait.empty() && Peer.LastHorizonUs > 0 && !Peer.MatchOver; }

// The real time since the latest horizon came, in µs.
int64_t UsSinceHorizon() {
  return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - Peer.LastHorizonAt).count();
}

int64_t OnlineTypingNowUs() {
  const int64_t limit = OnlineLimitUs();
  if (!MatchTimeRunsOn()) return limit;
  return std::max(limit, Peer.LastHorizonUs - 1 + std::min(UsSinceHorizon(), TypingLeadUs));
}

int OnlineMsUntilTyping(int64_t time_us) {
  const int64_t ahead = time_us - (Peer.LastHorizonUs - 1);
  if (!MatchTimeRunsOn() || ahead > TypingLeadUs) return -1;
  return int(std::max<int64_t>(1, (ahead - UsSinceHorizon() + 999) / 1000));
}

void AwaitOnlineChange(int64_t (*limit_us)(), int (*receive_ms)(), void (*between)()) {
  if (!Peer.LaterEnd.empty()) TakeMessage(Peer.LaterEnd);
  const int64_t limit = limit_us();
  const size_t keys = Peer.Log.KeyCount;
  // Before the match starts a wait is no stall.
  const bool started = Peer.Log.HorizonUs > 0;
  Peer.Awaiting = started;
  Peer.AwaitStart = SteadyClock::now();
  if (started) PingIfDue();
  while (limit_us() == limit && Peer.Log.KeyCount == keys) {
    std::string text;
    switch (ReceiveOnlineText(text, receive_ms())) {
      case LinkEvent::Message: TakeMessage(text); break;
      case LinkEvent::Timeout: break;
      case LinkEvent::Closed:
        if (Peer.MatchOver) EndRun(std::string(MatchOverReason));
        RejoinOrEnd(text, between);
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
      // The recording is written all the same, should the game need nothing more.
      Peer.MatchOver = true;
      break;
    }
    TakeMessage(text);
  }
  Peer.Awaiting = false;
  TellHorizonMoved();
  if (started)
    NoteHorizonWait(Peer.Figures,
                    std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - Peer.AwaitStart).count());
}

void TakeOnlineMessages(void (*between)()) {
  if (!Peer.Active || Peer.Ended || Peer.Reconnecting) return;
  for (std::string text;;) {
    const LinkEvent event = ReceiveOnlineText(text, 0);
    if (event == LinkEvent::Timeout || (event == LinkEvent::Closed && Peer.MatchOver)) break;
    if (event == LinkEvent::Closed) {
      RejoinOrEnd(text, between);
      continue;
    }
    TakeMessage(text);
  }
  TellHorizonMoved();
}

int OnlineWaitFd(bool& ready) {
  ready = false;
  if (!Peer.Active || Peer.Ended || Peer.MatchOver || Peer.Reconnecting) return -1;
  ready = OnlineLinkReady();
  return ready ? -1 : OnlineLinkFd();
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
  const std::string text = EncodeMessage(m);
  Peer.SentHashes.push_back(text);
  if (Peer.SentHashes.size() > KeptHashes) Peer.SentHashes.pop_front();
  if (Peer.Moves == Peer.DropMove) return CloseOnlineLink();
  BatchHash(Peer.Hashes, text, Peer.Clock.NowUs(), SendFrame);
}

void FinishOnlinePeer() {
  if (!Peer.Active) return;
  Peer.Active = false;
  OnlineMessage done;
  done.Kind = MessageKind::Done;
  if (!Peer.Ended) Send(done);
  if (!Peer.Options.SaveRecordingPath.empty()) SaveRecording();
  CloseOnlineLink();
  if (!Peer.Seat) return;
  PrintSeatSummary(SumUpSeat(Peer.Figures), stderr);
}

const std::string& OnlineRecordingFault() { return Peer.RecordingFault; }
