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

// Checks the settings code from outside: by the values it reports, the text it prints on stderr
// and the bytes, modes and names it leaves on disk. The fixture points XDG_CONFIG_HOME into a
// scratch folder and resets the settings around each test, because they are shared by the whole
// process. A typical test writes a file, loads it, changes a setting and reads the file back. The
// last tests need no fixture and call the path, parsing and text functions directly, while the
// failing write runs in a child process so that its size limit does not bind the others.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary and closes at the end of this statement, so the whole text is on
  // disk before the caller loads it.
  std::ofstream(path, std::ios::binary) << text;
}

// Every name in folder and below, for "nothing else was left behind".
std::string Listing(const fs::path& folder) {
  std::string names;
  // The order of names within one folder is not specified. The expected listings hold at most one
  // name per level, and a folder comes before what is in it, so they can be compared as plain
  // text.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names += fs::relative(entry.path(), folder).string() + "\n";
  return names;
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is only named here and not made, so a test can tell whether the settings code
    // made it.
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
    // The capture lies beside Config and not in it, so it does not turn up in a listing of the
    // config folder.
    const fs::path capture = fs::path(Scratch.Path) / "stderr.txt";
    // Text buffered before the action belongs to the real stderr and must leave before the
    // descriptor is swapped.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Swapping the descriptor itself catches output however it is written, through stdio or
    // directly. Descriptor 2 is now a second handle on the capture, so fd can be closed.
    dup2(fd, STDERR_FILENO);
    close(fd);
    action();
    // Without this flush, text still in the buffer would come out after the swap back and be
    // missing from the capture.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    return ReadFile(capture);
  }

  // Returns what the load reported; an empty string means that it had nothing to say.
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
  // Loading alone makes neither the file nor its folder; the first change does that.
  EXPECT_FALSE(fs::exists(Config));
}

// Keys and values are matched whatever their case, and blanks around them are ignored, the
// carriage return of a CRLF line included.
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
    // Back to the defaults, so that a value left by the case before cannot pass for one read from
    // this file.
    ResetSettings();
    Write(File, c.Text);
    // The silence counts as much as the value. For a case like "mute = 0", whose value is also the
    // default, it shows that the line was accepted and not skipped.
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(SettingValue(c.Which), c.Value);
  }
}

// One load prints one line, however many lines are bad: the first is quoted and the others are
// counted. In the last case the volume line is quoted, and x and y make the "2 more". Its escape
// byte is printed as the four characters \x1b, so text from the file cannot steer the terminal.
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
    // A bad value leaves the default in place and is not pulled into range: -5 gives 100, not 0.
    EXPECT_EQ(SettingValue(Setting::Volume), 100);
    EXPECT_EQ(SettingValue(Setting::Colours), 0);
    EXPECT_EQ(SettingValue(Setting::Fullscreen), 0);
  }
}

// What the player keeps in the settings' place, and what one run with a change (the volume to
// 40, then mute) leaves there: the bytes before and after, what the run says, and that the game
// has its settings all the same.
struct KeptFileCase {
  // Shown when a case fails, but also read by the test: for the name "no file" nothing is written
  // before the load.
  const char* Name;
  std::string Before;  // the bytes of the file (of the link's target for a link)
  // What stands at the settings path: the file itself, a link to a file elsewhere, a link to the
  // endless /dev/zero, or a named pipe.
  enum Kind { Plain, LinkToFile, LinkToDevZero, Fifo } Place;
  std::string LoadMessage;    // after "zolt2: the settings \"PATH\""; "" for none
  std::string After;          // the bytes after the change; Before when "="
  fs::perms Mode;             // of the file after the change
};

TEST_F(Settings, AFileTheGameCannotUseIsKeptByteForByteAndAGoodOneKeepsItsForm) {
  // Good settings on their own, so in the NUL and 64 KiB cases only the added part can be the
  // reason for refusing the file.
  const std::string kept = "# x\nvolume = 30\n";
  const std::string header =
      "# ZOLT 2 settings: one \"key = value\" a line, kept by the game.\n# volume: 0 to 100\n# mute: on or off\n"
      "# colours: classic or distinct\n# fullscreen: on or off\n# scale: auto, whole, sharp or nearest\n"
      "# pause-on-focus-loss: on or off\nversion = 1\n";
  const std::string unused = ": the defaults are used, the file is kept as it is, and changes last for this run only\n";
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  // Mode 0640 differs from the 0600 of a file the game makes itself, so a change that lost the
  // player's mode would show.
  const fs::perms own = rw | fs::perms::group_read;  // the player's own mode, given each file
  // Texts with NUL bytes are built with an explicit length, 1 and 12 here, because a bare literal
  // would end at the first NUL. "\x7f" stands apart from "ELF" because the E would otherwise be
  // read as another hex digit. The oversized file has 16 + 2 + 65536 + 1 = 65555 bytes, 19 over
  // the limit. In the CRLF case the last line has no end: it gets one, and the added mute line
  // ends in CRLF too.
  const KeptFileCase cases[] = {
      {"a NUL byte", kept + std::string("\0", 1) + "\ncolours = distinct\n", KeptFileCase::Plain,
       " are damaged (not text)" + unused, "=", own},
      {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\xff\x13", 12), KeptFileCase::Plain,
       " are damaged (not text)" + unused, "=", own},
      {"over 64 KiB", kept + "# " + std::string(64 * 1024, 'x') + "\n", KeptFileCase::Plain,
       " are damaged (larger than 64 KiB)" + unused, "=", own},
      {"a link to a file", kept, KeptFileCase::LinkToFile, "", "# x\nvolume = 40\nmute = on\n", own},
      {"a link to /dev/zero", "", KeptFileCase::LinkToDevZero, " are a device, not a file" + unused, "=", rw},
      {"a named pipe", "", KeptFileCase::Fifo, " are a named pipe, not a file" + unused, "=", rw},
      {"a byte-order mark", "\xEF\xBB\xBFvolume = 30\n", KeptFileCase::Plain, "",
       "\xEF\xBB\xBFvolume = 40\nmute = on\n", own},
      {"CRLF line ends", "# x\r\nvolume = 30\r\ncolours = distinct", KeptFileCase::Plain, "",
       "# x\r\nvolume = 40\r\ncolours = distinct\r\nmute = on\r\n", own},
      {"no file", "", KeptFileCase::Plain, "", header + "volume = 40\nmute = on\n", rw},
  };
  for (const KeptFileCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Links are removed and not followed, so /dev/zero stays out of it. The target of the file
    // link lies under Config and goes with it.
    fs::remove_all(Config);
    ResetSettings();
    // The link and the pipe need their folder to exist. It also means that "no file" here is a
    // missing file in a folder that is already there.
    fs::create_directories(File.parent_path());
    const fs::path target = Config / "elsewhere" / "my-settings";
    switch (c.Place) {
      case KeptFileCase::Plain:
        if (std::string(c.Name) == "no file") break;
        Write(File, c.Before);
        fs::permissions(File, own);
        break;
      case KeptFileCase::LinkToFile:
        Write(target, c.Before);
        fs::permissions(target, own);
        // The relative target counts from the link's own folder, zolt2, and so leads to
        // Config/elsewhere/my-settings. Taken from the current folder it would lead somewhere
        // else.
        fs::create_symlink("../elsewhere/my-settings", File);
        break;
      // Reading this to its end would never finish, so the load has to notice the device before it
      // tries.
      case KeptFileCase::LinkToDevZero: fs::create_symlink("/dev/zero", File); break;
      // Nobody opens the other end, so an ordinary blocking open for reading would hang the test
      // here.
      case KeptFileCase::Fifo: ASSERT_EQ(mkfifo(File.c_str(), 0600), 0); break;
    }
    const mode_t old_umask = umask(0);  // the widest umask: a new file must still be private
    const std::string load = Load();
    umask(old_umask);
    EXPECT_EQ(load, c.LoadMessage.empty() ? "" : "zolt2: the settings \"" + File.string() + "\"" + c.LoadMessage);
    // For a file that cannot be used, the load has already said that changes last for this run
    // only, so the changes add no second message.
    EXPECT_EQ(Stderr([] {
                SettingChange(Setting::Volume, 40);
                SettingChange(Setting::Mute, 1);
              }),
              "");
    EXPECT_EQ(SettingValue(Setting::Volume), 40);  // in effect for the run all the same
    EXPECT_EQ(SettingValue(Setting::Mute), 1);
    switch (c.Place) {
      case KeptFileCase::Plain:
        // symlink_status looks at the path itself, so a link in the file's place would not pass
        // for the file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File)));
        EXPECT_EQ(ReadFile(File), c.After == "=" ? c.Before : c.After);
        EXPECT_EQ(fs::status(File).permissions(), c.Mode);
        // The settings file is the only name in its folder: no temporary file stays behind after
        // two changes.
        EXPECT_EQ(Listing(File.parent_path()), "settings\n");
        break;
      case KeptFileCase::LinkToFile:
        EXPECT_TRUE(fs::is_symlink(File));
        // The link keeps its relative text, so the change went through it to the target and did
        // not replace it.
        EXPECT_EQ(fs::read_symlink(File), "../elsewhere/my-settings");
        EXPECT_EQ(ReadFile(target), c.After);
        EXPECT_EQ(fs::status(target).permissions(), c.Mode);
        EXPECT_EQ(Listing(target.parent_path()), "my-settings\n");  // written beside its target
        break;
      case KeptFileCase::LinkToDevZero:
        EXPECT_EQ(fs::read_symlink(File), "/dev/zero");
        EXPECT_TRUE(fs::is_character_file(File));
        break;
      case KeptFileCase::Fifo: EXPECT_TRUE(fs::is_fifo(fs::symlink_status(File))); break;
    }
  }
}

TEST_F(Settings, ANewFileIsPrivateWhateverTheUmask) {
  // A mask can only take permission bits away. With mask 0 nothing is taken, so 0600 must be what
  // the file was given; with 077 even a mode of 0666 would end as 0600.
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    fs::remove_all(Config);
    ResetSettings();
    // The umask belongs to the whole process, so it is put back before the check, which may fail.
    const mode_t old_umask = umask(mask);
    Load();
    SettingChange(Setting::Volume, 40);
    umask(old_umask);
    EXPECT_EQ(fs::status(File).permissions(), fs::perms::owner_read | fs::perms::owner_write) << mask;
  }
}

TEST_F(Settings, AnOwnModeIsKeptWithoutItsSetIdBits) {
  Write(File, "volume = 30\n");
  // The mode goes in as 04640 and must come out as 0640: the group's read bit stays and the
  // set-user-ID bit goes.
  fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::set_uid);
  Load();
  SettingChange(Setting::Volume, 40);
  EXPECT_EQ(fs::status(File).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Settings, AnUnreadableFileGivesTheDefaultsAndIsNeverOverwritten) {
  // A folder where the file should be cannot be read, whoever runs the test.
  fs::create_directories(File);
  EXPECT_EQ(Load(), "zolt2: cannot read the settings \"" + File.string() +
                        "\": Is a directory: the defaults are used, the file is kept as it is, and changes last for "
                        "this run only\n");
  EXPECT_EQ(SettingValue(Setting::Volume), 100);
  EXPECT_EQ(Stderr([] {
              SettingChange(Setting::Volume, 30);
              SettingChange(Setting::Mute, 1);
            }),
            "");
  EXPECT_EQ(SettingValue(Setting::Volume), 30);  // in effect for the run all the same
  EXPECT_EQ(SettingValue(Setting::Mute), 1);
  EXPECT_TRUE(fs::is_directory(File));
  // The name settings is the folder made above: nothing was put into it or beside it.
  EXPECT_EQ(Listing(Config), "zolt2\nzolt2/settings\n");
}

TEST_F(Settings, AFileWithoutReadPermissionIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Write(File, "volume = 20\n");
  fs::permissions(File, fs::perms::none);
  EXPECT_EQ(Load(), "zolt2: cannot read the settings \"" + File.string() +
                        "\": Permission denied: the defaults are used, the file is kept as it is, and changes last "
                        "for this run only\n");
  SettingChange(Setting::Volume, 30);
  // The test itself could not read the file back without this.
  fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(File), "volume = 20\n");
}

TEST_F(Settings, AnUnwritablePlaceIsReportedOnceAndTheChangesLastForTheRun) {
  // A file where the folder should be: nothing can be made there, whoever runs the test.
  Write(Config / "zolt2", "not a folder\n");
  // A path that leads through a plain file counts as a missing settings file, so the load is
  // silent and the trouble first shows when a change is saved.
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(Stderr([] { SettingChange(Setting::Colours, 1); }),
            "zolt2: cannot save the settings \"" + File.string() + "\": Not a directory: changes last for this run only\n");
  // These saves cannot work either, but the failure was reported once and is not repeated for each
  // change.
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
  // The folder can be read and entered, but no name can be added or replaced in it. The file
  // itself stays writable, so the expected "Permission denied" means that a save needs to make
  // something in the folder and does not write into the old file.
  fs::permissions(File.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(Stderr([] { SettingChange(Setting::Volume, 30); }),
            "zolt2: cannot save the settings \"" + File.string() + "\": Permission denied: changes last for this run only\n");
  // Nothing inside could be deleted while the folder is closed to writing.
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
  // One message for two changes: the first names the newer version and the second adds nothing.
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
  // The volume line is written anew and loses its trailing blanks. The unknown key and the
  // unusable "pink" stay as they were. Fullscreen had no line, so it is added at the end, with the
  // plain line end of the first line and not the CRLF of the last.
  EXPECT_EQ(ReadFile(File),
            "# my settings\n"
            "volume = 70\n"
            "future-key = 12\n"
            "\n"
            "colours = pink\n"
            "mute=on\r\n"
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
  // This edit comes after the load, so the game does not know of "mute = on". It survives only if
  // a change starts from the file as it is now and not from the text read at the start.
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
  // Only the 0777 bits are compared, since a new folder may inherit a set-group-ID bit from the
  // one above it.
  EXPECT_EQ(fs::status(Config).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(Listing(Config), "zolt2\nzolt2/settings\n");
}

TEST_F(Settings, TheCommandLineWinsForTheRunAndIsNeverWritten) {
  Write(File, "colours = classic\nvolume = 20\n");
  // The overrides are set before the load, which must not put the file's classic and 20 in their
  // place.
  SettingOverride(Setting::Colours, 1);
  SettingOverride(Setting::Volume, 90);
  Load();
  EXPECT_EQ(SettingValue(Setting::Colours), 1);
  EXPECT_EQ(SettingValue(Setting::Volume), 90);
  // Saving mute must not carry the other values in effect along: the file keeps classic and 20
  // although distinct and 90 are in use.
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
  // The limit lasts for the life of a process, and a lowered hard limit cannot be raised again
  // without privileges, so a child takes it.
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    // By default this signal ends the process at the limit. Ignored, it lets the write fail with
    // EFBIG, which the settings code can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{limit_bytes, limit_bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    SettingsLoad();
    SettingChange(Setting::Volume, 80);
    // Unlike exit, _exit runs no exit handlers and flushes no stdio buffers copied from the
    // parent, so nothing of the test program is run or printed twice.
    _exit(SettingValue(Setting::Volume) == 80 ? 0 : 1);
  }
  // The reading below ends only when every write end is closed, and this copy would keep it
  // waiting forever.
  close(fds[1]);
  std::string text;
  char buffer[256];
  // Reads to the end before waiting for the child, which could otherwise block on a full pipe
  // while the parent waits for it.
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  // -1 stands for a child that did not exit by itself, for example one ended by a signal, and
  // cannot be taken for its 0 or 1.
  status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return text;
}

TEST_F(Settings, AWriteThatFailsHalfWayLeavesTheOldFileWholeAndNothingBeside) {
  // The new volume line takes 12 bytes, so a limit of 16 falls four bytes into the comment. What
  // fits would still read as a good file, so only comparing the whole text shows a loss.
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

// An empty XDG_CONFIG_HOME counts as unset, and a slash at the end of HOME is not doubled in the
// path.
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
  // Copied, because the pointer from getenv may no longer hold once setenv changes HOME.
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
  // Outside the range of every setting, so the checks below show that a successful parse stored
  // its value.
  int value = -1;
  EXPECT_TRUE(SettingParse(Setting::Volume, "100", value));
  EXPECT_EQ(value, 100);
  // The whole text must be a number: the leading 1 is not enough. Likewise "distinc" below is
  // refused although it begins a known value.
  EXPECT_FALSE(SettingParse(Setting::Volume, "1e2", value));
  EXPECT_FALSE(SettingParse(Setting::Volume, "", value));
  // Too large for a 32-bit int, it must be refused and not wrapped into some other number.
  EXPECT_FALSE(SettingParse(Setting::Volume, "99999999999", value));
  EXPECT_TRUE(SettingParse(Setting::Colours, "distinct", value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(SettingParse(Setting::Colours, "distinc", value));
}

}  // namespace

namespace {

// The text a change writes, as the fuzzer checks it: each line keeps its end, and writing the
// same change again changes nothing (a last line ending in a carriage return alone among them).
TEST(SettingsText, AChangeKeepsEachLinesEndAndWritingItAgainChangesNothing) {
  constexpr int Count = static_cast<int>(Setting::Count);
  // The initialisers fill only the first element, which is the volume, as the expected texts show.
  // The other values are 0 but not marked as changed, so no lines are written for them.
  int values[Count] = {40};
  bool changed[Count] = {true};
  // A last line ending in a lone carriage return is completed to CRLF when another line follows
  // it, but keeps the lone one when it is itself replaced. The added line ends in CRLF in the
  // second case, where an earlier line does, and in a plain line feed in the first. The byte-order
  // mark stays in front.
  const struct {
    std::string Before, After;
  } cases[] = {
      {"mute = on\r", "mute = on\r\nvolume = 40\n"},
      {"a = 1\r\nmute = on\r", "a = 1\r\nmute = on\r\nvolume = 40\r\n"},
      {"volume = 5\r", "volume = 40\r"},
      {"\xEF\xBB\xBF# mine", "\xEF\xBB\xBF# mine\nvolume = 40\n"},
  };
  for (const auto& c : cases) {
    std::string composed, again;
    ASSERT_TRUE(ComposeSettingsText(c.Before, values, changed, composed)) << c.Before;
    EXPECT_EQ(composed, c.After);
    // The second pass finds the volume line that the first one wrote and must replace it with the
    // same bytes, not add another.
    ASSERT_TRUE(ComposeSettingsText(composed, values, changed, again));
    EXPECT_EQ(again, composed);
  }
  // A newer version, even on a last line ending in a carriage return, is never written.
  std::string composed;
  EXPECT_FALSE(ComposeSettingsText("version = 15\r", values, changed, composed));
}

}  // namespace
