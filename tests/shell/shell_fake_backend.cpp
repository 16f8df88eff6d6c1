// A minimal back end for the shell tests.
#include "shell_fake_backend.h"

#include <cstdlib>
#include <string_view>

#include "platform/backend.h"

std::string ShellText;
int ShellSurfaceCloses;

namespace {

const char* OpenSurface() { return nullptr; }
void CloseSurface() { ++ShellSurfaceCloses; }
void Nothing() {}
void NoWait() { std::_Exit(99); }
void NoDelay(uint16_t) {}
void NoSound(uint16_t) {}
void ClearText() { ShellText += "<clear>"; }
void WriteText(std::string_view text) { ShellText += text; }
[[noreturn]] void Exit(int status) { std::_Exit(status); }

const PlatformBackend ShellBackend = {
    OpenSurface, CloseSurface, Nothing, Nothing,   Nothing,   NoWait,  NoDelay, NoSound,
    Nothing,     Nothing,      Nothing, Nothing,   ClearText, WriteText, nullptr, Exit,
};

}  // namespace

void InstallShellBackend() {
  ShellText.clear();
  ShellSurfaceCloses = 0;
  RegisterBackend(&ShellBackend);
}
