// The pictures' deflate and checksums against zlib: every stream inflates to the rows it was made of.
#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "platform/files/picture_file_deflate.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The rows behind their filter bytes, as the stream must inflate.
Bytes FilteredRows(const Bytes& pixels, int width, int height) {
  Bytes rows;
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
  }
  return rows;
}

// zlib's inflate of the whole stream, which checks its checksum; empty when it fails.
Bytes Inflated(const Bytes& stream, size_t size) {
  Bytes out(size + 1);
  uLongf out_size = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &out_size, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) return {};
  out.resize(out_size);
  return out;
}

struct Shape {
  const char* Name;
  int Width, Height;
  Bytes Pixels;
};

std::vector<Shape> Shapes() {
  std::mt19937 random(20);
  auto byte = [&random] { return static_cast<uint8_t>(random() & 0xFF); };
  std::vector<Shape> shapes;
  shapes.push_back({"one pixel", 1, 1, {7}});
  shapes.push_back({"three pixels", 3, 1, {5, 5, 5}});
  shapes.push_back({"one column", 1, 5, {1, 1, 2, 2, 2}});
  shapes.push_back({"even screen", 640, 480, Bytes(640 * 480, 0)});
  Bytes noise(640 * 480);
  for (uint8_t& b : noise) b = byte();
  shapes.push_back({"noise", 640, 480, noise});
  // Each row the one above with a few bytes changed: copies of a row up, cut short.
  Bytes rows(640 * 480);
  for (int x = 0; x < 640; ++x) rows[x] = byte();
  for (size_t i = 640; i < rows.size(); ++i) rows[i] = random() % 50 == 0 ? byte() : rows[i - 640];
  shapes.push_back({"changed rows", 640, 480, rows});
  // Runs of 1 to 600 bytes of four values: runs past a copy's longest and across rows.
  Bytes runs;
  while (runs.size() < 250 * 300) runs.insert(runs.end(), 1 + random() % 600, static_cast<uint8_t>(random() % 4));
  runs.resize(250 * 300);
  shapes.push_back({"runs", 250, 300, runs});
  // A block of noise again after 40000 bytes: beyond the window, so no copy may reach it.
  Bytes far(100 * 900);
  for (size_t i = 0; i < far.size(); ++i) far[i] = i >= 40000 ? far[i - 40000] : byte();
  shapes.push_back({"repeat beyond the window", 100, 900, far});
  // Halved chances from value to value: Huffman alone would give codes over 15 bits.
  Bytes skewed(640 * 480);
  for (uint8_t& b : skewed) b = static_cast<uint8_t>(std::countr_zero(static_cast<uint32_t>(random()) | 0x1000000u));
  shapes.push_back({"skewed values", 640, 480, skewed});
  return shapes;
}

TEST(PictureDeflate, EveryShapeInflatesToItsRowsAndTheSameBytesEachTime) {
  for (const Shape& shape : Shapes()) {
    const Bytes rows = FilteredRows(shape.Pixels, shape.Width, shape.Height);
    Bytes stream = {0xAA};  // appended after what is there
    AppendPictureZlib(stream, shape.Pixels.data(), shape.Width, shape.Height);
    ASSERT_EQ(stream[0], 0xAA) << shape.Name;
    stream.erase(stream.begin());
    EXPECT_EQ(Inflated(stream, rows.size()), rows) << shape.Name;
    Bytes again;
    AppendPictureZlib(again, shape.Pixels.data(), shape.Width, shape.Height);
    EXPECT_EQ(again, stream) << shape.Name;
  }
}

TEST(PictureDeflate, EvenAreasCostLittle) {
  // A row of one colour is three copies (of at most 258 bytes) of a few bits each.
  const Bytes even(640 * 480, 3);
  Bytes stream;
  AppendPictureZlib(stream, even.data(), 640, 480);
  EXPECT_LT(stream.size(), 3u * 480u);
}

// Rows kept from the picture before must give the bytes a picture gets after any other: after
// one of another size, after noise, and after pictures that differ from it in a few rows.
TEST(PictureDeflate, ThePictureBeforeChangesNoByte) {
  std::mt19937 random(5);
  Bytes picture(640 * 480);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = random() % 9 == 0 ? static_cast<uint8_t>(random() % 6) : picture[i > 0 ? i - 1 : 0];
  Bytes reference;
  AppendPictureZlib(reference, picture.data(), 1, 7);  // another size: nothing is kept
  reference.clear();
  AppendPictureZlib(reference, picture.data(), 640, 480);
  std::vector<Bytes> before;
  Bytes noise(640 * 480);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  before.push_back(noise);
  for (size_t row : {0u, 1u, 240u, 478u, 479u}) {
    Bytes changed = picture;
    for (size_t x = 0; x < 640; x += 37) changed[row * 640 + x] ^= 0x55;
    before.push_back(changed);
  }
  before.push_back(picture);
  for (size_t k = 0; k < before.size(); ++k) {
    Bytes first, stream;
    AppendPictureZlib(first, before[k].data(), 640, 480);
    EXPECT_EQ(Inflated(first, 641 * 480), FilteredRows(before[k], 640, 480)) << "picture " << k;
    AppendPictureZlib(stream, picture.data(), 640, 480);
    EXPECT_EQ(stream, reference) << "after picture " << k;
  }
}

TEST(PictureChecksums, AgreeWithZlibAtEveryLength) {
  std::mt19937 random(7);
  Bytes data(20000);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random() & 0xFF);
  const Bytes full(20000, 255);  // the largest sums a block can reach
  for (const Bytes* bytes : {static_cast<const Bytes*>(&data), &full}) {
    for (size_t size : {0u, 1u, 3u, 15u, 16u, 17u, 4095u, 4096u, 4097u, 8200u, 20000u}) {
      EXPECT_EQ(PictureAdler32(bytes->data(), size), adler32(1, bytes->data(), static_cast<uInt>(size))) << size;
      EXPECT_EQ(PictureCrc32(bytes->data(), size), crc32(0, bytes->data(), static_cast<uInt>(size))) << size;
    }
  }
}

}  // namespace
