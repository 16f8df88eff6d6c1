// The real zolt2 in a virtual X display: its setup screen matches the scripted program's picture
// pixel for pixel, and real key presses play a match through to the exit text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "script_runner.h"
#include "x_display.h"
#include "xwd_image.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct WindowPlace {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// Where the window is on the screen, from xdotool's shell-style geometry report.
bool ReadWindowPlace(const std::string& display, const std::string& window, WindowPlace& place) {
  std::istringstream lines(CommandOutput("DISPLAY=" + display + " xdotool getwindowgeometry --shell " + window));
  std::string line;
  int found = 0;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") place.X = value, ++found;
    if (key == "Y") place.Y = value, ++found;
    if (key == "WIDTH") place.Width = value, ++found;
    if (key == "HEIGHT") place.Height = value, ++found;
  }
  return found == 4;
}

// The fixture owns the display, the game and a folder for their files, and ends them all.
class DesktopGame : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"Xvfb", "xdotool", "xwd"})
      if (!ProgramOnPath(program)) GTEST_SKIP() << program << " is not installed";
    std::string pattern = (fs::temp_directory_path() / "zolt2-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Folder = pattern;
    Display = StartVirtualDisplay();
    if (Display.Number < 0) GTEST_SKIP() << "Xvfb did not start";
  }

  void TearDown() override {
    if (Game > 0) KillChild(Game);
    StopVirtualDisplay(Display);
    std::error_code ignored;
    if (!Folder.empty()) fs::remove_all(Folder, ignored);
  }

  std::string X(const std::string& command) const {
    return CommandOutput("DISPLAY=" + Display.Name() + " " + command);
  }

  void Key(const char* key) const {
    X(std::string("xdotool key ") + key);
    std::this_thread::sleep_for(250ms);
  }

  fs::path Folder;
  VirtualDisplay Display;
  pid_t Game = -1;
};

TEST_F(DesktopGame, ShowsTheSetupScreenAndPlaysAMatchFromRealKeys) {
  // The setup screen as the scripted program draws it, once its title has faded in.
  const ScriptRun scripted = RunScript("5000 Esc\n", {3000});
  ASSERT_EQ(scripted.Status, 0) << scripted.Stderr;
  ASSERT_EQ(scripted.Shots.size(), 1u);
  const Picture& expected = scripted.Shots[0];

  // The system's D-Bus library keeps a buffer to the end, which a leak-checking build would
  // count against the program.
  const fs::path suppressions = Folder / "lsan.supp";
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  const auto started = std::chrono::steady_clock::now();
  // Drawn in software all the way to the window, so the picture is the same on every machine.
  Game = StartChild({ZOLT2_PATH},
                    {"DISPLAY=" + Display.Name(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                     "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy",
                     "LSAN_OPTIONS=suppressions=" + suppressions.string()},
                    (Folder / "stdout.txt").string(), (Folder / "stderr.txt").string());
  ASSERT_GT(Game, 0);

  std::string window;
  while (window.empty() && std::chrono::steady_clock::now() - started < 15s) {
    std::this_thread::sleep_for(100ms);
    std::istringstream found(X("xdotool search --name '^ZOLT 2$'"));
    found >> window;
    ASSERT_EQ(WaitChild(Game, 0ms), -1) << "zolt2 ended early: " << ReadFile(Folder / "stderr.txt");
  }
  ASSERT_FALSE(window.empty()) << "no window titled ZOLT 2 appeared";
  WindowPlace place;
  ASSERT_TRUE(ReadWindowPlace(Display.Name(), window, place));

  // Settled: the fade-in of the title is over well before four seconds.
  std::this_thread::sleep_until(started + 4s);
  ScreenImage screen;
  std::string error;
  ASSERT_TRUE(DecodeXwd(X("xwd -root -silent"), screen, error)) << error;

  // Whole multiples only, centred in the window.
  const int scale = std::min(place.Width / 640, place.Height / 480);
  ASSERT_GE(scale, 1);
  const int left = place.X + (place.Width - 640 * scale) / 2;
  const int top = place.Y + (place.Height - 480 * scale) / 2;
  ASSERT_LE(left + 640 * scale, screen.Width);
  ASSERT_LE(top + 480 * scale, screen.Height);
  int mismatches = 0;
  std::string first_mismatch;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* colour = &expected.Colours[expected.At(x, y) * 3];
      // Every screen pixel of the scaled surface pixel, not just one.
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          const uint8_t* seen = screen.At(left + x * scale + dx, top + y * scale + dy);
          if (seen[0] == colour[0] && seen[1] == colour[1] && seen[2] == colour[2]) continue;
          if (mismatches++ == 0)
            first_mismatch = "(" + std::to_string(x) + ", " + std::to_string(y) + "): seen " +
                             std::to_string(seen[0]) + "," + std::to_string(seen[1]) + "," + std::to_string(seen[2]) +
                             " wanted " + std::to_string(colour[0]) + "," + std::to_string(colour[1]) + "," +
                             std::to_string(colour[2]);
        }
    }
  EXPECT_EQ(mismatches, 0) << "first at " << first_mismatch;

  // Real key presses (XTEST) go to the focused window.
  X("xdotool windowfocus --sync " + window);
  Key("Return");
  std::this_thread::sleep_for(2500ms);  // the round's countdown
  // One quarter turn each, which cannot run into a trail this early: player 1's left is the key
  // at the Z position (it types y, read as on a QWERTZ keyboard), player 2's is cursor left.
  for (const char* key : {"z", "Left"}) Key(key);
  Key("Escape");
  std::this_thread::sleep_for(1000ms);  // the thank-you screen is drawn and waits
  ASSERT_EQ(WaitChild(Game, 0ms), -1) << "zolt2 did not wait on the thank-you screen";
  Key("space");

  const int status = WaitChild(Game, 10s);
  Game = -1;
  EXPECT_EQ(status, 0) << ReadFile(Folder / "stderr.txt");
  const std::string out = ReadFile(Folder / "stdout.txt");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 12) << out;
  // The same exit text as the scripted program writes (stdout is no terminal: no clearing sequence).
  EXPECT_EQ(out, scripted.Stdout);
}

}  // namespace
