// The real zolt2 on its ways out under a virtual X display: no display, no sound device, the
// window closed, SIGTERM, SIGINT and Ctrl-C at every phase, and a flood of keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop_session.h"
#include "script_runner.h"
#include "x_close_request.h"
#include "x_display.h"
#include "xwd_image.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The longest a way out may take from the event to the end of the process; a sanitizer's
// leak check at the end takes its own time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double ExitBoundMs = 1000;
#else
constexpr double ExitBoundMs = 200;
#endif

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Phases of the program, in milliseconds from Enter (the match) or from the window (the fade),
// taken from the scripted program that runs the same code on a virtual clock.
struct Timeline {
  double CountdownMiddleMs = 0;
  double MatchMiddleMs = 0;
  double CrashMiddleMs = 0;
};

Timeline MeasureTimeline() {
  Timeline t;
  const ScriptRun run = RunScript("1000 Enter\n60000 Esc\n61000 Space\n");
  long long enter_us = -1, first_move_us = -1, crash_us = -1;
  for (const TraceEvent& e : run.Trace) {
    if (e.Kind == "key" && e.Value == 13 && enter_us < 0) enter_us = e.TimeUs;
    if (e.Kind == "sound" && e.Value == 1000 && first_move_us < 0) first_move_us = e.TimeUs;
    if (e.Kind == "sound" && e.Value == 50 && crash_us < 0) crash_us = e.TimeUs;
  }
  if (enter_us < 0 || first_move_us < 0 || crash_us < 0) return t;
  t.CountdownMiddleMs = (first_move_us - enter_us) / 2000.0;
  t.MatchMiddleMs = ((first_move_us + crash_us) / 2 - enter_us) / 1000.0;
  // The low tone lasts 40 ms; then the trail turns to wrecks, one frame per ball.
  t.CrashMiddleMs = (crash_us - enter_us) / 1000.0 + 40 + 150;
  return t;
}


class FaultPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"Xvfb", "xdotool", "xwd"})
      if (!ProgramOnPath(program)) GTEST_SKIP() << program << " is not installed";
    std::string pattern = (fs::temp_directory_path() / "zolt2-faults-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Folder = pattern;
    // The system's D-Bus library keeps a buffer to the end, which a leak-checking build would
    // count against the program.
    std::ofstream(Folder / "lsan.supp") << "leak:libdbus-1.so\n";
    Xvfb = StartVirtualDisplay();
    if (Xvfb.Number < 0) GTEST_SKIP() << "Xvfb did not start";
  }

  void TearDown() override {
    if (Game > 0) KillChild(Game);
    StopVirtualDisplay(Xvfb);
    std::error_code ignored;
    if (!Folder.empty()) fs::remove_all(Folder, ignored);
  }

  std::vector<std::string> Env(const std::string& audio = "dummy") const {
    return {"SDL_AUDIODRIVER=" + audio, "LSAN_OPTIONS=print_suppressions=0:suppressions=" + (Folder / "lsan.supp").string(),
            "XDG_CONFIG_HOME=" + (Folder / "config").string()};
  }

  void StartGame(std::vector<std::string> env) {
    Game = StartChild({ZOLT2_PATH}, env, (Folder / "stdout.txt").string(), (Folder / "stderr.txt").string());
    ASSERT_GT(Game, 0);
  }

  // Starts the game in the virtual display in software all the way, and waits for its window.
  void StartInDisplay(const std::string& audio = "dummy") {
    std::vector<std::string> env = Env(audio);
    for (const char* e : {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software"}) env.emplace_back(e);
    env.push_back("DISPLAY=" + Xvfb.Name());
    StartGame(env);
    AwaitWindow();
  }

  // Waits until the game's window appears (15 s at most), notes when, and gives it the focus.
  void AwaitWindow() {
    bool ended = false;
    Window = AwaitGameWindow(Xvfb, Game, 15s, ended);
    ASSERT_FALSE(ended) << "zolt2 ended early: " << Stderr();
    ASSERT_NE(Window, 0ul) << "no window titled ZOLT 2 appeared";
    WindowAt = Clock::now();
    X("xdotool windowfocus --sync " + std::to_string(Window));
  }

  std::string X(const std::string& command) const { return CommandOutput("DISPLAY=" + Xvfb.Name() + " " + command); }

  // Waits for the setup screen once its title has faded in (StateDeadline at most): a failure
  // when it never shows.
  void AwaitSetupScreen() {
    const Picture& setup = ScriptedSetupScreen();
    ASSERT_FALSE(setup.Pixels.empty()) << "the scripted setup screen";
    WindowPlace place;
    ASSERT_TRUE(ParseWindowPlace(X("xdotool getwindowgeometry --shell " + std::to_string(Window)), place));
    const SurfacePlace surface = SurfaceIn(place);
    ASSERT_GE(surface.Scale, 1);
    for (const auto give_up = Clock::now() + StateDeadline;;) {
      ScreenImage screen;
      std::string error;
      ASSERT_TRUE(DecodeXwd(X("xwd -root -silent"), screen, error)) << error;
      ASSERT_LE(surface.Left + 640 * surface.Scale, screen.Width);
      ASSERT_LE(surface.Top + 480 * surface.Scale, screen.Height);
      if (ScreenShows(screen, surface, setup, WholeSurface)) return;
      ASSERT_LT(Clock::now(), give_up) << "the setup screen never showed: " << Stderr();
      std::this_thread::sleep_for(50ms);
    }
  }

  void PressEnter() {
    X("xdotool key Return");
    EnterAt = Clock::now();
  }

  // Waits for the game to end, watching closely; the status (-1 if still running), and how
  // long after since it ended.
  int WaitEnd(Clock::time_point since, std::chrono::milliseconds timeout, double& elapsed_ms) {
    const auto give_up = since + timeout;
    for (;;) {
      int status = 0;
      const pid_t ended = waitpid(Game, &status, WNOHANG);
      const auto now = Clock::now();
      if (ended == Game) {
        Game = -1;
        elapsed_ms = std::chrono::duration<double, std::milli>(now - since).count();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (now >= give_up) return -1;
      std::this_thread::sleep_for(500us);
    }
  }

  std::string Stdout() const { return ReadFile(Folder / "stdout.txt"); }
  std::string Stderr() const { return ReadFile(Folder / "stderr.txt"); }

  fs::path Folder;
  VirtualDisplay Xvfb;
  pid_t Game = -1;
  unsigned long Window = 0;
  Clock::time_point WindowAt, EnterAt;
};

// ---- No display -------------------------------------------------------------------------

TEST_F(FaultPaths, WithoutADisplayEndsWithOneLineAndStatusOne) {
  // A display number no server listens on.
  int dead = Xvfb.Number + 37;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(dead))) ++dead;
  struct Case {
    const char* Name;
    std::vector<std::string> Env;
  };
  const Case cases[] = {
      {"no DISPLAY, SDL choosing its driver", {}},
      {"dead DISPLAY, SDL choosing its driver", {"DISPLAY=:" + std::to_string(dead)}},
      {"dead DISPLAY, x11 asked for", {"DISPLAY=:" + std::to_string(dead), "SDL_VIDEODRIVER=x11"}},
  };
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> env = Env();
    env.insert(env.end(), c.Env.begin(), c.Env.end());
    StartGame(env);
    double elapsed_ms = 0;
    EXPECT_EQ(WaitEnd(Clock::now(), 10s, elapsed_ms), 1);
    if (Game > 0) KillChild(Game), Game = -1;
    const std::string err = Stderr();
    EXPECT_EQ(LineCount(err), 1) << err;
    EXPECT_EQ(err.rfind("zolt2: ", 0), 0u) << err;
    EXPECT_EQ(Stdout(), "");
    std::printf("[ figure ] %s: status 1 after %.0f ms: %s", c.Name, elapsed_ms, err.c_str());
  }
}

// ---- No sound device ----------------------------------------------------------------------

TEST_F(FaultPaths, WithoutASoundDeviceWarnsOnceAndPlays) {
  StartInDisplay("no-such-driver");
  // The warning, written as the sound is opened.
  for (const auto give_up = Clock::now() + StateDeadline; LineCount(Stderr()) == 0 && Clock::now() < give_up;)
    std::this_thread::sleep_for(20ms);
  const std::string err = Stderr();
  EXPECT_EQ(LineCount(err), 1) << err;
  EXPECT_NE(err.find("no audio device"), std::string::npos) << err;
  X("xdotool key Escape");
  double elapsed_ms = 0;
  EXPECT_EQ(WaitEnd(Clock::now(), 5s, elapsed_ms), 0) << Stderr();
  EXPECT_EQ(LineCount(Stdout()), 12) << Stdout();
  EXPECT_EQ(Stderr(), err);
}

// ---- Breaks: the window closed, signals, Ctrl-C ----------------------------------------------

enum class Phase { Fade, SetupWait, Countdown, Match, Crash };
// Terminate is SIGTERM or a signal that ends the game the same way.
enum class Way { CloseWindow, Terminate, Interrupt, CtrlC };

struct BreakCase {
  const char* Name;
  Phase When;
  Way How;
  int Signal = SIGTERM;  // of Terminate
};

class BreakPaths : public FaultPaths, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakPaths, EndAtOnceWithCaretCAndStatus255) {
  const BreakCase& c = GetParam();
  static const Timeline timeline = MeasureTimeline();
  ASSERT_GT(timeline.CrashMiddleMs, 0) << "the scripted match shows no crash";
  StartInDisplay();
  switch (c.When) {
    case Phase::Fade: std::this_thread::sleep_until(WindowAt + 600ms); break;
    case Phase::SetupWait: AwaitSetupScreen(); break;
    case Phase::Countdown:
    case Phase::Match:
    case Phase::Crash: {
      AwaitSetupScreen();
      ASSERT_FALSE(HasFatalFailure());
      // The break comes at the middle of the phase on the scripted program's timeline from Enter.
      PressEnter();
      const double at_ms = c.When == Phase::Countdown ? timeline.CountdownMiddleMs
                           : c.When == Phase::Match   ? timeline.MatchMiddleMs
                                                      : timeline.CrashMiddleMs;
      std::this_thread::sleep_until(EnterAt + std::chrono::microseconds(static_cast<long long>(at_ms * 1000)));
      break;
    }
  }
  ASSERT_EQ(WaitChild(Game, 0ms), -1) << "zolt2 ended early: " << Stderr();
  const auto sent = Clock::now();
  switch (c.How) {
    case Way::CloseWindow: ASSERT_TRUE(SendCloseRequest(Xvfb.Name(), Window)); break;
    case Way::Terminate: kill(Game, c.Signal); break;
    case Way::Interrupt: kill(Game, SIGINT); break;
    case Way::CtrlC: X("xdotool key ctrl+c"); break;
  }
  double elapsed_ms = 0;
  const int status = WaitEnd(sent, 5s, elapsed_ms);
  EXPECT_EQ(status, 255) << Stderr();
  EXPECT_LE(elapsed_ms, ExitBoundMs);
  // Nothing written after the break: no exit text, no second line.
  EXPECT_EQ(Stdout(), "^C\n");
  EXPECT_EQ(Stderr(), "");
  RecordProperty("end_ms", std::to_string(elapsed_ms));
  std::printf("[ figure ] %s: status %d after %.1f ms\n", c.Name, status, elapsed_ms);
}

// SIGINT and Ctrl-C are the break key: noted at once and acted on at the next key read, which
// comes at the end of every pass of the match and at once on the setup screen. During a long
// delay (the fade) the break waits for that read, so those are tested where keys are read.
INSTANTIATE_TEST_SUITE_P(
    EveryPhase, BreakPaths,
    ::testing::Values(BreakCase{"CloseDuringFade", Phase::Fade, Way::CloseWindow},
                      BreakCase{"CloseDuringCountdown", Phase::Countdown, Way::CloseWindow},
                      BreakCase{"CloseDuringCrash", Phase::Crash, Way::CloseWindow},
                      BreakCase{"CloseDuringMatch", Phase::Match, Way::CloseWindow},
                      BreakCase{"SigtermDuringFade", Phase::Fade, Way::Terminate},
                      BreakCase{"SigtermDuringCountdown", Phase::Countdown, Way::Terminate},
                      BreakCase{"SigtermDuringCrash", Phase::Crash, Way::Terminate},
                      BreakCase{"SigtermDuringMatch", Phase::Match, Way::Terminate},
                      BreakCase{"SighupDuringFade", Phase::Fade, Way::Terminate, SIGHUP},
                      BreakCase{"SighupDuringMatch", Phase::Match, Way::Terminate, SIGHUP},
                      BreakCase{"SigquitOnSetupScreen", Phase::SetupWait, Way::Terminate, SIGQUIT},
                      BreakCase{"SigquitDuringCrash", Phase::Crash, Way::Terminate, SIGQUIT},
                      BreakCase{"SigpipeDuringCountdown", Phase::Countdown, Way::Terminate, SIGPIPE},
                      BreakCase{"SigpipeDuringMatch", Phase::Match, Way::Terminate, SIGPIPE},
                      BreakCase{"Sigusr1DuringFade", Phase::Fade, Way::Terminate, SIGUSR1},
                      BreakCase{"Sigusr1OnSetupScreen", Phase::SetupWait, Way::Terminate, SIGUSR1},
                      BreakCase{"SigintOnSetupScreen", Phase::SetupWait, Way::Interrupt},
                      BreakCase{"SigintDuringMatch", Phase::Match, Way::Interrupt},
                      BreakCase{"CtrlCOnSetupScreen", Phase::SetupWait, Way::CtrlC},
                      BreakCase{"CtrlCDuringMatch", Phase::Match, Way::CtrlC}),
    [](const ::testing::TestParamInfo<BreakCase>& param_info) { return std::string(param_info.param.Name); });

// ---- Standard output closed by its reader ----------------------------------------------------

// The exit text meets a pipe nobody reads any more: the game ends as SIGTERM ends it (the "^C"
// goes nowhere), not by SIGPIPE's default action.
TEST_F(FaultPaths, AClosedStandardOutputEndsTheGameAsSigtermDoes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  std::vector<std::string> env = Env();
  for (const char* e : {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software"}) env.emplace_back(e);
  env.push_back("DISPLAY=" + Xvfb.Name());
  Game = StartChildOnFd({ZOLT2_PATH}, env, fds[1], (Folder / "stderr.txt").string());
  close(fds[1]);
  ASSERT_GT(Game, 0);
  AwaitWindow();
  ASSERT_FALSE(HasFatalFailure());
  AwaitSetupScreen();
  ASSERT_FALSE(HasFatalFailure());
  X("xdotool key Escape");
  double elapsed_ms = 0;
  EXPECT_EQ(WaitEnd(Clock::now(), 5s, elapsed_ms), 255);
  EXPECT_EQ(Stderr(), "");
}

// ---- A flood of keys ---------------------------------------------------------------------------

// Surface pixels whose colour on the screen differs from the picture's.
int CountMismatches(const ScreenImage& screen, const WindowPlace& place, const Picture& expected) {
  const int scale = std::min(place.Width / 640, place.Height / 480);
  if (scale < 1) return -1;
  const int left = place.X + (place.Width - 640 * scale) / 2;
  const int top = place.Y + (place.Height - 480 * scale) / 2;
  if (left < 0 || top < 0 || left + 640 * scale > screen.Width || top + 480 * scale > screen.Height) return -1;
  int mismatches = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* colour = &expected.Colours[expected.At(x, y) * 3];
      const uint8_t* seen = screen.At(left + x * scale, top + y * scale);
      if (seen[0] != colour[0] || seen[1] != colour[1] || seen[2] != colour[2]) ++mismatches;
    }
  return mismatches;
}

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += " " + key;
  return keys;
}

TEST_F(FaultPaths, AFloodOfKeysKeepsOrderAndStillEndsOnEscape) {
  // A thousand keys in blocks that each drive a size to its limit, so that keys the full queue
  // drops cannot change where it ends: the ball's size ends at its largest (Right after Left)
  // and the arena's at its largest (Up after Down) only if the blocks came in order.
  const std::string flood =
      Repeat("Left", 250) + Repeat("Right", 250) + Repeat("Down", 250) + Repeat("Up", 250);
  // Then a burst shorter than the queue, where every key counts: a doubled, lost or reordered
  // key would leave other sizes (ball 12 - 3 = 9, arena 110 - 2 * 5 = 100).
  const std::string burst = Repeat("Left Right", 55) + Repeat("Left", 3) + Repeat("Down", 2);
  // The same keys on the virtual clock, one a millisecond, each taken before the next comes.
  std::string script;
  int at_ms = 3000;
  auto add = [&](const char* key, int times) {
    for (int i = 0; i < times; ++i) script += std::to_string(at_ms++) + " " + key + "\n";
  };
  for (const char* key : {"Left", "Right", "Down", "Up"}) add(key, 250);
  at_ms = 6000;
  for (int i = 0; i < 55; ++i) add("Left", 1), add("Right", 1);
  add("Left", 3);
  add("Down", 2);
  script += "10000 Esc\n";
  // The setup screen faded in, the sizes after the flood (both at their largest), and after the burst.
  const ScriptRun scripted = RunScript(script, {2900, 5900, 9000});
  ASSERT_EQ(scripted.Status, 0) << scripted.Stderr;
  ASSERT_EQ(scripted.Shots.size(), 3u);

  StartInDisplay();
  ASSERT_FALSE(HasFatalFailure());
  WindowPlace place;
  ASSERT_TRUE(ParseWindowPlace(X("xdotool getwindowgeometry --shell " + std::to_string(Window)), place));
  ScreenImage screen;
  // Screenshots until the window shows picture (StateDeadline at most): its mismatches then.
  const auto await_picture = [&](const Picture& picture) {
    const auto give_up = Clock::now() + StateDeadline;
    for (;;) {
      std::string error;
      if (!DecodeXwd(X("xwd -root -silent"), screen, error)) {
        ADD_FAILURE() << error;
        return -1;
      }
      const int mismatches = CountMismatches(screen, place, picture);
      if (mismatches == 0 || Clock::now() >= give_up) return mismatches;
      std::this_thread::sleep_for(100ms);
    }
  };
  EXPECT_EQ(await_picture(scripted.Shots[0]), 0) << "the setup screen did not show";
  const auto flood_start = Clock::now();
  X("xdotool key --delay 1" + flood);
  const double flood_ms = std::chrono::duration<double, std::milli>(Clock::now() - flood_start).count();
  // Every key that redraws the previews is shown for one refresh before the next is taken, so
  // a full queue takes over two seconds to drain. Its drain cannot be seen (the sizes reach their
  // largest long before the last keys are taken), and the burst must find it empty: time enough.
  std::this_thread::sleep_for(3000ms);
  EXPECT_EQ(await_picture(scripted.Shots[1]), 0) << "the sizes shown after the flood are not both the largest";
  const auto burst_start = Clock::now();
  X("xdotool key --delay 1" + burst);
  const double burst_ms = std::chrono::duration<double, std::milli>(Clock::now() - burst_start).count();
  EXPECT_EQ(await_picture(scripted.Shots[2]), 0) << "the sizes shown are not ball 9, arena 100";
  ASSERT_EQ(WaitChild(Game, 0ms), -1) << "zolt2 ended early: " << Stderr();

  const auto escape_at = Clock::now();
  X("xdotool key Escape");
  double elapsed_ms = 0;
  EXPECT_EQ(WaitEnd(escape_at, 5s, elapsed_ms), 0) << Stderr();
  EXPECT_EQ(Stdout(), scripted.Stdout);
  std::printf("[ figure ] flood of 1000 keys sent in %.0f ms, burst of 115 keys in %.0f ms, ended %.0f ms after Escape\n",
              flood_ms, burst_ms, elapsed_ms);
}

}  // namespace
