// The real zolt2 in a virtual X display, played with real key presses: a crash shows on the
// scoreboard of the next round exactly as the scripted program draws it, and the moves keep the
// pace of the timer tick, heard in the speaker's samples written by SDL's disk audio driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "desktop_session.h"
#include "platform/ticker.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The tick's period in milliseconds, unrounded.
constexpr double TickMs = std::chrono::duration<double, std::milli>(TickPeriod(1)).count();
// The starting sizes (ball radius 8) give passes of two ticks.
constexpr int StepTicks = 2;

constexpr SurfaceRegion LeftView{20, 20, 269, 269};
constexpr SurfaceRegion RightView{370, 20, 619, 269};


TEST_F(DesktopGame, ACrashShowsOnTheNextRoundsScoreboardAndEscapeEndsTheMatch) {
  // Player 2 turns left during the countdown; player 1, heading up, reverses a second into the
  // round, onto its own second-to-last ball.
  const std::string keys = "100 Enter\n1100 Left\n4100 x\n";
  const ScriptRun probe = RunScript(keys, {}, {"--until", "12000"});
  const long long crash_us = FirstTimeOf(probe, "sound", 50);
  ASSERT_GT(crash_us, 0) << "the scripted player 1 did not crash";
  // The next round starts after the 40 ms crash tone and the recolouring, which takes no
  // virtual time; its countdown lasts 1.6 s.
  const long long round2_us = crash_us + 40000;
  const ScriptRun scripted = RunScript(keys + MillisecondsText(round2_us + 2000000) + " Esc\n" +
                                           MillisecondsText(round2_us + 2100000) + " q\n",
                                       {2500, static_cast<double>(round2_us + 800000) / 1000});
  ASSERT_EQ(scripted.Status, 0) << scripted.Stderr;
  ASSERT_EQ(scripted.Shots.size(), 2u);
  const Picture& round1 = scripted.Shots[0];
  const Picture& round2 = scripted.Shots[1];
  // Player 2 scored: the scoreboard shows " 0: 1" instead of " 0: 0".
  ASSERT_GT(PictureDifference(round1, round2, Scoreboard), 0);

  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  Key("Return");
  // The match begins once the setup screen has faded in: the first round's scoreboard shows.
  ScreenImage screen;
  std::string first_mismatch;
  const Clock::time_point round1_seen = AwaitPicture(screen, round1, Scoreboard, StateDeadline, first_mismatch);
  ASSERT_FALSE(HasFatalFailure()) << "the scoreboard never showed 0:0; first at " << first_mismatch;
  Key("Left");

  // A second into the round player 1 has made four or five moves up: "x" (down) reverses.
  std::this_thread::sleep_until(round1_seen + 2600ms);
  Key("x");
  // The score changes only once the crash sequence is over and the next round has begun; the
  // round's countdown (1.6 s) is far longer than a screenshot takes, so the first picture with
  // the new score is taken during it.
  const Clock::time_point round2_seen = AwaitPicture(screen, round2, Scoreboard, StateDeadline, first_mismatch);
  ASSERT_FALSE(HasFatalFailure()) << "the scoreboard never showed 0:1; first at " << first_mismatch;
  // A fresh round: both views bare, as in the scripted round start.
  EXPECT_EQ(CountMismatches(screen, Surface, round2, LeftView, first_mismatch), 0) << first_mismatch;
  EXPECT_EQ(CountMismatches(screen, Surface, round2, RightView, first_mismatch), 0) << first_mismatch;

  // Escape in play, after the countdown; then the thank-you screen waits for a key.
  std::this_thread::sleep_until(round2_seen + 2200ms);
  Key("Escape");
  AwaitThankYou();
  ASSERT_EQ(WaitChild(Game, 0ms), -1) << "zolt2 did not wait on the thank-you screen";
  Key("space");
  const int status = WaitForGameEnd(10s);
  EXPECT_EQ(status, 0) << ReadFile(Folder / "stderr.txt");
  const std::string out = ReadFile(Folder / "stdout.txt");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 12) << out;
  EXPECT_EQ(out, scripted.Stdout);
}

// A buffer of the speaker's renderer: 256 samples at 48 kHz.
constexpr double BufferMs = 256.0 / 48.0;

// One stretch of sound in the capture: where it starts, and the length of its first high half.
struct Burst {
  long long Start;
  int HighSamples;
};

// The speaker's tones as bursts: sound separated by more than 4 ms of silence.
std::vector<Burst> FindBursts(const std::vector<float>& samples) {
  constexpr float Quiet = 0.01f;
  constexpr long long Gap = 192;
  std::vector<Burst> bursts;
  long long last_loud = -Gap - 1;
  for (long long i = 0; i < static_cast<long long>(samples.size()); ++i) {
    if (std::abs(samples[i]) <= Quiet) continue;
    if (i - last_loud > Gap) {
      long long end = i;
      while (end < static_cast<long long>(samples.size()) && samples[end] > Quiet) ++end;
      bursts.push_back({i, static_cast<int>(end - i)});
    }
    last_loud = i;
  }
  return bursts;
}

// The tone of a burst from its first high half: 24 samples at 1000 Hz (the move click), 30 at
// 800 Hz (the countdown), 480 at 50 Hz (the crash), each with about three more for the edges.
int ToneOf(const Burst& burst) {
  int best = 0;
  int best_error = 1 << 30;
  for (int hz : {1000, 800, 50}) {
    const int error = std::abs(burst.HighSamples - (24000 / hz + 3));
    if (error < best_error) best = hz, best_error = error;
  }
  return best;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct SizeSample {
  double Seconds;
  double Bytes;
};

// Bytes a second by least squares.
double GrowthRate(const std::vector<SizeSample>& sizes) {
  double t = 0, b = 0;
  for (const SizeSample& s : sizes) t += s.Seconds, b += s.Bytes;
  t /= static_cast<double>(sizes.size());
  b /= static_cast<double>(sizes.size());
  double tt = 0, tb = 0;
  for (const SizeSample& s : sizes) tt += (s.Seconds - t) * (s.Seconds - t), tb += (s.Seconds - t) * (s.Bytes - b);
  return tb / tt;
}

TEST_F(DesktopGame, MovesAlternateTwoTicksApartOnTheRealClock) {
  // The back end opens 48 kHz mono in 32-bit floats; the disk driver writes them as they are.
  const fs::path capture = Folder / "speaker.raw";
  StartGame({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + capture.string()});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  // Enter once the setup screen has faded in, so that the match begins at once.
  AwaitSetupScreen();
  ASSERT_FALSE(HasFailure());
  const Clock::time_point enter = Clock::now();
  Key("Return");
  // Player 2 heads left from its first move on, so that the two trails do not meet for about
  // nine seconds of play.
  std::this_thread::sleep_until(enter + 1000ms);
  Key("Left");

  // The disk driver sleeps whole milliseconds between buffers (5 ms for a buffer of 5.33 ms),
  // so it writes samples faster than 48 kHz, and the speaker renderer puts the missing time back
  // in whole buffers when it resynchronises. Its real rate, samples per wall-clock second, is
  // measured here over the match, by watching the file grow.
  std::vector<SizeSample> sizes;
  while (Clock::now() - enter < 6200ms) {
    std::error_code error;
    const auto bytes = fs::file_size(capture, error);
    ASSERT_FALSE(error) << "no capture from the disk audio driver: " << ReadFile(Folder / "stderr.txt");
    sizes.push_back({std::chrono::duration<double>(Clock::now() - enter).count(), static_cast<double>(bytes)});
    std::this_thread::sleep_for(20ms);
  }
  Key("Escape");
  AwaitThankYou();
  Key("space");
  ASSERT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");

  const std::string raw = ReadFile(capture);
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  const double samples_per_ms = GrowthRate(sizes) / sizeof(float) / 1000.0;
  ASSERT_GT(samples_per_ms, 40.0);
  ASSERT_LT(samples_per_ms, 56.0);

  std::vector<int> tones;
  std::vector<long long> clicks;
  for (const Burst& burst : FindBursts(samples)) {
    tones.push_back(ToneOf(burst));
    if (tones.back() == 1000) clicks.push_back(burst.Start);
  }
  // The countdown's four clicks, then only move clicks: no crash in four seconds of play.
  ASSERT_GE(tones.size(), 4u);
  EXPECT_EQ(std::vector<int>(tones.begin(), tones.begin() + 4), std::vector<int>(4, 800));
  EXPECT_EQ(std::count(tones.begin(), tones.end(), 50), 0);
  ASSERT_GE(clicks.size(), 30u) << "four seconds of moves";

  std::vector<double> passes_ms;
  for (size_t i = 1; i < clicks.size(); ++i)
    passes_ms.push_back(static_cast<double>(clicks[i] - clicks[i - 1]) / samples_per_ms);
  // The first pass of a round starts when the countdown ends, between two ticks, and ends at
  // its second tick: one to two ticks long. Every later pass starts in step with the tick.
  EXPECT_GE(passes_ms[0], TickMs * 0.97);
  // A single gap may hold a whole buffer put back by the renderer (see below).
  EXPECT_LE(passes_ms[0], StepTicks * TickMs * 1.03 + BufferMs);
  for (size_t i = 1; i < passes_ms.size(); ++i) EXPECT_GE(passes_ms[i], TickMs) << "pass " << i;
  // A single gap holds whole buffers put back by the renderer (5.33 ms each); over ten passes
  // they come to within one buffer of the true length, half a percent. What is left is the
  // scheduling of the click at either end of the ten passes, a few milliseconds at most, so 3%
  // is generous, yet it tells two ticks from one or three and a tick rate off by 3%.
  std::vector<double> tens_ms;
  for (size_t i = 1; i + 10 < clicks.size(); ++i)
    tens_ms.push_back(static_cast<double>(clicks[i + 10] - clicks[i]) / samples_per_ms / 10);
  const double pass_ms = Median(tens_ms);
  const double player_ms = 2 * pass_ms;
  RecordProperty("median_pass_us", static_cast<int>(pass_ms * 1000));
  RecordProperty("capture_rate_hz", static_cast<int>(samples_per_ms * 1000));
  std::printf("median pass %.2f ms (wanted %.2f), each player every %.2f ms; single passes %.2f ms median;"
              " capture %.0f samples a second\n",
              pass_ms, StepTicks * TickMs, player_ms, Median({passes_ms.begin() + 1, passes_ms.end()}),
              samples_per_ms * 1000);
  EXPECT_NEAR(pass_ms, StepTicks * TickMs, StepTicks * TickMs * 0.03);
}

}  // namespace
