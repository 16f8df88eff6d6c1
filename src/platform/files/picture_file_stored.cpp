// Writing surface pictures as indexed PNG files without a compression library: the image data
// goes into stored (uncompressed) deflate blocks. For builds that have no libpng (WebAssembly);
// the chunks other than the image data, and the image data once inflated, are those libpng writes.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/files/output_file.h"
#include "platform/files/picture_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t StoredBlockMax = 65535;

std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

uint32_t Crc(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> Table = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = Table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Adler(const Bytes& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void PutBig(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& body) {
  PutBig(out, static_cast<uint32_t>(body.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  PutBig(out, Crc(out.data() + start, out.size() - start));
}

// The zlib stream of raw: its header, stored blocks, its checksum.
Bytes StoredZlib(const Bytes& raw) {
  Bytes out = {0x78, 0x01};
  size_t done = 0;
  do {
    const size_t size = std::min(StoredBlockMax, raw.size() - done);
    const bool last = done + size == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(size & 0xFF));
    out.push_back(static_cast<uint8_t>(size >> 8));
    out.push_back(static_cast<uint8_t>(~size & 0xFF));
    out.push_back(static_cast<uint8_t>((~size >> 8) & 0xFF));
    out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(done), raw.begin() + static_cast<ptrdiff_t>(done + size));
    done += size;
  } while (done < raw.size());
  PutBig(out, Adler(raw));
  return out;
}

Bytes PngBytes(const uint8_t* pixels, const uint8_t* dac) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBig(header, ScreenWidth);
  PutBig(header, ScreenHeight);
  // Eight bits, palette, deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, 3, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  Bytes palette;
  for (int i = 0; i < 256 * 3; ++i) palette.push_back(WidenDacValue(dac[i]));
  PutChunk(png, "PLTE", palette);
  // Every row unfiltered (filter byte 0), as libpng writes a palette image.
  Bytes raw;
  raw.reserve(static_cast<size_t>(ScreenWidth + 1) * ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels + static_cast<size_t>(y) * ScreenWidth, pixels + static_cast<size_t>(y + 1) * ScreenWidth);
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace

bool WritePicture(const std::string& path, const uint8_t* pixels640x480, const uint8_t* dac768, std::string& reason) {
  OutputFile output;
  if (!OpenOutput(path, output, reason)) return false;
  const Bytes png = PngBytes(pixels640x480, dac768);
  if (std::fwrite(png.data(), 1, png.size(), output.File) != png.size()) {
    reason = std::strerror(output.ErrorNumber != 0 ? output.ErrorNumber : errno);
    AbandonOutput(output);
    return false;
  }
  return CompleteOutput(output, reason);
}
