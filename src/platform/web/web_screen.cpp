// The canvas: the surface converted through the DAC into an RGBA picture that the page shows.
#include "platform/web/web_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/web/page_bridge.h"

namespace {

struct ScreenState {
  bool Valid;           // the canvas shows ShownPixels through ShownDac
  bool InFrame;         // the program runs at the start of animation frame FrameNow
  int FrameNow;
  int ShownFrame = -1;  // the frame the last picture was shown in
  uint8_t ShownPixels[ScreenWidth * ScreenHeight];
  uint8_t ShownDac[256 * 3];
  uint32_t Colours[256];  // RGBA bytes in memory order, as the canvas takes them
  uint32_t Rgba[ScreenWidth * ScreenHeight];
};

ScreenState Screen;

// Rows first..last (inclusive) and columns left..right of the surface; empty when last < first.
struct ChangedArea {
  int Left, First, Right, Last;
};

// The smallest area holding every pixel that differs from what the canvas shows. The comparison
// runs row by row (memcmp), and only the rows that differ are searched for their columns.
ChangedArea FindChange(const uint8_t* now) {
  ChangedArea area{ScreenWidth, ScreenHeight, -1, -1};
  for (int y = 0; y < ScreenHeight; ++y) {
    const uint8_t* a = now + y * ScreenWidth;
    const uint8_t* b = Screen.ShownPixels + y * ScreenWidth;
    if (std::memcmp(a, b, ScreenWidth) == 0) continue;
    area.First = std::min(area.First, y);
    area.Last = y;
    int left = 0;
    while (left < area.Left && a[left] == b[left]) ++left;
    int right = ScreenWidth - 1;
    while (right > area.Right && a[right] == b[right]) --right;
    area.Left = std::min(area.Left, left);
    area.Right = std::max(area.Right, right);
  }
  return area;
}

// Converts the area through the colour table into the RGBA picture and notes it as shown.
void ConvertArea(const uint8_t* pixels, ChangedArea area) {
  const int width = area.Right - area.Left + 1;
  for (int y = area.First; y <= area.Last; ++y) {
    const int at = y * ScreenWidth + area.Left;
    for (int x = 0; x < width; ++x) Screen.Rgba[at + x] = Screen.Colours[pixels[at + x]];
    std::memcpy(&Screen.ShownPixels[at], &pixels[at], static_cast<size_t>(width));
  }
}

void BuildColourTable(const uint8_t* dac) {
  for (int i = 0; i < 256; ++i) {
    const uint32_t red = WidenDacValue(dac[i * 3]);
    const uint32_t green = WidenDacValue(dac[i * 3 + 1]);
    const uint32_t blue = WidenDacValue(dac[i * 3 + 2]);
    Screen.Colours[i] = red | green << 8 | blue << 16 | 0xFFu << 24;
  }
}

}  // namespace

void ScreenOpen() {
  Screen.Valid = false;
  Screen.ShownFrame = -1;
}

bool ScreenWantsFrame() { return SurfaceDirty() || !Screen.Valid; }

bool ScreenMayShow() { return Screen.InFrame && Screen.FrameNow > Screen.ShownFrame; }

void ScreenNoteWake(bool for_frame) {
  Screen.InFrame = for_frame;
  if (for_frame) Screen.FrameNow = zolt_page_frame_count();
}

void ScreenShow() {
  const uint8_t* dac = DacRegisters();
  const uint8_t* pixels = SurfacePixels();
  ChangedArea changed{0, 0, ScreenWidth - 1, ScreenHeight - 1};
  // A new DAC changes every colour on the screen; otherwise only changed pixels are converted.
  if (!Screen.Valid || std::memcmp(dac, Screen.ShownDac, sizeof Screen.ShownDac) != 0) {
    BuildColourTable(dac);
    std::memcpy(Screen.ShownDac, dac, sizeof Screen.ShownDac);
  } else {
    changed = FindChange(pixels);
  }
  if (changed.Last >= changed.First) {
    ConvertArea(pixels, changed);
    zolt_page_show(reinterpret_cast<const uint8_t*>(Screen.Rgba), changed.Left, changed.First,
                   changed.Right - changed.Left + 1, changed.Last - changed.First + 1);
  }
  Screen.Valid = true;
  Screen.ShownFrame = Screen.FrameNow;
  NoteFramePresented();
}
