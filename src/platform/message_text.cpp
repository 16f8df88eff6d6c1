// Quoting input in messages.
#include "platform/message_text.h"

// Copies at most max_bytes of the input, byte by byte, into printable ASCII; QuoteText puts quotes
// around that, and CannotWriteMessage quotes only its path this way, taking what and reason as
// they are.
std::string EscapeText(std::string_view text, size_t max_bytes) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string escaped;
  const std::string_view shown = text.substr(0, max_bytes);
  for (const char c : shown) {
    // Where char is signed, a byte such as 0xe9 would be negative and index outside Hex.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': escaped += "\\\""; break;
      case '\\': escaped += "\\\\"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      case '\n': escaped += "\\n"; break;
      default:
        if (byte >= 0x20 && byte < 0x7f) {
          escaped += c;
        } else {
          escaped += "\\x";
          escaped += Hex[byte >> 4];
          escaped += Hex[byte & 15];
        }
    }
  }
  // The limit counts input bytes, so the result can be four times as long, plus the dots.
  if (shown.size() < text.size()) escaped += "...";
  return escaped;
}

std::string QuoteText(std::string_view text, size_t max_bytes) { return '"' + EscapeText(text, max_bytes) + '"'; }

std::string CannotWriteMessage(std::string_view what, std::string_view path, std::string_view reason) {
  std::string message = "cannot write the ";
  message += what;
  message += ' ';
  message += QuoteText(path, QuotedPathBytes);
  message += ": ";
  message += reason;
  return message;
}
