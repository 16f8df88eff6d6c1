// The keyboard and the pads during a replay.
#include "platform/sdl/replay_keys.h"

#include <SDL.h>

#include "platform/backend.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/recording.h"
#include "platform/sdl/window_keys.h"

bool ReplayKeepsEvent(const SDL_Event& event) {
  if (!Replaying()) return false;
  switch (event.type) {
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if (key.scancode == SDL_SCANCODE_ESCAPE) BreakExit();
      if (WindowKeyOf(key.scancode, key.sym, key.mod) != WindowKey::None) return false;
      // The window's own keys (full screen, the screenshot) and the break still act; the game's do not.
      const KeyActionKind kind = TranslateKeyDown(key.scancode, key.mod, event.key.repeat != 0).Kind;
      return kind == KeyActionKind::Code || kind == KeyActionKind::Extended;
    }
    case SDL_TEXTINPUT: return true;
    case SDL_CONTROLLERBUTTONDOWN:
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) BreakExit();
      return true;
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: return true;
    default: return false;
  }
}
