// The online match's messages as text, read strictly: anything else is refused.
#include "platform/lockstep/online_message.h"

#include <array>
#include <charconv>
#include <vector>

namespace {

// Turns an online match message into text and back. KindNames pairs each kind with its first word
// and serves both directions: DecodeMessage looks the word up, then checks the word count and the
// arguments with the small parsers and fills the fields that kind uses, while EncodeMessage writes
// the same fields in the same order. A field's form changed on one side must therefore change on
// the other. RoomUrl stands apart and only edits a URL's query.
struct KindName {
  MessageKind Kind;
  std::string_view Word;
};

// A new kind needs its entry here and the array's size raised: a kind without one encodes as "?",
// which DecodeMessage refuses as unknown.
constexpr std::array<KindName, 21> KindNames{{
    {MessageKind::Idle, "idle"},
    {MessageKind::Create, "create"},   {MessageKind::Join, "join"},       {MessageKind::Watch, "watch"},
    {MessageKind::Rejoin, "rejoin"},   {MessageKind::Key, "key"},         {MessageKind::Hash, "hash"},
    {MessageKind::Done, "done"},       {MessageKind::Ping, "ping"},       {MessageKind::Room, "room"},
    {MessageKind::Seat, "seat"},       {MessageKind::Watching, "watching"}, {MessageKind::Options, "options"},
    {MessageKind::Start, "start"},     {MessageKind::At, "at"},           {MessageKind::Horizon, "horizon"},
    {MessageKind::Wait, "wait"},       {MessageKind::Resume, "resume"},   {MessageKind::End, "end"},
    {MessageKind::Refused, "refused"}, {MessageKind::Pong, "pong"},
}};

std::string_view KindWord(MessageKind kind) {
  for (const KindName& name : KindNames)
    if (name.Kind == kind) return name.Word;
  return "?";
}

// A run option's word: letters, digits and - = . _ only, so that it stays one word of a "#!" line.
bool IsOptionWord(std::string_view word) {
  if (word.empty() || word.size() > 40) return false;
  for (char c : word)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '=' ||
          c == '.' || c == '_'))
      return false;
  return true;
}

// Takes plain decimal without leading zeros, so a number has one spelling: "0" passes, "007" does
// not. Twenty digits are enough for the largest 64-bit value, and a twenty-digit word beyond it is
// caught by from_chars. The limit itself is still in range. value may have been written even when
// the result is false.
bool ParseNumber(std::string_view word, uint64_t limit, uint64_t& value) {
  if (word.empty() || word.size() > 20 || (word.size() > 1 && word[0] == '0')) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
  return fault == std::errc{} && end == word.data() + word.size() && value <= limit;
}

// Sixteen digits fill 64 bits exactly, so the value cannot overflow. The loop is what refuses
// upper-case digits, which from_chars would take.
bool ParseHash(std::string_view word, uint64_t& value) {
  if (word.size() != 16) return false;
  for (char c : word)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  return fault == std::errc{} && end == word.data() + word.size();
}

constexpr uint64_t SequenceLimit = uint64_t{1} << 48;
constexpr uint64_t TimeLimitUs = uint64_t{1} << 46;  // over two years; key times hold 48 bits

// A break key has no code of its own and must carry 0. key.Kind may already be set when this
// returns false, so key counts only on success.
bool ParseKindAndCode(std::string_view kind_word, std::string_view code_word, ScriptKey& key) {
  uint64_t code = 0;
  if (kind_word.size() != 1 || !ParseNumber(code_word, 255, code)) return false;
  switch (kind_word[0]) {
    case 'o': key.Kind = ScriptKeyKind::Ordinary; break;
    case 'e': key.Kind = ScriptKeyKind::Extended; break;
    case 'b':
      key.Kind = ScriptKeyKind::Break;
      if (code != 0) return false;
      break;
    default: return false;
  }
  key.Code = static_cast<uint8_t>(code);
  return true;
}

// The reverse of the switch in ParseKindAndCode; a letter changed in one must change in the other.
char KindLetter(ScriptKeyKind kind) {
  switch (kind) {
    case ScriptKeyKind::Ordinary: return 'o';
    case ScriptKeyKind::Extended: return 'e';
    default: return 'b';
  }
}

// A reason: printable words, at least one.
bool IsReasonText(std::string_view text) { return !text.empty(); }

}  // namespace

bool IsRoomCode(std::string_view text) {
  if (text.size() != RoomCodeLength) return false;
  for (char c : text)
    if (RoomCodeAlphabet.find(c) == std::string_view::npos) return false;
  return true;
}

bool IsSeatToken(std::string_view text) {
  if (text.size() != SeatTokenLength) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Works from the outside in: length, bytes, words, kind, then that kind's arguments. message is
// cleared first but can be partly filled when a later argument fails, so it may be used only after
// true; error is left alone on success.
bool DecodeMessage(std::string_view text, OnlineMessage& message, std::string& error) {
  message = OnlineMessage{};
  if (text.empty() || text.size() > MessageByteLimit) {
    error = text.empty() ? "an empty message" : "a message over " + std::to_string(MessageByteLimit) + " bytes";
    return false;
  }
  // Bytes from 128 up fail whether char is signed (negative, so below the space) or unsigned
  // (above "~"). A "\n" fails too, so a frame of several messages has to go through SplitFrame
  // first.
  for (char c : text)
    if (c < ' ' || c > '~') {
      error = "a message with a byte outside printable ASCII";
      return false;
    }
  std::vector<std::string_view> words;
  size_t start = 0;
  for (;;) {
    const size_t space = text.find(' ', start);
    const std::string_view word = text.substr(start, space == std::string_view::npos ? space : space - start);
    if (word.empty()) {
      error = "a message with an empty word";
      return false;
    }
    words.push_back(word);
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  const KindName* found = nullptr;
  for (const KindName& name : KindNames)
    if (name.Word == words[0]) found = &name;
  if (found == nullptr) {
    error = "an unknown message";
    return false;
  }
  message.Kind = found->Kind;
  const size_t count = words.size() - 1;
  // The text after the kind word and its space. With no arguments the offset must stop at the end
  // of the text: one further, and substr would throw for a bare "create".
  const auto rest_text = [&]() { return std::string(text.substr(words[0].size() + (count > 0 ? 1 : 0))); };
  bool good = false;
  uint64_t value = 0;
  switch (message.Kind) {
    case MessageKind::Create:
    case MessageKind::Options:
      // No words at all is well formed here, as the loop then has nothing to refuse.
      good = count <= 12;
      for (size_t i = 1; good && i < words.size(); ++i) good = IsOptionWord(words[i]);
      if (good) message.Text = rest_text();
      break;
    case MessageKind::Join:
    case MessageKind::Watch:
    case MessageKind::Watching:
      good = count == 1 && IsRoomCode(words[1]);
      if (good) message.Code = words[1];
      break;
    case MessageKind::Rejoin:
    case MessageKind::Room:
      good = count == 2 && IsRoomCode(words[1]) && IsSeatToken(words[2]);
      if (good) message.Code = words[1], message.Token = words[2];
      break;
    case MessageKind::Seat:
      good = count == 3 && IsRoomCode(words[1]) && (words[2] == "1" || words[2] == "2") && IsSeatToken(words[3]);
      if (good) message.Code = words[1], message.SeatNumber = words[2][0] - '0', message.Token = words[3];
      break;
    case MessageKind::Key:
      // The time the key was typed at is optional (absent: 0, no time of its own).
      good = (count == 3 || count == 4) && ParseNumber(words[1], SequenceLimit, message.Number) &&
             ParseKindAndCode(words[2], words[3], message.Key) &&
             (count == 3 || (ParseNumber(words[4], TimeLimitUs, value) && value > 0));
      // With three arguments value still holds its initial 0. A written 0 was refused above, so
      // leaving the time out is the one way to say there is none.
      if (good) message.Key.TimeUs = static_cast<int64_t>(value);
      break;
    case MessageKind::At:
      // For example "at 1500 2 o 97 7" gives time 1500, seat 2, an ordinary key of code 97 and
      // sequence number 7. Unlike in a key message, time 0 is accepted.
      good = count == 5 && ParseNumber(words[1], TimeLimitUs, value) && (words[2] == "1" || words[2] == "2") &&
             ParseKindAndCode(words[3], words[4], message.Key) &&
             ParseNumber(words[5], SequenceLimit, message.Number);
      if (good) message.Key.TimeUs = static_cast<int64_t>(value), message.SeatNumber = words[2][0] - '0';
      break;
    case MessageKind::Hash:
      good = count == 2 && ParseNumber(words[1], SequenceLimit, message.Number) && message.Number >= 1 &&
             ParseHash(words[2], message.Hash);
      break;
    case MessageKind::Horizon:
      // NoHorizonUs lies far above TimeLimitUs, so it cannot travel as a horizon message.
      good = count == 1 && ParseNumber(words[1], TimeLimitUs, value);
      if (good) message.TimeUs = static_cast<int64_t>(value);
      break;
    case MessageKind::Ping:
    case MessageKind::Pong:
      good = count == 1 && ParseNumber(words[1], SequenceLimit, message.Number);
      break;
    case MessageKind::Done:
    case MessageKind::Idle:
    case MessageKind::Start:
    case MessageKind::Resume:
      good = count == 0;
      break;
    case MessageKind::Wait:
    case MessageKind::End:
    case MessageKind::Refused:
      good = count >= 1;
      if (good) message.Text = rest_text(), good = IsReasonText(message.Text);
      break;
  }
  if (!good) error = "a malformed " + std::string(words[0]) + " message";
  return good;
}

// Checks nothing itself: the caller must fill the kind's fields within the ranges and the total
// length that DecodeMessage accepts.
std::string EncodeMessage(const OnlineMessage& m) {
  std::string text(KindWord(m.Kind));
  const auto add = [&text](std::string_view word) {
    text += ' ';
    text += word;
  };
  const auto number = [&add](uint64_t value) { add(std::to_string(value)); };
  switch (m.Kind) {
    case MessageKind::Create:
    case MessageKind::Options:
    case MessageKind::Wait:
    case MessageKind::End:
    case MessageKind::Refused:
      // An empty text adds no space, since a trailing space would read back as an empty word.
      // Wait, End and Refused still need a text, as the bare word is malformed for them.
      if (!m.Text.empty()) add(m.Text);
      break;
    case MessageKind::Join:
    case MessageKind::Watch:
    case MessageKind::Watching: add(m.Code); break;
    case MessageKind::Rejoin:
    case MessageKind::Room:
      add(m.Code);
      add(m.Token);
      break;
    case MessageKind::Seat:
      add(m.Code);
      number(static_cast<uint64_t>(m.SeatNumber));
      add(m.Token);
      break;
    case MessageKind::Key:
      number(m.Number);
      add(std::string(1, KindLetter(m.Key.Kind)));
      number(m.Key.Code);
      if (m.Key.TimeUs > 0) number(static_cast<uint64_t>(int64_t{m.Key.TimeUs}));
      break;
    case MessageKind::At:
      number(static_cast<uint64_t>(int64_t{m.Key.TimeUs}));
      number(static_cast<uint64_t>(m.SeatNumber));
      add(std::string(1, KindLetter(m.Key.Kind)));
      number(m.Key.Code);
      number(m.Number);
      break;
    case MessageKind::Hash: {
      number(m.Number);
      char hex[17];
      const auto [end, fault] = std::to_chars(hex, hex + 16, m.Hash, 16);
      (void)fault;
      const std::string digits(hex, end);
      // to_chars writes no leading zeros, but ParseHash wants all sixteen digits: 0x2a comes out
      // as "2a" and gets fourteen zeros in front.
      add(std::string(16 - digits.size(), '0') + digits);
      break;
    }
    case MessageKind::Horizon: number(static_cast<uint64_t>(m.TimeUs)); break;
    case MessageKind::Ping:
    case MessageKind::Pong: number(m.Number); break;
    case MessageKind::Done:
    case MessageKind::Idle:
    case MessageKind::Start:
    case MessageKind::Resume: break;
  }
  return text;
}

std::string RoomUrl(std::string_view url, std::string_view code) {
  const size_t query = url.find('?');
  if (query == std::string_view::npos) {
    // "ws://HOST:PORT" has no path yet: the query follows the root's "/".
    const size_t scheme = url.find("://");
    // The search starts after "://" so that its own slashes are not taken for a path. A url
    // without a scheme counts as having a path and gets no added "/".
    const bool no_path = scheme != std::string_view::npos && url.find('/', scheme + 3) == std::string_view::npos;
    return std::string(url) + (no_path ? "/?room=" : "?room=") + std::string(code);
  }
  const std::string_view rest = url.substr(query);
  // The leading "?" or "&" makes this match a whole parameter name, so "?bedroom=2" does not count
  // as naming a room.
  if (rest.find("?room=") != std::string_view::npos || rest.find("&room=") != std::string_view::npos)
    return std::string(url);
  // The "&" is added only where something needs parting: "?a=1" becomes "?a=1&room=CODE", while a
  // lone "?" or a query ending in "&" takes the parameter directly.
  return std::string(url) + (rest.size() == 1 || rest.back() == '&' ? "" : "&") + "room=" + std::string(code);
}
