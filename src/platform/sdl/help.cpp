// The help picture: the keyboard of the README's picture, key by key, with a legend below.
#include "platform/sdl/help.h"

#include <chrono>
#include <string_view>

#include "platform/backend.h"
#include "platform/sdl/overlay.h"

namespace {

using Clock = std::chrono::steady_clock;

// A press held at least this long shows the keys only while held; a shorter one leaves them shown.
constexpr auto HeldPress = std::chrono::milliseconds(400);

constexpr OverlayColour Panel{144, 144, 144, 255};
constexpr OverlayColour Edge{64, 64, 64, 255};
constexpr OverlayColour Ink{32, 32, 32, 255};
constexpr OverlayColour PlainFill{244, 244, 244, 255};
// The players' colours: the brightest shade of each one's ball bank as the DAC holds it when the
// help is shown, so that the keys wear the colours on the screen; these until it holds one.
constexpr uint8_t Player1Shade = 32, Player2Shade = 48;
constexpr OverlayColour Player1Default{255, 97, 97, 255};
constexpr OverlayColour Player2Default{97, 255, 97, 255};
constexpr OverlayColour LeaveFill{208, 176, 64, 255};

// Says whose colour a key cap wears. It steers the drawing alone: a new owner in the table below
// recolours a cap but does not change what the key does.
enum class KeyOwner : uint8_t { Nobody, Leave, Player1, Player2 };
// Short names that keep the rows of the key table readable.
constexpr KeyOwner Plain = KeyOwner::Nobody, Leave = KeyOwner::Leave, Player1 = KeyOwner::Player1,
                   Player2 = KeyOwner::Player2;

// One key cap in the picture's own units (a plain key is 36 x 36), as the README draws it.
struct KeyCap {
  // Measured from the keyboard's top-left corner. There is no height, as each cap is 36 units
  // high.
  int16_t X, Y, Width;
  const char* Label;
  KeyOwner Owner;
};

// Labels follow a German keyboard, with Z in the upper row and Y in the lower. They are not
// unique: "^" and "<" stand both for plain keys and for cursor keys, so a cap cannot be looked up
// by its label.
constexpr KeyCap Keyboard[] = {
    {12, 12, 36, "Esc", Leave}, {72, 12, 36, "F1", Plain}, {112, 12, 36, "F2", Plain}, {152, 12, 36, "F3", Plain},
    {192, 12, 36, "F4", Plain},
    {12, 60, 36, "^", Plain}, {52, 60, 36, "1", Plain}, {92, 60, 36, "2", Plain}, {132, 60, 36, "3", Plain},
    {172, 60, 36, "4", Plain}, {212, 60, 36, "5", Plain}, {252, 60, 36, "6", Plain}, {292, 60, 36, "7", Plain},
    {332, 60, 36, "8", Plain}, {372, 60, 36, "9", Plain}, {412, 60, 36, "0", Plain}, {452, 60, 36, "", Plain},
    {492, 60, 36, "", Plain}, {532, 60, 76, "<-", Plain},
    {12, 100, 56, "Tab", Player1}, {72, 100, 36, "Q", Plain}, {112, 100, 36, "W", Plain},
    {152, 100, 36, "E", Plain}, {192, 100, 36, "R", Plain}, {232, 100, 36, "T", Plain}, {272, 100, 36, "Z", Plain},
    {312, 100, 36, "U", Plain}, {352, 100, 36, "I", Plain}, {392, 100, 36, "O", Plain}, {432, 100, 36, "P", Plain},
    {472, 100, 36, "", Plain}, {512, 100, 36, "+", Plain},
    {12, 140, 66, "Caps", Plain}, {82, 140, 36, "A", Plain}, {122, 140, 36, "S", Player1},
    {162, 140, 36, "D", Plain}, {202, 140, 36, "F", Plain}, {242, 140, 36, "G", Plain}, {282, 140, 36, "H", Plain},
    {322, 140, 36, "J", Plain}, {362, 140, 36, "K", Plain}, {402, 140, 36, "L", Plain}, {442, 140, 36, "", Plain},
    {482, 140, 36, "", Plain}, {522, 140, 36, "#", Plain}, {562, 140, 46, "Ent", Player2},
    {12, 180, 46, "Shf", Plain}, {62, 180, 36, "<", Plain}, {102, 180, 36, "Y", Player1},
    {142, 180, 36, "X", Player1}, {182, 180, 36, "C", Player1}, {222, 180, 36, "V", Plain},
    {262, 180, 36, "B", Plain}, {302, 180, 36, "N", Plain}, {342, 180, 36, "M", Plain}, {382, 180, 36, ",", Plain},
    {422, 180, 36, ".", Plain}, {462, 180, 36, "-", Plain}, {502, 180, 106, "Shift", Plain},
    {672, 140, 36, "^", Player2}, {632, 180, 36, "<", Player2}, {672, 180, 36, "v", Player2},
    {712, 180, 36, ">", Player2},
};

// The picture's units to surface pixels: four fifths, from the keyboard's top-left corner.
constexpr int KeyboardLeft = 20, KeyboardTop = 100;
// Multiplies before dividing, as 4 / 5 alone would be 0 in whole numbers. The result is cut off:
// 36 units give 144 / 5 = 28 pixels. The usual step of 40 units gives exactly 32, so the gaps
// between plain keys stay an even 4 pixels.
int Scaled(int units) { return units * 4 / 5; }

struct HelpState {
  // Player 1 at index 0. BuildHelp must set both before it adds a key, since FillOf reads them.
  OverlayColour Players[2];
  bool ClosingPress;  // the press now held hid the keys: its release does nothing
  Clock::time_point OpenedAt;
};

HelpState Help;

// Text at scale 1, for labels and legend; the title needs scale 2 and so goes to the overlay
// directly.
void AddText(int x, int y, OverlayColour colour, std::string_view text) {
  OverlayAddText(OverlayLayer::Help, x, y, 1, colour, text);
}

// Has no default case, so that a compiler that checks switches can point out an owner added later;
// Nobody leaves the switch for the plain fill.
OverlayColour FillOf(KeyOwner owner) {
  switch (owner) {
    case KeyOwner::Nobody: break;
    case KeyOwner::Leave: return LeaveFill;
    case KeyOwner::Player1: return Help.Players[0];
    case KeyOwner::Player2: return Help.Players[1];
  }
  return PlainFill;
}

// Each DAC entry is three bytes, so shade 32 starts at byte 96. An entry of all zeros counts as
// not loaded yet, and otherwise is used in its place.
OverlayColour ShadeOnScreen(uint8_t index, OverlayColour otherwise) {
  const uint8_t* dac = &DacRegisters()[index * 3];
  if (dac[0] == 0 && dac[1] == 0 && dac[2] == 0) return otherwise;
  return {WidenDacValue(dac[0]), WidenDacValue(dac[1]), WidenDacValue(dac[2]), 255};
}

void AddKey(const KeyCap& key) {
  const int x = KeyboardLeft + Scaled(key.X), y = KeyboardTop + Scaled(key.Y);
  const int width = Scaled(key.Width), height = Scaled(36);
  OverlayAddBox(OverlayLayer::Help, x, y, width, height, FillOf(key.Owner));
  OverlayAddFrame(OverlayLayer::Help, x, y, width, height, Edge);
  const std::string_view label = key.Label;
  // Centres the label; the + 1 puts an odd spare pixel on the left. The scale given to
  // OverlayTextWidth must stay the one AddText draws with. A cap 28 pixels high leaves 10 above
  // and below the 8 pixels of text.
  AddText(x + (width - OverlayTextWidth(label, 1) + 1) / 2, y + (height - 8) / 2, Ink, label);
}

// Runs at each opening and clears the layer first, so nothing piles up from the last time. The
// colours are read once here: a palette change while the help is shown appears at the next
// opening.
void BuildHelp() {
  Help.Players[0] = ShadeOnScreen(Player1Shade, Player1Default);
  Help.Players[1] = ShadeOnScreen(Player2Shade, Player2Default);
  OverlayClear(OverlayLayer::Help);
  OverlayAddBox(OverlayLayer::Help, HelpPanelLeft, HelpPanelTop, HelpPanelWidth, HelpPanelHeight, Panel);
  OverlayAddFrame(OverlayLayer::Help, HelpPanelLeft, HelpPanelTop, HelpPanelWidth, HelpPanelHeight, Edge);
  OverlayAddText(OverlayLayer::Help, 20, 68, 2, Ink, "KEYS");
  for (const KeyCap& key : Keyboard) AddKey(key);
  // The lowest row of caps ends at 100 + 144 + 28 = 272, 20 pixels above the legend. The legend is
  // plain text, not derived from the key table, so a change of keys must be made in both.
  int y = 292;
  OverlayAddBox(OverlayLayer::Help, 20, y - 1, 10, 10, Help.Players[0]);
  AddText(36, y, Ink, "PLAYER 1, LEFT VIEW: S UP, X DOWN, Y LEFT, C RIGHT, TAB WARP");
  OverlayAddBox(OverlayLayer::Help, 20, y + 15, 10, 10, Help.Players[1]);
  AddText(36, y + 16, Ink, "PLAYER 2, RIGHT VIEW: THE CURSOR KEYS, ENTER WARP");
  AddText(20, y + 36, Ink, "THE KEYS COUNT BY POSITION (US LAYOUT: Z ACTS AS Y)");
  AddText(20, y + 60, Ink, "ESC END   P PAUSE   M SOUND ON/OFF   KEYPAD - + VOLUME");
  AddText(20, y + 76, Ink, "F2 COLOURS (SETUP SCREEN)  F11 FULL SCREEN  F12 PICTURE  SHIFT F12 SCALE");
  AddText(20, y + 92, Ink, "F1 THESE KEYS (HOLD IT, OR PRESS IT AGAIN)   1 2 COMPUTER (SETUP SCREEN)");
}

}  // namespace

// Expects one call for each real press: a repeat from a key held down would hide the help again.
void HelpKeyDown() {
  if (OverlayShown(OverlayLayer::Help)) {
    OverlayHide(OverlayLayer::Help);
    Help.ClosingPress = true;
    return;
  }
  BuildHelp();
  OverlayShow(OverlayLayer::Help);
  // Clears a mark left by a closing press whose release never arrived; otherwise the release of
  // this press would be swallowed and a long hold would not hide the keys.
  Help.ClosingPress = false;
  Help.OpenedAt = Clock::now();
}

void HelpKeyUp() {
  if (Help.ClosingPress) {
    Help.ClosingPress = false;
    return;
  }
  // A release after 399 ms leaves the keys shown for the next press to hide; one after 400 ms
  // hides them. The steady clock keeps a change of the system's time out of this.
  if (OverlayShown(OverlayLayer::Help) && Clock::now() - Help.OpenedAt >= HeldPress) OverlayHide(OverlayLayer::Help);
}

// The layer itself holds the answer; no second flag is kept that could disagree with it.
bool HelpShown() { return OverlayShown(OverlayLayer::Help); }
