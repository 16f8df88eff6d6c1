// The rule of the window's own keys as the desktop and the page share it: the page's set is the
// desktop's with F9 and Shift+F12 added, and no key the game reads is ever the window's.
#include "platform/shared/window_key_rule.h"

#include <gtest/gtest.h>

namespace {

KeyModifiers ModifiersOf(int bits) {
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

TEST(WindowKeyRule, ThePageTakesF9AndShiftF12AsWellAndOtherwiseAgreesWithTheDesktop) {
  for (int usage = 0; usage < 256; ++usage)
    for (int bits = 0; bits < 32; ++bits)
      for (char marking : {'\0', 'p', 'P', 'm', 'M', 'x'}) {
        const KeyModifiers held = ModifiersOf(bits);
        const WindowKey desktop = WindowKeyOfUsage(usage, held, marking, WindowKeySet::Desktop);
        const WindowKey page = WindowKeyOfUsage(usage, held, marking, WindowKeySet::Page);
        WindowKey page_only = WindowKey::None;
        if (usage == KeyUsage::F9) page_only = WindowKey::Screenshot;
        if (usage == KeyUsage::F12 && held.Shift && !held.Ctrl && !held.Alt) page_only = WindowKey::NextScaleMode;
        EXPECT_NE(desktop, WindowKey::Screenshot);
        EXPECT_NE(desktop, WindowKey::NextScaleMode);
        EXPECT_EQ(page, page_only != WindowKey::None ? page_only : desktop)
            << "usage " << usage << " modifiers " << bits << " marking " << static_cast<int>(marking);
      }
}

TEST(WindowKeyRule, APOrMMarkingNeverTakesPlayerOnesKeysNorAPressWithCtrlOrAlt) {
  const auto steers = [](int usage) {
    const KeyAction action = TranslateKeyUsage(usage, KeyModifiers{}, false);
    return action.Kind == KeyActionKind::Code &&
           (action.Value == 's' || action.Value == 'x' || action.Value == 'y' || action.Value == 'c');
  };
  int checked = 0;
  for (int usage = 0; usage < 256; ++usage) {
    // The keys the window takes by their position alone.
    using namespace KeyUsage;
    if (usage == Pause || usage == F1 || usage == F9 || usage == F12 || usage == KeypadMinus || usage == KeypadPlus)
      continue;
    for (int bits = 0; bits < 32; ++bits) {
      const KeyModifiers held = ModifiersOf(bits);
      if (!steers(usage) && !held.Ctrl && !held.Alt) continue;
      for (char marking : {'p', 'm', 'P', 'M'})
        for (WindowKeySet set : {WindowKeySet::Desktop, WindowKeySet::Page}) {
          EXPECT_EQ(WindowKeyOfUsage(usage, held, marking, set), WindowKey::None)
              << "usage " << usage << " modifiers " << bits << " marking " << marking;
          ++checked;
        }
    }
  }
  // Every usage but those six with Ctrl or Alt (24 of the 32 modifier states), and the four
  // steering keys without (the other 8).
  EXPECT_EQ(checked, (250 * 24 + 4 * 8) * 8);
}

TEST(WindowKeyRule, TheMarkingCountsInEitherCase) {
  const KeyModifiers none{};
  const int r = KeyUsage::A + 17;
  EXPECT_EQ(WindowKeyOfUsage(r, none, 'P', WindowKeySet::Desktop), WindowKey::Pause);
  EXPECT_EQ(WindowKeyOfUsage(r, none, 'm', WindowKeySet::Desktop), WindowKey::Mute);
  EXPECT_EQ(WindowKeyOfUsage(r, none, 'r', WindowKeySet::Desktop), WindowKey::None);
}

}  // namespace
