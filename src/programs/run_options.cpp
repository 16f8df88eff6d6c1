// The run's options: the computer's set the choice the match reads when it starts; the colours
// are kept for the program to hand on.
#include "programs/run_options.h"

#include <charconv>
#include <limits>

#include "computer/computer_choice.h"
#include "platform/message_text.h"

// Turns option words into the choices a run plays with, and those choices back into words.
// Accepted values land in two shared places: the computer's own variables, and RunOptionsChosen,
// which also notes which options were named. The text written for a recording can be read back
// through the same option rows. A replay relies on this: it sets the command line's choices aside,
// reads the recording's words afresh, and then compares the two.
RunOptionsRead RunOptionsChosen;

namespace {

// The colours' names in any case, as the settings file takes them ("Distinct" as "distinct").
bool SameWord(std::string_view given, std::string_view word) {
  if (given.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    // Only the given word is folded, and only A to Z, so the word compared with must be in lower
    // case.
    const char c = given[i] >= 'A' && given[i] <= 'Z' ? static_cast<char>(given[i] - 'A' + 'a') : given[i];
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

bool ApplyColours(std::string_view value, std::string& error) {
  if (SameWord(value, "classic") || SameWord(value, "distinct")) {
    RunOptionsChosen.ColoursGiven = true;
    RunOptionsChosen.Distinct = SameWord(value, "distinct");
    return true;
  }
  error = "bad --colours " + QuoteText(value) + " (classic or distinct expected)";
  return false;
}

bool ApplyComputer(std::string_view value, std::string& error) {
  // Players are only ever added here: "1" and then "2" comes to the same as "both". Taking a
  // player back needs ResetComputerChoice.
  if (value == "1" || value == "both") ComputerPlays[0] = true;
  if (value == "2" || value == "both") ComputerPlays[1] = true;
  // The single = is meant: it notes that the option was given and returns true.
  if (value == "1" || value == "2" || value == "both") return RunOptionsChosen.ComputerGiven = true;
  error = "bad --computer " + QuoteText(value) + " (1, 2 or both expected)";
  return false;
}

bool ApplyLevel(std::string_view value, std::string& error) {
  std::string_view name = value;
  int first = 0;
  int last = 1;
  // "2=hard" gives first = last = 1 and leaves "hard"; plain "hard" keeps 0 to 1, both players. A
  // bare "1=" is too short to split and is looked up whole.
  if (name.size() > 2 && (name[0] == '1' || name[0] == '2') && name[1] == '=') {
    first = last = name[0] - '1';
    name.remove_prefix(2);
  }
  ComputerLevel level;
  if (FindComputerLevel(name, level)) {
    for (int p = first; p <= last; ++p) {
      ComputerLevels[p] = level;
      RunOptionsChosen.LevelGiven[p] = true;
    }
    return true;
  }
  error = "bad --level " + QuoteText(value) + " (easy, medium or hard, or P=LEVEL for player 1 or 2, expected)";
  return false;
}

bool ApplySeed(std::string_view value, std::string& error) {
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), ComputerSeed);
  // Reading stops at the first character that is no digit, so the end must be checked as well:
  // "12x" would otherwise pass as 12.
  if (fault == std::errc{} && end == value.data() + value.size()) return RunOptionsChosen.SeedGiven = true;
  // The range is said: a number beyond it is a whole number too.
  error = "bad --seed " + QuoteText(value) + " (a whole number from 0 to " +
          std::to_string(std::numeric_limits<decltype(ComputerSeed)>::max()) + " expected)";
  return false;
}

std::string ComputerChoicesAsOptions() {
  std::string options;
  for (int p = 0; p < 2; ++p) {
    if (!ComputerPlays[p]) continue;
    const std::string player = std::to_string(p + 1);
    if (!options.empty()) options += ' ';
    // Each steered player gets its own pair with the level tied to the number, since a plain
    // "--level" would set both. Players at easy and hard with seed 7 give "--computer 1 --level
    // 1=easy --computer 2 --level 2=hard --seed 7".
    options += "--computer ";
    options += player;
    options += " --level ";
    options += player;
    options += '=';
    options += ComputerLevelNames[static_cast<size_t>(ComputerLevels[p])];
  }
  if (ComputerPlays[0] || ComputerPlays[1]) {
    options += " --seed ";
    options += std::to_string(ComputerSeed);
  }
  return options;
}

std::string RunChoicesAsOptions(bool distinct_colours) {
  // Classic colours are left out, so an empty result stands for classic colours and no computer
  // player.
  std::string options = distinct_colours ? "--colours distinct" : "";
  const std::string computer = ComputerChoicesAsOptions();
  if (!options.empty() && !computer.empty()) options += ' ';
  options += computer;
  return options;
}

namespace {

// The computer's part of a run's choices.
struct ComputerChoices {
  bool Plays[2];
  ComputerLevel Levels[2];
  uint64_t Seed;
};

ComputerChoices ComputerChoicesNow() {
  return {{ComputerPlays[0], ComputerPlays[1]}, {ComputerLevels[0], ComputerLevels[1]}, ComputerSeed};
}

std::string LevelName(ComputerLevel level) { return std::string(ComputerLevelNames[static_cast<size_t>(level)]); }

// The first choice the command line made (line, given) that is not the recording's, as its
// option; "" when there is none. A level or a seed of a player the recording's computer does not
// steer changes nothing and differs from nothing.
std::string FirstDifferingChoice(const ComputerChoices& line, const RunOptionsRead& given, bool line_distinct,
                                 const ComputerChoices& recorded, bool recorded_distinct) {
  if (given.ColoursGiven && line_distinct != recorded_distinct)
    return line_distinct ? "--colours distinct" : "--colours classic";
  // Both players are compared as a pair, so "--computer 1" differs from a recording with both.
  // ComputerGiven means at least one player is steered, which makes "2" the only case left at the
  // end.
  if (given.ComputerGiven && (line.Plays[0] != recorded.Plays[0] || line.Plays[1] != recorded.Plays[1]))
    return std::string("--computer ") + (line.Plays[0] && line.Plays[1] ? "both" : line.Plays[0] ? "1" : "2");
  for (int p = 0; p < 2; ++p)
    if (given.LevelGiven[p] && recorded.Plays[p] && line.Levels[p] != recorded.Levels[p])
      return "--level " + std::to_string(p + 1) + "=" + LevelName(line.Levels[p]);
  if (given.SeedGiven && (recorded.Plays[0] || recorded.Plays[1]) && line.Seed != recorded.Seed)
    return "--seed " + std::to_string(line.Seed);
  return "";
}

}  // namespace

bool HoldRecordedChoices(const std::vector<std::string>& recorded_words, std::string& error) {
  // Both copies must be taken before the reset below, which clears what they hold.
  const ComputerChoices line = ComputerChoicesNow();
  const RunOptionsRead given = RunOptionsChosen;
  // Without this reset, a line's "--computer 1" and a recording's "--computer 2" would add up to
  // both. The line's choices are not put back when false is returned.
  ResetComputerChoice();
  RunOptionsChosen = {};
  constexpr CommandLineRules Rules{.HintProgram = "", .DashValuesRefused = true};
  if (ReadCommandLine(RunOptions, recorded_words, error, Rules) != CommandLineOutcome::Run) return false;
  const std::string differs =
      FirstDifferingChoice(line, given, given.Distinct, ComputerChoicesNow(), RunOptionsChosen.Distinct);
  if (differs.empty()) return true;
  // Built from the choices now in effect, the recording's, so a level it names for a player the
  // computer does not steer is not shown.
  const std::string recorded = RunChoicesAsOptions(RunOptionsChosen.Distinct);
  error = "the recording was made with " +
          (recorded.empty() ? std::string("no choices (both players at the keys, the classic colours)")
                            : QuoteText(recorded)) +
          ", and " + differs + " would play another match: leave it out to replay the recording";
  return false;
}
