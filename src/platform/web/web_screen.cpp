// The canvas: the surface converted through the DAC into an RGBA picture that the page shows.
#include "platform/web/web_screen.h"

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/shared/picture_change.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_online.h"

namespace {

struct ScreenState {
  bool InFrame;         // the program runs at the start of animation frame FrameNow
  int FrameNow;
  int ShownFrame = -1;  // the frame the last picture was shown in
  ShownPicture Shown;   // what the canvas shows, when Valid
  uint32_t Rgba[ScreenWidth * ScreenHeight];
};

ScreenState Screen;

}  // namespace

void ScreenOpen() {
  Screen.Shown.Valid = false;
  Screen.ShownFrame = -1;
}

bool ScreenWantsFrame() { return SurfaceDirty() || !Screen.Shown.Valid; }

bool ScreenMayShow() { return Screen.InFrame && Screen.FrameNow > Screen.ShownFrame; }

void ScreenNoteWake(bool for_frame) {
  Screen.InFrame = for_frame;
  if (for_frame) Screen.FrameNow = zolt_page_frame_count();
}

void ScreenShow() {
  const uint8_t* pixels = SurfacePixels();
  const SurfaceRect changed = PictureChange(Screen.Shown, pixels, DacRegisters(), RgbaBytes);
  if (changed.X2 >= changed.X1) {
    uint32_t* corner = &Screen.Rgba[changed.Y1 * ScreenWidth + changed.X1];
    ConvertRect(pixels, Screen.Shown.Colours, changed, 1, reinterpret_cast<uint8_t*>(corner),
                ScreenWidth * static_cast<int>(sizeof(uint32_t)));
    NoteRectShown(Screen.Shown, pixels, changed);
    zolt_page_show(reinterpret_cast<const uint8_t*>(Screen.Rgba), changed.X1, changed.Y1, changed.X2 - changed.X1 + 1,
                   changed.Y2 - changed.Y1 + 1);
  }
  Screen.Shown.Valid = true;
  Screen.ShownFrame = Screen.FrameNow;
  // Online, the frames are the match's, at the frame barriers alone: a picture shown by a wait
  // leaves the marks of the images put, so that every peer hashes the same draws.
  if (PageOnlineActive())
    NoteSurfaceShown();
  else
    NoteFramePresented();
}
