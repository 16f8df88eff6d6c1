// zolt2's options. Each row's Apply hands its value to the part of the program it sets; every
// row is applied before the back end starts, so a refused value opens no window.
#include "programs/desktop_options.h"

#include <array>
#include <string>
#include <vector>

#include "computer/computer_choice.h"
#include "platform/lockstep/online_message.h"
#include "platform/message_text.h"
#include "platform/sdl/online_seat.h"
#include "platform/sdl/recording.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/settings.h"
#include "programs/command_line_table.h"
#include "programs/run_options.h"

namespace {

bool Joining;         // --join given
bool Watching;        // --watch given
bool SavingOnlineRecording;  // --save-recording given
bool Retaking;        // --token given
bool RecordOrReplay;  // --record or --replay given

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
  RecordOrReplay = true;
  return true;
}

bool ApplyForce(std::string_view, std::string&) {
  SetRecordingOverwrite(true);
  return true;
}

bool ApplyReplay(std::string_view value, std::string&) {
  SetReplayPath(value);
  RecordOrReplay = true;
  return true;
}

bool ApplyOnline(std::string_view value, std::string& error) {
  if (value.rfind("ws://", 0) != 0 && value.rfind("wss://", 0) != 0) {
    error = "bad --online " + QuoteText(value) + " (ws://HOST:PORT/PATH expected)";
    return false;
  }
  SetOnlineUrl(value);
  return true;
}

bool ApplyJoin(std::string_view value, std::string& error) {
  if (value.empty()) {
    error = "bad --join \"\" (a room's code expected)";
    return false;
  }
  SetOnlineJoinCode(value);
  Joining = true;
  return true;
}

bool ApplyToken(std::string_view value, std::string& error) {
  if (!IsSeatToken(value)) {
    error = "bad --token " + QuoteText(value) + " (the seat's token of " + std::to_string(SeatTokenLength) +
            " hexadecimal digits expected)";
    return false;
  }
  SetOnlineToken(value);
  Retaking = true;
  return true;
}

bool ApplyCa(std::string_view value, std::string&) {
  SetOnlineCaFile(value);
  return true;
}

bool ApplyWatch(std::string_view, std::string&) {
  SetOnlineWatch();
  Watching = true;
  return true;
}

bool ApplySaveRecording(std::string_view value, std::string&) {
  SetOnlineRecordingPath(value);
  SavingOnlineRecording = true;
  return true;
}

// The options, in the order --help lists them. Those that set a setting hold for this run only:
// the settings file keeps its own values.
constexpr std::array<CommandLineOption, 18> DesktopOptions{{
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
    {"--online", "URL", "play a seat of an online match through the server at URL, hosting a room unless --join names one", ApplyOnline},
    {"--join", "CODE", "with --online: join the room CODE", ApplyJoin},
    {"--ca", "FILE", "with a wss:// --online: trust the certificates in FILE too", ApplyCa},
    {"--token", "TOKEN", "with --join: take that room's seat again with its token", ApplyToken},
    {"--watch", "", "with --join: watch the room, even with a seat free (Escape leaves)", ApplyWatch},
    {"--save-recording", "FILE", "with --online: the server's recording of the match into FILE as it ends", ApplySaveRecording},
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
  if (Joining && !OnlineSeatWanted()) RefuseCommandLine(DesktopProgram.Name, "--join needs --online URL");
  if (Watching && !Joining) RefuseCommandLine(DesktopProgram.Name, "--watch needs --join CODE");
  if (SavingOnlineRecording && !OnlineSeatWanted())
    RefuseCommandLine(DesktopProgram.Name, "--save-recording needs --online URL");
  if (Retaking && !Joining) RefuseCommandLine(DesktopProgram.Name, "--token needs --join CODE");
  if (OnlineSeatWanted() && RecordOrReplay)
    RefuseCommandLine(DesktopProgram.Name, "--online plays no --record or --replay");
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


void StartDesktopOnline() {
  if (!OnlineSeatWanted()) return;
  std::vector<std::string> words;
  const std::string chosen = RunChoicesAsOptions(SettingValue(Setting::Colours) == 1);
  for (size_t start = 0; start < chosen.size();) {
    const size_t space = chosen.find(' ', start);
    const size_t end = space == std::string::npos ? chosen.size() : space;
    if (end > start) words.push_back(chosen.substr(start, end - start));
    start = end + 1;
  }
  std::string error;
  if (!StartSdlOnline(words, error)) RefuseCommandLine(DesktopProgram.Name, error);
  if (!Joining) return;
  // A friend plays with the host's choices.
  if (!HoldRecordedChoices(words, error)) RefuseCommandLine(DesktopProgram.Name, "the match's options: " + error);
  SettingOverride(Setting::Colours, RunOptionsChosen.Distinct ? 1 : 0);
}
