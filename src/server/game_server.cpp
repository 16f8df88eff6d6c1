// The game server on Boost.Beast: each connection a session on the one event loop, first HTTP
// (a file of the site, or the upgrade to WebSocket), then the room's messages; the rooms and
// their matches' clocks, keys, horizons, hashes and recordings.
#include "server/game_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <unordered_map>

#include "platform/files/script_file.h"
#include "platform/lockstep/lockstep_log.h"
#include "platform/lockstep/online_frame.h"
#include "platform/lockstep/online_message.h"
#include "platform/lockstep/seat_keys.h"
#include "platform/lockstep/state_hash.h"
#include "server/rate_bucket.h"
#include "server/recording_path.h"
#include "server/site_path.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// A person types a few keys a second; a seat may send this many at once and this many a second.
constexpr double KeyBurst = 60;
constexpr double KeysPerSecond = 30;
// Room requests (create, join, watch, rejoin) from one address, against code guessing.
constexpr double JoinBurst = 20;
constexpr double JoinsPerSecond = 5;
// A connection whose messages pile up beyond this many full frames is too slow to follow.
constexpr size_t QueueLimit = 64;
constexpr size_t SiteFileLimit = 64 << 20;

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Session;
struct Room;

enum class RoomPhase { WaitingForGuest, Playing, Paused, Over };

struct MatchKey {
  ScriptKey Key;
  uint8_t Seat;
  uint64_t Sequence;
};

struct Room {
  std::string Code;
  std::string Tokens[2];
  Session* Seats[2] = {nullptr, nullptr};
  bool Done[2] = {false, false};
  bool Idle[2] = {false, false};  // the seat's game waits for a key alone: no horizon needed
  std::vector<Session*> Watchers;
  std::string Options;
  std::vector<MatchKey> Keys;
  LockstepStamp Stamp{};
  SeatKeyRule Rule;
  HashLedger Ledger;
  RoomPhase Phase = RoomPhase::WaitingForGuest;
  int64_t ClockStartUs = 0;  // real time of match time 0, moved on by each pause
  int64_t PausedAtUs = 0;
  int MissingSeat = 0;
  int64_t CreatedUs = 0;
  int64_t HorizonSentUs = -1;
  unsigned Slot = 0;  // which of the period's slices sends this room's horizon
  // The computer plays player 2 on every peer alike: seat 2 has no connection, no keys and no
  // hashes, and counts as done from the start.
  bool ComputerInSeat2 = false;
};

struct AddressRecord {
  size_t Connections = 0;
  RateBucket Joins{};
};

struct ServerState {
  ServerOptions Options;
  asio::io_context* Io = nullptr;
  asio::steady_timer* AcceptPause = nullptr;  // between tries of a refused accept
  std::unordered_map<std::string, std::unique_ptr<Room>> Rooms;
  std::unordered_map<std::string, AddressRecord> Addresses;
  std::mt19937_64 Random;
  std::random_device Entropy;
  unsigned NextSlot = 0;
  unsigned SliceNow = 0;
  // The sessions with messages to write at the end of this turn of the event loop, and those
  // being written (kept apart so that the lists keep their room).
  std::vector<std::shared_ptr<Session>> Dirty, Flushing;
  // Inside a handler that writes the sessions' frames itself as it ends (BatchEnd), not at the
  // end of the turn: a key's `at` waits behind no other connection's work of the turn.
  int Batching = 0;
  std::vector<std::string_view> Lines;  // the lines of the frame being read
  int64_t ScannedUs = 0;       // the last look at the rooms that wait
  // The rooms that may run out of time, looked at once a second: each room made, by its making
  // (oldest first, so that only the front can be due), and the rooms paused for a seat gone. A
  // look at them alone, not at every room, so that the look holds up no key behind it.
  std::deque<std::pair<int64_t, std::string>> MadeRooms;
  std::vector<std::string> PausedRooms;
  size_t Sessions = 0;         // connections open
  size_t DescriptorLimit = 0;  // the process's open-file limit
};

// Descriptors kept free of connections: the listener, the site's files and recordings, and the
// connections the server accepts only to tell them why they are refused.
constexpr size_t DescriptorReserve = 64;

// The period is cut into slices, each room's horizon sent in its own, so that the rooms' horizons
// do not all leave at once and hold up the keys behind them: at 2,000 playing rooms a slice of
// 250 µs sends about 20 frames.
constexpr unsigned HorizonSlices = 200;
// The playing rooms of each slice, so that a slice's turn looks at its own rooms only.
std::vector<Room*> SliceRooms[HorizonSlices];

ServerState Server;

std::string RandomText(std::string_view alphabet, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    // Codes and tokens come straight from the system's entropy: they must not be guessable.
    const unsigned value = Server.Entropy();
    text += alphabet[value % alphabet.size()];
  }
  return text;
}

int64_t MatchNowUs(const Room& room) {
  return (room.Phase == RoomPhase::Paused ? room.PausedAtUs : NowUs()) - room.ClockStartUs;
}

void EndMatch(Room& room, const std::string& reason);
void FreeRoom(const std::string& code);

// One connection: HTTP until it asks for WebSocket, then a room's member.
struct Session : std::enable_shared_from_this<Session> {
  explicit Session(tcp::socket socket) : Stream(std::move(socket)) {}

  beast::tcp_stream Stream;
  std::unique_ptr<websocket::stream<beast::tcp_stream>> Socket;
  beast::flat_buffer Buffer;
  http::request<http::string_body> Request;
  std::string Address;
  // The messages not yet written: full frames first, then the one being filled (its lines parted
  // by "\n"); Out is the frame being written.
  std::vector<std::string> Full;
  std::string Pending;
  size_t PendingLines = 0;
  std::string Out;
  bool Scheduled = false;  // in Server.Dirty
  bool Writing = false;
  bool Closing = false;
  std::string CloseReason;
  Room* InRoom = nullptr;
  int SeatNumber = 0;  // 0: a watcher (or in no room)
  RateBucket Keys{};
  bool Counted = false;

  ~Session() {
    --Server.Sessions;
    Leave();
    if (Counted) {
      auto found = Server.Addresses.find(Address);
      if (found != Server.Addresses.end() && --found->second.Connections == 0) Server.Addresses.erase(found);
    }
  }

  void Start() {
    ++Server.Sessions;
    beast::error_code error;
    const tcp::endpoint remote = Stream.socket().remote_endpoint(error);
    Address = error ? "?" : remote.address().to_string();
    AddressRecord& record = Server.Addresses[Address];
    if (record.Connections == 0) record.Joins = FullBucket(JoinBurst, NowUs());
    ++record.Connections;
    Counted = true;
    Stream.socket().set_option(tcp::no_delay(true), error);
    ReadRequest();
  }

  void ReadRequest() {
    Stream.expires_after(std::chrono::seconds(15));
    Request = {};
    http::async_read(Stream, Buffer, Request,
                     [self = shared_from_this()](beast::error_code error, size_t) { self->OnRequest(error); });
  }

  void OnRequest(beast::error_code error) {
    if (error) return;
    if (websocket::is_upgrade(Request)) return Upgrade();
    ServeFile();
  }

  void Respond(http::status status, std::string body, std::string_view type, std::string_view disposition = {}) {
    auto response = std::make_shared<http::response<http::string_body>>(status, Request.version());
    response->set(http::field::server, "zolt2-server");
    response->set(http::field::content_type, std::string(type));
    if (!disposition.empty()) response->set(http::field::content_disposition, std::string(disposition));
    response->set("X-Content-Type-Options", "nosniff");
    const bool head = Request.method() == http::verb::head;
    response->body() = std::move(body);
    response->prepare_payload();
    if (head) response->body().clear();
    response->keep_alive(Request.keep_alive());
    http::async_write(Stream, *response, [self = shared_from_this(), response](beast::error_code e, size_t) {
      if (!e && response->keep_alive()) self->ReadRequest();
    });
  }

  void ServeFile() {
    if (Request.method() != http::verb::get && Request.method() != http::verb::head)
      return Respond(http::status::method_not_allowed, "only GET and HEAD\n", "text/plain");
    std::string file;
    // A finished match's recording, for every peer to download.
    switch (MapRecordingPath(Server.Options.RecordingsDir, std::string(Request.target()), file)) {
      case RecordingRequest::None: break;
      case RecordingRequest::Refused: return Respond(http::status::not_found, "not found\n", "text/plain");
      case RecordingRequest::Named: {
        std::string body;
        if (!ReadRecordingFile(file, body)) return Respond(http::status::not_found, "not found\n", "text/plain");
        return Respond(http::status::ok, std::move(body), "text/plain; charset=utf-8", RecordingDisposition(file));
      }
    }
    if (Server.Options.SiteDir.empty() || !MapSitePath(Server.Options.SiteDir, std::string(Request.target()), file))
      return Respond(http::status::not_found, "not found\n", "text/plain");
    std::error_code fault;
    const auto size = std::filesystem::file_size(file, fault);
    if (fault || !std::filesystem::is_regular_file(file) || size > SiteFileLimit)
      return Respond(http::status::not_found, "not found\n", "text/plain");
    std::ifstream in(file, std::ios::binary);
    std::string body(size, '\0');
    in.read(body.data(), static_cast<std::streamsize>(size));
    if (!in) return Respond(http::status::not_found, "not found\n", "text/plain");
    Respond(http::status::ok, std::move(body), SiteContentType(file));
  }

  // Behind a proxy every connection comes from the proxy's address: the client's is the last
  // X-Forwarded-For entry, the one the proxy itself added. Counts the connection as that one's.
  void CountForwardedAddress() {
    const auto& proxies = Server.Options.Proxies;
    if (std::find(proxies.begin(), proxies.end(), Address) == proxies.end()) return;
    std::string forwarded;
    const auto [begin, end] = Request.equal_range("X-Forwarded-For");
    for (auto field = begin; field != end; ++field) forwarded = std::string(field->value());
    forwarded = forwarded.substr(forwarded.rfind(',') + 1);
    const size_t first = forwarded.find_first_not_of(' ');
    const size_t last = forwarded.find_last_not_of(' ');
    if (first == std::string::npos) return;
    forwarded = forwarded.substr(first, last - first + 1);
    auto found = Server.Addresses.find(Address);
    if (found != Server.Addresses.end() && --found->second.Connections == 0) Server.Addresses.erase(found);
    Address = forwarded;
    AddressRecord& record = Server.Addresses[Address];
    if (record.Connections == 0) record.Joins = FullBucket(JoinBurst, NowUs());
    ++record.Connections;
  }

  void Upgrade() {
    CountForwardedAddress();
    Stream.expires_never();
    Socket = std::make_unique<websocket::stream<beast::tcp_stream>>(std::move(Stream));
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
    // A half-open connection answers no ping: it is closed after this long without a word.
    timeouts.idle_timeout = std::chrono::seconds(20);
    timeouts.keep_alive_pings = true;
    Socket->set_option(timeouts);
    // A message over its limit is refused with its reason as the frame is parted; a frame over
    // the frame's limit, by Beast.
    Socket->read_message_max(FrameByteLimit);
    std::string refusal;
    const std::string origin(Request[http::field::origin]);
    if (!Server.Options.Origins.empty() &&
        std::find(Server.Options.Origins.begin(), Server.Options.Origins.end(), origin) == Server.Options.Origins.end())
      refusal = "the page's origin is not allowed here";
    else if (Server.Sessions + DescriptorReserve > Server.DescriptorLimit)
      refusal = "the server has no room for more connections (" +
                std::to_string(Server.DescriptorLimit - DescriptorReserve) + " at most); try later";
    else if (Server.Addresses[Address].Connections > Server.Options.MaxConnectionsPerAddress)
      refusal = "too many connections from your address (" + std::to_string(Server.Options.MaxConnectionsPerAddress) +
                " at most)";
    Socket->async_accept(Request, [self = shared_from_this(), refusal](beast::error_code error) {
      if (error) return;
      self->Socket->text(true);
      if (!refusal.empty()) return self->Close(refusal);
      self->Read();
    });
  }

  void Read() {
    Socket->async_read(Buffer, [self = shared_from_this()](beast::error_code error, size_t) {
      if (error) {
        if (error == websocket::error::message_too_big)
          self->Close("a frame over " + std::to_string(FrameByteLimit) + " bytes");
        self->Leave();
        return;
      }
      const auto data = self->Buffer.data();
      const std::string_view frame(static_cast<const char*>(data.data()), data.size());
      std::string fault;
      ++Server.Batching;
      if (!self->Closing && !SplitFrame(frame, Server.Lines, fault)) self->Close(fault);
      for (size_t i = 0; !self->Closing && i < Server.Lines.size(); ++i) self->Take(Server.Lines[i]);
      Server.Lines.clear();
      BatchEnd();
      self->Buffer.consume(self->Buffer.size());
      if (!self->Closing) self->Read();
    });
  }

  // Queues a message: the messages made in one handler (a frame read, a slice of horizons) leave
  // together in one frame as it ends, and those that come while a frame is being written, in
  // the next.
  void Send(std::string_view text) {
    if (Closing || Socket == nullptr) return;
    if (Full.size() >= QueueLimit) return Close("too slow to follow the match");
    if (!AddToFrame(Pending, PendingLines, text)) {
      Full.push_back(std::move(Pending));
      Pending.clear();
      PendingLines = 0;
      AddToFrame(Pending, PendingLines, text);
    }
    if (!Writing) ScheduleWrite();
  }

  void ScheduleWrite() {
    if (Scheduled) return;
    auto self = weak_from_this().lock();
    if (self == nullptr) return;  // going away
    Scheduled = true;
    if (Server.Dirty.empty() && Server.Batching == 0) asio::post(*Server.Io, WriteDirtySessions);
    Server.Dirty.push_back(std::move(self));
  }

  // Ends a handler's batch: its sessions' messages leave now.
  static void BatchEnd() {
    --Server.Batching;
    WriteDirtySessions();
  }

  static void WriteDirtySessions() {
    Server.Flushing.swap(Server.Dirty);
    for (const auto& session : Server.Flushing) {
      session->Scheduled = false;
      if (!session->Writing) session->WriteNext();
    }
    Server.Flushing.clear();
  }

  void WriteNext() {
    if (!Full.empty()) {
      Out = std::move(Full.front());
      Full.erase(Full.begin());
    } else if (PendingLines > 0) {
      std::swap(Out, Pending);
      Pending.clear();
      PendingLines = 0;
    } else {
      Writing = false;
      if (Closing) CloseNow();
      return;
    }
    Writing = true;
    Socket->async_write(asio::buffer(Out), [self = shared_from_this()](beast::error_code error, size_t) {
      if (error) {
        self->Writing = false;
        self->Full.clear();
        self->Pending.clear();
        self->PendingLines = 0;
        return;
      }
      self->WriteNext();
    });
  }

  // Closes after the messages queued, with reason as the close frame's.
  void Close(const std::string& reason) {
    if (Closing) return;
    Closing = true;
    CloseReason = reason.substr(0, 120);
    Leave();
    if (Writing) return;
    // What is queued goes first, then the close.
    if (PendingLines > 0 || !Full.empty()) return ScheduleWrite();
    CloseNow();
  }

  void CloseNow() {
    Socket->async_close(websocket::close_reason(websocket::close_code::policy_error, CloseReason),
                        [self = shared_from_this()](beast::error_code) {});
  }

  void Refuse(const std::string& reason) {
    OnlineMessage m;
    m.Kind = MessageKind::Refused;
    m.Text = reason;
    Send(EncodeMessage(m));
  }

  void Take(std::string_view text);
  void Leave();
};

void SendTo(Session* session, const std::string& text) {
  if (session != nullptr) session->Send(text);
}

void Broadcast(Room& room, const std::string& text) {
  SendTo(room.Seats[0], text);
  SendTo(room.Seats[1], text);
  for (Session* watcher : room.Watchers) SendTo(watcher, text);
}

std::string TextOf(MessageKind kind, std::string text = {}) {
  OnlineMessage m;
  m.Kind = kind;
  m.Text = std::move(text);
  return EncodeMessage(m);
}

std::string HorizonText(int64_t horizon_us) {
  OnlineMessage m;
  m.Kind = MessageKind::Horizon;
  m.TimeUs = horizon_us;
  return EncodeMessage(m);
}

std::string KeyText(const MatchKey& key) {
  OnlineMessage m;
  m.Kind = MessageKind::At;
  m.Key = key.Key;
  m.SeatNumber = key.Seat;
  m.Number = key.Sequence;
  return EncodeMessage(m);
}

// A member that joins a match under way: its options, then the match so far.
void CatchUp(Room& room, Session* session) {
  session->Send(TextOf(MessageKind::Options, room.Options));
  if (room.Phase == RoomPhase::WaitingForGuest) return;
  session->Send(TextOf(MessageKind::Start));
  for (const MatchKey& key : room.Keys) session->Send(KeyText(key));
  session->Send(HorizonText(room.Stamp.HorizonUs));
  if (room.Phase == RoomPhase::Paused)
    session->Send(TextOf(MessageKind::Wait, "player " + std::to_string(room.MissingSeat) + " is gone; the seat is kept for " + std::to_string(Server.Options.RejoinUs / 1000000) + " s"));
}

void WriteRecording(const Room& room, const std::string& reason) {
  if (Server.Options.RecordingsDir.empty() || room.Phase == RoomPhase::WaitingForGuest) return;
  const std::string path = Server.Options.RecordingsDir + "/" + room.Code + ".keys";
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!room.Options.empty()) out << "#! " << room.Options << "\n";
    out << "# zolt2-server: the keys of match " << room.Code << " (" << reason << "); play it again with zolt2-script "
        << room.Code << ".keys\n";
    // How far the seats' hashes were compared: a check that both seats saw every move.
    out << "# both seats' hashes compared up to move " << std::min(room.Ledger.MovesSeen[0], room.Ledger.MovesSeen[1])
        << "\n";
    for (const MatchKey& key : room.Keys) out << FormatScriptLine(key.Key);
    if (!out) return (void)std::fprintf(stderr, "zolt2-server: cannot write the recording %s\n", path.c_str());
  }
  std::error_code fault;
  std::filesystem::rename(part, path, fault);
}

// Ends the match for everyone: the reason to each member, the recording written, the room freed.
void EndMatch(Room& room, const std::string& reason) {
  if (room.Phase == RoomPhase::Over) return;
  WriteRecording(room, reason);
  room.Phase = RoomPhase::Over;
  const std::string text = TextOf(MessageKind::End, reason);
  std::vector<Session*> members(room.Watchers);
  for (Session* seat : room.Seats)
    if (seat != nullptr) members.push_back(seat);
  for (Session* member : members) {
    member->InRoom = nullptr;
    member->Send(text);
    member->Close("the match is over");
  }
  FreeRoom(room.Code);
}

void FreeRoom(const std::string& code) {
  auto found = Server.Rooms.find(code);
  if (found == Server.Rooms.end()) return;
  Room& room = *found->second;
  std::erase(SliceRooms[room.Slot], &room);
  for (Session* seat : room.Seats)
    if (seat != nullptr) seat->InRoom = nullptr;
  for (Session* watcher : room.Watchers) watcher->InRoom = nullptr;
  // The room goes once the handlers under way are done with it.
  asio::post(*Server.Io, [owned = std::shared_ptr<Room>(std::move(found->second))] {});
  Server.Rooms.erase(found);
}

void MoveToSlice(Room& room, unsigned slot) {
  if (room.Slot == slot) return;
  std::erase(SliceRooms[room.Slot], &room);
  room.Slot = slot;
  SliceRooms[slot].push_back(&room);
}

void StartMatch(Room& room) {
  room.Phase = RoomPhase::Playing;
  room.ClockStartUs = NowUs();
  room.Stamp = LockstepStamp{Server.Options.DelayUs, 0};
  room.Idle[0] = room.Idle[1] = false;
  SliceRooms[room.Slot].push_back(&room);
  Broadcast(room, TextOf(MessageKind::Start));
  Broadcast(room, HorizonText(StampHorizon(room.Stamp, 0)));
}

void Session::Leave() {
  Room* room = InRoom;
  InRoom = nullptr;
  if (room == nullptr) return;
  if (SeatNumber == 0) {
    std::erase(room->Watchers, this);
    return;
  }
  const int seat = SeatNumber;
  if (room->Seats[seat - 1] != this) return;
  room->Seats[seat - 1] = nullptr;
  if (room->Phase == RoomPhase::WaitingForGuest) return FreeRoom(room->Code);
  if (room->Done[seat - 1]) {
    if (room->Done[0] && room->Done[1]) EndMatch(*room, "the match is over");
    return;
  }
  if (room->Phase == RoomPhase::Playing) {
    room->Phase = RoomPhase::Paused;
    room->PausedAtUs = NowUs();
    room->MissingSeat = seat;
    if (std::find(Server.PausedRooms.begin(), Server.PausedRooms.end(), room->Code) == Server.PausedRooms.end())
      Server.PausedRooms.push_back(room->Code);
    Broadcast(*room, TextOf(MessageKind::Wait, "player " + std::to_string(seat) + " is gone; the seat is kept for " + std::to_string(Server.Options.RejoinUs / 1000000) + " s"));
  } else if (room->Phase == RoomPhase::Paused) {
    EndMatch(*room, "both players are gone");
  }
}

bool SameToken(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned>(a[i] ^ b[i]);
  return difference == 0;
}

void Session::Take(std::string_view text) {
  OnlineMessage m;
  std::string error;
  if (!DecodeMessage(text, m, error)) return Close(error);
  const int64_t now = NowUs();
  const bool request = m.Kind == MessageKind::Create || m.Kind == MessageKind::Join || m.Kind == MessageKind::Watch ||
                       m.Kind == MessageKind::Rejoin;
  if (request) {
    if (InRoom != nullptr) return Refuse("this connection is in a room already");
    if (!TakeFromBucket(Server.Addresses[Address].Joins, JoinBurst, JoinsPerSecond, now))
      return Refuse("too many room requests from your address; wait a moment");
  }
  Room* room = nullptr;
  if (m.Kind == MessageKind::Join || m.Kind == MessageKind::Watch || m.Kind == MessageKind::Rejoin) {
    auto found = Server.Rooms.find(m.Code);
    if (found == Server.Rooms.end() || found->second->Phase == RoomPhase::Over) return Refuse("no room " + m.Code);
    room = found->second.get();
  }
  switch (m.Kind) {
    case MessageKind::Create: {
      if (Server.Rooms.size() >= Server.Options.MaxRooms)
        return Refuse("the server holds its most rooms (" + std::to_string(Server.Options.MaxRooms) + "); try later");
      std::string code;
      do {
        code = RandomText(RoomCodeAlphabet, RoomCodeLength);
        // One of several instances marks its codes as its own, so that joins can be routed here.
        if (Server.Options.Instance >= 0) code[0] = RoomCodeAlphabet[static_cast<size_t>(Server.Options.Instance)];
      } while (Server.Rooms.count(code) != 0);
      auto made = std::make_unique<Room>();
      made->Code = code;
      made->Tokens[0] = RandomText("0123456789abcdef", SeatTokenLength);
      made->Options = m.Text;
      made->Seats[0] = this;
      made->CreatedUs = now;
      made->Slot = Server.NextSlot++ % HorizonSlices;
      if (ComputerHoldsSeat(m.Text, 2)) {
        made->ComputerInSeat2 = true;
        made->Done[1] = true;
        made->Rule.PlayersFixed = true;
      }
      Room& made_room = *made;
      InRoom = made.get();
      SeatNumber = 1;
      Keys = FullBucket(KeyBurst, now);
      OnlineMessage answer;
      answer.Kind = MessageKind::Room;
      answer.Code = code;
      answer.Token = made->Tokens[0];
      Server.Rooms.emplace(code, std::move(made));
      Server.MadeRooms.emplace_back(now, code);
      Send(EncodeMessage(answer));
      // Every peer computes the computer's moves alike: the match needs no friend to start.
      if (made_room.ComputerInSeat2) StartMatch(made_room);
      return;
    }
    case MessageKind::Join:
      if (room->Tokens[1].empty() && !room->ComputerInSeat2) {
        room->Tokens[1] = RandomText("0123456789abcdef", SeatTokenLength);
        room->Seats[1] = this;
        InRoom = room;
        SeatNumber = 2;
        Keys = FullBucket(KeyBurst, now);
        OnlineMessage answer;
        answer.Kind = MessageKind::Seat;
        answer.Code = room->Code;
        answer.SeatNumber = 2;
        answer.Token = room->Tokens[1];
        Send(EncodeMessage(answer));
        Send(TextOf(MessageKind::Options, room->Options));
        return StartMatch(*room);
      }
      [[fallthrough]];
    case MessageKind::Watch: {
      if (room->Watchers.size() >= Server.Options.MaxWatchersPerRoom)
        return Refuse("the room has its most watchers (" + std::to_string(Server.Options.MaxWatchersPerRoom) + ")");
      room->Watchers.push_back(this);
      InRoom = room;
      SeatNumber = 0;
      OnlineMessage answer;
      answer.Kind = MessageKind::Watching;
      answer.Code = room->Code;
      Send(EncodeMessage(answer));
      return CatchUp(*room, this);
    }
    case MessageKind::Rejoin: {
      int seat = 0;
      for (int s = 1; s <= 2; ++s)
        if (SameToken(room->Tokens[s - 1], m.Token)) seat = s;
      if (seat == 0) return Refuse("that is not a seat's token of room " + room->Code);
      if (Session* old = room->Seats[seat - 1]) {
        old->InRoom = nullptr;
        old->Close("the seat was taken again by a new connection");
      }
      room->Seats[seat - 1] = this;
      room->Idle[seat - 1] = false;
      InRoom = room;
      SeatNumber = seat;
      Keys = FullBucket(KeyBurst, now);
      OnlineMessage answer;
      answer.Kind = MessageKind::Seat;
      answer.Code = room->Code;
      answer.SeatNumber = seat;
      answer.Token = m.Token;
      Send(EncodeMessage(answer));
      CatchUp(*room, this);
      if (room->Phase == RoomPhase::Paused && room->MissingSeat == seat) {
        room->ClockStartUs += now - room->PausedAtUs;
        room->Phase = RoomPhase::Playing;
        room->MissingSeat = 0;
        Broadcast(*room, TextOf(MessageKind::Resume));
      }
      return;
    }
    case MessageKind::Key: {
      if (InRoom == nullptr || SeatNumber == 0 || InRoom->Phase != RoomPhase::Playing) return;
      if (!TakeFromBucket(Keys, KeyBurst, KeysPerSecond, now))
        return Refuse("more than " + std::to_string(int(KeysPerSecond)) + " keys a second from one seat");
      ScriptKey taken;
      if (!TakeSeatKey(InRoom->Rule, SeatNumber, m.Key, taken)) return;
      taken.TimeUs = StampKeyTime(InRoom->Stamp, m.Key.TimeUs, MatchNowUs(*InRoom));
      InRoom->Keys.push_back({taken, static_cast<uint8_t>(SeatNumber), m.Number});
      InRoom->Idle[0] = InRoom->Idle[1] = false;
      Broadcast(*InRoom, KeyText(InRoom->Keys.back()));
      // The key is a horizon too (its time + 1): the room's next one is due a period after it,
      // in the slice that has just had its turn.
      InRoom->HorizonSentUs = taken.TimeUs + 1;
      return MoveToSlice(*InRoom, (Server.SliceNow + HorizonSlices - 1) % HorizonSlices);
    }
    case MessageKind::Hash: {
      // With the computer in seat 2 one seat alone hashes: there is nothing to compare.
      if (InRoom == nullptr || SeatNumber == 0 || InRoom->ComputerInSeat2) return;
      const HashVerdict verdict = NoteSeatHash(InRoom->Ledger, SeatNumber - 1, m.Number, m.Hash);
      if (verdict == HashVerdict::Differ) return EndMatch(*InRoom, "the games differ at move " + std::to_string(m.Number));
      if (verdict == HashVerdict::OutOfOrder) return Close("hashes out of order");
      return;
    }
    case MessageKind::Done: {
      if (InRoom == nullptr || SeatNumber == 0) return;
      Room& mine = *InRoom;
      mine.Done[SeatNumber - 1] = true;
      if (mine.Done[0] && mine.Done[1]) EndMatch(mine, "the match is over");
      return;
    }
    case MessageKind::Idle:
      if (InRoom != nullptr && SeatNumber != 0) InRoom->Idle[SeatNumber - 1] = true;
      return;
    case MessageKind::Ping: {
      OnlineMessage answer;
      answer.Kind = MessageKind::Pong;
      answer.Number = m.Number;
      return Send(EncodeMessage(answer));
    }
    default: return Close("a message only the server sends");
  }
}

// Every slice of the period: the horizon of each playing room of the slice; once a second,
// paused rooms past the rejoin time and rooms that waited too long for their second player are
// ended.
void TickRooms(asio::steady_timer& timer) {
  const int64_t now = NowUs();
  // A copy, as a member's close may end a room on the way (its record stays until the turn's end).
  static std::vector<Room*> slice;
  slice = SliceRooms[Server.SliceNow];
  ++Server.Batching;
  for (Room* playing : slice) {
    Room& room = *playing;
    if (room.Phase != RoomPhase::Playing) continue;
    // The horizon moves with the match's clock even while it is held back, so that the key that
    // ends a wait is stamped near the match's time, not at the wait's start.
    const int64_t horizon = StampHorizon(room.Stamp, MatchNowUs(room));
    // Both games wait for a key alone: the next key is its own horizon.
    if ((room.Idle[0] || room.Done[0]) && (room.Idle[1] || room.Done[1])) continue;
    if (horizon != room.HorizonSentUs) Broadcast(room, HorizonText(horizon));
    room.HorizonSentUs = horizon;
  }
  std::vector<Room*> ending;
  std::vector<std::string> idle;
  const bool scan = now - Server.ScannedUs >= 1000000;
  if (scan) Server.ScannedUs = now;
  // A paused room that went on, ended or was freed since leaves the list.
  for (size_t i = 0; scan && i < Server.PausedRooms.size();) {
    const auto found = Server.Rooms.find(Server.PausedRooms[i]);
    if (found == Server.Rooms.end() || found->second->Phase != RoomPhase::Paused) {
      Server.PausedRooms[i] = std::move(Server.PausedRooms.back());
      Server.PausedRooms.pop_back();
      continue;
    }
    if (now - found->second->PausedAtUs > Server.Options.RejoinUs) ending.push_back(found->second.get());
    ++i;
  }
  // Only the rooms made longer ago than the wait can have waited too long for their friend.
  while (scan && !Server.MadeRooms.empty() && now - Server.MadeRooms.front().first > Server.Options.IdleRoomUs) {
    const auto [created, code] = std::move(Server.MadeRooms.front());
    Server.MadeRooms.pop_front();
    const auto found = Server.Rooms.find(code);
    if (found != Server.Rooms.end() && found->second->Phase == RoomPhase::WaitingForGuest &&
        found->second->CreatedUs == created)
      idle.push_back(code);
  }
  for (Room* room : ending) EndMatch(*room, "player " + std::to_string(room->MissingSeat) + " did not come back");
  for (const std::string& code : idle) {
    auto found = Server.Rooms.find(code);
    if (found == Server.Rooms.end()) continue;
    if (Session* host = found->second->Seats[0]) {
      host->Send(TextOf(MessageKind::End, "nobody joined the room in time"));
      host->InRoom = nullptr;
      host->Close("the room was idle");
    }
    FreeRoom(code);
  }
  Session::BatchEnd();
  Server.SliceNow = (Server.SliceNow + 1) % HorizonSlices;
  timer.expires_after(std::chrono::microseconds(Server.Options.HorizonPeriodUs / HorizonSlices));
  timer.async_wait([&timer](beast::error_code error) {
    if (!error) TickRooms(timer);
  });
}

void Accept(tcp::acceptor& acceptor) {
  acceptor.async_accept([&acceptor](beast::error_code error, tcp::socket socket) {
    if (!error) {
      std::make_shared<Session>(std::move(socket))->Start();
      return Accept(acceptor);
    }
    // The listener closed as the server stops: no more accepting.
    if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
    // A refused accept (out of descriptors) is tried again a little later; the listener goes on.
    Server.AcceptPause->expires_after(std::chrono::milliseconds(50));
    Server.AcceptPause->async_wait([&acceptor](beast::error_code waited) {
      if (!waited) Accept(acceptor);
    });
  });
}

// Raises the open-file limit to the most the system allows this process: each connection is
// one descriptor. The limit reached is the one kept.
size_t RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? size_t{1} << 20 : static_cast<size_t>(limit.rlim_cur);
}

}  // namespace

bool RunGameServer(const ServerOptions& options, std::string& error) {
  asio::io_context io(1);
  Server.Options = options;
  Server.Io = &io;
  Server.DescriptorLimit = RaiseDescriptorLimit();
  beast::error_code fault;
  const auto address = asio::ip::make_address(options.Address, fault);
  if (fault) {
    error = "bad listening address " + options.Address;
    return false;
  }
  const std::string where = options.Address + ":" + std::to_string(options.Port);
  tcp::acceptor acceptor(io);
  const tcp::endpoint endpoint(address, options.Port);
  acceptor.open(endpoint.protocol(), fault);
  if (!fault) acceptor.set_option(asio::socket_base::reuse_address(true), fault);
  if (!fault) acceptor.bind(endpoint, fault);
  if (!fault) acceptor.listen(asio::socket_base::max_listen_connections, fault);
  if (fault) {
    error = "cannot listen on " + where + ": " + fault.message();
    return false;
  }
  std::fprintf(stderr, "listening %s:%u\n", options.Address.c_str(), unsigned(acceptor.local_endpoint().port()));
  std::fflush(stderr);
  asio::steady_timer accept_pause(io);
  Server.AcceptPause = &accept_pause;
  Accept(acceptor);
  asio::steady_timer timer(io);
  TickRooms(timer);
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](beast::error_code, int) {
    // Every match under way keeps its recording.
    std::vector<Room*> rooms;
    for (auto& [code, room] : Server.Rooms) rooms.push_back(room.get());
    for (Room* room : rooms) EndMatch(*room, "the server is stopping");
    acceptor.close();
    accept_pause.cancel();
    timer.cancel();
    asio::post(io, [&io] { io.stop(); });
  });
  io.run();
  Server.AcceptPause = nullptr;
  Server.Dirty.clear();
  for (std::vector<Room*>& slice : SliceRooms) slice.clear();
  Server.Rooms.clear();
  Server.MadeRooms.clear();
  Server.PausedRooms.clear();
  return true;
}
