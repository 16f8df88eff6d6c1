// The game's colours come from the desktop's settings and go back into them when changed.
#include "programs/desktop_settings.h"

#include "platform/sdl/recording.h"
#include "platform/sdl/settings.h"
#include "shell/colour_choice.h"

namespace {

void KeepColours(PlayerColours colours) { SettingChange(Setting::Colours, colours == PlayerColours::Distinct ? 1 : 0); }

}  // namespace

void PassSettingsToGame() {
  ChooseColours(SettingValue(Setting::Colours) == 1 ? PlayerColours::Distinct : PlayerColours::Classic);
  // A replay's colour key changes the replay only, not the player's settings.
  if (!Replaying()) SetColoursChangedHook(KeepColours);
}
