// Runs zolt2-script as a child process in a temporary folder and reads back what it produced.
#include "script_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "file_text.h"

namespace {

namespace fs = std::filesystem;

// Turns a script's text into a file in a fresh scratch folder, runs a child process over it and
// reads the child's output files once it has ended. RunScript builds the arguments,
// RunScriptCommand puts the program's path in front, and RunCommand chooses the output files and
// calls Spawn, which forks and waits. Spawn hands back only a status, so everything else travels
// through files. The ScratchFolder locals must therefore outlive the reads, as their destructors
// delete those files.
void WriteWholeFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string FormatMilliseconds(double time_ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", time_ms);
  return text;
}

// Runs the program with args in folder, stdin, stdout and limits as setup says and stderr going
// to err_path; returns the exit status (128 + the signal if it was killed).
int Spawn(const std::vector<std::string>& args, const std::string& folder, const ChildSetup& setup,
          const std::string& out_path, const std::string& err_path) {
  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which must stay unchanged until execv has run.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const rlimit size_limit{static_cast<rlim_t>(setup.FileSizeLimit), static_cast<rlim_t>(setup.FileSizeLimit)};
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start " + args[0]);
  if (child == 0) {
    const auto put = [](int fd, const char* path, int flags) {
      const int opened = open(path, flags, 0644);
      // In the child, 126 means the setup failed and 127 that execv did. _exit leaves without
      // flushing the stdio buffers copied from the parent, which would otherwise be written twice.
      if (opened < 0 || dup2(opened, fd) < 0) _exit(126);
      // When fd was already closed, open can return that very number; closing it then would shut
      // the stream just set up.
      if (opened != fd) close(opened);
    };
    // This comes before the opens, so relative stream paths, and a relative program path, are
    // resolved from folder.
    if (chdir(folder.c_str()) != 0) _exit(126);
    if (setup.CloseStdin) {
      close(STDIN_FILENO);
    } else {
      put(STDIN_FILENO, setup.StdinPath.c_str(), O_RDONLY);
    }
    if (setup.CloseStdout) {
      close(STDOUT_FILENO);
    } else if (setup.StdoutPipeClosed) {
      int ends[2];
      if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) _exit(126);
      // With both original ends closed, the copy on stdout is the pipe's only end, so a write
      // finds no reader and raises SIGPIPE or fails with EPIPE.
      close(ends[0]);
      close(ends[1]);
    } else {
      put(STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    }
    put(STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    if (setup.FileSizeLimit > 0) {
      // Past the limit a write fails with EFBIG, as on a full disk, instead of killing the child.
      signal(SIGXFSZ, SIG_IGN);
      // Both the limit and the ignored signal survive execv, so they apply to the program itself.
      if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0) _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) < 0) {
    // A signal handled in the parent can interrupt the wait; only then is it tried again.
    if (errno != EINTR) throw std::runtime_error("cannot wait for " + args[0]);
  }
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  // Without WUNTRACED a stopped child is not reported, so what is left is death by a signal:
  // SIGKILL, 9, gives 137.
  return 128 + WTERMSIG(wait_status);
}

std::vector<TraceEvent> ParseTrace(const std::string& text) {
  std::vector<TraceEvent> events;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    TraceEvent event{0, "", 0};
    if (!(words >> event.TimeUs >> event.Kind)) throw std::runtime_error("bad trace line: " + line);
    // A nosound line needs no third word and keeps the value 0; for other kinds a missing number
    // throws, as does an empty line.
    if (event.Kind != "nosound" && !(words >> event.Value)) throw std::runtime_error("bad trace line: " + line);
    events.push_back(event);
  }
  return events;
}

}  // namespace

ScratchFolder::ScratchFolder() {
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable string.
  std::string pattern = (fs::temp_directory_path() / "zolt2-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  Path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, which in a destructor would
  // end the process.
  fs::remove_all(Path, ignored);
}

CommandRun RunCommand(const std::vector<std::string>& command, const std::string& folder, const ChildSetup& setup) {
  // The runner's own files live apart, so that folder holds only what the program made.
  const ScratchFolder own;
  const fs::path out_path = setup.StdoutPath.empty() ? fs::path(own.Path) / "stdout.txt" : fs::path(setup.StdoutPath);
  const fs::path err_path = fs::path(own.Path) / "stderr.txt";
  CommandRun run;
  run.Status = Spawn(command, folder, setup, out_path.string(), err_path.string());
  // In the other cases the child never opened stdout.txt, or wrote to the caller's own file, so
  // Stdout stays empty.
  if (setup.StdoutPath.empty() && !setup.CloseStdout && !setup.StdoutPipeClosed) run.Stdout = ReadFile(out_path);
  run.Stderr = ReadFile(err_path);
  return run;
}

CommandRun RunScriptCommand(const std::vector<std::string>& args, const std::string& folder,
                            const ChildSetup& setup) {
  std::vector<std::string> command{ZOLT2_SCRIPT_PATH};
  command.insert(command.end(), args.begin(), args.end());
  return RunCommand(command, folder, setup);
}

ScriptRun RunScript(const std::string& script, const std::vector<double>& shot_times_ms,
                    const std::vector<std::string>& extra_args) {
  const ScratchFolder scratch;
  const fs::path folder = scratch.Path;
  const fs::path script_path = folder / "keys.txt";
  const fs::path trace_path = folder / "trace.txt";
  const fs::path final_path = folder / "final.png";
  WriteWholeFile(script_path, script);
  std::vector<std::string> args{"--trace", trace_path.string(), "--final", final_path.string()};
  std::vector<fs::path> shot_paths;
  for (size_t i = 0; i < shot_times_ms.size(); ++i) {
    shot_paths.push_back(folder / ("shot" + std::to_string(i) + ".png"));
    args.push_back("--shot");
    // A time of 12.5 for the first picture gives "12.500=", then the path of shot0.png.
    args.push_back(FormatMilliseconds(shot_times_ms[i]) + "=" + shot_paths.back().string());
  }
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  args.push_back(script_path.string());

  ScriptRun run;
  const CommandRun command = RunScriptCommand(args, folder.string());
  run.Status = command.Status;
  run.Stdout = command.Stdout;
  run.Stderr = command.Stderr;
  // A run that ended on a usage error leaves no trace or pictures; the fields stay empty.
  if (fs::exists(trace_path)) run.Trace = ParseTrace(ReadFile(trace_path));
  // A missing picture still takes its place as an empty one, so Shots[i] belongs to
  // shot_times_ms[i]; check Pixels before calling At.
  for (const fs::path& path : shot_paths) run.Shots.push_back(fs::exists(path) ? ReadPicture(path.string()) : Picture{});
  if (fs::exists(final_path)) run.Final = ReadPicture(final_path.string());
  return run;
}

std::string FirstDifferentLine(const std::string& a, const std::string& b) {
  std::istringstream la(a), lb(b);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(la, x));
    const bool more_b = static_cast<bool>(std::getline(lb, y));
    if (!more_a && !more_b) return "none";
    if (x != y || more_a != more_b) return "line " + std::to_string(line) + ": \"" + x + "\" against \"" + y + "\"";
  }
}

std::vector<long long> TimesOf(const ScriptRun& run, const std::string& kind, int value) {
  std::vector<long long> times;
  for (const TraceEvent& event : run.Trace)
    if (event.Kind == kind && event.Value == value) times.push_back(event.TimeUs);
  return times;
}

long long FirstTimeOf(const ScriptRun& run, const std::string& kind, int value) {
  for (const TraceEvent& event : run.Trace)
    if (event.Kind == kind && event.Value == value) return event.TimeUs;
  return -1;
}

std::string MillisecondsText(long long time_us) {
  char text[32];
  // The padding keeps the zeros after the point: 1005 becomes "1.005", not "1.5". Times are
  // expected from 0 up.
  std::snprintf(text, sizeof text, "%lld.%03lld", time_us / 1000, time_us % 1000);
  return text;
}
