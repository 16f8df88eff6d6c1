// The run's options: the computer's set the choice the match reads when it starts; the colours
// are kept for the program to hand on.
#include "programs/run_options.h"

#include <charconv>
#include <limits>

#include "computer/computer_choice.h"
#include "platform/message_text.h"

RunOptionsRead RunOptionsChosen;

namespace {

// The colours' names in any case, as the settings file takes them ("Distinct" as "distinct").
bool SameWord(std::string_view given, std::string_view word) {
  if (given.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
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
  if (value == "1" || value == "both") ComputerPlays[0] = true;
  if (value == "2" || value == "both") ComputerPlays[1] = true;
  if (value == "1" || value == "2" || value == "both") return true;
  error = "bad --computer " + QuoteText(value) + " (1, 2 or both expected)";
  return false;
}

bool ApplyLevel(std::string_view value, std::string& error) {
  std::string_view name = value;
  int first = 0;
  int last = 1;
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
  if (fault == std::errc{} && end == value.data() + value.size()) return true;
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
  std::string options = distinct_colours ? "--colours distinct" : "";
  const std::string computer = ComputerChoicesAsOptions();
  if (!options.empty() && !computer.empty()) options += ' ';
  options += computer;
  return options;
}
