// Pictures of the surface as 8-bit indexed PNG files.
#pragma once
#include <cstdint>
#include <string>

// Writes 640 x 480 palette indices (row by row) as an indexed PNG whose palette is the DAC
// (256 x red, green, blue, six bits each) widened to eight bits by (v * 255 + 31) / 63.
// The same inputs always give the same bytes. The file appears complete or not at all; false
// with reason set (a few words, nothing printed) if it cannot be written.
bool WritePicture(const std::string& path, const uint8_t* pixels640x480, const uint8_t* dac768, std::string& reason);
