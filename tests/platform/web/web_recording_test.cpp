// The page's recording of a game, sent a line at a time, read back as the key script a replay
// plays; and the replay of the script the page holds.
#include "platform/web/web_recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_page.h"
#include "platform/console.h"
#include "platform/files/script_file.h"
#include "platform/clock/paced_clock.h"

namespace {

// The fake page and the recorder are global state that one test would pass on to the next, so both
// are set afresh before each test body runs.
class WebRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFakePage();
    PageRecordingReset();
  }
};

// What the page holds, read as a key script; fails the test when it is none.
ScriptReader ReadBack() {
  // The whole text goes in as one piece, and FinishScript runs only when that piece was accepted.
  // EXPECT is used because ASSERT needs a function that returns void, so after a failure the
  // caller still gets a reader and its own comparisons run too.
  ScriptReader reader;
  EXPECT_TRUE(ReadScriptPiece(reader, FakePage.Recorded) && FinishScript(reader)) << reader.Error;
  return reader;
}

// The three fields of a ScriptKey that these tests compare. The defaulted equality lets whole
// vectors be compared in one check, which covers order and count as well.
struct KeyAt {
  int64_t TimeUs;
  ScriptKeyKind Kind;
  int Code;
  bool operator==(const KeyAt&) const = default;
};

std::vector<KeyAt> KeysOf(const ScriptReader& reader) {
  std::vector<KeyAt> keys;
  for (const ScriptKey& key : reader.Keys) keys.push_back({key.TimeUs, key.Kind, key.Code});
  return keys;
}

// The clock moves before a key is recorded, and the key takes the clock's time: 13 lands at
// 1500000 us. Up and 's' come with no advance between them, so both carry 2054925 and must keep
// the order in which they were recorded. Ending with 255 adds the Break entry.
TEST_F(WebRecording, TheKeysTakenAndTheBreakReadBackAsTheScriptOfTheRun) {
  PageRecordingBegin("--computer 2");
  EXPECT_EQ(FakePage.Recorded.rfind("# zolt2 ", 0), 0u) << FakePage.Recorded;
  PacedAdvanceTo(1500000);
  PageRecordKey(13, false);
  PacedAdvanceTo(2054925);
  PageRecordKey(ScanCode::Up, true);
  PageRecordKey('s', false);
  PageRecordingEnd(255);
  const ScriptReader reader = ReadBack();
  EXPECT_EQ(reader.RunOptions, std::vector<std::string>({"--computer", "2"}));
  // Times are compared to the microsecond, so the script's text must not round 2054925. The break
  // has a time of its own, asked of the clock, and not that of the last key.
  const std::vector<KeyAt> expected = {{1500000, ScriptKeyKind::Ordinary, 13},
                                       {2054925, ScriptKeyKind::Extended, ScanCode::Up},
                                       {2054925, ScriptKeyKind::Ordinary, 's'},
                                       {PacedBreakTimeUs(), ScriptKeyKind::Break, 0}};
  EXPECT_EQ(KeysOf(reader), expected);
}

// Status 0 ends the recording without a Break entry, and 'b', which comes after the end, is
// dropped. The expected time 0 holds because nothing advances the clock before 'a'.
TEST_F(WebRecording, AGameThatEndsOtherwiseHasNoBreakAndNothingAfterTheEnd) {
  PageRecordingBegin("");
  PageRecordKey('a', false);
  PageRecordingEnd(0);
  PageRecordKey('b', false);
  const ScriptReader reader = ReadBack();
  EXPECT_TRUE(reader.RunOptions.empty());
  EXPECT_EQ(KeysOf(reader), (std::vector<KeyAt>{{0, ScriptKeyKind::Ordinary, 'a'}}));
}

// With no PageRecordingBegin, neither a key nor an end with 255 may send anything, not even a
// header or a break.
TEST_F(WebRecording, NothingIsRecordedBeforeTheRunBegins) {
  PageRecordKey('a', false);
  PageRecordingEnd(255);
  EXPECT_EQ(FakePage.Recorded, "");
}

// Once PageReplayStart has taken the script, the usual begin, key and end calls are still made but
// must leave Recorded empty. The options of the "#!" line come back split into words.
TEST_F(WebRecording, AReplayPlaysTheScriptThePageHoldsAndRecordsNothing) {
  FakePage.HoldsReplay = true;
  FakePage.Replay = "#! --seed 7\n1000 Enter\n2000 Esc\n";
  std::string error;
  ASSERT_TRUE(PageReplayStart(error)) << error;
  EXPECT_TRUE(PageReplays());
  EXPECT_EQ(PageReplayRunOptions(), std::vector<std::string>({"--seed", "7"}));
  PageRecordingBegin("--seed 7");
  PageRecordKey(13, false);
  PageRecordingEnd(255);
  EXPECT_EQ(FakePage.Recorded, "");
}

TEST_F(WebRecording, AReplayNeedsAValidScriptOnThePage) {
  const struct {
    bool Holds;
    const char* Script;
    const char* Error;
  } cases[] = {
      {false, "", "the page holds no recording to replay"},
      {true, "1000 Enter\nsoon Esc\n", "line 2: "},
  };
  for (const auto& c : cases) {
    // Both resets are repeated for each case, because SetUp runs once for the whole test.
    UseFakePage();
    PageRecordingReset();
    FakePage.HoldsReplay = c.Holds;
    FakePage.Replay = c.Script;
    std::string error;
    EXPECT_FALSE(PageReplayStart(error)) << c.Script;
    EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error;
    EXPECT_FALSE(PageReplays());
  }
}

}  // namespace
