// The volume: the level and the mute, handed to the audio device and noted over the picture.
#include "platform/sdl/volume.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/sdl/audio_device.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/settings.h"

namespace {

// Keeps the level and the mute apart, so unmuting restores the old level. Each change updates this
// state first, then Apply sends the device the level heard; steps and mute toggles also go to the
// settings and show a note.
constexpr std::chrono::milliseconds NoteTime{1500};

struct VolumeState {
  int Level = 100;
  bool Muted;
};

VolumeState Volume;

void Apply() { AudioSetLevel(VolumeLevelHeard()); }

void ShowNote() {
  if (Volume.Muted) OverlayNote("SOUND OFF (M)", NoteTime);
  else OverlayNote("VOLUME " + std::to_string(Volume.Level) + (Volume.Level == 0 ? " (OFF)" : ""), NoteTime);
}

}  // namespace

void VolumeSet(int level, bool muted) {
  Volume.Level = std::clamp(level, 0, 100);
  Volume.Muted = muted;
  Apply();
}

void VolumeStepBy(int steps) {
  const int level = std::clamp(Volume.Level + steps * VolumeStep, 0, 100);
  // Compared before Level is overwritten: at 100 a step up gives 110, clamped to 100, so no
  // setting changes, though the note still shows.
  if (level != Volume.Level) SettingChange(Setting::Volume, level);
  if (Volume.Muted) SettingChange(Setting::Mute, 0);
  Volume.Level = level;
  Volume.Muted = false;
  Apply();
  ShowNote();
}

void VolumeToggleMute() {
  Volume.Muted = !Volume.Muted;
  SettingChange(Setting::Mute, Volume.Muted ? 1 : 0);
  // Must follow the flip, as Apply reads Muted through VolumeLevelHeard.
  Apply();
  ShowNote();
}

int VolumeLevel() { return Volume.Level; }

bool VolumeMuted() { return Volume.Muted; }

int VolumeLevelHeard() { return Volume.Muted ? 0 : Volume.Level; }
