// The scripted runner's inputs: standard streams held, the script read a block at a time.
#include "platform/script/script_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/message_text.h"

namespace {

std::string ScriptUnreadable(const std::string& path, int error_number) {
  const std::string source = path == "-" ? "from standard input" : QuoteText(path, QuotedPathBytes);
  return "cannot read the script " + source + ": " + std::strerror(error_number);
}

}  // namespace

// A standard stream that was closed is held by /dev/null opened the wrong way round, so that
// using it still fails as it would have.
void PrepareScriptProcess() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int held = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) close(held);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

// Its text is never held whole.
bool ReadScriptFile(const std::string& path, ScriptReader& reader, std::string& error) {
  const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = ScriptUnreadable(path, errno);
    return false;
  }
  reader = ScriptReader{};
  std::vector<char> block(size_t{1} << 16);
  for (;;) {
    const ssize_t got = read(fd, block.data(), block.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = ScriptUnreadable(path, errno);
      if (fd != STDIN_FILENO) close(fd);
      return false;
    }
    if (!ReadScriptPiece(reader, std::string_view(block.data(), static_cast<size_t>(got)))) break;
  }
  if (fd != STDIN_FILENO) close(fd);
  if (!FinishScript(reader)) {
    error = NameScript(path) + ": " + reader.Error;
    return false;
  }
  return true;
}
