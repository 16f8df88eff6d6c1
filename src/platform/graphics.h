// Graphics surface: one 640 x 480 screen of palette indices, the built-in 8 x 8 font and the DAC.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int16_t ScreenWidth = 640;
constexpr int16_t ScreenHeight = 480;
constexpr int16_t SolidFill = 1;
constexpr int16_t CopyPut = 0;

// Opens the 640 x 480, 256-colour surface, all colour 0. Does not report failure: when the
// surface could not be opened, the first drawing call ends the program (status 1, one line on stderr).
void InitGraph();
// Whole surface to colour 0.
void ClearDevice();
// Colour of text drawn by OutTextXY.
void SetColor(uint8_t color);
// Fill used by Bar; only the solid pattern exists.
void SetFillStyle(int16_t pattern, uint8_t color);
// Filled rectangle in the fill colour, both corners inclusive, no outline.
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Text in the 8 x 8 font: character n occupies x + 8n .. x + 8n + 7, rows y .. y + 7;
// lit pixels take the current colour, the others are left untouched.
void OutTextXY(int16_t x, int16_t y, std::string_view text);
// Colour index at (x, y); 0 outside the surface.
uint8_t GetPixel(int16_t x, int16_t y);
void PutPixel(int16_t x, int16_t y, uint8_t color);
// Copies an image block (16-bit LE width - 1, 16-bit LE height - 1, pixels row by row) with its
// top-left at (x, y), replacing what was there. Only CopyPut exists. Parts off the surface are clipped.
void PutImage(int16_t x, int16_t y, const uint8_t* image, int16_t mode);
// Closes the surface: the window goes away and the text screen is back.
void CloseGraph();

// One DAC register, six bits per component (values above 63 keep their low six bits).
void SetDacRegister(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// All 256 DAC registers from a 768-byte table, red, green, blue per entry, entry 0 first.
void LoadDacTable(const uint8_t* table);
