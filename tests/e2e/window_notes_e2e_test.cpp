// The window's notes over the picture, never in it: a screenshot saved (also while paused), and
// the setup screen's hint of its keys after a few idle seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The band a note covers near the top of the picture, and the picture below it.
constexpr SurfaceRegion NoteBand{0, 24, 639, 56};
constexpr SurfaceRegion BelowTheNote{0, 57, 639, 479};
// The part of the picture the pause's own note leaves free, below the note's band.
constexpr SurfaceRegion BelowTheNoteAbovePause{0, 57, 639, 175};

std::vector<fs::path> PicturesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// Waits until folder holds count pictures; false when it never does.
bool AwaitPictures(const fs::path& folder, size_t count) {
  for (auto give_up = std::chrono::steady_clock::now() + StateDeadline; std::chrono::steady_clock::now() < give_up;) {
    if (PicturesIn(folder).size() >= count) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

TEST_F(DesktopGame, AScreenshotSaysSoOverThePictureAndWorksWhilePaused) {
  const fs::path pictures = Folder / "Pictures";
  fs::create_directory(pictures);
  StartGame({"SDL_AUDIODRIVER=dummy", "XDG_PICTURES_DIR=" + pictures.string()});
  ASSERT_FALSE(HasFatalFailure());
  AwaitSetupScreen();
  FocusGame();
  const Picture& setup = ScriptedSetupScreen();
  Key("F12");
  ScreenImage screen;
  EXPECT_TRUE(AwaitScreen(screen, [&](const ScreenImage& seen) {
    return ScreenShows(seen, Surface, setup, BelowTheNote) && !ScreenShows(seen, Surface, setup, NoteBand);
  })) << "no note over the picture";
  ASSERT_TRUE(AwaitPictures(pictures, 1));
  // The note goes, and the picture saved is the game's own, without it.
  AwaitScreenShows(setup);
  EXPECT_EQ(PictureDifference(ReadPicture(PicturesIn(pictures)[0].string()), setup, WholeSurface), 0);

  // Paused: F12 saves the picture all the same, and says so over it.
  Key("p");
  Key("F12");
  ASSERT_TRUE(AwaitPictures(pictures, 2)) << ReadFile(Folder / "stderr.txt");
  EXPECT_TRUE(AwaitScreen(screen, [&](const ScreenImage& seen) {
    return ScreenShows(seen, Surface, setup, BelowTheNoteAbovePause) && !ScreenShows(seen, Surface, setup, NoteBand);
  })) << "no note over the paused picture";
  for (const fs::path& saved : PicturesIn(pictures))
    EXPECT_EQ(PictureDifference(ReadPicture(saved.string()), setup, WholeSurface), 0) << saved;
  Key("p");
  Key("Escape");
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
  const std::string err = ReadFile(Folder / "stderr.txt");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

TEST_F(DesktopGame, TheSetupScreensHintShowsAfterIdleSecondsAndGoesAtAKey) {
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitSetupScreen();
  const Picture& setup = ScriptedSetupScreen();
  ScreenImage screen;
  EXPECT_TRUE(AwaitScreen(screen, [&](const ScreenImage& seen) {
    return ScreenShows(seen, Surface, setup, BelowTheNote) && !ScreenShows(seen, Surface, setup, NoteBand);
  })) << "no hint over the setup screen";
  FocusGame();
  Key("shift");  // a key the game never reads
  AwaitScreenShows(setup);
  Key("Escape");
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
  EXPECT_EQ(ReadFile(Folder / "stderr.txt"), "");
}

}  // namespace
