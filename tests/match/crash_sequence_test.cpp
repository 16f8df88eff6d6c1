// The crash sequence as it is shown: every recolouring of the crashed trail is a frame of its
// own, from the newest ball back to the first, the last of them before the next round's clear.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_timeline.h"

namespace {

struct BankPixels {
  int Player1 = 0;  // bank 0, bright or dim
  int Player2 = 0;  // bank 1
  int Wreck = 0;    // bank 4
};

BankPixels CountBanks(const Picture& picture) {
  BankPixels count;
  for (uint8_t index : picture.Pixels) {
    if (index >= 32 && index <= 47) ++count.Player1;
    if (index >= 48 && index <= 63) ++count.Player2;
    if (index >= 96 && index <= 111) ++count.Wreck;
  }
  return count;
}

TEST(CrashSequence, EveryRecolouringIsAFrameFromTheNewestBallBackToTheFirst) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zolt2-crash-frames-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Player 1 heads up for a few moves, then reverses onto its own second-to-last ball.
  const ScriptRun run = RunScript("100 Enter\n3800 x\n7000 Esc\n7100 q\n", {},
                                  {"--frames", (folder / "f").string()});
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  const std::vector<long long> tones = TimesOf(run, "sound", 50);
  ASSERT_EQ(tones.size(), 1u);
  const long long recolouring_us = tones[0] + CrashToneUs;
  // The moves of the round are its 1000 Hz clicks; player 1 moved first and made the last move.
  int moves = 0;
  for (long long click : TimesOf(run, "sound", 1000))
    if (click < tones[0]) ++moves;
  ASSERT_EQ(moves % 2, 1);
  const int player1_balls = (moves + 1) / 2;
  ASSERT_GE(player1_balls, 3);

  std::vector<int> frames;
  for (const TraceEvent& event : run.Trace)
    if (event.Kind == "frame" && event.TimeUs == recolouring_us) frames.push_back(event.Value);
  // The crash itself, then one frame per recoloured ball, the last shown before the clear.
  ASSERT_EQ(static_cast<int>(frames.size()), player1_balls + 1);
  // The crashing ball lies where its second-to-last ball lies and is hidden behind it (equal
  // depth keeps the earlier ball), so its recolouring shows no change; every other one does.
  char name[32];
  BankPixels before{};
  int visible_steps = 0;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    std::snprintf(name, sizeof name, "f-%05d.png", frames[k]);
    const BankPixels now = CountBanks(ReadPicture((folder / name).string()));
    if (k == 0) {
      EXPECT_EQ(now.Wreck, 0);
    } else {
      EXPECT_GE(now.Wreck, before.Wreck) << "frame " << k;
      EXPECT_LE(now.Player1, before.Player1) << "frame " << k;
      EXPECT_EQ(now.Player2, before.Player2) << "the other trail keeps its colour, frame " << k;
      if (now.Wreck > before.Wreck && now.Player1 < before.Player1) ++visible_steps;
    }
    before = now;
  }
  EXPECT_EQ(visible_steps, player1_balls - 1);
  EXPECT_EQ(before.Player1, 0) << "the whole trail is a wreck in the last frame";
  std::filesystem::remove_all(folder);
}

}  // namespace
