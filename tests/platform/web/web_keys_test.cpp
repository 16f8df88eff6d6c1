// The page's key presses into the key queue: each packed press read by its position through the
// key table, printable characters other than letters by the typed character; and what the page
// asks of the module as a key goes down (zolt_page_window_key, zolt_page_key_action).
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_page.h"
#include "platform/console.h"
#include "platform/shared/key_translation.h"
#include "platform/shared/window_key_rule.h"
#include "platform/web/web_recording.h"

namespace {

// A press as the page packs it: usage, the typed character, and PackedKey's flags.
int Pack(int usage, char typed = 0, int flags = 0) {
  // The cast keeps a negative char from being sign-extended, which would set every bit above the
  // character as well.
  return usage | flags | (static_cast<unsigned char>(typed) << PackedKey::CharShift);
}

// The state of a replay is not part of FakePage, so it is reset on its own; a replay begun in one
// test would otherwise go on swallowing the keys of the next.
class WebKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFakePage();
    PageRecordingReset();
  }
};

TEST_F(WebKeys, EachPressQueuesWhatTheKeyTableAndTheTypedCharacterGive) {
  using namespace KeyUsage;
  const int digit1 = 30, slash = 56;
  // An extended key reaches the program as two codes, 0 and then its scan code, so one press of Up
  // expects two entries. An empty list means that the press is taken from the page but queues
  // nothing. Letters follow one another from A, which makes A + 18 the S key.
  const struct {
    const char* What;
    int Packed;
    std::vector<int> Codes;
  } cases[] = {
      {"a letter by its position", Pack(A + 18, 's'), {'s'}},
      {"Shift makes it a capital", Pack(A + 18, 'S', PackedKey::Shift), {'S'}},
      {"so does Caps Lock, and both undo each other", Pack(A + 18, 's', PackedKey::Shift | PackedKey::CapsLock), {'s'}},
      {"QWERTZ: the key at Z's place is y, whatever the layout types", Pack(Z, 'z'), {'y'}},
      {"Ctrl with a letter is its control code", Pack(A, 'a', PackedKey::Ctrl), {1}},
      {"an arrow is extended", Pack(Up), {0, ScanCode::Up}},
      {"the keypad's 8 without Num Lock is the arrow", Pack(Keypad8, '8'), {0, ScanCode::Up}},
      {"with Num Lock it types the digit", Pack(Keypad8, '8', PackedKey::NumLock), {'8'}},
      {"a digit comes from the typed character", Pack(digit1, '1'), {'1'}},
      {"and so does what Shift types on it", Pack(digit1, '!', PackedKey::Shift), {'!'}},
      {"a position the page does not know still types", Pack(0, '/'), {'/'}},
      {"Enter, Escape and Tab", Pack(Enter), {13}},
      {"F2 is extended", Pack(F1 + 1), {0, ScanCode::F1 + 1}},
      {"a held key repeats", Pack(Left, 0, PackedKey::Repeat), {0, ScanCode::Left}},
      {"F11 is the page's full screen", Pack(F11), {}},
      {"Shift+F12 the page's scale", Pack(F12, 0, PackedKey::Shift), {}},
      {"a key typing beyond ASCII (packed with no character) types nothing", Pack(slash, 0), {}},
  };
  // Each case replaces the page's presses and QueuedCodes empties the key queue, so nothing
  // carries over to the next case. The last check matters for the presses that type nothing: they
  // must not stay with the page.
  for (const auto& c : cases) {
    FakePage.Keys = {c.Packed};
    KeysTake();
    EXPECT_EQ(QueuedCodes(), c.Codes) << c.What;
    EXPECT_TRUE(FakePage.Keys.empty()) << c.What;
  }
}

TEST_F(WebKeys, EveryPressThePageHoldsIsTakenInTypingOrder) {
  using namespace KeyUsage;
  // Four presses make five codes, because Down gives two.
  FakePage.Keys = {Pack(A + 18, 's'), Pack(Escape), Pack(Down), Pack(Tab)};
  KeysTake();
  EXPECT_EQ(QueuedCodes(), (std::vector<int>{'s', 27, 0, ScanCode::Down, 9}));
}

TEST_F(WebKeys, TheBreakEndsTheGameAtTheNextRead) {
  // KeysTake only queues the break, and KeyPressed counts it as a waiting key. The exit comes with
  // ReadKey, and the child process must also have written "exit 255" to its error output.
  FakePage.Keys = {Pack(KeyUsage::C, 'c', PackedKey::Ctrl)};
  KeysTake();
  ASSERT_TRUE(KeyPressed());
  EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(255), "exit 255");
}

TEST_F(WebKeys, AReplayTakesNoGameKeyButEscapeEndsIt) {
  // Set before PageReplayStart, because without it zolt_page_replay_size answers -1 whatever text
  // Replay holds.
  FakePage.HoldsReplay = true;
  FakePage.Replay = "60000 Esc\n";
  std::string error;
  ASSERT_TRUE(PageReplayStart(error)) << error;
  // A letter, an extended key and a typed character: three different ways through the translation,
  // all of them game keys to the replay.
  FakePage.Keys = {Pack(KeyUsage::A + 18, 's'), Pack(KeyUsage::Up), Pack(0, '/')};
  KeysTake();
  EXPECT_FALSE(KeyPressed());
  FakePage.Keys = {Pack(KeyUsage::Escape)};
  // Here the exit comes from KeysTake itself; Escape is not queued for a later ReadKey as the
  // break is.
  EXPECT_EXIT(KeysTake(), ::testing::ExitedWithCode(255), "exit 255");
}

// No fixture is needed, since the packed press carries all that the answer depends on.
TEST(PageWindowKeys, ThePageAsksTheSharedRuleWithTheTypedCharacterAsTheMarking) {
  using namespace KeyUsage;
  const int p = A + 15, r = A + 17, s = A + 18, m = A + 12;
  // For P the character decides and not the position, so the key at R's place typing p pauses. The
  // exception is a key that steers player 1: S's place typing p stays with the game. F9 and
  // Shift+F12 show that the page's own set of keys is asked for.
  const struct {
    const char* What;
    int Packed;
    WindowKey Expected;
  } cases[] = {
      {"P", Pack(p, 'p'), WindowKey::Pause},
      {"Shift+P types P, still the pause", Pack(p, 'P', PackedKey::Shift), WindowKey::Pause},
      {"Dvorak: the key marked P", Pack(r, 'p'), WindowKey::Pause},
      {"a layout with P on player 1's up key", Pack(s, 'p'), WindowKey::None},
      {"Ctrl+P", Pack(p, 'p', PackedKey::Ctrl), WindowKey::None},
      {"M", Pack(m, 'm'), WindowKey::Mute},
      {"Pause", Pack(Pause), WindowKey::Pause},
      {"Ctrl+Pause, the break", Pack(Pause, 0, PackedKey::Ctrl), WindowKey::None},
      {"F1", Pack(F1), WindowKey::Help},
      {"keypad -", Pack(KeypadMinus, '-'), WindowKey::VolumeDown},
      {"keypad +", Pack(KeypadPlus, '+', PackedKey::NumLock), WindowKey::VolumeUp},
      {"F9, the page's screenshot", Pack(F9), WindowKey::Screenshot},
      {"Shift+F12, the page's scale", Pack(F12, 0, PackedKey::Shift), WindowKey::NextScaleMode},
      {"Ctrl+Shift+F12", Pack(F12, 0, PackedKey::Shift | PackedKey::Ctrl), WindowKey::None},
      {"F12 alone", Pack(F12), WindowKey::None},
      {"a press the page packed with nothing", Pack(0), WindowKey::None},
  };
  // The page receives the enum's number as a plain int, so the comparison is made on that.
  for (const auto& c : cases) EXPECT_EQ(zolt_page_window_key(c.Packed), static_cast<int>(c.Expected)) << c.What;
}

TEST(PageWindowKeys, ThePageAsksTheKeyTableForFullScreenAndTheBreakHeldOrNot) {
  using namespace KeyUsage;
  // Ctrl with Pause is None to the window rule above but Break here, so the page needs both
  // answers to know what a press means. The held F11 gets the same answer as a fresh one: the
  // repeat flag does not change it, and telling the two apart is left to the page.
  const struct {
    const char* What;
    int Packed;
    KeyActionKind Expected;
  } cases[] = {
      {"F11", Pack(F11), KeyActionKind::ToggleFullscreen},
      {"a held F11 (the page toggles once)", Pack(F11, 0, PackedKey::Repeat), KeyActionKind::ToggleFullscreen},
      {"Alt+Enter", Pack(Enter, 0, PackedKey::Alt), KeyActionKind::ToggleFullscreen},
      {"Alt and the keypad's Enter", Pack(KeypadEnter, 0, PackedKey::Alt), KeyActionKind::ToggleFullscreen},
      {"Enter", Pack(Enter), KeyActionKind::Code},
      {"Ctrl+C", Pack(C, 'c', PackedKey::Ctrl), KeyActionKind::Break},
      {"Ctrl+Shift+Pause", Pack(Pause, 0, PackedKey::Ctrl | PackedKey::Shift), KeyActionKind::Break},
      {"C", Pack(C, 'c'), KeyActionKind::Code},
      {"Pause alone", Pack(Pause), KeyActionKind::None},
      {"Ctrl+S", Pack(A + 18, 's', PackedKey::Ctrl), KeyActionKind::Code},
  };
  for (const auto& c : cases) EXPECT_EQ(zolt_page_key_action(c.Packed), static_cast<int>(c.Expected)) << c.What;
}

}  // namespace
