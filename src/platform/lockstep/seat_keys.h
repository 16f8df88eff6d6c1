// Which keys a seat's connection brings into the match, and as whose: each seat steers its own
// player with either key set, and the host alone makes the setup screen's choices.
#pragma once
#include <string_view>

#include "platform/clock/script_key.h"

struct SeatKeyRule {
  bool SetupDone = false;  // the host's Enter has left the setup screen
  bool PlayersFixed = false;  // the setup screen's 1 and 2 (a person or the computer) are dropped
};

// Takes a key typed at seat (1: the host, player 1; 2: the friend, player 2): true with taken
// set to the key the match gets, false when the key is dropped. On the setup screen the host's
// keys pass as typed and the friend has only Escape; from the host's Enter on, each seat has its
// player's steering keys and warp (the arrows and Enter, or the inverted T s y x c and Tab, z
// standing for y) and Escape; every other key is dropped, Break and Pause among them. With
// PlayersFixed the host's 1 and 2 on the setup screen are dropped too, so that the players stay
// the room's (a computer's seat never becomes a person nobody steers).
bool TakeSeatKey(SeatKeyRule& rule, int seat, const ScriptKey& typed, ScriptKey& taken);

// Whether the match's run options (the words of "create", as "--computer 2" or "--computer=both")
// give the computer seat's player (1 or 2). Every peer computes such a player's moves alike from
// the same keys, so that seat needs no connection of its own.
bool ComputerHoldsSeat(std::string_view run_options, int seat);
