// The settings file as a player meets it: missing, good, damaged, unreadable, unwritable, from a
// newer version, edited by hand; and a write that fails half way leaves the old file whole.
#include "platform/sdl/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "file_text.h"
#include "platform/sdl/settings_file.h"
#include "script_runner.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Every name in folder and below, for "nothing else was left behind".
std::string Listing(const fs::path& folder) {
  std::string names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names += fs::relative(entry.path(), folder).string() + "\n";
  return names;
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    Config = fs::path(Scratch.Path) / "config";
    File = Config / "zolt2" / "settings";
    setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
    ResetSettings();
  }
  void TearDown() override {
    ResetSettings();
    unsetenv("XDG_CONFIG_HOME");
  }

  // Runs action with stderr going to a file; what it wrote there.
  template <typename Action>
  std::string Stderr(Action action) {
    const fs::path capture = fs::path(Scratch.Path) / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    close(fd);
    action();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    return ReadFile(capture);
  }

  std::string Load() {
    return Stderr([] { SettingsLoad(); });
  }

  ScratchFolder Scratch;
  fs::path Config;
  fs::path File;
};

TEST_F(Settings, AMissingFileGivesTheDefaultsSilentlyAndIsNotMade) {
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(SettingsPath(), File.string());
  EXPECT_EQ(SettingValue(Setting::Volume), 100);
  EXPECT_EQ(SettingValue(Setting::Mute), 0);
  EXPECT_EQ(SettingValue(Setting::Colours), 0);
  EXPECT_EQ(SettingValue(Setting::Fullscreen), 0);
  EXPECT_EQ(SettingValue(Setting::Scale), 0);
  EXPECT_FALSE(fs::exists(Config));
}

TEST_F(Settings, GoodFilesAreReadAsWritten) {
  const struct {
    const char* Text;
    Setting Which;
    int Value;
  } cases[] = {
      {"volume = 35\n", Setting::Volume, 35},
      {"volume=0", Setting::Volume, 0},  // no spaces, no final line end
      {"  volume\t=\t100  \r\n", Setting::Volume, 100},
      {"# a comment\n\nvolume = 7\n", Setting::Volume, 7},
      {"volume = 10\nvolume = 20\n", Setting::Volume, 20},  // the last one counts
      {"mute = on\n", Setting::Mute, 1},
      {"mute = Yes\n", Setting::Mute, 1},
      {"mute = true\n", Setting::Mute, 1},
      {"mute = 0\n", Setting::Mute, 0},
      {"Colours = DISTINCT\n", Setting::Colours, 1},
      {"colours = classic\n", Setting::Colours, 0},
      {"fullscreen = off\n", Setting::Fullscreen, 0},
      {"fullscreen = on\n", Setting::Fullscreen, 1},
      {"scale = whole\n", Setting::Scale, 1},
      {"scale = sharp\n", Setting::Scale, 2},
      {"scale = Nearest\n", Setting::Scale, 3},
      {"scale = auto\n", Setting::Scale, 0},
      {"version = 1\ncolours = distinct\n", Setting::Colours, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    ResetSettings();
    Write(File, c.Text);
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(SettingValue(c.Which), c.Value);
  }
}

TEST_F(Settings, LinesThatCannotBeUsedAreReportedInOneLineAndTheRestStands) {
  const struct {
    const char* Text;
    const char* Message;  // after the path
  } cases[] = {
      {"volume = loud\nmute = on\n", ", line 1: volume \"loud\" is not 0 to 100: the line is skipped\n"},
      {"mute = on\nvolume = 101\n", ", line 2: volume \"101\" is not 0 to 100: the line is skipped\n"},
      {"mute = on\nvolume = -5\n", ", line 2: volume \"-5\" is not 0 to 100: the line is skipped\n"},
      {"mute = on\ncolours = pink\n", ", line 2: colours \"pink\" is not classic or distinct: the line is skipped\n"},
      {"mute = on\nfullscreen = maybe\n", ", line 2: fullscreen \"maybe\" is not on or off: the line is skipped\n"},
      {"mute = on\nhello\n", ", line 2: \"hello\" is not a \"key = value\" line: the line is skipped\n"},
      {"mute = on\nvol ume = 3\n", ", line 2: \"vol ume = 3\" is not a \"key = value\" line: the line is skipped\n"},
      {"mute = on\nversion = two\n", ", line 2: version \"two\" is not a version number: the line is skipped\n"},
      {"mute = on\nvolume = \x1b[2J\nx\ny\n",
       ", line 2: volume \"\\x1b[2J\" is not 0 to 100 (and 2 more lines not understood): those lines are skipped\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    ResetSettings();
    Write(File, c.Text);
    EXPECT_EQ(Load(), "zolt2: the settings \"" + File.string() + "\"" + c.Message);
    EXPECT_EQ(SettingValue(Setting::Mute), 1);  // the good line stands
    EXPECT_EQ(SettingValue(Setting::Volume), 100);
    EXPECT_EQ(SettingValue(Setting::Colours), 0);
    EXPECT_EQ(SettingValue(Setting::Fullscreen), 0);
  }
}

TEST_F(Settings, AFileThatIsNotTextGivesTheDefaultsAndIsReplacedByTheFirstChange) {
  for (const std::string& damage : {std::string("mute = on\n\0\0\xff\x13garbage", 22),
                                    "mute = on\n" + std::string(70 * 1024, 'x')}) {
    ResetSettings();
    Write(File, damage);
    const std::string message = Load();
    EXPECT_TRUE(message == "zolt2: the settings \"" + File.string() + "\" are damaged (not text): the defaults are used\n" ||
                message == "zolt2: the settings \"" + File.string() +
                               "\" are damaged (larger than 64 KiB): the defaults are used\n")
        << message;
    EXPECT_EQ(SettingValue(Setting::Mute), 0);
    EXPECT_EQ(Stderr([] { SettingChange(Setting::Volume, 40); }), "");
    const std::string written = ReadFile(File);
    EXPECT_NE(written.find("\nvolume = 40\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("garbage"), std::string::npos);
    EXPECT_EQ(written.find("xxx"), std::string::npos);
  }
}

TEST_F(Settings, AnUnreadableFileGivesTheDefaultsAndIsNeverOverwritten) {
  // A folder where the file should be cannot be read, whoever runs the test.
  fs::create_directories(File);
  EXPECT_EQ(Load(), "zolt2: cannot read the settings \"" + File.string() +
                        "\": Is a directory: the defaults are used, and changes are not saved\n");
  EXPECT_EQ(SettingValue(Setting::Volume), 100);
  EXPECT_EQ(Stderr([] {
              SettingChange(Setting::Volume, 30);
              SettingChange(Setting::Mute, 1);
            }),
            "");
  EXPECT_EQ(SettingValue(Setting::Volume), 30);  // in effect for the run all the same
  EXPECT_EQ(SettingValue(Setting::Mute), 1);
  EXPECT_TRUE(fs::is_directory(File));
  EXPECT_EQ(Listing(Config), "zolt2\nzolt2/settings\n");
}

TEST_F(Settings, AFileWithoutReadPermissionIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Write(File, "volume = 20\n");
  fs::permissions(File, fs::perms::none);
  EXPECT_EQ(Load(), "zolt2: cannot read the settings \"" + File.string() +
                        "\": Permission denied: the defaults are used, and changes are not saved\n");
  SettingChange(Setting::Volume, 30);
  fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(File), "volume = 20\n");
}

TEST_F(Settings, AnUnwritablePlaceIsReportedOnceAndTheChangesLastForTheRun) {
  // A file where the folder should be: nothing can be made there, whoever runs the test.
  Write(Config / "zolt2", "not a folder\n");
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(Stderr([] { SettingChange(Setting::Colours, 1); }),
            "zolt2: cannot save the settings \"" + File.string() + "\": Not a directory: changes last for this run only\n");
  EXPECT_EQ(Stderr([] {
              SettingChange(Setting::Colours, 0);
              SettingChange(Setting::Volume, 5);
            }),
            "");
  EXPECT_EQ(SettingValue(Setting::Volume), 5);
  EXPECT_EQ(ReadFile(Config / "zolt2"), "not a folder\n");
  EXPECT_EQ(Listing(Config), "zolt2\n");
}

TEST_F(Settings, AFolderWithoutWritePermissionIsReportedOnce) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Write(File, "volume = 20\n");
  fs::permissions(File.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(Stderr([] { SettingChange(Setting::Volume, 30); }),
            "zolt2: cannot save the settings \"" + File.string() + "\": Permission denied: changes last for this run only\n");
  fs::permissions(File.parent_path(), fs::perms::owner_all);
  EXPECT_EQ(ReadFile(File), "volume = 20\n");
}

TEST_F(Settings, AFileFromANewerVersionIsReadAsFarAsUnderstoodAndKeptAsItIs) {
  const std::string future =
      "version = 3\n"
      "colours = distinct\n"
      "volume = 25\n"
      "volume-curve = logarithmic\n"
      "scale = crt\n"
      "[window]\n";
  Write(File, future);
  // The newer file's own values are no fault of it; a line this version cannot read is reported.
  EXPECT_EQ(Load(), "zolt2: the settings \"" + File.string() +
                        "\", line 5: scale \"crt\" is not auto, whole, sharp or nearest (and 1 more lines not "
                        "understood): those "
                        "lines are skipped\n");
  EXPECT_EQ(SettingValue(Setting::Colours), 1);
  EXPECT_EQ(SettingValue(Setting::Volume), 25);
  EXPECT_EQ(SettingValue(Setting::Scale), 0);
  EXPECT_EQ(Stderr([] {
              SettingChange(Setting::Volume, 60);
              SettingChange(Setting::Fullscreen, 1);
            }),
            "zolt2: the settings \"" + File.string() +
                "\" are from a newer ZOLT 2 (version 3) and stay as they are: changes last for this run only\n");
  EXPECT_EQ(SettingValue(Setting::Volume), 60);
  EXPECT_EQ(ReadFile(File), future);
}

TEST_F(Settings, AChangeReplacesOnlyItsOwnLinesAndKeepsEverythingElse) {
  const std::string before =
      "# my settings\n"
      "volume = 35   \n"
      "future-key = 12\n"
      "\n"
      "colours = pink\n"
      "mute=on\r\n";
  Write(File, before);
  Load();
  SettingChange(Setting::Volume, 70);
  SettingChange(Setting::Fullscreen, 1);
  EXPECT_EQ(ReadFile(File),
            "# my settings\n"
            "volume = 70\n"
            "future-key = 12\n"
            "\n"
            "colours = pink\n"
            "mute=on\n"
            "fullscreen = on\n");
  // A new run reads back what this one wrote.
  ResetSettings();
  Load();
  EXPECT_EQ(SettingValue(Setting::Volume), 70);
  EXPECT_EQ(SettingValue(Setting::Fullscreen), 1);
  EXPECT_EQ(SettingValue(Setting::Mute), 1);
}

TEST_F(Settings, AnEditMadeWhileTheGameRunsIsKeptByTheNextChange) {
  Write(File, "volume = 35\n");
  Load();
  Write(File, "volume = 35\nmute = on\n");
  SettingChange(Setting::Colours, 1);
  EXPECT_EQ(ReadFile(File), "volume = 35\nmute = on\ncolours = distinct\n");
}

TEST_F(Settings, TheFirstChangeMakesTheFolderAndAFileThatSaysWhatItHolds) {
  Load();
  EXPECT_EQ(Stderr([] { SettingChange(Setting::Colours, 1); }), "");
  EXPECT_EQ(ReadFile(File),
            "# ZOLT 2 settings: one \"key = value\" a line, kept by the game.\n"
            "# volume: 0 to 100\n"
            "# mute: on or off\n"
            "# colours: classic or distinct\n"
            "# fullscreen: on or off\n"
            "# scale: auto, whole, sharp or nearest\n"
            "# pause-on-focus-loss: on or off\n"
            "version = 1\n"
            "colours = distinct\n");
  EXPECT_EQ(fs::status(Config).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(Listing(Config), "zolt2\nzolt2/settings\n");
}

TEST_F(Settings, TheCommandLineWinsForTheRunAndIsNeverWritten) {
  Write(File, "colours = classic\nvolume = 20\n");
  SettingOverride(Setting::Colours, 1);
  SettingOverride(Setting::Volume, 90);
  Load();
  EXPECT_EQ(SettingValue(Setting::Colours), 1);
  EXPECT_EQ(SettingValue(Setting::Volume), 90);
  SettingChange(Setting::Mute, 1);
  EXPECT_EQ(ReadFile(File), "colours = classic\nvolume = 20\nmute = on\n");
  // The player's own change of an overridden setting is theirs: it counts and is kept.
  SettingChange(Setting::Volume, 50);
  EXPECT_EQ(SettingValue(Setting::Volume), 50);
  EXPECT_EQ(ReadFile(File), "colours = classic\nvolume = 50\nmute = on\n");
}

// In a child process: loads the settings and changes the volume with every file limited to
// limit_bytes. What it wrote on stderr (a pipe, which the limit does not bind), and its status:
// 0 when the change was in effect all the same.
std::string ChangeUnderFileSizeLimit(rlim_t limit_bytes, int& status) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{limit_bytes, limit_bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    SettingsLoad();
    SettingChange(Setting::Volume, 80);
    _exit(SettingValue(Setting::Volume) == 80 ? 0 : 1);
  }
  close(fds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return text;
}

TEST_F(Settings, AWriteThatFailsHalfWayLeavesTheOldFileWholeAndNothingBeside) {
  const std::string before = "volume = 20\n# a long comment that the new file carries over as well\n";
  Write(File, before);
  // The new file may grow to 16 bytes only, so its write fails part way (EFBIG).
  int status = -1;
  EXPECT_EQ(ChangeUnderFileSizeLimit(16, status),
            "zolt2: cannot save the settings \"" + File.string() + "\": File too large: changes last for this run only\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(File), before);
  EXPECT_EQ(Listing(Config), "zolt2\nzolt2/settings\n");
}

TEST(SettingsFile, ThePlaceFollowsXdgConfigHomeThenHome) {
  const struct {
    const char* ConfigHome;  // nullptr: unset
    const char* Home;
    std::string Path;
  } cases[] = {
      {"/c", "/h", "/c/zolt2/settings"},
      {nullptr, "/h", "/h/.config/zolt2/settings"},
      {"", "/h", "/h/.config/zolt2/settings"},
      {"relative/config", "/h/", "/h/.config/zolt2/settings"},  // relative: not valid, ignored
  };
  const char* saved_home = std::getenv("HOME");
  const std::string home = saved_home != nullptr ? saved_home : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    if (c.ConfigHome != nullptr) {
      setenv("XDG_CONFIG_HOME", c.ConfigHome, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    setenv("HOME", c.Home, 1);
    EXPECT_EQ(SettingsFilePath(), c.Path);
  }
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", home.c_str(), 1);
}

TEST(SettingsValues, EachSettingNamesAndReadsItsOwnValues) {
  const struct {
    Setting Which;
    const char* Key;
    const char* Values;
  } cases[] = {
      {Setting::Volume, "volume", "0 to 100"},
      {Setting::Mute, "mute", "on or off"},
      {Setting::Colours, "colours", "classic or distinct"},
      {Setting::Fullscreen, "fullscreen", "on or off"},
      {Setting::Scale, "scale", "auto, whole, sharp or nearest"},
      {Setting::PauseOnFocusLoss, "pause-on-focus-loss", "on or off"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SettingKey(c.Which), c.Key);
    EXPECT_EQ(SettingValues(c.Which), c.Values);
  }
  int value = -1;
  EXPECT_TRUE(SettingParse(Setting::Volume, "100", value));
  EXPECT_EQ(value, 100);
  EXPECT_FALSE(SettingParse(Setting::Volume, "1e2", value));
  EXPECT_FALSE(SettingParse(Setting::Volume, "", value));
  EXPECT_FALSE(SettingParse(Setting::Volume, "99999999999", value));
  EXPECT_TRUE(SettingParse(Setting::Colours, "distinct", value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(SettingParse(Setting::Colours, "distinc", value));
}

}  // namespace
