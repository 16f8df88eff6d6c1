// Reading a command line against a table: values in both forms, flags, and every refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/command_line_table.h"

namespace {

// The apply functions receive just the value and the error text, so they leave their trace in this
// global. It has to be cleared before each reading.
std::vector<std::string> Applied;  // "name:value" for each option applied, in order

// A refused value sets the error and returns false before anything is noted, so Applied lists
// accepted values alone.
bool ApplyLevel(std::string_view value, std::string& error) {
  if (value != "easy" && value != "hard") {
    error = "bad --level";
    return false;
  }
  Applied.push_back("level:" + std::string(value));
  return true;
}

// A flag is applied with an empty value, which is why the cases expect "quiet:" with nothing after
// the colon.
bool ApplyQuiet(std::string_view value, std::string&) {
  Applied.push_back("quiet:" + std::string(value));
  return true;
}

// An empty value name, as for --quiet, makes the option a flag that refuses "=yes". --help and
// --version are absent here because ReadCommandLine and OptionsHelp supply them.
constexpr CommandLineOption Options[] = {
    {"--level", "LEVEL", "how well it plays", ApplyLevel},
    {"--quiet", "", "no sound", ApplyQuiet},
};

// Applied and Error are compared whatever the outcome. A Fault case with an empty Applied
// therefore also claims that no option was applied before the refusal.
struct Case {
  std::vector<std::string> Args;
  CommandLineOutcome Outcome;
  std::vector<std::string> Applied;  // on Run
  std::string Error;                 // on Fault
};

// Words are taken from left to right: --help answers before --bogus is looked at, and after "--"
// even "--quiet" is a plain argument. In the escape case the argument holds a real escape byte,
// while the expected raw string holds the four printable characters \x1b, so the message does not
// pass the control byte on to the terminal.
TEST(CommandLineTable, ReadsAppliesOrRefusesEachWord) {
  const Case cases[] = {
      {{}, CommandLineOutcome::Run, {}, ""},
      {{"--level", "hard", "--quiet"}, CommandLineOutcome::Run, {"level:hard", "quiet:"}, ""},
      {{"--level=easy"}, CommandLineOutcome::Run, {"level:easy"}, ""},
      {{"--quiet", "--"}, CommandLineOutcome::Run, {"quiet:"}, ""},
      {{"--help", "--bogus"}, CommandLineOutcome::ShowHelp, {}, ""},
      {{"--version"}, CommandLineOutcome::ShowVersion, {}, ""},
      {{"--bogus"}, CommandLineOutcome::Fault, {}, R"(unknown option "--bogus" (zolt2 --help lists the options))"},
      {{"--bo\x1b[2Jgus"}, CommandLineOutcome::Fault, {}, R"(unknown option "--bo\x1b[2Jgus" (zolt2 --help lists the options))"},
      {{"hard"}, CommandLineOutcome::Fault, {}, R"(unexpected argument "hard" (zolt2 --help lists the options))"},
      {{"-"}, CommandLineOutcome::Fault, {}, R"(unexpected argument "-" (zolt2 --help lists the options))"},
      {{"--", "--quiet"}, CommandLineOutcome::Fault, {}, R"(unexpected argument "--quiet" (zolt2 --help lists the options))"},
      {{"--level"}, CommandLineOutcome::Fault, {}, "option --level needs a value"},
      {{"--level="}, CommandLineOutcome::Fault, {}, "option --level needs a value"},
      {{"--level", "--quiet"}, CommandLineOutcome::Fault, {}, R"(option --level needs a value, not "--quiet")"},
      {{"--quiet=yes"}, CommandLineOutcome::Fault, {}, "option --quiet takes no value"},
      {{"--help=1"}, CommandLineOutcome::Fault, {}, "option --help takes no value"},
      {{"--level", "medium"}, CommandLineOutcome::Fault, {}, "bad --level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    Applied.clear();
    std::string error;
    EXPECT_EQ(ReadCommandLine(Options, c.Args, error), c.Outcome);
    EXPECT_EQ(Applied, c.Applied);  // a refused line may have applied the options before its fault
    EXPECT_EQ(error, c.Error);
  }
}

// Kept apart from Applied, so that a case can show which words went to the operand function and
// which to an option.
std::vector<std::string> Operands;  // each word taken as no option, in order

// Refusing "bad" stops the reading: for "a bad c" the list ends as {"a"}, and the error is the
// text set here.
bool ApplyOperand(std::string_view word, std::string& error) {
  if (word == "bad") {
    error = "bad word";
    return false;
  }
  Operands.push_back(std::string(word));
  return true;
}

// A program that takes words besides its options, refuses values like options and gives no hint.
TEST(CommandLineTable, TheRulesTakeWordsAndRefuseValuesLikeOptions) {
  // The empty HintProgram drops the "(... --help lists the options)" tail from the errors. With
  // DashValuesRefused a value may not start with a dash even when joined by "=", so
  // "--level=-easy" is refused before ApplyLevel sees it. A lone "-" is still taken as an operand,
  // though not as a value.
  const CommandLineRules rules{.HintProgram = "", .DashValuesRefused = true, .ApplyOperand = ApplyOperand};
  const struct {
    std::vector<std::string> Args;
    CommandLineOutcome Outcome;
    std::vector<std::string> Operands;
    std::string Error;
  } cases[] = {
      {{"a", "--quiet", "-", "b"}, CommandLineOutcome::Run, {"a", "-", "b"}, ""},
      {{"--", "--quiet", "-x"}, CommandLineOutcome::Run, {"--quiet", "-x"}, ""},
      {{"a", "bad", "c"}, CommandLineOutcome::Fault, {"a"}, "bad word"},
      {{"--bogus=1"}, CommandLineOutcome::Fault, {}, R"(unknown option "--bogus")"},
      {{"-x"}, CommandLineOutcome::Fault, {}, R"(unknown option "-x")"},
      {{"--level=-easy"}, CommandLineOutcome::Fault, {}, R"(option --level needs a value, not "-easy")"},
      {{"--level", "-"}, CommandLineOutcome::Fault, {}, R"(option --level needs a value, not "-")"},
      {{"--level", ""}, CommandLineOutcome::Fault, {}, "option --level needs a value"},
  };
  // Applied is cleared for each case but not compared: these cases are about operands and
  // messages.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    Applied.clear();
    Operands.clear();
    std::string error;
    EXPECT_EQ(ReadCommandLine(Options, c.Args, error, rules), c.Outcome);
    EXPECT_EQ(Operands, c.Operands);
    EXPECT_EQ(error, c.Error);
  }
  // Without the rules, a value joined by "=" may start with a dash.
  Applied.clear();
  std::string error;
  // The error is ApplyLevel's own, which shows that "-easy" reached it as a value and was refused
  // for what it says, not for its dash.
  EXPECT_EQ(ReadCommandLine(Options, {"--level=-easy"}, error), CommandLineOutcome::Fault);
  EXPECT_EQ(error, "bad --level");
}

// The texts start two spaces after the longest head: "--level LEVEL" has 13 characters, so
// "--quiet" with 7 is followed by 8 spaces. The two built-in options come last.
TEST(CommandLineTable, HelpListsEveryOptionAligned) {
  EXPECT_EQ(OptionsHelp(Options),
            "  --level LEVEL  how well it plays\n"
            "  --quiet        no sound\n"
            "  --help         show this help and exit\n"
            "  --version      show the version and exit\n");
}

}  // namespace
