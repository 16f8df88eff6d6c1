// The online match's messages: one a WebSocket text frame, words parted by single spaces.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock/script_key.h"

// The longest message either side sends or takes; a longer frame ends its connection.
constexpr size_t MessageByteLimit = 256;
// A room's code: this many characters of RoomCodeAlphabet (50 bits).
constexpr size_t RoomCodeLength = 10;
constexpr std::string_view RoomCodeAlphabet = "0123456789abcdefghjkmnpqrstvwxyz";
// A seat token: this many lower-case hexadecimal digits (128 bits).
constexpr size_t SeatTokenLength = 32;

enum class MessageKind : uint8_t {
  // A client's
  Create,  // create [WORD]...: a room for the host, the match's run options its words
  Join,    // join CODE: the free seat, or a watcher's place when both are taken
  Watch,   // watch CODE
  Rejoin,  // rejoin CODE TOKEN: a seat's connection again
  Key,     // key SEQ KIND CODE [TIME]: a key typed at the seat (KIND o, e or b) at match time TIME
  Hash,    // hash MOVE HEX: the state's hash after that move
  Done,    // done: the program has ended
  Idle,    // idle: the seat's game waits for a key with its clock's tick stopped, and the seat has
           // none to send: it needs no horizon until the next key
  Ping,    // ping N
  // The server's
  Room,      // room CODE TOKEN: the room made, the host in seat 1
  Seat,      // seat CODE SEAT TOKEN: the seat taken
  Watching,  // watching CODE
  Options,   // options [WORD]...: the match's run options
  Start,     // start: the match's clock begins
  At,        // at TIME SEAT KIND CODE SEQ: the next key of the match, taking effect at TIME
  Horizon,   // horizon TIME: every key still to come takes effect at TIME or later
  Wait,      // wait TEXT: the match stands still, TEXT says why
  Resume,    // resume
  End,       // end TEXT: the match is over, TEXT says why
  Refused,   // refused TEXT: the last request is refused, TEXT says why
  Pong,      // pong N
};

struct OnlineMessage {
  MessageKind Kind = MessageKind::Ping;
  std::string Code;   // Join, Watch, Rejoin, Room, Seat, Watching
  std::string Token;  // Rejoin, Room, Seat
  int SeatNumber = 0;  // Seat, At: 1 or 2
  ScriptKey Key{};    // Key (time the typing's, 0 for none), At (time the take-effect time)
  int64_t TimeUs = 0;  // Horizon
  uint64_t Number = 0;  // Key and At: the sequence number; Hash: the move; Ping, Pong
  uint64_t Hash = 0;    // Hash
  std::string Text;     // Create, Options: the words; Wait, End, Refused: the reason
};

// Reads one message; false with error set (one line) for anything but a well-formed message:
// bytes outside printable ASCII, empty or doubled spaces, an unknown word, a number out of range.
bool DecodeMessage(std::string_view text, OnlineMessage& message, std::string& error);
// The text of a message, as DecodeMessage reads it back.
std::string EncodeMessage(const OnlineMessage& message);

// Whether text has the form of a room code / a seat token.
bool IsRoomCode(std::string_view text);
bool IsSeatToken(std::string_view text);

// The server URL a join, watch or rejoin of the room connects to: url with "room=CODE" added to
// its query, so that a proxy in front of several servers can route the connection by the code
// (the server itself reads the code from the messages only). url is returned as it is when its
// query already names a room.
std::string RoomUrl(std::string_view url, std::string_view code);
