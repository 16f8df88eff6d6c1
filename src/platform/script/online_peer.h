// The scripted back end as an online peer: its script's keys are its seat's, sent at their times
// on the match's clock; the match's keys and horizon, from the server, move its virtual clock.
#pragma once
#include <string>
#include <vector>

#include "platform/clock/script_key.h"

struct OnlinePeerOptions {
  std::string Url;       // ws://HOST:PORT/PATH
  std::string JoinCode;  // empty: host a new room
  std::string Token;     // with JoinCode: rejoin that seat
  bool Watch = false;    // with JoinCode: watch, even with a seat free
};

// Connects and hosts, joins, rejoins or watches; a host prints "room CODE" and a seat "seat N
// TOKEN" on standard error as soon as the server gives them. words: the host's run options
// (its script's "#!" words), which become the match's; for the others they are set to the
// match's. False with error set (one line) when the server cannot be reached or refuses.
bool JoinOnlineMatch(const OnlinePeerOptions& options, std::vector<std::string>& words, std::string& error);

// Puts the virtual clock (started already, with no keys) under the match: own_keys are the seat's
// keys to send at their times (a rejoining seat drops those before the match's time now).
void StartOnlinePeer(ScriptKeyList own_keys);

// Whether the run is an online one.
bool OnlinePeerActive();
// A frame is shown: its move number and hash go to the server (a seat's, not a watcher's).
void NoteOnlineFrame();
// The program ends: the server is told, the connection closed, and the seat's own-key delays
// and stalls summed up on standard error.
void FinishOnlinePeer();
