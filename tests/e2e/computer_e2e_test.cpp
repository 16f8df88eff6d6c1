// The real zolt2 against the computer: `zolt2 --computer 2` in a virtual X display, with only
// player 1's keys pressed (and one of player 2's, which must do nothing), shows views the
// scripted program draws for the same keys: the computer steers player 2 on the desktop as it
// does on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <thread>

#include "desktop_session.h"

namespace {

using namespace std::chrono_literals;

constexpr SurfaceRegion BothViews{20, 20, 619, 269};

TEST_F(DesktopGame, PlaysAgainstTheComputer) {
  // Ball radius 12, for passes of four ticks (0.22 s). The keys come during the countdown, so
  // the game reads them after the first move whatever the real time: player 1 turns right, and
  // player 2's Left is ignored.
  const std::string keys = "100 Right\n100 Right\n100 Right\n100 Right\n1600 Enter\n1850 c\n2100 Left\n";
  const std::string end = "9000 Esc\n10000 Esc\n11000 Esc\n";
  const ScratchFolder frames;
  const std::string prefix = frames.Path + "/f";
  const ScriptRun computer = RunScript(keys + end, {6700}, {"--computer", "2", "--frames", prefix});
  ASSERT_EQ(computer.Status, 0) << computer.Stderr;
  const ScriptRun people = RunScript(keys + end, {6700});
  ASSERT_EQ(people.Status, 0) << people.Stderr;
  // The computer made a difference to the picture.
  ASSERT_FALSE(computer.Shots[0].Pixels == people.Shots[0].Pixels);

  // The frames of the match from the tenth move to the first crash: the desktop must show one
  // of them (a busy machine may miss some, as a pass lasts only a fifth of a second).
  std::vector<Picture> expected;
  int clicks = 0;
  for (const TraceEvent& event : computer.Trace) {
    if (event.Kind == "sound" && event.Value == 1000) ++clicks;
    if (event.Kind == "sound" && event.Value == 50) break;
    if (event.Kind == "frame" && clicks >= 10) {
      char name[16];
      std::snprintf(name, sizeof name, "-%05d.png", event.Value);
      expected.push_back(ReadPicture(prefix + name));
    }
  }
  ASSERT_GT(expected.size(), 5u);

  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--computer", "2"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  AwaitSetupScreen({"--computer", "2"});
  ASSERT_FALSE(HasFailure());
  for (int i = 0; i < 4; ++i) Key("Right");
  Key("Return");
  Key("c");
  Key("Left");
  bool seen = false;
  std::string first_mismatch;
  for (const auto until = std::chrono::steady_clock::now() + 25s; !seen && std::chrono::steady_clock::now() < until;) {
    ScreenImage screen;
    TakeScreenshot(screen);
    ASSERT_FALSE(HasFatalFailure());
    for (const Picture& frame : expected)
      if (ScreenShows(screen, Surface, frame, BothViews)) {
        seen = true;
        break;
      }
    if (!seen && first_mismatch.empty()) CountMismatches(screen, Surface, expected[0], BothViews, first_mismatch);
  }
  ASSERT_TRUE(seen) << "the views never showed the scripted match; first at " << first_mismatch;

  EndTheMatchWithEscape();
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
}

}  // namespace
