// Cuts the ball preview out of a picture of the setup screen and writes it as the program's icon
// (colour-mapped, with only the colours it holds):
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
  // Written colour-mapped with only the colours the square holds: the smallest file, as a site wants.
  std::vector<int> slot(256, -1);
  std::vector<uint8_t> colourmap;
  std::vector<uint8_t> pixels(static_cast<std::size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const uint8_t index = picture.Pixels[static_cast<std::size_t>(y0 + y / scale) * picture.Width + (x0 + x / scale)];
      if (slot[index] < 0) {
        slot[index] = static_cast<int>(colourmap.size() / 4);
        for (int c = 0; c < 3; ++c) colourmap.push_back(picture.Colours[index * 3 + c]);
        colourmap.push_back(index == 0 ? 0 : 255);
      }
      pixels[static_cast<std::size_t>(y) * side + x] = static_cast<uint8_t>(slot[index]);
    }
  }
  if (!WriteColourMappedPng(argv[6], side, side, pixels, colourmap, static_cast<int>(colourmap.size() / 4))) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[6]);
    return 1;
  }
  return 0;
}
