// The PC speaker as a sample stream: tone and silence events with clock stamps rendered as a
// slew-limited square wave, each event at its own sample position behind a fixed latency.
// Pure (no audio library, no clock): the audio callback feeds it and a test can too.
#pragma once
#include <cstdint>

// One speaker change: at time_ns (steady clock) the tone becomes frequency_hz, 0 for silence.
struct SpeakerEvent {
  int64_t TimeNs;
  uint16_t FrequencyHz;
};

constexpr int SpeakerPendingCapacity = 256;
// A quarter of full scale: loud enough, and far from clipping after any resampling.
constexpr float SpeakerLevel = 0.25f;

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
};

// Prepares synth for sample_rate samples a second, each event sounding latency_ns after its stamp.
void SpeakerSynthInit(SpeakerSynth& synth, int sample_rate, int64_t latency_ns);
// Queues one event (stamps never decrease); false when the pending list is full.
bool SpeakerSynthAdd(SpeakerSynth& synth, SpeakerEvent event);
// Renders frames samples into out. callback_ns is the clock time of this request: its first
// sample is the one due latency_ns before it, continuing the previous buffer sample by sample
// unless the two clocks have drifted apart by more than one buffer (then it starts over there).
void SpeakerSynthRender(SpeakerSynth& synth, int64_t callback_ns, float* out, int frames);
