// The real zolt2 against the computer: `zolt2 --computer 2` in a virtual X display, with only
// player 1's keys pressed (and one of player 2's, which must do nothing), shows the very views
// the scripted program draws for the same keys: the computer steers player 2 on the desktop as
// it does on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desktop_session.h"

namespace {

using namespace std::chrono_literals;

constexpr SurfaceRegion BothViews{20, 20, 619, 269};

TEST_F(DesktopGame, PlaysAgainstTheComputer) {
  // Ball radius 12, for passes of four ticks (0.22 s): each picture of the match stays long
  // enough for a screenshot to catch it. The keys come during the countdown, so the game reads
  // them after the first move whatever the real time: player 1 turns right, and player 2's
  // Left is ignored.
  const std::string keys = "100 Right\n100 Right\n100 Right\n100 Right\n1600 Enter\n1850 c\n2100 Left\n";
  const double shot_ms = 3200 + 16 * 219.7;
  const ScriptRun computer = RunScript(keys + "9000 Esc\n10000 Esc\n11000 Esc\n", {shot_ms}, {"--computer", "2"});
  ASSERT_EQ(computer.Status, 0) << computer.Stderr;
  const ScriptRun people = RunScript(keys + "9000 Esc\n10000 Esc\n11000 Esc\n", {shot_ms});
  ASSERT_EQ(people.Status, 0) << people.Stderr;
  // The computer made a difference to the picture.
  ASSERT_FALSE(computer.Shots[0].Pixels == people.Shots[0].Pixels);

  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--computer", "2"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  std::this_thread::sleep_until(Started + 3s);
  for (int i = 0; i < 4; ++i) Key("Right");
  Key("Return");
  Key("c");
  Key("Left");
  ScreenImage screen;
  std::string first_mismatch;
  AwaitPicture(screen, computer.Shots[0], BothViews, 20s, first_mismatch);
  ASSERT_FALSE(HasFatalFailure()) << "the views never showed the scripted match; first at " << first_mismatch;

  // Escape twice: one typed during a crash is dropped by the next round start; the second (or
  // the space) then ends the thank-you screen.
  Key("Escape");
  std::this_thread::sleep_for(1000ms);
  Key("Escape");
  std::this_thread::sleep_for(1000ms);
  int status = WaitForGameEnd(0ms);
  if (status == -1) {
    Key("space");
    status = WaitForGameEnd(10s);
  }
  EXPECT_EQ(status, 0) << ReadFile(Folder / "stderr.txt");
}

}  // namespace
