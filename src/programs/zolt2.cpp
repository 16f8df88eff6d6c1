// zolt2: the game in a desktop window, with the keyboard, the speaker and the tick on SDL2.
#include "platform/sdl/recording.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/settings.h"
#include "programs/run_options.h"
#include "programs/desktop_options.h"
#include "programs/desktop_settings.h"
#include "shell/main_sequence.h"

int main(int argc, char** argv) {
  ReadDesktopOptions(argc, argv);
  StartSdlBackend();
  StartDesktopOnline();
  PassSettingsToGame();
  RecordRunOptions(RunChoicesAsOptions(SettingValue(Setting::Colours) == 1));
  RunProgram();
}
