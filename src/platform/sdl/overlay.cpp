// The window's overlay: layers of boxes, frames and text, drawn by the renderer over the frame.
#include "platform/sdl/overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/font8x8.h"

namespace {

using Clock = std::chrono::steady_clock;

// The limit is per layer: once a layer holds this many, AddItem returns null and the item is left
// out, so Items is never overrun.
constexpr int ItemCapacity = 320;
// A whole row of the picture at magnify 1.
constexpr int TextCapacity = 640 / 8;
constexpr int RectBatch = 256;

enum class ItemKind : uint8_t { Box, Frame, Text };

// Box and Frame use Width and Height; Text uses Magnify and the first TextLength bytes of Text,
// which has no terminating zero.
struct OverlayItem {
  ItemKind Kind;
  int X, Y, Width, Height;
  int Magnify;
  OverlayColour Colour;
  char Text[TextCapacity];
  int TextLength;
};

// A timed layer that has run out keeps Shown true; whether it is on show comes from comparing
// Until with the time asked about. Until means something only while Timed is set.
struct LayerState {
  OverlayItem Items[ItemCapacity];
  int Count;
  bool Shown;
  bool Timed;
  Clock::time_point Until;
};

struct OverlayState {
  LayerState Layers[OverlayLayerCount];
  // Counts every change of content or showing, so that the window can tell a frame to redraw.
  uint64_t Generation;
  // The Generation that OverlayDraw last saw; OverlayChanged compares the two.
  uint64_t DrawnGeneration;
  unsigned DrawnVisible;  // which layers were on show in the frame drawn last, one bit each
};

OverlayState Overlay;

LayerState& Layer(OverlayLayer layer) { return Overlay.Layers[static_cast<int>(layer)]; }

bool LayerVisible(const LayerState& layer, Clock::time_point now) {
  return layer.Shown && (!layer.Timed || now < layer.Until);
}

// Bit i stands for layer i, so Pause (0) and Note (2) on show together give 1 | 4 = 5.
unsigned VisibleLayers(Clock::time_point now) {
  unsigned visible = 0;
  for (int i = 0; i < OverlayLayerCount; ++i)
    if (LayerVisible(Overlay.Layers[i], now)) visible |= 1u << i;
  return visible;
}

// Null when the layer is full, and then Generation stays as it was. A slot may hold an item from
// before OverlayClear, so it is blanked before the caller fills it.
OverlayItem* AddItem(OverlayLayer layer, ItemKind kind) {
  LayerState& target = Layer(layer);
  if (target.Count == ItemCapacity) return nullptr;
  OverlayItem& item = target.Items[target.Count++];
  item = OverlayItem{};
  item.Kind = kind;
  ++Overlay.Generation;
  return &item;
}

// Rectangles of one colour gathered and filled together.
struct RectBuffer {
  SDL_Rect Rects[RectBatch];
  int Count;
};

void Flush(SDL_Renderer* renderer, RectBuffer& buffer) {
  if (buffer.Count > 0) SDL_RenderFillRects(renderer, buffer.Rects, buffer.Count);
  buffer.Count = 0;
}

// A full buffer is drawn first, so one text may take several fills; the caller must Flush what
// remains at the end.
void Add(SDL_Renderer* renderer, RectBuffer& buffer, SDL_Rect rect) {
  if (buffer.Count == RectBatch) Flush(renderer, buffer);
  buffer.Rects[buffer.Count++] = rect;
}

// Each glyph row's runs of lit pixels as one rectangle each.
void DrawText(SDL_Renderer* renderer, const OverlayItem& item) {
  RectBuffer buffer;
  buffer.Count = 0;
  const int m = item.Magnify;
  for (int c = 0; c < item.TextLength; ++c) {
    const uint8_t* glyph = FontGlyph(static_cast<uint8_t>(item.Text[c]));
    const int left = item.X + c * 8 * m;
    for (int row = 0; row < 8; ++row) {
      int column = 0;
      while (column < 8) {
        // Bit 7 is the leftmost pixel. A row of 0x3C skips columns 0 and 1, then runs from 2 up to
        // 6: at magnify 2 that is one rectangle at left + 4, 8 wide and 2 high.
        if ((glyph[row] & (0x80 >> column)) == 0) {
          ++column;
          continue;
        }
        const int start = column;
        while (column < 8 && (glyph[row] & (0x80 >> column)) != 0) ++column;
        Add(renderer, buffer, {left + start * m, item.Y + row * m, (column - start) * m, m});
      }
    }
  }
  Flush(renderer, buffer);
}

void DrawItem(SDL_Renderer* renderer, const OverlayItem& item) {
  // DrawText sets no colour itself and relies on this one.
  SDL_SetRenderDrawColor(renderer, item.Colour.R, item.Colour.G, item.Colour.B, item.Colour.A);
  const SDL_Rect rect{item.X, item.Y, item.Width, item.Height};
  switch (item.Kind) {
    case ItemKind::Box: SDL_RenderFillRect(renderer, &rect); break;
    case ItemKind::Frame: SDL_RenderDrawRect(renderer, &rect); break;
    case ItemKind::Text: DrawText(renderer, item); break;
  }
}

}  // namespace

// Only the count goes back to zero. The layer is hidden too, so after adding items a caller has to
// show it again.
void OverlayClear(OverlayLayer layer) {
  LayerState& target = Layer(layer);
  target.Count = 0;
  target.Shown = false;
  target.Timed = false;
  ++Overlay.Generation;
}

void OverlayAddBox(OverlayLayer layer, int x, int y, int width, int height, OverlayColour fill) {
  OverlayItem* item = AddItem(layer, ItemKind::Box);
  if (item == nullptr) return;
  *item = {ItemKind::Box, x, y, width, height, 1, fill, {}, 0};
}

void OverlayAddFrame(OverlayLayer layer, int x, int y, int width, int height, OverlayColour colour) {
  OverlayItem* item = AddItem(layer, ItemKind::Frame);
  if (item == nullptr) return;
  *item = {ItemKind::Frame, x, y, width, height, 1, colour, {}, 0};
}

void OverlayAddText(OverlayLayer layer, int x, int y, int magnify, OverlayColour colour, std::string_view text) {
  OverlayItem* item = AddItem(layer, ItemKind::Text);
  if (item == nullptr) return;
  item->X = x;
  item->Y = y;
  item->Magnify = std::max(1, magnify);
  item->Colour = colour;
  // Text past TextCapacity is cut, and the bytes are copied, so the caller's string need not
  // outlive the call.
  item->TextLength = static_cast<int>(std::min<size_t>(text.size(), TextCapacity));
  std::memcpy(item->Text, text.data(), static_cast<size_t>(item->TextLength));
}

// Cuts at the same length as OverlayAddText, so centring matches what is drawn: 19 characters at
// magnify 2 are 19 * 8 * 2 = 304 wide, and 100 characters at magnify 1 count as 80, giving 640.
int OverlayTextWidth(std::string_view text, int magnify) {
  return static_cast<int>(std::min<size_t>(text.size(), TextCapacity)) * 8 * std::max(1, magnify);
}

void OverlayShow(OverlayLayer layer) {
  LayerState& target = Layer(layer);
  target.Shown = true;
  target.Timed = false;
  ++Overlay.Generation;
}

void OverlayShowFor(OverlayLayer layer, std::chrono::milliseconds duration) {
  LayerState& target = Layer(layer);
  target.Shown = true;
  target.Timed = true;
  target.Until = Clock::now() + duration;
  ++Overlay.Generation;
}

// The items stay, so OverlayShow can bring the layer back without building it again.
void OverlayHide(OverlayLayer layer) {
  Layer(layer).Shown = false;
  ++Overlay.Generation;
}

bool OverlayShown(OverlayLayer layer) { return LayerVisible(Layer(layer), Clock::now()); }

void OverlayNote(std::string_view text, std::chrono::milliseconds duration) {
  constexpr int Magnify = 2;
  constexpr int Margin = 8;
  // Ten characters give 160 + 16 = 176, so left is 232; 39 characters fill the picture's width
  // exactly, 624 + 16 = 640.
  const int width = OverlayTextWidth(text, Magnify) + 2 * Margin;
  const int height = 8 * Magnify + 2 * Margin;
  const int left = (640 - width) / 2;
  const int top = 24;
  OverlayClear(OverlayLayer::Note);
  OverlayAddBox(OverlayLayer::Note, left, top, width, height, {0, 0, 0, 200});
  OverlayAddFrame(OverlayLayer::Note, left, top, width, height, {255, 255, 255, 255});
  OverlayAddText(OverlayLayer::Note, left + Margin, top + Margin, Magnify, {255, 255, 255, 255}, text);
  OverlayShowFor(OverlayLayer::Note, duration);
}

bool OverlayVisible(Clock::time_point now) { return VisibleLayers(now) != 0; }

// Both marks are needed: a timed layer running out changes the visible bits but not Generation,
// while new text in a layer already on show changes only Generation.
bool OverlayChanged(Clock::time_point now) {
  const unsigned visible = VisibleLayers(now);
  // A change to a layer that was not on show and is not now leaves the picture as it was.
  return visible != Overlay.DrawnVisible || (visible != 0 && Overlay.Generation != Overlay.DrawnGeneration);
}

// Layers already run out are passed over, though still marked Shown, so the result is never a time
// gone by.
Clock::time_point OverlayNextChange() {
  const Clock::time_point now = Clock::now();
  Clock::time_point next = Clock::time_point::max();
  for (const LayerState& layer : Overlay.Layers)
    if (layer.Shown && layer.Timed && layer.Until > now) next = std::min(next, layer.Until);
  return next;
}

void OverlayDraw(SDL_Renderer* renderer, Clock::time_point now) {
  const unsigned visible = VisibleLayers(now);
  // Noted before the early return, so that a frame drawn with nothing on show counts too;
  // otherwise OverlayChanged would go on reporting a change after the last layer went.
  Overlay.DrawnVisible = visible;
  Overlay.DrawnGeneration = Overlay.Generation;
  if (visible == 0) return;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer, &mode);
  // Without blending, a fill with alpha below 255, such as the note's box at 200, would cover the
  // picture completely. The renderer's earlier mode is put back at the end.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (int i = 0; i < OverlayLayerCount; ++i) {
    if ((visible & (1u << i)) == 0) continue;
    const LayerState& layer = Overlay.Layers[i];
    for (int k = 0; k < layer.Count; ++k) DrawItem(renderer, layer.Items[k]);
  }
  SDL_SetRenderDrawBlendMode(renderer, mode);
}

// The drawn marks are zeroed as well, so OverlayChanged reports nothing until a layer is shown
// again.
void OverlayReset() { Overlay = OverlayState{}; }
