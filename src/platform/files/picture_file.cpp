// Writing surface pictures as indexed PNG files with libpng.
#include "platform/files/picture_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/files/output_file.h"

namespace {

// Where libpng's faults go instead of stderr: the program alone speaks, in its own words.
struct PngFault {
  OutputFile* Output;
  const char* Message;  // libpng's own, for a fault that is not a failed write
};

[[noreturn]] void KeepPngError(png_structp png, png_const_charp message) {
  static_cast<PngFault*>(png_get_error_ptr(png))->Message = message;
  png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

void WritePngData(png_structp png, png_bytep data, png_size_t size) {
  OutputFile& output = *static_cast<PngFault*>(png_get_io_ptr(png))->Output;
  if (std::fwrite(data, 1, size, output.File) == size) return;
  if (output.ErrorNumber == 0) output.ErrorNumber = errno;
  png_error(png, "a write failed");
}

void FlushPngData(png_structp) {}

// The libpng part, apart so that no local of the caller lives across its longjmp.
bool WritePng(PngFault& fault, const uint8_t* pixels, const uint8_t* dac) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, KeepPngError, IgnorePngWarning);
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
  png_set_write_fn(png, &fault, WritePngData, FlushPngData);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < ScreenHeight; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * ScreenWidth);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePicture(const std::string& path, const uint8_t* pixels640x480, const uint8_t* dac768, std::string& reason) {
  OutputFile output;
  if (!OpenOutput(path, output, reason)) return false;
  PngFault fault{&output, nullptr};
  if (!WritePng(fault, pixels640x480, dac768)) {
    reason = output.ErrorNumber != 0 ? std::strerror(output.ErrorNumber)
             : fault.Message != nullptr ? fault.Message
                                        : "out of memory";
    AbandonOutput(output);
    return false;
  }
  return CompleteOutput(output, reason);
}
