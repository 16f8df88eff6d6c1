// A minimal back end for the shell tests.
#include "shell_fake_backend.h"

#include <cstdlib>
#include <string_view>

#include "quiet_backend.h"

std::string ShellText;
int ShellSurfaceCloses;

namespace {

void CountClose() { ++ShellSurfaceCloses; }
void RecordClear() { ShellText += "<clear>"; }
void RecordText(std::string_view text) { ShellText += text; }
[[noreturn]] void EndWithStatus(int status) { std::_Exit(status); }

// The quiet back end, with the text screen and the closing of the surface recorded.
const PlatformBackend ShellBackend = [] {
  PlatformBackend backend = QuietBackend;
  backend.CloseSurface = CountClose;
  backend.ClearText = RecordClear;
  backend.WriteText = RecordText;
  backend.Exit = EndWithStatus;
  return backend;
}();

}  // namespace

void InstallShellBackend() {
  ShellText.clear();
  ShellSurfaceCloses = 0;
  RegisterBackend(&ShellBackend);
}
