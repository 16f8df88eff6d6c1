// The command line of the scripted program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/script/script_backend.h"

namespace {

// Options take their value either as the next argument or after an equals sign, and the two
// spellings mix freely. In --shot=3=b.png the first equals sign ends the option's name and the
// second parts the time from the path.
TEST(ScriptOptionsLine, ReadsEveryOption) {
  ScriptOptions options;
  std::string error;
  ASSERT_TRUE(ParseScriptOptions({"--shot", "12.5=a.png", "--shot=3=b.png", "--final", "f.png", "--trace=t.txt",
                                  "--until", "900", "--no-graphics", "--refuse-alloc", "4", "keys.txt"},
                                 options, error))
      << error;
  // The shots stay in the order given, not in order of time: 12.5 ms, held as 12500 us, comes
  // before 3 ms.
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
  EXPECT_EQ(options.ScriptPath, "keys.txt");
}

TEST(ScriptOptionsLine, ReadsTheComputerPlayers) {
  const struct {
    std::vector<std::string> Args;
    // Index 0 is player 1. A level of -1 means none was given; easy, medium and hard read as 0, 1
    // and 2.
    bool Computer[2];
    int Level[2];
    uint64_t Seed;
  } cases[] = {
      {{"k"}, {false, false}, {-1, -1}, 0},
      {{"--computer", "2", "k"}, {false, true}, {-1, -1}, 0},
      {{"--computer=1", "k"}, {true, false}, {-1, -1}, 0},
      {{"--computer", "both", "--level", "easy", "k"}, {true, true}, {0, 0}, 0},
      {{"--computer", "1", "--computer", "2", "--level=2=medium", "k"}, {true, true}, {-1, 1}, 0},
      {{"--level", "1=hard", "--level", "2=easy", "--seed", "18446744073709551615", "k"}, {false, false}, {2, 0},
       18446744073709551615ull},
  };
  // A level without a player number goes to both players, one with a number to that player alone,
  // whether or not the computer plays that side. A second --computer adds to the first. The last
  // seed is 2^64 - 1, the largest that fits.
  for (const auto& c : cases) {
    ScriptOptions options;
    std::string error;
    ASSERT_TRUE(ParseScriptOptions(c.Args, options, error)) << error;
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(options.Computer[p], c.Computer[p]) << ::testing::PrintToString(c.Args);
      EXPECT_EQ(options.ComputerLevel[p], c.Level[p]) << ::testing::PrintToString(c.Args);
    }
    EXPECT_EQ(options.ComputerSeed, c.Seed);
  }
}

TEST(ScriptOptionsLine, AfterTwoDashesTheScriptMayStartWithADash) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--", "-keys"},
                                               std::vector<std::string>{"--no-graphics", "--", "-keys"}}) {
    ScriptOptions options;
    std::string error;
    ASSERT_TRUE(ParseScriptOptions(args, options, error)) << error;
    EXPECT_EQ(options.ScriptPath, "-keys");
  }
  // A lone dash after the two dashes is kept as the path too.
  ScriptOptions options;
  std::string error;
  ASSERT_TRUE(ParseScriptOptions({"--", "-"}, options, error)) << error;
  EXPECT_EQ(options.ScriptPath, "-");
}

TEST(ScriptOptionsLine, RejectsFaults) {
  // Exactly one script must be named, so none and two both fail. After the two dashes --trace is
  // no longer an option, which makes three scripts of that line. The last seed is one past the
  // largest 64-bit value and must not wrap to 0.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--shot", "12.5", "k"},
      {"--shot", "x=a.png", "k"},
      {"--shot", "5=", "k"},
      {"--until", "soon", "k"},
      {"--refuse-alloc", "0", "k"},
      {"--refuse-alloc", "2x", "k"},
      {"--trace"},
      {"--bogus", "k"},
      {"k", "l"},
      {"--"},
      {"--", "k", "l"},
      {"--", "--trace", "t", "k"},
      {"--computer", "3", "k"},
      {"--computer", "", "k"},
      {"--computer", "Both", "k"},
      {"--level", "expert", "k"},
      {"--level", "3=hard", "k"},
      {"--level", "1=", "k"},
      {"--seed", "1.5", "k"},
      {"--seed", "18446744073709551616", "k"},
  };
  for (const auto& args : cases) {
    ScriptOptions options;
    std::string error;
    EXPECT_FALSE(ParseScriptOptions(args, options, error)) << ::testing::PrintToString(args);
    // A refusal must also give a reason; its wording is left open here.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
