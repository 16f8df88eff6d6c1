// The speaker's volume on the desktop: a level of 0 to 100 and a mute, shown briefly over the
// picture whenever a key changes them.
#pragma once

constexpr int VolumeStep = 10;

// Sets the level (clamped to 0..100) and the mute without a note, as the settings hold them at
// start; before or after the audio device opens (it opens at the level set).
void VolumeSet(int level, bool muted);
// One step up or down (+1, -1) from the level, ending a mute; shown briefly and kept in the settings.
void VolumeStepBy(int steps);
// Mutes, or brings the level back; shown briefly and kept in the settings.
void VolumeToggleMute();
int VolumeLevel();
bool VolumeMuted();
// The level the speaker plays at: 0 when muted.
int VolumeLevelHeard();
