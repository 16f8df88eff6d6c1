// The hard level's decisions in WebAssembly (the web preset, run by node, whose engine is the
// browser's): every decision of whole rounds of hard against itself from the round start at
// each size pair, the slowest and the mean, as bench/computer_bench measures them natively.
//   node build/web/bin/zolt_web_computer_rounds.js [ROUNDS]
#include <cstdio>
#include <cstdlib>

#include "bench_platform.h"
#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "round_decisions.h"
#include "state/game_state.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  PrepareBenchPlatform();
  const int16_t sizes[][2] = {{110, 8}, {110, 12}, {80, 5}, {80, 3}, {110, 3}, {50, 12}};
  for (const auto& size : sizes) {
    DecisionTimes times;
    for (int round = 0; round < rounds; ++round) {
      UseBenchSizes(size[0], size[1]);
      for (int p = 0; p < 2; ++p) {
        Motion[p] = {StepAngle, 0.0};
        WarpRequest[p] = false;
        ComputerLevels[p] = ComputerLevel::Hard;
      }
      CrashState = Playing;
      ComputerSeed = static_cast<uint64_t>(round);
      PrepareComputerPlayers();
      TimeRoundDecisions(times);
    }
    std::printf("arena %d, ball %d: %ld decisions, mean %.0f us, slowest %.0f us\n", size[0], size[1],
                static_cast<long>(times.Decisions), times.TotalUs / static_cast<double>(times.Decisions), times.SlowestUs);
  }
}
