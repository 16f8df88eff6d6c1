// The browser's gamepads: the changes between two looks at their states (standard mapping) give
// the keys of the player each pad plays, held directions repeat, and a pad gone frees its player.
#include "platform/web/web_pads.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_page.h"
#include "platform/console.h"
#include "platform/shared/pad_translation.h"
#include "platform/web/web_recording.h"

namespace {

// The standard mapping's numbers.
constexpr int ButtonA = 0, ButtonB = 1, ButtonBack = 8, DpadUp = 12, DpadLeft = 14;

void SetPad(int index, bool connected, int32_t pressed = 0, int32_t x = 0, int32_t y = 0) {
  int32_t* words = &FakePage.Pads[index * PagePadWords];
  words[0] = connected ? 1 : 0;
  words[1] = pressed;
  words[2] = x;
  words[3] = y;
}

class WebPads : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFakePage();
    PageRecordingReset();
    PadsReset();
  }
  // One look at the pads at time_ms.
  static std::vector<int> LookAt(double time_ms) {
    FakePage.NowMs = time_ms;
    PadsTake();
    return QueuedCodes();
  }
};

TEST_F(WebPads, TheFirstPadPlaysPlayerOneAndTheSecondPlayerTwo) {
  SetPad(2, true, 1 << DpadUp);
  EXPECT_EQ(LookAt(0), std::vector<int>{'s'});
  SetPad(0, true, 1 << ButtonA);
  EXPECT_EQ(LookAt(10), (std::vector<int>{13}));
  // A press is a change: held, the button types nothing more; the pad's Back is Escape.
  SetPad(0, true, (1 << ButtonA) | (1 << ButtonBack));
  EXPECT_EQ(LookAt(20), (std::vector<int>{27}));
  SetPad(0, true, 1 << DpadUp);
  EXPECT_EQ(LookAt(30), (std::vector<int>{0, ScanCode::Up}));
}

TEST_F(WebPads, ButtonsTheGameDoesNotKnowTypeNothing) {
  SetPad(0, true, 1 << ButtonB);
  EXPECT_EQ(LookAt(0), std::vector<int>{});
}

TEST_F(WebPads, AHeldDirectionRepeatsAfterTheDelayAndAStickPushSteers) {
  SetPad(0, true, 1 << DpadLeft);
  EXPECT_EQ(LookAt(0), std::vector<int>{'y'});
  EXPECT_EQ(LookAt(PadRepeatDelayMs - 1), std::vector<int>{});
  EXPECT_EQ(LookAt(PadRepeatDelayMs), std::vector<int>{'y'});
  SetPad(0, true);
  EXPECT_EQ(LookAt(PadRepeatDelayMs + 1), std::vector<int>{});
  EXPECT_EQ(LookAt(PadRepeatDelayMs * 3), std::vector<int>{});
  SetPad(0, true, 0, 32767, 0);
  EXPECT_EQ(LookAt(PadRepeatDelayMs * 4), std::vector<int>{'c'});
}

TEST_F(WebPads, APadGoneFreesItsPlayerForTheNextOne) {
  SetPad(0, true);
  SetPad(1, true);
  LookAt(0);
  SetPad(0, false);
  LookAt(10);
  // The third pad comes in as player 1; the second still plays player 2.
  SetPad(3, true, 1 << DpadUp);
  SetPad(1, true, 1 << DpadUp);
  EXPECT_EQ(LookAt(20), (std::vector<int>{0, ScanCode::Up, 's'}));
}

TEST_F(WebPads, AReplayTakesNoPadKeyButBackEndsIt) {
  FakePage.HoldsReplay = true;
  FakePage.Replay = "60000 Esc\n";
  std::string error;
  ASSERT_TRUE(PageReplayStart(error)) << error;
  SetPad(0, true, 1 << DpadUp);
  EXPECT_EQ(LookAt(0), std::vector<int>{});
  SetPad(0, true, 1 << ButtonBack);
  EXPECT_EXIT(LookAt(10), ::testing::ExitedWithCode(255), "exit 255");
}

}  // namespace
