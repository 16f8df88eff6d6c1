// Reading an animated GIF with giflib as a viewer shows it: every frame composed over the ones
// before, with its delay, its rectangle and whether it carries its own colour table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GifFrame {
  int DelayCs = 0;
  int Left = 0, Top = 0, Width = 0, Height = 0;  // the rectangle the frame stores
  bool LocalColours = false;
  std::vector<uint8_t> Rgb;  // the whole picture after this frame, row by row
};

struct GifMovie {
  int Width = 0, Height = 0;
  bool Loops = false;  // the NETSCAPE2.0 loop block is there
  std::vector<GifFrame> Frames;
};

// Throws std::runtime_error when the file cannot be read or is not a GIF.
GifMovie ReadGif(const std::string& path);
