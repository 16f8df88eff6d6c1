// The setup screen's choice of computer players, played through the scripted program: the keys
// 1 and 2 go through a person and the three levels, the screen shows the choice in the dot
// lettering once a computer plays (and not before), and the match is played as chosen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script_runner.h"

namespace {

// The band of the players' lines, right of the arena preview.
constexpr int BandLeft = 300, BandTop = 160, BandBottom = 206;

bool InBand(int x, int y) { return x >= BandLeft && y >= BandTop && y <= BandBottom; }

// Pixels whose colour differs, inside and outside the band. (The lettering's scratch rows at
// the top hold the last text drawn in a colour that looks like the background: the same
// picture to the eye, other palette indices.)
struct Difference {
  int Inside = 0, Outside = 0;
};

Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (std::memcmp(&a.Colours[a.At(x, y) * 3u], &b.Colours[b.At(x, y) * 3u], 3) != 0)
        ++(InBand(x, y) ? d.Inside : d.Outside);
  return d;
}

bool LookAlike(const Picture& a, const Picture& b) {
  const Difference d = Compare(a, b);
  return d.Inside == 0 && d.Outside == 0;
}

// Shots on the setup screen once it has faded in, a tenth of a second apart from 1.55 s; the
// keys come at 1.6 s, 1.7 s and so on, then Escape.
ScriptRun SetupWithKeys(const std::vector<std::string>& keys, const std::vector<std::string>& args = {}) {
  std::string script;
  std::vector<double> shots{1550};
  for (size_t i = 0; i < keys.size(); ++i) {
    script += std::to_string(1600 + 100 * i) + " " + keys[i] + "\n";
    shots.push_back(1650.0 + 100.0 * static_cast<double>(i));
  }
  script += std::to_string(1600 + 100 * keys.size()) + " Esc\n";
  ScriptRun run = RunScript(script, shots, args);
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  return run;
}

TEST(SetupChoice, TheScreenStaysAsItIsUntilAChoiceKeyIsUsed) {
  const ScriptRun bare = SetupWithKeys({});
  // Keys that are neither size nor choice keys change nothing, as before.
  const ScriptRun others = SetupWithKeys({"a", "Home", "3", "F1"});
  for (const Picture& shot : others.Shots) EXPECT_TRUE(shot.Pixels == bare.Shots[0].Pixels);
}

TEST(SetupChoice, EachKeyGoesThroughTheLevelsAndBackToAPerson) {
  const ScriptRun twos = SetupWithKeys({"2", "2", "2", "2"});
  const std::vector<Picture>& s = twos.Shots;
  for (size_t i = 1; i < s.size(); ++i) {
    SCOPED_TRACE(i);
    const Difference d = Compare(s[0], s[i]);
    EXPECT_GT(d.Inside, 100);  // lettering appeared
    EXPECT_EQ(d.Outside, 0);
  }
  // Easy, medium and hard all read differently, and so does the person after them.
  for (size_t i = 1; i < s.size(); ++i)
    for (size_t j = i + 1; j < s.size(); ++j) EXPECT_GT(Compare(s[i], s[j]).Inside, 0) << i << " " << j;
  // Four presses of 1 come back to the same two people.
  const ScriptRun ones = SetupWithKeys({"1", "1", "1", "1"});
  EXPECT_TRUE(LookAlike(ones.Shots[4], s[4]));
  EXPECT_FALSE(LookAlike(ones.Shots[1], s[1]));
  // The command line's choice shows from the start, in the same lines as the keys make them.
  const ScriptRun medium = SetupWithKeys({}, {"--computer", "2", "--level", "medium"});
  EXPECT_TRUE(LookAlike(medium.Shots[0], s[2]));
  const ScriptRun both = SetupWithKeys({"1", "1", "1", "2", "2", "2"});
  const ScriptRun hard = SetupWithKeys({}, {"--computer", "both"});
  EXPECT_TRUE(LookAlike(hard.Shots[0], both.Shots[6]));
}

TEST(SetupChoice, TheMatchIsPlayedAsChosen) {
  const std::string match = "1900 Enter\n9000 Esc\n10000 Esc\n11000 Esc\n";
  const std::vector<double> shots{5000, 8000};
  const ScriptRun keys = RunScript("1600 2\n1700 2\n1800 2\n" + match, shots);
  const ScriptRun options = RunScript(match, shots, {"--computer", "2", "--level", "hard"});
  const ScriptRun people = RunScript(match, shots);
  ASSERT_EQ(keys.Status, 0) << keys.Stderr;
  ASSERT_EQ(options.Status, 0) << options.Stderr;
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_TRUE(keys.Shots[i].Pixels == options.Shots[i].Pixels) << i;
    EXPECT_FALSE(keys.Shots[i].Pixels == people.Shots[i].Pixels) << i;
  }
}

}  // namespace
