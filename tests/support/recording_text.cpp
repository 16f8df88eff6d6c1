// A recording's time marks and whole lines, for the tests of cut recordings.
#include "recording_text.h"

#include <algorithm>
#include <cmath>

// Both functions step from newline to newline, so a last line cut off before its newline is
// ignored; text without a newline gives 0 or an empty string.
long long LastWholeLineUs(const std::string& text) {
  long long last = 0;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (line.rfind("#@ ", 0) == 0) line = line.substr(3);
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;
    // Rounding, not truncation, keeps the exact microsecond despite binary fractions: "#@ 12.345"
    // gives 12345.
    last = std::max(last, std::llround(std::stod(line.substr(0, line.find(' '))) * 1000));
  }
  return last;
}

std::string WithoutMarks(const std::string& text) {
  std::string kept;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    if (text.compare(start, 2, "#@") != 0) kept += text.substr(start, end - start + 1);
  return kept;
}
