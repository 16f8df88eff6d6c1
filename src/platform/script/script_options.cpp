// The command line of the scripted program.
#include <array>
#include <charconv>
#include <iterator>
#include <string_view>

#include "platform/message_text.h"
#include "platform/script/script_backend.h"
#include "platform/files/script_file.h"

namespace {

// Turns the argument words into one ScriptOptions, or stops at the first fault with a single line
// of error text. ParseScriptOptions walks the words once, sorting each into a valued option, a
// switch or the script's name, and passes a name with its value to SetOption, which stores it or
// hands it to a parser of its own. Rules that join several options are checked only after the
// walk, so options may come in any order. No output is opened here; only the wording and range of
// values are judged.
constexpr std::array<std::string_view, 14> ValuedOptions{
    "--shot",   "--final",   "--trace",  "--until", "--refuse-alloc", "--frames",   "--colours",
    "--computer", "--level", "--seed",   "--gif",   "--gif-from",     "--gif-to",   "--gif-scale"};

// A scale of N (1 to 8: each pixel becomes N x N) or 1/N (2 to 8: every Nth pixel is kept).
bool ParseScale(std::string_view text, AnimationOptions& gif) {
  // "1/4" loses its first two characters and sets ScaleDown to 4, while plain "4" sets ScaleUp to
  // 4. The single digit left must be 1 to 8, so "10" and "1/16" are refused, and "1/1" is refused
  // below.
  const bool fraction = text.starts_with("1/");
  if (fraction) text.remove_prefix(2);
  if (text.size() != 1 || text[0] < '1' || text[0] > '8') return false;
  const int n = text[0] - '0';
  if (fraction && n == 1) return false;
  (fraction ? gif.ScaleDown : gif.ScaleUp) = n;
  return true;
}

bool IsValuedOption(std::string_view name) {
  for (std::string_view option : ValuedOptions)
    if (option == name) return true;
  return false;
}

// "1", "2" or "both": the players the computer steers, added to those already chosen.
bool SetComputer(const std::string& value, ScriptOptions& options, std::string& error) {
  // Flags are only ever set here, so "--computer 1 --computer 2" comes to the same as "--computer
  // both".
  if (value == "1" || value == "both") options.Computer[0] = true;
  if (value == "2" || value == "both") options.Computer[1] = true;
  if (value == "1" || value == "2" || value == "both") return true;
  error = "bad --computer " + QuoteText(value) + " (1, 2 or both expected)";
  return false;
}

// "LEVEL" for both players, or "P=LEVEL" for player P alone.
bool SetLevel(const std::string& value, ScriptOptions& options, std::string& error) {
  std::string_view name = value;
  int first = 0;
  int last = 1;
  // "2=hard" narrows the range to index 1 alone and leaves "hard" to look up; plain "hard" keeps 0
  // to 1, both players. The size test lets "2=" through unstripped, so it matches no level and is
  // refused.
  if (name.size() > 2 && (name[0] == '1' || name[0] == '2') && name[1] == '=') {
    first = last = name[0] - '1';
    name.remove_prefix(2);
  }
  for (int level = 0; level < static_cast<int>(std::size(ScriptComputerLevels)); ++level) {
    if (name == ScriptComputerLevels[level]) {
      // The level is stored as its index in ScriptComputerLevels, so the order of that table
      // matters.
      for (int p = first; p <= last; ++p) options.ComputerLevel[p] = level;
      return true;
    }
  }
  error = "bad --level " + QuoteText(value) + " (easy, medium or hard, or P=LEVEL for player 1 or 2, expected)";
  return false;
}

bool SetSeed(const std::string& value, ScriptOptions& options, std::string& error) {
  // from_chars stops at the first character that is no digit, so the end must be checked too:
  // "12x" would otherwise pass as 12. A number too large for the field comes back as a fault.
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), options.ComputerSeed);
  if (fault == std::errc{} && end == value.data() + value.size()) return true;
  error = "bad --seed " + QuoteText(value) + " (a whole number from 0 expected)";
  return false;
}

// The name must already have passed IsValuedOption: the last branch takes whatever is left as
// --refuse-alloc, so a name added to ValuedOptions needs its own branch here.
bool SetOption(std::string_view name, const std::string& value, ScriptOptions& options, std::string& error) {
  if (name == "--shot") {
    // The first '=' divides time from file, so the file's name may hold more: "1500=a=b.png" is a
    // picture at 1500000 microseconds in "a=b.png".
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
  } else if (name == "--computer") {
    return SetComputer(value, options, error);
  } else if (name == "--level") {
    return SetLevel(value, options, error);
  } else if (name == "--seed") {
    return SetSeed(value, options, error);
  } else if (name == "--gif") {
    options.Gif.Path = value;
  } else if (name == "--gif-from" || name == "--gif-to") {
    int64_t& time_us = name == "--gif-from" ? options.Gif.FromUs : options.Gif.ToUs;
    if (!ParseMilliseconds(value, time_us)) {
      error = "bad " + std::string(name) + " " + QuoteText(value) + " (milliseconds expected)";
      return false;
    }
  } else if (name == "--gif-scale") {
    if (!ParseScale(value, options.Gif)) {
      error = "bad --gif-scale " + QuoteText(value) + " (1 to 8, or 1/2 to 1/8, expected)";
      return false;
    }
  } else if (name == "--until") {
    if (!ParseMilliseconds(value, options.UntilUs)) {
      error = "bad --until " + QuoteText(value) + " (milliseconds expected)";
      return false;
    }
  } else {
    int nth = 0;
    const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), nth);
    // Zero is refused because RefusedAllocation uses it for none.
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
  // Nothing of an earlier parse survives; after a false return, options may be partly filled.
  options = ScriptOptions{};
  bool have_script = false;
  bool options_ended = false;  // after "--" every word is the script, even one starting with '-'
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Valued options come as "--name value" or "--name=value".
    const size_t equals = arg.find('=');
    // Without '=' the count is npos and the name is the whole word. It views the element of args
    // itself, so it stays valid when i moves on to the value.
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
      // Catches both "--final=" and an option that is the last word.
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
      // A lone "-" is too short to count as an option and falls through as the script, meaning
      // standard input.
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
            "[--frames PREFIX] [--gif FILE [--gif-from T] [--gif-to T] [--gif-scale S]] [--until T] "
            "[--no-graphics] [--refuse-alloc N] [--colours C] [--computer 1|2|both] [--level [P=]LEVEL] "
            "[--seed N] [--] SCRIPT";
    return false;
  }
  const bool gif_details = options.Gif.FromUs != 0 || options.Gif.ToUs >= 0 || options.Gif.ScaleUp != 1 ||
                           options.Gif.ScaleDown != 1;
  if (options.Gif.Path.empty() && gif_details) {
    error = "--gif-from, --gif-to and --gif-scale need --gif FILE";
    return false;
  }
  // ParseMilliseconds takes no signs, so a negative ToUs means no end was given. Equal times are
  // refused as well: from 2000 to 2000 leaves no span.
  if (options.Gif.ToUs >= 0 && options.Gif.ToUs <= options.Gif.FromUs) {
    error = "--gif-to must come after --gif-from";
    return false;
  }
  return true;
}
