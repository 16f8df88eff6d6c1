// The online message decoder fuzzer (libFuzzer): any bytes are either refused with a reason or
// read into a message that writes back as the very same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/lockstep/online_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  OnlineMessage message;
  std::string error;
  if (!DecodeMessage(text, message, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (EncodeMessage(message) != text) std::abort();
  return 0;
}
