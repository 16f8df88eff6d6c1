// The picture's place and scaling in the window: the default mode, the layout of each mode, the
// taps of sharp and nearest scaling, and the conversion of changed parts without seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/shared/picture_scaling.h"

namespace {

// Checks picture scaling from the choice of mode down to single pixels. LayoutPicture gives a
// mode's area and prescale, MakeAxisTaps turns a length and prescale into one tap per picture
// column or row, and ConvertTapped blends surface colours through both sets of taps. The helpers
// build such a picture, convert all or part of it, and compute a floating-point reference.
// TappedSpan closes the loop: it names the picture pixels to convert again after a change on the
// surface.
constexpr auto Whole = ScaleMode::Whole;
constexpr auto Sharp = ScaleMode::Sharp;
constexpr auto Nearest = ScaleMode::Nearest;

// The pointer outlives the object ScaleModeName returns, so this relies on that being a view of
// lasting, zero-terminated text.
const char* Name(ScaleMode mode) { return ScaleModeName(mode).data(); }

// Only spare height counts: 2560 x 1440 at 3x leaves 640 columns free but no rows, and stays
// Whole. The limit itself is still Whole: 120 of 600 rows is a fifth, while 121 of 601 is just
// over it.
TEST(DefaultScaleMode, SharpWhenWholeMultiplesLeaveMoreThanAFifthOfTheHeight) {
  struct Case {
    int Width, Height;
    ScaleMode Mode;
  };
  const Case cases[] = {
      {640, 480, Whole},    // 1x fills it
      {1280, 1024, Whole},  // 2x leaves 64 rows of 1024
      {1280, 960, Whole},   {1920, 1080, Whole},  // 2x leaves 120 of 1080
      {3840, 2160, Whole},                        // 4x leaves 240 of 2160
      {2560, 1440, Whole},  {1366, 768, Sharp},   // 1x leaves 288 of 768
      {1280, 800, Sharp},   {1024, 768, Sharp},   {1600, 900, Sharp},  // too narrow for 2x
      {800, 600, Whole},                                             // 120 of 600: a fifth exactly
      {800, 601, Sharp},    {3000, 2000, Whole},  // 4x leaves 80 of 2000
      {2000, 2000, Sharp},                        // the width allows 3x: 560 of 2000
  };
  for (const Case& c : cases)
    EXPECT_STREQ(Name(DefaultScaleMode(c.Width, c.Height)), Name(c.Mode)) << c.Width << " x " << c.Height;
}

TEST(ScaleModeNames, ReadBackAndStepRound) {
  ScaleMode mode = Whole;
  for (const char* name : {"whole", "sharp", "nearest"}) {
    ASSERT_TRUE(ScaleModeFromName(name, mode)) << name;
    EXPECT_STREQ(Name(mode), name);
  }
  // Names must match exactly: case, a trailing space and two names run together all fail.
  for (const char* bad : {"", "Sharp", "sharp ", "auto", "wholesharp"}) EXPECT_FALSE(ScaleModeFromName(bad, mode)) << bad;
  EXPECT_EQ(NextScaleMode(Whole), Sharp);
  EXPECT_EQ(NextScaleMode(Sharp), Nearest);
  EXPECT_EQ(NextScaleMode(Nearest), Whole);
}

// Sharp and nearest take the largest 4:3 area, rounded down: 800 rows give 1066 columns, and (1280
// - 1066) / 2 = 107 centres them. Sharp's prescale is the height over 480 rounded up, so 768 / 480
// = 1.6 gives 2; nearest keeps 1, and whole uses its multiple.
TEST(LayoutPicture, PlacesEachModeCentredAtItsSize) {
  struct Case {
    ScaleMode Mode;
    int Width, Height;
    PixelArea Area;
    int Prescale;
  };
  const Case cases[] = {
      {Whole, 1366, 768, {363, 144, 640, 480}, 1},     {Sharp, 1366, 768, {171, 0, 1024, 768}, 2},
      {Nearest, 1366, 768, {171, 0, 1024, 768}, 1},    {Whole, 1280, 800, {320, 160, 640, 480}, 1},
      {Sharp, 1280, 800, {107, 0, 1066, 800}, 2},      {Nearest, 1280, 800, {107, 0, 1066, 800}, 1},
      {Whole, 1920, 1080, {320, 60, 1280, 960}, 2},    {Sharp, 1920, 1080, {240, 0, 1440, 1080}, 3},
      {Whole, 3840, 2160, {640, 120, 2560, 1920}, 4},  {Sharp, 3840, 2160, {480, 0, 2880, 2160}, 5},
      {Nearest, 3840, 2160, {480, 0, 2880, 2160}, 1},  {Whole, 640, 480, {0, 0, 640, 480}, 1},
      {Sharp, 640, 480, {0, 0, 640, 480}, 1},          {Sharp, 1280, 960, {0, 0, 1280, 960}, 2},
      {Sharp, 1000, 1000, {0, 125, 1000, 750}, 2},     // narrow: the width sets the size
      {Nearest, 1000, 1000, {0, 125, 1000, 750}, 1},
  };
  for (const Case& c : cases) {
    const PictureLayout layout = LayoutPicture(c.Mode, c.Width, c.Height);
    SCOPED_TRACE(std::string(Name(c.Mode)) + " in " + std::to_string(c.Width) + " x " + std::to_string(c.Height));
    EXPECT_EQ(layout.Mode, c.Mode);
    EXPECT_EQ(layout.Area.X, c.Area.X);
    EXPECT_EQ(layout.Area.Y, c.Area.Y);
    EXPECT_EQ(layout.Area.W, c.Area.W);
    EXPECT_EQ(layout.Area.H, c.Area.H);
    EXPECT_EQ(layout.Prescale, c.Prescale);
  }
}

// One axis at a time: source is 640 for columns or 480 for rows, and length is the picture's size
// along that axis, which is also the number of taps written.
std::vector<AxisTap> Taps(ScaleMode mode, int source, int prescale, int length) {
  std::vector<AxisTap> taps(static_cast<size_t>(length));
  MakeAxisTaps(mode, source, prescale, length, taps.data());
  return taps;
}

// Nearest takes the surface pixel under each picture pixel's centre; so does sharp at a whole
// multiple, where there is nothing to blend.
TEST(MakeAxisTaps, NearestAndWholeMultiplesTakeThePixelUnderTheCentre) {
  struct Case {
    ScaleMode Mode;
    int Source, Prescale, Length;
  };
  for (const Case& c : {Case{Nearest, 640, 1, 1024}, Case{Nearest, 480, 1, 800}, Case{Nearest, 640, 1, 2880},
                        Case{Sharp, 640, 2, 1280}, Case{Sharp, 480, 3, 1440}, Case{Whole, 640, 4, 2560}}) {
    SCOPED_TRACE(std::string(Name(c.Mode)) + " to " + std::to_string(c.Length));
    const std::vector<AxisTap> taps = Taps(c.Mode, c.Source, c.Prescale, c.Length);
    for (int i = 0; i < c.Length; ++i) {
      // Multiplying before dividing keeps a centre that falls on an edge exact: from 640 to 2880,
      // pixel 4 gives 4.5 * 640 / 2880 = 1, and floor takes surface pixel 1.
      const int centre = static_cast<int>(std::floor((i + 0.5) * c.Source / c.Length));
      ASSERT_EQ(taps[i].First, centre) << "at " << i;
      ASSERT_EQ(taps[i].Second, centre) << "at " << i;
      ASSERT_EQ(taps[i].Weight, 0) << "at " << i;
    }
  }
}

// Sharp blends only neighbours, only across the edges of surface pixels, and every picture pixel
// that lies wholly inside one surface pixel takes that pixel alone.
TEST(MakeAxisTaps, SharpBlendsNeighboursOnlyAtEdges) {
  struct Case {
    int Source, Prescale, Length;
  };
  for (const Case& c : {Case{640, 2, 1024}, Case{480, 2, 768}, Case{640, 2, 1066}, Case{480, 2, 800},
                        Case{640, 3, 1440}, Case{640, 5, 2880}, Case{480, 5, 2160}}) {
    SCOPED_TRACE("to " + std::to_string(c.Length));
    const std::vector<AxisTap> taps = Taps(Sharp, c.Source, c.Prescale, c.Length);
    // Counts picture pixels inside one surface pixel. From 640 to 1024, 4 of every 8 cross an
    // edge, so 512 are left, well over the third asked for below.
    int alone = 0;
    for (int i = 0; i < c.Length; ++i) {
      const AxisTap tap = taps[i];
      ASSERT_LT(tap.Weight, 256);
      // Weight is the share of Second in 256ths. With no share, Second repeats First, so the last
      // tap need not name a pixel past the surface.
      ASSERT_EQ(tap.Second, tap.Weight == 0 ? tap.First : tap.First + 1) << "at " << i;
      if (i > 0) {
        // Taps that never step back keep the readers of a changed part together, which TappedSpan
        // needs to describe them by one begin and end.
        ASSERT_GE(tap.First, taps[i - 1].First) << "at " << i;
      }
      // The part of the surface the picture pixel covers.
      const double left = static_cast<double>(i) * c.Source / c.Length;
      // From 640 to 1024, picture pixel 1 covers 0.625 to 1.25, so it may blend surface pixels 0
      // and 1 but no others.
      const double right = static_cast<double>(i + 1) * c.Source / c.Length;
      ASSERT_GE(tap.First, std::floor(left)) << "at " << i;
      ASSERT_LE(tap.Second, std::floor(right)) << "at " << i;
      // The small subtraction counts a pixel that ends exactly on an edge as inside: from 640 to
      // 1024, pixel 7 covers 4.375 to 5 and touches only surface pixel 4.
      if (std::floor(left) == std::floor(right - 1e-9)) {
        ASSERT_EQ(tap.Weight, 0) << "inside surface pixel " << std::floor(left) << " at " << i;
        ++alone;
      }
    }
    // Crisp: most of the picture is not blended.
    EXPECT_GT(alone, c.Length / 3);
  }
}

// The surface enlarged with nearest-neighbour, then filtered linearly to the picture's size, in
// floating point: what the taps must give.
std::vector<uint32_t> PrescaledThenFiltered(const std::vector<uint8_t>& surface, const uint32_t* colours, int prescale,
                                            int width, int height) {
  const int big_w = 640 * prescale, big_h = 480 * prescale;
  // Reads one colour byte of the enlarged surface without building it: dividing by prescale leads
  // back to the surface pixel, so at prescale 2 column 3 is surface column 1. Clamping repeats the
  // border for a neighbour beyond it.
  auto channel = [&](int x, int y, int shift) {
    x = std::clamp(x, 0, big_w - 1);
    y = std::clamp(y, 0, big_h - 1);
    return static_cast<double>((colours[surface[static_cast<size_t>(y / prescale) * 640 + x / prescale]] >> shift) & 255);
  };
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Lines up pixel centres: for 1024 columns at prescale 2, column 1 gives 1.5 * 1280 / 1024 -
      // 0.5 = 1.375, that is 0.625 of enlarged column 1 and 0.375 of column 2. The floor of 0
      // keeps fx from going negative when the picture is larger than the enlarged surface.
      const double sx = std::max(0.0, (x + 0.5) * big_w / width - 0.5);
      const double sy = std::max(0.0, (y + 0.5) * big_h / height - 0.5);
      const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
      const double fx = sx - x0, fy = sy - y0;
      uint32_t pixel = 0;
      // Each byte is blended on its own, so rounding in one channel cannot carry into the next.
      for (int shift = 0; shift < 32; shift += 8) {
        const double top = channel(x0, y0, shift) * (1 - fx) + channel(x0 + 1, y0, shift) * fx;
        const double bottom = channel(x0, y0 + 1, shift) * (1 - fx) + channel(x0 + 1, y0 + 1, shift) * fx;
        pixel |= static_cast<uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
      }
      out[static_cast<size_t>(y) * width + x] = pixel;
    }
  return out;
}

// A picture with the taps that fill it. Pixels has no margin between rows, and Scratch holds two
// picture rows for ConvertTapped to work in.
struct Picture {
  int Width, Height;
  std::vector<AxisTap> Columns, Rows;
  std::vector<uint32_t> Pixels;
  std::vector<uint32_t> Scratch;
};

// The fill's top byte is 0xDE while RandomColours sets 0xFF, so a pixel left unwritten cannot pass
// the comparison with the reference.
Picture MakePicture(ScaleMode mode, int width, int height, int prescale) {
  Picture picture{width, height, Taps(mode, 640, prescale, width), Taps(mode, 480, prescale, height),
                  std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xDEADBEEFu),
                  std::vector<uint32_t>(2 * static_cast<size_t>(width))};
  return picture;
}

// The part is in picture coordinates and the taps are passed from their start, but out must point
// at the part's first pixel. The pitch stays that of the full picture: a part at column 64, row 10
// of a 1024-wide picture begins at pixel 10 * 1024 + 64 = 10304.
void Convert(const std::vector<uint8_t>& surface, const uint32_t* colours, Picture& picture, PixelArea part) {
  uint8_t* out = reinterpret_cast<uint8_t*>(picture.Pixels.data() + static_cast<size_t>(part.Y) * picture.Width + part.X);
  ConvertTapped(surface.data(), colours, picture.Columns.data(), picture.Rows.data(), part, out, picture.Width * 4,
                picture.Scratch.data());
}

// The same seed gives the same surface on every run. The top byte is taken because the low bits of
// such a generator repeat after short periods.
std::vector<uint8_t> RandomSurface(uint32_t seed) {
  std::vector<uint8_t> surface(640 * 480);
  for (uint8_t& pixel : surface) {
    seed = seed * 1664525u + 1013904223u;
    pixel = static_cast<uint8_t>(seed >> 24);
  }
  return surface;
}

// Every colour is opaque, so blending must leave the top byte at 255; the comparisons include that
// byte.
void RandomColours(uint32_t* colours) {
  uint32_t seed = 99;
  for (int c = 0; c < 256; ++c) {
    seed = seed * 1664525u + 1013904223u;
    colours[c] = seed | 0xFF000000u;
  }
}

TEST(ConvertTapped, SharpIsTheWholeMultipleFilteredLinearly) {
  const std::vector<uint8_t> surface = RandomSurface(5);
  uint32_t colours[256];
  RandomColours(colours);
  struct Case {
    int Width, Height, Prescale;
  };
  for (const Case& c : {Case{1024, 768, 2}, Case{1066, 800, 2}, Case{1440, 1080, 3}, Case{2880, 2160, 5}}) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    Picture picture = MakePicture(Sharp, c.Width, c.Height, c.Prescale);
    Convert(surface, colours, picture, {0, 0, c.Width, c.Height});
    const std::vector<uint32_t> expected = PrescaledThenFiltered(surface, colours, c.Prescale, c.Width, c.Height);
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((picture.Pixels[i] >> shift) & 255) -
                                         static_cast<int>((expected[i] >> shift) & 255)));
    // Weights in 256ths and two roundings: at most one step of a channel apart.
    EXPECT_LE(worst, 1);
  }
}

// A change converted alone, over the picture pixels TappedSpan names, gives the same picture as
// converting the whole surface again: no seams at the edges of the changed part.
TEST(ConvertTapped, AChangedPartAloneGivesTheWholeConversion) {
  uint32_t colours[256];
  RandomColours(colours);
  struct Case {
    ScaleMode Mode;
    int Width, Height, Prescale;
    SurfaceRect Changed;
  };
  const Case cases[] = {
      {Sharp, 1024, 768, 2, {45, 60, 294, 309}},   {Sharp, 1066, 800, 2, {0, 0, 7, 0}},
      {Sharp, 2880, 2160, 5, {632, 470, 639, 479}}, {Nearest, 1024, 768, 1, {345, 60, 594, 309}},
      {Nearest, 1066, 800, 1, {8, 1, 15, 478}},      {Sharp, 1440, 1080, 3, {100, 200, 107, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.Mode)) + " " + std::to_string(c.Width) + " x " + std::to_string(c.Height));
    std::vector<uint8_t> surface = RandomSurface(7);
    Picture partly = MakePicture(c.Mode, c.Width, c.Height, c.Prescale);
    Convert(surface, colours, partly, {0, 0, c.Width, c.Height});
    // XOR with a nonzero value changes every index in the rect, whose bounds are inclusive.
    for (int y = c.Changed.Y1; y <= c.Changed.Y2; ++y)
      for (int x = c.Changed.X1; x <= c.Changed.X2; ++x) surface[static_cast<size_t>(y) * 640 + x] ^= 0x5A;
    // The surface range is inclusive and the span half-open. In the first case, columns 45 to 294
    // at 1.6 picture pixels each give Begin 72 and End 472.
    const TapSpan columns = TappedSpan(partly.Columns.data(), c.Width, c.Changed.X1, c.Changed.X2);
    const TapSpan rows = TappedSpan(partly.Rows.data(), c.Height, c.Changed.Y1, c.Changed.Y2);
    ASSERT_LT(columns.Begin, columns.End);
    ASSERT_LT(rows.Begin, rows.End);
    Convert(surface, colours, partly, {columns.Begin, rows.Begin, columns.End - columns.Begin, rows.End - rows.Begin});
    // Converted from scratch after the change, so it holds nothing of the earlier picture that
    // partly still shows outside its spans.
    Picture wholly = MakePicture(c.Mode, c.Width, c.Height, c.Prescale);
    Convert(surface, colours, wholly, {0, 0, c.Width, c.Height});
    int differing = 0;
    for (size_t i = 0; i < wholly.Pixels.size(); ++i) differing += partly.Pixels[i] != wholly.Pixels[i];
    EXPECT_EQ(differing, 0);
    // And the span is no wider than the change needs: one picture pixel beyond it at most.
    const double per_pixel = static_cast<double>(c.Width) / 640;
    // The 2 allows one extra column on each side: 250 changed columns at 1.6 allow 402, and the
    // first case needs 400.
    EXPECT_LE(columns.End - columns.Begin, (c.Changed.X2 - c.Changed.X1 + 1) * per_pixel + 2);
  }
}

TEST(TappedSpan, NamesThePixelsThatReadTheSurfacePixels) {
  // Nearest from 4 to 6: taps 0 1 1 2 3 3 (centres at 0.33, 1, 1.67, 2.33, 3, 3.67).
  const std::vector<AxisTap> taps = Taps(Nearest, 4, 1, 6);
  struct Case {
    int First, Last, Begin, End;
  };
  // Surface pixels 1 to 2 are read by taps 1, 2 and 3, so the span begins at 1 and ends at 4, one
  // past the last reader.
  for (const Case& c : {Case{0, 0, 0, 1}, Case{1, 1, 1, 3}, Case{1, 2, 1, 4}, Case{3, 3, 4, 6}, Case{0, 3, 0, 6}}) {
    const TapSpan span = TappedSpan(taps.data(), 6, c.First, c.Last);
    EXPECT_EQ(span.Begin, c.Begin) << c.First << ".." << c.Last;
    EXPECT_EQ(span.End, c.End) << c.First << ".." << c.Last;
  }
}

}  // namespace
