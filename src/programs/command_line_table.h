// A command line read against a table of options, each applied as it is read.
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

enum class CommandLineOutcome { Run, ShowHelp, ShowVersion, Fault };

// Reads args (the words after the program's name) against options; --help and --version are
// always known. On Fault, error holds one line naming the word at fault, its input quoted.
CommandLineOutcome ReadCommandLine(std::span<const CommandLineOption> options,
                                   const std::vector<std::string>& args, std::string& error);

// The help's option lines, one per option, values named and the texts aligned.
std::string OptionsHelp(std::span<const CommandLineOption> options);
