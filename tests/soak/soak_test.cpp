// A soak of whole matches from random key scripts, run in-process on the virtual clock: every
// match must end in one of the game's ways out with the right text screen. ZOLT_SOAK_MATCHES
// sets how many (default 50; the full soak is 1000), ZOLT_SOAK_SEED the first seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "file_text.h"
#include "in_process_game.h"

namespace {

// How a generated script is meant to end.
enum class PlannedEnd { NinetyNine, Escape, FullBallList, Break };

// Random play: sizes, steering of both players and warps, no Escape.
constexpr std::array<const char*, 10> PlayKeys{"s", "x", "y", "c", "Up", "Down", "Left", "Right", "Tab", "Enter"};
constexpr std::array<const char*, 4> SizeKeys{"Up", "Down", "Left", "Right"};
// Keys the match reads and ignores.
constexpr std::array<const char*, 10> IdleKeys{"a", "q", "1", "Home", "End", "F1", "F5", "PgUp", "Ins", "Space"};
// The fade of the setup screen lasts 1480 ms; keys typed during it are read after it.
constexpr int64_t FadeEndMs = 1480;
// No run goes on past this virtual time (an hour); scripts end well before it.
constexpr int64_t RunLimitMs = 3600000;

struct ScriptMaker {
  std::mt19937_64 Random;
  std::ostringstream Text;
  int64_t NowUs = 0;

  // Uniform in lo..hi, the same on every platform (no library distribution).
  int64_t Between(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(Random() % static_cast<uint64_t>(hi - lo + 1)); }
  template <std::size_t N>
  const char* Pick(const std::array<const char*, N>& keys) { return keys[static_cast<std::size_t>(Between(0, N - 1))]; }

  void KeyAt(int64_t time_us, const char* key) {
    NowUs = std::max(NowUs, time_us);
    Text << NowUs / 1000 << '.' << static_cast<char>('0' + NowUs % 1000 / 100) << static_cast<char>('0' + NowUs % 100 / 10)
         << static_cast<char>('0' + NowUs % 10) << ' ' << key << '\n';
  }
  void KeyAfterMs(int64_t lo_ms, int64_t hi_ms, const char* key) { KeyAt(NowUs + Between(lo_ms * 1000, hi_ms * 1000), key); }

  // Some size changes during the fade, then Enter.
  void Setup() {
    const int64_t changes = Between(0, 12);
    for (int64_t i = 0; i < changes; ++i) KeyAt(Between(0, FadeEndMs * 1000), Pick(SizeKeys));
    KeyAt(std::max(NowUs, FadeEndMs * 1000) + Between(0, 300000), "Enter");
  }
  // Random play keys from now for duration_ms.
  void Play(int64_t duration_ms) {
    const int64_t end_us = NowUs + duration_ms * 1000;
    while (NowUs < end_us) KeyAfterMs(10, 250, Pick(PlayKeys));
  }
};

PlannedEnd PlanOf(uint64_t seed) {
  const uint64_t slot = seed % 20;
  if (slot < 10) return PlannedEnd::NinetyNine;
  if (slot < 17) return PlannedEnd::Escape;
  if (slot < 19) return PlannedEnd::FullBallList;
  return PlannedEnd::Break;
}

std::string MakeScript(uint64_t seed, PlannedEnd plan) {
  ScriptMaker maker{std::mt19937_64(seed), {}, 0};
  switch (plan) {
    case PlannedEnd::NinetyNine:
      // Play on long enough for 99 rounds; the keys after the match end the thank-you screen.
      maker.Setup();
      maker.Play(1800000);
      break;
    case PlannedEnd::Escape:
      // Escape on the setup screen, or after a while of play. Keys typed during a crash are
      // dropped by the next round start, so Escape comes three times; the second (or any key)
      // ends the thank-you screen.
      if (maker.Between(0, 3) == 0) {
        maker.KeyAt(maker.Between(0, 3000000), "Esc");
        break;
      }
      maker.Setup();
      maker.Play(maker.Between(0, 120000));
      maker.KeyAfterMs(10, 250, "Esc");
      maker.KeyAfterMs(700, 700, "Esc");
      maker.KeyAfterMs(2500, 2500, "Esc");
      maker.KeyAfterMs(500, 500, "q");
      break;
    case PlannedEnd::FullBallList: {
      // The spiral that fills the ball list, with keys the match ignores thrown in.
      maker.Text << ReadFile(std::string(MATCH_SCRIPTS_DIR) + "/full_ball_list.txt");
      const int64_t idle_keys = maker.Between(0, 200);
      for (int64_t i = 0; i < idle_keys; ++i) {
        maker.Text << maker.Between(2000, 112000) << ' ' << maker.Pick(IdleKeys) << '\n';
      }
      break;
    }
    case PlannedEnd::Break:
      maker.Setup();
      maker.Play(maker.Between(0, 60000));
      maker.KeyAfterMs(0, 250, "Break");
      break;
  }
  return maker.Text.str();
}

uint64_t EnvironmentNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// The way out each plan must take; 3 (script used up) and 4 (time limit) are counted apart.
int PlannedStatus(PlannedEnd plan) {
  switch (plan) {
    case PlannedEnd::NinetyNine:
    case PlannedEnd::Escape: return 0;
    case PlannedEnd::FullBallList: return 1;
    case PlannedEnd::Break: return 255;
  }
  return -1;
}

TEST(Soak, EveryRandomMatchEndsInOneOfTheGamesWaysOut) {
  const uint64_t matches = EnvironmentNumber("ZOLT_SOAK_MATCHES", 50);
  const uint64_t first_seed = EnvironmentNumber("ZOLT_SOAK_SEED", 1);
  ScriptOptions options;
  options.ScriptPath = "soak";
  options.UntilUs = RunLimitMs * 1000;
  int ends[4] = {};
  int ran_out = 0;
  for (uint64_t seed = first_seed; seed < first_seed + matches; ++seed) {
    const PlannedEnd plan = PlanOf(seed);
    const GameRun run = PlayScriptInProcess(MakeScript(seed, plan), options);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string expected_text;
    ASSERT_TRUE(ExpectedTextFor(run.Status, expected_text)) << "status " << run.Status << " " << run.Error;
    EXPECT_EQ(run.Text, expected_text);
    if (run.Status == KeysExhaustedStatus || run.Status == UntilReachedStatus) {
      ++ran_out;
      continue;
    }
    ASSERT_EQ(run.Status, PlannedStatus(plan));
    const int16_t best = std::max(run.Score[0], run.Score[1]);
    if (plan == PlannedEnd::NinetyNine) {
      EXPECT_EQ(best, 99);
    } else if (plan == PlannedEnd::Escape) {
      EXPECT_LT(best, 99);
    }
    ++ends[static_cast<int>(plan)];
  }
  std::printf("soak: %llu matches: %d to 99, %d by Escape, %d full ball lists, %d breaks, %d ran out\n",
              static_cast<unsigned long long>(matches), ends[0], ends[1], ends[2], ends[3], ran_out);
  // The scripts are made so that the game's own ways out dominate by far.
  EXPECT_LE(ran_out * 20, static_cast<int>(matches));
}

}  // namespace
