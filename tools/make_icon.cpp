// Cuts the ball preview out of a picture of the setup screen and writes it as the program's icon:
// make_icon PICTURE X Y SIZE SCALE OUT.png. Colour 0 (the background) becomes transparent.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "indexed_png.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: make_icon PICTURE X Y SIZE SCALE OUT.png\n");
    return 2;
  }
  const IndexedPicture picture = ReadIndexedPng(argv[1]);
  const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]);
  const int size = std::atoi(argv[4]), scale = std::atoi(argv[5]);
  if (size <= 0 || scale <= 0 || x0 < 0 || y0 < 0 || x0 + size > picture.Width || y0 + size > picture.Height) {
    std::fprintf(stderr, "make_icon: the square lies outside the picture\n");
    return 2;
  }
  const int side = size * scale;
  std::vector<uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const uint8_t index = picture.Pixels[static_cast<std::size_t>(y0 + y / scale) * picture.Width + (x0 + x / scale)];
      uint8_t* out = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
      for (int c = 0; c < 3; ++c) out[c] = picture.Colours[index * 3 + c];
      out[3] = index == 0 ? 0 : 255;
    }
  }
  if (!WriteRgbaPng(argv[6], side, side, rgba)) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[6]);
    return 1;
  }
  return 0;
}
