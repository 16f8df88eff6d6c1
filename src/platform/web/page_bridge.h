// The calls into the page (page_bridge.js): each forwards to the page object that the page's
// script hands the module, which owns the canvas, the clock, the keys, the pads and the audio.
#pragma once
#include <cstdint>

extern "C" {
// The game's clock, milliseconds: the page's monotonic clock (performance.now()) less the time
// the game has stood paused.
double zolt_page_now_ms();
// Yields to the browser until deadline_ms (Infinity: no deadline), or earlier when a key or a
// pad changes or (want_frame) an animation frame begins. Returns PageWokeForFrame when it woke
// at the start of an animation frame.
int zolt_page_wait(double deadline_ms, int want_frame);
// The oldest key press not yet taken, packed by PackedKey below; -1 when there is none.
int zolt_page_take_key();
// The animation frames the page has seen begin.
int zolt_page_frame_count();
// Shows the rectangle (x, y, w, h) of the 640 x 480 RGBA picture at rgba on the canvas.
void zolt_page_show(const uint8_t* rgba, int x, int y, int w, int h);
// A speaker change at time_ms of the page's clock: the tone frequency_hz, 0 for silence.
void zolt_page_speaker(double time_ms, int frequency_hz);
void zolt_page_clear_text();
void zolt_page_write_text(const char* text, int size);
// The program ends with status: the page shows the text screen (and any message).
void zolt_page_exit(int status);
// Writes the state of the browser's first PagePadCount gamepads at out, PagePadWords each.
void zolt_page_read_pads(int32_t* out);
// The next lines of the game's recording (a key script), which the page keeps.
void zolt_page_record(const char* text, int size);
// The size in bytes of the key script the page holds for a replay; -1 when it holds none.
int zolt_page_replay_size();
// Copies that script to out (zolt_page_replay_size() bytes).
void zolt_page_replay_copy(char* out);
// A match begins (1: its tick starts) or ends (0): the page shows the controls of the match or
// of the setup screen around the picture.
void zolt_page_match(int playing);
// The players' colours on the screen, each 0xRRGGBB: the page's legend of the keys and its touch
// controls wear them.
void zolt_page_colours(int player1_rgb, int player2_rgb);
// Copies the oldest message of the online match that the page holds (at most size bytes) to
// out; its size, or -1 when there is none.
int zolt_page_online_next(char* out, int size);
// Sends a message of the page's seat (size bytes of text) to the server.
void zolt_page_online_send(const char* text, int size);
// The heap request the page asks to be refused (its "refuse-alloc" setting); 0: none.
int zolt_page_refused_allocation();
}

constexpr int PageWokeForFrame = 1;

// A key press as the page packs it: the HID usage in the low byte, the modifier and repeat
// flags above it, then the typed character (0 if none or not ASCII).
namespace PackedKey {
constexpr int UsageMask = 0xFF;
constexpr int Ctrl = 1 << 8;
constexpr int Alt = 1 << 9;
constexpr int Shift = 1 << 10;
constexpr int CapsLock = 1 << 11;
constexpr int NumLock = 1 << 12;
constexpr int Repeat = 1 << 13;
constexpr int CharShift = 16;
}  // namespace PackedKey

// The gamepads the page reports, and per pad: connected (0 or 1), the pressed buttons of the
// standard mapping as bits, the left stick's x and y (-32767..32767).
constexpr int PagePadCount = 4;
constexpr int PagePadWords = 4;
