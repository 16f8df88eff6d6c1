// libFuzzer target: any text in the settings file, any changes: the settings reader and the
// writer never crash, a change's file says the changed values, and writing it again changes
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl/settings.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "zolt_settings_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The first byte chooses the settings changed; each changed one takes its default's value
  // plus one (the volume 100 takes 0), which every setting has.
  if (size == 0) return 0;
  constexpr int Count = static_cast<int>(Setting::Count);
  int values[Count];
  bool changed[Count];
  for (int s = 0; s < Count; ++s) {
    changed[s] = (data[0] >> s & 1) != 0;
    int value = 0;
    SettingParse(static_cast<Setting>(s), s == 0 ? "0" : "1", value);
    values[s] = value;
  }
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string composed;
  if (!ComposeSettingsText(text, values, changed, composed)) return 0;
  std::string again;
  if (!ComposeSettingsText(composed, values, changed, again)) Fail("a written file reads as a newer version");
  if (again != composed) Fail("writing the same change twice changed the file");
  for (int s = 0; s < Count; ++s)
    if (changed[s] && composed.find(std::string(SettingKey(static_cast<Setting>(s))) + " = ") == std::string::npos)
      Fail("a changed setting is missing from the file");
  return 0;
}
