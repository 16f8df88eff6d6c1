// Every program answers --help and --version on standard output with status 0, as a terminal
// sees it, and lists the run's options in the same words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "script_runner.h"

namespace {

struct Program {
  const char* Name;
  const char* Path;
};

// The programs built here: zolt2 only with the desktop.
std::vector<Program> Programs() {
  std::vector<Program> programs{{"zolt2-script", ZOLT2_SCRIPT_PATH}};
  if (*ZOLT2_PATH != '\0') programs.push_back({"zolt2", ZOLT2_PATH});
  return programs;
}

CommandRun RunProgram(const Program& program, const std::vector<std::string>& args, const ChildSetup& setup = {}) {
  const ScratchFolder folder;
  // No display, and settings of the test's own: nothing of the user's is opened, read or changed.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("XDG_CONFIG_HOME", (folder.Path + "/config").c_str(), 1);
  std::vector<std::string> command{program.Path};
  command.insert(command.end(), args.begin(), args.end());
  return RunCommand(command, folder.Path, setup);
}

// The help line of an option: its name and value at the start, its text at the end.
bool HasHelpLine(const std::string& help, const std::string& head, const std::string& text) {
  const std::string start = "\n  " + head + " ";
  for (size_t at = help.find(start); at != std::string::npos; at = help.find(start, at + 1)) {
    const std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
    if (line.ends_with("  " + text)) return true;
  }
  return false;
}

TEST(ProgramAnswers, HelpAndVersionGoToStandardOutput) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.Name);
    const CommandRun help = RunProgram(program, {"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Stderr, "");
    EXPECT_EQ(help.Stdout.rfind("Usage: " + std::string(program.Name) + " [OPTION]...", 0), 0u) << help.Stdout;
    const struct {
      const char* Head;
      const char* Text;
    } lines[] = {
        {"--colours classic|distinct", "the players' colours: red and green, or orange and blue"},
        {"--computer 1|2|both", "the computer plays player 1, player 2 or both"},
        {"--level [P=]LEVEL", "the computer's level: easy, medium or hard (default); P= for player P alone"},
        {"--seed N", "a seed for the computer's choices among equal moves (default 0)"},
        {"--help", "show this help and exit"},
        {"--version", "show the version and exit"},
    };
    for (const auto& line : lines) EXPECT_TRUE(HasHelpLine(help.Stdout, line.Head, line.Text)) << line.Head;
    EXPECT_TRUE(help.Stdout.ends_with("  show the version and exit\n")) << help.Stdout;

    const CommandRun version = RunProgram(program, {"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Stderr, "");
    EXPECT_EQ(version.Stdout, std::string(program.Name) + " " ZOLT_VERSION "\n");
  }
}

TEST(ProgramAnswers, AnAnswerThatCannotBeWrittenEndsWithStatusTwo) {
  ChildSetup full;
  full.StdoutPath = "/dev/full";
  for (const Program& program : Programs()) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(program.Name) + " " + option);
      EXPECT_EQ(RunProgram(program, {option}, full).Status, 2);
    }
  }
}

// The usage zolt2-script gives without a script names the options its help lists, and no other.
TEST(ProgramAnswers, TheScriptRunnersUsageNamesTheOptionsOfItsHelp) {
  const Program script = Programs()[0];
  const std::string help = RunProgram(script, {"--help"}).Stdout;
  const CommandRun usage = RunProgram(script, {});
  EXPECT_EQ(usage.Status, 2);
  int named = 0;
  for (size_t at = usage.Stderr.find("[--"); at != std::string::npos; at = usage.Stderr.find("[--", at + 1)) {
    const std::string name = usage.Stderr.substr(at + 1, usage.Stderr.find_first_of(" ]", at) - at - 1);
    if (name == "--") continue;
    EXPECT_NE(help.find("\n  " + name + " "), std::string::npos) << name;
    ++named;
  }
  // Every option line but --help and --version.
  int listed = 0;
  for (size_t at = help.find("\n  --"); at != std::string::npos; at = help.find("\n  --", at + 1)) ++listed;
  EXPECT_EQ(named, listed - 2) << usage.Stderr;
}

}  // namespace
