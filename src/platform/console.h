// Console services: keyboard without echo, PC speaker, delays, the text screen and the exit.
#pragma once
#include <cstdint>
#include <string_view>

// The codes of the keys the program reacts to, as ReadKey gives them.
namespace KeyCode {
constexpr uint8_t Tab = 9, Enter = 13, Escape = 27;
}
// PC scan codes, read after a 0.
namespace ScanCode {
constexpr uint8_t F1 = 59, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                  Down = 80, PgDn = 81, Ins = 82, Del = 83;
}

// True while at least one key is waiting (or a break is pending); consumes nothing.
bool KeyPressed();
// Waits for and consumes one key code: an ordinary key gives its character, an extended key
// gives 0 and then its PC scan code at the next call. A pending break ends the program here:
// the queue is emptied, "^C" and a line end are written and the status is 255.
uint8_t ReadKey();
// The speaker sounds a square wave of frequency_hz until NoSound.
void Sound(uint16_t frequency_hz);
void NoSound();
// Returns after delay_ms milliseconds; the display stays alive meanwhile.
void Delay(uint16_t delay_ms);
// Clears the text screen, cursor to the top-left.
void ClrScr();
// Writes text, then a line end, to the text screen.
void WriteLine(std::string_view text);
// Writes text to the text screen as it stands.
void WriteText(std::string_view text);
// Ends the program with that status; the tick handler is removed first.
[[noreturn]] void Halt(int status);
