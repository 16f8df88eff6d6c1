// zolt2-script's command line in-process: its own options, the run's, and a script's "#!" line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computer/computer_choice.h"
#include "programs/run_options.h"
#include "programs/script_command_line.h"

namespace {

// The run's choices as at the start of the program.
void ResetRunChoices() {
  // The choices live in two places, the computer's own globals and RunOptionsChosen. Resetting
  // just one would let an earlier case leak into the next.
  ResetComputerChoice();
  RunOptionsChosen = {};
}

// Options add to the global choices, so these are reset before each reading. The ScriptOptions are
// not reset here: each case has to bring a new one.
CommandLineOutcome Read(const std::vector<std::string>& args, ScriptOptions& options, std::string& error) {
  ResetRunChoices();
  return ReadScriptCommandLine(args, options, error);
}

// Both forms of giving a value are mixed on purpose. In "--shot=3=b.png" the first "=" ends the
// option's name and the second parts the time from the file. Times are given in milliseconds and
// kept in microseconds, so 12.5 becomes 12500 and 900 becomes 900000. The scale "1/2" becomes 1 up
// and 2 down.
TEST(ScriptCommandLine, ReadsEveryOption) {
  ScriptOptions options;
  std::string error;
  ASSERT_EQ(Read({"--shot", "12.5=a.png", "--shot=3=b.png", "--final", "f.png", "--trace=t.txt", "--until", "900",
                  "--no-graphics", "--refuse-alloc", "4", "--frames", "fr", "--gif", "a.gif", "--gif-from", "1",
                  "--gif-to=2.5", "--gif-scale", "1/2", "keys.txt"},
                 options, error),
            CommandLineOutcome::Run)
      << error;
  // ASSERT stops the test here, because the lines below index both shots and would read past the
  // end of a shorter list.
  ASSERT_EQ(options.Shots.size(), 2u);
  EXPECT_EQ(options.Shots[0].TimeUs, 12500);
  EXPECT_EQ(options.Shots[0].Path, "a.png");
  EXPECT_EQ(options.Shots[1].TimeUs, 3000);
  EXPECT_EQ(options.Shots[1].Path, "b.png");
  EXPECT_EQ(options.FinalPath, "f.png");
  EXPECT_EQ(options.TracePath, "t.txt");
  EXPECT_EQ(options.UntilUs, 900000);
  EXPECT_TRUE(options.NoGraphics);
  EXPECT_EQ(options.RefusedAllocation, 4);
  EXPECT_EQ(options.FramesPrefix, "fr");
  EXPECT_EQ(options.Gif.Path, "a.gif");
  EXPECT_EQ(options.Gif.FromUs, 1000);
  EXPECT_EQ(options.Gif.ToUs, 2500);
  EXPECT_EQ(options.Gif.ScaleUp, 1);
  EXPECT_EQ(options.Gif.ScaleDown, 2);
  EXPECT_EQ(options.ScriptPath, "keys.txt");
}

// The run's choices, as the game holds them: Level -1 where none was named (the game's Hard).
struct Choices {
  bool Computer[2];
  // Levels are numbers of ComputerLevel: the cases pair easy with 0, medium with 1 and hard with
  // 2.
  int Level[2];
  uint64_t Seed;
  bool Distinct;
};

// A level of -1 checks two things: that LevelGiven is false, and that the level in force is Hard.
// This tells "--level hard" apart from no level at all, though both play alike.
void ExpectChoices(const Choices& expected, const std::string& what) {
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(ComputerPlays[p], expected.Computer[p]) << what;
    EXPECT_EQ(RunOptionsChosen.LevelGiven[p], expected.Level[p] >= 0) << what;
    EXPECT_EQ(ComputerLevels[p], expected.Level[p] >= 0 ? static_cast<ComputerLevel>(expected.Level[p])
                                                        : ComputerLevel::Hard)
        << what;
  }
  EXPECT_EQ(ComputerSeed, expected.Seed) << what;
  EXPECT_EQ(RunOptionsChosen.Distinct, expected.Distinct) << what;
}

// Repeated options do not all behave alike. "--computer 1" and "--computer 2" add up to both
// players, while the last --colours wins. A level without a player goes to both, and "2=medium"
// leaves player 1 with none named. The seed 18446744073709551615 is the largest that 64 bits hold.
TEST(ScriptCommandLine, ReadsTheRunsChoices) {
  const struct {
    std::vector<std::string> Args;
    Choices Expected;
  } cases[] = {
      {{"k"}, {{false, false}, {-1, -1}, 0, false}},
      {{"--computer", "2", "k"}, {{false, true}, {-1, -1}, 0, false}},
      {{"--computer=1", "k"}, {{true, false}, {-1, -1}, 0, false}},
      {{"--computer", "both", "--level", "easy", "k"}, {{true, true}, {0, 0}, 0, false}},
      {{"--computer", "1", "--computer", "2", "--level=2=medium", "k"}, {{true, true}, {-1, 1}, 0, false}},
      {{"--level", "1=hard", "--level", "2=easy", "--seed", "18446744073709551615", "k"},
       {{false, false}, {2, 0}, 18446744073709551615ull, false}},
      {{"--colours", "distinct", "--colours=classic", "--colours", "distinct", "k"},
       {{false, false}, {-1, -1}, 0, true}},
      // The colours' names in any case, as the desktop's settings take them.
      {{"--colours", "Distinct", "k"}, {{false, false}, {-1, -1}, 0, true}},
  };
  for (const auto& c : cases) {
    // A new ScriptOptions for each case, since Read clears the run's choices and nothing else.
    ScriptOptions options;
    std::string error;
    ASSERT_EQ(Read(c.Args, options, error), CommandLineOutcome::Run) << error;
    ExpectChoices(c.Expected, ::testing::PrintToString(c.Args));
  }
}

// A recording's choices hold: a script with a "#!" line, or a recording's first line, plays
// them; a choice of the command line is fine when it is the recording's and refused when it
// differs. A script written by hand takes the command line's.
TEST(ScriptCommandLine, ARecordingsChoicesHoldAndACommandLineThatDiffersIsRefused) {
  // These two pieces stand around the part that differs in each refusal: the recording's choices
  // and the option that clashes with them.
  const std::string made = "the recording was made with ";
  const std::string other = " would play another match: leave it out to replay the recording";
  // Line holds the words of the "#!" line. With Line empty and Recorded false the script counts as
  // written by hand; either one set makes the recording's choices hold. A level for a player at
  // the keys, or a seed while no computer plays, is dropped without complaint: "--seed 3" still
  // ends as seed 0. A clash names just the player concerned, so "--level easy" against a computer
  // playing 2 is reported as "--level 2=easy".
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Line;
    bool Recorded;
    Choices Expected;  // when taken
    std::string Error;  // "" when taken
  } cases[] = {
      {{"k"}, {}, false, {{false, false}, {-1, -1}, 0, false}, ""},
      {{"--computer", "both", "--level", "easy", "k"}, {}, false, {{true, true}, {0, 0}, 0, false}, ""},
      {{"k"}, {"--computer", "2", "--level", "2=easy", "--seed", "7", "--colours", "distinct"}, false,
       {{false, true}, {-1, 0}, 7, true}, ""},
      // The same choices again, or those that change nothing (a level of a player at the keys).
      {{"--computer", "2", "--seed", "7", "--level", "1=medium", "k"}, {"--computer", "2", "--level", "2=easy",
       "--seed", "7"}, true, {{false, true}, {-1, 0}, 7, false}, ""},
      {{"--colours", "classic", "--seed", "3", "k"}, {}, true, {{false, false}, {-1, -1}, 0, false}, ""},
      {{"--computer", "both", "k"}, {}, true, {}, made + "no choices (both players at the keys, the classic colours), "
       "and --computer both" + other},
      {{"--computer", "both", "k"}, {"--computer", "2", "--level", "2=hard", "--seed", "0"}, true, {},
       made + "\"--computer 2 --level 2=hard --seed 0\", and --computer both" + other},
      {{"--level", "easy", "k"}, {"--computer", "2", "--seed", "0"}, false, {},
       made + "\"--computer 2 --level 2=hard --seed 0\", and --level 2=easy" + other},
      {{"--seed", "5", "k"}, {"--computer", "1"}, false, {},
       made + "\"--computer 1 --level 1=hard --seed 0\", and --seed 5" + other},
      {{"--colours", "distinct", "k"}, {"--seed", "9"}, false, {}, made + "no choices (both players at the keys, the "
       "classic colours), and --colours distinct" + other},
  };
  for (const auto& c : cases) {
    const std::string what = ::testing::PrintToString(c.Args) + " " + ::testing::PrintToString(c.Line);
    ScriptOptions options;
    std::string error;
    // The command line has to be read first: TakeRecordedChoices compares the recording with the
    // choices this call left in the globals.
    ASSERT_EQ(Read(c.Args, options, error), CommandLineOutcome::Run) << error;
    // The result is true when the choices were taken, so a case with no expected error expects
    // true.
    EXPECT_EQ(TakeRecordedChoices(c.Line, c.Recorded, error), c.Error.empty()) << what;
    // After a refusal only the message is checked; the choices left in the globals are not part of
    // the test.
    if (c.Error.empty()) {
      ExpectChoices(c.Expected, what);
    } else {
      EXPECT_EQ(error, c.Error) << what;
    }
  }
}

// Even --help is refused on this line and not answered, since a script may only choose the match.
// A value starting with a dash is refused here also when joined by "=", as "--level=-1" shows.
TEST(ScriptCommandLine, TheHashBangLineRefusesAllButTheRunsChoices) {
  const struct {
    std::vector<std::string> Line;
    std::string Error;
  } cases[] = {
      {{"--trace", "t.txt"}, R"(only --colours, --computer, --level and --seed may follow #!, not "--trace")"},
      {{"--help"}, R"(only --colours, --computer, --level and --seed may follow #!, not "--help")"},
      {{"--colours", "purple"}, R"(bad --colours "purple" (classic or distinct expected))"},
      {{"--level=-1"}, R"(option --level needs a value, not "-1")"},
      {{"keys.txt"}, R"(unexpected argument "keys.txt")"},
  };
  for (const auto& c : cases) {
    // No command line is read in this test, so the reset that Read would do is made here.
    ResetRunChoices();
    std::string error;
    EXPECT_FALSE(TakeRecordedChoices(c.Line, true, error)) << ::testing::PrintToString(c.Line);
    EXPECT_EQ(error, c.Error);
  }
}

// "--" ends the options, so "-keys" after it names the script and not an unknown option. A lone
// "-" is taken as the script's name with or without the two dashes.
TEST(ScriptCommandLine, AfterTwoDashesTheScriptMayStartWithADash) {
  const struct {
    std::vector<std::string> Args;
    std::string Script;
  } cases[] = {
      {{"--", "-keys"}, "-keys"},
      {{"--no-graphics", "--", "-keys"}, "-keys"},
      {{"--", "-"}, "-"},
      {{"-"}, "-"},
  };
  for (const auto& c : cases) {
    ScriptOptions options;
    std::string error;
    ASSERT_EQ(Read(c.Args, options, error), CommandLineOutcome::Run) << error;
    EXPECT_EQ(options.ScriptPath, c.Script);
  }
}

// --help and --version are answered where they stand, with or without a script.
TEST(ScriptCommandLine, HelpAndVersionAreKnown) {
  // The first word that settles the outcome wins: "--version" answers before "--bogus" is reached,
  // but "--bogus" in front of "--help" is a fault. After "--" the word "--help" is the script's
  // name, so the outcome is Run.
  const struct {
    std::vector<std::string> Args;
    CommandLineOutcome Outcome;
  } cases[] = {
      {{"--help"}, CommandLineOutcome::ShowHelp},
      {{"k", "--version", "--bogus"}, CommandLineOutcome::ShowVersion},
      {{"--bogus", "--help"}, CommandLineOutcome::Fault},
      {{"--", "--help"}, CommandLineOutcome::Run},
  };
  for (const auto& c : cases) {
    ScriptOptions options;
    std::string error;
    EXPECT_EQ(Read(c.Args, options, error), c.Outcome) << ::testing::PrintToString(c.Args);
  }
}

// A script is required, so both an empty line and "--" alone are faults. After "--" each word
// counts as a script, which makes "--trace t k" too many.
TEST(ScriptCommandLine, RejectsFaults) {
  // 18446744073709551616 is one more than the largest seed and must not wrap to 0. "Both" is
  // refused because --computer minds upper and lower case, unlike the names of --colours. The
  // --gif-scale, --gif-from and --gif-to options depend on others: they need --gif, and an end of
  // 2 before a start of 3 is refused even though each value alone is valid.
  const struct {
    std::vector<std::string> Args;
    std::string Error;  // empty: any reason
  } cases[] = {
      {{}, ""},
      {{"--shot", "12.5", "k"}, R"(bad --shot "12.5" (T=FILE with T in milliseconds expected))"},
      {{"--shot", "x=a.png", "k"}, ""},
      {{"--shot", "5=", "k"}, ""},
      {{"--until", "soon", "k"}, R"(bad --until "soon" (milliseconds expected))"},
      {{"--refuse-alloc", "0", "k"}, R"(bad --refuse-alloc "0" (a request number from 1 expected))"},
      {{"--refuse-alloc", "2x", "k"}, ""},
      {{"--trace"}, "option --trace needs a value"},
      {{"--bogus", "k"}, R"(unknown option "--bogus")"},
      {{"--no-graphics=yes", "k"}, "option --no-graphics takes no value"},
      {{"k", "l"}, R"(more than one script given ("k" and "l"))"},
      {{"--"}, ""},
      {{"--", "k", "l"}, ""},
      {{"--", "--trace", "t", "k"}, ""},
      {{"--gif-scale", "2", "k"}, "--gif-from, --gif-to and --gif-scale need --gif FILE"},
      {{"--gif", "a.gif", "--gif-scale", "9", "k"}, R"(bad --gif-scale "9" (1 to 8, or 1/2 to 1/8, expected))"},
      {{"--gif", "a.gif", "--gif-from", "3", "--gif-to", "2", "k"}, "--gif-to must come after --gif-from"},
      {{"--computer", "3", "k"}, R"(bad --computer "3" (1, 2 or both expected))"},
      {{"--computer", "", "k"}, "option --computer needs a value"},
      {{"--computer", "Both", "k"}, ""},
      {{"--level", "expert", "k"}, ""},
      {{"--level", "3=hard", "k"}, ""},
      {{"--level", "1=", "k"}, ""},
      {{"--seed", "1.5", "k"}, ""},
      {{"--seed", "18446744073709551616", "k"}, ""},
      {{"--colours", "Distinct!", "k"}, R"(bad --colours "Distinct!" (classic or distinct expected))"},
  };
  for (const auto& c : cases) {
    ScriptOptions options;
    std::string error;
    EXPECT_EQ(Read(c.Args, options, error), CommandLineOutcome::Fault) << ::testing::PrintToString(c.Args);
    // Checked for every case, so those that leave Error empty still demand that some reason is
    // given to the user.
    EXPECT_FALSE(error.empty());
    if (!c.Error.empty()) {
      EXPECT_EQ(error, c.Error);
    }
  }
}

}  // namespace
