// Screenshots: where they go, their names, and the one line that tells of each.
#include "platform/sdl/screenshot.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/backend.h"
#include "platform/files/picture_file.h"
#include "platform/message_text.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/recording.h"

namespace {

// Follows symbolic links, so a link to a folder counts as one; an empty path or a failed stat
// gives false.
bool IsFolder(const std::string& path) {
  struct stat status {};
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// An unset variable and an empty one both come back as "", so callers need a single test.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The pictures folder as xdg-user-dirs keeps it: a line XDG_PICTURES_DIR="$HOME/Pictures".
std::string UserDirsPicturesFolder(const std::string& home) {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(dirs, line)) {
    // The key with its opening quote is 18 characters, so a line needs at least 19: otherwise that
    // opening quote could pass for the closing one.
    if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
    // For XDG_PICTURES_DIR="$HOME/Pictures", 33 characters, this takes 33 - 18 - 1 = 14 from
    // position 18: $HOME/Pictures.
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    return value;
  }
  return "";
}

std::string FreeName(const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = (folder.ends_with('/') ? folder : folder + "/") + "zolt2-" + stamp;
  std::string name = stem + ".png";
  struct stat status {};
  // lstat does not follow links, so even a dangling link counts as a taken name. A second picture
  // within the same second gets -2, the next -3.
  for (int n = 2; lstat(name.c_str(), &status) == 0; ++n) name = stem + "-" + std::to_string(n) + ".png";
  return name;
}

// A flag, not a count: several presses before the next wait give one picture.
bool ScreenshotAsked;

// How long the note of a screenshot shows over the picture.
constexpr std::chrono::milliseconds ScreenshotNoteTime{2000};

}  // namespace

void AskForScreenshot() { ScreenshotAsked = true; }

std::string ScreenshotFolder() {
  const std::string home = Environment("HOME");
  std::string folder = Environment("XDG_PICTURES_DIR");
  if (IsFolder(folder)) return folder;
  if (!home.empty()) {
    // Reached only when the environment's folder fails IsFolder; the result may be "", which
    // IsFolder rejects, leading on to ~/Pictures.
    folder = UserDirsPicturesFolder(home);
    if (IsFolder(folder)) return folder;
    folder = home + "/Pictures";
    if (IsFolder(folder)) return folder;
  }
  return ".";
}

void TakeAskedScreenshot() {
  if (!ScreenshotAsked) return;
  // Cleared before the write, so a failed picture is not tried again at every wait.
  ScreenshotAsked = false;
  const std::string path = FreeName(ScreenshotFolder());
  std::string reason;
  // The window says so over the picture for a moment (the game's picture stays as it is).
  if (!WritePicture(path, SurfacePixels(), DacRegisters(), reason)) {
    std::fprintf(stderr, "zolt2: cannot save the screenshot %s: %s\n", QuoteText(path, QuotedPathBytes).c_str(),
                 reason.c_str());
    OverlayNote("screenshot not saved", ScreenshotNoteTime);
    return;
  }
  std::fprintf(stderr, "zolt2: screenshot saved as %s\n", EscapeText(path).c_str());
  OverlayNote("saved " + path.substr(path.rfind('/') + 1), ScreenshotNoteTime);
  // Only a saved picture gets here; a failed one leaves no line in the recording.
  RecordScreenshot(path);
}
