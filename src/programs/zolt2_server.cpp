// zolt2-server: the game server, hosting online matches and the built site on one port.
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/lockstep/online_message.h"
#include "platform/message_text.h"
#include "programs/command_line_table.h"
#include "server/game_server.h"

namespace {

// Turns the command line into the shared ServerOptions and runs the game server with them. The
// rows of ServerRows name the Apply functions, which write to Options; a value that fails its
// check sets an error and returns false instead. The line is read and answered before the server
// starts, so a refused line never opens a port. Durations are typed in seconds or milliseconds and
// stored in microseconds.
constexpr std::string_view ProgramName = "zolt2-server";

// Filled by the Apply functions and then handed to RunGameServer. An option that is not given
// keeps the default of ServerOptions.
ServerOptions Options;

bool TakeCount(std::string_view option, std::string_view value, size_t& count, std::string& error) {
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), count);
  // The number must use up the whole word, so 12x is refused. The upper limit also keeps the unit
  // conversions in range: 10000000 seconds is 10000000000000 microseconds, which fits in 64 bits.
  if (fault == std::errc{} && end == value.data() + value.size() && count >= 1 && count <= 10000000) return true;
  error = "bad " + std::string(option) + " " + QuoteText(value) + " (a count from 1 expected)";
  return false;
}

bool ApplyListen(std::string_view value, std::string& error) {
  // The last colon divides address from port, because an IPv6 address has colons of its own:
  // [::1]:8642 splits into [::1] and 8642.
  const size_t colon = value.rfind(':');
  unsigned port = 0;
  const char* end = value.data() + value.size();
  // Without a colon an empty range is parsed, which yields a fault and avoids computing a position
  // from npos.
  const auto [last, fault] =
      colon == std::string_view::npos ? std::from_chars(end, end, port) : std::from_chars(value.data() + colon + 1, end, port);
  std::string address(value.substr(0, colon == std::string_view::npos ? 0 : colon));
  // Brackets only set an IPv6 address apart from the port, so [::1] is stored as ::1.
  if (address.size() > 2 && address.front() == '[' && address.back() == ']') address = address.substr(1, address.size() - 2);
  // The port is parsed into a wider type and checked before the cast below, which would otherwise
  // turn 70000 into 4464. Port 0 passes and asks for any free port.
  if (colon == std::string_view::npos || address.empty() || fault != std::errc{} || last != end || port > 65535 ||
      colon + 1 == value.size()) {
    error = "bad --listen " + QuoteText(value) + " (ADDRESS:PORT expected)";
    return false;
  }
  Options.Address = address;
  Options.Port = static_cast<uint16_t>(port);
  return true;
}

bool ApplySite(std::string_view value, std::string& error) {
  if (!std::filesystem::is_directory(std::string(value))) {
    error = "bad --site " + QuoteText(value, QuotedPathBytes) + " (not a folder)";
    return false;
  }
  // The path is made absolute and its dot parts are resolved. Given site/../www/ in /srv, this
  // yields /srv/www/, and the loop then trims the final slash; the root folder keeps its single
  // one.
  Options.SiteDir = std::filesystem::absolute(std::string(value)).lexically_normal().string();
  while (Options.SiteDir.size() > 1 && Options.SiteDir.back() == '/') Options.SiteDir.pop_back();
  return true;
}

bool ApplyRecordings(std::string_view value, std::string& error) {
  if (!std::filesystem::is_directory(std::string(value))) {
    error = "bad --recordings " + QuoteText(value, QuotedPathBytes) + " (not a folder)";
    return false;
  }
  // Stored as typed, unlike the site folder, so a relative path stays relative to the working
  // directory.
  Options.RecordingsDir = value;
  return true;
}

bool ApplyOrigin(std::string_view value, std::string&) {
  // Each use adds an origin to the list, so the option can be repeated.
  Options.Origins.emplace_back(value);
  return true;
}

bool ApplyMaxRooms(std::string_view value, std::string& error) { return TakeCount("--max-rooms", value, Options.MaxRooms, error); }
bool ApplyMaxPerAddress(std::string_view value, std::string& error) {
  return TakeCount("--max-per-address", value, Options.MaxConnectionsPerAddress, error);
}
bool ApplyMaxWatchers(std::string_view value, std::string& error) {
  return TakeCount("--max-watchers", value, Options.MaxWatchersPerRoom, error);
}

bool ApplyRejoinWait(std::string_view value, std::string& error) {
  // The count goes to a local first because the field has another unit: 30 seconds is stored as
  // 30000000.
  size_t seconds = 0;
  if (!TakeCount("--rejoin-wait", value, seconds, error)) return false;
  Options.RejoinUs = static_cast<int64_t>(seconds) * 1000000;
  return true;
}

bool ApplyHorizon(std::string_view value, std::string& error) {
  size_t ms = 0;
  if (!TakeCount("--horizon-ms", value, ms, error)) return false;
  // The cast comes before the multiplication, so the product is worked out in 64 bits on every
  // platform: 50 becomes 50000.
  Options.HorizonPeriodUs = static_cast<int64_t>(ms) * 1000;
  return true;
}

bool ApplyDelay(std::string_view value, std::string& error) {
  size_t ms = 0;
  if (!TakeCount("--delay-ms", value, ms, error)) return false;
  Options.DelayUs = static_cast<int64_t>(ms) * 1000;
  return true;
}

bool ApplyInstance(std::string_view value, std::string& error) {
  unsigned instance = 0;
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), instance);
  // The number is an index into RoomCodeAlphabet, so its size is the first value refused, and the
  // message takes its upper bound from the same place.
  if (fault != std::errc{} || end != value.data() + value.size() || instance >= RoomCodeAlphabet.size()) {
    error = "bad --instance " + QuoteText(value) + " (0 to " + std::to_string(RoomCodeAlphabet.size() - 1) + " expected)";
    return false;
  }
  Options.Instance = static_cast<int>(instance);
  return true;
}

bool ApplyProxy(std::string_view value, std::string&) {
  Options.Proxies.emplace_back(value);
  return true;
}

// The defaults in these texts are plain words, not read from ServerOptions, so a default changed
// there must be changed here too.
constexpr CommandLineOption ServerRows[] = {
    {"--listen", "ADDR:PORT", "listen there (default 127.0.0.1:8642; port 0: any free one)", ApplyListen},
    {"--site", "DIR", "serve the built site in DIR over HTTP on the same port", ApplySite},
    {"--recordings", "DIR", "write each match's key script to DIR/CODE.keys", ApplyRecordings},
    {"--origin", "ORIGIN", "accept WebSocket connections only from this page origin (again for more)", ApplyOrigin},
    {"--max-rooms", "N", "hold at most N rooms (default 20000)", ApplyMaxRooms},
    {"--max-per-address", "N", "at most N connections from one address (default 16)", ApplyMaxPerAddress},
    {"--max-watchers", "N", "at most N watchers in a room (default 32)", ApplyMaxWatchers},
    {"--delay-ms", "MS", "the input delay: a key takes effect MS after it arrives (default 50)", ApplyDelay},
    {"--horizon-ms", "MS", "send each playing room's horizon every MS (default 50)", ApplyHorizon},
    {"--rejoin-wait", "S", "keep a dropped player's seat S seconds (default 30)", ApplyRejoinWait},
    {"--proxy", "ADDR", "a proxy's address: its X-Forwarded-For counts as the client's (again for more)", ApplyProxy},
    {"--instance", "N", "start every room code made here with code character N (0 to 31), for a proxy", ApplyInstance},
};

constexpr CommandLineProgram ServerProgram{
    ProgramName,
    "Usage: zolt2-server [OPTION]...\n"
    "The game server: rooms of online matches over WebSocket, and the built site over HTTP, on one\n"
    "port. Runs until interrupted; status 2 for a bad option or an address it cannot listen on.\n\n",
    ServerRows,
};

// No operand handler is set, as the usage has options only.
constexpr CommandLineRules ServerRules{.HintProgram = "zolt2-server", .DashValuesRefused = true};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  AnswerCommandLine(ServerProgram, ReadCommandLine(ServerRows, args, error, ServerRules), error);
  // The call lasts as long as the server runs. A false result, such as for an address it cannot
  // listen on, is reported like a bad option.
  if (!RunGameServer(Options, error)) RefuseCommandLine(ProgramName, error);
  return 0;
}
