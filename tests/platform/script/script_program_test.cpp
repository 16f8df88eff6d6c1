// zolt2-script as a whole: its own faults, the platform's ways out, and repeatable outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.h"
#include "script_runner.h"

namespace {

namespace fs = std::filesystem;

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A folder for one command: ok.txt, a script that quits at once with status 0 after writing the
// exit text, link.txt, a second name of it, and an empty folder dir.
struct CommandFolder {
  ScratchFolder Scratch;
  fs::path Path{Scratch.Path};
  CommandFolder() {
    WriteFile(Path / "ok.txt", OkScript);
    fs::create_hard_link(Path / "ok.txt", Path / "link.txt");
    fs::create_directory(Path / "dir");
  }
  // Everything in the folder, folders and all, relative to it and sorted.
  std::vector<std::string> Contents() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(Path)) names.push_back(fs::relative(entry.path(), Path).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static constexpr const char* OkScript = "100 Esc\n";
};

// The standard streams a command runs with.
enum class Streams { Usual, NoStdin, ScriptOnStdin, StdoutFull, NoStdout, StdoutPipeClosed, StdoutInDir };

ChildSetup SetupFor(Streams streams, const fs::path& folder) {
  ChildSetup setup;
  setup.CloseStdin = streams == Streams::NoStdin;
  if (streams == Streams::ScriptOnStdin) setup.StdinPath = (folder / "ok.txt").string();
  if (streams == Streams::StdoutFull) setup.StdoutPath = "/dev/full";
  if (streams == Streams::StdoutInDir) setup.StdoutPath = (folder / "dir" / "out.txt").string();
  setup.CloseStdout = streams == Streams::NoStdout;
  setup.StdoutPipeClosed = streams == Streams::StdoutPipeClosed;
  return setup;
}

// Every way the command line, the script or an output can be at fault: status 2 with a line
// for each fault that names it, the script left as it was and nothing else left behind.
TEST(ScriptProgram, EveryFaultEndsWithStatus2AndALineForEach) {
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Lines;
    Streams With = Streams::Usual;
  } cases[] = {
      // The script cannot be read.
      {{"dir"}, {"cannot read the script \"dir\": Is a directory"}},
      {{"missing.txt"}, {"cannot read the script \"missing.txt\": No such file or directory"}},
      {{"-"}, {"cannot read the script from standard input: Bad file descriptor"}, Streams::NoStdin},
      // What is quoted from the input is short and escaped.
      {{"--bogus\x1b[2J\x01"}, {"unknown option \"--bogus\\x1b[2J\\x01\""}},
      // A value that looks like an option is refused, not taken as a file name.
      {{"--trace", "--final", "ok.txt"}, {"option --trace needs a value, not \"--final\""}},
      {{"--final", "-", "ok.txt"}, {"option --final needs a value, not \"-\""}},
      {{"--until=-5", "ok.txt"}, {"option --until needs a value, not \"-5\""}},
      // The text screen cannot be written.
      {{"ok.txt"}, {"cannot write the text screen to standard output: No space left on device"}, Streams::StdoutFull},
      {{"ok.txt"}, {"cannot write the text screen to standard output: Bad file descriptor"}, Streams::NoStdout},
      {{"ok.txt"}, {"cannot write the text screen to standard output: Broken pipe"}, Streams::StdoutPipeClosed},
      // An output that cannot be made is found before the run, and every one is named.
      {{"--trace", "t.txt", "--shot", "5000=missing/a.png", "ok.txt"},
       {"cannot write the picture \"missing/a.png\": No such file or directory"}},
      {{"--shot", "1=dir", "--trace", "ok.txt/t.txt", "--frames", "missing/f", "ok.txt"},
       {"cannot write the picture \"dir\": Is a directory", "cannot write the trace \"ok.txt/t.txt\": Not a directory",
        "cannot write the frame \"missing/f-00001.png\": No such file or directory"}},
      {{"--final", "/dev/full", "--trace", "/dev/full", "ok.txt"},
       {"cannot write the picture \"/dev/full\": No space left on device",
        "cannot write the trace \"/dev/full\": No space left on device"}},
      // An output may not be the script, standard output or another output, by name or as a file.
      {{"--trace", "ok.txt", "ok.txt"}, {"--trace \"ok.txt\" is the script"}},
      {{"--final", "link.txt", "ok.txt"}, {"--final \"link.txt\" is the script"}},
      {{"--final", "./dir/../ok.txt", "-"}, {"--final \"./dir/../ok.txt\" is the script"}, Streams::ScriptOnStdin},
      {{"--trace", "dir/out.txt", "ok.txt"}, {"--trace \"dir/out.txt\" is standard output"}, Streams::StdoutInDir},
      {{"--trace", "same", "--final", "same", "ok.txt"}, {"--trace \"same\" is the same file as --final \"same\""}},
      {{"--shot", "1=a.png", "--shot", "2=dir/../a.png", "ok.txt"},
       {"--shot \"dir/../a.png\" is the same file as --shot \"a.png\""}},
      {{"--frames", "f", "--final", "f-00002.png", "ok.txt"},
       {"--final \"f-00002.png\" is one of the frames of --frames \"f\""}},
      // The animation: its options, and its file checked like the others.
      {{"--gif-from", "5", "ok.txt"}, {"--gif-from, --gif-to and --gif-scale need --gif FILE"}},
      {{"--gif", "a.gif", "--gif-scale", "3/4", "ok.txt"}, {"bad --gif-scale \"3/4\" (1 to 8, or 1/2 to 1/8, expected)"}},
      {{"--gif", "a.gif", "--gif-scale", "1/1", "ok.txt"}, {"bad --gif-scale \"1/1\" (1 to 8, or 1/2 to 1/8, expected)"}},
      {{"--gif", "a.gif", "--gif-from", "5", "--gif-to", "5", "ok.txt"}, {"--gif-to must come after --gif-from"}},
      {{"--gif", "a.gif", "--gif-to", "1e3", "ok.txt"}, {"bad --gif-to \"1e3\" (milliseconds expected)"}},
      {{"--gif", "missing/a.gif", "ok.txt"}, {"cannot write the animation \"missing/a.gif\": No such file or directory"}},
      {{"--trace", "t.txt", "--gif", "t.txt", "ok.txt"}, {"--gif \"t.txt\" is the same file as --trace \"t.txt\""}},
  };
  for (const auto& c : cases) {
    const CommandFolder folder;
    std::vector<std::string> contents = folder.Contents();
    if (c.With == Streams::StdoutInDir) contents.insert(contents.begin() + 1, "dir/out.txt");
    const CommandRun run = RunScriptCommand(c.Args, folder.Path.string(), SetupFor(c.With, folder.Path));
    const std::string what = ::testing::PrintToString(c.Args);
    EXPECT_EQ(run.Status, 2) << what;
    std::string expected;
    for (const std::string& line : c.Lines) expected += "zolt2-script: " + line + "\n";
    EXPECT_EQ(run.Stderr, expected) << what;
    EXPECT_EQ(ReadFile(folder.Path / "ok.txt"), CommandFolder::OkScript) << what;
    EXPECT_EQ(folder.Contents(), contents) << what;
  }
}

// On a full disk (a file size limit here) a picture fails part way: it is named, no part of it
// is left, and the file it would have replaced stays as it was; the outputs that fit are written.
TEST(ScriptProgram, APictureThatDoesNotFitLeavesNothingBehind) {
  const CommandFolder folder;
  WriteFile(folder.Path / "final.png", "the picture before");
  ChildSetup setup;
  setup.FileSizeLimit = 1000;  // the trace and the messages fit; no picture does
  const CommandRun run = RunScriptCommand({"--shot", "50=shot.png", "--final", "final.png", "--trace", "trace.txt", "ok.txt"},
                                          folder.Path.string(), setup);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Stderr,
            "zolt2-script: cannot write the picture \"shot.png\": File too large\n"
            "zolt2-script: cannot write the picture \"final.png\": File too large\n");
  EXPECT_EQ(folder.Contents(), (std::vector<std::string>{"dir", "final.png", "link.txt", "ok.txt", "trace.txt"}));
  EXPECT_EQ(ReadFile(folder.Path / "final.png"), "the picture before");
  const std::string trace = ReadFile(folder.Path / "trace.txt");
  EXPECT_TRUE(EndsWith(trace, " exit 0\n")) << trace;
}

// A picture or trace replaces the file of its name only when complete, keeping that file's mode.
TEST(ScriptProgram, OutputsReplaceTheirFilesWhole) {
  const CommandFolder folder;
  WriteFile(folder.Path / "final.png", "old");
  WriteFile(folder.Path / "trace.txt", std::string(100000, 'x'));
  fs::permissions(folder.Path / "trace.txt", fs::perms(0640));
  const CommandRun run = RunScriptCommand({"--final", "final.png", "--trace", "trace.txt", "ok.txt"}, folder.Path.string());
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(folder.Contents(), (std::vector<std::string>{"dir", "final.png", "link.txt", "ok.txt", "trace.txt"}));
  EXPECT_EQ(ReadPicture((folder.Path / "final.png").string()).Pixels.size(), 640u * 480u);
  EXPECT_EQ(ReadFile(folder.Path / "trace.txt"), "1480000 key 27\n1480000 nosound\n1480000 exit 0\n");
  EXPECT_EQ(fs::status(folder.Path / "trace.txt").permissions(), fs::perms(0640));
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

TEST(ScriptProgram, TheComputersOptionsRefuseBadValuesInOneLine) {
  const struct {
    std::vector<std::string> Args;
    std::string Stderr;
  } cases[] = {
      {{"--computer", "3"}, "zolt2-script: bad --computer \"3\" (1, 2 or both expected)\n"},
      {{"--level", "expert"},
       "zolt2-script: bad --level \"expert\" (easy, medium or hard, or P=LEVEL for player 1 or 2, expected)\n"},
      {{"--level=3=hard"},
       "zolt2-script: bad --level \"3=hard\" (easy, medium or hard, or P=LEVEL for player 1 or 2, expected)\n"},
      {{"--seed", "x1"}, "zolt2-script: bad --seed \"x1\" (a whole number from 0 to 18446744073709551615 expected)\n"},
  };
  const ScratchFolder folder;
  WriteFile(fs::path(folder.Path) / "keys.txt", "0 Esc\n");
  for (const auto& c : cases) {
    std::vector<std::string> args = c.Args;
    args.push_back("keys.txt");
    const CommandRun run = RunScriptCommand(args, folder.Path);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Stderr, c.Stderr);
    EXPECT_EQ(run.Stdout, "");
  }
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

// A recording's choices hold against the command line: one that differs is refused in one line
// with status 2 before the run; the same one again plays the recording as it is.
TEST(ScriptProgram, ARecordingsChoicesHoldAgainstTheCommandLine) {
  const ScratchFolder folder;
  const std::string keys = "1600 Enter\n2500 y\n5000 Esc\n5100 a\n";
  WriteFile(fs::path(folder.Path) / "computer.keys", "#! --computer 2 --level 2=hard --seed 5\n" + keys);
  WriteFile(fs::path(folder.Path) / "people.keys",
            "# zolt2 2.0, recorded 2026-01-01 10:00:00 UTC; play it again with zolt2-script FILE\n" + keys);
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string Stderr;
  } cases[] = {
      {{"--computer", "both", "computer.keys"}, 2,
       "zolt2-script: computer.keys: the recording was made with \"--computer 2 --level 2=hard --seed 5\", and "
       "--computer both would play another match: leave it out to replay the recording\n"},
      {{"--seed", "6", "computer.keys"}, 2,
       "zolt2-script: computer.keys: the recording was made with \"--computer 2 --level 2=hard --seed 5\", and "
       "--seed 6 would play another match: leave it out to replay the recording\n"},
      {{"--computer", "1", "people.keys"}, 2,
       "zolt2-script: people.keys: the recording was made with no choices (both players at the keys, the classic "
       "colours), and --computer 1 would play another match: leave it out to replay the recording\n"},
      {{"--computer", "2", "--seed", "5", "--level", "hard", "computer.keys"}, 0, ""},
      {{"--colours", "classic", "people.keys"}, 0, ""},
  };
  for (const auto& c : cases) {
    const CommandRun run = RunScriptCommand(c.Args, folder.Path);
    EXPECT_EQ(run.Status, c.Status) << ::testing::PrintToString(c.Args);
    EXPECT_EQ(run.Stderr, c.Stderr);
    if (c.Status == 2) {
      EXPECT_EQ(run.Stdout, "");
    }
  }
}

// A recording carries its run's choices on a "#!" line: the script plays as with those options.
TEST(ScriptProgram, AHashBangLineMakesTheRunsChoices) {
  const std::string keys = "1600 Enter\n2500 y\n5000 Esc\n5100 a\n";
  const ScriptRun with_options = RunScript(keys, {4000}, {"--computer", "2", "--seed", "5", "--colours", "distinct"});
  const ScriptRun with_line = RunScript("#! --computer 2 --seed 5 --colours distinct\n" + keys, {4000});
  const ScriptRun without = RunScript(keys, {4000});
  ASSERT_EQ(with_options.Status, 0) << with_options.Stderr;
  ASSERT_EQ(with_line.Status, 0) << with_line.Stderr;
  EXPECT_EQ(with_line.Shots[0].Pixels, with_options.Shots[0].Pixels);
  EXPECT_EQ(with_line.Shots[0].Colours, with_options.Shots[0].Colours);
  EXPECT_NE(with_line.Shots[0].Colours, without.Shots[0].Colours);
  ASSERT_EQ(with_line.Trace.size(), with_options.Trace.size());
  for (size_t i = 0; i < with_line.Trace.size(); ++i) {
    EXPECT_EQ(with_line.Trace[i].TimeUs, with_options.Trace[i].TimeUs) << i;
    EXPECT_EQ(with_line.Trace[i].Kind, with_options.Trace[i].Kind) << i;
  }
  const struct {
    const char* Line;
    const char* Stderr;
  } faults[] = {
      {"#! --trace t.txt\n", "/keys.txt: only --colours, --computer, --level and --seed may follow #!, not \"--trace\"\n"},
      {"#! --colours purple\n", "/keys.txt: bad --colours \"purple\" (classic or distinct expected)\n"},
  };
  for (const auto& fault : faults) {
    const ScriptRun run = RunScript(fault.Line + keys);
    EXPECT_EQ(run.Status, 2) << fault.Line;
    EXPECT_TRUE(run.Stderr.ends_with(fault.Stderr)) << run.Stderr;
  }
}

}  // namespace
