// The choice of computer players.
#include "computer/computer_choice.h"

// Keeps the computer settings in plain globals, which the deciding code reads directly, the seed
// only when a match is prepared.
bool ComputerPlays[2];
ComputerLevel ComputerLevels[2] = {ComputerLevel::Hard, ComputerLevel::Hard};
uint64_t ComputerSeed;

bool AnyComputerPlays() { return ComputerPlays[0] || ComputerPlays[1]; }

// Matches exactly, case included; level stays untouched when no name fits.
bool FindComputerLevel(std::string_view name, ComputerLevel& level) {
  for (int i = 0; i < ComputerLevelCount; ++i) {
    if (ComputerLevelNames[static_cast<size_t>(i)] == name) {
      level = static_cast<ComputerLevel>(i);
      return true;
    }
  }
  return false;
}

void ResetComputerChoice() {
  for (int p = 0; p < 2; ++p) {
    ComputerPlays[p] = false;
    // Zero would mean Easy, so Hard is set explicitly.
    ComputerLevels[p] = ComputerLevel::Hard;
  }
  ComputerSeed = 0;
}
