// Decoding a GIF with giflib and composing its frames (each frame stays: no disposal).
#include "gif_reader.h"

#include <gif_lib.h>

#include <cstring>
#include <stdexcept>

// Decodes a whole GIF and replays it on one RGB canvas that is kept from frame to frame, so each
// stored frame holds the full picture at that point and not just its own rectangle. A file that
// cannot be opened or decoded, or a frame with no colour table, ends in a runtime_error.
GifMovie ReadGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) throw std::runtime_error("cannot open " + path + ": " + GifErrorString(error));
  if (DGifSlurp(gif) != GIF_OK) {
    // The reason is copied out first because closing frees gif, and its Error field with it.
    const std::string reason = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    throw std::runtime_error("cannot decode " + path + ": " + reason);
  }
  GifMovie movie;
  movie.Width = gif->SWidth;
  movie.Height = gif->SHeight;
  std::vector<uint8_t> canvas(static_cast<size_t>(movie.Width) * movie.Height * 3, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      // The length is compared before the bytes, which carry no terminator; a match on any frame
      // marks the whole movie as looping.
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
        movie.Loops = true;
    }
    GifFrame frame;
    GraphicsControlBlock control{};
    // A frame without a graphics control block keeps the default delay of 0.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) frame.DelayCs = control.DelayTime;
    const GifImageDesc& desc = image.ImageDesc;
    frame.Left = desc.Left;
    frame.Top = desc.Top;
    frame.Width = desc.Width;
    frame.Height = desc.Height;
    frame.LocalColours = desc.ColorMap != nullptr;
    // A frame's own colour table takes precedence over the global one.
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr) throw std::runtime_error(path + ": a frame without colours");
    for (int y = 0; y < desc.Height; ++y)
      for (int x = 0; x < desc.Width; ++x) {
        const GifColorType& c = map->Colors[image.RasterBits[static_cast<size_t>(y) * desc.Width + x]];
        uint8_t* at = &canvas[(static_cast<size_t>(desc.Top + y) * movie.Width + desc.Left + x) * 3];
        at[0] = c.Red;
        at[1] = c.Green;
        at[2] = c.Blue;
      }
    // This has to be a copy, since the next frame is drawn over the same canvas.
    frame.Rgb = canvas;
    movie.Frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return movie;
}
