// Reading key scripts and times.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/files/script_file.h"

namespace {

// Checks the script format in both directions: text read into timed keys, and keys written back as
// text. Times and key names are first parsed alone, then whole scripts go through ParseScript,
// whose results also serve as the reference for ReadScriptPiece and FinishScript, which take the
// same text in two pieces. The writing tests feed what FormatMilliseconds and FormatScriptLine
// produce back to the parsers and expect the starting values. The tests share no state, so they
// can run in any order.
TEST(ScriptTimes, ParseMillisecondsToMicroseconds) {
  const struct {
    const char* Text;
    int64_t Us;
  } good[] = {{"0", 0}, {"40", 40000}, {"1234.5", 1234500}, {"0.001", 1}, {"7.250", 7250}, {"00012", 12000}};
  for (const auto& c : good) {
    // Starts at a value no good case expects, so the "0" case passes only if the parser really
    // stores its result.
    int64_t us = -1;
    EXPECT_TRUE(ParseMilliseconds(c.Text, us)) << c.Text;
    EXPECT_EQ(us, c.Us) << c.Text;
  }
  // A time is digits, then optionally a point with one to three digits: no sign, exponent, blank
  // or trailing letter. The last entry would still fit in an int64_t as microseconds (about
  // 10^17), so the accepted range ends well before overflow.
  for (const char* bad : {"", "-1", "+1", "1e3", "1.", ".5", "1.2345", "12a", " 1", "99999999999999"}) {
    int64_t us = 0;
    EXPECT_FALSE(ParseMilliseconds(bad, us)) << '"' << bad << '"';
  }
}

// The code alone doesn't identify a key: 83 is the letter S when Ordinary and Del when Extended,
// so both Kind and Code are compared.
TEST(ScriptKeys, NamesAndCharacters) {
  const struct {
    const char* Name;
    ScriptKeyKind Kind;
    uint8_t Code;
  } cases[] = {
      {"Esc", ScriptKeyKind::Ordinary, 27},  {"Enter", ScriptKeyKind::Ordinary, 13},
      {"Tab", ScriptKeyKind::Ordinary, 9},   {"Backspace", ScriptKeyKind::Ordinary, 8},
      {"Space", ScriptKeyKind::Ordinary, 32}, {"Up", ScriptKeyKind::Extended, 72},
      {"Down", ScriptKeyKind::Extended, 80}, {"Left", ScriptKeyKind::Extended, 75},
      {"Right", ScriptKeyKind::Extended, 77}, {"Home", ScriptKeyKind::Extended, 71},
      {"End", ScriptKeyKind::Extended, 79},  {"PgUp", ScriptKeyKind::Extended, 73},
      {"PgDn", ScriptKeyKind::Extended, 81}, {"Ins", ScriptKeyKind::Extended, 82},
      {"Del", ScriptKeyKind::Extended, 83},  {"F1", ScriptKeyKind::Extended, 59},
      {"F9", ScriptKeyKind::Extended, 67},   {"F10", ScriptKeyKind::Extended, 68},
      {"Break", ScriptKeyKind::Break, 0},    {"Pause", ScriptKeyKind::Pause, 0},
      {"s", ScriptKeyKind::Ordinary, 's'},
      {"S", ScriptKeyKind::Ordinary, 'S'},   {"~", ScriptKeyKind::Ordinary, '~'},
  };
  for (const auto& c : cases) {
    ScriptKey key{};
    ASSERT_TRUE(ParseKeyName(c.Name, key)) << c.Name;
    EXPECT_EQ(key.Kind, c.Kind) << c.Name;
    EXPECT_EQ(key.Code, c.Code) << c.Name;
  }
  // Names are matched with their exact case, and function keys run from F1 to F10. A single
  // character stands for itself only if printable: 0x7f, just past '~', is refused.
  for (const char* bad : {"", "esc", "F11", "F0", "ab", "ENTER", "\x7f"}) {
    ScriptKey key{};
    EXPECT_FALSE(ParseKeyName(bad, key)) << '"' << bad << '"';
  }
}

TEST(ScriptText, CommentsBlankLinesAndTimeOrder) {
  ScriptKeyList keys;
  std::string error;
  // Sorting goes by time alone, and equal times keep the text's order: 500 Enter, 100 y, 500 Left,
  // 100 Y become y, Y, Enter, Left. The text also mixes both line ends, leading blanks, a tab and
  // a comment after a key.
  ASSERT_TRUE(ParseScript("# a match\n\n  500 Enter   # start\r\n100 y\n500 Left\n\t 100 Y\n", keys, error)) << error;
  ASSERT_EQ(keys.size(), 4u);
  const int64_t times[] = {100000, 100000, 500000, 500000};
  const uint8_t codes[] = {'y', 'Y', 13, 75};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(keys[i].TimeUs, times[i]) << i;
    EXPECT_EQ(keys[i].Code, codes[i]) << i;
  }
}

// Runs of every width out of order, many keys at one time: the order is the times', and keys
// of one time keep the script's order.
TEST(ScriptText, ManyKeysOutOfOrderKeepTheirOrderWithinATime) {
  for (const int count : {2, 3, 7, 64, 1000, 1025}) {
    std::string text;
    std::vector<std::pair<int64_t, int>> expected;
    uint32_t random = 12345;
    for (int i = 0; i < count; ++i) {
      random = random * 1103515245u + 12345u;
      // Only 20 different times exist, so 1000 keys must put at least 50 on one of them. The fixed
      // starting number makes the same script on each run.
      const int ms = static_cast<int>(random >> 16) % 20;
      text += std::to_string(ms) + " " + static_cast<char>('a' + i % 26) + "\n";
      expected.emplace_back(ms * int64_t{1000}, i);
    }
    // The comparison looks at the time only. Stability is what leaves the script index in
    // ascending order within a time, making this the reference for the parser's order.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ScriptKeyList keys;
    std::string error;
    ASSERT_TRUE(ParseScript(text, keys, error)) << error;
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      ASSERT_EQ(keys[i].TimeUs, expected[i].first) << count << " keys, at " << i;
      ASSERT_EQ(keys[i].Code, 'a' + expected[i].second % 26) << count << " keys, at " << i;
    }
  }
}

TEST(ScriptText, FaultsNameTheirLine) {
  const struct {
    // A std::string rather than a plain pointer, because one case holds a NUL in mid-text; its
    // length of 6 is passed explicitly so that the text doesn't end there.
    std::string Text;
    const char* Error;
  } cases[] = {
      {"100 a\nabc Enter\n", "line 2: bad time \"abc\" (milliseconds expected)"},
      {"100\n", "line 1: a key name is missing after the time"},
      {"\n\n100 # no key\n", "line 3: a key name is missing after the time"},
      {"100 Enterr\n", "line 1: unknown key \"Enterr\""},
      {"100 a b\n", "line 1: unexpected \"b\" after the key"},
      {"-5 a\n", "line 1: bad time \"-5\" (milliseconds expected)"},
      // The offending text is quoted short and escaped: no control code, line end or NUL gets through.
      {std::string(1000, '7') + " a\n",
       "line 1: bad time \"7777777777777777777777777777777777777777...\" (milliseconds expected)"},
      {"1 \x1b[2J\n", "line 1: unknown key \"\\x1b[2J\""},
      {std::string("1 a\0b\n", 6), "line 1: unknown key \"a\\x00b\""},
      {"1 a \"\\\x7f\xc3\xa9\n", "line 1: unexpected \"\\\"\\\\\\x7f\\xc3\\xa9\" after the key"},
      {"1 a\r\n2 \x01\n", "line 2: unknown key \"\\x01\""},
      // A byte-order mark is skipped only at the very start.
      {"100 a\n\xEF\xBB\xBF" "200 b\n", "line 2: bad time \"\\xef\\xbb\\xbf200\" (milliseconds expected)"},
  };
  for (const auto& c : cases) {
    ScriptKeyList keys;
    std::string error;
    EXPECT_FALSE(ParseScript(c.Text, keys, error)) << c.Error;
    EXPECT_EQ(error, c.Error);
  }
}

TEST(ScriptText, AByteOrderMarkAtTheStartIsSkipped) {
  ScriptKeyList keys;
  std::string error;
  // The literal is broken after the mark because a hex escape takes in all hex digits that follow:
  // without the break, the digits of 100 would become part of the \xBF escape.
  ASSERT_TRUE(ParseScript("\xEF\xBB\xBF" "100 a\n200 Esc\n", keys, error)) << error;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].TimeUs, 100000);
  EXPECT_EQ(keys[0].Code, 'a');
  EXPECT_EQ(keys[1].Code, 27);
}

// A script read in two pieces split anywhere, even inside the byte-order mark, a word or a line
// end, gives what the whole text gives: the same keys, or the same fault on the same line.
TEST(ScriptText, PiecesSplitAnywhereReadAsTheWhole) {
  for (const std::string& text : {std::string("\xEF\xBB\xBF" "100 a\r\n# note\n\n50 Left # x\n50 Up\n7 Esc"),
                                 std::string("100 a\n200 Enter\n300 Bogus\n400 b\n")}) {
    ScriptKeyList whole;
    std::string whole_error;
    const bool whole_parsed = ParseScript(text, whole, whole_error);
    // Running from 0 to the full size makes the first or the second piece empty at the two ends.
    for (size_t split = 0; split <= text.size(); ++split) {
      ScriptReader reader;
      // The && stops at the first failure, so nothing more is read after a fault and the reader's
      // Error is that of the failing step.
      const bool parsed = ReadScriptPiece(reader, std::string_view(text).substr(0, split)) &&
                          ReadScriptPiece(reader, std::string_view(text).substr(split)) && FinishScript(reader);
      ASSERT_EQ(parsed, whole_parsed) << split;
      EXPECT_EQ(reader.Error, whole_error) << split;
      // Checked for the faulty text too: the keys left behind after a fault must not depend on the
      // split.
      ASSERT_EQ(reader.Keys.size(), whole.size()) << split;
      for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(reader.Keys[i].TimeUs, whole[i].TimeUs) << split << " " << i;
        EXPECT_EQ(reader.Keys[i].Code, whole[i].Code) << split << " " << i;
      }
    }
    EXPECT_EQ(whole_parsed, whole_error.empty());
  }
}

TEST(ScriptWriting, TimesAsMillisecondsReadBackExactly) {
  const struct {
    int64_t Us;
    const char* Text;
  } cases[] = {{0, "0"}, {1600000, "1600"}, {1234500, "1234.5"}, {7250, "7.25"}, {1, "0.001"}, {54925, "54.925"}};
  for (const auto& c : cases) {
    // The shortest form is expected, without trailing zeros or a bare point: 7250 gives 7.25 and
    // 1600000 gives 1600.
    EXPECT_EQ(FormatMilliseconds(c.Us), c.Text);
    int64_t back = -1;
    EXPECT_TRUE(ParseMilliseconds(FormatMilliseconds(c.Us), back));
    EXPECT_EQ(back, c.Us);
  }
}

TEST(ScriptWriting, EveryKeyLineReadsBackAsItsKey) {
  std::vector<ScriptKey> keys;
  // The printable characters that stand for themselves. '#' is left out because it starts a
  // comment, and Space, 32, has a name and joins the list below.
  for (uint8_t code = 33; code < 127; ++code)
    if (code != '#') keys.push_back({0, ScriptKeyKind::Ordinary, code});
  for (uint8_t code : {8, 9, 13, 27, 32}) keys.push_back({0, ScriptKeyKind::Ordinary, code});
  // Relies on the function keys' scan codes being consecutive, 59 for F1 to 68 for F10.
  for (uint8_t scan = ScanCode::F1; scan <= ScanCode::F10; ++scan) keys.push_back({0, ScriptKeyKind::Extended, scan});
  for (uint8_t scan : {ScanCode::Up, ScanCode::Down, ScanCode::Left, ScanCode::Right, ScanCode::Home, ScanCode::End,
                       ScanCode::PgUp, ScanCode::PgDn, ScanCode::Ins, ScanCode::Del})
    keys.push_back({0, ScriptKeyKind::Extended, scan});
  keys.push_back({0, ScriptKeyKind::Break, 0});
  int64_t time_us = 1000;
  for (ScriptKey& key : keys) {
    key.TimeUs = time_us;
    // The odd step gives times with fractions, 1000, 2234, 3468 and so on, so the lines also
    // exercise times such as 2.234.
    time_us += 1234;
    const std::string line = FormatScriptLine(key);
    ScriptKeyList read;
    std::string error;
    ASSERT_TRUE(ParseScript(line, read, error)) << line << error;
    ASSERT_EQ(read.size(), 1u) << line;
    EXPECT_EQ(read[0].TimeUs, key.TimeUs) << line;
    EXPECT_EQ(read[0].Kind, key.Kind) << line;
    EXPECT_EQ(read[0].Code, key.Code) << line;
  }
}

// The time survives and Space stands in for the key, so the line still parses; the real code is
// kept in the comment. Extended 84 is one past Del, the highest scan code with a name here.
TEST(ScriptWriting, AKeyNoScriptCanNameIsWrittenAsSpaceWithAComment) {
  EXPECT_EQ(FormatScriptLine({2500, ScriptKeyKind::Ordinary, '#'}), "2.5 Space # typed code 35, which a script cannot name\n");
  EXPECT_EQ(FormatScriptLine({3000, ScriptKeyKind::Ordinary, 1}), "3 Space # typed code 1, which a script cannot name\n");
  EXPECT_EQ(FormatScriptLine({3000, ScriptKeyKind::Extended, 84}), "3 Space # typed scan code 84, which a script cannot name\n");
}

TEST(ScriptText, HashBangLinesGiveTheRunsOptions) {
  ScriptReader reader;
  // Options come only from lines that begin with "#!", with or without a blank after it; the last
  // line has "#!" further in and is a plain comment. Words are split at runs of blanks, so the
  // double space yields no empty option, and lines add up in order even with a key between them.
  ASSERT_TRUE(ReadScriptPiece(reader, "# zolt2 2.0\n#! --colours distinct\n100 Enter\n#!--computer 2  --seed 7\n# #! no\n"));
  ASSERT_TRUE(FinishScript(reader));
  EXPECT_EQ(reader.RunOptions, (std::vector<std::string>{"--colours", "distinct", "--computer", "2", "--seed", "7"}));
  EXPECT_EQ(reader.Keys.size(), 1u);
}

}  // namespace
