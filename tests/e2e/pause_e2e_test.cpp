// The window's own keys in the real zolt2, pressed for real: a pause in play, in a countdown and
// in a crash sequence holds everything (the picture, the tick, the speaker) and drops the keys
// typed meanwhile, and the game goes on with the rest of its pass; the volume keys and --volume
// scale the speaker's samples as SDL's disk audio driver writes them; F1 shows the keys over the
// picture and leaves the game's surface as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "desktop_session.h"
#include "platform/ticker.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double TickMs = std::chrono::duration<double, std::milli>(TickPeriod(1)).count();
constexpr double PassMs = 2 * TickMs;  // the starting sizes
constexpr SurfaceRegion LeftView{20, 20, 269, 269};
// The band the pause note covers, and the part of the picture above it.
constexpr SurfaceRegion PauseBand{0, 176, 639, 287};
constexpr SurfaceRegion AboveTheBand{0, 0, 639, 175};

// The play of the match test: player 2 turns left in the countdown, player 1 reverses onto its
// own trail; the next round's scoreboard shows 0:1.
const std::string CrashKeys = "100 Enter\n1100 Left\n4100 x\n";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Screen pixels of region that are pure white: only the overlay draws that colour.
int WhitePixels(const ScreenImage& screen, const SurfacePlace& surface, const SurfaceRegion& region) {
  int white = 0;
  for (int y = region.Top * surface.Scale; y < (region.Bottom + 1) * surface.Scale; ++y)
    for (int x = region.Left * surface.Scale; x < (region.Right + 1) * surface.Scale; ++x) {
      const uint8_t* p = screen.At(surface.Left + x, surface.Top + y);
      white += p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
  return white;
}

// Screen pixels of region whose colour is one of the eight shades of a ball bank, bright or dim
// (6-bit red, green, blue at k = 0, each darkened by 2 a step when bright, 1 when dim).
int BankPixels(const ScreenImage& screen, const SurfacePlace& surface, const SurfaceRegion& region,
               const uint8_t (&shade)[3], int darkening = 2) {
  auto wide = [](int v) { return (v * 255 + 31) / 63; };
  int count = 0;
  for (int y = region.Top * surface.Scale; y < (region.Bottom + 1) * surface.Scale; ++y)
    for (int x = region.Left * surface.Scale; x < (region.Right + 1) * surface.Scale; ++x) {
      const uint8_t* p = screen.At(surface.Left + x, surface.Top + y);
      for (int k = 0; k < 8; ++k)
        if (p[0] == wide(shade[0] - darkening * k) && p[1] == wide(shade[1] - darkening * k) &&
            p[2] == wide(shade[2] - darkening * k)) {
          ++count;
          break;
        }
    }
  return count;
}
constexpr uint8_t Player1Bright[3] = {63, 24, 24};
constexpr uint8_t WreckBright[3] = {16, 16, 16};
constexpr uint8_t Player1DimShade[3] = {32, 20, 40};
constexpr uint8_t WreckDimShade[3] = {12, 12, 35};

bool SameScreen(const ScreenImage& a, const ScreenImage& b) { return a.Rgb == b.Rgb; }

// Whether region of the surface shows the same on two screens.
bool SameRegion(const ScreenImage& a, const ScreenImage& b, const SurfacePlace& surface, const SurfaceRegion& region) {
  for (int y = region.Top * surface.Scale; y < (region.Bottom + 1) * surface.Scale; ++y)
    if (std::memcmp(a.At(surface.Left + region.Left * surface.Scale, surface.Top + y),
                    b.At(surface.Left + region.Left * surface.Scale, surface.Top + y),
                    static_cast<size_t>((region.Right - region.Left + 1) * surface.Scale * 3)) != 0)
      return false;
  return true;
}


// The scripted match with the crash: the first round's scoreboard (0:0) and the second's (0:1).
struct CrashPictures {
  Picture Round1, Round2;
  std::string Stdout;
};
CrashPictures ScriptedCrash() {
  const ScriptRun probe = RunScript(CrashKeys, {}, {"--until", "12000"});
  const long long round2_us = FirstTimeOf(probe, "sound", 50) + 40000;
  const ScriptRun run = RunScript(CrashKeys + MillisecondsText(round2_us + 2000000) + " Esc\n" +
                                      MillisecondsText(round2_us + 2100000) + " q\n",
                                  {2500, static_cast<double>(round2_us + 800000) / 1000});
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  if (run.Shots.size() != 2) return {};
  return {run.Shots[0], run.Shots[1], run.Stdout};
}

// The disk driver's capture: its samples, and how fast it grows on the wall clock (it writes
// faster than 48 kHz, see the match test), watched on a thread of its own.
class Capture {
 public:
  explicit Capture(fs::path path) : Path(std::move(path)), Watcher([this](std::stop_token stop) { Watch(stop); }) {}
  ~Capture() { Stop(); }
  void Stop() {
    if (Watcher.joinable()) {
      Watcher.request_stop();
      Watcher.join();
    }
  }
  // Samples written so far.
  long long Now() const {
    std::error_code error;
    const auto bytes = fs::file_size(Path, error);
    return error ? 0 : static_cast<long long>(bytes / sizeof(float));
  }
  // Samples a millisecond, by least squares over the watch.
  double SamplesPerMs() {
    std::lock_guard<std::mutex> guard(Lock);
    double t = 0, b = 0;
    for (const auto& [ms, samples] : Sizes) t += ms, b += samples;
    t /= static_cast<double>(Sizes.size());
    b /= static_cast<double>(Sizes.size());
    double tt = 0, tb = 0;
    for (const auto& [ms, samples] : Sizes) tt += (ms - t) * (ms - t), tb += (ms - t) * (samples - b);
    return tb / tt;
  }
  // Waits until the capture holds at least count bursts of the tone hz: false when it never did.
  bool AwaitBursts(int hz, size_t count, std::chrono::milliseconds timeout = StateDeadline) const;
  std::vector<float> Samples() const {
    const std::string raw = ReadFile(Path);
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
  }

 private:
  void Watch(std::stop_token stop) {
    const Clock::time_point start = Clock::now();
    while (!stop.stop_requested()) {
      const long long samples = Now();
      if (samples > 0) {
        std::lock_guard<std::mutex> guard(Lock);
        Sizes.push_back({Ms(Clock::now() - start), static_cast<double>(samples)});
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  fs::path Path;
  std::mutex Lock;
  std::vector<std::pair<double, double>> Sizes;
  std::jthread Watcher;
};

// A stretch of sound: its first sample, its length, its loudest sample, and its tone read from
// the length of its first high half (24 samples at 1000 Hz, 30 at 800 Hz, 480 at 50 Hz, and
// about three more for the edges).
struct Burst {
  long long Start = 0, Length = 0;
  float Peak = 0;
  int Hz = 0;
};

std::vector<Burst> FindBursts(const std::vector<float>& samples, long long from = 0) {
  constexpr float Quiet = 0.005f;
  constexpr long long Gap = 192;  // 4 ms of silence parts two bursts
  std::vector<Burst> bursts;
  const long long n = static_cast<long long>(samples.size());
  for (long long i = std::max(0LL, from); i < n; ++i) {
    if (std::abs(samples[i]) <= Quiet) continue;
    Burst burst;
    burst.Start = i;
    long long high = i;
    while (high < n && samples[high] > Quiet) ++high;
    const long long high_samples = high - i;
    long long last_loud = i;
    for (long long j = i; j < n && j - last_loud <= Gap; ++j)
      if (std::abs(samples[j]) > Quiet) {
        last_loud = j;
        burst.Peak = std::max(burst.Peak, std::abs(samples[j]));
      }
    burst.Length = last_loud - i + 1;
    int best_error = 1 << 30;
    for (int hz : {1000, 800, 50}) {
      const int error = std::abs(static_cast<int>(high_samples) - (24000 / hz + 3));
      if (error < best_error) burst.Hz = hz, best_error = error;
    }
    bursts.push_back(burst);
    i = last_loud;
  }
  return bursts;
}

// The bursts of the tone hz in samples.
size_t BurstsOf(const std::vector<float>& samples, int hz) {
  const std::vector<Burst> bursts = FindBursts(samples);
  return static_cast<size_t>(std::count_if(bursts.begin(), bursts.end(), [hz](const Burst& b) { return b.Hz == hz; }));
}

bool Capture::AwaitBursts(int hz, size_t count, std::chrono::milliseconds timeout) const {
  const Clock::time_point give_up = Clock::now() + timeout;
  for (;;) {
    if (BurstsOf(Samples(), hz) >= count) return true;
    if (Clock::now() >= give_up) return false;
    std::this_thread::sleep_for(10ms);
  }
}

// How far a stretch of the capture that holds a pause may be from the pause's length and what
// was left of the pass or delay. The pause's length is known here only from when xdotool pressed
// the keys, which the game takes a few milliseconds later on a quiet machine and up to a few tens
// on a busy one; and on a busy machine the disk driver's pace wanders, by up to 3% over a
// stretch of seconds. (The tick thread's own test holds the rest of a period to 10 ms, the
// virtual clock's to the microsecond.)
// Under ThreadSanitizer the game itself runs several times slower, its keys and frames late.
#if defined(__SANITIZE_THREAD__)
constexpr bool SlowBuild = true;
#else
constexpr bool SlowBuild = false;
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool SanitizerBuild = true;
#else
constexpr bool SanitizerBuild = false;
#endif
double HeldSlackMs(double pause_ms) { return SlowBuild ? 200.0 + 0.1 * pause_ms : 25.0 + 0.03 * pause_ms; }
// How far a light's gap may be from its 401 ms.
constexpr double LightSlackMs = SlowBuild ? 80.0 : 25.0;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class DesktopPause : public DesktopGame {
 protected:
  // Starts the game with the capture, gives it the keys and starts the match: the time the
  // first round's scoreboard showed.
  Clock::time_point StartMatch(const CrashPictures& pictures, const std::vector<std::string>& args = {}) {
    StartGame({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (Folder / "speaker.raw").string()}, args);
    if (HasFatalFailure()) return {};
    FocusGame();
    Key("Return");
    ScreenImage screen;
    std::string first_mismatch;
    const Clock::time_point seen = AwaitPicture(screen, pictures.Round1, Scoreboard, StateDeadline, first_mismatch);
    if (CountMismatches(screen, Surface, pictures.Round1, Scoreboard, first_mismatch) != 0)
      ADD_FAILURE() << "the scoreboard never showed 0:0; first at " << first_mismatch;
    return seen;
  }
  // Presses the key for pausing and going on (xdotool's own time for a press is left out of the
  // wall-clock time by taking the middle of the command).
  Clock::time_point PressPause() const {
    const Clock::time_point before = Clock::now();
    X("xdotool key p");
    return before + (Clock::now() - before) / 2;
  }
  void AwaitRound2(const CrashPictures& pictures) {
    ScreenImage screen;
    std::string first_mismatch;
    AwaitPicture(screen, pictures.Round2, Scoreboard, StateDeadline, first_mismatch);
    if (CountMismatches(screen, Surface, pictures.Round2, Scoreboard, first_mismatch) != 0)
      ADD_FAILURE() << "the scoreboard never showed 0:1; first at " << first_mismatch;
  }
  void EndTheMatch(const CrashPictures& pictures) {
    EndTheMatchWithEscape();
    EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
    EXPECT_EQ(ReadFile(Folder / "stdout.txt"), pictures.Stdout);
  }
  // Waits for the pause's note; the first screenshot that shows it is left in first.
  void ExpectPausedScreens(ScreenImage& first) {
    AwaitScreen(first, [&](const ScreenImage& seen) { return WhitePixels(seen, Surface, PauseBand) > 1000; });
    EXPECT_GT(WhitePixels(first, Surface, PauseBand), 1000) << "no PAUSED over the picture";
    EXPECT_EQ(WhitePixels(first, Surface, AboveTheBand), 0);
  }
};

TEST_F(DesktopPause, APauseInPlayHoldsEverythingDropsTheKeysAndGoesOnWithTheRestOfThePass) {
  const CrashPictures pictures = ScriptedCrash();
  ASSERT_FALSE(HasFailure());
  StartMatch(pictures);
  ASSERT_FALSE(HasFailure());
  Capture capture(Folder / "speaker.raw");
  Key("Left");
  // Well into play (the countdown's four lights, then moves): pause, type keys that would end the
  // match or crash player 1 at once, wait, and go on.
  ASSERT_TRUE(capture.AwaitBursts(1000, 8)) << "no moves heard";
  const Clock::time_point paused = PressPause();
  ScreenImage held1, held2, after;
  ExpectPausedScreens(held1);
  X("xdotool key x Escape Tab x");
  std::this_thread::sleep_for(700ms);
  TakeScreenshot(held2);
  EXPECT_TRUE(SameScreen(held1, held2)) << "the picture moved while paused";
  const size_t moves_before = BurstsOf(capture.Samples(), 1000);
  const Clock::time_point resumed = PressPause();
  AwaitScreen(after, [&](const ScreenImage& seen) {
    return WhitePixels(seen, Surface, PauseBand) == 0 && !SameRegion(held2, seen, Surface, AboveTheBand);
  });
  EXPECT_EQ(WhitePixels(after, Surface, PauseBand), 0) << "the note stayed";
  EXPECT_FALSE(SameRegion(held2, after, Surface, AboveTheBand)) << "the game did not go on";
  // A dozen moves on, player 1 reverses: the crash comes only from this key.
  ASSERT_TRUE(capture.AwaitBursts(1000, moves_before + 12)) << "the moves did not go on";
  const long long x_sample = capture.Now();
  Key("x");
  AwaitRound2(pictures);
  std::this_thread::sleep_for(2200ms);
  EndTheMatch(pictures);
  capture.Stop();

  const double rate = capture.SamplesPerMs();
  ASSERT_GT(rate, 40.0);
  ASSERT_LT(rate, 56.0);
  const std::vector<Burst> bursts = FindBursts(capture.Samples());
  std::vector<long long> clicks;
  long long crash = -1;
  for (const Burst& burst : bursts) {
    if (burst.Hz == 1000 && crash < 0) clicks.push_back(burst.Start);
    if (burst.Hz == 50 && crash < 0) crash = burst.Start;
  }
  ASSERT_GT(crash, 0) << "no crash tone";
  // Not before the x typed after the pause (less the two buffers' latency and a buffer's slack).
  EXPECT_GT(crash, x_sample - 3 * 256) << "a key typed while paused was kept";
  ASSERT_GE(clicks.size(), 20u);
  // The pass that held the pause: one pass and the pause, nothing sounding in between.
  std::vector<double> passes_ms;
  for (size_t i = 1; i < clicks.size(); ++i) passes_ms.push_back(static_cast<double>(clicks[i] - clicks[i - 1]) / rate);
  const auto longest = std::max_element(passes_ms.begin(), passes_ms.end());
  const double pause_ms = Ms(resumed - paused);
  std::vector<double> before(passes_ms.begin(), longest), later(longest + 1, passes_ms.end());
  std::printf("pause %.1f ms; the pass that held it %.1f ms (a pass and the pause: %.1f); passes before it %.2f ms, "
              "after it %.2f ms (median; wanted %.2f); capture %.0f samples a second\n",
              pause_ms, *longest, PassMs + pause_ms, Median(before), Median(later), PassMs, rate * 1000);
  RecordProperty("pause_ms", static_cast<int>(pause_ms));
  RecordProperty("held_pass_ms", static_cast<int>(*longest));
  EXPECT_NEAR(*longest, PassMs + pause_ms, HeldSlackMs(pause_ms));
  ASSERT_GE(later.size(), 8u);
  EXPECT_NEAR(Median(later), PassMs, PassMs * 0.05);
  EXPECT_NEAR(Median(before), PassMs, PassMs * 0.05);
  for (double pass : later) EXPECT_GE(pass, TickMs * 0.97);
}

TEST_F(DesktopPause, APauseInTheCountdownHoldsItsLightsAndClicks) {
  const CrashPictures pictures = ScriptedCrash();
  ASSERT_FALSE(HasFailure());
  StartMatch(pictures);
  ASSERT_FALSE(HasFailure());
  Capture capture(Folder / "speaker.raw");
  // Between the second and the third light (they go out 401 ms apart from the round's start),
  // as soon as the second light's click is heard.
  ASSERT_TRUE(capture.AwaitBursts(800, 2)) << "no lights heard";
  const Clock::time_point paused = PressPause();
  ScreenImage held1, held2;
  ExpectPausedScreens(held1);
  EXPECT_LT(BurstsOf(capture.Samples(), 800), 4u) << "the pause came after the countdown";
  X("xdotool key Escape");
  std::this_thread::sleep_for(1000ms);
  TakeScreenshot(held2);
  EXPECT_TRUE(SameScreen(held1, held2)) << "the countdown went on while paused";
  const Clock::time_point resumed = PressPause();
  // The rest of the countdown and a little play; the Escape typed while paused did not end it.
  EXPECT_TRUE(capture.AwaitBursts(800, 4)) << "the countdown did not go on";
  EXPECT_TRUE(capture.AwaitBursts(1000, 11)) << "the play did not begin";
  ASSERT_EQ(WaitChild(Game, 0ms), -1);
  Key("Left");
  EndTheMatch(pictures);
  capture.Stop();

  const double rate = capture.SamplesPerMs();
  // The first round's (the match may have gone on to another if its Escape came in a crash).
  std::vector<long long> lights;
  int moves = 0;
  for (const Burst& burst : FindBursts(capture.Samples())) {
    if (burst.Hz == 50) break;
    if (burst.Hz == 800) lights.push_back(burst.Start);
    moves += burst.Hz == 1000;
  }
  ASSERT_EQ(lights.size(), 4u) << "four lights go out, each with a click";
  EXPECT_GT(moves, 10);
  std::vector<double> gaps_ms;
  for (size_t i = 1; i < lights.size(); ++i) gaps_ms.push_back(static_cast<double>(lights[i] - lights[i - 1]) / rate);
  const double pause_ms = Ms(resumed - paused);
  std::printf("pause %.1f ms; the lights' clicks %.1f, %.1f, %.1f ms apart (401 and 401 + the pause wanted)\n",
              pause_ms, gaps_ms[0], gaps_ms[1], gaps_ms[2]);
  // The pause fell between two of the lights (the second and the third, unless the screenshot
  // that saw the round begin came late on a busy machine): that gap is longer by the pause.
  const auto held = std::max_element(gaps_ms.begin(), gaps_ms.end());
  EXPECT_NEAR(*held, 401.0 + pause_ms, HeldSlackMs(pause_ms));
  for (auto gap = gaps_ms.begin(); gap != gaps_ms.end(); ++gap)
    EXPECT_NEAR(*gap, gap == held ? *held : 401.0, LightSlackMs);
}

TEST_F(DesktopPause, APauseInACrashSequenceHoldsTheWreckHalfWay) {
  const CrashPictures pictures = ScriptedCrash();
  ASSERT_FALSE(HasFailure());
  const Clock::time_point round1 = StartMatch(pictures);
  ASSERT_FALSE(HasFailure());
  Key("Left");
  // A long trail for player 1 (a move every 220 ms), whose wreck colour then takes one frame a
  // ball to run back along it: the screen is watched for its first wreck ball to pause there.
  std::this_thread::sleep_until(round1 + 7000ms);
  Key("x");
  ScreenImage screen;
  const Clock::time_point give_up = Clock::now() + 3s;
  int wreck = 0;
  while (Clock::now() < give_up) {
    TakeScreenshot(screen);
    ASSERT_FALSE(HasFatalFailure());
    wreck = BankPixels(screen, Surface, LeftView, WreckBright);
    if (wreck > 0) break;
  }
  ASSERT_GT(wreck, 0) << "no crash";
  PressPause();
  ScreenImage held1, held2;
  ExpectPausedScreens(held1);
  std::this_thread::sleep_for(700ms);
  TakeScreenshot(held2);
  EXPECT_TRUE(SameScreen(held1, held2)) << "the wreck colour ran on while paused";
  // Half way: wreck balls and player 1's own colour both in sight above the note, in either view
  // (bright in front of the arena, dim behind it).
  const int held_wreck = BankPixels(held1, Surface, AboveTheBand, WreckBright) +
                         BankPixels(held1, Surface, AboveTheBand, WreckDimShade, 1);
  const int held_red = BankPixels(held1, Surface, AboveTheBand, Player1Bright) +
                       BankPixels(held1, Surface, AboveTheBand, Player1DimShade, 1);
  std::printf("held in the crash sequence: %d wreck pixels, %d of player 1's colour above the note\n", held_wreck,
              held_red);
  // Under a sanitizer the screenshots are too slow to be sure of pausing half way.
  if (!SanitizerBuild) {
    EXPECT_GT(held_wreck, 0);
    EXPECT_GT(held_red, 0);
  }
  PressPause();
  AwaitRound2(pictures);
  std::this_thread::sleep_for(2200ms);
  EndTheMatch(pictures);
}

// The loudest sample of the speaker between two points of the capture.
float PeakBetween(const std::vector<float>& samples, long long from, long long to) {
  float peak = 0;
  for (long long i = std::max(0LL, from); i < std::min<long long>(to, static_cast<long long>(samples.size())); ++i)
    peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

TEST_F(DesktopPause, TheVolumeScalesTheClicksAndMuteSilencesThem) {
  const CrashPictures pictures = ScriptedCrash();
  ASSERT_FALSE(HasFailure());
  // Half volume from the command line: the countdown's clicks.
  StartMatch(pictures, {"--volume", "50"});
  ASSERT_FALSE(HasFailure());
  Capture capture(Folder / "speaker.raw");
  Key("Left");
  ASSERT_TRUE(capture.AwaitBursts(1000, 2)) << "no moves heard";
  // In play: five steps up to full, then mute and back, then ten steps down to nothing. Each
  // stretch is marked on the capture as it is written.
  struct Stretch {
    const char* What;
    long long From, To;
  };
  std::vector<Stretch> stretches;
  auto listen = [&](const char* what, const std::string& keys) {
    if (!keys.empty()) X("xdotool key " + keys);
    std::this_thread::sleep_for(150ms);  // the change reaches the speaker two buffers later
    const long long from = capture.Now();
    std::this_thread::sleep_for(800ms);
    stretches.push_back({what, from, capture.Now()});
  };
  listen("50 (--volume 50)", "");
  listen("100 (five steps up)", "KP_Add KP_Add KP_Add KP_Add KP_Add");
  listen("muted (M)", "m");
  listen("100 again (M)", "m");
  listen("50 (five steps down)", "KP_Subtract KP_Subtract KP_Subtract KP_Subtract KP_Subtract");
  listen("0 (five more)", "KP_Subtract KP_Subtract KP_Subtract KP_Subtract KP_Subtract KP_Subtract");
  EndTheMatch(pictures);
  capture.Stop();

  const std::vector<float> samples = capture.Samples();
  const float wanted[] = {0.125f, 0.25f, 0.0f, 0.25f, 0.125f, 0.0f};
  for (size_t i = 0; i < stretches.size(); ++i) {
    const float peak = PeakBetween(samples, stretches[i].From, stretches[i].To);
    int clicks = 0;
    for (const Burst& burst : FindBursts(samples, stretches[i].From))
      clicks += burst.Start < stretches[i].To && burst.Hz == 1000;
    std::printf("volume %s: loudest sample %.6f (wanted %.6f), %d clicks heard\n", stretches[i].What, peak, wanted[i],
                clicks);
    EXPECT_EQ(peak, wanted[i]) << stretches[i].What;
    EXPECT_GE(clicks, wanted[i] > 0 ? 5 : 0) << stretches[i].What;
  }
  // The keypad's - and + typed nothing for the game: its text screen is the plain one.
}

TEST_F(DesktopPause, TheVolumeNoteShowsBrieflyAndGoes) {
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  AwaitSetupScreen();
  ScreenImage before, shown, gone;
  TakeScreenshot(before);
  X("xdotool key KP_Subtract");
  AwaitScreen(shown, [&](const ScreenImage& seen) { return WhitePixels(seen, Surface, {200, 24, 439, 63}) > 200; });
  AwaitScreen(gone, [&](const ScreenImage& seen) { return SameScreen(before, seen); }, 10s);
  EXPECT_GT(WhitePixels(shown, Surface, {200, 24, 439, 63}), 200) << "no note";
  EXPECT_EQ(WhitePixels(before, Surface, WholeSurface), 0);
  EXPECT_TRUE(SameScreen(before, gone)) << "the note did not go, or the picture changed";
  Key("Escape");
  EXPECT_EQ(WaitForGameEnd(10s), 0);
}

TEST_F(DesktopPause, TheVolumeAndTheMuteAreKeptForTheNextRun) {
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  AwaitSetupScreen();
  X("xdotool key KP_Subtract KP_Subtract KP_Subtract");
  Key("Escape");
  ASSERT_EQ(WaitForGameEnd(10s), 0);
  const std::string kept = ReadFile(Folder / "config" / "zolt2" / "settings");
  EXPECT_NE(kept.find("\nvolume = 70\n"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("\nmute"), std::string::npos) << kept;

  // The next run plays at 70, then M mutes it and is kept too.
  const fs::path capture_path = Folder / "speaker.raw";
  StartGame({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + capture_path.string()});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  AwaitSetupScreen();
  Key("Return");
  // The countdown's four clicks.
  ASSERT_TRUE(Capture(capture_path).AwaitBursts(800, 4)) << "no countdown heard";
  Key("m");
  Key("Escape");
  Key("space");
  ASSERT_EQ(WaitForGameEnd(10s), 0);
  const std::vector<float> samples = Capture(capture_path).Samples();
  // Every click until the mute at 70: the countdown's lights and the first moves.
  const std::vector<Burst> bursts = FindBursts(samples);
  ASSERT_GE(bursts.size(), 4u);
  for (size_t i = 0; i < bursts.size(); ++i) EXPECT_EQ(bursts[i].Peak, 0.25f * 0.7f) << "click " << i;
  EXPECT_EQ(bursts[0].Hz, 800);
  const std::string muted = ReadFile(Folder / "config" / "zolt2" / "settings");
  EXPECT_NE(muted.find("\nvolume = 70\n"), std::string::npos) << muted;
  EXPECT_NE(muted.find("\nmute = on\n"), std::string::npos) << muted;
}

TEST_F(DesktopPause, F1ShowsTheKeysOverThePictureAndNeverReachesTheGame) {
  // The setup screen once it has faded in, as the scripted program draws it.
  const ScriptRun scripted = RunScript("6000 Esc\n", {5000});
  ASSERT_EQ(scripted.Shots.size(), 1u);
  const Picture& setup = scripted.Shots[0];
  StartGame({"SDL_AUDIODRIVER=dummy"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  ScreenImage screen;
  std::string first_mismatch;
  AwaitScreenShows(setup);
  ASSERT_FALSE(HasFailure());

  // The panel covers rows 56 to 407; above and below it the surface shows as it is.
  const SurfaceRegion above{0, 0, 639, 55}, below{0, 408, 639, 479}, panel{8, 56, 631, 407};
  // Each waits for what it expects, then checks the screenshot that showed it (or the last).
  auto expect_help = [&](const char* when) {
    AwaitScreen(screen, [&](const ScreenImage& seen) {
      return ScreenShows(seen, Surface, setup, above) && ScreenShows(seen, Surface, setup, below) &&
             !ScreenShows(seen, Surface, setup, panel);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(CountMismatches(screen, Surface, setup, above, first_mismatch), 0) << when << ": " << first_mismatch;
    EXPECT_EQ(CountMismatches(screen, Surface, setup, below, first_mismatch), 0) << when << ": " << first_mismatch;
    EXPECT_GT(CountMismatches(screen, Surface, setup, panel, first_mismatch), 100000) << when << ": no help";
    // Player 1's keys in their colour, player 2's in theirs.
    EXPECT_GT(BankPixels(screen, Surface, panel, Player1Bright), 0) << when;
  };
  auto expect_no_help = [&](const char* when) {
    AwaitScreen(screen, [&](const ScreenImage& seen) { return ScreenShows(seen, Surface, setup, WholeSurface); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(CountMismatches(screen, Surface, setup, WholeSurface, first_mismatch), 0) << when << ": "
                                                                                         << first_mismatch;
  };
  // A short press: shown until pressed again.
  Key("F1");
  expect_help("after a press");
  std::this_thread::sleep_for(1000ms);
  expect_help("a second later");
  Key("F1");
  expect_no_help("after the second press");
  // Held: shown while held.
  X("xdotool keydown F1");
  std::this_thread::sleep_for(700ms);
  expect_help("while held");
  X("xdotool keyup F1");
  expect_no_help("once let go");

  // On the thank-you screen, which any key ends, F1 is not a key of the game's.
  Key("Return");
  AwaitFirstRound();
  Key("Escape");
  AwaitThankYou();
  Key("F1");
  Key("F1");
  // Nothing to wait for, as nothing must happen: time enough for the game to end if it would.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(WaitChild(Game, 0ms), -1) << "F1 ended the thank-you screen";
  Key("space");
  EXPECT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");
}

TEST_F(DesktopPause, PauseOnFocusLossPausesWhenTheWindowLosesTheKeyboard) {
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--pause-on-focus-loss"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  AwaitSetupScreen();
  ScreenImage screen;
  TakeScreenshot(screen);
  EXPECT_EQ(WhitePixels(screen, Surface, PauseBand), 0);
  // The keyboard to the root window, then back.
  const std::string root = X("xdotool search --maxdepth 0 --name ''");
  X("xdotool windowfocus --sync " + root.substr(0, root.find('\n')));
  auto paused = [&](const ScreenImage& seen) { return WhitePixels(seen, Surface, PauseBand) > 1000; };
  AwaitScreen(screen, paused);
  EXPECT_GT(WhitePixels(screen, Surface, PauseBand), 1000) << "not paused";
  FocusGame();
  // Coming back does not go on by itself: P does. (Nothing to wait for, as nothing must change.)
  std::this_thread::sleep_for(400ms);
  TakeScreenshot(screen);
  EXPECT_GT(WhitePixels(screen, Surface, PauseBand), 1000);
  Key("p");
  AwaitScreen(screen, [&](const ScreenImage& seen) { return !paused(seen); });
  EXPECT_EQ(WhitePixels(screen, Surface, PauseBand), 0);
  Key("Escape");
  EXPECT_EQ(WaitForGameEnd(10s), 0);
}

}  // namespace
