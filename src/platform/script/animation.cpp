// The animated GIF of a run, encoded with giflib.
//
// Each frame is the surface from one capture to the next with a change. Its delay is its
// virtual-time length, but at least MinimumFrameUs: the frames of one instant (the crash
// run-back, one redraw per ball, takes no virtual time) each stand for one refresh as in the
// window, and GIF viewers stretch delays under 2 hundredths to a tenth of a second. The delays
// are whole hundredths, rounded on the running total so that no error builds up. After the
// first frame, each holds only the rectangle whose colours changed; a frame whose palette
// differs from the first one's carries its own colour table, so every colour is exact.
#include "platform/script/animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/backend.h"
#include "platform/files/output_file.h"
#include "platform/graphics.h"

namespace {

constexpr int64_t MinimumFrameUs = 20000;
constexpr int64_t Never = std::numeric_limits<int64_t>::max();
constexpr int LongestDelayCs = 65535;

using Colours = std::array<uint8_t, 768>;

struct Frame {
  std::vector<uint8_t> Pixels;  // palette indices of the scaled picture
  Colours Palette{};            // eight bits a component
  int64_t StartUs = 0;
};

struct AnimationState {
  AnimationOptions Options;
  int Width = 0, Height = 0;
  OutputFile Output;
  GifFileType* Gif = nullptr;
  int GifError = 0;
  bool Failed = false;
  bool HavePending = false;
  Frame Pending;           // on show now; written once its end is known
  Frame Scratch;           // the capture being compared
  bool HaveWritten = false;
  Frame Written;           // the last frame written, as the viewer shows it
  Colours GlobalPalette{};
  int64_t ShownUs = 0;     // the length of the frames written so far
  std::vector<int> SourceColumns;  // the surface's column of each column, when scaled
  int FrameCount = 0;
};

AnimationState Animation;

int WriteGifData(GifFileType* gif, const GifByteType* data, int size) {
  OutputFile& output = *static_cast<OutputFile*>(gif->UserData);
  const size_t written = std::fwrite(data, 1, static_cast<size_t>(size), output.File);
  if (written != static_cast<size_t>(size) && output.ErrorNumber == 0) output.ErrorNumber = errno != 0 ? errno : EIO;
  return static_cast<int>(written);
}

// The surface at the animation's scale: rows copied whole at scale 1, else each row through the
// table of the surface's column for each of the animation's columns.
void ScaleSurface(std::vector<uint8_t>& pixels) {
  const uint8_t* surface = SurfacePixels();
  const int up = Animation.Options.ScaleUp, down = Animation.Options.ScaleDown;
  pixels.resize(static_cast<size_t>(Animation.Width) * Animation.Height);
  if (up == 1 && down == 1) {
    std::memcpy(pixels.data(), surface, pixels.size());
    return;
  }
  std::vector<int>& columns = Animation.SourceColumns;
  if (columns.size() != static_cast<size_t>(Animation.Width)) {
    columns.resize(static_cast<size_t>(Animation.Width));
    for (int x = 0; x < Animation.Width; ++x) columns[static_cast<size_t>(x)] = x * down / up;
  }
  for (int y = 0; y < Animation.Height; ++y) {
    const uint8_t* row = surface + static_cast<size_t>(y * down / up) * ScreenWidth;
    uint8_t* out = &pixels[static_cast<size_t>(y) * Animation.Width];
    for (int x = 0; x < Animation.Width; ++x) out[x] = row[columns[static_cast<size_t>(x)]];
  }
}

void WidenPalette(Colours& palette) {
  const uint8_t* dac = DacRegisters();
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = WidenDacValue(dac[i]);
}

bool SameColour(const Frame& a, size_t at_a, const Frame& b, size_t at_b) {
  return std::memcmp(&a.Palette[a.Pixels[at_a] * 3], &b.Palette[b.Pixels[at_b] * 3], 3) == 0;
}

struct Area {
  int Left, Top, Width, Height;
};

// How many bytes from the start of a and b are equal, up to n; eight at a time.
int SameLead(const uint8_t* a, const uint8_t* b, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8)
    if (std::memcmp(a + i, b + i, 8) != 0) break;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The same from the end: how many of the last n bytes are equal.
int SameTail(const uint8_t* a, const uint8_t* b, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8)
    if (std::memcmp(a + n - i - 8, b + n - i - 8, 8) != 0) break;
  while (i < n && a[n - 1 - i] == b[n - 1 - i]) ++i;
  return i;
}

// The smallest rectangle of pixels whose colour the frame changes; empty if it changes none.
// Equal indices are the same colour under one palette, so a row is searched from each end for
// unequal indices, and only those are compared by colour (two indices may share a colour).
Area ChangedArea(const Frame& before, const Frame& after) {
  const bool same_palette = before.Palette == after.Palette;
  const int width = Animation.Width;
  int left = width, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < Animation.Height; ++y) {
    const size_t row = static_cast<size_t>(y) * width;
    const uint8_t* a = &before.Pixels[row];
    const uint8_t* b = &after.Pixels[row];
    int first = -1, last = -1;
    if (same_palette) {
      for (int x = SameLead(a, b, width); x < width; x += 1 + SameLead(a + x + 1, b + x + 1, width - x - 1))
        if (!SameColour(before, row + x, after, row + x)) {
          first = x;
          break;
        }
      if (first >= 0)
        for (int x = width - 1 - SameTail(a, b, width); x >= first; x -= 1 + SameTail(a, b, x))
          if (!SameColour(before, row + x, after, row + x)) {
            last = x;
            break;
          }
    } else {
      for (int x = 0; x < width; ++x) {
        if (SameColour(before, row + x, after, row + x)) continue;
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return {0, 0, 0, 0};
  return {left, top, right - left + 1, bottom - top + 1};
}

ColorMapObject* MakeColourMap(const Colours& palette) {
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
  return GifMakeMapObject(256, colours);
}

bool Check(int gif_result) {
  if (gif_result == GIF_OK) return true;
  Animation.Failed = true;
  if (Animation.GifError == 0) Animation.GifError = Animation.Gif->Error;
  return false;
}

bool PutHeader(const Frame& first) {
  Animation.GlobalPalette = first.Palette;
  ColorMapObject* map = MakeColourMap(first.Palette);
  EGifSetGifVersion(Animation.Gif, true);
  const bool put = Check(EGifPutScreenDesc(Animation.Gif, Animation.Width, Animation.Height, 8, 0, map));
  GifFreeMapObject(map);
  if (!put) return false;
  // The animation loops, as pictures of a game are watched.
  static const uint8_t Loop[3] = {1, 0, 0};
  return Check(EGifPutExtensionLeader(Animation.Gif, APPLICATION_EXT_FUNC_CODE)) &&
         Check(EGifPutExtensionBlock(Animation.Gif, 11, "NETSCAPE2.0")) &&
         Check(EGifPutExtensionBlock(Animation.Gif, 3, Loop)) && Check(EGifPutExtensionTrailer(Animation.Gif));
}

int64_t Hundredths(int64_t us) { return (us + 5000) / 10000; }

void WriteFrame(const Frame& frame, int64_t length_us) {
  if (Animation.Failed) return;
  if (!Animation.HaveWritten && !PutHeader(frame)) return;
  Area area{0, 0, Animation.Width, Animation.Height};
  if (Animation.HaveWritten) {
    area = ChangedArea(Animation.Written, frame);
    // Nothing changed on screen (only indices of the same colours): one unchanged pixel.
    if (area.Width == 0) area = {0, 0, 1, 1};
  }
  const int64_t delay = Hundredths(Animation.ShownUs + length_us) - Hundredths(Animation.ShownUs);
  Animation.ShownUs += length_us;
  GraphicsControlBlock control{DISPOSE_DO_NOT, false, static_cast<int>(std::min<int64_t>(delay, LongestDelayCs)),
                               NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  if (!Check(EGifPutExtension(Animation.Gif, GRAPHICS_EXT_FUNC_CODE, 4, extension))) return;
  ColorMapObject* local = frame.Palette == Animation.GlobalPalette ? nullptr : MakeColourMap(frame.Palette);
  const bool described = Check(EGifPutImageDesc(Animation.Gif, area.Left, area.Top, area.Width, area.Height, false, local));
  if (local != nullptr) GifFreeMapObject(local);
  if (!described) return;
  std::vector<GifPixelType> line(static_cast<size_t>(area.Width));
  for (int y = area.Top; y < area.Top + area.Height; ++y) {
    const uint8_t* row = &frame.Pixels[static_cast<size_t>(y) * Animation.Width + area.Left];
    std::copy(row, row + area.Width, line.begin());
    if (!Check(EGifPutLine(Animation.Gif, line.data(), area.Width))) return;
  }
  Animation.Written.Pixels = frame.Pixels;
  Animation.Written.Palette = frame.Palette;
  Animation.HaveWritten = true;
  ++Animation.FrameCount;
}

// The pending frame stood from its start to end_us; the part of that inside the range is written.
void WritePending(int64_t end_us) {
  const Frame& frame = Animation.Pending;
  const int64_t from = Animation.Options.FromUs;
  const int64_t to = Animation.Options.ToUs < 0 ? Never : Animation.Options.ToUs;
  // A frame of an instant (a run-back's) at either end of the range is kept.
  const bool instant = end_us == frame.StartUs;
  const bool inside = instant ? frame.StartUs >= from && frame.StartUs <= to : frame.StartUs < to && end_us > from;
  if (!inside) return;
  const int64_t length = std::min(end_us, to) - std::max(frame.StartUs, from);
  WriteFrame(frame, std::max(length, MinimumFrameUs));
}

}  // namespace

bool StartAnimation(const AnimationOptions& options, std::string& reason) {
  AbandonAnimation();
  Animation.Options = options;
  Animation.Width = ScreenWidth * options.ScaleUp / options.ScaleDown;
  Animation.Height = ScreenHeight * options.ScaleUp / options.ScaleDown;
  if (!OpenOutput(options.Path, Animation.Output, reason)) return false;
  Animation.Gif = EGifOpen(&Animation.Output, WriteGifData, &Animation.GifError);
  if (Animation.Gif != nullptr) return true;
  reason = GifErrorString(Animation.GifError);
  AbandonOutput(Animation.Output);
  return false;
}

bool AnimationRunning() { return Animation.Gif != nullptr; }

void CaptureAnimationFrame(int64_t now_us) {
  if (Animation.Gif == nullptr || Animation.Failed) return;
  if (Animation.Options.ToUs >= 0 && Animation.HavePending && Animation.Pending.StartUs > Animation.Options.ToUs) return;
  Frame& capture = Animation.Scratch;
  ScaleSurface(capture.Pixels);
  WidenPalette(capture.Palette);
  if (Animation.HavePending && capture.Pixels == Animation.Pending.Pixels && capture.Palette == Animation.Pending.Palette)
    return;
  if (Animation.HavePending) WritePending(now_us);
  capture.StartUs = now_us;
  std::swap(Animation.Pending, capture);
  Animation.HavePending = true;
}

bool FinishAnimation(int64_t end_us, std::string& reason) {
  if (Animation.Gif == nullptr) return true;
  if (Animation.HavePending) WritePending(end_us);
  const bool empty = Animation.FrameCount == 0 && !Animation.Failed;
  int close_error = 0;
  const int closed = empty ? GIF_OK : EGifCloseFile(Animation.Gif, &close_error);
  if (empty) EGifCloseFile(Animation.Gif, &close_error);
  Animation.Gif = nullptr;
  bool done = !Animation.Failed && closed == GIF_OK && !empty;
  if (!done) {
    reason = empty ? "no frame falls between --gif-from and --gif-to"
             : Animation.Output.ErrorNumber != 0 ? std::strerror(Animation.Output.ErrorNumber)
                                                  : GifErrorString(Animation.GifError != 0 ? Animation.GifError : close_error);
    AbandonOutput(Animation.Output);
  } else {
    done = CompleteOutput(Animation.Output, reason);
  }
  Animation = AnimationState{};
  return done;
}

void AbandonAnimation() {
  if (Animation.Gif != nullptr) {
    int error = 0;
    EGifCloseFile(Animation.Gif, &error);
  }
  AbandonOutput(Animation.Output);
  Animation = AnimationState{};
}
