// Writing surface pictures as indexed PNG files: signature, header, palette, image data, end.
#include "platform/files/picture_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/files/output_file.h"
#include "platform/files/picture_file_deflate.h"
#include "platform/graphics.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutBig(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk around the body that fill appends: length, type, body, CRC of type and body.
template <typename Fill>
void PutChunk(Bytes& out, const char* type, Fill fill) {
  const size_t length_at = out.size();
  PutBig(out, 0);
  out.insert(out.end(), type, type + 4);
  fill(out);
  const size_t body = out.size() - length_at - 8;
  for (int i = 0; i < 4; ++i) out[length_at + static_cast<size_t>(i)] = static_cast<uint8_t>(body >> (24 - 8 * i));
  PutBig(out, PictureCrc32(out.data() + length_at + 4, body + 4));
}

// The file's bytes, kept from picture to picture.
struct PictureScratch {
  Bytes Png;
};

PictureScratch Scratch;

void MakePng(Bytes& png, const uint8_t* pixels, const uint8_t* dac) {
  png.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  PutChunk(png, "IHDR", [](Bytes& out) {
    PutBig(out, ScreenWidth);
    PutBig(out, ScreenHeight);
    // Eight bits, palette, deflate, adaptive filtering, no interlace.
    out.insert(out.end(), {8, 3, 0, 0, 0});
  });
  PutChunk(png, "PLTE", [dac](Bytes& out) {
    for (int i = 0; i < 256 * 3; ++i) out.push_back(WidenDacValue(dac[i]));
  });
  PutChunk(png, "IDAT", [pixels](Bytes& out) { AppendPictureZlib(out, pixels, ScreenWidth, ScreenHeight); });
  PutChunk(png, "IEND", [](Bytes&) {});
}

}  // namespace

bool WritePicture(const std::string& path, const uint8_t* pixels640x480, const uint8_t* dac768, std::string& reason) {
  OutputFile output;
  if (!OpenOutput(path, output, reason)) return false;
  Bytes& png = Scratch.Png;
  MakePng(png, pixels640x480, dac768);
  if (std::fwrite(png.data(), 1, png.size(), output.File) != png.size()) {
    reason = std::strerror(output.ErrorNumber != 0 ? output.ErrorNumber : errno);
    AbandonOutput(output);
    return false;
  }
  return CompleteOutput(output, reason);
}
