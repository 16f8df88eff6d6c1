// The command line of the scripted program.
#include <array>
#include <charconv>
#include <string_view>

#include "platform/message_text.h"
#include "platform/script/script_backend.h"
#include "platform/script/script_file.h"

namespace {

constexpr std::array<std::string_view, 7> ValuedOptions{"--shot",         "--final",  "--trace",  "--until",
                                                        "--refuse-alloc", "--frames", "--colours"};

bool IsValuedOption(std::string_view name) {
  for (std::string_view option : ValuedOptions)
    if (option == name) return true;
  return false;
}

bool SetOption(std::string_view name, const std::string& value, ScriptOptions& options, std::string& error) {
  if (name == "--shot") {
    const size_t equals = value.find('=');
    ScriptShot shot;
    if (equals == std::string::npos || equals + 1 == value.size() ||
        !ParseMilliseconds(std::string_view(value).substr(0, equals), shot.TimeUs)) {
      error = "bad --shot " + QuoteText(value) + " (T=FILE with T in milliseconds expected)";
      return false;
    }
    shot.Path = value.substr(equals + 1);
    options.Shots.push_back(shot);
  } else if (name == "--final") {
    options.FinalPath = value;
  } else if (name == "--trace") {
    options.TracePath = value;
  } else if (name == "--frames") {
    options.FramesPrefix = value;
  } else if (name == "--colours") {
    if (value != "classic" && value != "distinct") {
      error = "bad --colours " + QuoteText(value) + " (classic or distinct expected)";
      return false;
    }
    options.DistinctColours = value == "distinct";
  } else if (name == "--until") {
    if (!ParseMilliseconds(value, options.UntilUs)) {
      error = "bad --until " + QuoteText(value) + " (milliseconds expected)";
      return false;
    }
  } else {
    int nth = 0;
    const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), nth);
    if (fault != std::errc{} || end != value.data() + value.size() || nth < 1) {
      error = "bad --refuse-alloc " + QuoteText(value) + " (a request number from 1 expected)";
      return false;
    }
    options.RefusedAllocation = nth;
  }
  return true;
}

}  // namespace

bool ParseScriptOptions(const std::vector<std::string>& args, ScriptOptions& options, std::string& error) {
  options = ScriptOptions{};
  bool have_script = false;
  bool options_ended = false;  // after "--" every word is the script, even one starting with '-'
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Valued options come as "--name value" or "--name=value".
    const size_t equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    if (options_ended) {
      // Taken as the script below.
    } else if (arg == "--") {
      options_ended = true;
      continue;
    } else if (IsValuedOption(name)) {
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
      if (value.empty()) {
        error = "option " + std::string(name) + " needs a value";
        return false;
      }
      // A value like an option is most likely a forgotten value ("--trace --final f.png"); no
      // value may start with '-' (a file of such a name can be written "./-name").
      if (value[0] == '-') {
        error = "option " + std::string(name) + " needs a value, not " + QuoteText(value);
        return false;
      }
      if (!SetOption(name, value, options, error)) return false;
      continue;
    } else if (arg == "--no-graphics") {
      options.NoGraphics = true;
      continue;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + QuoteText(arg);
      return false;
    }
    if (have_script) {
      error = "more than one script given (" + QuoteText(options.ScriptPath, QuotedPathBytes) + " and " +
              QuoteText(arg, QuotedPathBytes) + ")";
      return false;
    }
    options.ScriptPath = arg;
    have_script = true;
  }
  if (!have_script) {
    error = "no script given; usage: zolt2-script [--shot T=FILE]... [--final FILE] [--trace FILE] "
            "[--frames PREFIX] [--until T] [--no-graphics] [--refuse-alloc N] [--colours C] [--] SCRIPT";
    return false;
  }
  return true;
}
