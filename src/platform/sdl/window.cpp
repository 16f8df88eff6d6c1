// The window, its renderer and the streaming texture that the surface is converted into.
#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/backend.h"

namespace {

constexpr int SurfaceWidth = 640;
constexpr int SurfaceHeight = 480;
constexpr int DefaultRefreshHz = 60;

struct WindowState {
  SDL_Window* Window;
  SDL_Renderer* Renderer;
  SDL_Texture* Texture;
  std::chrono::steady_clock::duration RefreshInterval;
  SteadyTime LastPresent;
  std::chrono::steady_clock::duration PresentCost;
  bool Damaged;
  std::string Failure;
};

WindowState Win;

const char* Fail(const char* what) {
  Win.Failure = std::string(what) + ": " + SDL_GetError();
  WindowClose();
  return Win.Failure.c_str();
}

// The refresh interval of the display the window is on; vsync is never relied on, as virtual
// displays only pretend to have it.
void UpdateRefreshInterval() {
  SDL_DisplayMode mode{};
  int rate_hz = DefaultRefreshHz;
  const int display = SDL_GetWindowDisplayIndex(Win.Window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    rate_hz = mode.refresh_rate;
  Win.RefreshInterval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) / rate_hz;
}

// The largest whole multiple of 640 x 480 that fits the desktop's usable area, at least 1.
int StartScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / SurfaceWidth, usable.h / SurfaceHeight));
}

// The 6-bit DAC widened to 8 bits with exact rounding, as 32-bit ARGB pixels.
void BuildColourTable(uint32_t* table) {
  const uint8_t* dac = DacRegisters();
  for (int i = 0; i < 256; ++i) {
    uint32_t pixel = 0xFF000000u;
    for (int c = 0; c < 3; ++c) pixel |= static_cast<uint32_t>((dac[i * 3 + c] * 255 + 31) / 63) << (16 - 8 * c);
    table[i] = pixel;
  }
}

// SDL's offscreen and dummy drivers draw nowhere: taken only when asked for by name.
bool ShowsAWindow() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  return !invisible || SDL_getenv("SDL_VIDEODRIVER") != nullptr;
}

}  // namespace

const char* WindowOpen() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("no video");
  // Without a display SDL falls back on drivers that show nothing; the game would run unseen.
  if (!ShowsAWindow()) {
    Win.Failure = "no display to show a window on";
    return Win.Failure.c_str();
  }
  // Nearest-neighbour scaling keeps the pixels crisp; it applies to textures made after it.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  const int scale = StartScale();
  Win.Window = SDL_CreateWindow("ZOLT 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SurfaceWidth * scale,
                                SurfaceHeight * scale, SDL_WINDOW_RESIZABLE);
  if (Win.Window == nullptr) return Fail("no window");
  SDL_SetWindowMinimumSize(Win.Window, SurfaceWidth, SurfaceHeight);
  Win.Renderer = SDL_CreateRenderer(Win.Window, -1, 0);
  if (Win.Renderer == nullptr) return Fail("no renderer");
  // Whole multiples only, centred with black bars: every surface pixel the same size.
  SDL_RenderSetLogicalSize(Win.Renderer, SurfaceWidth, SurfaceHeight);
  SDL_RenderSetIntegerScale(Win.Renderer, SDL_TRUE);
  Win.Texture = SDL_CreateTexture(Win.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, SurfaceWidth,
                                  SurfaceHeight);
  if (Win.Texture == nullptr) return Fail("no texture");
  SDL_SetTextureScaleMode(Win.Texture, SDL_ScaleModeNearest);
  UpdateRefreshInterval();
  Win.LastPresent = std::chrono::steady_clock::now() - Win.RefreshInterval;
  Win.Damaged = true;
  SDL_StartTextInput();
  return nullptr;
}

void WindowClose() {
  if (Win.Texture != nullptr) SDL_DestroyTexture(Win.Texture);
  if (Win.Renderer != nullptr) SDL_DestroyRenderer(Win.Renderer);
  if (Win.Window != nullptr) SDL_DestroyWindow(Win.Window);
  Win.Texture = nullptr;
  Win.Renderer = nullptr;
  Win.Window = nullptr;
}

bool WindowIsOpen() { return Win.Window != nullptr; }

void WindowPresent() {
  if (Win.Texture == nullptr) return;
  const SteadyTime start = std::chrono::steady_clock::now();
  uint32_t colours[256];
  BuildColourTable(colours);
  void* locked = nullptr;
  int pitch_bytes = 0;
  if (SDL_LockTexture(Win.Texture, nullptr, &locked, &pitch_bytes) == 0) {
    const uint8_t* source = SurfacePixels();
    for (int y = 0; y < SurfaceHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + static_cast<ptrdiff_t>(y) * pitch_bytes);
      for (int x = 0; x < SurfaceWidth; ++x) row[x] = colours[source[y * SurfaceWidth + x]];
    }
    SDL_UnlockTexture(Win.Texture);
  }
  SDL_SetRenderDrawColor(Win.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Win.Renderer);
  SDL_RenderCopy(Win.Renderer, Win.Texture, nullptr, nullptr);
  SDL_RenderPresent(Win.Renderer);
  NoteFramePresented();
  Win.Damaged = false;
  Win.LastPresent = start;
  Win.PresentCost = std::chrono::steady_clock::now() - start;
}

SteadyTime WindowNextPresentTime() { return Win.LastPresent + Win.RefreshInterval; }

bool WindowWantsFrame() { return Win.Window != nullptr && (SurfaceDirty() || Win.Damaged); }

std::chrono::steady_clock::duration WindowPresentCost() { return Win.PresentCost; }

void WindowNoteDamage(bool display_changed) {
  Win.Damaged = true;
  if (display_changed && Win.Window != nullptr) UpdateRefreshInterval();
}

void WindowToggleFullscreen() {
  if (Win.Window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(Win.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(Win.Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Win.Damaged = true;
}
