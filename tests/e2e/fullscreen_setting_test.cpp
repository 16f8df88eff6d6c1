// Full screen kept in the settings, with a window manager that grants it: a file that says so
// starts the game in full screen, the keys that toggle it write the file, and --window wins for
// one run without touching it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "desktop_session.h"
#include "window_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FullScreenGame : public DesktopGame {
 protected:
  void SetUp() override {
    DesktopGame::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Manager = StartWindowManager(Display, 10s);
    if (Manager < 0) GTEST_SKIP() << "jwm is not installed or did not start";
    File = Folder / "config/zolt2/settings";
  }
  void TearDown() override {
    if (Game > 0) KillChild(Game);
    if (Manager > 0) KillChild(Manager);
    DesktopGame::TearDown();
  }

  // Waits (StateDeadline at most) for the window to cover the whole screen (1280 x 1024) or not.
  bool AwaitFullScreen(bool full) const {
    const auto give_up = std::chrono::steady_clock::now() + StateDeadline;
    for (;;) {
      WindowPlace place;
      const bool read = ParseWindowPlace(X("xdotool getwindowgeometry --shell " + Window), place);
      const bool covers = read && place.X == 0 && place.Y == 0 && place.Width == 1280 && place.Height == 1024;
      if (read && covers == full) return true;
      if (std::chrono::steady_clock::now() >= give_up) return false;
      std::this_thread::sleep_for(100ms);
    }
  }

  // Waits (StateDeadline at most) for the settings file to hold text, which the game writes once
  // it has asked for the change the window manager then grants; what the file holds at the end.
  std::string AwaitSettingsText(const std::string& text) const {
    const auto give_up = std::chrono::steady_clock::now() + StateDeadline;
    for (;;) {
      std::string held = ReadFile(File);
      if (held == text || std::chrono::steady_clock::now() >= give_up) return held;
      std::this_thread::sleep_for(100ms);
    }
  }

  // Waits for the setup screen, which the window manager's sizes scale and blend: until two
  // screenshots 300 ms apart are the same (the title's fade changes the picture every tick).
  void AwaitSettledScreen() {
    ScreenImage last;
    TakeScreenshot(last);
    ScreenImage now;
    EXPECT_TRUE(AwaitScreen(now, [&](const ScreenImage& seen) {
      std::this_thread::sleep_for(300ms);
      const bool same = seen.Rgb == last.Rgb;
      last = seen;
      return same;
    })) << "the screen never settled";
  }

  void EndOnTheSetupScreen() {
    FocusGame();
    Key("Escape");
    EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
  }

  pid_t Manager = -1;
  fs::path File;
};

TEST_F(FullScreenGame, TheSettingStartsInFullScreenAndTheKeysKeepTheirChoice) {
  fs::create_directories(File.parent_path());
  std::ofstream(File) << "fullscreen = on\n";
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(AwaitFullScreen(true)) << "the window did not start in full screen";
  AwaitSettledScreen();
  FocusGame();
  Key("alt+Return");
  EXPECT_TRUE(AwaitFullScreen(false)) << "Alt+Enter did not leave full screen";
  EXPECT_EQ(AwaitSettingsText("fullscreen = off\n"), "fullscreen = off\n");
  EndOnTheSetupScreen();

  // The next run starts in a window, and F11 goes to full screen, kept in the file.
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitSettledScreen();
  EXPECT_TRUE(AwaitFullScreen(false));
  FocusGame();
  Key("F11");
  EXPECT_TRUE(AwaitFullScreen(true)) << "F11 did not go to full screen";
  EXPECT_EQ(AwaitSettingsText("fullscreen = on\n"), "fullscreen = on\n");
  EndOnTheSetupScreen();

  // --window for one run: a window, and the file as it was.
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--window"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitSettledScreen();
  EXPECT_TRUE(AwaitFullScreen(false)) << "--window started in full screen";
  EndOnTheSetupScreen();
  EXPECT_EQ(ReadFile(File), "fullscreen = on\n");
  EXPECT_EQ(ReadFile(Folder / "stderr.txt"), "");
}

TEST_F(FullScreenGame, TheFullscreenOptionHoldsForItsRunOnly) {
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--fullscreen"});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(AwaitFullScreen(true)) << "--fullscreen started in a window";
  AwaitSettledScreen();
  EndOnTheSetupScreen();
  EXPECT_FALSE(fs::exists(File));
}

}  // namespace
