// zolt2-script as a peer of an online match (platform/online): its script's keys are its seat's,
// sent as its virtual clock reaches their times, and the match's horizon gates that clock.
#pragma once
#include "platform/clock/script_key.h"

// Puts the virtual clock (started already, with no keys) under the match joined
// (JoinOnlineMatch): own_keys are the seat's keys to send at their times (a rejoining seat drops
// those before the match's time now).
void StartScriptOnline(ScriptKeyList own_keys);
