// Writing surface pictures as indexed PNG files with libpng.
#include "platform/script/picture_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

// Six-bit DAC value to eight bits, rounded to nearest.
png_byte WidenDacValue(uint8_t value) { return static_cast<png_byte>(((value & 63) * 255 + 31) / 63); }

// The libpng part, apart so that no local of the caller lives across its longjmp.
bool WritePng(std::FILE* file, const uint8_t* pixels, const uint8_t* dac) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    palette[i].red = WidenDacValue(dac[i * 3]);
    palette[i].green = WidenDacValue(dac[i * 3 + 1]);
    palette[i].blue = WidenDacValue(dac[i * 3 + 2]);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < Height; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * Width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePicture(const std::string& path, const uint8_t* pixels640x480, const uint8_t* dac768) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = WritePng(file, pixels640x480, dac768);
  return std::fclose(file) == 0 && written;
}
