// zolt2's own command line, as a terminal sees it: help and version on standard output, a word
// it does not understand refused in one line with status 2 before any window opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "file_text.h"
#include "script_runner.h"

namespace {

// The environment is changed in the test process and passed on to the child, so it must be set
// before RunCommand. The folder is also the child's working directory, which lets cases name files
// such as "old.keys" without a path.
CommandRun RunZolt2In(const std::string& folder, const std::vector<std::string>& args) {
  // No display: a run that got as far as opening a window would end with status 1 instead.
  unsetenv("DISPLAY");
  // Both variables have to go: with either one left, the program could still find a display on a
  // developer's desktop and open a real window.
  unsetenv("WAYLAND_DISPLAY");
  // Settings of the test's own: the user's are neither read nor changed.
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  std::vector<std::string> command{ZOLT2_PATH};
  command.insert(command.end(), args.begin(), args.end());
  return RunCommand(command, folder);
}

// The scratch folder is local to this call. A test that puts files in the folder, or looks at it
// after the run, needs its own ScratchFolder and RunZolt2In.
CommandRun RunZolt2(const std::vector<std::string>& args) {
  const ScratchFolder folder;
  return RunZolt2In(folder.Path, args);
}

// The temporary stream is destroyed at the end of the statement, so the file is flushed and closed
// before the program under test starts. Binary mode writes the line ends just as given.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The usage line must come first, while the option lines are looked for one by one, so a new
// option does not break this test. Each wanted text ends in a line break, which catches words
// added to the end of a description.
TEST(DesktopOptions, HelpAndVersionGoToStandardOutput) {
  const CommandRun help = RunZolt2({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Stdout.rfind("Usage: zolt2 [OPTION]...\n", 0), 0u) << help.Stdout;
  for (const char* line : {"  --colours classic|distinct  the players' colours: red and green, or orange and blue\n",
                           "  --fullscreen                start in full screen\n",
                           "  --window                    start in a window\n",
                           "  --scale MODE                how the picture fills the window: auto, whole, sharp or nearest\n",
                           "  --computer 1|2|both         the computer plays player 1, player 2 or both\n",
                           "  --volume N                  the speaker's volume, 0 (off) to 100 (full, the default)\n",
                           "  --pause-on-focus-loss       pause when the window loses the keyboard\n",
                           "  --version                   show the version and exit\n"})
    EXPECT_NE(help.Stdout.find(line), std::string::npos) << help.Stdout;
  EXPECT_EQ(help.Stderr, "");
  const CommandRun version = RunZolt2({"--version"});
  EXPECT_EQ(version.Status, 0);
  // ZOLT_VERSION is a string literal that the compiler joins to its neighbours, so the version
  // expected is the one this test was built with.
  EXPECT_EQ(version.Stdout, "zolt2 " ZOLT_VERSION "\n");
}

// Every mode's name is taken: the program goes on to open its window, which fails here.
TEST(DesktopOptions, TheScaleModesAreTaken) {
  // Status 1 tells the two failures apart: a mode that was not understood would end with status 2
  // before the window is tried.
  for (const char* mode : {"auto", "whole", "sharp", "nearest"}) {
    SCOPED_TRACE(mode);
    const CommandRun run = RunZolt2({"--scale", mode});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Stderr.find("cannot open the game window"), std::string::npos) << run.Stderr;
  }
}

// Standard error is compared whole, so a second line or a stray warning fails the case, and
// standard output must stay empty.
TEST(DesktopOptions, AWordNotUnderstoodEndsWithOneLineAndStatusTwo) {
  // Some cases sit at the edge of a rule. 99999999999999999999 has as many digits as the largest
  // seed but is greater, so it must be refused and not wrapped round. "--volume=-1" reaches the
  // range check because a joined value may start with a dash, while "--computer --level" counts as
  // a missing value. The 32-digit token passes its own check and fails for want of --join, whereas
  // "12ab" fails as a token.
  const struct {
    std::vector<std::string> Args;
    std::string Stderr;
  } cases[] = {
      {{"--fast"}, "zolt2: unknown option \"--fast\" (zolt2 --help lists the options)\n"},
      {{"play"}, "zolt2: unexpected argument \"play\" (zolt2 --help lists the options)\n"},
      {{"--version=2"}, "zolt2: option --version takes no value\n"},
      {{"--colours", "pink"}, "zolt2: bad --colours \"pink\" (classic or distinct expected)\n"},
      {{"--colours=Distinct!"}, "zolt2: bad --colours \"Distinct!\" (classic or distinct expected)\n"},
      {{"--colours"}, "zolt2: option --colours needs a value\n"},
      {{"--fullscreen=yes"}, "zolt2: option --fullscreen takes no value\n"},
      {{"--scale", "blurry"}, "zolt2: bad --scale \"blurry\" (auto, whole, sharp or nearest expected)\n"},
      {{"--scale=sharp!"}, "zolt2: bad --scale \"sharp!\" (auto, whole, sharp or nearest expected)\n"},
      {{"--scale"}, "zolt2: option --scale needs a value\n"},
      {{"--computer", "3"}, "zolt2: bad --computer \"3\" (1, 2 or both expected)\n"},
      {{"--computer"}, "zolt2: option --computer needs a value\n"},
      {{"--computer", "--level", "hard"}, "zolt2: option --computer needs a value, not \"--level\"\n"},
      {{"--level", "expert"},
       "zolt2: bad --level \"expert\" (easy, medium or hard, or P=LEVEL for player 1 or 2, expected)\n"},
      {{"--level=3=hard"},
       "zolt2: bad --level \"3=hard\" (easy, medium or hard, or P=LEVEL for player 1 or 2, expected)\n"},
      {{"--seed", "x1"}, "zolt2: bad --seed \"x1\" (a whole number from 0 to 18446744073709551615 expected)\n"},
      {{"--computer", "2", "--seed", "99999999999999999999"},
       "zolt2: bad --seed \"99999999999999999999\" (a whole number from 0 to 18446744073709551615 expected)\n"},
      {{"--volume", "101"}, "zolt2: bad --volume \"101\" (0 to 100 expected)\n"},
      {{"--volume=-1"}, "zolt2: bad --volume \"-1\" (0 to 100 expected)\n"},
      {{"--volume=5%"}, "zolt2: bad --volume \"5%\" (0 to 100 expected)\n"},
      {{"--volume"}, "zolt2: option --volume needs a value\n"},
      {{"--pause-on-focus-loss=yes"}, "zolt2: option --pause-on-focus-loss takes no value\n"},
      {{"--join", "abc"}, "zolt2: --join needs --online URL\n"},
      {{"--online", "ws://127.0.0.1:1/", "--watch"}, "zolt2: --watch needs --join CODE\n"},
      {{"--watch=yes"}, "zolt2: option --watch takes no value\n"},
      {{"--online", "ws://127.0.0.1:1/", "--token", "0123456789abcdef0123456789abcdef"}, "zolt2: --token needs --join CODE\n"},
      {{"--token", "12ab"}, "zolt2: bad --token \"12ab\" (the seat's token of 32 hexadecimal digits expected)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    const CommandRun run = RunZolt2(c.Args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Stderr, c.Stderr);
    EXPECT_EQ(run.Stdout, "");
  }
}

// The recording's own choices, given again, are no other match: the game goes on to its window.
TEST(DesktopOptions, AReplaysOwnChoicesGivenAgainAreTaken) {
  // The recording says "--level 2=easy" and the command line just "--level easy". The two agree
  // because the computer plays player 2 alone, so a level without a player can mean no one else.
  const ScratchFolder folder;
  WriteText(folder.Path + "/computer.keys", "#! --computer 2 --level 2=easy --seed 4\n100 Enter\n");
  const CommandRun run =
      RunZolt2In(folder.Path, {"--replay", "computer.keys", "--computer", "2", "--level", "easy", "--seed", "4"});
  // Status 1 means that the replay and its choices were accepted and the missing display ended the
  // run. A clash of choices would give status 2.
  EXPECT_EQ(run.Status, 1) << run.Stderr;
  EXPECT_EQ(run.Stderr.find("another match"), std::string::npos) << run.Stderr;
}

TEST(DesktopOptions, TheComputersOptionsAreTakenAndTheGameGoesOnToItsWindow) {
  // The vector type is spelled out for each element because a range-for over a braced list must
  // deduce one element type, which nested braces alone do not give.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--computer", "2"}, std::vector<std::string>{"--computer=both", "--level", "easy"},
        std::vector<std::string>{"--computer", "1", "--level", "1=medium", "--seed", "12"}}) {
    SCOPED_TRACE(args[0]);
    // No display: past the options, the window cannot open (status 1, its own message).
    const CommandRun run = RunZolt2(args);
    EXPECT_EQ(run.Status, 1) << run.Stderr;
    // Status 1 alone would not say why the run failed, so the text is searched as well for a
    // refused option.
    EXPECT_EQ(run.Stderr.find("bad --"), std::string::npos) << run.Stderr;
  }
}

// A recording or a replay that cannot be had is refused before the window would open.
TEST(DesktopOptions, ARecordingOrReplayThatCannotBeHadIsRefusedBeforeTheWindow) {
  const struct {
    std::vector<std::string> Args;
    std::string Stderr;
  } cases[] = {
      {{"--record", "/sys/rec.keys"}, "zolt2: cannot write the recording \"/sys/rec.keys\": Permission denied\n"},
      {{"--record", "missing/rec.keys"}, "zolt2: cannot write the recording \"missing/rec.keys\": No such file or directory\n"},
      {{"--record", "."}, "zolt2: cannot write the recording \".\": Is a directory\n"},
      {{"--record", "old.keys"}, "zolt2: the recording \"old.keys\" exists already (--force replaces it)\n"},
      {{"--record", "new.keys", "--replay", "old.keys"}, "zolt2: --record and --replay cannot be used together\n"},
      {{"--force"}, "zolt2: --force only applies to --record\n"},
      {{"--replay", "missing.keys"}, "zolt2: cannot read the replay \"missing.keys\": No such file or directory\n"},
      {{"--replay", "."}, "zolt2: cannot read the replay \".\": Is a directory\n"},
      {{"--replay", "bad.keys"}, "zolt2: bad.keys: line 3: unknown key \"Bogus\"\n"},
      {{"--record"}, "zolt2: option --record needs a value\n"},
      {{"--replay", "choices.keys"}, "zolt2: the replay's #! line: bad --computer \"3\" (1, 2 or both expected)\n"},
      {{"--record", "/dev/full", "--force"}, "zolt2: cannot write the recording \"/dev/full\": No space left on device\n"},
      // Nothing to replay: refused before any window opens.
      {{"--replay", "empty.keys"}, "zolt2: the replay \"empty.keys\" holds no keys\n"},
      {{"--replay", "keyless.keys"}, "zolt2: the replay \"keyless.keys\" holds no keys\n"},
      // The recording's choices hold: the command line cannot make another match of it.
      {{"--replay", "computer.keys", "--computer", "both"},
       "zolt2: the replay's #! line: the recording was made with \"--computer 2 --level 2=easy --seed 4\", and "
       "--computer both would play another match: leave it out to replay the recording\n"},
      {{"--replay", "computer.keys", "--level", "2=hard"},
       "zolt2: the replay's #! line: the recording was made with \"--computer 2 --level 2=easy --seed 4\", and "
       "--level 2=hard would play another match: leave it out to replay the recording\n"},
      {{"--replay", "old.keys", "--colours", "distinct"},
       "zolt2: the replay's #! line: the recording was made with no choices (both players at the keys, the classic "
       "colours), and --colours distinct would play another match: leave it out to replay the recording\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0] + " " + (c.Args.size() > 1 ? c.Args[1] : ""));
    // A new folder for each case keeps a file made by one run from deciding the next. All the
    // scripts are written each time, whichever of them the case names.
    const ScratchFolder folder;
    WriteText(folder.Path + "/old.keys", "100 Esc\n");
    WriteText(folder.Path + "/bad.keys", "# a script\n100 Enter\n200 Bogus\n");
    WriteText(folder.Path + "/choices.keys", "#! --computer 3\n100 Enter\n");
    WriteText(folder.Path + "/empty.keys", "");
    // Each line here starts with "#" and none is a key, so the file is refused just like the empty
    // one although it is well formed.
    WriteText(folder.Path + "/keyless.keys", "# zolt2 2.0, recorded 2026-01-01 10:00:00 UTC\n#@ 0\n#@ 1000\n");
    WriteText(folder.Path + "/computer.keys", "#! --computer 2 --level 2=easy --seed 4\n100 Enter\n");
    const CommandRun run = RunZolt2In(folder.Path, c.Args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Stderr, c.Stderr);
    EXPECT_EQ(run.Stdout, "");
    // No refusal may cost the user a file: old.keys keeps its text in every case, including the
    // one that tries to record over it.
    EXPECT_EQ(ReadFile(folder.Path + "/old.keys"), "100 Esc\n");
    // This matters for "--record new.keys --replay old.keys": the clash has to be found before the
    // recording is created.
    EXPECT_FALSE(std::ifstream(folder.Path + "/new.keys").good());
  }
}

// With --force an old recording gives way: the new one has its first line before the window is
// tried (here there is none: status 1).
// With no display the game ends before its first key: the old recording stays whole, and
// nothing is left beside it (a new name is not left holding a header either).
TEST(DesktopOptions, ForceKeepsAnOldRecordingUntilTheNewOneHoldsAKey) {
  // The same command runs once over an existing file and once with a name that does not exist yet.
  for (const bool old : {true, false}) {
    const ScratchFolder folder;
    if (old) WriteText(folder.Path + "/old.keys", "100 Esc\n");
    // --force stands before the --record it belongs to, so whether it applies can be judged only
    // after the whole line has been read.
    const CommandRun run = RunZolt2In(folder.Path, {"--force", "--record", "old.keys"});
    EXPECT_EQ(run.Status, 1) << run.Stderr;
    std::string names;
    // Directory order is unspecified, but the expected list holds one name at most, so no sorting
    // is needed. The listing would also show a temporary file or a settings folder, since
    // XDG_CONFIG_HOME points inside this folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path)) names += entry.path().filename().string() + " ";
    EXPECT_EQ(names, old ? "old.keys " : "");
    if (old) {
      EXPECT_EQ(ReadFile(folder.Path + "/old.keys"), "100 Esc\n");
    }
  }
}

// The space after each option ends its name, so that a longer option starting the same way, or a
// changed value name, does not pass for it.
TEST(DesktopOptions, TheHelpListsRecordingAndReplay) {
  const CommandRun help = RunZolt2({"--help"});
  for (const char* option : {"  --record FILE ", "  --force ", "  --replay FILE "})
    EXPECT_NE(help.Stdout.find(option), std::string::npos) << option << " in " << help.Stdout;
}

}  // namespace
