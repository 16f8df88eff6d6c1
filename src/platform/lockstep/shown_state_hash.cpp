// The hash a peer gives of its game at a move: the picture as shown and its palette.
#include "platform/backend.h"
#include "platform/lockstep/state_hash.h"

uint64_t HashShownState() {
  const uint64_t hash = HashStateBytes(StateHashSeed, SurfacePixels(), size_t{640} * 480);
  return HashStateBytes(hash, DacRegisters(), size_t{256} * 3);
}
