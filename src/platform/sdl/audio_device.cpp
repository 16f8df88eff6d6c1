// The audio device: stamped speaker changes pass through a lock-free queue to its callback.
#include "platform/sdl/audio_device.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/sdl/speaker_synth.h"

namespace {

constexpr int QueueCapacity = 1024;

// Single producer (the program's thread), single consumer (the audio callback).
struct EventQueue {
  SpeakerEvent Slots[QueueCapacity];
  std::atomic<uint32_t> Head{0};  // next slot to write, owned by the producer
  std::atomic<uint32_t> Tail{0};  // next slot to read, owned by the consumer
};

struct AudioState {
  SDL_AudioDeviceID Device;
  EventQueue Queue;
  SpeakerSynth Synth;  // touched by the callback only, once the device runs
  uint16_t Tone;       // the tone last asked for, to skip repeats
  bool Held;           // the speaker is kept quiet (the game is paused)
  int Level = 100;     // the volume asked for, 0..100
};

AudioState Audio;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Push(SpeakerEvent event) {
  const uint32_t head = Audio.Queue.Head.load(std::memory_order_relaxed);
  // A full queue means the device has stalled; the change is dropped rather than waiting on it.
  if (head - Audio.Queue.Tail.load(std::memory_order_acquire) == QueueCapacity) return;
  Audio.Queue.Slots[head % QueueCapacity] = event;
  Audio.Queue.Head.store(head + 1, std::memory_order_release);
}

void SDLCALL FillAudio(void*, Uint8* stream, int length_bytes) {
  const int64_t now_ns = NowNs();
  uint32_t tail = Audio.Queue.Tail.load(std::memory_order_relaxed);
  const uint32_t head = Audio.Queue.Head.load(std::memory_order_acquire);
  while (tail != head && SpeakerSynthAdd(Audio.Synth, Audio.Queue.Slots[tail % QueueCapacity])) ++tail;
  Audio.Queue.Tail.store(tail, std::memory_order_release);
  SpeakerSynthRender(Audio.Synth, now_ns, reinterpret_cast<float*>(stream),
                     length_bytes / static_cast<int>(sizeof(float)));
}

// Runs open with standard error sent to /dev/null: the sound libraries under SDL (ALSA above
// all) write lines of their own when they find no device, and the program says it in one line.
bool OpenQuietly(bool (*open)()) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  const bool opened = open();
  std::fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return opened;
}

SDL_AudioSpec Wanted;

bool OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Audio.Device = SDL_OpenAudioDevice(nullptr, 0, &Wanted, nullptr, 0);
  return Audio.Device != 0;
}

}  // namespace

void AudioOpen() {
  SpeakerSynthInit(Audio.Synth, AudioSampleRate,
                   int64_t{AudioLatencyFrames} * 1'000'000'000 / AudioSampleRate);
  // A volume chosen before the device opened holds from its first sample.
  Audio.Synth.GainWanted = Audio.Synth.Gain = static_cast<float>(Audio.Level) / 100.0f;
  Wanted = SDL_AudioSpec{};
  Wanted.freq = AudioSampleRate;
  Wanted.format = AUDIO_F32SYS;
  Wanted.channels = 1;
  Wanted.samples = AudioBufferFrames;
  Wanted.callback = FillAudio;
  // No changes allowed: SDL converts to whatever the device takes, so the callback always sees
  // this format and buffer size.
  if (!OpenQuietly(OpenDevice)) {
    std::fprintf(stderr, "zolt2: no audio device (%s); playing without sound\n", SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(Audio.Device, 0);
}

void AudioClose() {
  if (Audio.Device == 0) return;
  SDL_CloseAudioDevice(Audio.Device);
  Audio.Device = 0;
}

void AudioSetTone(uint16_t frequency_hz) {
  if (Audio.Device == 0 || frequency_hz == Audio.Tone) return;
  Audio.Tone = frequency_hz;
  if (!Audio.Held) Push({NowNs(), frequency_hz});
}

void AudioHold(bool held) {
  if (Audio.Device == 0 || held == Audio.Held) return;
  Audio.Held = held;
  if (Audio.Tone != 0) Push({NowNs(), held ? uint16_t{0} : Audio.Tone});
}

void AudioSetLevel(int level) {
  Audio.Level = std::clamp(level, 0, 100);
  if (Audio.Device != 0) Push({NowNs(), 0, true, static_cast<uint8_t>(Audio.Level)});
}
