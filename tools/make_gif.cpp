// Joins pictures written by zolt2-script into one looping animated GIF:
// make_gif OUT.gif DELAY_CS FRAME.png... (DELAY_CS: hundredths of a second per frame).
// The pictures are indexed already, so each frame keeps its exact colours in a local colour table;
// after the first, a frame holds only the rectangle that changed since the one before.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "indexed_png.h"

namespace {

struct Rectangle {
  int Left, Top, Width, Height;
};

// The smallest rectangle holding every pixel that differs; the whole picture for the first frame.
Rectangle ChangedArea(const IndexedPicture* before, const IndexedPicture& after) {
  if (before == nullptr || before->Colours != after.Colours) return {0, 0, after.Width, after.Height};
  int left = after.Width, right = -1, top = after.Height, bottom = -1;
  for (int y = 0; y < after.Height; ++y) {
    for (int x = 0; x < after.Width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * after.Width + x;
      if (before->Pixels[at] == after.Pixels[at]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {0, 0, 1, 1};  // unchanged: one pixel, as GIF has no empty frame
  return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<uint8_t> Cut(const IndexedPicture& picture, const Rectangle& area) {
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(area.Width) * area.Height);
  for (int y = area.Top; y < area.Top + area.Height; ++y) {
    const uint8_t* row = &picture.Pixels[static_cast<std::size_t>(y) * picture.Width];
    pixels.insert(pixels.end(), row + area.Left, row + area.Left + area.Width);
  }
  return pixels;
}

struct BitWriter {
  std::vector<uint8_t> Bytes;
  uint32_t Accumulator = 0;
  int Bits = 0;
  void Put(uint32_t code, int width) {
    Accumulator |= code << Bits;
    Bits += width;
    while (Bits >= 8) {
      Bytes.push_back(static_cast<uint8_t>(Accumulator & 0xFF));
      Accumulator >>= 8;
      Bits -= 8;
    }
  }
  void Flush() {
    if (Bits > 0) Bytes.push_back(static_cast<uint8_t>(Accumulator & 0xFF));
    Accumulator = 0;
    Bits = 0;
  }
};

// GIF's variable-width LZW with 8-bit symbols.
std::vector<uint8_t> CompressLzw(const std::vector<uint8_t>& pixels) {
  constexpr uint32_t ClearCode = 256, EndCode = 257;
  BitWriter out;
  std::unordered_map<uint32_t, uint32_t> table;  // (prefix code << 8 | byte) -> code
  uint32_t next = 258;
  int width = 9;
  out.Put(ClearCode, width);
  uint32_t prefix = pixels.empty() ? 0 : pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const uint32_t key = prefix << 8 | pixels[i];
    const auto found = table.find(key);
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    out.Put(prefix, width);
    if (next < 4096) {
      table.emplace(key, next);
      if (next == (1u << width) && width < 12) ++width;
      ++next;
    } else {
      out.Put(ClearCode, width);
      table.clear();
      next = 258;
      width = 9;
    }
    prefix = pixels[i];
  }
  out.Put(prefix, width);
  out.Put(EndCode, width);
  out.Flush();
  return out.Bytes;
}

void PutWord(std::FILE* f, int value) {
  std::fputc(value & 0xFF, f);
  std::fputc((value >> 8) & 0xFF, f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_gif OUT.gif DELAY_CS FRAME.png...\n");
    return 2;
  }
  const int delay_cs = std::atoi(argv[2]);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "make_gif: cannot write %s\n", argv[1]);
    return 1;
  }
  const IndexedPicture first = ReadIndexedPng(argv[3]);
  std::fputs("GIF89a", f);
  PutWord(f, first.Width);
  PutWord(f, first.Height);
  std::fputc(0x00, f);  // no global colour table
  std::fputc(0, f);
  std::fputc(0, f);
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0, 0, 0};
  std::fwrite(loop, 1, sizeof loop, f);
  IndexedPicture previous;
  for (int i = 3; i < argc; ++i) {
    const IndexedPicture frame = i == 3 ? first : ReadIndexedPng(argv[i]);
    if (frame.Width != first.Width || frame.Height != first.Height) {
      std::fprintf(stderr, "make_gif: %s differs in size from the first frame\n", argv[i]);
      return 1;
    }
    const Rectangle area = ChangedArea(i == 3 ? nullptr : &previous, frame);
    // Disposal 1: each frame stays and the next one is drawn over it.
    const uint8_t control[] = {0x21, 0xF9, 0x04, 0x04, static_cast<uint8_t>(delay_cs & 0xFF),
                               static_cast<uint8_t>(delay_cs >> 8), 0x00, 0x00};
    std::fwrite(control, 1, sizeof control, f);
    std::fputc(0x2C, f);
    PutWord(f, area.Left);
    PutWord(f, area.Top);
    PutWord(f, area.Width);
    PutWord(f, area.Height);
    std::fputc(0x87, f);  // local colour table of 256 entries
    std::fwrite(frame.Colours.data(), 1, frame.Colours.size(), f);
    std::fputc(8, f);  // LZW minimum code size
    const std::vector<uint8_t> data = CompressLzw(Cut(frame, area));
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      std::fputc(static_cast<int>(n), f);
      std::fwrite(&data[at], 1, n, f);
    }
    std::fputc(0, f);
    previous = frame;
  }
  std::fputc(0x3B, f);
  return std::fclose(f) == 0 ? 0 : 1;
}
