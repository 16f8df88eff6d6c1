// A seat's way back into its match after its connection dropped: new connections tried, with a
// short backoff, while the server keeps the seat, each sending "rejoin CODE TOKEN".
#pragma once
#include <chrono>
#include <cstddef>
#include <string>

// How long the server keeps a dropped seat by default: the tries stop after it.
constexpr int RejoinKeptMs = 30000;

// The tries since the connection dropped.
struct RejoinTries {
  bool Dropped = false;
  std::chrono::steady_clock::time_point DroppedAt;
  size_t Count = 0;
};

// Whether a connection that closed with reason (the link's words) dropped rather than was closed
// by the server on purpose (the match over, the seat taken by another connection, the server
// stopping), so that a rejoin is worth trying.
bool OnlineLinkDropped(const std::string& reason);

// The next try to take the seat (code, token) again through the server at url: waits its time
// (running between, nullptr: nothing, every few milliseconds: the back end's events), opens a
// new connection and sends the rejoin; a connection that cannot be opened is tried again after
// the next wait. True once the request is sent (the server's answer comes as a message); false
// with error set (one line) once the seat is no longer kept (RejoinKeptMs after the drop).
bool TryOnlineRejoin(RejoinTries& tries, const std::string& url, const std::string& code, const std::string& token,
                     void (*between)(), std::string& error);
