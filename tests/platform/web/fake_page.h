// A page for the web back end's plain C++ (keys, pads, the recording): the calls into the page
// that those parts make (page_bridge.h) answered from a record the test fills and reads.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/web/page_bridge.h"

struct FakePageRecord {
  double NowMs;                                 // what zolt_page_now_ms answers
  std::deque<int> Keys;                         // packed presses, the oldest first
  int32_t Pads[PagePadCount * PagePadWords];    // what zolt_page_read_pads copies
  std::string Recorded;                         // every line zolt_page_record was given
  bool HoldsReplay;
  std::string Replay;                           // the key script the page holds, if HoldsReplay
};

extern FakePageRecord FakePage;

// A fresh page record, and the recording back end (fake_backend.h) with an empty key queue.
void UseFakePage();

// The codes ReadKey gives for what the key queue holds, taking them all.
std::vector<int> QueuedCodes();
