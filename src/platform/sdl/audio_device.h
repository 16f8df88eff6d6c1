// The speaker on the desktop: an audio device fed by the speaker renderer.
#pragma once
#include <cstdint>

constexpr int AudioSampleRate = 48000;
constexpr int AudioBufferFrames = 256;
// Two buffers between a speaker change and its sound: the callback that renders a sample
// always comes after the change it plays.
constexpr int AudioLatencyFrames = 2 * AudioBufferFrames;

// Opens the default device (the audio subsystem must not be started yet). Without one the
// program plays silently, after one line on stderr.
void AudioOpen();
// Stops and closes the device, if any.
void AudioClose();
// The speaker sounds frequency_hz (0: stops) from now on; from the program's thread.
void AudioSetTone(uint16_t frequency_hz);
// Keeps the speaker quiet from now on (held) while the tone asked for is kept, or sounds that
// tone again (not held); from the program's thread.
void AudioHold(bool held);
// The speaker's volume from now on, 0 (silent) to 100 (full), reached without a click; before
// the device opens, its volume from the first sample.
void AudioSetLevel(int level);
