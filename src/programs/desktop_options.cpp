// zolt2's options. Each row's Apply hands its value to the part of the program it sets; every
// row is applied before the back end starts, so a refused value opens no window.
#include "programs/desktop_options.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "programs/command_line_table.h"

namespace {

constexpr int UsageStatus = 2;

// The options, in the order --help lists them.
constexpr std::array<CommandLineOption, 0> DesktopOptions{};

void ShowHelp() {
  std::printf(
      "Usage: zolt2 [OPTION]...\n"
      "Two players, one keyboard, one sphere: the game in a window, with sound.\n\n%s",
      OptionsHelp(DesktopOptions).c_str());
}

}  // namespace

void ReadDesktopOptions(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  switch (ReadCommandLine(DesktopOptions, args, error)) {
    case CommandLineOutcome::Run:
      return;
    case CommandLineOutcome::ShowHelp:
      ShowHelp();
      break;
    case CommandLineOutcome::ShowVersion:
      std::printf("zolt2 %s\n", ZOLT_VERSION);
      break;
    case CommandLineOutcome::Fault:
      std::fprintf(stderr, "zolt2: %s\n", error.c_str());
      std::exit(UsageStatus);
  }
  std::exit(std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : UsageStatus);
}
