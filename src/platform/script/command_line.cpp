// The command line of zolt2-script: options, the script, the back end started.
#include "platform/script/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/message_text.h"
#include "platform/script/script_backend.h"

namespace {

// Says each line of message, then ends with status 2.
[[noreturn]] void UsageError(const std::string& message) {
  size_t start = 0;
  for (;;) {
    const size_t end = message.find('\n', start);
    std::fprintf(stderr, "zolt2-script: %s\n", message.substr(start, end - start).c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::exit(UsageErrorStatus);
}

// A standard stream that was closed is held by /dev/null opened the wrong way round, so that
// using it still fails as it would have, and no file opened later takes its number.
void HoldClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int held = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) close(held);
  }
}

[[noreturn]] void ScriptUnreadable(const std::string& path, int error_number) {
  const std::string source = path == "-" ? "from standard input" : QuoteText(path, QuotedPathBytes);
  UsageError("cannot read the script " + source + ": " + std::strerror(error_number));
}

// Reads the script a block at a time into keys and its run's options: its text is never held whole.
ScriptKeyList ReadScriptKeys(const std::string& path, std::vector<std::string>& run_options) {
  const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ScriptUnreadable(path, errno);
  ScriptReader reader;
  std::vector<char> block(size_t{1} << 16);
  for (;;) {
    const ssize_t got = read(fd, block.data(), block.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ScriptUnreadable(path, errno);
    }
    if (!ReadScriptPiece(reader, std::string_view(block.data(), static_cast<size_t>(got)))) break;
  }
  if (fd != STDIN_FILENO) close(fd);
  if (!FinishScript(reader)) UsageError(NameScript(path) + ": " + reader.Error);
  run_options = std::move(reader.RunOptions);
  return std::move(reader.Keys);
}

// The run's choices a script carries ("#!" lines, as a recording writes them): the colours and
// the computer players, taken where the command line leaves them as they start.
void TakeRunOptions(const std::vector<std::string>& words, const std::string& path, ScriptOptions& options) {
  if (words.empty()) return;
  for (const std::string& word : words) {
    const std::string_view name = std::string_view(word).substr(0, word.find('='));
    if (name.starts_with("--") && name != "--colours" && name != "--computer" && name != "--level" && name != "--seed")
      UsageError(NameScript(path) + ": only --colours, --computer, --level and --seed may follow #!, not " +
                 QuoteText(word));
  }
  std::vector<std::string> args = words;
  args.push_back("-");
  ScriptOptions run;
  std::string error;
  if (!ParseScriptOptions(args, run, error)) UsageError(NameScript(path) + ": " + error);
  options.DistinctColours = options.DistinctColours || run.DistinctColours;
  for (int p = 0; p < 2; ++p) {
    options.Computer[p] = options.Computer[p] || run.Computer[p];
    if (options.ComputerLevel[p] < 0) options.ComputerLevel[p] = run.ComputerLevel[p];
  }
  if (options.ComputerSeed == 0) options.ComputerSeed = run.ComputerSeed;
}

}  // namespace

ScriptOptions StartScriptProgram(int argc, char** argv) {
  HoldClosedStandardStreams();
  // A closed pipe is an output that cannot be written, reported like any other.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  ScriptOptions options;
  std::string error;
  if (!ParseScriptOptions(args, options, error)) UsageError(error);
  std::vector<std::string> run_options;
  ScriptKeyList keys = ReadScriptKeys(options.ScriptPath, run_options);
  TakeRunOptions(run_options, options.ScriptPath, options);
  if (!StartScriptBackend(options, std::move(keys), error)) UsageError(error);
  return options;
}
