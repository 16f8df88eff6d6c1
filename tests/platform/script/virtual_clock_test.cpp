// The scripted back end's virtual clock seen through the platform operations the game calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/files/picture_file.h"
#include "platform/script/script_backend.h"
#include "platform/script/virtual_clock.h"
#include "platform/ticker.h"
#include "script_runner.h"

namespace {

namespace fs = std::filesystem;

// Checks, to the microsecond, where delays, tick waits and key reads leave the clock, and what the
// back end writes on the way. Start takes the script as text and begins a run at time 0, with its
// trace in the fixture's folder. The key queue, tick handler and TickTimes outlive a single test,
// so the fixture clears them. Calls that end the program run inside EXPECT_EXIT in a child
// process, and the parent then reads the files the child left. The last test exercises the picture
// writer without the clock.
std::vector<int64_t> TickTimes;
// Reads the clock inside the handler, so a tick delivered only when a Delay finishes would record
// the Delay's end instead of its own time.
void RecordTick() { TickTimes.push_back(ClockNowUs()); }

class VirtualClock : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders.
    Folder = fs::temp_directory_path() / ("zolt2-clock-" + std::to_string(getpid()));
    fs::create_directories(Folder);
    TickTimes.clear();
  }
  void TearDown() override {
    // A handler left installed would go on recording ticks in the next test.
    RemoveTickHandler();
    fs::remove_all(Folder);
  }
  // Starts the back end afresh on script with opts (the trace goes to Folder/trace.txt).
  void Start(const std::string& script, ScriptOptions opts = {}) {
    opts.ScriptPath = "keys";
    opts.TracePath = (Folder / "trace.txt").string();
    // Keys can be left over from an earlier test: the break test queues its "a" in the parent, but
    // only the child reads.
    EmptyKeyQueue();
    std::string error;
    ASSERT_TRUE(StartScriptBackend(opts, script, error)) << error;
  }
  std::string LastTraceLine() const {
    std::ifstream file(Folder / "trace.txt");
    std::string line, last;
    while (std::getline(file, line)) last = line;
    return last;
  }
  fs::path Folder;
};

TEST_F(VirtualClock, DelayMovesTheClockByExactlyItsTime) {
  Start("");
  EXPECT_EQ(ClockNowUs(), 0);
  Delay(40);
  EXPECT_EQ(ClockNowUs(), 40000);
  Delay(1);
  // A zero delay adds nothing: 40000 + 1000 + 0 = 41000.
  Delay(0);
  EXPECT_EQ(ClockNowUs(), 41000);
  Delay(65535);
  EXPECT_EQ(ClockNowUs(), 41000 + 65535000);
}

TEST_F(VirtualClock, TicksComeEveryPeriodFromOnePeriodAfterInstalling) {
  Start("");
  Delay(1);
  SetTickHandler(RecordTick);
  Delay(200);
  // The period is 54925 us, counted from the installation at 1000: 1000 + 54925 = 55925, then
  // 110850 and 165775. The next, 220700, lies past the Delay's end at 201000.
  EXPECT_EQ(TickTimes, (std::vector<int64_t>{55925, 110850, 165775}));
  EXPECT_EQ(ClockNowUs(), 201000);
  WaitForTick();
  EXPECT_EQ(ClockNowUs(), 220700);
  WaitForTick();
  EXPECT_EQ(ClockNowUs(), 275625);
  EXPECT_EQ(TickTimes.size(), 5u);
  RemoveTickHandler();
  // With no handler installed the wait returns without moving the clock, so the Delay alone takes
  // it from 275625 to 1275625.
  WaitForTick();
  Delay(1000);
  EXPECT_EQ(ClockNowUs(), 1275625);
  EXPECT_EQ(TickTimes.size(), 5u);
}

TEST_F(VirtualClock, KeysJoinTheQueueAtTheirTimeAndReadKeyWaitsForTheNext) {
  Start("100 a\n250 Up\n300 Esc\n");
  EXPECT_FALSE(KeyPressed());
  Delay(99);
  EXPECT_FALSE(KeyPressed());
  Delay(1);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ClockNowUs(), 100000);
  // An extended key is read as two values, 0 and then its scan code; the second is already queued,
  // so the clock stays at 250000.
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ClockNowUs(), 250000);
  EXPECT_EQ(ReadKey(), ScanCode::Up);
  EXPECT_EQ(ClockNowUs(), 250000);
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_EQ(ClockNowUs(), 300000);
}

TEST_F(VirtualClock, WaitingForAKeyWhenTheScriptHasNoneLeftEndsWith3) {
  Start("10 x\n");
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(KeysExhaustedStatus), "");
  EXPECT_EQ(LastTraceLine(), "10000 exit 3");
}

TEST_F(VirtualClock, ReachingTheEndTimeEndsWith4AtThatTime) {
  ScriptOptions opts;
  opts.UntilUs = 500000;
  Start("", opts);
  Delay(499);
  // The delay would reach 509 ms but is cut off at the 500 ms limit, which is the time the trace
  // gives.
  EXPECT_EXIT(Delay(10), ::testing::ExitedWithCode(UntilReachedStatus), "");
  EXPECT_EQ(LastTraceLine(), "500000 exit 4");
}

TEST_F(VirtualClock, AScriptedBreakEndsTheNextReadWith255) {
  Start("20 a\n30 Break\n");
  Delay(40);
  // The break at 30 ms does not interrupt the Delay; it takes effect at this read, at 40 ms, and
  // goes ahead of the "a" queued at 20 ms.
  EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(255), "");
  EXPECT_EQ(LastTraceLine(), "40000 exit 255");
}

TEST_F(VirtualClock, TheTraceRecordsSoundKeysAndExit) {
  Start("5 Left\n");
  Sound(1000);
  Delay(1);
  NoSound();
  EXPECT_EXIT(([] {
    ReadKey();
    ReadKey();
    Halt(0);
  }()),
              ::testing::ExitedWithCode(0), "");
  // Halt writes a nosound of its own at 5000, although the sound was already off since 1000.
  EXPECT_EQ(ReadFile(Folder / "trace.txt"), "0 sound 1000\n1000 nosound\n5000 key 0\n5000 key 75\n5000 nosound\n5000 exit 0\n");
}

TEST_F(VirtualClock, PicturesShowWhatWasDrawnBeforeTheirTime) {
  ScriptOptions opts;
  // The times are deliberately out of order, so index 0 is the picture at 50 ms, 1 the one at 0
  // and 2 the one at 1 s.
  for (int64_t time_us : {50000, 0, 1000000}) opts.Shots.push_back({time_us, (Folder / (std::to_string(time_us) + ".png")).string()});
  opts.FinalPath = (Folder / "final.png").string();
  Start("", opts);
  InitGraph();
  SetDacRegister(5, 63, 32, 1);
  PutPixel(0, 0, 5);
  Delay(50);
  // Drawn when the clock already stands at 50 ms, so the picture of that time must not have it.
  PutPixel(1, 0, 6);
  const Picture at_50 = ReadPicture(opts.Shots[0].Path);
  EXPECT_EQ(at_50.At(0, 0), 5);
  EXPECT_EQ(at_50.At(1, 0), 0);
  // Register 5 starts at 5 * 3 = 15. Its 6-bit values are scaled to 8 bits: 32 gives (32 * 255 +
  // 31) / 63 = 130, and 1 gives 4.
  EXPECT_EQ(at_50.Colours[15], 255);
  EXPECT_EQ(at_50.Colours[16], 130);
  EXPECT_EQ(at_50.Colours[17], 4);
  const Picture at_0 = ReadPicture(opts.Shots[1].Path);
  EXPECT_EQ(at_0.At(0, 0), 0);
  EXPECT_EQ(at_0.Colours[15], 0);
  // The program ends before the last picture's time: it is taken at the end, as is the final one.
  EXPECT_EXIT(Halt(0), ::testing::ExitedWithCode(0), "");
  for (const std::string& path : {opts.Shots[2].Path, opts.FinalPath}) {
    const Picture at_end = ReadPicture(path);
    EXPECT_EQ(at_end.At(0, 0), 5);
    EXPECT_EQ(at_end.At(1, 0), 6);
  }
}

TEST(PictureFile, SameSurfaceGivesTheSameBytes) {
  std::vector<uint8_t> pixels(640 * 480), dac(768);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 / 640);
  // The remainder keeps each value within the DAC's range of 0 to 63, and makes entry 63 hold 63
  // and entry 62 hold 62 for the checks below.
  for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>(i % 64);
  const fs::path a = fs::temp_directory_path() / ("zolt2-a-" + std::to_string(getpid()) + ".png");
  const fs::path b = fs::temp_directory_path() / ("zolt2-b-" + std::to_string(getpid()) + ".png");
  std::string reason;
  ASSERT_TRUE(WritePicture(a.string(), pixels.data(), dac.data(), reason)) << reason;
  ASSERT_TRUE(WritePicture(b.string(), pixels.data(), dac.data(), reason)) << reason;
  EXPECT_EQ(ReadFile(a), ReadFile(b));
  const Picture read = ReadPicture(a.string());
  EXPECT_EQ(read.Pixels, pixels);
  EXPECT_EQ(read.Colours[63], 255);  // DAC value 63
  EXPECT_EQ(read.Colours[62], 251);  // DAC value 62: (62 * 255 + 31) / 63
  EXPECT_FALSE(WritePicture("/nonexistent-folder/x.png", pixels.data(), dac.data(), reason));
  EXPECT_EQ(reason, "No such file or directory");
  fs::remove(a);
  fs::remove(b);
}

}  // namespace
