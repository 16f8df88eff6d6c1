// A peer of an online match, for every back end that plays one: it joins the match, sends the
// seat's own keys, takes the match's keys and horizon from the server onto the back end's virtual
// clock, sends a hash after every frame and tells the server of the end. The back end gives only
// its clock and its wait.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock/script_key.h"

struct OnlinePeerOptions {
  std::string Url;       // ws://HOST:PORT/PATH or wss://...
  std::string CaFile;    // for wss://: certificates trusted besides the system's (empty: none)
  std::string JoinCode;  // empty: host a new room
  std::string Token;     // with JoinCode: rejoin that seat
  bool Watch = false;    // with JoinCode: watch, even with a seat free
  std::string SaveRecordingPath;  // the server's recording of the match saved here as it ends
  bool RejoinOnDrop = false;  // a seat whose connection drops tries to take the seat again
};

// What the back end gives the peer: its program's name for the lines on standard error, and its
// virtual clock.
struct OnlinePeerClock {
  const char* Program;
  int64_t (*NowUs)();
  // Adds the match's next key to the clock (its time not before the last one's nor before now).
  void (*AddKey)(const ScriptKey& key);
  // A rejoining seat's first horizon: its keys before it were its first connection's (nullptr:
  // nothing to do).
  void (*Rejoined)(int64_t horizon_us);
  // The horizon has moved on (the latest of the messages just taken); nullptr: nothing to do. A
  // clock that runs at real pace keeps its pace behind it here.
  void (*HorizonMoved)(int64_t horizon_us);
};

// Connects and hosts, joins, rejoins or watches; a host prints "room CODE" and a seat "seat N
// TOKEN" on standard error as soon as the server gives them. words: the host's run options,
// which become the match's; for the others they are set to the match's. False with error set
// (one line) when the server cannot be reached or refuses.
bool JoinOnlineMatch(const OnlinePeerOptions& options, std::vector<std::string>& words, std::string& error);
// The room's code once joined (empty before).
const std::string& OnlineRoomCode();
// The seat's number, 0 for a watcher.
int OnlineSeatNumber();

// Puts the back end's clock (started already, with no keys) under the match.
void StartOnlinePeer(const OnlinePeerClock& clock);
// Whether the run is an online one.
bool OnlinePeerActive();

// The match's clock may run up to this time and no further (the horizon less one).
int64_t OnlineLimitUs();
// A key the seat typed at its time (the clock's time now, or OnlineTypingNowUs()), sent with
// that time; it comes back from the server as one of the match's keys, at a later time (its
// typing time or the horizon the server has given by the key's arrival, the later). Nothing for
// a watcher.
void SendOnlineKey(ScriptKey key);
// The match's time now as the seat sees the match's clock go on: the horizon less one, moved on
// at real pace since the latest horizon came, by 150 ms at most (beyond, the match waits for
// the server); the limit alone while the match stands still. A clock that runs up to each
// horizon at once (zolt2-script's) types its keys at this time, as a player at its horizon would.
int64_t OnlineTypingNowUs();
// The real time in ms (1 at least) until OnlineTypingNowUs() reaches time_us; -1 when it will
// not without another horizon.
int OnlineMsUntilTyping(int64_t time_us);
// Waits until the limit (limit_us(), the back end's limit, at most OnlineLimitUs()) moves on or
// a key of the match comes, taking the server's messages (then every one that has come), each
// wait for one up to receive_ms() ms;
// between (nullptr: nothing) runs after each (the back end's events). A wait of the started match
// longer than 150 ms counts as a stall. The server's end of the match ends the run (status 5).
void AwaitOnlineChange(int64_t (*limit_us)(), int (*receive_ms)(), void (*between)());
// Takes every message of the server that has come, without waiting; nothing before the peer
// has started. For a back end that runs on between its waits for the horizon (the window). A
// dropped connection is taken again as in AwaitOnlineChange, between running meanwhile.
void TakeOnlineMessages(void (*between)());
// For a back end that waits on its own events and the server's messages at once: the descriptor
// whose reading ends the wait for the next message; -1 when there is none to wait on (not
// started, ended, over, between connections), and -1 with ready set when a message has come
// already, for TakeOnlineMessages at once.
int OnlineWaitFd(bool& ready);
// The game waits for a key alone and the seat has none of its own to come: the server is told
// once, which then holds back the horizons until a key comes.
void NoteOnlineKeyWait();
// What the match waits for, for the player to see: the server's word ("player 2 is gone; ..."),
// or "waiting for player N" while a wait has lasted over 150 ms; empty when it does not wait.
std::string OnlineWaitingNote();

// A frame is shown: its move number and hash go to the server (a seat's, not a watcher's).
void NoteOnlineFrame();
// The program ends: the server is told, the connection closed, and the seat's own-key delays
// and stalls summed up on standard error. With SaveRecordingPath, the peer first waits (60 s at
// most) for the server's end of the match, then saves the server's recording of it.
void FinishOnlinePeer();
// Why the recording asked for could not be saved (one line); empty when it was, or none was asked.
const std::string& OnlineRecordingFault();
