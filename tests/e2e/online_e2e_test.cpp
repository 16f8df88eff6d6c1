// The real zolt2 in a virtual X display as a seat of an online match: it joins a zolt2-script
// host through a real zolt2-server on loopback, the player's real key presses go to the server
// as the seat's keys, and the server, which compares both seats' hashes of every frame, sees the
// same match on both; a difference ends it for both with the reason. It also hosts, and watches.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "desktop_session.h"
#include "online_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The host starts the match, Escape ends it a few seconds later and a second Escape leaves the
// thank-you screen: the window's player has the seconds between to steer.
constexpr const char* HostScript = "1600 Enter\n9000 Esc\n9800 Esc\n";

// Room code's recording (in folder/rec) replays to the peer's trace: the peer played that same
// recorded match.
void ExpectReplayIsTrace(const fs::path& folder, const std::string& code, const fs::path& trace) {
  const CommandRun replay = RunScriptCommand(
      {"--trace", (folder / "replay.trace").string(), (folder / "rec" / (code + ".keys")).string()}, folder.string());
  EXPECT_EQ(replay.Status, 0) << replay.Stderr;
  EXPECT_EQ(FileText(folder / "replay.trace"), FileText(trace))
      << FirstDifferentLine(FileText(folder / "replay.trace"), FileText(trace));
}

struct OnlineCase {
  const char* Name;
  const char* PerturbedMove;  // "": none; else the move whose hash the window's seat spoils
  int Status;                 // of both programs
};

void PrintTo(const OnlineCase& c, std::ostream* out) { *out << c.Name; }

class OnlineWindow : public DesktopGame, public ::testing::WithParamInterface<OnlineCase> {};

TEST_P(OnlineWindow, JoinsAScriptedHostAndPlaysTheSameMatch) {
  const OnlineCase& c = GetParam();
  const fs::path folder = Folder / "online";
  fs::create_directories(folder);
  TestServer server = StartServer(folder);
  auto [hosting, code] = StartHost(folder, server.Url(), HostScript);
  Child& host = hosting.Process;
  ASSERT_FALSE(code.empty()) << FileText(host.Stderr);

  std::vector<std::string> env{"SDL_AUDIODRIVER=dummy"};
  if (*c.PerturbedMove != '\0') env.push_back(std::string("ZOLT2_TEST_PERTURB_MOVE=") + c.PerturbedMove);
  StartGame(env, {"--online", server.Url(), "--join", code});
  ASSERT_FALSE(HasFatalFailure());
  const fs::path window_err = Folder / "stderr.txt";
  EXPECT_FALSE(WaitForLine(window_err, "seat 2 ").empty());
  EXPECT_EQ(WaitForLine(window_err, "link "), "http://127.0.0.1:" + std::to_string(server.Port) + "/?room=" + code);

  if (c.Status == 0) {
    // The match has begun in the window: player 2 steers with the arrows and with the letters.
    AwaitFirstRound();
    ASSERT_FALSE(HasFatalFailure());
    FocusGame();
    Key("Right");
    Key("s");
  }
  EXPECT_EQ(WaitForGameEnd(StateDeadline * 2), c.Status) << ReadFile(window_err);
  EXPECT_EQ(WaitChild(host), c.Status) << FileText(host.Stderr);
  WaitForFile(folder / "rec" / (code + ".keys"));
  const std::string recording = FileText(folder / "rec" / (code + ".keys"));
  if (c.Status != 0) {
    const std::string why = std::string("the games differ at move ") + c.PerturbedMove + "\n";
    EXPECT_NE(ReadFile(window_err).find("zolt2: " + why), std::string::npos) << ReadFile(window_err);
    EXPECT_NE(FileText(host.Stderr).find("zolt2-script: " + why), std::string::npos) << FileText(host.Stderr);
    StopServer(server);
    return;
  }
  // Every frame's hash of the window matched the host's (else both would have ended with 5),
  // and the match is the host's three keys with the window's two between them.
  const std::vector<std::string> keys = RecordingKeyLines(recording);
  ASSERT_EQ(keys.size(), 5u) << recording;
  EXPECT_NE(keys[0].find(" Enter"), std::string::npos) << recording;
  EXPECT_NE(keys[1].find(" Right"), std::string::npos) << recording;
  EXPECT_NE(keys[3].find(" Esc"), std::string::npos) << recording;
  // The host's trace is the recording's replay: the window played that same recorded match.
  ExpectReplayIsTrace(folder, code, folder / "host.trace");
  StopServer(server);
}

// The window hosts: it prints the room's code at once, its player's Enter starts the match once a
// scripted friend has joined, and the friend's Escape ends it.
TEST_F(DesktopGame, HostsARoomThatAScriptedFriendJoins) {
  const fs::path folder = Folder / "online";
  fs::create_directories(folder);
  TestServer server = StartServer(folder);
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--online", server.Url(), "--colours", "distinct"});
  ASSERT_FALSE(HasFatalFailure());
  const fs::path window_err = Folder / "stderr.txt";
  const std::string code = WaitForLine(window_err, "room ");
  ASSERT_FALSE(code.empty()) << ReadFile(window_err);
  EXPECT_FALSE(WaitForLine(window_err, "seat 1 ").empty());
  // Until the friend comes the clock stands at 0, the picture black, and the room's note (white
  // framed, near the top) shows over it.
  ScreenImage screen;
  EXPECT_TRUE(AwaitScreen(screen, [this](const ScreenImage& seen) {
    const uint8_t* frame = seen.At(Surface.Left + 320 * Surface.Scale, Surface.Top + 24 * Surface.Scale);
    return frame[0] == 255 && frame[1] == 255 && frame[2] == 255;
  })) << "no note over the picture";
  std::ofstream(folder / "guest.keys") << "12000 Esc\n12800 Esc\n";
  Child guest = StartChild(ZOLT2_SCRIPT_PATH,
                           std::vector<std::string>{"--online", server.Url(), "--join", code, "--trace",
                                                    (folder / "guest.trace").string(), (folder / "guest.keys").string()},
                           folder / "guest.err");
  EXPECT_FALSE(WaitForLine(guest.Stderr, "seat 2 ").empty());
  // The match's clock runs from the friend's joining: the setup screen fades in, in the host's
  // colours, with no note left over it, and the host's Enter starts the match.
  AwaitSetupScreen({"--colours", "distinct"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  Key("Return");
  EXPECT_EQ(WaitChild(guest), 0) << FileText(guest.Stderr);
  EXPECT_EQ(WaitForGameEnd(StateDeadline), 0) << ReadFile(window_err);
  WaitForFile(folder / "rec" / (code + ".keys"));
  const std::string recording = FileText(folder / "rec" / (code + ".keys"));
  EXPECT_EQ(recording.rfind("#! --colours distinct\n", 0), 0u) << recording;
  const std::vector<std::string> keys = RecordingKeyLines(recording);
  ASSERT_EQ(keys.size(), 3u) << recording;
  EXPECT_NE(keys[0].find(" Enter"), std::string::npos) << recording;
  ExpectReplayIsTrace(folder, code, folder / "guest.trace");
  StopServer(server);
}

// The host's connection drops: the window says over the picture that the match waits, and when
// the host does not come back, the window ends with status 5 and the reason on one line.
TEST_F(DesktopGame, AnOnlineWindowSaysTheMatchWaitsAndEndsWhenTheOtherSeatIsGone) {
  const fs::path folder = Folder / "online";
  fs::create_directories(folder);
  TestServer server = StartServer(folder, {"--rejoin-wait", "3"});
  auto [hosting, code] = StartHost(folder, server.Url(), "1600 Enter\n60000 Esc\n");
  Child& host = hosting.Process;
  ASSERT_FALSE(code.empty()) << FileText(host.Stderr);
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--online", server.Url(), "--join", code});
  ASSERT_FALSE(HasFatalFailure());
  AwaitFirstRound();
  ASSERT_FALSE(HasFatalFailure());
  // The note's frame, near the top between the views, where the match draws nothing white.
  const auto note_shows = [this](const ScreenImage& seen) {
    const uint8_t* frame = seen.At(Surface.Left + 320 * Surface.Scale, Surface.Top + 24 * Surface.Scale);
    return frame[0] == 255 && frame[1] == 255 && frame[2] == 255;
  };
  ScreenImage screen;
  TakeScreenshot(screen);
  ASSERT_FALSE(note_shows(screen)) << "a note over the match before the host was gone";
  kill(host.Pid, SIGKILL);
  EXPECT_EQ(WaitChild(host), 128 + SIGKILL);
  EXPECT_TRUE(AwaitScreen(screen, note_shows)) << "no note over the picture while the match waits";
  EXPECT_EQ(WaitForGameEnd(StateDeadline), 5) << ReadFile(Folder / "stderr.txt");
  const std::string err = ReadFile(Folder / "stderr.txt");
  EXPECT_NE(err.find("zolt2: waiting: player 1 is gone"), std::string::npos) << err;
  EXPECT_NE(err.find("\nzolt2: player 1 did not come back\n"), std::string::npos) << err;
  StopServer(server);
}

// The window watches two scripted peers' match with --watch: it takes no seat and follows the
// match live; its player's game keys do nothing, to the match or to its own picture, which ends
// on the thank-you screen as the replay of the recording does; or Escape leaves it early (as it
// leaves a replay: status 255) while the match goes on to its end without it.
struct WatchCase {
  const char* Name;
  bool Leaves;  // Escape after the game keys
  int Status;   // of the window
};

void PrintTo(const WatchCase& c, std::ostream* out) { *out << c.Name; }

class OnlineWatcher : public DesktopGame, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(OnlineWatcher, FollowsTheMatchWithoutTouchingIt) {
  const WatchCase& c = GetParam();
  const fs::path folder = Folder / "online";
  fs::create_directories(folder);
  TestServer server = StartServer(folder);
  std::ofstream(folder / "guest.keys") << "3000 Right\n";
  auto [hosting, code] = StartHost(folder, server.Url(), "1600 Enter\n2400 y\n9000 Esc\n12000 Esc\n");
  Child& host = hosting.Process;
  ASSERT_FALSE(code.empty()) << FileText(host.Stderr);
  Child guest = StartChild(ZOLT2_SCRIPT_PATH,
                           std::vector<std::string>{"--online", server.Url(), "--join", code, (folder / "guest.keys").string()},
                           folder / "guest.err");
  EXPECT_FALSE(WaitForLine(guest.Stderr, "seat 2 ").empty()) << FileText(guest.Stderr);

  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--online", server.Url(), "--join", code, "--watch"});
  ASSERT_FALSE(HasFatalFailure());
  const fs::path window_err = Folder / "stderr.txt";
  EXPECT_EQ(WaitForLine(window_err, "watching "), code) << ReadFile(window_err);
  AwaitFirstRound();
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  for (const char* key : {"Left", "s", "Return", "Tab"}) Key(key);
  ScreenImage thanks;
  if (c.Leaves)
    Key("Escape");
  else
    EXPECT_TRUE(AwaitScreen(thanks, [this](const ScreenImage& seen) { return ShowsThankYou(seen, Surface); }))
        << "the thank-you screen never showed";
  EXPECT_EQ(WaitForGameEnd(StateDeadline * 2), c.Status) << ReadFile(window_err);
  EXPECT_EQ(ReadFile(window_err).find("seat "), std::string::npos) << ReadFile(window_err);
  EXPECT_EQ(WaitChild(host), 0) << FileText(host.Stderr);
  EXPECT_EQ(WaitChild(guest), 0) << FileText(guest.Stderr);
  const fs::path recorded = folder / "rec" / (code + ".keys");
  ASSERT_TRUE(WaitForFile(recorded));
  // The match's keys are the two peers' alone.
  EXPECT_EQ(RecordingKeyLines(FileText(recorded)).size(), 5u) << FileText(recorded);
  const CommandRun replay = RunScriptCommand({"--trace", (folder / "replay.trace").string(), "--final",
                                              (folder / "final.png").string(), recorded.string()},
                                             folder.string());
  ASSERT_EQ(replay.Status, 0) << replay.Stderr;
  EXPECT_EQ(FileText(folder / "replay.trace"), FileText(folder / "host.trace"))
      << FirstDifferentLine(FileText(folder / "replay.trace"), FileText(folder / "host.trace"));
  if (!c.Leaves) {
    std::string first_mismatch;
    EXPECT_EQ(CountMismatches(thanks, Surface, ReadPicture((folder / "final.png").string()), WholeSurface, first_mismatch), 0)
        << "the window's thank-you screen, first at " << first_mismatch;
  }
  StopServer(server);
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineWatcher,
                         ::testing::Values(WatchCase{"ToTheEnd", false, 0}, WatchCase{"LeavesOnEscape", true, 255}),
                         [](const ::testing::TestParamInfo<WatchCase>& param) { return std::string(param.param.Name); });

INSTANTIATE_TEST_SUITE_P(Online, OnlineWindow,
                         ::testing::Values(OnlineCase{"Equal", "", 0}, OnlineCase{"Differ", "60", 5}),
                         [](const ::testing::TestParamInfo<OnlineCase>& param) { return std::string(param.param.Name); });

// A seat's connection drops twice: a scripted friend's is killed and the window takes the seat
// with its token (--token), catching up; then the window's own connection drops at one of its
// moves (ZOLT2_TEST_DROP_MOVE) and it takes the seat again by itself. The match goes on to its
// end as the recording's replay, with both seats' hashes compared at every move, and the
// window's key after its rejoin is the match's.
TEST_F(DesktopGame, AWindowTakesADroppedSeatWithItsTokenAndRejoinsAfterItsOwnDrop) {
  const fs::path folder = Folder / "online";
  fs::create_directories(folder);
  TestServer server = StartServer(folder);
  auto [hosting, code] = StartHost(folder, server.Url(), HostScript);
  Child& host = hosting.Process;
  ASSERT_FALSE(code.empty()) << FileText(host.Stderr);
  std::ofstream(folder / "first.keys") << "";
  Child first = StartChild(ZOLT2_SCRIPT_PATH, std::vector<std::string>{"--online", server.Url(), "--join", code,
                                                                       (folder / "first.keys").string()},
                           folder / "first.err");
  const std::string token = WaitForLine(first.Stderr, "seat 2 ");
  ASSERT_EQ(token.size(), 32u) << FileText(first.Stderr);
  kill(first.Pid, SIGKILL);
  WaitChild(first);
  WaitForLine(host.Stderr, "zolt2-script: waiting: player 2 is gone");

  StartGame({"SDL_AUDIODRIVER=dummy", "ZOLT2_TEST_DROP_MOVE=25"}, {"--online", server.Url(), "--join", code, "--token", token});
  ASSERT_FALSE(HasFatalFailure());
  const fs::path window_err = Folder / "stderr.txt";
  EXPECT_EQ(WaitForLine(window_err, "seat 2 "), token);
  EXPECT_EQ(WaitForLine(window_err, "zolt2: the connection to the server was lost ("), "no connection); rejoining")
      << ReadFile(window_err);
  // Taken back: the server said so to the host once for the --token and once for the rejoin.
  const auto resumed = [&host] {
    const std::string err = FileText(host.Stderr);
    size_t count = 0;
    for (size_t at = err.find("the match goes on\n"); at != std::string::npos; at = err.find("the match goes on\n", at + 1))
      ++count;
    return count;
  };
  const auto deadline = std::chrono::steady_clock::now() + StateDeadline;
  while (resumed() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  ASSERT_EQ(resumed(), 2u) << FileText(host.Stderr);
  FocusGame();
  Key("Right");

  EXPECT_EQ(WaitForGameEnd(StateDeadline * 2), 0) << ReadFile(window_err);
  EXPECT_EQ(WaitChild(host), 0) << FileText(host.Stderr);
  WaitForFile(folder / "rec" / (code + ".keys"));
  const std::string recording = FileText(folder / "rec" / (code + ".keys"));
  const std::vector<std::string> keys = RecordingKeyLines(recording);
  ASSERT_EQ(keys.size(), 4u) << recording;
  EXPECT_NE(keys[1].find(" Right"), std::string::npos) << recording;
  const CommandRun replay = RunScriptCommand({"--trace", (folder / "replay.trace").string(), "--frames",
                                              (folder / "frame").string(), (folder / "rec" / (code + ".keys")).string()},
                                             folder.string());
  EXPECT_EQ(replay.Status, 0) << replay.Stderr;
  int frames = 0;
  while (fs::exists(folder / ("frame-" + std::string(5 - std::to_string(frames + 1).size(), '0') + std::to_string(frames + 1) + ".png")))
    ++frames;
  EXPECT_GT(frames, 25);
  EXPECT_NE(recording.find("# both seats' hashes compared up to move " + std::to_string(frames) + "\n"), std::string::npos)
      << recording;
  std::string replayed = FileText(folder / "replay.trace"), hosted = FileText(folder / "host.trace");
  const auto drop_frames = [](std::string text) {
    std::string kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.find(" frame ") == std::string::npos) kept += line + "\n";
    return kept;
  };
  EXPECT_EQ(drop_frames(replayed), hosted) << FirstDifferentLine(drop_frames(replayed), hosted);
  StopServer(server);
}

}  // namespace
