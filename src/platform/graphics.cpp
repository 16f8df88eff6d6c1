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
  // One bit per pixel written by PutImage since the frame was last shown; only the rows from
  // MarkedBegin up to MarkedEnd can hold a bit (none when MarkedBegin >= MarkedEnd).
  uint64_t PutMask[Height][WordsPerRow];
  int MarkedBegin, MarkedEnd;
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

// The words of a row that columns x1..x2 (inclusive) touch, and their bits of those columns.
struct ColumnWords {
  int First, Last;
  uint64_t Bits[WordsPerRow];
};

ColumnWords ColumnWordsOf(int x1, int x2) {
  ColumnWords words{x1 / 64, x2 / 64, {}};
  for (int w = words.First; w <= words.Last; ++w) words.Bits[w] = ~uint64_t{0};
  words.Bits[words.First] &= ~uint64_t{0} << (x1 % 64);
  words.Bits[words.Last] &= ~uint64_t{0} >> (63 - x2 % 64);
  return words;
}

// Rows y1..y2 of the mask against the columns' words, a row at a time, within the marked rows.
bool PutMaskOverlaps(int x1, int y1, int x2, int y2) {
  y1 = std::max(y1, Graphics.MarkedBegin);
  y2 = std::min(y2, Graphics.MarkedEnd - 1);
  if (y1 > y2) return false;
  const ColumnWords words = ColumnWordsOf(x1, x2);
  for (int y = y1; y <= y2; ++y) {
    uint64_t overlap = 0;
    for (int w = words.First; w <= words.Last; ++w) overlap |= Graphics.PutMask[y][w] & words.Bits[w];
    if (overlap != 0) return true;
  }
  return false;
}

void MarkPutMask(int x1, int y1, int x2, int y2) {
  const ColumnWords words = ColumnWordsOf(x1, x2);
  for (int y = y1; y <= y2; ++y)
    for (int w = words.First; w <= words.Last; ++w) Graphics.PutMask[y][w] |= words.Bits[w];
  if (Graphics.MarkedBegin >= Graphics.MarkedEnd) {
    Graphics.MarkedBegin = y1;
    Graphics.MarkedEnd = y2 + 1;
  } else {
    Graphics.MarkedBegin = std::min(Graphics.MarkedBegin, y1);
    Graphics.MarkedEnd = std::max(Graphics.MarkedEnd, y2 + 1);
  }
}

// Copies a row of n bytes between buffers apart: sixteen bytes a move, the last move ending at
// the row's end (overlapping the one before). The rows are short, where a library copy or an
// inlined string move costs more to start than to copy.
inline void CopyRow(uint8_t* to, const uint8_t* from, size_t n) {
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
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
    CopyRow(&Graphics.Pixels[row * Width + x1], source, static_cast<size_t>(x2 - x1 + 1));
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
  if (Graphics.MarkedBegin < Graphics.MarkedEnd)
    std::memset(Graphics.PutMask[Graphics.MarkedBegin], 0,
                sizeof Graphics.PutMask[0] * static_cast<size_t>(Graphics.MarkedEnd - Graphics.MarkedBegin));
  Graphics.MarkedBegin = Graphics.MarkedEnd = 0;
  Graphics.Dirty = false;
}

void NoteSurfaceShown() { Graphics.Dirty = false; }

bool SurfaceDirty() { return Graphics.Dirty; }

void ResetGraphics() { std::memset(&Graphics, 0, sizeof Graphics); }
