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
bool OnlineSeatWanted();

// Hosts or joins (printing "room CODE" and the seat on standard error), then starts the paced
// clock as a replay of the match's keys under its horizon. words: the host's run options, which
// become the match's; a joining seat's are set to the match's. keep_alive: the back end's pass
// over its events and frames, run while the match waits. False with error set (one line).
bool StartOnlineSeat(std::vector<std::string>& words, void (*keep_alive)(), std::string& error);
// The room's link for a friend to join by (http://HOST:PORT/?room=CODE), from the server's URL.
std::string OnlineRoomLink(const std::string& url, const std::string& code);
// Takes the server's messages that have come (nothing when not online), as the window takes its
// events: the horizon is known as it comes, and the paced clock keeps its margin behind it.
void OnlineSeatTakeMessages();
// An event the seat sends to the server instead of the game's queue (a game key, typed text):
// true when it is taken so.
bool OnlineSeatTakesEvent(const SDL_Event& event);
