// The compressed image data of an indexed PNG picture, made for palette pictures of large even areas.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Appends to out the zlib stream of the picture's rows (width x height palette indices, row by
// row), each row behind filter byte 0. One deflate block under Huffman codes made for it: each
// byte is a literal or starts the longest of three copies (a run of the byte before, the row
// above, the last place with the same four bytes), so the cost follows the picture's detail
// rather than its size. The same input always gives the same bytes.
void AppendPictureZlib(std::vector<uint8_t>& out, const uint8_t* pixels, int width, int height);

// The Adler-32 checksum of data, as zlib defines it.
uint32_t PictureAdler32(const uint8_t* data, size_t size);

// The CRC-32 of data, as PNG's chunks carry it.
uint32_t PictureCrc32(const uint8_t* data, size_t size);
