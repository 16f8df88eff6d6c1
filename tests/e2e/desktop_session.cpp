// The desktop test fixture: zolt2 started in its own virtual display, keys, screenshots.
#include "desktop_session.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;


std::string Rgb(const uint8_t* colour) {
  return std::to_string(colour[0]) + "," + std::to_string(colour[1]) + "," + std::to_string(colour[2]);
}

// The scripted match that ends on the thank-you screen: its first round's picture in the
// countdown and after it (its last light went out at 2683 ms, its first move is at 3084), and the
// surface pixels the thank-you screen's two lines draw with their colours: those of the lines'
// bands that differ between the match's last picture and the thank-you screen over it (the
// lines are drawn opaque, so they show the same over any picture).
struct ScriptedEnd {
  // Both stay empty when the scripted run fails; AwaitFirstRound checks for that before it
  // compares anything.
  Picture FirstRound, CountdownOver;
  // X, Y and Colour run in parallel: entry i of each describes the same surface pixel, so they
  // must grow together.
  std::vector<int> X, Y;
  std::vector<std::array<uint8_t, 3>> Colour;
};
// Runs the script once and keeps two of its shots as they are, but boils the third down to the
// pixels that tell the thank-you screen from the match. A failed run or a missing shot gives an
// empty result instead of a test failure, so the users of the result have to test for emptiness.
ScriptedEnd ScriptedMatchEnd() {
  // The shots at 2000 and 2900 ms both come before the first move and before the Esc at 3000, the
  // one at 4000 shows the thank-you screen, and q at 5000 leaves it.
  const ScriptRun run = RunScript("100 Enter\n3000 Esc\n5000 q\n", {2000, 2900, 4000});
  ScriptedEnd end;
  if (run.Status != 0 || run.Shots.size() != 3) return end;
  end.FirstRound = run.Shots[0];
  end.CountdownOver = run.Shots[1];
  const Picture &match = run.Shots[1], &thanks = run.Shots[2];
  // Both bands include their last row and column: rows 300 to 313 are 14 rows.
  for (const SurfaceRegion band : {SurfaceRegion{100, 300, 639, 313}, SurfaceRegion{150, 460, 639, 473}})
    for (int y = band.Top; y <= band.Bottom; ++y)
      for (int x = band.Left; x <= band.Right; ++x) {
        const uint8_t* colour = &thanks.Colours[thanks.At(x, y) * 3];
        // A pixel that is the same in both pictures would match without the thank-you screen too,
        // so it proves nothing and is left out.
        if (std::memcmp(&match.Colours[match.At(x, y) * 3], colour, 3) == 0) continue;
        end.X.push_back(x);
        end.Y.push_back(y);
        end.Colour.push_back({colour[0], colour[1], colour[2]});
      }
  return end;
}
// The static makes the scripted match run once per test process, at the first call; later calls
// and the references handed out share that one result.
const ScriptedEnd& MatchEnd() {
  static const ScriptedEnd end = ScriptedMatchEnd();
  return end;
}

}  // namespace

// Where the window is on the screen, from xdotool's shell-style geometry report.
bool ParseWindowPlace(const std::string& report, WindowPlace& place) {
  std::istringstream lines(report);
  std::string line;
  int found = 0;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    // Lines that are not KEY=value are passed over, and so are keys other than the four below.
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") place.X = value, ++found;
    if (key == "Y") place.Y = value, ++found;
    if (key == "WIDTH") place.Width = value, ++found;
    if (key == "HEIGHT") place.Height = value, ++found;
  }
  // All four values are needed. When this is false, place may already be partly overwritten.
  return found == 4;
}

// Counts surface pixels, not screen pixels, with both edges of the region included. Each
// comparison adds 0 or 1.
int PictureDifference(const Picture& a, const Picture& b, const SurfaceRegion& region) {
  int differ = 0;
  for (int y = region.Top; y <= region.Bottom; ++y)
    for (int x = region.Left; x <= region.Right; ++x)
      differ += std::memcmp(&a.Colours[a.At(x, y) * 3], &b.Colours[b.At(x, y) * 3], 3) != 0;
  return differ;
}

// Stops at the first wrong pixel, which keeps the polling loops quick; CountMismatches does the
// full count when a message is needed. There is no bounds check here: the scaled surface must lie
// within the screenshot, whose right and bottom edges TakeScreenshot asserts.
bool ScreenShows(const ScreenImage& screen, const SurfacePlace& surface, const Picture& expected,
                 const SurfaceRegion& region) {
  const int scale = surface.Scale;
  for (int y = region.Top; y <= region.Bottom; ++y)
    for (int x = region.Left; x <= region.Right; ++x) {
      // One surface pixel covers a square of scale by scale screen pixels, and all of them must
      // have its colour. With scale 2 and Left 10, x = 5 covers screen columns 20 and 21.
      const uint8_t* colour = &expected.Colours[expected.At(x, y) * 3];
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx)
          if (std::memcmp(screen.At(surface.Left + x * scale + dx, surface.Top + y * scale + dy), colour, 3) != 0)
            return false;
    }
  return true;
}

// Takes the largest whole scale that fits both ways and centres the picture in what is left. A
// 1300 x 1000 window at 0,0 gives min(2, 2) = 2, Left (1300 - 1280) / 2 = 10 and Top (1000 - 960)
// / 2 = 20. A window under 640 x 480 gives scale 0, which PlaceSurface rejects.
SurfacePlace SurfaceIn(const WindowPlace& place) {
  SurfacePlace surface;
  surface.Scale = std::min(place.Width / 640, place.Height / 480);
  surface.Left = place.X + (place.Width - 640 * surface.Scale) / 2;
  surface.Top = place.Y + (place.Height - 480 * surface.Scale) / 2;
  return surface;
}

const Picture& ScriptedFirstRound() { return MatchEnd().FirstRound; }
const Picture& ScriptedCountdownOver() { return MatchEnd().CountdownOver; }

bool ShowsThankYou(const ScreenImage& screen, const SurfacePlace& surface) {
  const ScriptedEnd& lines = MatchEnd();
  // Without the test for an empty list the loop below would have nothing to compare and would
  // report the screen as shown. The bounds are tested here because the function takes any
  // screenshot and place.
  if (lines.X.empty() || surface.Scale < 1 || surface.Left < 0 || surface.Top < 0 ||
      surface.Left + 640 * surface.Scale > screen.Width || surface.Top + 480 * surface.Scale > screen.Height)
    return false;
  // Only the pixels of the two lines are compared, so the match picture behind them may be any.
  for (size_t i = 0; i < lines.X.size(); ++i)
    for (int dy = 0; dy < surface.Scale; ++dy)
      for (int dx = 0; dx < surface.Scale; ++dx)
        if (std::memcmp(screen.At(surface.Left + lines.X[i] * surface.Scale + dx,
                                  surface.Top + lines.Y[i] * surface.Scale + dy),
                        lines.Colour[i].data(), 3) != 0)
          return false;
  return true;
}

// Counts screen pixels, so one wrong surface pixel at scale 2 can count up to 4 times. The
// position in first_mismatch is in surface coordinates, and the text is left untouched when
// nothing differs.
int CountMismatches(const ScreenImage& screen, const SurfacePlace& surface, const Picture& expected,
                    const SurfaceRegion& region, std::string& first_mismatch) {
  const int scale = surface.Scale;
  int mismatches = 0;
  for (int y = region.Top; y <= region.Bottom; ++y)
    for (int x = region.Left; x <= region.Right; ++x) {
      const uint8_t* colour = &expected.Colours[expected.At(x, y) * 3];
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          const uint8_t* seen = screen.At(surface.Left + x * scale + dx, surface.Top + y * scale + dy);
          if (seen[0] == colour[0] && seen[1] == colour[1] && seen[2] == colour[2]) continue;
          if (mismatches++ == 0)
            first_mismatch = "(" + std::to_string(x) + ", " + std::to_string(y) + "): seen " + Rgb(seen) +
                             " wanted " + Rgb(colour);
        }
    }
  return mismatches;
}

void DesktopGame::SetUp() {
  for (const char* program : {"Xvfb", "xdotool", "xwd"})
    if (!ProgramOnPath(program)) GTEST_SKIP() << program << " is not installed";
  std::string pattern = (fs::temp_directory_path() / "zolt2-e2e-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so it needs the string's own buffer.
  // Folder is set only once the directory exists, and TearDown removes nothing while it is empty.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  Folder = pattern;
  Display = StartVirtualDisplay(Screen);
  // A skip in SetUp keeps the test body from running, but TearDown still runs, so it has to cope
  // with a display that never started.
  if (Display.Number < 0) GTEST_SKIP() << "Xvfb did not start";
}

// The order matters: the game goes first, as it uses the display and writes its output into
// Folder. Game is -1 after WaitForGameEnd has seen the end, so a process id that is no longer ours
// is not killed.
void DesktopGame::TearDown() {
  if (Game > 0) KillChild(Game);
  StopVirtualDisplay(Display);
  std::error_code ignored;
  if (!Folder.empty()) fs::remove_all(Folder, ignored);
}

// DISPLAY is set for this one command only; the test process's own environment stays as it is.
std::string DesktopGame::X(const std::string& command) const {
  return CommandOutput("DISPLAY=" + Display.Name() + " " + command);
}

// The pause gives the game time to take in the press before the next step. It also costs time:
// four keys in a row take at least a second.
void DesktopGame::Key(const char* key) const {
  X(std::string("xdotool key ") + key);
  std::this_thread::sleep_for(250ms);
}

void DesktopGame::StartGame(const std::vector<std::string>& extra_env, const std::vector<std::string>& args) {
  // The system's D-Bus library keeps a buffer to the end, which a leak-checking build would
  // count against the program; the count of what was suppressed would add lines to stderr.
  const fs::path suppressions = Folder / "lsan.supp";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the game starts.
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  std::vector<std::string> env = {"DISPLAY=" + Display.Name(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                                  "SDL_FRAMEBUFFER_ACCELERATION=0",
                                  "LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions.string()};
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  // A settings folder of the test's own, never the user's; after extra_env, which may name another.
  env.push_back("XDG_CONFIG_HOME=" + (Folder / "config").string());
  // Taken before the launch, so a time measured from here includes the program's start-up.
  Started = std::chrono::steady_clock::now();
  // With a prefix, the prefix is the program that is run, and zolt2 and its arguments become
  // arguments to it.
  std::vector<std::string> command = CommandPrefix;
  command.push_back(ZOLT2_PATH);
  command.insert(command.end(), args.begin(), args.end());
  Game = StartChild(command, env, (Folder / "stdout.txt").string(), (Folder / "stderr.txt").string());
  ASSERT_GT(Game, 0);

  bool ended = false;
  const unsigned long window = AwaitGameWindow(Display, Game, 15s, ended);
  // The ASSERTs return from this method only; a test has to check HasFatalFailure before it goes
  // on.
  ASSERT_FALSE(ended) << "zolt2 ended early: " << ReadFile(Folder / "stderr.txt");
  ASSERT_NE(window, 0ul) << "no window titled ZOLT 2 appeared";
  Window = std::to_string(window);
  // The place is worked out once, here. If the window moved or changed size later, Surface would
  // have to be placed again before the next comparison.
  PlaceSurface();
}

void DesktopGame::PlaceSurface() {
  WindowPlace place;
  ASSERT_TRUE(ParseWindowPlace(X("xdotool getwindowgeometry --shell " + Window), place));
  Surface = SurfaceIn(place);
  ASSERT_GE(Surface.Scale, 1);
}

// With --sync xdotool waits until the window has the focus, so a Key straight after it reaches the
// game.
void DesktopGame::FocusGame() const { X("xdotool windowfocus --sync " + Window); }

void DesktopGame::TakeScreenshot(ScreenImage& screen) const {
  std::string error;
  ASSERT_TRUE(DecodeXwd(X("xwd -root -silent"), screen, error)) << error;
  // The comparisons index the screenshot without checks of their own, so a surface reaching past
  // its edge must stop here. Callers check HasFatalFailure before they use the image.
  ASSERT_LE(Surface.Left + 640 * Surface.Scale, screen.Width);
  ASSERT_LE(Surface.Top + 480 * Surface.Scale, screen.Height);
}

void DesktopGame::ExpectScreenShows(const Picture& expected) const {
  ScreenImage screen;
  TakeScreenshot(screen);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  std::string first_mismatch;
  EXPECT_EQ(CountMismatches(screen, Surface, expected, WholeSurface, first_mismatch), 0)
      << "first at " << first_mismatch;
}

// Polls until the region matches and returns the time just after the deciding shot, so the picture
// was on the screen no later than that. A timeout is recorded as a failure and still returns a
// time.
std::chrono::steady_clock::time_point DesktopGame::AwaitPicture(ScreenImage& screen, const Picture& expected,
                                                               const SurfaceRegion& region,
                                                               std::chrono::milliseconds timeout,
                                                               std::string& first_mismatch) const {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    TakeScreenshot(screen);
    const auto taken = std::chrono::steady_clock::now();
    if (HasFatalFailure()) return taken;
    if (CountMismatches(screen, Surface, expected, region, first_mismatch) == 0) return taken;
    // The deadline is tested after the comparison, so at least one shot is judged however short
    // the timeout.
    if (taken >= give_up) {
      ADD_FAILURE() << "the screen did not show the picture in time";
      return taken;
    }
    std::this_thread::sleep_for(100ms);
  }
}

// Unlike AwaitPicture, a timeout records no failure: the caller decides what it means. False can
// also mean that a screenshot failed, which HasFatalFailure tells apart. The last shot stays in
// screen for the caller's message.
bool DesktopGame::AwaitScreen(ScreenImage& screen, const std::function<bool(const ScreenImage&)>& shows,
                              std::chrono::milliseconds timeout) const {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    TakeScreenshot(screen);
    if (HasFatalFailure()) return false;
    if (shows(screen)) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(50ms);
  }
}

void DesktopGame::AwaitScreenShows(const Picture& expected, std::chrono::milliseconds timeout) const {
  ScreenImage screen;
  if (AwaitScreen(screen, [&](const ScreenImage& seen) { return ScreenShows(seen, Surface, expected, WholeSurface); },
                  timeout) ||
      HasFatalFailure())
    return;
  // The message is built from the last shot the wait took, not from a new one that might show
  // something else.
  std::string first_mismatch;
  CountMismatches(screen, Surface, expected, WholeSurface, first_mismatch);
  ADD_FAILURE() << "the screen never showed the picture; first at " << first_mismatch;
}

const Picture& ScriptedSetupScreen(const std::vector<std::string>& args) {
  static std::map<std::vector<std::string>, Picture> setups;
  // References into a std::map stay valid as other entries are added, so returning one is sound. A
  // failed run leaves its entry empty, and the next call with the same arguments tries again.
  Picture& setup = setups[args];
  if (setup.Pixels.empty()) {
    const ScriptRun scripted = RunScript("5000 Esc\n", {3000}, args);
    EXPECT_EQ(scripted.Status, 0) << scripted.Stderr;
    EXPECT_EQ(scripted.Shots.size(), 1u) << scripted.Stderr;
    if (scripted.Status == 0 && scripted.Shots.size() == 1) setup = scripted.Shots[0];
  }
  return setup;
}

void DesktopGame::AwaitSetupScreen(const std::vector<std::string>& args) const {
  const Picture& setup = ScriptedSetupScreen(args);
  ASSERT_FALSE(setup.Pixels.empty()) << "the scripted setup screen";
  AwaitScreenShows(setup);
}

void DesktopGame::AwaitFirstRound() const {
  const Picture& round = ScriptedFirstRound();
  ASSERT_FALSE(round.Pixels.empty()) << "the scripted match";
  ScreenImage screen;
  // Only the scoreboard is compared, since the scripted picture is from one moment of the
  // countdown and its lights change.
  if (AwaitScreen(screen, [&](const ScreenImage& seen) { return ScreenShows(seen, Surface, round, Scoreboard); }) ||
      HasFatalFailure())
    return;
  std::string first_mismatch;
  CountMismatches(screen, Surface, round, Scoreboard, first_mismatch);
  ADD_FAILURE() << "the first round's scoreboard never showed; first at " << first_mismatch;
}

bool DesktopGame::SeesThankYou(std::chrono::milliseconds timeout) const {
  // With only a few pixels to compare, almost any screen could pass for the thank-you screen, so a
  // short list is a failure of the scripted run.
  if (MatchEnd().X.size() < 1000) {
    ADD_FAILURE() << "the scripted thank-you screen has no lines";
    return false;
  }
  ScreenImage screen;
  return AwaitScreen(screen, [&](const ScreenImage& seen) { return ShowsThankYou(seen, Surface); }, timeout);
}

// An Escape may be lost in a crash sequence, so up to seven looks of 3 s each follow, with another
// Escape after each miss. An extra Escape may also leave the thank-you screen before it is seen,
// which is why a game that has ended passes as well. Space is pressed only when the screen was
// seen, to leave it.
void DesktopGame::EndTheMatchWithEscape() const {
  Key("Escape");
  bool shown = false;
  for (int press = 1; press < 8 && WaitChild(Game, 0ms) == -1 && !(shown = SeesThankYou(3s)); ++press) Key("Escape");
  if (shown) Key("space");
  EXPECT_TRUE(shown || WaitChild(Game, 0ms) != -1) << "the thank-you screen never showed";
}

void DesktopGame::AwaitThankYou() const { EXPECT_TRUE(SeesThankYou(StateDeadline)) << "the thank-you screen never showed"; }

int DesktopGame::WaitForGameEnd(std::chrono::milliseconds timeout) {
  const int status = WaitChild(Game, timeout);
  // -1 means still running: Game is then kept, so that TearDown can kill it.
  if (status != -1) Game = -1;
  return status;
}
