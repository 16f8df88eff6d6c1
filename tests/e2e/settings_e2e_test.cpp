// The real zolt2 with settings files of every kind: missing, damaged, in a place that cannot be
// written, from a newer version. Each time the game starts, says what it must in one line, takes
// the colour key and plays a match; the colours chosen are kept for the next run and show on the
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <thread>

#include <sys/stat.h>

#include "desktop_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct SettingsCase {
  const char* Name;
  // The settings folder's contents before the game starts (under the folder given).
  void (*Prepare)(const fs::path& config);
  bool StartsDistinct;  // the file says distinct (and is understood)
  // What the game says on stderr, with PATH for the settings file's path: at the start, then on
  // the first change.
  std::string StartMessage;
  const char* ChangeMessage;
  // The settings file afterwards: "" for "as it was before", else text it must hold.
  const char* Afterwards;
};

// Names the case in the test's listing, in place of its bytes.
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.Name; }

const std::string BinaryGarbage("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16);
const std::string OneNul = std::string("# x\nvolume = 30\n\0\ncolours = distinct\n", 37);
const std::string KeptAsItIs = ": the defaults are used, the file is kept as it is, and changes last for this run only\n";
const std::string NewerFile = "version = 3\ncolours = distinct\nvolume-curve = logarithmic\n";

const SettingsCase Cases[] = {
    {"Missing", [](const fs::path&) {}, false, "", "", "colours = distinct\n"},
    // What the game cannot use is kept as it is, byte for byte, and never waited on.
    {"Damaged", [](const fs::path& config) { Write(config / "zolt2/settings", BinaryGarbage); }, false,
     "zolt2: the settings \"PATH\" are damaged (not text)" + KeptAsItIs, "", ""},
    {"OneNulByte", [](const fs::path& config) { Write(config / "zolt2/settings", OneNul); }, false,
     "zolt2: the settings \"PATH\" are damaged (not text)" + KeptAsItIs, "", ""},
    {"NamedPipe",
     [](const fs::path& config) {
       fs::create_directories(config / "zolt2");
       mkfifo((config / "zolt2/settings").c_str(), 0600);
     },
     false, "zolt2: the settings \"PATH\" are a named pipe, not a file" + KeptAsItIs, "", ""},
    {"LinkToDevZero",
     [](const fs::path& config) {
       fs::create_directories(config / "zolt2");
       fs::create_symlink("/dev/zero", config / "zolt2/settings");
     },
     false, "zolt2: the settings \"PATH\" are a device, not a file" + KeptAsItIs, "", ""},
    // What it can use keeps its form: a link stays a link, CRLF line ends stay CRLF.
    {"LinkToAFile",
     [](const fs::path& config) {
       Write(config / "mine/settings.txt", "volume = 100\n");
       fs::create_directories(config / "zolt2");
       fs::create_symlink("../mine/settings.txt", config / "zolt2/settings");
     },
     false, "", "", "volume = 100\ncolours = distinct\n"},
    {"CrlfLineEnds", [](const fs::path& config) { Write(config / "zolt2/settings", "# mine\r\nvolume = 100\r\n"); },
     false, "", "", "# mine\r\nvolume = 100\r\ncolours = distinct\r\n"},
    {"Unwritable", [](const fs::path& config) { Write(config / "zolt2", "a file where the folder should be\n"); },
     false, "", "zolt2: cannot save the settings \"PATH\": Not a directory: changes last for this run only\n", ""},
    {"FromTheFuture", [](const fs::path& config) { Write(config / "zolt2/settings", NewerFile); }, true, "",
     "zolt2: the settings \"PATH\" are from a newer ZOLT 2 (version 3) and stay as they are: changes last for this "
     "run only\n",
     ""},
};

std::string WithPath(std::string text, const std::string& path) {
  for (size_t at; (at = text.find("PATH")) != std::string::npos;) text.replace(at, 4, path);
  return text;
}

class SettingsGame : public DesktopGame, public ::testing::WithParamInterface<SettingsCase> {
 protected:
  // From the setup screen showing as in setup: Return, two quarter turns, Escape in play, a key on
  // the thank-you screen: status 0 and the exit text, as the scripted program writes it.
  void PlayAMatch(const Picture& setup, const std::string& exit_text) {
    Key("Return");
    // The match has begun once the setup screen has gone; keys typed in its countdown are read
    // after the first move.
    ScreenImage screen;
    EXPECT_TRUE(AwaitScreen(screen, [&](const ScreenImage& seen) { return !ScreenShows(seen, Surface, setup, WholeSurface); }))
        << "the match did not begin";
    for (const char* key : {"z", "Left"}) Key(key);
    Key("Escape");
    AwaitThankYou();
    ASSERT_EQ(WaitChild(Game, 0ms), -1) << "zolt2 did not wait on the thank-you screen";
    Key("space");
    EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
    EXPECT_EQ(ReadFile(Folder / "stdout.txt"), exit_text);
  }
};

TEST_P(SettingsGame, StartsTakesTheColourKeyAndPlays) {
  const SettingsCase& c = GetParam();
  const fs::path config = Folder / "config";
  const std::string path = (config / "zolt2/settings").string();
  c.Prepare(config);
  // Only a plain file is read here: a named pipe would wait, a device give bytes for ever.
  const auto contents = [&path] { return fs::is_regular_file(path) ? ReadFile(path) : std::string("(not a file)"); };
  const auto kind = [&path] { return fs::symlink_status(path).type(); };
  const std::string before = contents();
  const fs::file_type kind_before = kind();
  // The setup screen in the colours the file gives, then with F2 pressed once.
  const std::vector<std::string> colours =
      c.StartsDistinct ? std::vector<std::string>{"--colours", "distinct"} : std::vector<std::string>{};
  const ScriptRun scripted = RunScript("3500 F2\n5000 Esc\n", {3000, 4000}, colours);
  ASSERT_EQ(scripted.Status, 0) << scripted.Stderr;

  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitScreenShows(scripted.Shots[0]);
  EXPECT_EQ(ReadFile(Folder / "stderr.txt"), WithPath(c.StartMessage, path));
  FocusGame();
  Key("F2");
  ScreenImage screen;
  std::string first_mismatch;
  AwaitPicture(screen, scripted.Shots[1], WholeSurface, StateDeadline, first_mismatch);
  ASSERT_FALSE(HasFatalFailure()) << "first at " << first_mismatch;
  PlayAMatch(scripted.Shots[1], scripted.Stdout);
  // One line for the start and one for the change at most, however often it changes.
  EXPECT_EQ(ReadFile(Folder / "stderr.txt"), WithPath(std::string(c.StartMessage) + c.ChangeMessage, path));
  const std::string after = contents();
  // A plain file, a link, a pipe stays what it was (a missing one becomes a file).
  if (kind_before != fs::file_type::not_found) {
    EXPECT_EQ(kind(), kind_before);
  }
  if (std::string(c.Afterwards).empty()) {
    EXPECT_EQ(after, before);
  } else {
    EXPECT_NE(after.find(c.Afterwards), std::string::npos) << after;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, SettingsGame, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<SettingsCase>& param) { return param.param.Name; });

// The colours chosen with F2 are there the next time; the command line wins for its run only.
TEST_F(DesktopGame, TheColoursChosenOnTheSetupScreenAreThereNextTime) {
  const ScriptRun classic = RunScript("5000 Esc\n", {3000});
  const ScriptRun distinct = RunScript("5000 Esc\n", {3000}, {"--colours", "distinct"});
  ASSERT_EQ(distinct.Status, 0) << distinct.Stderr;
  const fs::path file = Folder / "config/zolt2/settings";

  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitScreenShows(classic.Shots[0]);
  FocusGame();
  Key("F2");
  Key("Escape");
  ASSERT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
  EXPECT_NE(ReadFile(file).find("\ncolours = distinct\n"), std::string::npos) << ReadFile(file);

  // The next run starts in them, its setup screen as always otherwise (no word of colours).
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitScreenShows(distinct.Shots[0]);
  FocusGame();
  Key("Escape");
  ASSERT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");

  // --colours classic for one run; the file keeps distinct.
  const std::string kept = ReadFile(file);
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--colours", "classic"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitScreenShows(classic.Shots[0]);
  FocusGame();
  Key("Escape");
  ASSERT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
  EXPECT_EQ(ReadFile(file), kept);
  EXPECT_EQ(ReadFile(Folder / "stderr.txt"), "");
}

using Rgb = std::array<uint8_t, 3>;

// The colours of palette entries first..last as the picture carries them.
std::set<Rgb> ColoursOf(const Picture& picture, int first, int last) {
  std::set<Rgb> colours;
  for (int i = first; i <= last; ++i)
    colours.insert({picture.Colours[i * 3], picture.Colours[i * 3 + 1], picture.Colours[i * 3 + 2]});
  return colours;
}

// The trails on the real screen are in the distinct banks' colours, and in none of the classic ones.
TEST_F(DesktopGame, TheDistinctColoursShowInTheTrailsOnScreen) {
  const ScriptRun classic = RunScript("5000 Esc\n", {3000});
  const ScriptRun distinct = RunScript("5000 Esc\n", {3000}, {"--colours", "distinct"});
  ASSERT_EQ(distinct.Status, 0) << distinct.Stderr;
  const std::set<Rgb> orange = ColoursOf(distinct.Shots[0], 32, 47), blue = ColoursOf(distinct.Shots[0], 48, 63);
  std::set<Rgb> red_and_green = ColoursOf(classic.Shots[0], 32, 63);

  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--colours", "distinct"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitScreenShows(distinct.Shots[0]);
  FocusGame();
  Key("Return");
  // The countdown, then moves straight on until eight balls show in each view (a second and a
  // half of play): no trail is met yet.
  ScreenImage screen;
  const auto colour_in = [&](const ScreenImage& shot, int x, int y) {
    const uint8_t* seen = shot.At(Surface.Left + x * Surface.Scale, Surface.Top + y * Surface.Scale);
    return Rgb{seen[0], seen[1], seen[2]};
  };
  AwaitScreen(screen, [&](const ScreenImage& shot) {
    int orange_seen = 0, blue_seen = 0;
    for (int y = 20; y < 270; ++y)
      for (int x = 20; x < 620; ++x) {
        const Rgb seen = colour_in(shot, x, y);
        orange_seen += orange.count(seen) != 0 && x < 320;
        blue_seen += blue.count(seen) != 0 && x >= 320;
      }
    return orange_seen > 8 * 150 && blue_seen > 8 * 150;
  });
  ASSERT_FALSE(HasFatalFailure());
  const auto colour_at = [&](int x, int y) { return colour_in(screen, x, y); };
  // Each player's newest ball, at the centre of their own view, in their brightest shade.
  EXPECT_EQ(colour_at(145, 145), (Rgb{255, 162, 57}));
  EXPECT_EQ(colour_at(495, 145), (Rgb{57, 162, 255}));
  int orange_pixels = 0, blue_pixels = 0, classic_pixels = 0;
  for (int y = 20; y < 270; ++y)
    for (int x = 20; x < 620; ++x) {
      const Rgb seen = colour_at(x, y);
      orange_pixels += orange.count(seen) != 0 && x < 320;
      blue_pixels += blue.count(seen) != 0 && x >= 320;
      classic_pixels += red_and_green.count(seen) != 0;
    }
  // Eight balls at least in each view, and not one pixel red or green.
  EXPECT_GT(orange_pixels, 8 * 150);
  EXPECT_GT(blue_pixels, 8 * 150);
  EXPECT_EQ(classic_pixels, 0);
  EndTheMatchWithEscape();
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
}

}  // namespace
