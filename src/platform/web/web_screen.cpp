// The canvas: the surface converted through the DAC into an RGBA picture that the page shows.
#include "platform/web/web_screen.h"

#include <cstring>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/shared/window_layout.h"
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
  SurfaceRect changed{0, 0, ScreenWidth - 1, ScreenHeight - 1};
  // A new DAC changes every colour on the screen; otherwise only changed pixels are converted.
  if (!Screen.Valid || std::memcmp(dac, Screen.ShownDac, sizeof Screen.ShownDac) != 0) {
    BuildColourTable(dac);
    std::memcpy(Screen.ShownDac, dac, sizeof Screen.ShownDac);
  } else {
    changed = ChangedRect(pixels, Screen.ShownPixels);
  }
  if (changed.X2 >= changed.X1) {
    auto* first = reinterpret_cast<uint8_t*>(&Screen.Rgba[changed.Y1 * ScreenWidth + changed.X1]);
    ConvertRect(pixels, Screen.Colours, changed, 1, first, ScreenWidth * 4);
    for (int y = changed.Y1; y <= changed.Y2; ++y)
      std::memcpy(&Screen.ShownPixels[y * ScreenWidth + changed.X1], &pixels[y * ScreenWidth + changed.X1],
                  static_cast<size_t>(changed.X2 - changed.X1 + 1));
    const PixelArea area = ScaledArea(changed, 1);
    zolt_page_show(reinterpret_cast<const uint8_t*>(Screen.Rgba), area.X, area.Y, area.W, area.H);
  }
  Screen.Valid = true;
  Screen.ShownFrame = Screen.FrameNow;
  NoteFramePresented();
}
