// The options that make a run's choices, the same rows in every program that offers them: the
// players' colours and the computer players. A recording's "#!" line is made of them.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "programs/command_line_table.h"

// What the options chose beyond the game's own variables: the colours, which each program hands
// on (to the game, or to the desktop's setting for the run), and whose levels were named.
struct RunOptionsRead {
  bool ColoursGiven = false;            // --colours was read,
  bool Distinct = false;                // and chose orange and blue
  bool LevelGiven[2] = {false, false};  // --level named player P's level (index 0 is player 1)
  bool ComputerGiven = false;           // --computer was read
  bool SeedGiven = false;               // --seed was read
};
// Set as the options are read; all false at start.
extern RunOptionsRead RunOptionsChosen;

// "classic" or "distinct": the players' colours, into RunOptionsChosen.
bool ApplyColours(std::string_view value, std::string& error);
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

// Reads the "#!" words of a recording (recorded_words) as its choices, in place of the command
// line's (read already): each choice the command line made must be the recording's, so that a
// replay never plays another match. True with the recording's choices in effect (and in
// RunOptionsChosen); false with error set, one line naming the choice that differs, or the
// fault of a word.
bool HoldRecordedChoices(const std::vector<std::string>& recorded_words, std::string& error);

inline constexpr CommandLineOption ColoursOption{
    "--colours", "classic|distinct", "the players' colours: red and green, or orange and blue", ApplyColours};
inline constexpr CommandLineOption ComputerOption{"--computer", "1|2|both",
                                                  "the computer plays player 1, player 2 or both", ApplyComputer};
inline constexpr CommandLineOption LevelOption{
    "--level", "[P=]LEVEL", "the computer's level: easy, medium or hard (default); P= for player P alone", ApplyLevel};
inline constexpr CommandLineOption SeedOption{
    "--seed", "N", "a seed for the computer's choices among equal moves (default 0)", ApplySeed};

// The options a recording's "#!" line may hold.
inline constexpr std::array<CommandLineOption, 4> RunOptions{ColoursOption, ComputerOption, LevelOption, SeedOption};
