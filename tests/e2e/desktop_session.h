// The real zolt2 in a virtual X display for one test: starting it, finding its window, real key
// presses, and screenshots of its surface compared with the scripted program's pictures.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_text.h"
#include "script_runner.h"
#include "x_display.h"
#include "xwd_image.h"

// How long a test waits for the game to reach a state it needs: generous, for a busy machine or
// a sanitizer build, as every wait ends as soon as the state shows.
constexpr std::chrono::milliseconds StateDeadline{30000};

// Where a window is on the screen, in screen pixels.
struct WindowPlace {
  int X = 0, Y = 0, Width = 0, Height = 0;
};
// Reads xdotool's shell-style geometry report (getwindowgeometry --shell); false if incomplete.
bool ParseWindowPlace(const std::string& report, WindowPlace& place);

// Where the 640 x 480 surface lies on the screen: whole multiples, centred in the window.
struct SurfacePlace {
  int Left = 0, Top = 0, Scale = 0;
};

// A rectangle of surface pixels, both corners included.
struct SurfaceRegion {
  int Left, Top, Right, Bottom;
};
constexpr SurfaceRegion WholeSurface{0, 0, 639, 479};

// Surface pixels of region in which two pictures differ.
int PictureDifference(const Picture& a, const Picture& b, const SurfaceRegion& region);

// Whether region of the surface shows as in the picture, every screen pixel of it (the first
// that differs ends the look: fast enough to look for one of many pictures on each screenshot).
bool ScreenShows(const ScreenImage& screen, const SurfacePlace& surface, const Picture& expected,
                 const SurfaceRegion& region);

// The scoreboard below the two views.
constexpr SurfaceRegion Scoreboard{40, 350, 599, 461};

// Where the surface lies in a window at place: the largest whole multiple that fits, centred.
SurfacePlace SurfaceIn(const WindowPlace& place);
// The column between the views where the countdown's four lights go out, one by one.
constexpr SurfaceRegion Lights{300, 160, 339, 280};
// The first round's picture of the scripted match, in the normal colours (its scoreboard 0:0),
// during its countdown and once the countdown is over (all four lights out).
const Picture& ScriptedFirstRound();
const Picture& ScriptedCountdownOver();
// The setup screen as the scripted program with args draws it once its title has faded in (empty
// pixels, after a failure, when the scripted program did not draw it).
const Picture& ScriptedSetupScreen(const std::vector<std::string>& args = {});
// Whether the screen shows the thank-you screen's two lines over the match's last picture.
bool ShowsThankYou(const ScreenImage& screen, const SurfacePlace& surface);

// Screen pixels of region (every pixel of each scaled surface pixel) whose colour is not the
// picture's; the first of them is described in first_mismatch.
int CountMismatches(const ScreenImage& screen, const SurfacePlace& surface, const Picture& expected,
                    const SurfaceRegion& region, std::string& first_mismatch);

// The fixture owns the display, the game and a folder for their files, and ends them all.
// Skips when Xvfb, xdotool or xwd is missing or the display does not start.
class DesktopGame : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a shell command with DISPLAY set to the test's display; returns its stdout.
  std::string X(const std::string& command) const;
  // One real key press (XTEST, to the focused window), then a quarter of a second.
  void Key(const char* key) const;
  // Starts zolt2 with args drawing in software (the same picture on every machine) with
  // extra_env added, and waits for its window; fails fatally when none appears. Started is set
  // just before. Its settings live in Folder/config unless extra_env names XDG_CONFIG_HOME.
  void StartGame(const std::vector<std::string>& extra_env, const std::vector<std::string>& args = {});
  // Reads where the surface lies from the window's place now (after the window changed size).
  void PlaceSurface();
  // Gives the window the keyboard, so that real key presses reach it.
  void FocusGame() const;
  // A dump of the whole screen, and where the surface lies in it (fatal failure if it cannot).
  void TakeScreenshot(ScreenImage& screen) const;
  // A screenshot now must show the whole surface as in the picture, pixel for pixel.
  void ExpectScreenShows(const Picture& expected) const;
  // Takes screenshots until region shows as in the picture, for up to timeout: the time of the
  // matching screenshot, left in screen (fatal failure on timeout, the last mismatch described).
  std::chrono::steady_clock::time_point AwaitPicture(ScreenImage& screen, const Picture& expected,
                                                     const SurfaceRegion& region, std::chrono::milliseconds timeout,
                                                     std::string& first_mismatch) const;
  // Takes screenshots until shows(screen) holds, for up to timeout: true when it did, with that
  // screenshot left in screen (false, the last one in screen, when the time ran out).
  bool AwaitScreen(ScreenImage& screen, const std::function<bool(const ScreenImage&)>& shows,
                   std::chrono::milliseconds timeout = StateDeadline) const;
  // Waits for the whole surface to show as in the picture; a failure when it never does.
  void AwaitScreenShows(const Picture& expected, std::chrono::milliseconds timeout = StateDeadline) const;
  // Waits for the setup screen as the scripted program with args draws it once its title has
  // faded in; a failure when it never shows.
  void AwaitSetupScreen(const std::vector<std::string>& args = {}) const;
  // Waits for the first round's scoreboard (0:0) with the normal colours: the match has begun.
  // A failure when it never shows.
  void AwaitFirstRound() const;
  // Whether the thank-you screen's two lines show over the match's last picture within timeout.
  bool SeesThankYou(std::chrono::milliseconds timeout) const;
  // Waits for the thank-you screen; a failure when it never shows.
  void AwaitThankYou() const;
  // Escape in a match, again until the thank-you screen shows (one typed during a crash sequence
  // is dropped by the next round's start); then a key on it. A failure when the game never
  // came to it. (An Escape sent as the last one was read may end the thank-you screen itself.)
  void EndTheMatchWithEscape() const;
  // Waits up to timeout for the game to end: its status, -1 while it still runs.
  int WaitForGameEnd(std::chrono::milliseconds timeout);

  std::filesystem::path Folder;
  // Words the game's command starts with, before the program (a limit's wrapper: prlimit ...).
  std::vector<std::string> CommandPrefix;
  // The virtual display's screen; a fixture of its own may set another before SetUp.
  std::string Screen = "1280x1024x24";
  VirtualDisplay Display;
  pid_t Game = -1;
  std::string Window;
  SurfacePlace Surface;
  std::chrono::steady_clock::time_point Started;
};
