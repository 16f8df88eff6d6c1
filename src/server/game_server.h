// The game server: rooms of online matches over WebSocket, and the built site over HTTP, on one
// port, on one thread's event loop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ServerOptions {
  std::string Address = "127.0.0.1";
  uint16_t Port = 8642;                 // 0: any free port (the one taken is printed)
  std::string SiteDir;                  // empty: no site, every HTTP request is 404
  std::string RecordingsDir;            // empty: matches are not recorded
  std::vector<std::string> Origins;     // empty: any origin; else a WebSocket's Origin must be one
  size_t MaxRooms = 20000;
  size_t MaxConnectionsPerAddress = 16;
  size_t MaxWatchersPerRoom = 32;
  int64_t DelayUs = 50000;              // the input delay: a key takes effect this long after it arrives
  int64_t HorizonPeriodUs = 50000;      // how often a playing room's horizon is sent
  int64_t RejoinUs = 30000000;          // how long a dropped seat is kept
  int64_t IdleRoomUs = 600000000;       // how long a room waits for its second player
  std::vector<std::string> Proxies;     // peers whose WebSocket requests' last X-Forwarded-For
                                        // address counts as the client's, for the per-address caps
  int Instance = -1;                    // 0..31: the first character of every code made here is
                                        // RoomCodeAlphabet[Instance], for a load balancer to route
                                        // by; -1: codes wholly random
};

// Listens and serves until SIGINT or SIGTERM (status 0). Prints "listening ADDRESS:PORT" on
// standard error once the port is bound. False with error set (one line) when the address
// cannot be listened on.
bool RunGameServer(const ServerOptions& options, std::string& error);
