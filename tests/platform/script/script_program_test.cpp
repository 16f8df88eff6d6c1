// zolt2-script as a whole: its own faults, the platform's ways out, and repeatable outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script_runner.h"

namespace {

namespace fs = std::filesystem;

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A folder for one command: ok.txt, a script that quits at once with status 0 after writing the
// exit text, and an empty folder dir.
struct CommandFolder {
  ScratchFolder Scratch;
  fs::path Path{Scratch.Path};
  CommandFolder() {
    WriteFile(Path / "ok.txt", OkScript);
    fs::create_directory(Path / "dir");
  }
  static constexpr const char* OkScript = "100 Esc\n";
};

// The standard streams a command runs with.
enum class Streams { Usual, NoStdin, StdoutFull, NoStdout };

ChildSetup SetupFor(Streams streams) {
  ChildSetup setup;
  setup.CloseStdin = streams == Streams::NoStdin;
  if (streams == Streams::StdoutFull) setup.StdoutPath = "/dev/full";
  setup.CloseStdout = streams == Streams::NoStdout;
  return setup;
}

// Every way the command line, the script or an output can be at fault: status 2 with one line
// that names it, and the script left as it was.
TEST(ScriptProgram, EveryFaultEndsWithStatus2AndItsOwnLine) {
  const struct {
    std::vector<std::string> Args;
    std::string Stderr;
    Streams With = Streams::Usual;
  } cases[] = {
      // The script cannot be read.
      {{"dir"}, "cannot read the script \"dir\": Is a directory"},
      {{"missing.txt"}, "cannot read the script \"missing.txt\": No such file or directory"},
      {{"-"}, "cannot read the script from standard input: Bad file descriptor", Streams::NoStdin},
      // What is quoted from the input is short and escaped.
      {{"--bogus\x1b[2J\x01"}, "unknown option \"--bogus\\x1b[2J\\x01\""},
      // A value that looks like an option is refused, not taken as a file name.
      {{"--trace", "--final", "ok.txt"}, "option --trace needs a value, not \"--final\""},
      {{"--final", "-", "ok.txt"}, "option --final needs a value, not \"-\""},
      {{"--until=-5", "ok.txt"}, "option --until needs a value, not \"-5\""},
  };
  for (const auto& c : cases) {
    const CommandFolder folder;
    const CommandRun run = RunScriptCommand(c.Args, folder.Path.string(), SetupFor(c.With));
    const std::string what = ::testing::PrintToString(c.Args);
    EXPECT_EQ(run.Status, 2) << what;
    EXPECT_EQ(run.Stderr, "zolt2-script: " + c.Stderr + "\n") << what;
    EXPECT_EQ(ReadFile(folder.Path / "ok.txt"), CommandFolder::OkScript) << what;
  }
}

TEST(ScriptProgram, AScriptNamedLikeAnOptionRunsAfterTwoDashes) {
  const CommandFolder folder;
  fs::copy_file(folder.Path / "ok.txt", folder.Path / "-ok.txt");
  const CommandRun run = RunScriptCommand({"--", "-ok.txt"}, folder.Path.string());
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr, "");
  EXPECT_NE(run.Stdout.find("ZOLT 2"), std::string::npos) << run.Stdout;
}

TEST(ScriptProgram, AScriptFaultEndsWithStatus2AndOneLine) {
  const ScriptRun run = RunScript("100 Enter\n200 Bogus\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(LineCount(run.Stderr), 1);
  EXPECT_TRUE(EndsWith(run.Stderr, ": line 2: unknown key \"Bogus\"\n")) << run.Stderr;
  EXPECT_EQ(run.Stderr.rfind("zolt2-script: ", 0), 0u) << run.Stderr;
  EXPECT_TRUE(run.Stdout.empty());
  EXPECT_TRUE(run.Final.Pixels.empty());
}

TEST(ScriptProgram, AUsageFaultEndsWithStatus2AndOneLine) {
  const ScriptRun run = RunScript("100 Esc\n", {}, {"--until", "later"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Stderr, "zolt2-script: bad --until \"later\" (milliseconds expected)\n");
}

TEST(ScriptProgram, NoSurfaceEndsAtTheFirstDrawingWithStatus1AndOneLine) {
  const ScriptRun run = RunScript("100 Esc\n", {}, {"--no-graphics"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Stderr,
            "zolt2: graphics not initialized: cannot open the game window: the surface is switched off "
            "(--no-graphics)\n");
  EXPECT_TRUE(run.Stdout.empty());
  ASSERT_FALSE(run.Trace.empty());
  EXPECT_EQ(run.Trace.back().Kind, "exit");
  EXPECT_EQ(run.Trace.back().Value, 1);
}

TEST(ScriptProgram, TheRefusedFirstBufferEndsWith203AndOneLine) {
  const ScriptRun run = RunScript("5000 Esc\n", {}, {"--refuse-alloc", "1"});
  EXPECT_EQ(run.Status, 203);
  EXPECT_EQ(run.Stderr, "zolt2: out of memory: a request for 62500 bytes was refused\n");
  EXPECT_TRUE(run.Stdout.empty());
}

TEST(ScriptProgram, TheSameScriptGivesTheSameOutputs) {
  const std::string script = "1000 Enter\n2000 Left\n2500 c\n4000 Tab\n6000 Esc\n8000 x\n";
  const ScriptRun first = RunScript(script, {1500, 3000.5, 5000}, {"--until", "60000"});
  const ScriptRun second = RunScript(script, {1500, 3000.5, 5000}, {"--until", "60000"});
  EXPECT_EQ(first.Status, second.Status);
  EXPECT_EQ(first.Stdout, second.Stdout);
  EXPECT_EQ(first.Stderr, second.Stderr);
  ASSERT_EQ(first.Trace.size(), second.Trace.size());
  ASSERT_FALSE(first.Trace.empty());
  for (size_t i = 0; i < first.Trace.size(); ++i) {
    EXPECT_EQ(first.Trace[i].TimeUs, second.Trace[i].TimeUs) << i;
    EXPECT_EQ(first.Trace[i].Kind, second.Trace[i].Kind) << i;
    EXPECT_EQ(first.Trace[i].Value, second.Trace[i].Value) << i;
  }
  ASSERT_EQ(first.Shots.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(first.Shots[i].Pixels, second.Shots[i].Pixels) << i;
    EXPECT_EQ(first.Shots[i].Colours, second.Shots[i].Colours) << i;
  }
  EXPECT_EQ(first.Final.Pixels, second.Final.Pixels);
  EXPECT_FALSE(first.Final.Pixels.empty());
}

}  // namespace
