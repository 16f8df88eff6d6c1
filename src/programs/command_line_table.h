// A command line read against a table of options, each applied as it is read, and a program's
// answer to it.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One option. A valued option comes as "--name VALUE" or "--name=VALUE"; a flag (empty
// ValueName) takes no value.
struct CommandLineOption {
  std::string_view Name;       // with its dashes: "--volume"
  std::string_view ValueName;  // how the help names the value ("N"), empty for a flag
  std::string_view Help;       // one line for the help
  // Takes the value ("" for a flag); false, with a one-line reason in error, when it is refused.
  bool (*Apply)(std::string_view value, std::string& error);
};

// What a command line takes besides its options, and how it names a word it does not take.
struct CommandLineRules {
  // The program the hint after an unknown option or an unexpected word names ("zolt2 --help
  // lists the options"); empty: no hint.
  std::string_view HintProgram = "zolt2";
  // No value may start with '-', in either form: such a value is most likely a forgotten one
  // ("--trace --final f.png"), and a file of such a name can be written "./-name".
  bool DashValuesRefused = false;
  // Takes a word that is no option ("-" among them, and every word after "--"); false, with a
  // one-line reason in error, when it is refused. nullptr: every such word is refused.
  bool (*ApplyOperand)(std::string_view word, std::string& error) = nullptr;
};

enum class CommandLineOutcome { Run, ShowHelp, ShowVersion, Fault };

// Reads args (the words after the program's name) against options; --help and --version are
// always known. On Fault, error holds one line naming the word at fault, its input quoted.
CommandLineOutcome ReadCommandLine(std::span<const CommandLineOption> options, const std::vector<std::string>& args,
                                   std::string& error, const CommandLineRules& rules = {});

// The help's option lines, one per option, values named and the texts aligned.
std::string OptionsHelp(std::span<const CommandLineOption> options);

// A program as its command line presents it.
struct CommandLineProgram {
  std::string_view Name;   // "zolt2": the first word of its messages and of its version line
  std::string_view About;  // the help's lines before the option lines, each with its line end
  std::span<const CommandLineOption> Options;
};

// Answers what ReadCommandLine found: --help (About, then the option lines) and --version
// ("NAME VERSION") go to standard output and end the process with status 0, or 2 when standard
// output cannot be written; a fault ends it as RefuseCommandLine does. Returns only on Run.
void AnswerCommandLine(const CommandLineProgram& program, CommandLineOutcome outcome, const std::string& error);

// Ends the process with status 2 after one line "NAME: LINE" on standard error for each line of
// message.
[[noreturn]] void RefuseCommandLine(std::string_view program, const std::string& message);
