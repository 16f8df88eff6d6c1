// zolt2-web's options: the page turns its address's settings (?computer=2&level=easy) into these.
#include "programs/page_options.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/message_text.h"
#include "programs/command_line_table.h"
#include "programs/computer_options.h"
#include "render/palette.h"
#include "shell/colour_choice.h"

namespace {

constexpr int UsageStatus = 2;

bool ApplyColours(std::string_view value, std::string& error) {
  if (value == "classic" || value == "distinct") {
    ChooseColours(value == "distinct" ? PlayerColours::Distinct : PlayerColours::Classic);
    return true;
  }
  error = "bad --colours " + QuoteText(value) + " (classic or distinct expected)";
  return false;
}

constexpr std::array<CommandLineOption, 4> PageOptions{{
    ComputerOption,
    LevelOption,
    SeedOption,
    {"--colours", "classic|distinct", "the players' colours: red and green, or orange and blue", ApplyColours},
}};

}  // namespace

void ReadPageOptions(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  if (ReadCommandLine(PageOptions, args, error) == CommandLineOutcome::Run) return;
  // The page only ever passes the options above with a value: anything else is a fault of its own.
  if (error.empty()) error = "the page passed an option the game does not take";
  std::fprintf(stderr, "The address's settings were refused: %s.\n", error.c_str());
  Halt(UsageStatus);
}
