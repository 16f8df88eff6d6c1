// The whole game with the software extended type (zolt2-script-soft) against the normal build
// (zolt2-script, the x87 type): every picture, trace line and text the same, on the committed
// scripts and on random matches, some with the computer player. ZOLT_SOFT_MATCHES sets how many
// random matches. game_walk's values are compared too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.h"
#include "script_runner.h"

namespace fs = std::filesystem;

namespace {

struct Outputs {
  CommandRun Run;
  std::vector<std::pair<std::string, std::string>> Files;  // name and bytes, sorted by name
};

Outputs RunProgram(const std::string& program, const std::string& script_path, bool frames,
                   const std::vector<std::string>& options) {
  const ScratchFolder folder;
  std::vector<std::string> command{program, "--trace", "trace.txt", "--final", "final.png"};
  command.insert(command.end(), options.begin(), options.end());
  for (const char* shot : {"3000=a.png", "20000=b.png", "60000=c.png", "200000=d.png"}) {
    command.push_back("--shot");
    command.push_back(shot);
  }
  if (frames) {
    // Every frame of the first 40 seconds.
    for (const char* arg : {"--frames", "frame", "--until", "40000"}) command.push_back(arg);
  }
  command.push_back(script_path);
  Outputs outputs{RunCommand(command, folder.Path), {}};
  for (const auto& entry : fs::directory_iterator(folder.Path)) {
    outputs.Files.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
  }
  std::sort(outputs.Files.begin(), outputs.Files.end());
  return outputs;
}

void ExpectSameOutputs(const std::string& script_path, bool frames, const std::vector<std::string>& options = {}) {
  SCOPED_TRACE(script_path);
  const Outputs x87 = RunProgram(ZOLT2_SCRIPT_PATH, script_path, frames, options);
  const Outputs soft = RunProgram(ZOLT2_SCRIPT_SOFT_PATH, script_path, frames, options);
  EXPECT_EQ(soft.Run.Status, x87.Run.Status);
  EXPECT_EQ(soft.Run.Stdout, x87.Run.Stdout);
  EXPECT_EQ(soft.Run.Stderr, x87.Run.Stderr);
  ASSERT_EQ(soft.Files.size(), x87.Files.size());
  ASSERT_GE(x87.Files.size(), 2u) << "no trace or picture was written";
  for (size_t i = 0; i < x87.Files.size(); ++i) {
    ASSERT_EQ(soft.Files[i].first, x87.Files[i].first);
    if (soft.Files[i].first == "trace.txt") {
      ASSERT_EQ(soft.Files[i].second, x87.Files[i].second)
          << "first different trace " << FirstDifferentLine(soft.Files[i].second, x87.Files[i].second);
    }
    ASSERT_EQ(soft.Files[i].second, x87.Files[i].second) << "first different picture: " << soft.Files[i].first;
  }
}

TEST(SoftExtendedGame, CommittedScriptsGiveTheSamePicturesAndTraces) {
  std::vector<fs::path> scripts;
  for (const char* folder : {DOC_SCRIPTS_DIR, MATCH_SCRIPTS_DIR}) {
    for (const auto& entry : fs::directory_iterator(folder)) scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  ASSERT_GE(scripts.size(), 3u);
  for (const fs::path& script : scripts) {
    // Frames of the short scripts; the long one (a full ball list) at its shots.
    const bool frames = fs::file_size(script) < 4096;
    ExpectSameOutputs(script.string(), frames);
  }
}

// The counts zolt2-script-tally writes at exit, summed into totals: arc tangents, sines and
// cosines, each as differing and all values. The rest of stderr is left in place.
void AddTallies(std::string& stderr_text, long (&totals)[6]) {
  const std::string::size_type at = stderr_text.find("arc tangents ");
  ASSERT_NE(at, std::string::npos) << stderr_text;
  const std::string::size_type end = stderr_text.find('\n', at);
  long counts[6] = {};
  ASSERT_EQ(std::sscanf(stderr_text.c_str() + at, "arc tangents %ld of %ld, sines %ld of %ld, cosines %ld of %ld",
                        &counts[0], &counts[1], &counts[2], &counts[3], &counts[4], &counts[5]),
            6);
  for (int i = 0; i < 6; ++i) totals[i] += counts[i];
  stderr_text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
}

TEST(SoftExtendedGame, ThePlatformsFunctionsWouldChangeFewValuesOfTheCommittedScripts) {
  // The game counting its arc tangents, sines and cosines that differ from the platform's (which
  // the x87 build took before): the same pictures and traces as the normal build, and how many
  // of the values the committed scripts take would have been off in the last bit.
  std::vector<fs::path> scripts;
  for (const char* folder : {DOC_SCRIPTS_DIR, MATCH_SCRIPTS_DIR}) {
    for (const auto& entry : fs::directory_iterator(folder)) scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  long totals[6] = {};
  for (const fs::path& script : scripts) {
    SCOPED_TRACE(script.string());
    const Outputs normal = RunProgram(ZOLT2_SCRIPT_PATH, script.string(), false, {});
    Outputs tally = RunProgram(ZOLT2_SCRIPT_TALLY_PATH, script.string(), false, {});
    AddTallies(tally.Run.Stderr, totals);
    if (HasFatalFailure()) return;
    EXPECT_EQ(tally.Run.Status, normal.Run.Status);
    EXPECT_EQ(tally.Run.Stderr, normal.Run.Stderr);
    ASSERT_TRUE(tally.Files == normal.Files) << "a picture or the trace differs";
  }
  std::printf("over %zu scripts: arc tangents %ld of %ld, sines %ld of %ld, cosines %ld of %ld differ from the "
              "platform's\n",
              scripts.size(), totals[0], totals[1], totals[2], totals[3], totals[4], totals[5]);
  const long values = totals[1] + totals[3] + totals[5];
  EXPECT_GT(totals[1], 1000);
  EXPECT_GT(totals[3], 1000);
  EXPECT_LT((totals[0] + totals[2] + totals[4]) * 20, values);
}

// A random match: sizes chosen during the fade, steering and warps of both players for up to
// play_ms, then Escape twice and a key for the thank-you screen.
std::string RandomMatch(uint64_t seed, long long play_ms) {
  std::mt19937_64 random(seed);
  const char* sizes[] = {"Up", "Down", "Left", "Right"};
  const char* play[] = {"s", "x", "y", "c", "Up", "Down", "Left", "Right", "Tab", "Enter"};
  std::ostringstream text;
  long long ms = 0;
  for (uint64_t i = random() % 14; i > 0; --i) text << (ms += 1 + random() % 100) << ' ' << sizes[random() % 4] << '\n';
  ms = std::max(ms, 1500LL);
  text << ms << " Enter\n";
  const long long end = ms + 20000 + static_cast<long long>(random() % static_cast<uint64_t>(play_ms - 20000));
  while (ms < end) text << (ms += 10 + random() % 400) << ' ' << play[random() % 10] << '\n';
  text << ms + 100 << " Esc\n" << ms + 3100 << " Esc\n" << ms + 6100 << " q\n";
  return text.str();
}

TEST(SoftExtendedGame, RandomMatchesGiveTheSamePicturesAndTraces) {
  const char* text = std::getenv("ZOLT_SOFT_MATCHES");
  const int matches = text != nullptr && *text != '\0' ? std::atoi(text) : 20;
  const ScratchFolder scripts;
  for (int seed = 1; seed <= matches; ++seed) {
    const std::string path = scripts.Path + "/match" + std::to_string(seed) + ".txt";
    // Every fourth match has the computer playing one side or both, at each level in turn; its
    // look-ahead forms distances in extended precision too.
    std::vector<std::string> options;
    if (seed % 4 == 0) {
      const char* levels[] = {"easy", "medium", "hard"};
      options = {"--computer", seed % 8 == 0 ? "both" : "2", "--level", levels[seed % 3], "--seed", std::to_string(seed)};
    }
    std::ofstream(path) << RandomMatch(static_cast<uint64_t>(seed), options.empty() ? 300000 : 60000);
    ExpectSameOutputs(path, false, options);
    if (HasFatalFailure()) return;
  }
}

// The walks of game_walk (every value the formulas made, in hex) of seeds 1 to count.
std::vector<std::string> WalkLines(const std::string& program, int seed, int moves) {
  const ScratchFolder folder;
  const CommandRun run = RunCommand({program, std::to_string(seed), std::to_string(moves)}, folder.Path);
  EXPECT_EQ(run.Status, 0) << program << " " << run.Stderr;
  std::vector<std::string> lines;
  std::istringstream text(run.Stdout);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

constexpr int WalkSeeds = 4;
constexpr int WalkMoves = 1200;

TEST(SoftExtendedGame, EveryValueIsTheNormalBuilds) {
  // The software arithmetic with the game's own arc tangent, sine and cosine, as the browser
  // builds it: every table, ball, view angle, crash and view bit for bit as the x87 build makes
  // them.
  for (int seed = 1; seed <= WalkSeeds; ++seed) {
    const std::vector<std::string> x87 = WalkLines(GAME_WALK_PATH, seed, WalkMoves);
    const std::vector<std::string> soft = WalkLines(GAME_WALK_SOFT_PATH, seed, WalkMoves);
    ASSERT_GT(x87.size(), 100u);
    ASSERT_EQ(soft.size(), x87.size());
    for (size_t i = 0; i < x87.size(); ++i) ASSERT_EQ(soft[i], x87[i]) << "seed " << seed << ", line " << i + 1;
  }
}

// The three coordinates of a ball line, as doubles.
bool BallOf(const std::string& line, double (&xyz)[3]) {
  std::istringstream words(line);
  std::string count, word;
  if (!(words >> count) || count == "dots" || count == "sizes" || count == "views") return false;
  for (double& value : xyz) {
    words >> word;
    const uint64_t bits = std::stoull(word, nullptr, 16);
    std::memcpy(&value, &bits, sizeof value);
  }
  return true;
}

// The six values of a ball line (the ball's coordinates and the view's angles) that differ.
int DifferingValues(const std::string& a, const std::string& b) {
  std::istringstream words_a(a), words_b(b);
  std::string word_a, word_b;
  int values = 0;
  for (int word = 0; word < 8 && words_a >> word_a && words_b >> word_b; ++word) {
    if (word != 0 && word != 4 && word_a != word_b) ++values;
  }
  return values;
}

TEST(SoftExtendedGame, WithThePlatformsFunctionsOnlyTheLastBitsOfSomeBallsDiffer) {
  // The platform's arc tangent, sine and cosine (what the x87 build took before it took the
  // game's own) differ from the correctly rounded ones in the last bit now and then, which moves
  // a ball by a few units of its last place and never carries over to the next move (the frames
  // turn by the turn angles alone, whose sines agree); the tables and the views stay the same.
  // ZOLT_WALK_SEEDS and ZOLT_WALK_MOVES walk further.
  const char* seeds_text = std::getenv("ZOLT_WALK_SEEDS");
  const char* moves_text = std::getenv("ZOLT_WALK_MOVES");
  const int seeds = seeds_text != nullptr && *seeds_text != '\0' ? std::atoi(seeds_text) : WalkSeeds;
  const int moves = moves_text != nullptr && *moves_text != '\0' ? std::atoi(moves_text) : WalkMoves;
  int differing = 0, total = 0;
  long values = 0;
  double worst = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    const std::vector<std::string> own = WalkLines(GAME_WALK_PATH, seed, moves);
    const std::vector<std::string> platform = WalkLines(GAME_WALK_SOFT_X87_PATH, seed, moves);
    ASSERT_EQ(platform.size(), own.size());
    ASSERT_EQ(platform.front(), own.front());
    ASSERT_EQ(platform[1], own[1]);
    ASSERT_EQ(platform.back(), own.back()) << "seed " << seed;
    for (size_t i = 2; i + 1 < own.size(); ++i) {
      double a[3], b[3];
      ASSERT_TRUE(BallOf(own[i], a) && BallOf(platform[i], b));
      ++total;
      if (platform[i] == own[i]) continue;
      ++differing;
      values += DifferingValues(own[i], platform[i]);
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(a[k] - b[k]));
    }
  }
  std::printf("%ld values of %d of %d moves differ in the last bits; the largest difference of a coordinate is "
              "%.3g pixels\n",
              values, differing, total, worst);
  EXPECT_LT(worst, 1e-12);
  EXPECT_LT(differing * 20, total);
}

}  // namespace
