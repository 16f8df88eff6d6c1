// The command-line options that choose the computer players, shared by the programs that offer them.
#pragma once
#include <string>
#include <string_view>

#include "programs/command_line_table.h"

// "1", "2" or "both": the players the computer steers, added to those already chosen.
bool ApplyComputer(std::string_view value, std::string& error);
// "LEVEL" for both players, or "P=LEVEL" for player P alone.
bool ApplyLevel(std::string_view value, std::string& error);
// A whole number from 0: the seed of the computer's choices among equal moves.
bool ApplySeed(std::string_view value, std::string& error);

// The computer players chosen, as the options above would choose them ("--computer 2 --level
// 2=hard --seed 0"), for a recording's "#!" line; empty when the computer plays no one.
std::string ComputerChoicesAsOptions();
// The run's choices that are no keys, for that line: "--colours distinct" when chosen, then the
// computer players.
std::string RunChoicesAsOptions(bool distinct_colours);

inline constexpr CommandLineOption ComputerOption{"--computer", "1|2|both",
                                                  "the computer plays player 1, player 2 or both", ApplyComputer};
inline constexpr CommandLineOption LevelOption{
    "--level", "[P=]LEVEL", "the computer's level: easy, medium or hard (default); P= for player P alone", ApplyLevel};
inline constexpr CommandLineOption SeedOption{
    "--seed", "N", "a seed for the computer's choices among equal moves (default 0)", ApplySeed};
