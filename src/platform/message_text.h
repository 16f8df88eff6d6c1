// Input repeated in the programs' messages, made safe for one line on a terminal.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// How much of a script's text or an option's value a message repeats.
constexpr size_t QuotedInputBytes = 40;
// Paths are repeated further, so that the file's own name usually shows.
constexpr size_t QuotedPathBytes = 200;

// text in double quotes, at most its first max_bytes bytes (then "..."), with '"' and '\\'
// escaped, tab, carriage return and line feed as \t \r \n, and every other byte outside
// printable ASCII as \xNN: no terminal control and no line end reaches the message.
std::string QuoteText(std::string_view text, size_t max_bytes = QuotedInputBytes);
// The same without the quotes, for a name that leads a message ("keys.txt: line 2: ...").
std::string EscapeText(std::string_view text, size_t max_bytes = QuotedPathBytes);
// The line for an output that cannot be written: cannot write the WHAT "PATH": REASON.
std::string CannotWriteMessage(std::string_view what, std::string_view path, std::string_view reason);
