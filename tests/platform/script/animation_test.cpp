// zolt2-script --gif, decoded with giflib as a viewer shows it: the frames of known runs, their
// delays, rectangles and exact colours, a range and a scale.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "script_runner.h"

namespace {

namespace fs = std::filesystem;

// Every pixel of the frame has the colour of the picture's pixel it was scaled from.
int ColourMismatches(const GifMovie& movie, const GifFrame& frame, const Picture& picture, int up, int down) {
  int mismatches = 0;
  for (int y = 0; y < movie.Height; ++y)
    for (int x = 0; x < movie.Width; ++x) {
      const uint8_t* seen = &frame.Rgb[(static_cast<size_t>(y) * movie.Width + x) * 3];
      const uint8_t* wanted = &picture.Colours[picture.At(x * down / up, y * down / up) * 3];
      mismatches += std::memcmp(seen, wanted, 3) != 0;
    }
  return mismatches;
}

std::vector<int> Delays(const GifMovie& movie) {
  std::vector<int> delays;
  for (const GifFrame& frame : movie.Frames) delays.push_back(frame.DelayCs);
  return delays;
}

// The first round's countdown: four lights go out 401 ms apart (a 1 ms click, then 400 ms).
const std::string Countdown = "1600 Enter\n";

TEST(Animation, TheCountdownIsOneFrameALightHeldForItsTime) {
  const ScratchFolder folder;
  const std::string gif = folder.Path + "/countdown.gif";
  const ScriptRun run = RunScript(Countdown, {1601, 2002, 2403, 2804},
                                  {"--until", "3300", "--gif", gif, "--gif-from", "1600", "--gif-to", "3100"});
  ASSERT_EQ(run.Status, 4) << run.Stderr;
  const GifMovie movie = ReadGif(gif);
  EXPECT_EQ(movie.Width, 640);
  EXPECT_EQ(movie.Height, 480);
  EXPECT_TRUE(movie.Loops);
  // 401 ms a light, the last cut at 3100 ms: 297 ms.
  ASSERT_EQ(Delays(movie), (std::vector<int>{40, 40, 40, 30}));
  for (size_t i = 0; i < movie.Frames.size(); ++i)
    EXPECT_EQ(ColourMismatches(movie, movie.Frames[i], run.Shots[i], 1, 1), 0) << "frame " << i;
  // The first frame is whole; each later one only the light that went out (14 x 14 pixels,
  // 28 apart from (313, 200)), in the first frame's colours.
  EXPECT_EQ(movie.Frames[0].Width, 640);
  EXPECT_EQ(movie.Frames[0].Height, 480);
  for (size_t i = 1; i < movie.Frames.size(); ++i) {
    const GifFrame& frame = movie.Frames[i];
    EXPECT_EQ(frame.Left, 313) << i;
    EXPECT_EQ(frame.Top, 200 + 28 * static_cast<int>(i - 1)) << i;
    EXPECT_EQ(frame.Width, 14) << i;
    EXPECT_EQ(frame.Height, 14) << i;
    EXPECT_FALSE(frame.LocalColours) << i;
  }
}

TEST(Animation, AScaleEnlargesOrKeepsEveryNthPixel) {
  const struct {
    const char* Scale;
    int Up, Down;
  } cases[] = {{"2", 2, 1}, {"1/2", 1, 2}, {"1/3", 1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Scale);
    const ScratchFolder folder;
    const std::string gif = folder.Path + "/scaled.gif";
    const ScriptRun run = RunScript(Countdown, {1601, 2002, 2403, 2804},
                                    {"--until", "3300", "--gif", gif, "--gif-from", "1600", "--gif-to", "3100",
                                     "--gif-scale", c.Scale});
    ASSERT_EQ(run.Status, 4) << run.Stderr;
    const GifMovie movie = ReadGif(gif);
    EXPECT_EQ(movie.Width, 640 * c.Up / c.Down);
    EXPECT_EQ(movie.Height, 480 * c.Up / c.Down);
    ASSERT_EQ(Delays(movie), (std::vector<int>{40, 40, 40, 30}));
    for (size_t i = 0; i < movie.Frames.size(); ++i)
      EXPECT_EQ(ColourMismatches(movie, movie.Frames[i], run.Shots[i], c.Up, c.Down), 0) << "frame " << i;
  }
}

// docs/scripts/play.script: player 1 spirals into its own trail; the crash tone lasts 40 ms, then
// the wreck colour runs back along the trail, one redraw a ball in no virtual time.
TEST(Animation, TheRunBackIsOneFrameABallAtTheShortestDelay) {
  const ScratchFolder folder;
  const std::string gif = folder.Path + "/crash.gif";
  const std::string frames = folder.Path + "/f";
  const std::string script = "1600 Enter\n4200 y\n4300 Right\n5600 x\n5700 Up\n6900 c\n7000 Left\n8300 s\n8400 Down\n";
  const ScriptRun probe = RunScript(script, {}, {"--until", "9000"});
  long long crash_us = -1;
  for (const TraceEvent& event : probe.Trace)
    if (crash_us < 0 && event.Kind == "sound" && event.Value == 50) crash_us = event.TimeUs;
  ASSERT_GT(crash_us, 0);
  const long long runback_us = crash_us + 40000;
  // From 10 ms after the crash tone starts to the run-back's instant.
  char range[2][32];
  std::snprintf(range[0], sizeof range[0], "%.3f", static_cast<double>(crash_us + 10000) / 1000);
  std::snprintf(range[1], sizeof range[1], "%.3f", static_cast<double>(runback_us) / 1000);
  const ScriptRun run = RunScript(script, {}, {"--until", "9000", "--frames", frames, "--gif", gif,
                                               "--gif-from", range[0], "--gif-to", range[1]});
  ASSERT_EQ(run.Status, 4) << run.Stderr;
  std::vector<int> runback_frames;
  for (const TraceEvent& event : run.Trace)
    if (event.Kind == "frame" && event.TimeUs == runback_us) runback_frames.push_back(event.Value);
  ASSERT_GT(runback_frames.size(), 5u);
  const GifMovie movie = ReadGif(gif);
  // The crash picture for the 30 ms left of the tone, then each redraw of the run-back (the
  // first of them still shows the crash) for 2 hundredths.
  std::vector<int> expected(runback_frames.size(), 2);
  expected[0] = 3;
  ASSERT_EQ(Delays(movie), expected);
  for (size_t i = 0; i < movie.Frames.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "-%05d.png", runback_frames[i]);
    EXPECT_EQ(ColourMismatches(movie, movie.Frames[i], ReadPicture(frames + name), 1, 1), 0) << "frame " << i;
  }
}

TEST(Animation, TheFadeCarriesEachFramesOwnPaletteExactly) {
  const ScratchFolder folder;
  const std::string gif = folder.Path + "/fade.gif";
  const ScriptRun run = RunScript(Countdown, {}, {"--until", "1500", "--gif", gif});
  ASSERT_EQ(run.Status, 4) << run.Stderr;
  const GifMovie movie = ReadGif(gif);
  ASSERT_GT(movie.Frames.size(), 3u);
  int local = 0, total_cs = 0;
  for (const GifFrame& frame : movie.Frames) {
    local += frame.LocalColours;
    total_cs += frame.DelayCs;
  }
  EXPECT_GT(local, 0) << "the fade changes the palette, so some frame needs colours of its own";
  // The whole 1.5 s, and a frame of an instant at most 2 hundredths more each.
  EXPECT_GE(total_cs, 150);
  EXPECT_EQ(ColourMismatches(movie, movie.Frames.back(), run.Final, 1, 1), 0);
}

TEST(Animation, ARangeWithNoFrameLeavesNoFile) {
  const ScratchFolder folder;
  const std::string gif = folder.Path + "/empty.gif";
  const ScriptRun run = RunScript(Countdown, {}, {"--until", "2000", "--gif", gif, "--gif-from", "5000"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Stderr, "zolt2-script: cannot write the animation \"" + gif +
                            "\": no frame falls between --gif-from and --gif-to\n");
  EXPECT_FALSE(fs::exists(gif));
  for (const auto& entry : fs::directory_iterator(folder.Path)) ADD_FAILURE() << "left behind: " << entry.path();
}

}  // namespace
