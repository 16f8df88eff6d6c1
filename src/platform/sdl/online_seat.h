// The window as a seat of an online match (platform/online): the player's keys go to the server
// as the seat's, the match's keys replay on the paced clock, which never passes the horizon, and
// the room and what the match waits for show over the picture.
#pragma once
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

// From the command line, before the back end starts: the server's URL and the room to join
// (empty: host one).
void SetOnlineUrl(std::string_view url);
void SetOnlineJoinCode(std::string_view code);
// For a wss:// URL: the certificates in file are trusted too.
void SetOnlineCaFile(std::string_view file);
// With a room to join: take its seat again with the seat's token (after a dropped connection).
void SetOnlineToken(std::string_view token);
// With a room to join: watch it, even with a seat free.
void SetOnlineWatch();
// The file the server's recording of the match is saved to as it ends (empty: none).
void SetOnlineRecordingPath(std::string_view path);
bool OnlineSeatWanted();
// Whether the window follows a match as a watcher (asked for, or the room's seats were taken):
// its keys are a replay's (the game's dropped; Escape and closing the window leave, status 255).
bool OnlineSeatWatching();

// Hosts or joins (printing "room CODE" and the seat on standard error), then starts the paced
// clock as a replay of the match's keys under its horizon. words: the host's run options, which
// become the match's; a joining seat's are set to the match's. keep_alive: the back end's pass
// over its events and frames, run while the match waits; await_window_or_server: its sleep until
// an event, a message from the server, or a frame or note of its own is due (where the events are
// waited for on descriptors). False with error set (one line).
bool StartOnlineSeat(std::vector<std::string>& words, void (*keep_alive)(), void (*await_window_or_server)(),
                     std::string& error);
// The room's link for a friend to join by (http://HOST:PORT/?room=CODE), from the server's URL.
std::string OnlineRoomLink(const std::string& url, const std::string& code);
// Takes the server's messages that have come (nothing when not online), as the window takes its
// events: the horizon is known as it comes, and the paced clock keeps its margin behind it.
void OnlineSeatTakeMessages();
// The descriptor of the server's connection for the window's wait, as OnlineWaitFd (-1 when not
// online).
int OnlineSeatWaitFd(bool& ready);
// An event the seat sends to the server instead of the game's queue (a game key, typed text):
// true when it is taken so. A watcher's events are never taken here.
bool OnlineSeatTakesEvent(const SDL_Event& event);
