// Recordings that survive what ends them badly: a SIGKILL at any moment, a file size limit (a
// full disk), and --force before the new recording has a key. Each replays exactly up to its
// last whole line and stops there, saying so.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"
#include "recording_text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DamagedRecording : public DesktopGame {
 protected:
  // Starts a recorded game into path and plays: Enter, then once the first round shows, a turn or
  // a warp every 350 ms (a player's pace, not a wait for anything).
  void StartAndPlay(const fs::path& path, int keys) {
    StartGame({"SDL_AUDIODRIVER=dummy"}, {"--record", path.string()});
    ASSERT_FALSE(HasFatalFailure());
    FocusGame();
    AwaitSetupScreen();
    ASSERT_FALSE(HasFailure());
    X("xdotool key Return");
    AwaitFirstRound();
    ASSERT_FALSE(HasFailure());
    const char* turns[] = {"z", "Left", "Tab", "s", "Up", "x", "Right", "a"};
    for (int i = 0; i < keys; ++i) {
      X(std::string("xdotool key ") + turns[i % 8]);
      std::this_thread::sleep_for(350ms);
    }
  }

  // The recording at path replays in zolt2-script to the picture of its last whole line, and
  // stops there with status 5 and its line: the picture of the same lines without marks, played
  // up to that time. The time of that line.
  long long ExpectReplayStopsAtLastWholeLine(const fs::path& path, Picture& picture) {
    const std::string text = ReadFile(path);
    const std::string whole = text.substr(0, text.rfind('\n') + 1);
    const long long end_us = LastWholeLineUs(whole);
    const ScriptRun replay = RunScript(text);
    EXPECT_EQ(replay.Status, 5) << replay.Stderr;
    EXPECT_NE(replay.Stderr.find("the recording ends here"), std::string::npos) << replay.Stderr;
    const ScriptRun reference = RunScript(WithoutMarks(whole) + "99999999 Esc\n", {}, {"--until", MillisecondsText(end_us)});
    EXPECT_EQ(reference.Status, 4) << reference.Stderr;
    EXPECT_TRUE(replay.Final.Pixels == reference.Final.Pixels && replay.Final.Colours == reference.Final.Colours)
        << "the replay did not stop at " << MillisecondsText(end_us);
    picture = reference.Final;
    return end_us;
  }
};

// SIGKILL at random moments of a match: each recording replays up to its last whole line, in
// zolt2-script and in the window, which says the recording ends there and waits for Escape.
TEST_F(DamagedRecording, AKillAtAnyMomentReplaysToThePictureOfTheLastWholeLine) {
  std::mt19937 random(std::random_device{}());
  for (int kill_round = 0; kill_round < 3; ++kill_round) {
    const fs::path path = Folder / ("killed-" + std::to_string(kill_round) + ".keys");
    StartAndPlay(path, 2 + kill_round * 2);
    ASSERT_FALSE(HasFatalFailure());
    const auto wait = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random));
    SCOPED_TRACE("killed " + std::to_string(wait.count()) + " ms after the last key");
    std::this_thread::sleep_for(wait);
    ASSERT_EQ(kill(Game, SIGKILL), 0);
    ASSERT_EQ(WaitForGameEnd(10s), 128 + SIGKILL);
    Picture last;
    ExpectReplayStopsAtLastWholeLine(path, last);
    if (kill_round != 0) continue;
    // The window's replay comes to the same picture and stays there (the scoreboard: the note is
    // over the top of the picture), says so, and Escape ends it.
    StartGame({"SDL_AUDIODRIVER=dummy"}, {"--replay", path.string()});
    ASSERT_FALSE(HasFatalFailure());
    ScreenImage screen;
    std::string first;
    AwaitPicture(screen, last, Scoreboard, StateDeadline, first);
    ASSERT_FALSE(HasFailure());
    const auto said = [this] { return ReadFile(Folder / "stderr.txt").find("the recording ends here") != std::string::npos; };
    for (auto give_up = std::chrono::steady_clock::now() + StateDeadline; !said() && std::chrono::steady_clock::now() < give_up;)
      std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(said()) << ReadFile(Folder / "stderr.txt");
    EXPECT_EQ(WaitChild(Game, 0ms), -1) << "the replay did not wait at the recording's end";
    TakeScreenshot(screen);
    EXPECT_EQ(CountMismatches(screen, Surface, last, Scoreboard, first), 0) << first;
    FocusGame();
    Key("Escape");
    EXPECT_EQ(WaitForGameEnd(10s), 255) << ReadFile(Folder / "stderr.txt");
  }
}

// A file that may not grow past a few lines (a full disk): the write that does not fit is cut
// back to the last whole line, one line says the recording stopped, the game goes on to its end,
// and the recording replays up to where it stopped.
TEST_F(DamagedRecording, AFullDiskStopsTheRecordingAtAWholeLineAndTheGameGoesOn) {
  const fs::path path = Folder / "full.keys";
  // The header, the first mark, and room for a few keys and marks: not for the whole match.
  constexpr int LimitBytes = 230;
  CommandPrefix = {"/usr/bin/prlimit", "--fsize=" + std::to_string(LimitBytes)};
  StartAndPlay(path, 12);
  ASSERT_FALSE(HasFatalFailure());
  EndTheMatchWithEscape();
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
  const std::string err = ReadFile(Folder / "stderr.txt");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("zolt2: the recording \"" + path.string() + "\" stopped at ", 0), 0u) << err;
  EXPECT_TRUE(err.ends_with(" ms: File too large; the game goes on unrecorded\n")) << err;
  const std::string text = ReadFile(path);
  EXPECT_LE(text.size(), static_cast<size_t>(LimitBytes));
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << text;
  Picture last;
  ExpectReplayStopsAtLastWholeLine(path, last);
}

// --force: the old recording stays as it was until the new one holds a key, then is replaced.
TEST_F(DamagedRecording, ForceReplacesAnOldRecordingAtTheFirstKey) {
  const fs::path path = Folder / "old.keys";
  std::ofstream(path, std::ios::binary) << "100 Esc\n";
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--record", path.string(), "--force"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  AwaitSetupScreen();
  EXPECT_EQ(ReadFile(path), "100 Esc\n");
  Key("Return");
  AwaitFirstRound();
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.rfind("# zolt2 ", 0), 0u) << text;
  EXPECT_NE(text.find(" Enter\n"), std::string::npos) << text;
  ASSERT_EQ(kill(Game, SIGTERM), 0);
  EXPECT_EQ(WaitForGameEnd(10s), 255);
  EXPECT_TRUE(ReadFile(path).ends_with("#@ end\n"));
  std::string names;
  for (const auto& entry : fs::directory_iterator(Folder))
    if (entry.path().extension() != ".txt" && entry.path().extension() != ".supp") names += entry.path().filename().string() + " ";
  EXPECT_EQ(names, "old.keys ") << names;
}

}  // namespace
