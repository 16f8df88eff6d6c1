// X window dumps: a big-endian header of 25 words, the window name, the colour map, the pixels.
#include "xwd_image.h"

#include <bit>

namespace {

// The index counts 32-bit words, not bytes, and is not checked here, so the caller must know the
// word exists. Shifting unsigned bytes gives the same value on any host.
uint32_t Word(const std::string& bytes, size_t index) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + index * 4;
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The 8-bit value of one colour component picked out of a pixel by its mask.
uint8_t Component(uint32_t pixel, uint32_t mask) {
  // An empty mask has no lowest set bit: the shift below would be by 32, which is undefined.
  if (mask == 0) return 0;
  const uint32_t value = (pixel & mask) >> std::countr_zero(mask);
  const int bits = std::popcount(mask);
  // Wide components keep their top 8 bits; narrow ones are stretched so that full stays full: of 5
  // bits, 31 gives 255 and 16 gives 131.
  return static_cast<uint8_t>(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1u << bits) - 1));
}

bool Refuse(std::string& error, const char* why) {
  error = why;
  return false;
}

}  // namespace

bool DecodeXwd(const std::string& bytes, ScreenImage& image, std::string& error) {
  // 25 words of 4 bytes, which covers each Word call below.
  if (bytes.size() < 100) return Refuse(error, "dump too short");
  const uint32_t header_size = Word(bytes, 0), version = Word(bytes, 1), format = Word(bytes, 2);
  const uint32_t width = Word(bytes, 4), height = Word(bytes, 5), byte_order = Word(bytes, 7);
  const uint32_t bits_per_pixel = Word(bytes, 11), bytes_per_line = Word(bytes, 12);
  const uint32_t red_mask = Word(bytes, 14), green_mask = Word(bytes, 15), blue_mask = Word(bytes, 16);
  const uint32_t colour_count = Word(bytes, 19);
  if (version != 7 || format != 2) return Refuse(error, "not a ZPixmap dump of version 7");
  if (bits_per_pixel != 32 && bits_per_pixel != 24) return Refuse(error, "not 24 or 32 bits a pixel");
  const size_t pixels_at = header_size + size_t{colour_count} * 12;
  if (bytes.size() < pixels_at + size_t{bytes_per_line} * height) return Refuse(error, "dump cut short");
  // The image is first touched here, so a refused dump leaves it as it was.
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  image.Rgb.assign(size_t{width} * height * 3, 0);
  const size_t pixel_bytes = bits_per_pixel / 8;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Rows are bytes_per_line apart because they may be padded: three 24-bit pixels take 9
      // bytes, perhaps stored as 12.
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + pixels_at + size_t{y} * bytes_per_line +
                      x * pixel_bytes;
      uint32_t pixel = 0;
      // With byte_order 0 the bytes 56 34 12 (hex) make 0x123456, otherwise 0x563412.
      for (size_t b = 0; b < pixel_bytes; ++b)
        pixel |= uint32_t{p[b]} << (byte_order == 0 ? 8 * b : 8 * (pixel_bytes - 1 - b));
      uint8_t* rgb = &image.Rgb[(size_t{y} * width + x) * 3];
      rgb[0] = Component(pixel, red_mask);
      rgb[1] = Component(pixel, green_mask);
      rgb[2] = Component(pixel, blue_mask);
    }
  return true;
}
