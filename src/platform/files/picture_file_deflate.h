// The compressed image data of an indexed PNG picture, made for palette pictures of large even areas.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Appends to out the zlib stream of the picture's rows (width x height palette indices, row by
// row, width below 65534), each row behind filter byte 0. One deflate block under Huffman codes made for it: each
// byte is a literal or starts the longest of three copies (a run of the byte before, the row
// above, the last place with the same four bytes), so the cost follows the picture's detail
// rather than its size. The same input always gives the same bytes. Rows the same as in the
// last picture appended, under rows that are too, cost only their comparison.
void AppendPictureZlib(std::vector<uint8_t>& out, const uint8_t* pixels, int width, int height);

constexpr uint32_t AdlerModulus = 65521;

// What Adler-32 needs of some bytes, modulo AdlerModulus: their sum, and the sum of each byte
// times how many bytes from it to the end (itself included).
struct AdlerParts {
  uint32_t Sum, Weighted;
};
AdlerParts AdlerPartsOf(const uint8_t* data, size_t size);

// The Adler-32 checksum of data, as zlib defines it.
uint32_t PictureAdler32(const uint8_t* data, size_t size);

// The CRC-32 of data, as PNG's chunks carry it.
uint32_t PictureCrc32(const uint8_t* data, size_t size);
