// The real zolt2 in a virtual X display: its setup screen matches the scripted program's picture
// pixel for pixel, and real key presses play a match through to the exit text.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "desktop_session.h"

namespace {

using namespace std::chrono_literals;

TEST_F(DesktopGame, ShowsTheSetupScreenAndPlaysAMatchFromRealKeys) {
  // The setup screen as the scripted program draws it, once its title has faded in.
  const ScriptRun scripted = RunScript("5000 Esc\n", {3000});
  ASSERT_EQ(scripted.Status, 0) << scripted.Stderr;
  ASSERT_EQ(scripted.Shots.size(), 1u);

  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  // Settled: the fade-in of the title is over.
  AwaitScreenShows(scripted.Shots[0]);
  ASSERT_FALSE(HasFailure());

  // Real key presses (XTEST) go to the focused window.
  FocusGame();
  Key("Return");
  AwaitFirstRound();
  ASSERT_FALSE(HasFailure());
  // One quarter turn each, which cannot run into a trail this early (keys typed in the countdown
  // are read after the first move): player 1's left is the key at the Z position (it types y,
  // read as on a QWERTZ keyboard), player 2's is cursor left.
  for (const char* key : {"z", "Left"}) Key(key);
  Key("Escape");
  AwaitThankYou();
  ASSERT_EQ(WaitChild(Game, 0ms), -1) << "zolt2 did not wait on the thank-you screen";
  Key("space");

  const int status = WaitForGameEnd(10s);
  EXPECT_EQ(status, 0) << ReadFile(Folder / "stderr.txt");
  const std::string out = ReadFile(Folder / "stdout.txt");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 12) << out;
  // The same exit text as the scripted program writes (stdout is no terminal: no clearing sequence).
  EXPECT_EQ(out, scripted.Stdout);
}

// A bare X server has no window manager to make the window full screen: F11 and Alt+Enter keep
// the window as it is, and the whole picture stays in it, press after press.
TEST_F(DesktopGame, FullScreenKeysWithoutAWindowManagerKeepTheWholePictureInTheWindow) {
  const ScriptRun scripted = RunScript("5000 Esc\n", {3000});
  ASSERT_EQ(scripted.Status, 0) << scripted.Stderr;
  ASSERT_EQ(scripted.Shots.size(), 1u);
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  const std::string geometry = X("xdotool getwindowgeometry --shell " + Window);
  AwaitScreenShows(scripted.Shots[0]);
  ASSERT_FALSE(HasFailure());
  FocusGame();
  for (const char* key : {"F11", "F11", "alt+Return", "F11"}) {
    SCOPED_TRACE(key);
    Key(key);
    // Nothing to wait for, as nothing must change: time enough for a change to show.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(X("xdotool getwindowgeometry --shell " + Window), geometry);
    ExpectScreenShows(scripted.Shots[0]);
    ASSERT_FALSE(HasFatalFailure());
  }
  Key("Escape");
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
}

}  // namespace
