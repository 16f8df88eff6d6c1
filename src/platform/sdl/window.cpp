// The window, its renderer and the streaming texture that the surface is converted into, at the
// size and place of the picture in the window.
#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/online/online_peer.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/settings.h"
#include "platform/sdl/x_connection.h"

namespace {

constexpr int DefaultRefreshHz = 60;
// How long the name of a newly chosen scale mode stays over the picture.
constexpr auto ScaleNoteTime = std::chrono::milliseconds(1500);

struct WindowState {
  SDL_Window* Window;
  SDL_Renderer* Renderer;
  SDL_Texture* Texture;
  Uint32 FormatCode;
  ChannelLayout Channels;  // of the texture's pixel format, for the colour table
  // The mode chosen in the settings, on the command line or with the key; without one each size
  // of the window takes its default.
  bool ModeChosen;
  ScaleMode ChosenMode;
  // The picture's place in the window, and the layout the texture was made for.
  PictureLayout Layout;
  PictureLayout TextureFor;
  // The texture holds the picture at its size in the window (TextureScale times the surface in
  // whole mode, every pixel made from its taps otherwise), unless the renderer could not make
  // one that large: then it is the surface's size and the renderer scales it.
  bool OneToOne;
  bool Tapped;
  int TextureScale;
  std::vector<AxisTap> Columns, Rows;
  std::vector<uint32_t> Scratch;
  // SDL's software renderer draws into the window's own pixels, which stay from one frame to
  // the next: only the changed part has to be copied there. Other renderers lose the frame.
  bool KeepsFrame;
  std::chrono::steady_clock::duration RefreshInterval;
  SteadyTime LastPresent;
  std::chrono::steady_clock::duration PresentCost;
  bool Damaged;
  // What the texture holds: the indices and the DAC it was converted from, and the colours.
  ShownPicture Shown;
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
  return WholeScaleFor(usable.w, usable.h);
}

// The window's own format when it has 8 bits a channel in 32 and the renderer takes it as a
// texture, so that copying needs no conversion; otherwise ARGB, which every renderer takes.
Uint32 TextureFormat() {
  const Uint32 window_format = SDL_GetWindowPixelFormat(Win.Window);
  SDL_RendererInfo info{};
  if (SDL_BYTESPERPIXEL(window_format) != 4 || SDL_ISPIXELFORMAT_INDEXED(window_format) ||
      SDL_PIXELLAYOUT(window_format) != SDL_PACKEDLAYOUT_8888 || SDL_GetRendererInfo(Win.Renderer, &info) != 0)
    return SDL_PIXELFORMAT_ARGB8888;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i)
    if (info.texture_formats[i] == window_format) return window_format;
  return SDL_PIXELFORMAT_ARGB8888;
}

bool KeepsFrameBetweenPresents() {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(Win.Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// SDL's offscreen and dummy drivers draw nowhere: taken only when asked for by name.
bool ShowsAWindow() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  return !invisible || SDL_getenv("SDL_VIDEODRIVER") != nullptr;
}

// The picture's place and scaling for the window's present size, in the mode chosen or the
// default for that size.
PictureLayout CurrentLayout(bool automatic = false) {
  int width = ScreenWidth, height = ScreenHeight;
  if (SDL_GetRendererOutputSize(Win.Renderer, &width, &height) != 0 || width <= 0 || height <= 0)
    width = ScreenWidth, height = ScreenHeight;
  const ScaleMode mode = Win.ModeChosen && !automatic ? Win.ChosenMode : DefaultScaleMode(width, height);
  return LayoutPicture(mode, width, height);
}

bool SameTexture(const PictureLayout& a, const PictureLayout& b) {
  return a.Mode == b.Mode && a.Prescale == b.Prescale && a.Area.W == b.Area.W && a.Area.H == b.Area.H;
}

SDL_Texture* StreamingTexture(int width, int height) {
  return SDL_CreateTexture(Win.Renderer, Win.FormatCode, SDL_TEXTUREACCESS_STREAMING, width, height);
}

// Makes the streaming texture the picture's own size, so that the renderer copies it to the
// window 1:1: writing each pixel as a block (whole mode) or from its taps while converting costs
// far less than SDL's own scaling of the frame, and only the changed part is converted. Falls
// back on the surface's size (SDL scales it then) where the renderer cannot make a texture that
// large; false when not even that can be made.
bool MakeTexture(const PictureLayout& layout) {
  if (Win.Texture != nullptr) SDL_DestroyTexture(Win.Texture);
  Win.Shown.Valid = false;
  Win.Damaged = true;
  Win.TextureFor = layout;
  Win.Tapped = layout.Mode != ScaleMode::Whole;
  Win.TextureScale = Win.Tapped ? 1 : layout.Prescale;
  Win.Texture = StreamingTexture(layout.Area.W, layout.Area.H);
  Win.OneToOne = Win.Texture != nullptr;
  if (Win.Tapped && Win.Texture != nullptr) {
    Win.Columns.resize(static_cast<size_t>(layout.Area.W));
    Win.Rows.resize(static_cast<size_t>(layout.Area.H));
    Win.Scratch.resize(2 * static_cast<size_t>(layout.Area.W));
    MakeAxisTaps(layout.Mode, ScreenWidth, layout.Prescale, layout.Area.W, Win.Columns.data());
    MakeAxisTaps(layout.Mode, ScreenHeight, layout.Prescale, layout.Area.H, Win.Rows.data());
  }
  if (Win.Texture == nullptr) {
    Win.Tapped = false;
    Win.TextureScale = 1;
    Win.Texture = StreamingTexture(ScreenWidth, ScreenHeight);
  }
  if (Win.Texture == nullptr) return false;
  const bool blends = !Win.OneToOne && layout.Mode == ScaleMode::Sharp;
  SDL_SetTextureScaleMode(Win.Texture, blends ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  // Every pixel is opaque: a plain copy, not a blend that would read the window back.
  SDL_SetTextureBlendMode(Win.Texture, SDL_BLENDMODE_NONE);
  return true;
}

// Converts rect of the surface into the texture, the part of the texture it changed in part,
// and notes it as shown; false when the texture cannot be locked.
bool UploadRect(SurfaceRect rect, SDL_Rect& part) {
  if (Win.Tapped) {
    // Every picture pixel that takes any of the changed surface pixels, blended or not.
    const TapSpan columns = TappedSpan(Win.Columns.data(), static_cast<int>(Win.Columns.size()), rect.X1, rect.X2);
    const TapSpan rows = TappedSpan(Win.Rows.data(), static_cast<int>(Win.Rows.size()), rect.Y1, rect.Y2);
    part = {columns.Begin, rows.Begin, columns.End - columns.Begin, rows.End - rows.Begin};
  } else {
    const PixelArea area = ScaledArea(rect, Win.TextureScale);
    part = {area.X, area.Y, area.W, area.H};
  }
  const uint8_t* source = SurfacePixels();
  if (part.w > 0 && part.h > 0) {
    void* locked = nullptr;
    int pitch_bytes = 0;
    if (SDL_LockTexture(Win.Texture, &part, &locked, &pitch_bytes) != 0) return false;
    if (Win.Tapped)
      ConvertTapped(source, Win.Shown.Colours, Win.Columns.data(), Win.Rows.data(), {part.x, part.y, part.w, part.h},
                    static_cast<uint8_t*>(locked), pitch_bytes, Win.Scratch.data());
    else
      ConvertRect(source, Win.Shown.Colours, rect, Win.TextureScale, static_cast<uint8_t*>(locked), pitch_bytes);
    SDL_UnlockTexture(Win.Texture);
  }
  NoteRectShown(Win.Shown, source, rect);
  return true;
}

// The overlay draws in the surface's coordinates: the renderer maps them onto the picture's place.
void DrawOverlay(const SDL_Rect& picture, SteadyTime now) {
  if (!OverlayVisible(now)) {
    OverlayDraw(Win.Renderer, now);  // notes that nothing is shown
    return;
  }
  // The viewport is taken in the scale of the moment: set at 1, it stays in the window's pixels.
  SDL_RenderSetViewport(Win.Renderer, &picture);
  SDL_RenderSetScale(Win.Renderer, static_cast<float>(picture.w) / ScreenWidth,
                     static_cast<float>(picture.h) / ScreenHeight);
  OverlayDraw(Win.Renderer, now);
  SDL_RenderSetScale(Win.Renderer, 1, 1);
  SDL_RenderSetViewport(Win.Renderer, nullptr);
}

}  // namespace

const char* WindowOpen() {
  // Without a runtime directory no Wayland display can be reached, and probing for one makes
  // libwayland print a line of its own before the program's message; SDL skips it then.
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr && SDL_getenv("XDG_RUNTIME_DIR") == nullptr &&
      (wayland == nullptr || wayland[0] != '/'))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("no video");
  // Without a display SDL falls back on drivers that show nothing; the game would run unseen.
  if (!ShowsAWindow()) {
    Win.Failure = "no display to show a window on";
    return Win.Failure.c_str();
  }
  // Nearest-neighbour scaling keeps the pixels crisp; it applies to textures made after it.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // SDL's software renderer is the default: the picture is 640 x 480 and only its changed
  // rectangles are copied, which costs about 1 % of a core at 2x, while SDL's default OpenGL
  // renderer redraws every frame whole (15 % of a core where OpenGL is Mesa's software driver).
  // With the software renderer the frame goes to the X server through shared memory: routed
  // through a GL texture instead, it would cost more than the drawing on a machine without a
  // GPU. A setting in the environment still decides.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  const char* render_driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (render_driver != nullptr && SDL_strcasecmp(render_driver, "software") == 0)
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  const int scale = StartScale();
  Win.Window = SDL_CreateWindow("ZOLT 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                                ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (Win.Window == nullptr) return Fail("no window");
  SDL_SetWindowMinimumSize(Win.Window, ScreenWidth, ScreenHeight);
  Win.Renderer = SDL_CreateRenderer(Win.Window, -1, 0);
  if (Win.Renderer == nullptr) return Fail("no renderer");
  Win.FormatCode = TextureFormat();
  SDL_PixelFormat* format = SDL_AllocFormat(Win.FormatCode);
  if (format == nullptr) return Fail("no pixel format");
  Win.Channels = {format->Rshift, format->Gshift, format->Bshift, format->Amask};
  SDL_FreeFormat(format);
  // The settings' mode, or the command line's; auto leaves it to each size of the window.
  const int scale_setting = SettingValue(Setting::Scale);
  Win.ModeChosen = scale_setting > 0;
  if (Win.ModeChosen) Win.ChosenMode = static_cast<ScaleMode>(scale_setting - 1);
  Win.Layout = CurrentLayout();
  if (!MakeTexture(Win.Layout)) return Fail("no texture");
  Win.KeepsFrame = KeepsFrameBetweenPresents();
  Win.Shown.Valid = false;
  UpdateRefreshInterval();
  Win.LastPresent = std::chrono::steady_clock::now() - Win.RefreshInterval;
  Win.Damaged = true;
  SDL_StartTextInput();
  XConnectionAttach(Win.Window);
  if (SettingValue(Setting::Fullscreen) != 0) WindowToggleFullscreen();
  return nullptr;
}

void WindowClose() {
  // Closing is the end of the game: an X error from here on must not take its status.
  if (Win.Window != nullptr) XReportErrorsQuietly();
  XConnectionDetach();
  if (Win.Texture != nullptr) SDL_DestroyTexture(Win.Texture);
  if (Win.Renderer != nullptr) SDL_DestroyRenderer(Win.Renderer);
  if (Win.Window != nullptr) SDL_DestroyWindow(Win.Window);
  Win.Texture = nullptr;
  Win.Renderer = nullptr;
  Win.Window = nullptr;
  Win.Shown.Valid = false;
}

bool WindowIsOpen() { return Win.Window != nullptr; }

void WindowPresent() {
  if (Win.Renderer == nullptr) return;
  const SteadyTime start = std::chrono::steady_clock::now();
  // What the window draws over the picture came, went or changed: the whole frame again. While
  // it is on show every frame is drawn whole, as a partial copy would cover part of it.
  if (OverlayChanged(start)) Win.Damaged = true;
  const bool overlay = OverlayVisible(start);
  // The window was resized, toggled fullscreen or given another mode: a texture to match.
  Win.Layout = CurrentLayout();
  if ((Win.Texture == nullptr || !SameTexture(Win.Layout, Win.TextureFor)) && !MakeTexture(Win.Layout)) return;
  const SurfaceRect changed = PictureChange(Win.Shown, SurfacePixels(), DacRegisters(), Win.Channels);
  const bool any_change = changed.X2 >= changed.X1;
  SDL_Rect part{0, 0, 0, 0};
  if (any_change) Win.Shown.Valid = UploadRect(changed, part);
  // The same picture as the last frame: it stays on the screen, and the frame still counts.
  if (any_change || Win.Damaged) {
    const PixelArea& place = Win.Layout.Area;
    const SDL_Rect picture{place.X, place.Y, place.W, place.H};
    if (Win.KeepsFrame && Win.OneToOne && !Win.Damaged && !overlay) {
      // The texture's pixels land 1:1 on the window's.
      const SDL_Rect target{place.X + part.x, place.Y + part.y, part.w, part.h};
      if (part.w > 0 && part.h > 0) SDL_RenderCopy(Win.Renderer, Win.Texture, &part, &target);
    } else {
      SDL_SetRenderDrawColor(Win.Renderer, 0, 0, 0, 255);
      SDL_RenderClear(Win.Renderer);
      SDL_RenderCopy(Win.Renderer, Win.Texture, nullptr, &picture);
    }
    DrawOverlay(picture, start);
    SDL_RenderPresent(Win.Renderer);
    Win.PresentCost = std::chrono::steady_clock::now() - start;
  }
  // Online, the frames are the match's: every peer's fall at the same draws, for the hashes.
  if (OnlinePeerActive())
    NoteSurfaceShown();
  else
    NoteFramePresented();
  Win.Damaged = false;
  Win.LastPresent = start;
}

SteadyTime WindowNextPresentTime() { return Win.LastPresent + Win.RefreshInterval; }

bool WindowWantsFrame() {
  return Win.Window != nullptr &&
         (SurfaceDirty() || Win.Damaged || OverlayChanged(std::chrono::steady_clock::now()));
}

std::chrono::steady_clock::duration WindowPresentCost() { return Win.PresentCost; }

void WindowNoteDamage(bool display_changed) {
  Win.Damaged = true;
  if (display_changed && Win.Window != nullptr) UpdateRefreshInterval();
}

void WindowToggleFullscreen() {
  if (Win.Window == nullptr) return;
  const bool full = WindowIsFullscreen();
  // SDL asks the window manager for full screen and takes the screen's size for the window's
  // at once. With no manager to grant it the window keeps its size, and a picture placed for
  // the whole screen would show only in part: the window stays as it is then.
  if (!full && !XFullscreenPossible()) return;
  SDL_SetWindowFullscreen(Win.Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Win.Damaged = true;
}

bool WindowIsFullscreen() {
  return Win.Window != nullptr &&
         (SDL_GetWindowFlags(Win.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowSetSize(int width, int height) {
  if (Win.Window == nullptr) return;
  SDL_SetWindowSize(Win.Window, width, height);
  Win.Damaged = true;
}

void WindowChooseScaleMode(ScaleMode mode) {
  Win.ModeChosen = true;
  Win.ChosenMode = mode;
  Win.Damaged = true;
}

void WindowNextScaleMode() {
  if (Win.Renderer == nullptr) return;
  const ScaleMode next = NextScaleMode(CurrentLayout().Mode);
  // The key comes back to the automatic choice where the modes' round reaches the mode it takes:
  // three presses from it pass the other two modes and return to it, from then on following
  // the window's size again.
  const bool automatic = Win.ModeChosen && next == CurrentLayout(true).Mode;
  std::string note = automatic ? "SCALE: AUTO (" : "SCALE: ";
  for (const char c : ScaleModeName(next)) note += static_cast<char>(c - 'a' + 'A');
  if (automatic) {
    Win.ModeChosen = false;
    Win.Damaged = true;
    SettingChange(Setting::Scale, 0);
    note += ')';
  } else {
    WindowChooseScaleMode(next);
    SettingChange(Setting::Scale, 1 + static_cast<int>(Win.ChosenMode));
  }
  OverlayNote(note, ScaleNoteTime);
}
