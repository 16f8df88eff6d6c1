// Where the screenshot key's pictures go: the user's pictures folder, in the order of choice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/screenshot.h"

namespace {

namespace fs = std::filesystem;

// Builds a scratch home with three candidate folders, then takes the choices away one at a time
// and checks that ScreenshotFolder falls to the next: the environment variable, the entry in
// user-dirs.dirs, Pictures under HOME, and last the current folder. The steps depend on their
// order, since each one needs the earlier choices to be gone.
TEST(ScreenshotFolder, ThePicturesFolderOfTheEnvironmentThenUserDirsThenHomeThenHere) {
  const fs::path home = fs::temp_directory_path() / ("zolt2-shots-" + std::to_string(getpid()));
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Bilder");
  fs::create_directories(home / "Pictures");
  fs::create_directories(home / "elsewhere");
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  std::ofstream(home / ".config/user-dirs.dirs") << "# written by xdg-user-dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";

  setenv("XDG_PICTURES_DIR", (home / "elsewhere").c_str(), 1);
  EXPECT_EQ(ScreenshotFolder(), (home / "elsewhere").string());
  // A folder that the variable names but that does not exist is passed over, not returned.
  setenv("XDG_PICTURES_DIR", (home / "missing").c_str(), 1);
  EXPECT_EQ(ScreenshotFolder(), (home / "Bilder").string());
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(ScreenshotFolder(), (home / "Bilder").string());
  fs::remove(home / "Bilder");
  EXPECT_EQ(ScreenshotFolder(), (home / "Pictures").string());
  fs::remove(home / "Pictures");
  EXPECT_EQ(ScreenshotFolder(), ".");
  fs::remove_all(home);
}

}  // namespace
