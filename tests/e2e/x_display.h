// A private virtual X display for one test, and the child processes that run in it.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// True when program is found on PATH.
bool ProgramOnPath(const char* program);

// Starts Xvfb on a display number that is free (it picks one itself), with one screen of screen
// ("WIDTHxHEIGHTxDEPTH"). Number is -1 when it did not start.
struct VirtualDisplay {
  pid_t Pid = -1;
  int Number = -1;
  std::string Name() const { return ":" + std::to_string(Number); }
};
VirtualDisplay StartVirtualDisplay(const std::string& screen = "1280x1024x24");
void StopVirtualDisplay(VirtualDisplay& display);

// Starts args[0] with extra_env added to the environment, stdout and stderr into files.
pid_t StartChild(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
                 const std::string& out_path, const std::string& err_path);
// The same with stdout on the descriptor out_fd (the child gets its own copy).
pid_t StartChildOnFd(const std::vector<std::string>& args, const std::vector<std::string>& extra_env, int out_fd,
                     const std::string& err_path);
// Waits up to timeout for the child to end; its exit status (128 + signal if killed), -1 if it
// is still running, -2 if it is no child of this process.
int WaitChild(pid_t pid, std::chrono::milliseconds timeout);
// Ends a child that is still running and collects it.
void KillChild(pid_t pid);

// Runs a shell command to its end and returns what it wrote on stdout (binary safe).
std::string CommandOutput(const std::string& command);

// Waits up to timeout for the window titled "ZOLT 2" on display: its id, or 0 when none came or
// when the game (the child game) ended first, which sets ended.
unsigned long AwaitGameWindow(const VirtualDisplay& display, pid_t game, std::chrono::milliseconds timeout,
                              bool& ended);
