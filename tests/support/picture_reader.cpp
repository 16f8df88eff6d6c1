// Reading the indexed PNG pictures that zolt2-script writes, with libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "script_runner.h"

namespace {

// Loads a 640 x 480 palette PNG into a Picture, one byte per pixel plus 256 RGB colours, and
// rejects other formats instead of converting them. ReadPicture owns the file and the pixel
// buffer; DecodePicture makes the libpng calls and reports a fault as text, which ReadPicture
// turns into an exception. The file is closed on that path too, through this deleter.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The libpng part; returns an empty string on success, else what was wrong. Apart from the
// caller so that no object with a destructor lives across libpng's longjmp.
const char* DecodePicture(std::FILE* file, Picture& picture) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return "libpng cannot start";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return "libpng cannot start";
  }
  // An error in any libpng call below jumps back here with a nonzero value, so this must be set
  // before reading starts.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return "not a readable PNG";
  }
  png_init_io(png, file);
  png_read_info(png, info);
  const char* fault = nullptr;
  png_colorp palette = nullptr;
  int palette_size = 0;
  if (png_get_image_width(png, info) != 640 || png_get_image_height(png, info) != 480) {
    fault = "not 640 x 480";
  } else if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    fault = "not 8-bit indexed";
  } else if (png_get_PLTE(png, info, &palette, &palette_size) == 0 || palette_size != 256) {
    fault = "the palette does not have 256 entries";
  }
  if (fault == nullptr) {
    // The palette belongs to info, so its colours are copied before the structures are destroyed.
    for (int i = 0; i < 256; ++i) {
      picture.Colours[static_cast<size_t>(i) * 3] = palette[i].red;
      picture.Colours[static_cast<size_t>(i) * 3 + 1] = palette[i].green;
      picture.Colours[static_cast<size_t>(i) * 3 + 2] = palette[i].blue;
    }
    // Rows go straight into Pixels, which the caller must already have sized; the format check
    // above guarantees one byte per pixel.
    for (int y = 0; y < 480; ++y) png_read_row(png, picture.Pixels.data() + static_cast<size_t>(y) * 640, nullptr);
    // Reading on to the end makes a file cut off after its last row count as unreadable.
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return fault;
}

}  // namespace

Picture ReadPicture(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("cannot open the picture " + path);
  Picture picture;
  picture.Pixels.assign(640 * 480, 0);
  if (const char* fault = DecodePicture(file.get(), picture)) throw std::runtime_error(path + ": " + fault);
  return picture;
}
