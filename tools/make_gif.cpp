// Joins pictures written by zolt2-script into one looping animated GIF:
// make_gif OUT.gif DELAY_CS FRAME.png... (DELAY_CS: hundredths of a second per frame).
// The pictures are indexed already, so each frame keeps its exact colours in a local colour table.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "indexed_png.h"

namespace {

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
  for (int i = 3; i < argc; ++i) {
    const IndexedPicture frame = i == 3 ? first : ReadIndexedPng(argv[i]);
    const uint8_t control[] = {0x21, 0xF9, 0x04, 0x00, static_cast<uint8_t>(delay_cs & 0xFF),
                               static_cast<uint8_t>(delay_cs >> 8), 0x00, 0x00};
    std::fwrite(control, 1, sizeof control, f);
    std::fputc(0x2C, f);
    PutWord(f, 0);
    PutWord(f, 0);
    PutWord(f, frame.Width);
    PutWord(f, frame.Height);
    std::fputc(0x87, f);  // local colour table of 256 entries
    std::fwrite(frame.Colours.data(), 1, frame.Colours.size(), f);
    std::fputc(8, f);  // LZW minimum code size
    const std::vector<uint8_t> data = CompressLzw(frame.Pixels);
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      std::fputc(static_cast<int>(n), f);
      std::fwrite(&data[at], 1, n, f);
    }
    std::fputc(0, f);
  }
  std::fputc(0x3B, f);
  return std::fclose(f) == 0 ? 0 : 1;
}
