// The real zolt2's ways out, many times over on a machine kept busy: every way out, on every
// screen, ends with its own status and text, and nothing on stderr. Not part of the normal suite
// (it takes minutes); tools/test.sh runs it. ZOLT_STRESS_RUNS (default 22) games in all, with
// ZOLT_STRESS_LOAD busy processes (default: one fewer than the processors); ZOLT_STRESS_ONLY
// keeps the ways out whose name holds that text; ZOLT2_UNDER_TEST names another zolt2 to try.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"
#include "script_runner.h"
#include "x_close_request.h"
#include "x_display.h"
#include "xwd_image.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class Screen { Setup, Match, ThankYou };
enum class Way { Normal, CloseWindow, Terminate, Interrupt };

struct ExitCase {
  const char* Name;
  Screen Where;
  Way How;
};

// Normal on the setup screen is Escape; on the thank-you screen, a key.
constexpr ExitCase Cases[] = {
    {"escape on the setup screen", Screen::Setup, Way::Normal},
    {"a key on the thank-you screen", Screen::ThankYou, Way::Normal},
    {"closed on the setup screen", Screen::Setup, Way::CloseWindow},
    {"closed during the match", Screen::Match, Way::CloseWindow},
    {"closed on the thank-you screen", Screen::ThankYou, Way::CloseWindow},
    {"SIGTERM on the setup screen", Screen::Setup, Way::Terminate},
    {"SIGTERM during the match", Screen::Match, Way::Terminate},
    {"SIGTERM on the thank-you screen", Screen::ThankYou, Way::Terminate},
    {"SIGINT on the setup screen", Screen::Setup, Way::Interrupt},
    {"SIGINT during the match", Screen::Match, Way::Interrupt},
    {"SIGINT on the thank-you screen", Screen::ThankYou, Way::Interrupt},
};

int EnvNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

class ExitStress : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"Xvfb", "xdotool", "xwd", "yes"})
      if (!ProgramOnPath(program)) GTEST_SKIP() << program << " is not installed";
    Xvfb = StartVirtualDisplay();
    if (Xvfb.Number < 0) GTEST_SKIP() << "Xvfb did not start";
    const int load = EnvNumber("ZOLT_STRESS_LOAD", std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) - 1));
    for (int i = 0; i < load; ++i) Load.push_back(StartChild({"/usr/bin/yes"}, {}, "/dev/null", "/dev/null"));
  }

  void TearDown() override {
    if (Game > 0) KillChild(Game);
    for (pid_t busy : Load)
      if (busy > 0) KillChild(busy);
    StopVirtualDisplay(Xvfb);
  }

  std::string X(const std::string& command) const { return CommandOutput("DISPLAY=" + Xvfb.Name() + " " + command); }

  // Takes screenshots of the window until shows holds (StateDeadline at most): false when it
  // never did, or when the game ended first.
  bool AwaitShown(unsigned long window, const std::function<bool(const ScreenImage&, const SurfacePlace&)>& shows) {
    WindowPlace place;
    if (!ParseWindowPlace(X("xdotool getwindowgeometry --shell " + std::to_string(window)), place)) return false;
    const SurfacePlace surface = SurfaceIn(place);
    const auto give_up = Clock::now() + StateDeadline;
    for (;;) {
      ScreenImage screen;
      std::string error;
      if (WaitChild(Game, 0ms) != -1) return false;
      if (DecodeXwd(X("xwd -root -silent"), screen, error) && surface.Scale >= 1 &&
          surface.Left + 640 * surface.Scale <= screen.Width && surface.Top + 480 * surface.Scale <= screen.Height &&
          shows(screen, surface))
        return true;
      if (Clock::now() >= give_up) return false;
      std::this_thread::sleep_for(50ms);
    }
  }

  // One game, ended as the case says; an empty string when it ended as it should.
  std::string Play(const ExitCase& c, const std::string& exit_text, const Picture& setup) {
    const char* path = std::getenv("ZOLT2_UNDER_TEST");
    const std::string out = (Folder / "stdout.txt").string(), err = (Folder / "stderr.txt").string();
    Game = StartChild({path != nullptr ? path : ZOLT2_PATH},
                      {"DISPLAY=" + Xvfb.Name(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                       "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + (Folder / "config").string()},
                      out, err);
    if (Game <= 0) return "did not start";
    bool ended = false;
    const unsigned long window = AwaitGameWindow(Xvfb, Game, 20s, ended);
    if (ended) return "ended early: " + ReadFile(err);
    if (window == 0) return "no window";
    X("xdotool windowfocus --sync " + std::to_string(window));
    // The title has faded in; then into the match, and out of it to the thank-you screen.
    if (!AwaitShown(window,
                    [&](const ScreenImage& s, const SurfacePlace& p) { return ScreenShows(s, p, setup, WholeSurface); }))
      return "the setup screen did not show: " + ReadFile(err);
    if (c.Where != Screen::Setup) {
      X("xdotool key Return");
      if (!AwaitShown(window, [&](const ScreenImage& s, const SurfacePlace& p) {
            return ScreenShows(s, p, ScriptedFirstRound(), Scoreboard) &&
                   ScreenShows(s, p, ScriptedCountdownOver(), Lights);
          }))
        return "the match did not come into play: " + ReadFile(err);
      X("xdotool key z");
    }
    if (c.Where == Screen::ThankYou) {
      X("xdotool key Escape");
      if (!AwaitShown(window, ShowsThankYou)) return "the thank-you screen did not show: " + ReadFile(err);
    }
    if (WaitChild(Game, 0ms) != -1) return "ended before the way out: " + ReadFile(err);
    switch (c.How) {
      case Way::Normal: X(c.Where == Screen::Setup ? "xdotool key Escape" : "xdotool key space"); break;
      case Way::CloseWindow: SendCloseRequest(Xvfb.Name(), window); break;
      case Way::Terminate: kill(Game, SIGTERM); break;
      case Way::Interrupt: kill(Game, SIGINT); break;
    }
    const int status = WaitChild(Game, 20s);
    if (status == -1) return "did not end";
    Game = -1;
    const int wanted_status = c.How == Way::Normal ? 0 : 255;
    const std::string wanted_out = c.How == Way::Normal ? exit_text : "^C\n";
    const std::string seen_out = ReadFile(out), seen_err = ReadFile(err);
    if (status == wanted_status && seen_out == wanted_out && seen_err.empty()) return "";
    return "status " + std::to_string(status) + ", " + std::to_string(seen_out.size()) + " bytes on stdout, stderr: " +
           seen_err;
  }

  const ScratchFolder Scratch;  // removed with everything in it when the test ends
  const fs::path Folder{Scratch.Path};
  VirtualDisplay Xvfb;
  std::vector<pid_t> Load;
  pid_t Game = -1;
};

TEST_F(ExitStress, EveryWayOutEndsWithItsOwnStatusAndTextUnderLoad) {
  const ScriptRun scripted = RunScript("5000 Esc\n", {3000});
  ASSERT_EQ(scripted.Status, 0) << scripted.Stderr;
  ASSERT_EQ(scripted.Shots.size(), 1u);
  const char* only = std::getenv("ZOLT_STRESS_ONLY");
  std::vector<ExitCase> cases;
  for (const ExitCase& c : Cases)
    if (only == nullptr || std::string(c.Name).find(only) != std::string::npos) cases.push_back(c);
  ASSERT_FALSE(cases.empty()) << "no way out is named like " << only;
  const int runs = EnvNumber("ZOLT_STRESS_RUNS", 2 * static_cast<int>(std::size(Cases)));
  int failures = 0;
  for (int i = 0; i < runs; ++i) {
    const ExitCase& c = cases[static_cast<size_t>(i) % cases.size()];
    const std::string fault = Play(c, scripted.Stdout, scripted.Shots[0]);
    if (fault.empty()) continue;
    ++failures;
    ADD_FAILURE() << "run " << i + 1 << ", " << c.Name << ": " << fault;
  }
  std::printf("[ figure ] %d of %d runs under a load of %zu busy processes ended wrongly\n", failures, runs,
              Load.size());
}

}  // namespace
