// Reading a command line against a table of options, and the answers every program gives.
#include "programs/command_line_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/message_text.h"

namespace {

// Apply may be null in these two: ReadCommandLine answers them by name before it looks in the
// table or calls any Apply.
constexpr CommandLineOption HelpOption{"--help", "", "show this help and exit", nullptr};
constexpr CommandLineOption VersionOption{"--version", "", "show the version and exit", nullptr};

const CommandLineOption* FindOption(std::span<const CommandLineOption> options, std::string_view name) {
  for (const CommandLineOption& option : options)
    if (option.Name == name) return &option;
  return nullptr;
}

// Appended piece by piece: GCC 12 at -O3 takes "  " + string for an overlapping copy.
std::string HelpLine(const CommandLineOption& option, size_t width) {
  std::string line(2, ' ');
  line += option.Name;
  if (!option.ValueName.empty()) {
    line += ' ';
    line += option.ValueName;
  }
  // The larger of the two sizes keeps resize from cutting a long head. At width 11, "--help" with
  // its indent takes 8 characters and gets 3 spaces more.
  line.resize(std::max(width, line.size()), ' ');
  line += "  ";
  line += option.Help;
  line += '\n';
  return line;
}

std::string Hint(const CommandLineRules& rules) {
  return rules.HintProgram.empty() ? "" : " (" + std::string(rules.HintProgram) + " --help lists the options)";
}

// Must count what HelpLine writes before the padding, or the help texts no longer line up:
// "--replay FILE" gives 2 + 8 + 1 + 4 = 15.
size_t HeadWidth(const CommandLineOption& option) {
  return 2 + option.Name.size() + (option.ValueName.empty() ? 0 : 1 + option.ValueName.size());
}

}  // namespace

// Reads from left to right and applies each word as it is met, so a fault further on leaves the
// earlier options applied. A help or version option ends the reading at once, with the words after
// it unchecked.
CommandLineOutcome ReadCommandLine(std::span<const CommandLineOption> options, const std::vector<std::string>& args,
                                   std::string& error, const CommandLineRules& rules) {
  bool options_ended = false;  // after "--" no word is an option
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    // An empty word and a lone "-" count as operands, as does everything after "--".
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      if (rules.ApplyOperand == nullptr) {
        error = "unexpected argument " + QuoteText(arg) + Hint(rules);
        return CommandLineOutcome::Fault;
      }
      if (!rules.ApplyOperand(arg, error)) return CommandLineOutcome::Fault;
      continue;
    }
    const size_t equals = arg.find('=');
    // Without '=' the count is npos and the name is the whole word. Only the first '=' splits:
    // "--a=b=c" gives the name "--a" and the value "b=c".
    const std::string_view name = std::string_view(arg).substr(0, equals);
    if (name == HelpOption.Name || name == VersionOption.Name) {
      if (equals != std::string::npos) {
        error = "option " + std::string(name) + " takes no value";
        return CommandLineOutcome::Fault;
      }
      return name == HelpOption.Name ? CommandLineOutcome::ShowHelp : CommandLineOutcome::ShowVersion;
    }
    const CommandLineOption* option = FindOption(options, name);
    if (option == nullptr) {
      error = "unknown option " + QuoteText(name) + Hint(rules);
      return CommandLineOutcome::Fault;
    }
    std::string value;
    if (option->ValueName.empty()) {
      if (equals != std::string::npos) {
        error = "option " + std::string(name) + " takes no value";
        return CommandLineOutcome::Fault;
      }
    } else if (equals != std::string::npos) {
      // The joined form accepts a value that begins with a dash, which the separate form below
      // refuses because it looks like the next option.
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size() && !args[i + 1].starts_with('-')) {
      value = args[++i];
    } else if (i + 1 < args.size()) {
      error = "option " + std::string(name) + " needs a value, not " + QuoteText(args[i + 1]);
      return CommandLineOutcome::Fault;
    }
    // Catches "--name=", an empty next word, and an option that ends the command line without its
    // value.
    if (!option->ValueName.empty() && value.empty()) {
      error = "option " + std::string(name) + " needs a value";
      return CommandLineOutcome::Fault;
    }
    // Only a joined value can still begin with a dash here; an option without a value has an empty
    // one and passes.
    if (rules.DashValuesRefused && value.starts_with('-')) {
      error = "option " + std::string(name) + " needs a value, not " + QuoteText(value);
      return CommandLineOutcome::Fault;
    }
    if (!option->Apply(value, error)) return CommandLineOutcome::Fault;
  }
  return CommandLineOutcome::Run;
}

std::string OptionsHelp(std::span<const CommandLineOption> options) {
  size_t width = std::max(HeadWidth(HelpOption), HeadWidth(VersionOption));
  for (const CommandLineOption& option : options) width = std::max(width, HeadWidth(option));
  std::string text;
  for (const CommandLineOption& option : options) text += HelpLine(option, width);
  return text + HelpLine(HelpOption, width) + HelpLine(VersionOption, width);
}

void AnswerCommandLine(const CommandLineProgram& program, CommandLineOutcome outcome, const std::string& error) {
  switch (outcome) {
    case CommandLineOutcome::Run:
      return;
    case CommandLineOutcome::Fault:
      // Ends the process, so control does not run on into the help case.
      RefuseCommandLine(program.Name, error);
    case CommandLineOutcome::ShowHelp:
      std::fputs((std::string(program.About) + OptionsHelp(program.Options)).c_str(), stdout);
      break;
    case CommandLineOutcome::ShowVersion:
      std::printf("%s %s\n", std::string(program.Name).c_str(), ZOLT_VERSION);
      break;
  }
  // Output is buffered, so a failed write may show only at the flush; ferror also catches one that
  // failed earlier. Either makes the exit status 2 instead of 0.
  std::exit(std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 2);
}

void RefuseCommandLine(std::string_view program, const std::string& message) {
  // Each line of the message gets the program's name in front, and an empty message still prints
  // one line. On the last line end is npos, and substr stops at the end of the text.
  for (size_t start = 0;;) {
    const size_t end = message.find('\n', start);
    std::fprintf(stderr, "%s: %s\n", std::string(program).c_str(), message.substr(start, end - start).c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::exit(2);
}
