// The keyboard and the pads during a replay.
#include "platform/sdl/replay_keys.h"

#include <SDL.h>

#include "platform/sdl/key_translation.h"
#include "platform/sdl/recording.h"
#include "platform/sdl/window_keys.h"
#include "platform/shared/replay_input.h"

namespace {

// What an event would do in a game, for the replay's rule.
ReplayInput InputOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if (key.scancode == SDL_SCANCODE_ESCAPE) return ReplayInput::Escape;
      if (WindowKeyOf(key.scancode, key.sym, key.mod) != WindowKey::None) return ReplayInput::Other;
      return ReplayInputOf(TranslateKeyDown(key.scancode, key.mod, event.key.repeat != 0));
    }
    case SDL_CONTROLLERBUTTONDOWN:
      return event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK ? ReplayInput::Escape : ReplayInput::GameKey;
    case SDL_TEXTINPUT:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: return ReplayInput::GameKey;
    default: return ReplayInput::Other;
  }
}

}  // namespace

bool ReplayKeepsEvent(const SDL_Event& event) { return Replaying() && ReplayDrops(InputOf(event)); }
