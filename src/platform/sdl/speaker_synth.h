// The PC speaker as a sample stream: tone and silence events with clock stamps rendered as a
// slew-limited square wave, each event at its own sample position behind a fixed latency.
// Pure (no audio library, no clock): the audio callback feeds it and a test can too.
#pragma once
#include <cstdint>

// One speaker change: at time_ns (steady clock) the tone becomes frequency_hz, 0 for silence;
// or, with SetsLevel, the volume becomes Level hundredths of full from then on.
struct SpeakerEvent {
  int64_t TimeNs;
  uint16_t FrequencyHz;
  bool SetsLevel = false;
  uint8_t Level = 0;
};

constexpr int SpeakerPendingCapacity = 256;
// A quarter of full scale: loud enough, and far from clipping after any resampling.
constexpr float SpeakerLevel = 0.25f;
// A change of volume moves the gain at most this much of full a sample: a change from silence
// to full takes 64 samples (1.3 ms at 48 kHz), so that it makes no click.
constexpr float GainStepPerSample = 1.0f / 64;

struct SpeakerSynth {
  int SampleRate;
  int64_t LatencyNs;
  // Events not yet rendered, oldest first.
  SpeakerEvent Pending[SpeakerPendingCapacity];
  int PendingCount;
  // The clock time of the next sample to render (before the latency is added), once known.
  bool ClockKnown;
  int64_t NextSampleNumber;  // samples since ClockOriginNs
  int64_t ClockOriginNs;
  // The tone now: cycles per sample, phase within the cycle, the output level reached so far.
  double Step;
  double Phase;
  float Output;
  // The volume: the gain wanted (0..1) and the gain reached, which moves towards it sample by sample.
  float GainWanted;
  float Gain;
};

// Prepares synth for sample_rate samples a second, each event sounding latency_ns after its
// stamp, at full volume.
void SpeakerSynthInit(SpeakerSynth& synth, int sample_rate, int64_t latency_ns);
// Queues one event (stamps never decrease); false when the pending list is full.
bool SpeakerSynthAdd(SpeakerSynth& synth, SpeakerEvent event);
// Renders frames samples into out. callback_ns is the clock time of this request: its first
// sample is the one due latency_ns before it, continuing the previous buffer sample by sample
// unless the two clocks have drifted apart by more than one buffer (then it starts over there).
void SpeakerSynthRender(SpeakerSynth& synth, int64_t callback_ns, float* out, int frames);
