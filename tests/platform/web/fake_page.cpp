// The calls into the page, answered from FakePage.
#include "fake_page.h"

#include <cstring>

#include "fake_backend.h"
#include "platform/console.h"
#include "platform/web/web_online.h"

// Stands in for the page: the zolt_page_ functions answer from this one global record or add to
// it, and a test fills it before the call and looks at it afterwards. UseFakePage comes first in a
// test, as it alone clears the whole record.
FakePageRecord FakePage;

void UseFakePage() {
  FakePage = FakePageRecord{};
  UseFakeBackend();
}

std::vector<int> QueuedCodes() {
  std::vector<int> codes;
  while (KeyPressed()) codes.push_back(ReadKey());
  return codes;
}

double zolt_page_now_ms() { return FakePage.NowMs; }

int zolt_page_take_key() {
  if (FakePage.Keys.empty()) return -1;
  const int packed = FakePage.Keys.front();
  FakePage.Keys.pop_front();
  return packed;
}

void zolt_page_read_pads(int32_t* out) { std::memcpy(out, FakePage.Pads, sizeof FakePage.Pads); }

void zolt_page_record(const char* text, int size) { FakePage.Recorded.append(text, static_cast<size_t>(size)); }

int zolt_page_replay_size() { return FakePage.HoldsReplay ? static_cast<int>(FakePage.Replay.size()) : -1; }

// Writes no terminator; the caller provides room for the size that zolt_page_replay_size gave.
void zolt_page_replay_copy(char* out) { std::memcpy(out, FakePage.Replay.data(), FakePage.Replay.size()); }

// The key tests play no online match: the page never holds a seat.
bool PageOnlineSeat() { return false; }

void PageOnlineSendKey(ScriptKeyKind, uint8_t) {}
