// The online message decoder fuzzer (libFuzzer): any bytes, taken as a frame of messages, are
// either refused with a reason or read into messages that write back as the very same frame.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lockstep/online_frame.h"
#include "platform/lockstep/online_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> lines;
  std::string error;
  if (!SplitFrame(text, lines, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::string again;
  size_t count = 0;
  for (std::string_view line : lines) {
    OnlineMessage message;
    if (!DecodeMessage(line, message, error)) {
      if (error.empty()) std::abort();
      return 0;
    }
    if (!AddToFrame(again, count, EncodeMessage(message))) std::abort();
  }
  if (again != text) std::abort();
  return 0;
}
