// libpng glue of the picture tools.
#include "indexed_png.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Ends the process without unwinding the stack, so callers' destructors do not run; an open stream
// is closed by the C library's exit handling.
[[noreturn]] void Fail(const std::string& path, const char* why) {
  std::fprintf(stderr, "picture tools: %s: %s\n", path.c_str(), why);
  std::exit(1);
}
struct FileCloser {
  // unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

IndexedPicture ReadIndexedPng(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) Fail(path, "cannot open");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&image, file.get())) Fail(path, image.message);
  // Must precede the assignment below, which replaces the file's own format with the wanted one.
  if ((image.format & PNG_FORMAT_FLAG_COLORMAP) == 0) Fail(path, "not an indexed picture");
  // Gives one byte a pixel and three a colour; both size macros below depend on it.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  IndexedPicture picture;
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  picture.Pixels.resize(PNG_IMAGE_SIZE(image));
  std::vector<uint8_t> colourmap(PNG_IMAGE_COLORMAP_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.Pixels.data(), 0, colourmap.data())) Fail(path, image.message);
  // A 16-colour palette fills 48 bytes; the other 720 stay zero.
  for (std::size_t i = 0; i < colourmap.size() && i < picture.Colours.size(); ++i) picture.Colours[i] = colourmap[i];
  return picture;
}

bool WriteColourMappedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                          const std::vector<uint8_t>& colourmap, int entries) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(entries);
  // Stride 0 means rows lie without padding. Only bare pointers are passed, so pixels must hold
  // width * height bytes and colourmap 4 * entries.
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, colourmap.data()) != 0;
}
