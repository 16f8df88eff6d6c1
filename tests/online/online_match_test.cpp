// Online matches end to end: two zolt2-script peers and a watcher through zolt2-server on
// loopback see the same match as the server's recording gives; a dropped seat rejoins; a
// forced difference of the games ends the match for everyone.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "online_fixture.h"

namespace {

namespace fs = std::filesystem;

// The host starts the match, both steer, Escape ends it and a key leaves the thank-you screen.
constexpr const char* HostScript = "#! --colours distinct\n1600 Enter\n2300 y\n3400 x\n4300 Esc\n";
constexpr const char* GuestScript = "2400 Right\n3300 s\n5200 Esc\n";

// zolt2-script's trace of the server's recording of the room.
std::string ReplayTrace(const fs::path& folder, const std::string& code) {
  // The server writes it once both seats' "done" has come, which may be after both peers ended.
  WaitForFile(folder / "rec" / (code + ".keys"));
  Child replay = StartChild(ZOLT2_SCRIPT_PATH,
                            {"--trace", (folder / "replay.trace").string(), (folder / "rec" / (code + ".keys")).string()},
                            folder / "replay.err");
  EXPECT_EQ(WaitChild(replay), 0) << FileText(folder / "replay.err");
  return FileText(folder / "replay.trace");
}

TEST(OnlineMatch, BothPeersAndAWatcherSeeTheRecordedMatch) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder);
  auto [host, code] = StartHost(folder, server.Url(), HostScript);
  ASSERT_FALSE(code.empty());
  Peer guest = StartPeer(folder, "guest", server.Url(), GuestScript, {"--join", code});
  // The watcher comes once the match is under way, and catches up.
  WaitForLine(guest.Process.Stderr, "seat 2 ");
  Peer watcher = StartPeer(folder, "watcher", server.Url(), "", {"--join", code});
  EXPECT_FALSE(WaitForLine(watcher.Process.Stderr, "watching ").empty());
  EXPECT_EQ(WaitChild(host.Process), 0) << FileText(host.Process.Stderr);
  EXPECT_EQ(WaitChild(guest.Process), 0) << FileText(guest.Process.Stderr);
  EXPECT_EQ(WaitChild(watcher.Process), 0) << FileText(watcher.Process.Stderr);
  const std::string recorded = ReplayTrace(folder, code);
  ASSERT_NE(recorded.find(" exit 0\n"), std::string::npos) << recorded;
  EXPECT_EQ(FileText(host.Trace), recorded);
  EXPECT_EQ(FileText(guest.Trace), recorded);
  EXPECT_EQ(FileText(watcher.Trace), recorded);
  // The match is the host's run options' and both seats' keys, in time order.
  const std::string keys = FileText(folder / "rec" / (code + ".keys"));
  EXPECT_EQ(keys.rfind("#! --colours distinct\n", 0), 0u) << keys;
  for (const char* key : {" Enter\n", " y\n", " Right\n", " Up\n", " x\n", " Esc\n"})
    EXPECT_NE(keys.find(key), std::string::npos) << key << " in " << keys;
  // A seat's token is its own: the watcher is never told one.
  EXPECT_EQ(FileText(watcher.Process.Stderr).find("seat "), std::string::npos);
  StopServer(server);
}

// The host's command line chooses as its script's "#!" line would.
TEST(OnlineMatch, TheHostsCommandLineChoicesAreTheMatchs) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder);
  const std::string host_script = std::string(HostScript).substr(std::string(HostScript).find('\n') + 1);
  auto [host, code] = StartHost(folder, server.Url(), host_script, {"--colours", "distinct"});
  ASSERT_FALSE(code.empty());
  Peer guest = StartPeer(folder, "guest", server.Url(), GuestScript, {"--join", code});
  EXPECT_EQ(WaitChild(host.Process), 0) << FileText(host.Process.Stderr);
  EXPECT_EQ(WaitChild(guest.Process), 0) << FileText(guest.Process.Stderr);
  const std::string recorded = ReplayTrace(folder, code);
  EXPECT_EQ(FileText(folder / "rec" / (code + ".keys")).rfind("#! --colours distinct\n", 0), 0u);
  EXPECT_EQ(FileText(host.Trace), recorded);
  EXPECT_EQ(FileText(guest.Trace), recorded);
  StopServer(server);
}

// The computer in a seat is played by every peer alike from the same keys: in seat 2 the match
// needs no friend (a join watches), in seat 1 a friend plays seat 2 as usual. Every member's
// trace is the replay's, and each saves the server's recording byte for byte.
TEST(OnlineMatch, AComputersSeatIsPlayedAlikeByEveryPeer) {
  struct Case {
    const char* Name;
    std::vector<std::string> HostOptions;
    const char* HostScript;
    bool Guest;
  };
  const Case cases[] = {
      {"computer2", {"--computer", "2", "--level", "2=easy"}, "1600 Enter\n2300 y\n3400 x\n4300 Esc\n5200 Esc\n", false},
      {"computer1", {"--computer", "1"}, "1600 Enter\n4300 Esc\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path folder = TestFolder() / c.Name;
    fs::create_directories(folder);
    TestServer server = StartServer(folder);
    const auto saving = [&folder](const std::string& name, std::vector<std::string> extra) {
      extra.insert(extra.end(), {"--save-recording", (folder / (name + ".saved")).string()});
      return extra;
    };
    auto [host, code] = StartHost(folder, server.Url(), c.HostScript, saving("host", c.HostOptions));
    ASSERT_FALSE(code.empty());
    std::vector<Peer*> members{&host};
    Peer guest;
    if (c.Guest) {
      guest = StartPeer(folder, "guest", server.Url(), GuestScript, saving("guest", {"--join", code}));
      WaitForLine(guest.Process.Stderr, "seat 2 ");
      members.push_back(&guest);
    }
    Peer watcher = StartPeer(folder, "watcher", server.Url(), "", saving("watcher", {"--join", code}));
    members.push_back(&watcher);
    EXPECT_FALSE(WaitForLine(watcher.Process.Stderr, "watching ").empty());
    for (Peer* member : members) EXPECT_EQ(WaitChild(member->Process), 0) << FileText(member->Process.Stderr);
    const std::string recorded = ReplayTrace(folder, code);
    ASSERT_NE(recorded.find(" exit 0\n"), std::string::npos) << recorded;
    const fs::path file = folder / "rec" / (code + ".keys");
    const std::string keys = FileText(file);
    EXPECT_EQ(keys.rfind("#! --computer " + c.HostOptions[1], 0), 0u) << keys;
    EXPECT_EQ(HttpGet(server.Port, "/recordings/" + code + ".keys"), std::make_pair(200, keys));
    for (const std::string name : {"host", "guest", "watcher"}) {
      if (name == "guest" && !c.Guest) continue;
      EXPECT_EQ(FileText(folder / (name + ".trace")), recorded) << name;
      EXPECT_EQ(FileText(folder / (name + ".saved")), keys) << name;
    }
    StopServer(server);
  }
}

TEST(OnlineMatch, ADifferenceOfTheGamesEndsTheMatchForEveryone) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder);
  auto [host, code] = StartHost(folder, server.Url(), HostScript);
  ASSERT_FALSE(code.empty());
  Peer guest = StartPeer(folder, "guest", server.Url(), GuestScript, {"--join", code}, {"ZOLT2_TEST_PERTURB_MOVE=3"});
  for (Peer* peer : {&host, &guest}) {
    EXPECT_EQ(WaitChild(peer->Process), 5) << FileText(peer->Process.Stderr);
    EXPECT_NE(FileText(peer->Process.Stderr).find("zolt2-script: the games differ at move 3\n"), std::string::npos)
        << FileText(peer->Process.Stderr);
  }
  // The recording is kept.
  WaitForFile(folder / "rec" / (code + ".keys"));
  EXPECT_NE(FileText(folder / "rec" / (code + ".keys")).find("(the games differ at move 3)"), std::string::npos);
  StopServer(server);
}

TEST(OnlineMatch, ADroppedSeatRejoinsWithItsTokenAndCatchesUp) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder);
  auto [host, code] = StartHost(folder, server.Url(), HostScript);
  ASSERT_FALSE(code.empty());
  Peer first = StartPeer(folder, "first", server.Url(), "", {"--join", code});
  const std::string token = WaitForLine(first.Process.Stderr, "seat 2 ");
  ASSERT_EQ(token.size(), 32u);
  kill(first.Process.Pid, SIGKILL);
  WaitChild(first.Process);
  WaitForLine(host.Process.Stderr, "zolt2-script: waiting: player 2 is gone");
  Peer again = StartPeer(folder, "again", server.Url(), GuestScript, {"--join", code, "--token", token});
  EXPECT_EQ(WaitChild(host.Process), 0) << FileText(host.Process.Stderr);
  EXPECT_EQ(WaitChild(again.Process), 0) << FileText(again.Process.Stderr);
  EXPECT_NE(FileText(host.Process.Stderr).find("zolt2-script: the match goes on\n"), std::string::npos);
  const std::string recorded = ReplayTrace(folder, code);
  EXPECT_EQ(FileText(host.Trace), recorded);
  EXPECT_EQ(FileText(again.Trace), recorded);
  EXPECT_NE(FileText(folder / "rec" / (code + ".keys")).find(" Right\n"), std::string::npos);
  StopServer(server);
}

TEST(OnlineMatch, ASeatNotBackInTimeEndsTheMatchAndTheRecordingIsKept) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder, {"--rejoin-wait", "1"});
  auto [host, code] = StartHost(folder, server.Url(), HostScript);
  ASSERT_FALSE(code.empty());
  Peer guest = StartPeer(folder, "guest", server.Url(), "", {"--join", code});
  WaitForLine(guest.Process.Stderr, "seat 2 ");
  kill(guest.Process.Pid, SIGKILL);
  WaitChild(guest.Process);
  EXPECT_EQ(WaitChild(host.Process), 5);
  EXPECT_NE(FileText(host.Process.Stderr).find("zolt2-script: player 2 did not come back\n"), std::string::npos)
      << FileText(host.Process.Stderr);
  EXPECT_TRUE(WaitForFile(folder / "rec" / (code + ".keys")));
  StopServer(server);
}

}  // namespace
