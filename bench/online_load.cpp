// zolt2-online-load: opens many rooms on a zolt2-server (host and friend each on a connection of
// their own), plays keys and hashes in some of them at a person's pace, and measures how long the
// server takes to relay a key from one seat to the other. The other rooms are held: both seats
// wait on the setup screen (idle). One thread, one event loop. Each seat sends as a peer does:
// its hashes four at a time, or with its next key (online_peer.cpp).
// Usage: zolt2-online-load PORT ROOMS PLAYING SECONDS ADDRESS_BASE LATENCY_FILE
//   ADDRESS_BASE: the second byte of the loopback source addresses (127.B.x.y), so that several
//   load processes use addresses of their own, 8 connections to each.
// Once its rooms are open it prints "ready" and waits for SIGUSR1 to start the play, so that
// several load processes play at the same time.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/lockstep/online_frame.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int64_t KeyIntervalUs = 300000;   // about three keys a second from each seat
constexpr int64_t HashIntervalUs = 125000;  // a move every 125 ms
constexpr size_t ConnectionsPerAddress = 8;
constexpr size_t HashBatch = 4;  // as a peer sends them

struct LoadRoom;

struct Connection {
  explicit Connection(asio::io_context& io) : Socket(io) {}
  websocket::stream<beast::tcp_stream> Socket;
  beast::flat_buffer Buffer;
  std::deque<std::string> Queue;
  bool Writing = false;
  LoadRoom* Room = nullptr;
  int Seat = 0;
  std::vector<int64_t> SentUs;  // by sequence number - 1
  int64_t NextKeyUs = 0;
  int64_t NextHashUs = 0;
  uint64_t Moves = 0;
  std::string Hashes;  // hash messages not yet sent
  size_t HashLines = 0;
};

struct LoadRoom {
  size_t Index = 0;
  std::unique_ptr<Connection> Seats[2];
  bool Ready = false;
  bool SetupDone = false;  // the host's Enter came back
  std::string Code;
};

struct LoadState {
  asio::io_context Io{1};
  tcp::endpoint Server;
  uint8_t AddressBase = 1;
  std::vector<std::unique_ptr<LoadRoom>> Rooms;
  size_t Playing = 0;
  size_t Ready = 0;
  size_t Failed = 0;
  size_t Connections = 0;
  bool Measuring = false;
  std::vector<int64_t> LatenciesUs;
};

LoadState Load;

volatile std::sig_atomic_t Go = 0;

void Send(Connection& c, std::string text) {
  c.Queue.push_back(std::move(text));
  if (c.Writing) return;
  c.Writing = true;
  struct Writer {
    Connection* C;
    void operator()(beast::error_code error, size_t) const {
      C->Queue.pop_front();
      if (error || C->Queue.empty()) {
        C->Writing = false;
        return;
      }
      C->Socket.async_write(asio::buffer(C->Queue.front()), *this);
    }
  };
  c.Socket.async_write(asio::buffer(c.Queue.front()), Writer{&c});
}

void Connect(LoadRoom& room, int seat);

void SendHashes(Connection& c) {
  if (c.HashLines == 0) return;
  Send(c, std::move(c.Hashes));
  c.Hashes.clear();
  c.HashLines = 0;
}

// Sends text in one frame after the seat's hashes waiting.
void SendWithHashes(Connection& c, const std::string& text) {
  if (c.HashLines > 0 && AddToFrame(c.Hashes, c.HashLines, text)) return SendHashes(c);
  SendHashes(c);
  Send(c, text);
}

void Take(Connection& c, std::string_view text) {
  LoadRoom& room = *c.Room;
  if (text.rfind("room ", 0) == 0) {
    room.Code = std::string(text.substr(5, text.find(' ', 5) - 5));
    return Connect(room, 2);
  }
  if (text.rfind("seat ", 0) == 0) {
    room.Ready = true;
    ++Load.Ready;
    return;
  }
  // A held room's games wait on the setup screen: both seats say so, and need no horizon.
  if (text == "start" && room.Index >= Load.Playing) return Send(c, "idle");
  if (text.rfind("at ", 0) == 0) {
    // at TIME SEAT KIND CODE SEQ: the latency of a key from the other seat, sent by this process.
    char kind = 0;
    unsigned long long time_us = 0, code = 0, sequence = 0;
    int seat = 0;
    if (std::sscanf(std::string(text).c_str(), "at %llu %d %c %llu %llu", &time_us, &seat, &kind, &code, &sequence) != 5)
      return;
    if (seat == 1 && code == 13) room.SetupDone = true;
    if (seat == c.Seat || sequence == 0) return;
    Connection& sender = *room.Seats[seat - 1];
    if (Load.Measuring && sequence <= sender.SentUs.size())
      Load.LatenciesUs.push_back(NowUs() - sender.SentUs[sequence - 1]);
    return;
  }
  if (text.rfind("end ", 0) == 0 || text.rfind("refused ", 0) == 0) {
    std::fprintf(stderr, "room %zu seat %d: %s\n", room.Index, c.Seat, std::string(text).c_str());
    ++Load.Failed;
  }
}

void Read(Connection& c) {
  c.Socket.async_read(c.Buffer, [&c](beast::error_code error, size_t) {
    if (error) {
      // The server's reason, when it closed the connection with one.
      if (c.Socket.reason().reason.size() > 0) std::fprintf(stderr, "closed: %s\n", c.Socket.reason().reason.c_str());
      ++Load.Failed;
      return;
    }
    // A frame of several messages, a line each.
    const std::string frame = beast::buffers_to_string(c.Buffer.data());
    c.Buffer.consume(c.Buffer.size());
    std::vector<std::string_view> lines;
    std::string fault;
    if (!SplitFrame(frame, lines, fault)) {
      std::fprintf(stderr, "the server sent %s\n", fault.c_str());
      ++Load.Failed;
      return;
    }
    for (std::string_view line : lines) Take(c, line);
    Read(c);
  });
}

void Connect(LoadRoom& room, int seat) {
  auto made = std::make_unique<Connection>(Load.Io);
  Connection& c = *made;
  c.Room = &room;
  c.Seat = seat;
  room.Seats[seat - 1] = std::move(made);
  const size_t n = Load.Connections++ / ConnectionsPerAddress;
  const asio::ip::address_v4 source(asio::ip::address_v4::bytes_type{
      127, Load.AddressBase, static_cast<uint8_t>(n / 250), static_cast<uint8_t>(n % 250 + 1)});
  auto& socket = beast::get_lowest_layer(c.Socket).socket();
  beast::error_code error;
  socket.open(tcp::v4(), error);
  if (!error) socket.bind(tcp::endpoint(source, 0), error);
  if (error) {
    ++Load.Failed;
    return;
  }
  socket.async_connect(Load.Server, [&c, seat](beast::error_code e) {
    if (e) return void(++Load.Failed);
    beast::get_lowest_layer(c.Socket).socket().set_option(tcp::no_delay(true));
    c.Socket.async_handshake("127.0.0.1", "/", [&c, seat](beast::error_code h) {
      if (h) return void(++Load.Failed);
      c.Socket.text(true);
      Read(c);
      Send(c, seat == 1 ? "create" : "join " + c.Room->Code);
    });
  });
}

// The playing rooms' seats type and move at a person's pace.
void Play(asio::steady_timer& timer, int64_t end_us) {
  const int64_t now = NowUs();
  if (now >= end_us) return;
  for (size_t i = 0; i < Load.Playing && i < Load.Rooms.size(); ++i) {
    LoadRoom& room = *Load.Rooms[i];
    if (!room.Ready) continue;
    for (int s = 0; s < 2; ++s) {
      Connection& c = *room.Seats[s];
      if (now >= c.NextKeyUs && (s == 0 || room.SetupDone)) {
        // The host's first key leaves the setup screen; then each steers.
        const char* key = s == 0 ? (c.SentUs.empty() ? "o 13" : "o 115") : "o 99";
        c.SentUs.push_back(NowUs());
        SendWithHashes(c, "key " + std::to_string(c.SentUs.size()) + " " + key);
        c.NextKeyUs = now + KeyIntervalUs + static_cast<int64_t>((i * 7919 + s * 104729) % 100000);
      }
      if (now >= c.NextHashUs && room.SetupDone) {
        ++c.Moves;
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(c.Moves * 2654435761u));
        AddToFrame(c.Hashes, c.HashLines, "hash " + std::to_string(c.Moves) + " " + hash);
        if (c.HashLines >= HashBatch) SendHashes(c);
        c.NextHashUs = now + HashIntervalUs;
      }
    }
  }
  timer.expires_after(std::chrono::milliseconds(5));
  timer.async_wait([&timer, end_us](beast::error_code error) {
    if (!error) Play(timer, end_us);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: zolt2-online-load PORT ROOMS PLAYING SECONDS ADDRESS_BASE LATENCY_FILE\n");
    return 2;
  }
  Load.Server = tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(std::stoi(argv[1])));
  const size_t rooms = std::stoul(argv[2]);
  Load.Playing = std::stoul(argv[3]);
  const int64_t seconds = std::stol(argv[4]);
  Load.AddressBase = static_cast<uint8_t>(std::stoi(argv[5]));
  std::signal(SIGUSR1, [](int) { Go = 1; });
  for (size_t i = 0; i < rooms; ++i) {
    Load.Rooms.push_back(std::make_unique<LoadRoom>());
    Load.Rooms.back()->Index = i;
  }
  // Rooms are opened a few hundred at a time, as a flood of connections would be refused.
  size_t opened = 0;
  const int64_t open_start = NowUs();
  while ((Load.Ready + Load.Failed < rooms) && NowUs() - open_start < 120000000) {
    while (opened < rooms && opened - Load.Ready - Load.Failed < 200) Connect(*Load.Rooms[opened++], 1);
    Load.Io.run_for(std::chrono::milliseconds(10));
  }
  std::printf("ready %zu rooms (%zu failed) in %.1f s\n", Load.Ready, Load.Failed, double(NowUs() - open_start) / 1e6);
  std::fflush(stdout);
  // The held rooms' connections are kept (their pings answered) until every process is ready.
  while (Go == 0) Load.Io.run_for(std::chrono::milliseconds(10));
  // A first stretch unmeasured, for every room to leave its setup screen.
  asio::steady_timer timer(Load.Io);
  const int64_t end_us = NowUs() + (seconds + 2) * 1000000;
  Play(timer, end_us);
  Load.Io.run_for(std::chrono::seconds(2));
  Load.Measuring = true;
  Load.Io.run_for(std::chrono::seconds(seconds));
  Load.Measuring = false;
  std::ofstream out(argv[6]);
  for (int64_t us : Load.LatenciesUs) out << us << "\n";
  std::printf("measured %zu keys relayed; %zu failures\n", Load.LatenciesUs.size(), Load.Failed);
  return 0;
}
