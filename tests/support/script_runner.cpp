// Runs zolt2-script as a child process in a temporary folder and reads back what it produced.
#include "script_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteWholeFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A folder of its own for one run, removed with everything in it at the end of the run.
struct TempFolder {
  fs::path Path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "zolt2-run-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    Path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

std::string FormatMilliseconds(double time_ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", time_ms);
  return text;
}

// Runs the program with args, stdout and stderr going to files; returns the exit status
// (128 + the signal if it was killed).
int Spawn(const std::vector<std::string>& args, const fs::path& out_path, const fs::path& err_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int fault = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (fault != 0) throw std::runtime_error("cannot start " + args[0]);
  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("cannot wait for " + args[0]);
  }
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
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
    if (event.Kind != "nosound" && !(words >> event.Value)) throw std::runtime_error("bad trace line: " + line);
    events.push_back(event);
  }
  return events;
}

}  // namespace

ScriptRun RunScript(const std::string& script, const std::vector<double>& shot_times_ms,
                    const std::vector<std::string>& extra_args) {
  TempFolder folder;
  const fs::path script_path = folder.Path / "keys.txt";
  const fs::path trace_path = folder.Path / "trace.txt";
  const fs::path final_path = folder.Path / "final.png";
  WriteWholeFile(script_path, script);
  std::vector<std::string> args{ZOLT2_SCRIPT_PATH, "--trace", trace_path.string(), "--final", final_path.string()};
  std::vector<fs::path> shot_paths;
  for (size_t i = 0; i < shot_times_ms.size(); ++i) {
    shot_paths.push_back(folder.Path / ("shot" + std::to_string(i) + ".png"));
    args.push_back("--shot");
    args.push_back(FormatMilliseconds(shot_times_ms[i]) + "=" + shot_paths.back().string());
  }
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  args.push_back(script_path.string());

  ScriptRun run;
  run.Status = Spawn(args, folder.Path / "stdout.txt", folder.Path / "stderr.txt");
  run.Stdout = ReadWholeFile(folder.Path / "stdout.txt");
  run.Stderr = ReadWholeFile(folder.Path / "stderr.txt");
  // A run that ended on a usage error leaves no trace or pictures; the fields stay empty.
  if (fs::exists(trace_path)) run.Trace = ParseTrace(ReadWholeFile(trace_path));
  for (const fs::path& path : shot_paths) run.Shots.push_back(fs::exists(path) ? ReadPicture(path.string()) : Picture{});
  if (fs::exists(final_path)) run.Final = ReadPicture(final_path.string());
  return run;
}
