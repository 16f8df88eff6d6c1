// Gamepad events to the key codes of the pad's player: slots, pushes, repeats, dead zone, buttons.
#include <SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/shared/pad_translation.h"

namespace {

// One pad event: a button down or up, or an axis value, at a time in ms.
enum class Kind : uint8_t { Down, Up, Axis, Look };
struct PadEvent {
  int Slot;
  Kind What;
  int Which;  // button or axis
  int16_t Value;
  uint32_t TimeMs;
};

// Keys as a player would type them, extended keys as 0 then the scan code.
std::vector<int> Codes(const PadKeys& keys) {
  std::vector<int> codes;
  for (int i = 0; i < keys.Count; ++i) {
    if (keys.Keys[i].Kind == KeyActionKind::Extended) codes.push_back(0);
    codes.push_back(keys.Keys[i].Value);
  }
  return codes;
}

PadKeys Feed(const PadEvent& e) {
  switch (e.What) {
    case Kind::Down: return PadButtonDown(e.Slot, e.Which, e.TimeMs);
    case Kind::Up: return PadButtonUp(e.Slot, e.Which, e.TimeMs);
    case Kind::Axis: return PadAxisMotion(e.Slot, e.Which, e.Value, e.TimeMs);
    case Kind::Look: return PadRepeatsDue(e.Slot, e.TimeMs);
  }
  return PadKeys{};
}

// The codes each player's pad gave, fed in order.
struct PlayerCodes {
  std::vector<int> Player[PadSlotCount];
};

PlayerCodes FeedAll(const std::vector<PadEvent>& events) {
  PlayerCodes out;
  for (const PadEvent& e : events) {
    const std::vector<int> codes = Codes(Feed(e));
    out.Player[e.Slot].insert(out.Player[e.Slot].end(), codes.begin(), codes.end());
  }
  return out;
}

constexpr int X = SDL_CONTROLLER_AXIS_LEFTX;
constexpr int Y = SDL_CONTROLLER_AXIS_LEFTY;
constexpr int DUp = SDL_CONTROLLER_BUTTON_DPAD_UP;
constexpr int DDown = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
constexpr int DLeft = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
constexpr int DRight = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
constexpr int A = SDL_CONTROLLER_BUTTON_A;
constexpr int Back = SDL_CONTROLLER_BUTTON_BACK;

class PadTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    PadSlotsReset();
    ASSERT_EQ(PadSlotTake(100), 0);
    ASSERT_EQ(PadSlotTake(200), 1);
  }
};

struct PressCase {
  const char* Name;
  int Button;
  std::vector<int> Player1, Player2;
};

TEST_F(PadTranslation, EachButtonTypesItsOwnPlayersKey) {
  const PressCase cases[] = {
      {"d-pad up", DUp, {'s'}, {0, ScanCode::Up}},
      {"d-pad down", DDown, {'x'}, {0, ScanCode::Down}},
      {"d-pad left", DLeft, {'y'}, {0, ScanCode::Left}},
      {"d-pad right", DRight, {'c'}, {0, ScanCode::Right}},
      {"A warps: Tab, Enter", A, {9}, {13}},
      {"Back is Escape", Back, {27}, {27}},
      {"B does nothing", SDL_CONTROLLER_BUTTON_B, {}, {}},
      {"Start does nothing", SDL_CONTROLLER_BUTTON_START, {}, {}},
      {"a shoulder does nothing", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}, {}},
  };
  for (const PressCase& c : cases) {
    EXPECT_EQ(Codes(PadButtonDown(0, c.Button, 10)), c.Player1) << c.Name;
    EXPECT_EQ(Codes(PadButtonDown(1, c.Button, 10)), c.Player2) << c.Name;
    EXPECT_TRUE(Codes(PadButtonUp(0, c.Button, 20)).empty()) << c.Name;
    EXPECT_TRUE(Codes(PadButtonUp(1, c.Button, 20)).empty()) << c.Name;
  }
}

struct StickCase {
  const char* Name;
  int16_t X, Y;
  std::vector<int> Player1;
};

TEST_F(PadTranslation, TheStickPushesAlongItsDominantAxisBeyondTheDeadZone) {
  const StickCase cases[] = {
      {"full up", 0, -32768, {'s'}},
      {"full down", 0, 32767, {'x'}},
      {"full left", -32768, 0, {'y'}},
      {"full right", 32767, 0, {'c'}},
      {"up, a little right", 7000, -20000, {'s'}},
      {"right, a little down", 20000, 7900, {'c'}},
      {"left, a little up", -12000, -8000, {'y'}},
      {"down, a little left", -3000, 8500, {'x'}},
      {"just inside the dead zone", 8000, 0, {}},
      {"just beyond it", 0, 8001, {'x'}},
      {"a diagonal inside it", -7999, 7999, {}},
  };
  for (const StickCase& c : cases) {
    PadSlotsReset();
    PadSlotTake(100);
    // SDL reports the axes one by one: the smaller first, which alone stays in the dead zone.
    const bool x_first = std::abs(c.X) < std::abs(c.Y);
    std::vector<int> codes = Codes(PadAxisMotion(0, x_first ? X : Y, x_first ? c.X : c.Y, 10));
    const std::vector<int> more = Codes(PadAxisMotion(0, x_first ? Y : X, x_first ? c.Y : c.X, 11));
    codes.insert(codes.end(), more.begin(), more.end());
    EXPECT_EQ(codes, c.Player1) << c.Name;
  }
}

TEST_F(PadTranslation, TwoPadsPlayARoundEachForItsOwnPlayerOnly) {
  const std::vector<PadEvent> round = {
      {1, Kind::Down, A, 0, 0},          // player 2 starts the match (Enter)
      {1, Kind::Up, A, 0, 40},
      {0, Kind::Down, DLeft, 0, 1000},   // player 1 turns left
      {1, Kind::Axis, Y, -30000, 1010},  // player 2 pushes its stick up
      {0, Kind::Up, DLeft, 0, 1090},
      {1, Kind::Axis, Y, -200, 1100},    // back to the middle
      {0, Kind::Axis, X, 25000, 1200},   // player 1's stick right
      {1, Kind::Down, DDown, 0, 1210},
      {0, Kind::Axis, X, 0, 1300},
      {1, Kind::Up, DDown, 0, 1310},
      {0, Kind::Down, A, 0, 1400},       // player 1 warps (Tab)
      {1, Kind::Down, DRight, 0, 1400},
      {0, Kind::Up, A, 0, 1450},
      {1, Kind::Up, DRight, 0, 1450},
      {0, Kind::Look, 0, 0, 5000},       // nothing held: no repeats
      {1, Kind::Look, 0, 0, 5000},
      {1, Kind::Down, Back, 0, 6000},    // player 2 ends the match
  };
  const PlayerCodes codes = FeedAll(round);
  EXPECT_EQ(codes.Player[0], (std::vector<int>{'y', 'c', 9}));
  EXPECT_EQ(codes.Player[1], (std::vector<int>{13, 0, ScanCode::Up, 0, ScanCode::Down, 0, ScanCode::Right, 27}));
}

TEST_F(PadTranslation, APushGivesOneKeyAndAHoldRepeatsAfterTheDelayAtTheRate) {
  EXPECT_EQ(Codes(PadButtonDown(0, DUp, 1000)), std::vector<int>{'s'});
  EXPECT_TRUE(Codes(PadRepeatsDue(0, 1499)).empty());
  EXPECT_EQ(Codes(PadRepeatsDue(0, 1500)), std::vector<int>{'s'});
  EXPECT_TRUE(Codes(PadRepeatsDue(0, 1532)).empty());
  EXPECT_EQ(Codes(PadRepeatsDue(0, 1533)), std::vector<int>{'s'});
  EXPECT_EQ(PadNextRepeatWaitMs(1533), 33u);  // the third repeat at 1566
  // Looked at every 5 ms over the next second: 30 more repeats, one at a time.
  int repeats = 0;
  for (uint32_t t = 1535; t <= 2535; t += 5) {
    const int count = PadRepeatsDue(0, t).Count;
    EXPECT_LE(count, 1) << t;
    repeats += count;
  }
  EXPECT_EQ(repeats, 30);
  // Letting go ends the repeat; a new press is a new push with its own delay.
  PadButtonUp(0, DUp, 2540);
  EXPECT_TRUE(Codes(PadRepeatsDue(0, 4000)).empty());
  EXPECT_EQ(PadNextRepeatWaitMs(4000), UINT32_MAX);
  EXPECT_EQ(Codes(PadButtonDown(0, DUp, 4000)), std::vector<int>{'s'});
  EXPECT_TRUE(Codes(PadRepeatsDue(0, 4499)).empty());
  EXPECT_EQ(Codes(PadRepeatsDue(0, 4500)), std::vector<int>{'s'});
}

TEST_F(PadTranslation, AHeldStickRepeatsAndALateLookGivesABoundedBurst) {
  EXPECT_EQ(Codes(PadAxisMotion(1, X, -32768, 0)), (std::vector<int>{0, ScanCode::Left}));
  // Small wobbles of a held stick are no new pushes.
  EXPECT_TRUE(Codes(PadAxisMotion(1, X, -31000, 100)).empty());
  EXPECT_TRUE(Codes(PadAxisMotion(1, Y, 2000, 200)).empty());
  // Ten seconds without a look: a short burst, then the rate again from now on.
  const PadKeys burst = PadRepeatsDue(1, 10000);
  EXPECT_EQ(burst.Count, PadRepeatBurstMax);
  EXPECT_EQ(Codes(burst).back(), ScanCode::Left);
  EXPECT_TRUE(Codes(PadRepeatsDue(1, 10000)).empty());
  EXPECT_LE(PadNextRepeatWaitMs(10000), 34u);
  EXPECT_EQ(PadRepeatsDue(1, 10034).Count, 1);
  // Back in the dead zone: the repeat ends.
  EXPECT_TRUE(Codes(PadAxisMotion(1, X, 0, 10040)).empty());
  EXPECT_TRUE(Codes(PadRepeatsDue(1, 20000)).empty());
}

TEST_F(PadTranslation, TheDeadZoneHasHysteresisAndAChangeOfDirectionIsANewPush) {
  const std::vector<PadEvent> events = {
      {0, Kind::Axis, X, 7000, 0},      // inside: nothing
      {0, Kind::Axis, X, 8500, 10},     // beyond the press threshold: right
      {0, Kind::Axis, X, 6500, 20},     // below it but above the release: still right, no key
      {0, Kind::Axis, X, 9000, 30},     // and beyond it again: no new push
      {0, Kind::Axis, X, 5900, 40},     // below the release: let go
      {0, Kind::Axis, X, 7900, 50},     // not beyond the press threshold again: nothing
      {0, Kind::Axis, X, 9000, 60},     // right again: a new push
      {0, Kind::Axis, Y, 10000, 70},    // down leads, but not by the margin: still right
      {0, Kind::Axis, Y, 0, 75},        // and goes: still right, no key
      {0, Kind::Axis, Y, 12500, 80},    // leads by more than the margin: down, a new push
      {0, Kind::Axis, X, 14000, 90},    // right leads, but not by the margin: still down
      {0, Kind::Axis, Y, -20000, 100},  // straight through to up in one report: a new push
      {0, Kind::Axis, Y, 0, 110},       // up let go: the stick still leans right, which leads now
      {0, Kind::Axis, X, -20000, 120},  // a flick from right to left: a new push
      {0, Kind::Axis, X, 0, 130},
  };
  EXPECT_EQ(FeedAll(events).Player[0], (std::vector<int>{'c', 'c', 'x', 's', 'c', 'y'}));
}

TEST_F(PadTranslation, ADpadPressRepeatsUntilReleasedAndThePushLastMadeRepeats) {
  EXPECT_EQ(Codes(PadButtonDown(0, DUp, 0)), std::vector<int>{'s'});
  // A second down without an up (as some drivers send) is no new push.
  EXPECT_TRUE(Codes(PadButtonDown(0, DUp, 5)).empty());
  // The stick pushed while the d-pad is held: the stick's direction repeats now.
  EXPECT_EQ(Codes(PadAxisMotion(0, X, -30000, 100)), std::vector<int>{'y'});
  // Letting go of the d-pad leaves the stick's repeat alone.
  PadButtonUp(0, DUp, 200);
  EXPECT_EQ(Codes(PadRepeatsDue(0, 600)), std::vector<int>{'y'});
  // Two d-pad buttons: the later repeats; letting go of it stops repeating, as on a keyboard.
  PadAxisMotion(0, X, 0, 610);
  EXPECT_EQ(Codes(PadButtonDown(0, DRight, 1000)), std::vector<int>{'c'});
  EXPECT_EQ(Codes(PadButtonDown(0, DDown, 1100)), std::vector<int>{'x'});
  EXPECT_EQ(Codes(PadRepeatsDue(0, 1600)), std::vector<int>{'x'});
  PadButtonUp(0, DRight, 1610);
  EXPECT_EQ(Codes(PadRepeatsDue(0, 1633)), std::vector<int>{'x'});
  PadButtonUp(0, DDown, 1700);
  EXPECT_TRUE(Codes(PadRepeatsDue(0, 3000)).empty());
}

TEST_F(PadTranslation, ButtonsDoNotRepeat) {
  PadButtonDown(0, A, 0);
  PadButtonDown(1, Back, 0);
  EXPECT_EQ(PadNextRepeatWaitMs(0), UINT32_MAX);
  EXPECT_TRUE(Codes(PadRepeatsDue(0, 5000)).empty());
  EXPECT_TRUE(Codes(PadRepeatsDue(1, 5000)).empty());
}

TEST_F(PadTranslation, ARepeatIsDueOnTimeAcrossTheWrapOfSdlsClock) {
  const uint32_t press_ms = UINT32_MAX - 100;
  PadButtonDown(1, DLeft, press_ms);
  EXPECT_TRUE(Codes(PadRepeatsDue(1, press_ms + 499)).empty());
  EXPECT_EQ(Codes(PadRepeatsDue(1, press_ms + 500)), (std::vector<int>{0, ScanCode::Left}));
}

TEST(PadSlots, TheFirstPadPlaysPlayerOneAndARemovedPadFreesItsSlot) {
  PadSlotsReset();
  EXPECT_EQ(PadSlotTake(7), 0);
  EXPECT_EQ(PadSlotTake(7), 0);  // reported again: keeps its slot
  EXPECT_EQ(PadSlotTake(8), 1);
  EXPECT_EQ(PadSlotTake(9), NoPadSlot);  // a third pad plays for nobody
  EXPECT_EQ(PadSlotOf(9), NoPadSlot);
  EXPECT_TRUE(Codes(PadButtonDown(PadSlotOf(9), A, 0)).empty());

  // Player 1's pad goes while holding a direction: its repeat ends with it.
  PadButtonDown(0, DUp, 0);
  EXPECT_EQ(PadSlotFree(7), 0);
  EXPECT_EQ(PadSlotFree(7), NoPadSlot);
  EXPECT_EQ(PadSlotOf(7), NoPadSlot);
  EXPECT_EQ(PadNextRepeatWaitMs(1000), UINT32_MAX);
  EXPECT_TRUE(Codes(PadButtonDown(0, A, 10)).empty());  // the free slot plays for nobody
  EXPECT_EQ(PadSlotOf(8), 1);                           // player 2 keeps its pad

  // The next pad plugged in takes player 1's free slot, with nothing held.
  EXPECT_EQ(PadSlotTake(10), 0);
  EXPECT_TRUE(Codes(PadRepeatsDue(0, 5000)).empty());
  EXPECT_EQ(Codes(PadButtonDown(PadSlotOf(10), A, 20)), std::vector<int>{9});
  EXPECT_EQ(Codes(PadButtonDown(PadSlotOf(8), A, 20)), std::vector<int>{13});
}

}  // namespace
