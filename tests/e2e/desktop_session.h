// The real zolt2 in a virtual X display for one test: starting it, finding its window, real key
// presses, and screenshots of its surface compared with the scripted program's pictures.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "script_runner.h"
#include "x_display.h"
#include "xwd_image.h"

// The whole of a file, binary safe; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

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
  // Waits up to timeout for the game to end: its status, -1 while it still runs.
  int WaitForGameEnd(std::chrono::milliseconds timeout);

  std::filesystem::path Folder;
  // The virtual display's screen; a fixture of its own may set another before SetUp.
  std::string Screen = "1280x1024x24";
  VirtualDisplay Display;
  pid_t Game = -1;
  std::string Window;
  SurfacePlace Surface;
  std::chrono::steady_clock::time_point Started;
};
