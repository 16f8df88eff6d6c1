// Xvfb and child processes for the end-to-end test, with posix_spawn and pipes.
#include "x_display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

// Starts Xvfb and other programs, waits for them to end or kills them, and finds a game's window
// by asking xdotool. The virtual display comes first: its name goes to the window search here and
// can be put in a child's extra environment. Starting a child yields a bare process id, and the
// waiting, killing and window search all poll that id through one wait function. That function
// reaps the child, so an exit status can be had only once.
extern char** environ;

namespace {

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn
// call returns. The null at the end is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

bool ProgramOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string rest = path;
  size_t start = 0;
  // With <= the part after a last colon is tried too. For "/usr/bin:/bin" (13 characters) start
  // goes 0, 9, 14, and 14 ends the loop.
  while (start <= rest.size()) {
    const size_t end = std::min(rest.find(':', start), rest.size());
    const std::filesystem::path candidate = std::filesystem::path(rest.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

VirtualDisplay StartVirtualDisplay(const std::string& screen) {
  VirtualDisplay display;
  int fds[2];
  if (pipe(fds) != 0) return display;
  // Xvfb writes the number of the display it took to this descriptor once it accepts clients.
  // Without -noreset it starts afresh whenever its last client leaves, and drops a client that
  // connects meanwhile: on a busy machine a game starting as a probe ends would find no display.
  std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                   "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv = Pointers(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or the read below would never see end of file if
  // Xvfb died without a word.
  close(fds[1]);
  if (failed != 0) {
    close(fds[0]);
    return display;
  }
  display.Pid = pid;
  char text[32] = {};
  size_t used = 0;
  // The number may come in pieces, so reading goes on to the newline. The last byte of text is
  // never filled and stays zero for atoi.
  while (used < sizeof text - 1) {
    const ssize_t got = read(fds[0], text + used, sizeof text - 1 - used);
    if (got <= 0) break;
    used += static_cast<size_t>(got);
    if (std::memchr(text, '\n', used) != nullptr) break;
  }
  close(fds[0]);
  if (used > 0) display.Number = std::atoi(text);
  if (display.Number < 0) StopVirtualDisplay(display);
  return display;
}

void StopVirtualDisplay(VirtualDisplay& display) {
  if (display.Pid > 0) KillChild(display.Pid);
  // A second stop then does nothing, rather than signal an id that may belong to another process
  // by now.
  display.Pid = -1;
}

namespace {

// Uses up actions: they are destroyed here whether or not the spawn succeeds. args[0] must be a
// path, as PATH is not searched.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
            posix_spawn_file_actions_t& actions) {
  std::vector<std::string> arg_copy = args;
  std::vector<char*> argv = Pointers(arg_copy);
  // The extras go before the inherited variables, so a lookup that takes the first match finds the
  // test's DISPLAY, not the desktop's.
  std::vector<std::string> env = extra_env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  std::vector<char*> envp = Pointers(env);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
                 const std::string& out_path, const std::string& err_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return Spawn(args, extra_env, actions);
}

pid_t StartChildOnFd(const std::vector<std::string>& args, const std::vector<std::string>& extra_env, int out_fd,
                     const std::string& err_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gets a duplicate; out_fd itself stays open here and is the caller's to close.
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return Spawn(args, extra_env, actions);
}

// Gives the exit status, 128 plus the signal for a killed child (SIGKILL, 9, gives 137), or -1
// while it still runs. A timeout of 0 looks once without sleeping.
int WaitChild(pid_t pid, std::chrono::milliseconds timeout) {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (ended < 0) return -2;  // not a child (any more)
    if (std::chrono::steady_clock::now() >= give_up) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void KillChild(pid_t pid) {
  // Anything but -1 means there is no such child left to signal.
  if (WaitChild(pid, std::chrono::milliseconds(0)) != -1) return;
  kill(pid, SIGTERM);
  if (WaitChild(pid, std::chrono::seconds(3)) != -1) return;
  kill(pid, SIGKILL);
  WaitChild(pid, std::chrono::seconds(3));
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

// Returning 0 means either that the game ended, with ended set and its status already taken, or
// that time ran out.
unsigned long AwaitGameWindow(const VirtualDisplay& display, pid_t game, std::chrono::milliseconds timeout,
                              bool& ended) {
  ended = false;
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    unsigned long window = 0;
    std::istringstream found(CommandOutput("DISPLAY=" + display.Name() + " xdotool search --name '^ZOLT 2$'"));
    found >> window;
    // Looked at after the search, so a window found just before the game ended is not returned.
    if (WaitChild(game, std::chrono::milliseconds(0)) != -1) {
      ended = true;
      return 0;
    }
    if (window != 0) return window;
  }
  return 0;
}
