// The server's limits, faults and site: each refusal gives its reason, and only the offending
// connection is closed.
#include <gtest/gtest.h>

#include <fstream>

#include "online_fixture.h"
#include "platform/lockstep/online_frame.h"

namespace {

namespace fs = std::filesystem;

// A connection in a room that still answers after another was closed.
void ExpectStillServed(TestSocket& socket) {
  socket.Send("ping 7");
  EXPECT_EQ(socket.ReceiveStarting("pong"), "pong 7");
}

// count lines of "ping N" in one frame.
std::string Pings(size_t count) {
  std::string frame;
  for (size_t i = 1; i <= count; ++i) frame += (i > 1 ? "\n" : "") + ("ping " + std::to_string(i));
  return frame;
}

TEST(OnlineLimits, AMalformedOrOversizeMessageOrBadFrameClosesOnlyItsConnection) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder);
  TestSocket host(server.Port);
  ASSERT_TRUE(host.Open());
  host.Send("create");
  ASSERT_EQ(host.Receive().rfind("room ", 0), 0u);
  struct Case {
    std::string Text;
    bool Raw;
    std::string Reason;  // a part of the close reason
    size_t Answers = 0;  // the pongs to the frame's messages before the bad one
  };
  const Case cases[] = {
      {"hello there", false, "an unknown message"},
      {"key 1 o 999", false, "a malformed key message"},
      {std::string(300, 'a'), false, "a message over 256 bytes"},
      {"horizon 5", false, "a message only the server sends"},
      // Frames of several messages: each line is one, and the whole frame is refused for one bad.
      {"ping 1\nping 2\n" + std::string(257, 'a'), false, "a message over 256 bytes"},
      {"ping 1\n\nping 2", false, "an empty message"},
      {"ping 1\n", false, "an empty message"},
      {"\nping 1", false, "an empty message"},
      {Pings(FrameLineLimit + 1), false, "a frame of more than 64 messages"},
      {Pings(3) + "\nhorizon 5", false, "a message only the server sends", 3},
      // A frame over the frame's cap is closed by the WebSocket layer (code 1009, no text).
      {std::string(FrameByteLimit + 1, 'a'), false, ""},
      // A frame with the reserved bits set and no mask, as no client may send.
      {std::string("\xf1\x01x", 3), true, ""},
  };
  for (const Case& c : cases) {
    TestSocket offender(server.Port);
    ASSERT_TRUE(offender.Open());
    c.Raw ? offender.SendRaw(c.Text) : offender.Send(c.Text);
    const std::string shown = c.Text.substr(0, 80);
    for (size_t i = 1; i <= c.Answers; ++i) EXPECT_EQ(offender.Receive(), "pong " + std::to_string(i)) << shown;
    EXPECT_EQ(offender.Receive(), "") << shown;
    EXPECT_NE(offender.CloseReason().find(c.Reason), std::string::npos) << shown << ": " << offender.CloseReason();
    ExpectStillServed(host);
  }
  StopServer(server);
}

// The keys of one frame are the seat's keys in their order, and every member gets them so,
// whatever frames they come in; a frame of the most messages is taken whole.
TEST(OnlineRoom, KeysSentInOneFrameReachEveryMemberInOrder) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder);
  TestSocket host(server.Port), guest(server.Port), watcher(server.Port);
  host.Send("create");
  const std::string room = host.Receive();
  ASSERT_EQ(room.rfind("room ", 0), 0u);
  const std::string code = room.substr(5, 10);
  guest.Send("join " + code);
  ASSERT_EQ(guest.ReceiveStarting("start"), "start");
  watcher.Send("watch " + code);
  ASSERT_EQ(watcher.ReceiveStarting("watching"), "watching " + code);
  // On the setup screen the host's keys pass as typed: digits, then Enter, with hashes among them.
  const std::string keys[] = {"o 49", "o 50", "e 72", "o 51", "o 13"};
  std::string frame = "hash 1 0123456789abcdef";
  for (size_t i = 0; i < std::size(keys); ++i) frame += "\nkey " + std::to_string(i + 1) + " " + keys[i];
  frame += "\nhash 2 0123456789abcdef";
  host.Send(frame);
  host.Send(Pings(FrameLineLimit));
  for (TestSocket* member : {&host, &guest, &watcher}) {
    long long last_us = -1;
    for (size_t i = 0; i < std::size(keys); ++i) {
      const std::string key = member->ReceiveStarting("at ");
      ASSERT_FALSE(key.empty()) << member->CloseReason();
      EXPECT_EQ(key.substr(key.find(' ', 3)), " 1 " + keys[i] + " " + std::to_string(i + 1)) << key;
      const long long time_us = std::stoll(key.substr(3));
      EXPECT_GE(time_us, last_us) << key;
      last_us = time_us;
    }
  }
  for (size_t i = 1; i <= FrameLineLimit; ++i) EXPECT_EQ(host.ReceiveStarting("pong"), "pong " + std::to_string(i));
  StopServer(server);
}

TEST(OnlineLimits, EachCapIsRefusedWithItsReason) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder, {"--max-rooms", "2", "--max-watchers", "1", "--max-per-address", "6"});
  TestSocket a(server.Port), b(server.Port), c(server.Port);
  a.Send("create");
  const std::string room = a.Receive();
  ASSERT_EQ(room.rfind("room ", 0), 0u);
  const std::string code = room.substr(5, 10);
  b.Send("create");
  EXPECT_EQ(b.Receive().rfind("room ", 0), 0u);
  c.Send("create");
  EXPECT_EQ(c.Receive(), "refused the server holds its most rooms (2); try later");
  // The friend takes seat 2, the first watcher the only place, the next is refused.
  c.Send("join " + code);
  EXPECT_EQ(c.Receive().rfind("seat " + code + " 2 ", 0), 0u);
  TestSocket watcher(server.Port), late(server.Port);
  watcher.Send("watch " + code);
  EXPECT_EQ(watcher.Receive(), "watching " + code);
  late.Send("watch " + code);
  EXPECT_EQ(late.Receive(), "refused the room has its most watchers (1)");
  // A seat's keys beyond the rate cap are refused; the rest of the match goes on.
  std::string refusal;
  for (int i = 1; i <= 100; ++i) c.Send("key " + std::to_string(i) + " o 115");
  refusal = c.ReceiveStarting("refused");
  EXPECT_EQ(refusal, "refused more than 30 keys a second from one seat");
  ExpectStillServed(c);
  // Room requests from one address are limited, against guessing codes.
  for (int i = 0; i < 30; ++i) late.Send("join 0000000000");
  EXPECT_EQ(late.ReceiveStarting("refused too many"), "refused too many room requests from your address; wait a moment");
  // The seventh connection from one address is closed with the reason.
  TestSocket sixth(server.Port), seventh(server.Port);
  ExpectStillServed(sixth);
  EXPECT_EQ(seventh.Receive(), "");
  EXPECT_NE(seventh.CloseReason().find("too many connections from your address (6 at most)"), std::string::npos)
      << seventh.CloseReason();
  ExpectStillServed(a);
  StopServer(server);
}

// While both games wait for a key alone the room needs no horizon; the next key is its own, and
// the horizons go on after it, each past the key.
TEST(OnlineRoom, AKeyEndsTheWaitOfTwoIdleSeats) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder);
  TestSocket host(server.Port), guest(server.Port);
  host.Send("create");
  const std::string room = host.Receive();
  ASSERT_EQ(room.rfind("room ", 0), 0u);
  guest.Send("join " + room.substr(5, 10));
  EXPECT_EQ(guest.ReceiveStarting("start"), "start");
  EXPECT_EQ(host.ReceiveStarting("start"), "start");
  host.Send("idle");
  guest.Send("idle");
  host.Send("key 1 o 13");
  const std::string key = guest.ReceiveStarting("at ");
  ASSERT_EQ(key.substr(key.find(' ', 3)), " 1 o 13 1") << key;
  const long long key_us = std::stoll(key.substr(3));
  const std::string horizon = guest.ReceiveStarting("horizon ");
  ASSERT_FALSE(horizon.empty());
  EXPECT_GT(std::stoll(horizon.substr(8)), key_us);
  StopServer(server);
}

TEST(OnlineLimits, TheSiteIsServedAndNoPathLeavesIt) {
  const fs::path folder = TestFolder();
  fs::create_directories(folder / "site" / "js");
  std::ofstream(folder / "site" / "index.html") << "<p>page</p>";
  std::ofstream(folder / "site" / "js" / "a.js") << "let a;";
  std::ofstream(folder / "secret.txt") << "secret";
  TestServer server = StartServer(folder, {"--site", (folder / "site").string()});
  EXPECT_EQ(HttpGet(server.Port, "/"), std::make_pair(200, std::string("<p>page</p>")));
  EXPECT_EQ(HttpGet(server.Port, "/js/a.js?v=1"), std::make_pair(200, std::string("let a;")));
  for (const char* outside : {"/../secret.txt", "/js/../../secret.txt", "/%2e%2e/secret.txt", "//etc/passwd",
                              "/js/..%2f..%2fsecret.txt", "/nothing.html", "/js/./a.js"})
    EXPECT_EQ(HttpGet(server.Port, outside).first, 404) << outside;
  StopServer(server);
}

TEST(OnlineServer, ABadOptionOrABusyPortIsOneLineAndStatus2) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder);
  struct Case {
    std::vector<std::string> Args;
    std::string Line;
  };
  const Case cases[] = {
      {{"--listen", "nowhere"}, "zolt2-server: bad --listen \"nowhere\" (ADDRESS:PORT expected)\n"},
      {{"--max-rooms", "0"}, "zolt2-server: bad --max-rooms \"0\" (a count from 1 expected)\n"},
      {{"--instance", "32"}, "zolt2-server: bad --instance \"32\" (0 to 31 expected)\n"},
      {{"--listen", "127.0.0.1:" + std::to_string(server.Port)},
       "zolt2-server: cannot listen on 127.0.0.1:" + std::to_string(server.Port) + ": Address already in use\n"},
  };
  for (const Case& c : cases) {
    Child child = StartChild(ZOLT2_SERVER_PATH, c.Args, folder / "refused.err");
    EXPECT_EQ(WaitChild(child), 2);
    EXPECT_EQ(FileText(folder / "refused.err"), c.Line);
  }
  StopServer(server);
}

}  // namespace
