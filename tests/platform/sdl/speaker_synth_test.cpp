// The speaker renderer: tones start and stop at their own sample positions behind a fixed latency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sdl/speaker_synth.h"

namespace {

constexpr int Rate = 48000;
constexpr int Frames = 256;
constexpr int LatencyFrames = 2 * Frames;
constexpr int64_t LatencyNs = int64_t{LatencyFrames} * 1'000'000'000 / Rate;
// The clock time of the first callback; stream sample n plays at about T0 + n / Rate.
constexpr int64_t T0 = 5'000'000'000;

int64_t Ms(double ms) { return static_cast<int64_t>(std::llround(ms * 1e6)); }

// The stream sample at which a change stamped at time_ns must take effect.
int64_t DueSample(int64_t time_ns) {
  const int64_t stream_ns = time_ns - T0 + LatencyNs;
  return (stream_ns * Rate + 999'999'999) / 1'000'000'000;
}

// Renders total samples with callbacks arriving exactly on time, events added up front.
std::vector<float> Render(const std::vector<SpeakerEvent>& events, int total) {
  SpeakerSynth synth;
  SpeakerSynthInit(synth, Rate, LatencyNs);
  for (const SpeakerEvent& event : events) EXPECT_TRUE(SpeakerSynthAdd(synth, event));
  std::vector<float> out(static_cast<size_t>(total));
  for (int start = 0; start < total; start += Frames) {
    const int64_t callback_ns = T0 + int64_t{start} * 1'000'000'000 / Rate;
    SpeakerSynthRender(synth, callback_ns, out.data() + start, std::min(Frames, total - start));
  }
  return out;
}

struct Burst {
  int64_t FirstNonZero = -1;
  int64_t FirstLoud = -1;  // first and last samples at half the level or more
  int64_t LastLoud = -1;
  int64_t LastNonZero = -1;
};

Burst FindBurst(const std::vector<float>& out, int64_t from, int64_t to) {
  Burst burst;
  for (int64_t i = from; i < to; ++i) {
    const float v = std::fabs(out[static_cast<size_t>(i)]);
    if (v != 0.0f) {
      if (burst.FirstNonZero < 0) burst.FirstNonZero = i;
      burst.LastNonZero = i;
    }
    if (v >= SpeakerLevel / 2) {
      if (burst.FirstLoud < 0) burst.FirstLoud = i;
      burst.LastLoud = i;
    }
  }
  return burst;
}

TEST(SdlSpeakerSynth, ClickAndToneKeepTheirLengthsAtTheFixedLatency) {
  // A move click (1000 Hz for 1 ms), then a 40 ms tone of 800 Hz, stamped off the sample grid.
  const int64_t click_ns = T0 + Ms(20.013);
  const int64_t tone_ns = T0 + Ms(60.4);
  const std::vector<SpeakerEvent> events = {
      {click_ns, 1000}, {click_ns + Ms(1), 0}, {tone_ns, 800}, {tone_ns + Ms(40), 0}};
  const std::vector<float> out = Render(events, Rate / 4);

  const int64_t click_at = DueSample(click_ns);
  const Burst click = FindBurst(out, 0, DueSample(tone_ns));
  EXPECT_EQ(click.FirstNonZero, click_at);
  EXPECT_NEAR(static_cast<double>(click.LastLoud - click.FirstLoud + 1), 48.0, 2.0);
  EXPECT_EQ(FindBurst(out, 0, click_at).LastNonZero, -1) << "sound before the click";

  const int64_t tone_at = DueSample(tone_ns);
  const int64_t tone_end = DueSample(tone_ns + Ms(40));
  const Burst tone = FindBurst(out, tone_at, Rate / 4);
  EXPECT_EQ(tone.FirstNonZero, tone_at);
  EXPECT_NEAR(static_cast<double>(tone.FirstLoud), static_cast<double>(tone_at), 1.0);
  EXPECT_NEAR(static_cast<double>(tone.LastLoud + 1), static_cast<double>(tone_end), 1.0);
  // After NoSound only the short slew back to zero, then silence.
  EXPECT_LE(tone.LastNonZero, tone_end + 3);
  EXPECT_EQ(FindBurst(out, tone_end + 4, Rate / 4).LastNonZero, -1);
}

TEST(SdlSpeakerSynth, LevelIsAQuarterAndEdgesAreSlewed) {
  const std::vector<float> out = Render({{T0, 1000}, {T0 + Ms(30), 0}}, Rate / 10);
  float peak = 0.0f;
  float largest_step = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    peak = std::max(peak, std::fabs(out[i]));
    const float previous = i == 0 ? 0.0f : out[i - 1];
    largest_step = std::max(largest_step, std::fabs(out[i] - previous));
  }
  EXPECT_FLOAT_EQ(peak, SpeakerLevel);
  // No jump from silence to full level, nor from high to low: an edge spans a few samples.
  EXPECT_LT(largest_step, SpeakerLevel / 2);
  EXPECT_GT(largest_step, 0.0f);
}

TEST(SdlSpeakerSynth, ToneAboveHalfTheSampleRateStaysSilent) {
  const std::vector<float> out = Render({{T0, 30000}, {T0 + Ms(10), 0}}, Rate / 20);
  EXPECT_EQ(FindBurst(out, 0, Rate / 20).LastNonZero, -1);
}

SpeakerEvent LevelAt(int64_t time_ns, uint8_t level) { return {time_ns, 0, true, level}; }

// The square wave is the same at every volume, sample for sample, only scaled: at half volume
// exactly half (a float halves without rounding), at 0 nothing at all.
TEST(SdlSpeakerSynth, EveryVolumeScalesTheSameWaveSampleForSample) {
  const std::vector<SpeakerEvent> tones = {{T0 + Ms(10), 1000}, {T0 + Ms(11), 0}, {T0 + Ms(30), 800},
                                           {T0 + Ms(60), 0}};
  const std::vector<float> full = Render(tones, Rate / 10);
  std::vector<SpeakerEvent> half_events = {LevelAt(T0, 50)};
  half_events.insert(half_events.end(), tones.begin(), tones.end());
  std::vector<SpeakerEvent> silent_events = {LevelAt(T0, 0)};
  silent_events.insert(silent_events.end(), tones.begin(), tones.end());
  const std::vector<float> half = Render(half_events, Rate / 10);
  const std::vector<float> silent = Render(silent_events, Rate / 10);
  int sounding = 0;
  // From the first tone on, the level reached long before.
  for (size_t i = static_cast<size_t>(DueSample(T0 + Ms(10))); i < full.size(); ++i) {
    sounding += full[i] != 0.0f;
    ASSERT_EQ(half[i], full[i] * 0.5f) << "sample " << i;
    ASSERT_EQ(silent[i], 0.0f) << "sample " << i;
  }
  EXPECT_GT(sounding, 48 + 30 * 48);
}

// A change of volume in the middle of a tone starts at its own sample and glides over 64
// samples, so that it makes no step a listener hears as a click.
TEST(SdlSpeakerSynth, AChangeOfVolumeGlidesFromItsOwnSample) {
  // 50 Hz: 480 samples a half cycle, so the glide lies on one flat top of the wave.
  const int64_t change_ns = T0 + Ms(5);
  const std::vector<float> out = Render({{T0, 50}, LevelAt(change_ns, 0), LevelAt(T0 + Ms(8), 100)}, Rate / 20);
  const int64_t due = DueSample(change_ns);
  EXPECT_EQ(out[static_cast<size_t>(due - 1)], SpeakerLevel);
  float largest_step = 0;
  for (int64_t i = due; i < due + 64; ++i) {
    const float expected = SpeakerLevel * (1.0f - static_cast<float>(i - due + 1) / 64);
    EXPECT_NEAR(out[static_cast<size_t>(i)], expected, 1e-6f) << "sample " << i;
    largest_step = std::max(largest_step, std::fabs(out[static_cast<size_t>(i)] - out[static_cast<size_t>(i - 1)]));
  }
  EXPECT_EQ(out[static_cast<size_t>(due + 63)], 0.0f);
  EXPECT_EQ(out[static_cast<size_t>(due + 100)], 0.0f);
  EXPECT_LE(largest_step, SpeakerLevel / 64 + 1e-6f);
  // Back to full from its own sample on, as gently.
  const int64_t back = DueSample(T0 + Ms(8));
  EXPECT_EQ(out[static_cast<size_t>(back - 1)], 0.0f);
  EXPECT_NEAR(out[static_cast<size_t>(back)], SpeakerLevel / 64, 1e-6f);
  EXPECT_EQ(out[static_cast<size_t>(back + 63)], SpeakerLevel);
}

}  // namespace
