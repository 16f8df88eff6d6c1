// One online match with the three kinds of peer in one room of a real zolt2-server on loopback,
// which also serves the built site: the real zolt2 in a virtual X display hosts it and its player
// types with real key presses, a page in headless Chromium (tests/web/online_page_peer.mjs) takes
// the other seat and types with Playwright, and zolt2-script watches it headless. The server's
// hash guard compares both seats' pictures at every move; the watcher's trace and every frame it
// drew, at their virtual times, are those of the replay of the server's recording, and so are
// the page's and the window's last pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "desktop_session.h"
#include "online_fixture.h"

namespace {

namespace fs = std::filesystem;

// The number of "frame" lines of a trace.
int FrameCount(const std::string& trace) {
  int frames = 0;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) frames += line.find(" frame ") != std::string::npos;
  return frames;
}

// The frame files PREFIX-NNNNN.png that zolt2-script --frames PREFIX writes.
fs::path FramePath(const fs::path& prefix, int frame) {
  char number[32];
  std::snprintf(number, sizeof number, "-%05d.png", frame);
  return prefix.string() + number;
}

// Screen pixels of rgb (a page's canvas, scale x 640 by scale x 480, 3 bytes each) whose colour is
// not the picture's; the first described in first_mismatch.
int CanvasMismatches(const std::string& rgb, const Picture& expected, std::string& first_mismatch) {
  const int scale = static_cast<int>(std::lround(std::sqrt(double(rgb.size()) / (640 * 480 * 3))));
  if (scale < 1 || rgb.size() != size_t(640 * 480 * 3) * size_t(scale * scale)) {
    first_mismatch = "a canvas of " + std::to_string(rgb.size()) + " bytes";
    return -1;
  }
  int mismatches = 0;
  for (int y = 0; y < 480 * scale; ++y)
    for (int x = 0; x < 640 * scale; ++x) {
      const uint8_t* wanted = &expected.Colours[expected.At(x / scale, y / scale) * 3];
      const auto* seen = reinterpret_cast<const uint8_t*>(&rgb[(size_t(y) * 640 * scale + x) * 3]);
      if (seen[0] == wanted[0] && seen[1] == wanted[1] && seen[2] == wanted[2]) continue;
      if (mismatches++ == 0)
        first_mismatch = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(seen[0]) + "," +
                         std::to_string(seen[1]) + "," + std::to_string(seen[2]);
    }
  return mismatches;
}

class CrossPlay : public DesktopGame {};

TEST_F(CrossPlay, AWindowAPageAndAHeadlessWatcherSeeTheSameMatch) {
  if (!fs::exists(fs::path(ZOLT_SITE_DIR) / "index.html")) GTEST_SKIP() << "no site in " << ZOLT_SITE_DIR;
  const fs::path folder = Folder / "online";
  fs::create_directories(folder);
  TestServer server = StartServer(folder, {"--site", ZOLT_SITE_DIR});
  ASSERT_GT(server.Port, 0);

  // The window hosts.
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--online", server.Url()});
  ASSERT_FALSE(HasFatalFailure());
  const fs::path window_err = Folder / "stderr.txt";
  const std::string code = WaitForLine(window_err, "room ");
  ASSERT_FALSE(code.empty()) << ReadFile(window_err);

  // The page follows the room's link into the free seat.
  Child page = StartChild(ZOLT_NODE_PATH,
                          std::vector<std::string>{ZOLT_PAGE_PEER, "http://127.0.0.1:" + std::to_string(server.Port) + "/",
                                                   code, folder.string()},
                          folder / "page.err", {"ZOLT_CHROMIUM=" ZOLT_CHROMIUM_PATH});
  ASSERT_EQ(WaitForLine(page.Stderr, "page seat "), "2") << FileText(page.Stderr);

  // The headless watcher draws every frame.
  const fs::path watched = folder / "watched";
  Child watcher = StartChild(ZOLT2_SCRIPT_PATH,
                             std::vector<std::string>{"--online", server.Url(), "--join", code, "--watch", "--trace",
                                                      (folder / "watcher.trace").string(), "--frames", watched.string(),
                                                      "/dev/null"},
                             folder / "watcher.err");
  EXPECT_EQ(WaitForLine(watcher.Stderr, "watching "), code) << FileText(watcher.Stderr);

  // The host starts the match; the page steers once the host's Enter has come to it, then the host.
  AwaitSetupScreen();
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  Key("Return");
  AwaitFirstRound();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(WaitForLine(page.Stderr, "page keys "), "2") << FileText(page.Stderr);
  Key("Left");
  Key("x");

  // Escape ends the match (again, as one typed during a crash sequence is dropped by the next
  // round's start); the thank-you screen is kept for the comparison, and a second Escape leaves it.
  ScreenImage thanks;
  bool thanked = false;
  int escapes = 0;
  while (escapes < 8 && !thanked && WaitChild(Game, std::chrono::milliseconds(0)) == -1) {
    Key("Escape");
    ++escapes;
    thanked = AwaitScreen(thanks, [this](const ScreenImage& seen) { return ShowsThankYou(seen, Surface); },
                          std::chrono::milliseconds(15000));
  }
  ASSERT_TRUE(thanked) << "the thank-you screen never showed";
  Key("Escape");
  ++escapes;

  EXPECT_EQ(WaitForGameEnd(StateDeadline * 2), 0) << ReadFile(window_err);
  EXPECT_EQ(WaitChild(page), 0) << FileText(page.Stderr);
  EXPECT_EQ(WaitForLine(page.Stderr, "page exit "), "0") << FileText(page.Stderr);
  EXPECT_EQ(WaitChild(watcher), 0) << FileText(watcher.Stderr);
  const fs::path recorded = folder / "rec" / (code + ".keys");
  ASSERT_TRUE(WaitForFile(recorded));
  const std::string recording = FileText(recorded);
  EXPECT_EQ(ReadFile(window_err).find("differ"), std::string::npos) << ReadFile(window_err);
  // The host's Enter, two keys and its Escapes, and the page's two keys.
  const std::vector<std::string> keys = RecordingKeyLines(recording);
  ASSERT_EQ(keys.size(), size_t(5 + escapes)) << recording;
  EXPECT_NE(keys[0].find(" Enter"), std::string::npos) << recording;
  EXPECT_NE(keys.back().find(" Esc"), std::string::npos) << recording;

  const fs::path replayed = folder / "replayed";
  const CommandRun replay = RunScriptCommand({"--trace", (folder / "replay.trace").string(), "--frames", replayed.string(),
                                              "--final", (folder / "replay-final.png").string(), recorded.string()},
                                             folder.string());
  ASSERT_EQ(replay.Status, 0) << replay.Stderr;
  const std::string trace = FileText(folder / "replay.trace");
  EXPECT_EQ(FileText(folder / "watcher.trace"), trace) << FirstDifferentLine(FileText(folder / "watcher.trace"), trace);
  const int frames = FrameCount(trace);
  ASSERT_GE(frames, 5) << trace;
  int differing = 0;
  for (int frame = 1; frame <= frames; ++frame)
    if (FileText(FramePath(watched, frame)) != FileText(FramePath(replayed, frame)) && differing++ == 0)
      ADD_FAILURE() << "the watcher's frame " << frame << " is not the replay's";
  EXPECT_EQ(differing, 0);
  EXPECT_FALSE(fs::exists(FramePath(watched, frames + 1)));
  // Both seats' hashes, the window's and the page's, agreed at every frame.
  EXPECT_NE(recording.find("\n# both seats' hashes compared up to move " + std::to_string(frames) + "\n"),
            std::string::npos)
      << recording << frames << " frames";

  const Picture final_picture = ReadPicture((folder / "replay-final.png").string());
  std::string first_mismatch;
  EXPECT_EQ(CanvasMismatches(FileText(folder / "page-final.rgb"), final_picture, first_mismatch), 0)
      << "the page's last picture, first at " << first_mismatch;
  EXPECT_EQ(CountMismatches(thanks, Surface, final_picture, WholeSurface, first_mismatch), 0)
      << "the window's thank-you screen, first at " << first_mismatch;
  StopServer(server);
}

}  // namespace
