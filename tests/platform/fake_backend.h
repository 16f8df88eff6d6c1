// A back end for testing the platform core in-process: it records what the core asked of it.
#pragma once
#include <string>

#include "platform/backend.h"

struct FakeBackendRecord {
  const char* OpenFailure;  // what OpenSurface answers; nullptr opens the surface
  int SurfaceChanges;
  int FrameBarriers;
  int NoSounds;
  int TickStarts;
  int TickStops;
  std::string Text;  // everything written to the text screen
  std::string KeysRead;  // the codes ReadKey returned, one character each
};

extern FakeBackendRecord FakeBackend;

// Registers the fake back end with a fresh record, an open surface and an empty key queue.
// Its Exit writes one line "exit <status> tick=<installed> nosound=<count> text=<text>" on stderr
// and ends the process; its WaitForKey ends the process with status 99 (a test would block).
void UseFakeBackend();
