// Reading a screen dump in X window dump format (what xwd writes) as RGB pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScreenImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;  // Width * Height * 3, row by row
  const uint8_t* At(int x, int y) const { return &Rgb[(static_cast<size_t>(y) * Width + x) * 3]; }
};

// Decodes a true-colour dump of 24 or 32 bits a pixel; false with the reason in error otherwise.
bool DecodeXwd(const std::string& bytes, ScreenImage& image, std::string& error);
