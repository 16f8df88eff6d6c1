// The seats' keys: one player's controls for each connection, the setup for the host.
#include "platform/lockstep/seat_keys.h"

#include <algorithm>
#include <array>

#include "platform/console.h"

namespace {

// Turns a key typed at one seat into the key the match receives, and reads from the run options
// whether a seat is the computer's. TakeSeatKey drops the friend's keys, Escape aside, until the
// host's Enter sets SetupDone in the caller's rule. From then on DirectionOf reduces either key
// set to an index into Directions, and the key is written anew in the form of the seat's player.
constexpr uint8_t EnterCode = 13;
constexpr uint8_t TabCode = 9;
constexpr uint8_t EscapeCode = 27;

// One direction of a player: its letter of the inverted T and its arrow.
struct Direction {
  uint8_t Letter;
  uint8_t Arrow;
};

constexpr std::array<Direction, 4> Directions{{
    {'s', ScanCode::Up}, {'y', ScanCode::Left}, {'x', ScanCode::Down}, {'c', ScanCode::Right}}};

// The direction key typed, as an index into Directions; -1 for none.
int DirectionOf(const ScriptKey& key) {
  for (size_t i = 0; i < Directions.size(); ++i) {
    // German and English keyboards have y and z exchanged, so z counts as entry 1 too.
    if (key.Kind == ScriptKeyKind::Ordinary && (key.Code == Directions[i].Letter || (i == 1 && key.Code == 'z')))
      return static_cast<int>(i);
    if (key.Kind == ScriptKeyKind::Extended && key.Code == Directions[i].Arrow) return static_cast<int>(i);
  }
  return -1;
}

bool IsOrdinary(const ScriptKey& key, uint8_t code) { return key.Kind == ScriptKeyKind::Ordinary && key.Code == code; }

}  // namespace

bool TakeSeatKey(SeatKeyRule& rule, int seat, const ScriptKey& typed, ScriptKey& taken) {
  if (typed.Kind == ScriptKeyKind::Break || typed.Kind == ScriptKeyKind::Pause || (seat != 1 && seat != 2))
    return false;
  // Already set when a later test drops the key, so taken means something only when the result is
  // true.
  taken = typed;
  if (IsOrdinary(typed, EscapeCode)) return true;
  if (!rule.SetupDone) {
    if (seat != 1) return false;
    if (rule.PlayersFixed && (IsOrdinary(typed, '1') || IsOrdinary(typed, '2'))) return false;
    if (IsOrdinary(typed, EnterCode)) rule.SetupDone = true;
    return true;
  }
  const int direction = DirectionOf(typed);
  if (direction >= 0) {
    const Direction& d = Directions[static_cast<size_t>(direction)];
    // The friend's 'y' becomes the left arrow and the host's up arrow becomes 's'; the typing time
    // is kept.
    taken = seat == 1 ? ScriptKeyAt(typed.TimeUs, ScriptKeyKind::Ordinary, d.Letter)
                      : ScriptKeyAt(typed.TimeUs, ScriptKeyKind::Extended, d.Arrow);
    return true;
  }
  if (IsOrdinary(typed, EnterCode) || IsOrdinary(typed, TabCode)) {
    taken = ScriptKeyAt(typed.TimeUs, ScriptKeyKind::Ordinary, seat == 1 ? TabCode : EnterCode);
    return true;
  }
  return false;
}

bool ComputerHoldsSeat(std::string_view run_options, int seat) {
  bool value_next = false;  // the word before was "--computer"
  for (size_t start = 0; start <= run_options.size();) {
    // Without a further space find gives npos, cut to the size here; otherwise start would wrap to
    // 0 and the loop would not end.
    const size_t space = std::min(run_options.find(' ', start), run_options.size());
    std::string_view word = run_options.substr(start, space - start);
    start = space + 1;
    const bool value = value_next;
    value_next = word == "--computer";
    if (!value) {
      if (!word.starts_with("--computer=")) continue;
      word.remove_prefix(std::string_view("--computer=").size());
    }
    // Seat 2 matches "2" but not "12".
    if (word == "both" || (word.size() == 1 && word[0] == '0' + seat)) return true;
  }
  return false;
}
