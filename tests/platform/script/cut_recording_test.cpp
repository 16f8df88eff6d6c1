// A recording cut off anywhere (a kill, a lost power, a full disk) replays in zolt2-script up to
// the time of its last whole line and stops there with status 5; one without time marks, as
// recordings were before them, plays on as it always did.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "recording_text.h"
#include "script_runner.h"

namespace {

// A recording of a computer match with a few keys typed, its time marked each second, and
// its end line; cut, it ends where the cut leaves its last whole line.
std::string WholeRecording() {
  std::string text =
      "# zolt2 2.0, recorded 2026-01-01 10:00:00 UTC; play it again with zolt2 --replay FILE or zolt2-script FILE\n"
      "#@ 0\n"
      "#! --computer 2 --level 2=easy --seed 3\n"
      "#@ 1000\n#@ 2000\n3000 Enter\n";
  const char* keys[] = {"z", "Left", "s", "Up", "Tab", "a", "Right", "x"};
  for (int second = 4; second <= 16; ++second) {
    text += "#@ " + std::to_string(second * 1000) + "\n";
    text += std::to_string(second * 1000 + 437) + ".5 " + keys[second % 8] + "\n";
  }
  return text + "#@ end\n";
}

TEST(CutRecording, ACutAnywhereReplaysToThePictureOfItsLastWholeLineAndStops) {
  const std::string whole = WholeRecording();
  std::mt19937 random(24);  // the same cuts on every run
  std::vector<size_t> cuts = {whole.find("3000 Enter") + 2, whole.find("#@ 9000") + 4, whole.rfind("#@ end")};
  for (int i = 0; i < 7; ++i) cuts.push_back(std::uniform_int_distribution<size_t>(whole.find("3000"), whole.size() - 8)(random));
  for (const size_t cut : cuts) {
    const std::string text = whole.substr(0, cut);
    const std::string kept = text.substr(0, text.rfind('\n') + 1);
    const long long end_us = LastWholeLineUs(kept);
    SCOPED_TRACE("cut at byte " + std::to_string(cut) + ", last whole line at " + MillisecondsText(end_us));
    const ScriptRun replay = RunScript(text);
    EXPECT_EQ(replay.Status, 5) << replay.Stderr;
    // Every time of the recording is whole or half a millisecond.
    const std::string end_ms = std::to_string(end_us / 1000) + (end_us % 1000 != 0 ? ".5" : "");
    EXPECT_EQ(replay.Stderr, "zolt2-script: the recording ends here, at " + end_ms + " ms: it was cut off\n");
    ASSERT_FALSE(replay.Trace.empty());
    EXPECT_EQ(replay.Trace.back().Kind, "exit");
    EXPECT_EQ(replay.Trace.back().TimeUs, end_us);
    // The same lines as a recording without marks, played to that time (a key long after it, so
    // that the keys do not run out before): the same picture.
    const ScriptRun reference =
        RunScript(WithoutMarks(kept) + "999999 Esc\n", {}, {"--until", MillisecondsText(end_us)});
    EXPECT_EQ(reference.Status, 4) << reference.Stderr;
    EXPECT_EQ(replay.Final.Pixels, reference.Final.Pixels);
    EXPECT_EQ(replay.Final.Colours, reference.Final.Colours);
    EXPECT_EQ(replay.Stdout, reference.Stdout);
  }
}

TEST(CutRecording, AWholeRecordingAndOneWithoutMarksPlayOnAsLongAsTheGame) {
  const std::string whole = WholeRecording();
  // 20 s: far past the last line; the match goes on with the computer's player.
  const ScriptRun marked = RunScript(whole, {20000}, {"--until", "20000.001"});
  const ScriptRun unmarked = RunScript(WithoutMarks(whole), {20000}, {"--until", "20000.001"});
  EXPECT_EQ(marked.Status, 4) << marked.Stderr;
  EXPECT_EQ(unmarked.Status, 4) << unmarked.Stderr;
  ASSERT_EQ(marked.Shots.size(), 1u);
  ASSERT_EQ(unmarked.Shots.size(), 1u);
  EXPECT_EQ(marked.Shots[0].Pixels, unmarked.Shots[0].Pixels);
  // A last line without its line end still counts in a script without marks.
  const ScriptRun open_end = RunScript("100 Esc");
  EXPECT_EQ(open_end.Status, 0) << open_end.Stderr;
}

}  // namespace
