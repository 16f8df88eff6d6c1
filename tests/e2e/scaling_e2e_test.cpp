// The scale modes in the real window on laptop, desktop and 4K screens: where the picture lies
// and how it is scaled in each mode, the mode a window filling the screen takes by default, the
// scale key's note over the picture, and that the key never reaches the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "desktop_session.h"

namespace {

using namespace std::chrono_literals;

enum class Mode { Whole, Sharp, Nearest };

const char* ModeName(Mode mode) {
  switch (mode) {
    case Mode::Whole: return "whole";
    case Mode::Sharp: return "sharp";
    case Mode::Nearest: return "nearest";
  }
  return "?";
}

// The scale key's order.
Mode NextMode(Mode mode) { return mode == Mode::Whole ? Mode::Sharp : mode == Mode::Sharp ? Mode::Nearest : Mode::Whole; }

struct Area {
  int X, Y, W, H;
};

// A screen, the mode a window filling it takes by default, and where the picture lies in each
// mode: whole multiples centred, or the largest 4:3 area centred.
struct ScreenCase {
  const char* Name;
  int Width, Height;
  Mode Default;
  Area Whole, Filled;
};

const ScreenCase Screens[] = {
    {"Laptop1366x768", 1366, 768, Mode::Sharp, {363, 144, 640, 480}, {171, 0, 1024, 768}},
    {"Laptop1280x800", 1280, 800, Mode::Sharp, {320, 160, 640, 480}, {107, 0, 1066, 800}},
    {"Desktop1920x1080", 1920, 1080, Mode::Whole, {320, 60, 1280, 960}, {240, 0, 1440, 1080}},
    {"Uhd3840x2160", 3840, 2160, Mode::Whole, {640, 120, 2560, 1920}, {480, 0, 2880, 2160}},
};

Area PlaceOf(const ScreenCase& screen, Mode mode) { return mode == Mode::Whole ? screen.Whole : screen.Filled; }

std::string Describe(int x, int y, const uint8_t* seen) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ") seen " + std::to_string(seen[0]) + "," +
         std::to_string(seen[1]) + "," + std::to_string(seen[2]);
}

// How a screenshot compares with the scripted picture shown in one mode at one place.
struct Comparison {
  long Faults = 0;
  std::string FirstFault;
  long Alone = 0;    // sharp: screen pixels inside one surface pixel, which must have its colour
  long Blended = 0;  // sharp: screen pixels of a colour that is none of the surface pixels under them
};

// Every screen pixel outside the picture is black. Inside, whole and nearest show the surface
// pixel under each screen pixel's centre exactly; sharp shows, in each channel, a value between
// those of the surface pixels the screen pixel covers, and exactly the colour of the one surface
// pixel a screen pixel lies inside. Rows from skip_top to skip_bottom (surface rows, the note's
// band) are left out when skip_bottom > skip_top.
Comparison Compare(const ScreenImage& screen, const Picture& picture, Mode mode, Area area, int skip_top = 0,
                   int skip_bottom = 0) {
  Comparison result;
  auto fault = [&](int x, int y, const uint8_t* seen, const std::string& wanted) {
    if (result.Faults++ == 0) result.FirstFault = Describe(x, y, seen) + ", wanted " + wanted;
  };
  for (int y = 0; y < screen.Height; ++y) {
    const int j = y - area.Y;
    const bool skipped = skip_bottom > skip_top && j >= skip_top * area.H / 480 && j < skip_bottom * area.H / 480;
    for (int x = 0; x < screen.Width; ++x) {
      const uint8_t* seen = screen.At(x, y);
      const int i = x - area.X;
      if (i < 0 || j < 0 || i >= area.W || j >= area.H) {
        if (seen[0] != 0 || seen[1] != 0 || seen[2] != 0) fault(x, y, seen, "black outside the picture");
        continue;
      }
      if (skipped) continue;
      if (mode != Mode::Sharp) {
        const int sx = (2 * i + 1) * 640 / (2 * area.W);
        const int sy = (2 * j + 1) * 480 / (2 * area.H);
        const uint8_t* colour = &picture.Colours[picture.At(sx, sy) * 3];
        if (!std::equal(colour, colour + 3, seen))
          fault(x, y, seen, "surface pixel (" + std::to_string(sx) + ", " + std::to_string(sy) + ")");
        continue;
      }
      // The surface pixels the screen pixel covers: columns c0..c1, rows r0..r1.
      const int c0 = i * 640 / area.W, c1 = ((i + 1) * 640 + area.W - 1) / area.W - 1;
      const int r0 = j * 480 / area.H, r1 = ((j + 1) * 480 + area.H - 1) / area.H - 1;
      bool within = true, matches_one = false;
      for (int channel = 0; channel < 3; ++channel) {
        int low = 255, high = 0;
        for (int r = r0; r <= r1; ++r)
          for (int c = c0; c <= c1; ++c) {
            const int value = picture.Colours[picture.At(c, r) * 3 + channel];
            low = std::min(low, value);
            high = std::max(high, value);
          }
        within = within && seen[channel] >= low && seen[channel] <= high;
      }
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
          matches_one = matches_one || std::equal(seen, seen + 3, &picture.Colours[picture.At(c, r) * 3]);
      const std::string where = "surface pixels (" + std::to_string(c0) + ".." + std::to_string(c1) + ", " +
                                std::to_string(r0) + ".." + std::to_string(r1) + ")";
      if (!within) fault(x, y, seen, "between the colours of " + where);
      if (c0 == c1 && r0 == r1) {
        ++result.Alone;
        if (!matches_one) fault(x, y, seen, "exactly the colour of " + where);
      }
      if (!matches_one) ++result.Blended;
    }
  }
  return result;
}

// The game on a display with the screen of one case.
class ScalingGame : public DesktopGame {
 protected:
  explicit ScalingGame(const ScreenCase& screen) : Case(screen) {
    Screen = std::to_string(screen.Width) + "x" + std::to_string(screen.Height) + "x24";
  }

  // The scripted setup screen, once its title has faded in.
  void ScriptSetupScreen() {
    Scripted = RunScript("5000 Esc\n", {3000});
    ASSERT_EQ(Scripted.Status, 0) << Scripted.Stderr;
    ASSERT_EQ(Scripted.Shots.size(), 1u);
  }

  // The window resized to the whole screen at its top-left corner, as full screen makes it.
  void FillScreen() {
    const ScreenCase& screen = Case;
    X("xdotool windowmove " + Window + " 0 0 windowsize " + Window + " " + std::to_string(screen.Width) + " " +
      std::to_string(screen.Height));
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    WindowPlace place;
    while (std::chrono::steady_clock::now() < give_up) {
      if (ParseWindowPlace(X("xdotool getwindowgeometry --shell " + Window), place) && place.X == 0 && place.Y == 0 &&
          place.Width == screen.Width && place.Height == screen.Height)
        return;
      std::this_thread::sleep_for(50ms);
    }
    FAIL() << "the window did not take the size of the screen";
  }

  // Takes screenshots until the picture shows in mode at its place, for up to timeout.
  Comparison AwaitMode(Mode mode, std::chrono::milliseconds timeout = StateDeadline) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      ScreenImage screen;
      TakeScreenshot(screen);
      if (HasFatalFailure()) return {};
      const Comparison seen = Compare(screen, Scripted.Shots[0], mode, PlaceOf(Case, mode));
      if (seen.Faults == 0 || std::chrono::steady_clock::now() >= give_up) {
        EXPECT_EQ(seen.Faults, 0) << ModeName(mode) << ": first at " << seen.FirstFault;
        return seen;
      }
      std::this_thread::sleep_for(200ms);
    }
  }

  const ScreenCase Case;
  ScriptRun Scripted;
};

class ScalingOnScreen : public ScalingGame, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  ScalingOnScreen() : ScalingGame(GetParam()) {}
};

class ScalingOnALaptop : public ScalingGame {
 protected:
  ScalingOnALaptop() : ScalingGame(Screens[0]) {}
};

TEST_P(ScalingOnScreen, EachModeShowsThePictureInItsPlaceAndTheKeyStepsThroughThem) {
  const ScreenCase& screen = GetParam();
  ScriptSetupScreen();
  ASSERT_FALSE(HasFatalFailure());
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  // The window opens at the largest whole multiple that fits the screen, which fills it: whole.
  AwaitScreenShows(Scripted.Shots[0]);
  ASSERT_FALSE(HasFailure());

  FillScreen();
  ASSERT_FALSE(HasFatalFailure());
  Comparison seen = AwaitMode(screen.Default);
  ASSERT_FALSE(HasFailure()) << "the default mode";
  FocusGame();
  Mode mode = screen.Default;
  for (int press = 1; press <= 3; ++press) {
    mode = NextMode(mode);
    SCOPED_TRACE(std::string("press ") + std::to_string(press) + " of Shift+F12: " + ModeName(mode));
    X("xdotool key shift+F12");
    // At once: the new mode, and the note naming it in a band near the top of the picture, for a
    // second and a half. A 4K screenshot takes long, so the first one waits for the frame a moment.
    std::this_thread::sleep_for(150ms);
    const Area place = PlaceOf(screen, mode);
    ScreenImage noted;
    Comparison around;
    const bool shown = AwaitScreen(noted, [&](const ScreenImage& seen_now) {
      around = Compare(seen_now, Scripted.Shots[0], mode, place, 20, 60);
      return around.Faults == 0 && Compare(seen_now, Scripted.Shots[0], mode, place).Faults > 0;
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(shown) << "no note over the picture in the new mode; around the note first at " << around.FirstFault;
    // Then the note goes and the whole picture shows.
    seen = AwaitMode(mode);
    if (mode == Mode::Sharp) {
      // Most of the picture keeps its pixels' own colours, and their edges blend.
      EXPECT_GT(seen.Alone, static_cast<long>(place.W) * place.H / 5);
      EXPECT_GT(seen.Blended, 0);
    }
    ASSERT_FALSE(HasFailure());
  }

  // None of the presses reached the game: the setup screen takes Escape as its first key.
  Key("Escape");
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
  EXPECT_EQ(ReadFile(Folder / "stdout.txt"), Scripted.Stdout);
  // The third press came back to the automatic choice, which is kept for the next run.
  EXPECT_EQ(mode, screen.Default);
  const std::string settings = ReadFile(Folder / "config" / "zolt2" / "settings");
  EXPECT_NE(settings.find("\nscale = auto\n"), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScalingOnScreen, ::testing::ValuesIn(Screens),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) { return std::string(param.param.Name); });

// A mode chosen on the command line holds at every size of the window; the key goes on from it.
TEST_F(ScalingOnALaptop, TheModeChosenOnTheCommandLineHolds) {
  ScriptSetupScreen();
  ASSERT_FALSE(HasFatalFailure());
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--scale", "nearest"});
  ASSERT_FALSE(HasFatalFailure());
  // At a whole multiple nearest-neighbour gives the whole picture.
  AwaitScreenShows(Scripted.Shots[0]);
  FillScreen();
  ASSERT_FALSE(HasFatalFailure());
  AwaitMode(Mode::Nearest);
  FocusGame();
  X("xdotool key shift+F12");
  AwaitMode(Mode::Whole);
  Key("Escape");
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
}

// The mode kept in the settings holds as the command line's does.
TEST_F(ScalingOnALaptop, TheModeKeptInTheSettingsHolds) {
  ScriptSetupScreen();
  ASSERT_FALSE(HasFatalFailure());
  std::filesystem::create_directories(Folder / "config" / "zolt2");
  std::ofstream(Folder / "config" / "zolt2" / "settings") << "scale = whole\n";
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitScreenShows(Scripted.Shots[0]);
  FillScreen();
  ASSERT_FALSE(HasFatalFailure());
  // Whole, where a window filling this screen would take sharp by default.
  AwaitMode(Mode::Whole);
  Key("Escape");
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
}

// The thank-you screen ends at any key the game reads: the scale key is not one of them.
TEST_F(DesktopGame, TheScaleKeyNeverReachesTheGame) {
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitSetupScreen();
  FocusGame();
  Key("Return");
  AwaitFirstRound();
  Key("Escape");
  AwaitThankYou();
  ASSERT_EQ(WaitChild(Game, 0ms), -1) << "zolt2 did not wait on the thank-you screen";
  for (int press = 0; press < 3; ++press) Key("shift+F12");
  // Nothing to wait for, as nothing must happen: time enough for the game to end if it would.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(WaitChild(Game, 0ms), -1) << "the scale key ended the thank-you screen";
  Key("space");
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
}

}  // namespace
