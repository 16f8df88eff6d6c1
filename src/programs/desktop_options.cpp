// zolt2's options. Each row's Apply hands its value to the part of the program it sets; every
// row is applied before the back end starts, so a refused value opens no window.
#include "programs/desktop_options.h"

#include <array>
#include <string>
#include <vector>

#include "computer/computer_choice.h"
#include "platform/message_text.h"
#include "platform/sdl/recording.h"
#include "platform/sdl/settings.h"
#include "programs/command_line_table.h"
#include "programs/run_options.h"

namespace {

// A setting's value for this run, refused unless it is one of the setting's own.
bool OverrideSetting(Setting setting, std::string_view option, std::string_view value, std::string& error) {
  int parsed = 0;
  if (!SettingParse(setting, value, parsed)) {
    error = "bad " + std::string(option) + " " + QuoteText(value) + " (" + SettingValues(setting) + " expected)";
    return false;
  }
  SettingOverride(setting, parsed);
  return true;
}

bool ApplyFullscreen(std::string_view, std::string&) {
  SettingOverride(Setting::Fullscreen, 1);
  return true;
}

bool ApplyWindow(std::string_view, std::string&) {
  SettingOverride(Setting::Fullscreen, 0);
  return true;
}

bool ApplyScale(std::string_view value, std::string& error) {
  return OverrideSetting(Setting::Scale, "--scale", value, error);
}

bool ApplyVolume(std::string_view value, std::string& error) {
  return OverrideSetting(Setting::Volume, "--volume", value, error);
}

bool ApplyPauseOnFocusLoss(std::string_view, std::string&) {
  SettingOverride(Setting::PauseOnFocusLoss, 1);
  return true;
}

bool ApplyRecord(std::string_view value, std::string&) {
  SetRecordingPath(value);
  return true;
}

bool ApplyForce(std::string_view, std::string&) {
  SetRecordingOverwrite(true);
  return true;
}

bool ApplyReplay(std::string_view value, std::string&) {
  SetReplayPath(value);
  return true;
}

// The options, in the order --help lists them. Those that set a setting hold for this run only:
// the settings file keeps its own values.
constexpr std::array<CommandLineOption, 12> DesktopOptions{{
    ColoursOption,
    {"--fullscreen", "", "start in full screen", ApplyFullscreen},
    {"--window", "", "start in a window", ApplyWindow},
    {"--scale", "MODE", "how the picture fills the window: auto, whole, sharp or nearest", ApplyScale},
    ComputerOption,
    LevelOption,
    SeedOption,
    {"--volume", "N", "the speaker's volume, 0 (off) to 100 (full, the default)", ApplyVolume},
    {"--pause-on-focus-loss", "", "pause when the window loses the keyboard", ApplyPauseOnFocusLoss},
    {"--record", "FILE", "write the game's keys to FILE as a key script, as they are played", ApplyRecord},
    {"--force", "", "let --record replace a FILE that exists", ApplyForce},
    {"--replay", "FILE", "play the key script FILE in the window (Escape ends it)", ApplyReplay},
}};

constexpr CommandLineProgram DesktopProgram{
    "zolt2",
    "Usage: zolt2 [OPTION]...\n"
    "Two players, one keyboard, one sphere: the game in a window, with sound.\n\n",
    DesktopOptions,
};

// The colours --colours chose hold for this run only, like the other settings' options.
void OverrideChosenColours() {
  if (RunOptionsChosen.ColoursGiven) SettingOverride(Setting::Colours, RunOptionsChosen.Distinct ? 1 : 0);
}

}  // namespace

void ReadDesktopOptions(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  AnswerCommandLine(DesktopProgram, ReadCommandLine(DesktopOptions, args, error), error);
  OverrideChosenColours();
  // A recording that cannot be made or a replay that cannot be read is refused now, before
  // anything starts, and a replay's choices replace this run's.
  if (!StartRecordingOrReplay(error)) RefuseCommandLine(DesktopProgram.Name, error);
  TakeReplayOptions();
}

void TakeReplayOptions() {
  if (!Replaying()) return;
  std::string error;
  if (!HoldRecordedChoices(ReplayRunOptions(), error))
    RefuseCommandLine(DesktopProgram.Name, "the replay's #! line: " + error);
  // The replay's colours, not the settings file's.
  SettingOverride(Setting::Colours, RunOptionsChosen.Distinct ? 1 : 0);
}

