// Reading the indexed PNG pictures that zolt2-script writes, for the picture tools.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct IndexedPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;         // palette indices, row by row
  std::array<uint8_t, 768> Colours{};  // red, green, blue per index
};

// Reads an 8-bit indexed PNG; on any fault writes one line on stderr and exits with status 1.
IndexedPicture ReadIndexedPng(const std::string& path);
// Writes an 8-bit colour-mapped PNG: pixels index colourmap, four bytes (red, green, blue, alpha)
// a colour, entries colours (1 to 256); false on failure.
bool WriteColourMappedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                          const std::vector<uint8_t>& colourmap, int entries);
