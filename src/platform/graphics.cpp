// The graphics surface in memory: pixels, DAC, drawing state and the record of images not yet shown.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/core_reset.h"
#include "platform/font8x8.h"

namespace {

constexpr int Width = ScreenWidth;
constexpr int Height = ScreenHeight;
constexpr int WordsPerRow = Width / 64;

enum class SurfaceState { NotOpened, Open, Failed, Closed };

struct GraphicsState {
  uint8_t Pixels[Width * Height];
  uint8_t Dac[256 * 3];
  uint8_t Color;
  uint8_t FillColor;
  SurfaceState State;
  const char* FailReason;
  bool Dirty;
  // One bit per pixel written by PutImage since the frame was last shown.
  uint64_t PutMask[Height][WordsPerRow];
};

GraphicsState Graphics;

// Every drawing call starts here: drawing without an open surface (before InitGraph, or after it
// failed) ends the program with the cause.
void RequireSurface() {
  if (Graphics.State == SurfaceState::Open) return;
  std::string cause = "graphics not initialized";
  switch (Graphics.State) {
    case SurfaceState::NotOpened: cause += " (InitGraph was not called)"; break;
    case SurfaceState::Failed:
      cause += ": cannot open the game window: ";
      cause += Graphics.FailReason;
      break;
    case SurfaceState::Closed: cause += " (the surface was closed)"; break;
    case SurfaceState::Open: break;
  }
  std::fprintf(stderr, "zolt2: %s\n", cause.c_str());
  std::fflush(stderr);
  Halt(1);
}

void NoteChange() {
  Graphics.Dirty = true;
  ActiveBackend().SurfaceChanged();
}

// The bits of columns x1..x2 (inclusive, within one 64-column word w).
uint64_t ColumnBits(int w, int x1, int x2) {
  const int lo = std::max(x1, w * 64) - w * 64;
  const int hi = std::min(x2, w * 64 + 63) - w * 64;
  if (lo > hi) return 0;
  const uint64_t upto_hi = hi == 63 ? ~uint64_t{0} : (uint64_t{1} << (hi + 1)) - 1;
  return upto_hi & ~((uint64_t{1} << lo) - 1);
}

bool PutMaskOverlaps(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int w = x1 / 64; w <= x2 / 64; ++w)
      if ((Graphics.PutMask[y][w] & ColumnBits(w, x1, x2)) != 0) return true;
  return false;
}

void MarkPutMask(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int w = x1 / 64; w <= x2 / 64; ++w) Graphics.PutMask[y][w] |= ColumnBits(w, x1, x2);
}

// An image not shown yet would be lost under what comes next in this rectangle: show the frame
// as it stands first, so that every redraw of the views, the last one before the screen is
// cleared included, becomes a frame of its own.
void ShowImagesUnder(int x1, int y1, int x2, int y2) {
  if (!PutMaskOverlaps(x1, y1, x2, y2)) return;
  ActiveBackend().FrameBarrier();
  NoteFramePresented();
}

void FillRect(int x1, int y1, int x2, int y2, uint8_t color) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, Width - 1);
  y2 = std::min(y2, Height - 1);
  if (x1 > x2 || y1 > y2) return;
  ShowImagesUnder(x1, y1, x2, y2);
  for (int y = y1; y <= y2; ++y) std::memset(&Graphics.Pixels[y * Width + x1], color, static_cast<size_t>(x2 - x1 + 1));
}

bool OnSurface(int x, int y) { return x >= 0 && x < Width && y >= 0 && y < Height; }

}  // namespace

void InitGraph() {
  if (Graphics.State != SurfaceState::Open) {
    const char* failure = ActiveBackend().OpenSurface();
    Graphics.State = failure == nullptr ? SurfaceState::Open : SurfaceState::Failed;
    Graphics.FailReason = failure;
  }
  if (Graphics.State != SurfaceState::Open) return;
  std::memset(Graphics.Pixels, 0, sizeof Graphics.Pixels);
  NoteFramePresented();
  NoteChange();
}

void ClearDevice() {
  RequireSurface();
  ShowImagesUnder(0, 0, Width - 1, Height - 1);
  std::memset(Graphics.Pixels, 0, sizeof Graphics.Pixels);
  NoteChange();
}

void SetColor(uint8_t color) { Graphics.Color = color; }

// Only the solid pattern exists, so the pattern is not kept.
void SetFillStyle(int16_t, uint8_t color) { Graphics.FillColor = color; }

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  RequireSurface();
  // The corners may come in either order.
  FillRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), Graphics.FillColor);
  NoteChange();
}

void OutTextXY(int16_t x, int16_t y, std::string_view text) {
  RequireSurface();
  for (size_t n = 0; n < text.size(); ++n) {
    const int left = x + 8 * static_cast<int>(n);
    if (left >= Width) break;
    const uint8_t* glyph = FontGlyph(static_cast<uint8_t>(text[n]));
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if ((glyph[row] & (0x80 >> col)) != 0 && OnSurface(left + col, y + row))
          Graphics.Pixels[(y + row) * Width + left + col] = Graphics.Color;
  }
  NoteChange();
}

uint8_t GetPixel(int16_t x, int16_t y) {
  RequireSurface();
  return OnSurface(x, y) ? Graphics.Pixels[y * Width + x] : 0;
}

void PutPixel(int16_t x, int16_t y, uint8_t color) {
  RequireSurface();
  if (OnSurface(x, y)) Graphics.Pixels[y * Width + x] = color;
  NoteChange();
}

void PutImage(int16_t x, int16_t y, const uint8_t* image, int16_t) {
  RequireSurface();
  if (image == nullptr) return;
  const int image_width = static_cast<int16_t>(image[0] | image[1] << 8) + 1;
  const int image_height = static_cast<int16_t>(image[2] | image[3] << 8) + 1;
  if (image_width <= 0 || image_height <= 0) return;
  const int x1 = std::max<int>(x, 0);
  const int y1 = std::max<int>(y, 0);
  const int x2 = std::min(x + image_width - 1, Width - 1);
  const int y2 = std::min(y + image_height - 1, Height - 1);
  if (x1 > x2 || y1 > y2) return;
  ShowImagesUnder(x1, y1, x2, y2);
  const uint8_t* pixels = image + 4;
  for (int row = y1; row <= y2; ++row) {
    const uint8_t* source = pixels + static_cast<size_t>(row - y) * image_width + (x1 - x);
    std::memcpy(&Graphics.Pixels[row * Width + x1], source, static_cast<size_t>(x2 - x1 + 1));
  }
  MarkPutMask(x1, y1, x2, y2);
  NoteChange();
}

void CloseGraph() {
  if (Graphics.State != SurfaceState::Open) return;
  ActiveBackend().CloseSurface();
  Graphics.State = SurfaceState::Closed;
}

void SetDacRegister(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  RequireSurface();
  // The DAC keeps six bits per component.
  Graphics.Dac[index * 3] = red & 63;
  Graphics.Dac[index * 3 + 1] = green & 63;
  Graphics.Dac[index * 3 + 2] = blue & 63;
  NoteChange();
}

void LoadDacTable(const uint8_t* table) {
  RequireSurface();
  if (table == nullptr) return;
  for (int i = 0; i < 256 * 3; ++i) Graphics.Dac[i] = table[i] & 63;
  NoteChange();
}

const uint8_t* SurfacePixels() { return Graphics.Pixels; }

const uint8_t* DacRegisters() { return Graphics.Dac; }

void NoteFramePresented() {
  std::memset(Graphics.PutMask, 0, sizeof Graphics.PutMask);
  Graphics.Dirty = false;
}

bool SurfaceDirty() { return Graphics.Dirty; }

void ResetGraphics() { std::memset(&Graphics, 0, sizeof Graphics); }
