// The seam between the in-memory platform core and a back end (the desktop window or the
// scripted virtual clock). Only back ends include this; game code never does.
#pragma once
#include <cstdint>
#include <string_view>

// What a back end provides. Every hook is called from the program's thread only.
struct PlatformBackend {
  // Opens the surface's presentation; nullptr on success, else the cause in a few words
  // (it becomes the one-line message of the first drawing call).
  const char* (*OpenSurface)();
  void (*CloseSurface)();
  // Something on the surface or in the DAC changed; show it within one refresh.
  void (*SurfaceChanged)();
  // A PutImage is about to overwrite an image that has not been shown yet: show the surface
  // as it stands now for one refresh, then call NoteFramePresented, then return.
  void (*FrameBarrier)();
  // Take any input that has arrived (keys, breaks, window events) into the core.
  void (*Poll)();
  // Block until a key is queued or a break is pending.
  void (*WaitForKey)();
  void (*Delay)(uint16_t delay_ms);
  void (*Sound)(uint16_t frequency_hz);
  void (*NoSound)();
  // Start and stop the periodic tick; while running it calls DeliverTick once per tick.
  // TickStop returns only when no DeliverTick is in progress and none will follow.
  void (*TickStart)();
  void (*TickStop)();
  void (*WaitForTick)();
  void (*ClearText)();
  void (*WriteText)(std::string_view text);
  // A key code was consumed by ReadKey (for traces); may be nullptr.
  void (*KeyRead)(uint8_t code);
  // A queued key press was taken by ReadKey: its character, or its scan code when extended
  // (taken at its 0, before the scan code is read), for a recording; may be nullptr.
  void (*KeyTaken)(uint8_t code, bool extended);
  // Ends the process with status and never returns; the core has already stopped the tick and
  // the speaker. (Standard C++ has no noreturn function pointers, so the core backs this up.)
  void (*Exit)(int status);
};

// Installs the back end; must precede every other platform call. Until then a null back end
// is in place: no surface, no keys, and its exit ends the process with the status.
void RegisterBackend(const PlatformBackend* backend);
// The back end in place now (the null one before RegisterBackend).
const PlatformBackend& ActiveBackend();

// The surface, 640 x 480 palette indices row by row, and the DAC, 256 x (red, green, blue), six bits each.
const uint8_t* SurfacePixels();
const uint8_t* DacRegisters();
// A six-bit DAC value widened to the eight bits of a picture or a window, rounded to nearest.
constexpr uint8_t WidenDacValue(uint8_t six_bits) { return static_cast<uint8_t>(((six_bits & 63) * 255 + 31) / 63); }
// Clears the record of images put since the last presentation (the back end has shown them).
void NoteFramePresented();
// The surface as it stands is on show, outside a frame barrier: only the record of a change is
// cleared, and the images put stay marked, so the next barrier falls where the game's own draws
// put it (as on the virtual clock), not where the real one happened to show a frame.
void NoteSurfaceShown();
// True when something was drawn since the last NoteFramePresented or NoteSurfaceShown.
bool SurfaceDirty();

// Queue one key press in typing order; false when the queue is full and the key was dropped.
bool EnqueueKey(uint8_t code);
bool EnqueueExtendedKey(uint8_t scan_code);
constexpr int KeyQueueCapacity = 128;
// Ctrl-Break: noted now, acted on at the next ReadKey.
void NoteBreak();
// Drops every queued key, a scan code still to be read and a pending break (a fresh start).
void EmptyKeyQueue();
// Ends the program at once the way a break does: tick removed, "^C" and a line end, status 255.
[[noreturn]] void BreakExit();

// Puts the core back as it is at program start, to run the program again in the same process:
// the null back end, no keys, the surface not opened and all zero, the system's tick handler
// (the back end's tick is not told), no heap request counted or refused, and every block still
// out from GetMem given back.
void ResetPlatformCore();

// Makes the heap refuse its nth request from now on counted from 1 (0: refuse none), to try the
// out-of-memory way out.
void RefuseHeapRequest(int nth);

// Calls the installed tick handler; from the back end's tick source only.
void DeliverTick();
// True while the program's own tick handler (not the system's) is installed.
bool TickHandlerInstalled();
// Reinstates the system's tick handler (which stops the tick), as every way out does first.
void RemoveTickHandler();
