// Heap blocks for the program's fixed buffers, with the out-of-memory way out.
#include "platform/heap.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/core_reset.h"

namespace {

// Blocks handed out and not given back yet, so that a fresh start of the core can free them.
// Far more than the program ever holds at once; a block beyond this is handed out untracked.
constexpr int TrackedBlockCapacity = 64;

struct HeapState {
  int RequestCount;  // requests made so far
  int RefusedRequest;  // the request number to refuse, 0 for none
  void* Outstanding[TrackedBlockCapacity];
  int OutstandingCount;
};

HeapState Heap;

}  // namespace

void RefuseHeapRequest(int nth) {
  Heap.RefusedRequest = nth;
  Heap.RequestCount = 0;
}

uint8_t* GetMem(std::size_t size_bytes) {
  ++Heap.RequestCount;
  void* block = nullptr;
  if (Heap.RequestCount != Heap.RefusedRequest) {
    // A block of size 0 is still a distinct block, as the caller may give it back.
    block = std::calloc(size_bytes == 0 ? 1 : size_bytes, 1);
  }
  if (block == nullptr) {
    std::fprintf(stderr, "zolt2: out of memory: a request for %zu bytes was refused\n", size_bytes);
    std::fflush(stderr);
    Halt(203);
  }
  if (Heap.OutstandingCount < TrackedBlockCapacity) Heap.Outstanding[Heap.OutstandingCount++] = block;
  return static_cast<uint8_t*>(block);
}

void FreeMem(uint8_t* block, std::size_t) {
  for (int i = 0; i < Heap.OutstandingCount; ++i) {
    if (Heap.Outstanding[i] == block) {
      Heap.Outstanding[i] = Heap.Outstanding[--Heap.OutstandingCount];
      break;
    }
  }
  std::free(block);
}

void ResetHeap() {
  for (int i = 0; i < Heap.OutstandingCount; ++i) std::free(Heap.Outstanding[i]);
  Heap = HeapState{};
}
