// Which players the computer steers, at which level, and the seed of its choices among equals.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

enum class ComputerLevel : uint8_t { Easy, Medium, Hard };
constexpr int ComputerLevelCount = 3;
// The levels' names as the command lines, the setup screen and the manual spell them.
constexpr std::array<std::string_view, ComputerLevelCount> ComputerLevelNames{"easy", "medium", "hard"};

// Set from the command line before the program runs and changed by the setup screen's keys;
// index 0 is player 1. All false, Hard and 0 at start.
extern bool ComputerPlays[2];
extern ComputerLevel ComputerLevels[2];
extern uint64_t ComputerSeed;

// True when the computer steers at least one player.
bool AnyComputerPlays();
// The level of that name (as ComputerLevelNames spell it); false when there is none.
bool FindComputerLevel(std::string_view name, ComputerLevel& level);
// Every variable of this module back to its start value.
void ResetComputerChoice();
