// The run's choices written as a recording's "#!" line read back as the same choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "computer/computer_choice.h"
#include "programs/run_options.h"

namespace {

// One set of choices and, in Line, the exact option text that RunChoicesAsOptions must write for
// it.
struct Choices {
  bool Plays[2];
  ComputerLevel Levels[2];
  uint64_t Seed;
  bool Distinct;
  const char* Line;
};

// Distinct and Line are not stored here: the colours are handed to RunChoicesAsOptions as an
// argument, and reading them back sets RunOptionsChosen.
void Choose(const Choices& choices) {
  for (int p = 0; p < 2; ++p) {
    ComputerPlays[p] = choices.Plays[p];
    ComputerLevels[p] = choices.Levels[p];
  }
  ComputerSeed = choices.Seed;
}

// Splits at single spaces, and an empty line gives no words. For "--seed 0" the first space is at
// 6, giving "--seed" and a new start at 7; no further space is found, so min turns npos into the
// length 8, "0" is taken, and the start 9 ends the loop.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  for (size_t at = 0; at < line.size();) {
    const size_t end = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// The second case sets a level and seed 9 while no computer plays. Neither changes the match, so
// only the colours are written.
TEST(RunChoices, WrittenAsOptionsTheyReadBackAsTheSameChoices) {
  const ComputerLevel hard = ComputerLevel::Hard, easy = ComputerLevel::Easy;
  const Choices cases[] = {
      {{false, false}, {hard, hard}, 0, false, ""},
      {{false, false}, {easy, hard}, 9, true, "--colours distinct"},
      {{false, true}, {hard, hard}, 0, false, "--computer 2 --level 2=hard --seed 0"},
      {{true, true}, {easy, hard}, 4, true,
       "--colours distinct --computer 1 --level 1=easy --computer 2 --level 2=hard --seed 4"},
  };
  for (const Choices& choices : cases) {
    Choose(choices);
    const std::string line = RunChoicesAsOptions(choices.Distinct);
    EXPECT_EQ(line, choices.Line);
    // The line read back, after other choices: the same colours, players, levels and seed.
    Choose({{false, false}, {ComputerLevel::Medium, ComputerLevel::Medium}, 77, false, ""});
    // Medium levels, seed 77 and cleared choices take the place of the case's own values, so a
    // value missing from the line cannot pass by being left over.
    RunOptionsChosen = {};
    std::string error;
    ASSERT_EQ(ReadCommandLine(RunOptions, Words(line), error), CommandLineOutcome::Run) << error;
    EXPECT_EQ(RunOptionsChosen.Distinct, choices.Distinct) << line;
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(RunOptionsChosen.LevelGiven[p], choices.Plays[p]) << line;
      EXPECT_EQ(ComputerPlays[p], choices.Plays[p]) << line;
      // The level of a player at the keys is not written, so after reading back there is nothing
      // to compare.
      if (choices.Plays[p]) {
        EXPECT_EQ(ComputerLevels[p], choices.Levels[p]) << line;
      }
    }
    // The seed is written only when the computer plays somebody; otherwise the 77 set above would
    // still stand.
    if (choices.Plays[0] || choices.Plays[1]) {
      EXPECT_EQ(ComputerSeed, choices.Seed) << line;
    }
  }
}

}  // namespace
