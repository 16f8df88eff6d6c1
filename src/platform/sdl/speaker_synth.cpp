// The speaker renderer: event times to sample positions, square wave with a short slew.
#include "platform/sdl/speaker_synth.h"

#include <cmath>

namespace {

// Largest change of the output per sample: an edge from silence to full level takes three
// samples (about 60 us at 48 kHz), which removes the clicks of a hard step.
constexpr float SlewPerSample = SpeakerLevel / 3.0f;

// The clock time of the sample with that number.
int64_t SampleTimeNs(const SpeakerSynth& synth, int64_t sample) {
  // Whole seconds and the rest apart, so that a long run cannot overflow.
  const int64_t rate = synth.SampleRate;
  return synth.ClockOriginNs + sample / rate * 1'000'000'000 + sample % rate * 1'000'000'000 / rate;
}

void StartTone(SpeakerSynth& synth, uint16_t frequency_hz) {
  // Tones at or above half the sample rate cannot be represented: they would alias, so they stay silent.
  const bool audible = frequency_hz > 0 && 2 * static_cast<int>(frequency_hz) < synth.SampleRate;
  const double step = audible ? static_cast<double>(frequency_hz) / synth.SampleRate : 0.0;
  // A new tone begins at the start of its high half; a change of pitch while sounding keeps the phase.
  if (synth.Step == 0.0) synth.Phase = 0.0;
  synth.Step = step;
}

float NextSample(SpeakerSynth& synth) {
  float target = 0.0f;
  if (synth.Step > 0.0) {
    target = synth.Phase < 0.5 ? SpeakerLevel : -SpeakerLevel;
    synth.Phase += synth.Step;
    if (synth.Phase >= 1.0) synth.Phase -= 1.0;
  }
  const float delta = target - synth.Output;
  if (delta > SlewPerSample) synth.Output += SlewPerSample;
  else if (delta < -SlewPerSample) synth.Output -= SlewPerSample;
  else synth.Output = target;
  // The wave itself is the same at every volume; only its scale follows the gain.
  const float gain_delta = synth.GainWanted - synth.Gain;
  if (gain_delta > GainStepPerSample) synth.Gain += GainStepPerSample;
  else if (gain_delta < -GainStepPerSample) synth.Gain -= GainStepPerSample;
  else synth.Gain = synth.GainWanted;
  return synth.Output * synth.Gain;
}

void TakeEvent(SpeakerSynth& synth, const SpeakerEvent& event) {
  if (event.SetsLevel) synth.GainWanted = static_cast<float>(event.Level) / 100.0f;
  else StartTone(synth, event.FrequencyHz);
}

}  // namespace

void SpeakerSynthInit(SpeakerSynth& synth, int sample_rate, int64_t latency_ns) {
  synth = SpeakerSynth{};
  synth.SampleRate = sample_rate;
  synth.LatencyNs = latency_ns;
  synth.GainWanted = 1.0f;
  synth.Gain = 1.0f;
}

bool SpeakerSynthAdd(SpeakerSynth& synth, SpeakerEvent event) {
  if (synth.PendingCount == SpeakerPendingCapacity) return false;
  synth.Pending[synth.PendingCount++] = event;
  return true;
}

void SpeakerSynthRender(SpeakerSynth& synth, int64_t callback_ns, float* out, int frames) {
  const int64_t wanted_start_ns = callback_ns - synth.LatencyNs;
  const int64_t buffer_ns = static_cast<int64_t>(frames) * 1'000'000'000 / synth.SampleRate;
  if (synth.ClockKnown) {
    const int64_t drift_ns = SampleTimeNs(synth, synth.NextSampleNumber) - wanted_start_ns;
    if (drift_ns > buffer_ns || drift_ns < -buffer_ns) synth.ClockKnown = false;
  }
  if (!synth.ClockKnown) {
    synth.ClockKnown = true;
    synth.ClockOriginNs = wanted_start_ns;
    synth.NextSampleNumber = 0;
  }
  int used = 0;
  for (int i = 0; i < frames; ++i) {
    const int64_t sample_ns = SampleTimeNs(synth, synth.NextSampleNumber + i);
    // Every event due by this sample takes effect here; a late one takes effect at once.
    while (used < synth.PendingCount && synth.Pending[used].TimeNs <= sample_ns)
      TakeEvent(synth, synth.Pending[used++]);
    out[i] = NextSample(synth);
  }
  synth.NextSampleNumber += frames;
  for (int i = used; i < synth.PendingCount; ++i) synth.Pending[i - used] = synth.Pending[i];
  synth.PendingCount -= used;
}
