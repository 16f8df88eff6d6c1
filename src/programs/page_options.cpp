// zolt2-web's options: the page turns its address's settings (?computer=2&level=easy) into these.
#include "programs/page_options.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/message_text.h"
#include "platform/web/web_online.h"
#include "platform/web/web_recording.h"
#include "programs/command_line_table.h"
#include "programs/run_options.h"
#include "render/palette.h"
#include "shell/colour_choice.h"

namespace {

constexpr int UsageStatus = 2;

bool Replay;  // the page holds a recording to replay

bool ApplyReplay(std::string_view, std::string&) {
  Replay = true;
  return true;
}

bool Online;     // the page follows an online match
int OnlineSeat;  // its seat there, 0 for a watcher's place

bool ApplyOnline(std::string_view value, std::string& error) {
  if (value != "0" && value != "1" && value != "2") {
    error = "bad --online (0, 1 or 2 expected)";
    return false;
  }
  Online = true;
  OnlineSeat = value[0] - '0';
  return true;
}

constexpr std::array<CommandLineOption, 6> PageOptions{{
    ColoursOption,
    ComputerOption,
    LevelOption,
    SeedOption,
    {"--replay", "", "replay the key script the page holds, with its choices", ApplyReplay},
    {"--online", "SEAT", "follow the online match whose keys the page passes on, in that seat (0: watch)", ApplyOnline},
}};

[[noreturn]] void Refuse(const char* what, const std::string& error) {
  std::fprintf(stderr, "%s: %s.\n", what, error.c_str());
  Halt(UsageStatus);
}

// An option of a "#!" line that is none of a run's choices: the desktop game's own options (its
// window, its sound) and those of the scripted runner mean nothing on the page. Names it so, with
// the options a page does take; empty when every option is a run's choice.
std::string OptionNotOfThePage(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) continue;
    const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
    bool known = false;
    std::string taken;
    for (const CommandLineOption& option : RunOptions) {
      known = known || option.Name == name;
      taken += (taken.empty() ? "" : ", ") + std::string(option.Name);
    }
    if (!known)
      return QuoteText(name) + " is an option of the desktop game or of zolt2-script only; a page replays with " + taken;
  }
  return "";
}

// A replay makes the choices of the run it recorded, not the address's.
void StartReplay() {
  std::string error;
  if (!PageReplayStart(error)) Refuse("The recording to replay was refused", error);
  const std::vector<std::string> options = PageReplayRunOptions();
  error = OptionNotOfThePage(options);
  if (!error.empty()) Refuse("The recording to replay was refused: its #! line", error);
  if (ReadCommandLine(RunOptions, options, error, CommandLineRules{.HintProgram = ""}) != CommandLineOutcome::Run)
    Refuse("The recording to replay was refused: its #! line", error);
}

}  // namespace

void ReadPageOptions(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  if (ReadCommandLine(PageOptions, args, error) == CommandLineOutcome::Run) {
    if (Replay) StartReplay();
    if (Online) PageOnlineStart(OnlineSeat);
    if (RunOptionsChosen.ColoursGiven)
      ChooseColours(RunOptionsChosen.Distinct ? PlayerColours::Distinct : PlayerColours::Classic);
    PageRecordingBegin(RunChoicesAsOptions(RunOptionsChosen.Distinct));
    return;
  }
  // The page only ever passes the options above with a value: anything else is a fault of its own.
  if (error.empty()) error = "the page passed an option the game does not take";
  Refuse("The address's settings were refused", error);
}
