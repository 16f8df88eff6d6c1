// zolt2-script: runs the game on a virtual clock with keys from a script (the test harness).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/script/message_text.h"
#include "platform/script/script_backend.h"
#include "shell/main_sequence.h"

namespace {

[[noreturn]] void UsageError(const std::string& message) {
  std::fprintf(stderr, "zolt2-script: %s\n", message.c_str());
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

std::string ReadScriptText(const std::string& path) {
  const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ScriptUnreadable(path, errno);
  std::string text;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) text.reserve(static_cast<size_t>(info.st_size));
  char piece[65536];
  for (;;) {
    const ssize_t got = read(fd, piece, sizeof piece);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ScriptUnreadable(path, errno);
    }
    text.append(piece, static_cast<size_t>(got));
  }
  if (fd != STDIN_FILENO) close(fd);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  ScriptOptions options;
  std::string error;
  if (!ParseScriptOptions(args, options, error)) UsageError(error);
  const std::string script_text = ReadScriptText(options.ScriptPath);
  if (!StartScriptBackend(options, script_text, error)) UsageError(error);
  RunProgram();
}
