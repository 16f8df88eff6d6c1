// zolt2-script's options: its own rows, each setting one field of the run's ScriptOptions, and
// the run options every program shares.
#include "programs/script_command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "computer/computer_choice.h"
#include "platform/files/script_file.h"
#include "platform/message_text.h"
#include "platform/lockstep/online_message.h"
#include "platform/online/online_peer.h"
#include "platform/script/script_online.h"
#include "platform/script/script_input.h"
#include "programs/run_options.h"
#include "shell/colour_choice.h"

namespace {

// Reads the command line of a scripted run, checks it and starts the run. ReadCommandLine is given
// ScriptRows, whose Apply functions write through the shared Line into the caller's ScriptOptions,
// so Line must be set before a read begins. Rules that span several options wait until the whole
// line is read, because options may come in any order. StartScriptProgram then reads the script,
// settles the run's choices between command line, script and online match, and starts the back end
// with the result.
constexpr std::string_view ProgramName = "zolt2-script";

// The read under way: the options its rows fill, and whether the script was named yet.
struct ScriptLineState {
  ScriptOptions* Options;
  bool HaveScript;
};

// The Apply functions get only a value and an error string, so they find their target here. This
// allows one read at a time, and the pointer is good only as long as the caller's options live.
ScriptLineState Line;

bool ApplyShot(std::string_view value, std::string& error) {
  // The first equals sign splits the value, so a file name may hold more of them: 1500=a=b.png
  // gives the time 1500 and the file a=b.png.
  const size_t equals = value.find('=');
  ScriptShot shot;
  // The missing sign is tested first, so the time is parsed only when there is a split to make. A
  // value that ends at the sign has no file name and is refused too.
  if (equals == std::string_view::npos || equals + 1 == value.size() ||
      !ParseMilliseconds(value.substr(0, equals), shot.TimeUs)) {
    error = "bad --shot " + QuoteText(value) + " (T=FILE with T in milliseconds expected)";
    return false;
  }
  shot.Path = value.substr(equals + 1);
  Line.Options->Shots.push_back(shot);
  return true;
}

// The file is not looked at while the line is read, so this row has no refusal of its own.
bool ApplyFinal(std::string_view value, std::string&) {
  Line.Options->FinalPath = value;
  return true;
}

bool ApplyTrace(std::string_view value, std::string&) {
  Line.Options->TracePath = value;
  return true;
}

bool ApplyFrames(std::string_view value, std::string&) {
  Line.Options->FramesPrefix = value;
  return true;
}

bool ApplyGif(std::string_view value, std::string&) {
  Line.Options->Gif.Path = value;
  return true;
}

// A time in milliseconds into time_us, or a refusal naming the option.
bool TakeMilliseconds(std::string_view option, std::string_view value, int64_t& time_us, std::string& error) {
  if (ParseMilliseconds(value, time_us)) return true;
  error = "bad " + std::string(option) + " " + QuoteText(value) + " (milliseconds expected)";
  return false;
}

bool ApplyGifFrom(std::string_view value, std::string& error) {
  return TakeMilliseconds("--gif-from", value, Line.Options->Gif.FromUs, error);
}

bool ApplyGifTo(std::string_view value, std::string& error) {
  return TakeMilliseconds("--gif-to", value, Line.Options->Gif.ToUs, error);
}

// A scale of N (1 to 8: each pixel becomes N x N) or 1/N (2 to 8: every Nth pixel is kept).
bool ApplyGifScale(std::string_view value, std::string& error) {
  std::string_view text = value;
  // For 1/4 the prefix is cut off and the digit 4 goes to ScaleDown; a plain 3 goes to ScaleUp.
  const bool fraction = text.starts_with("1/");
  if (fraction) text.remove_prefix(2);
  // The length is tested before the digit is read, which keeps an empty value from being indexed
  // and refuses 16. 1/1 is refused, as a fraction starts at 1/2.
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '8' && !(fraction && text[0] == '1')) {
    (fraction ? Line.Options->Gif.ScaleDown : Line.Options->Gif.ScaleUp) = text[0] - '0';
    return true;
  }
  error = "bad --gif-scale " + QuoteText(value) + " (1 to 8, or 1/2 to 1/8, expected)";
  return false;
}

bool ApplyUntil(std::string_view value, std::string& error) {
  return TakeMilliseconds("--until", value, Line.Options->UntilUs, error);
}

// A switch without a value: its row has an empty value name, and the argument is ignored.
bool ApplyNoGraphics(std::string_view, std::string&) {
  Line.Options->NoGraphics = true;
  return true;
}

bool ApplyRefuseAlloc(std::string_view value, std::string& error) {
  int nth = 0;
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), nth);
  // The number must use up the whole word, so 3x is refused although its first digit parses. Zero
  // and negative numbers fail the last test, and a number too large for an int comes back as a
  // fault.
  if (fault == std::errc{} && end == value.data() + value.size() && nth >= 1) {
    Line.Options->RefusedAllocation = nth;
    return true;
  }
  error = "bad --refuse-alloc " + QuoteText(value) + " (a request number from 1 expected)";
  return false;
}

bool ApplyOnline(std::string_view value, std::string& error) {
  // Only the scheme is checked here, in lower case as written; a bad host or path does not show
  // until the connection is tried.
  if (!value.starts_with("ws://") && !value.starts_with("wss://")) {
    error = "bad --online " + QuoteText(value) + " (ws://HOST:PORT/PATH or wss://... expected)";
    return false;
  }
  Line.Options->Online.Url = value;
  return true;
}

bool ApplyCa(std::string_view value, std::string&) {
  Line.Options->Online.CaFile = value;
  return true;
}

bool ApplyJoin(std::string_view value, std::string& error) {
  // This tests the form of the code alone. Whether such a room exists is not known until
  // JoinOnlineMatch is called.
  if (!IsRoomCode(value)) {
    error = "bad --join " + QuoteText(value) + " (a room code of " + std::to_string(RoomCodeLength) + " letters and digits expected)";
    return false;
  }
  Line.Options->Online.JoinCode = value;
  return true;
}

bool ApplyToken(std::string_view value, std::string& error) {
  if (!IsSeatToken(value)) {
    error = "bad --token " + QuoteText(value) + " (the seat's token of " + std::to_string(SeatTokenLength) + " hexadecimal digits expected)";
    return false;
  }
  Line.Options->Online.Token = value;
  return true;
}

bool ApplyWatch(std::string_view, std::string&) {
  Line.Options->Online.Watch = true;
  return true;
}

bool ApplySaveRecording(std::string_view value, std::string&) {
  Line.Options->Online.SaveRecordingPath = value;
  return true;
}

// The one word that is no option: the script.
bool ApplyScript(std::string_view word, std::string& error) {
  // A flag records that the script was named, rather than a test for an empty path, so an empty
  // word counts as a script as well. A second word is refused instead of replacing the first.
  if (Line.HaveScript) {
    error = "more than one script given (" + QuoteText(Line.Options->ScriptPath, QuotedPathBytes) + " and " +
            QuoteText(word, QuotedPathBytes) + ")";
    return false;
  }
  Line.Options->ScriptPath = word;
  Line.HaveScript = true;
  return true;
}

// The options, in the order --help lists them.
constexpr std::array<CommandLineOption, 21> ScriptRows{{
    {"--shot", "T=FILE", "a picture of the screen at T milliseconds into FILE (again for more)", ApplyShot},
    {"--final", "FILE", "a picture of the screen as the run ends into FILE", ApplyFinal},
    {"--trace", "FILE", "a trace into FILE: each key read, sound, frame and the exit, at its time", ApplyTrace},
    {"--frames", "PREFIX", "every frame shown as a picture PREFIX-NNNNN.png, numbered from 1", ApplyFrames},
    {"--gif", "FILE", "an animated GIF of the run into FILE", ApplyGif},
    {"--gif-from", "T", "the animation from T milliseconds (default 0)", ApplyGifFrom},
    {"--gif-to", "T", "the animation up to T milliseconds (default: to the end)", ApplyGifTo},
    {"--gif-scale", "S", "the animation's scale: 1 to 8 pixels for each pixel, or 1/2 to 1/8", ApplyGifScale},
    {"--until", "T", "end the run at T milliseconds (status 4)", ApplyUntil},
    {"--no-graphics", "", "refuse the game its surface, as a machine without graphics does", ApplyNoGraphics},
    {"--refuse-alloc", "N", "refuse the game's Nth memory request", ApplyRefuseAlloc},
    {"--online", "URL", "play online through the server at URL, hosting a room unless --join names one", ApplyOnline},
    {"--join", "CODE", "with --online: join the room CODE (its free seat, else watch)", ApplyJoin},
    {"--token", "TOKEN", "with --join: take that room's seat again with its token", ApplyToken},
    {"--watch", "", "with --join: watch the room, even with a seat free", ApplyWatch},
    {"--save-recording", "FILE", "with --online: the server's recording of the match into FILE as it ends", ApplySaveRecording},
    {"--ca", "FILE", "with a wss:// --online: trust the certificates in FILE too", ApplyCa},
    ColoursOption,
    ComputerOption,
    LevelOption,
    SeedOption,
}};

// The help is given the same ScriptRows that the reader uses, so an option added there is both
// accepted and listed.
constexpr CommandLineProgram ScriptProgram{
    ProgramName,
    "Usage: zolt2-script [OPTION]... [--] SCRIPT\n"
    "The game on a virtual clock with the keys of the key script SCRIPT (\"-\": standard input): the\n"
    "text screen on standard output, pictures and a trace in place of the window and the speaker.\n"
    "Ends with the game's status, 3 when the script's keys run out, 4 at --until, 5 at the end of a\n"
    "recording that was cut off, or 2 for a fault of the command line, the script or an output.\n\n",
    ScriptRows,
};

// Every value that looks like an option is refused; a refusal names the word alone, with no hint.
constexpr CommandLineRules ScriptRules{.HintProgram = "", .DashValuesRefused = true, .ApplyOperand = ApplyScript};

// The words of a line of options, split at its spaces.
std::vector<std::string> OptionWords(const std::string& line) {
  std::vector<std::string> words;
  for (size_t start = 0; start < line.size();) {
    // With no space left, find returns npos, and min turns that into the end of the line, so the
    // last word is taken whole.
    const size_t space = std::min(line.find(' ', start), line.size());
    // Two spaces in a row make an empty word, which is dropped: a line of a, two spaces and bc
    // gives just a and bc.
    if (space > start) words.push_back(line.substr(start, space - start));
    start = space + 1;
  }
  return words;
}

}  // namespace

CommandLineOutcome ReadScriptCommandLine(const std::vector<std::string>& args, ScriptOptions& options,
                                         std::string& error) {
  // Starting from defaults keeps anything from an earlier use of options out of this read, and the
  // checks below rely on those defaults to tell which options were given.
  options = ScriptOptions{};
  Line = {&options, false};
  const CommandLineOutcome outcome = ReadCommandLine(ScriptRows, args, error, ScriptRules);
  // Any outcome but Run leaves before the checks below, so a request for help is not refused for
  // lack of a script.
  if (outcome != CommandLineOutcome::Run) return outcome;
  if (!Line.HaveScript) {
    error = "no script given; usage: zolt2-script [--shot T=FILE]... [--final FILE] [--trace FILE] "
            "[--frames PREFIX] [--gif FILE [--gif-from T] [--gif-to T] [--gif-scale S]] [--until T] "
            "[--no-graphics] [--refuse-alloc N] [--online URL [--ca FILE] [--join CODE [--token TOKEN] [--watch]] [--save-recording FILE]] [--colours C] [--computer 1|2|both] [--level [P=]LEVEL] "
            "[--seed N] [--] SCRIPT";
    return CommandLineOutcome::Fault;
  }
  // A detail counts as given when it differs from its default: start 0, a negative end meaning no
  // end, and both scales 1. An end of 0 therefore counts as given.
  const bool gif_details = options.Gif.FromUs != 0 || options.Gif.ToUs >= 0 || options.Gif.ScaleUp != 1 ||
                           options.Gif.ScaleDown != 1;
  if (options.Gif.Path.empty() && gif_details) {
    error = "--gif-from, --gif-to and --gif-scale need --gif FILE";
    return CommandLineOutcome::Fault;
  }
  if (options.Online.Url.empty() &&
      (!options.Online.JoinCode.empty() || options.Online.Watch || !options.Online.SaveRecordingPath.empty())) {
    error = "--join, --watch and --save-recording need --online URL";
    return CommandLineOutcome::Fault;
  }
  // A join code without a URL was refused just above, so a token that passes here has both a room
  // and a server.
  if (options.Online.JoinCode.empty() && !options.Online.Token.empty()) {
    error = "--token needs --join CODE";
    return CommandLineOutcome::Fault;
  }
  // Equal times are refused as well, since from 2000 to 2000 would leave no span to animate. A
  // negative end means the animation runs to the end of the run and skips this check.
  if (options.Gif.ToUs >= 0 && options.Gif.ToUs <= options.Gif.FromUs) {
    error = "--gif-to must come after --gif-from";
    return CommandLineOutcome::Fault;
  }
  return CommandLineOutcome::Run;
}

// Only run options may come from a script: a word such as --trace is refused here, though the
// command line accepts it.
bool TakeRecordedChoices(const std::vector<std::string>& words, bool recorded, std::string& error) {
  // A script written by hand, with no "#!" line, plays with the command line's choices.
  if (words.empty() && !recorded) return true;
  for (const std::string& word : words) {
    // The name ends at the equals sign, so --seed=7 is looked up as --seed. Without a sign the
    // whole word is the name.
    const std::string_view name = std::string_view(word).substr(0, word.find('='));
    const auto named = [name](const CommandLineOption& option) { return option.Name == name; };
    // Words that do not start with two dashes pass this test, as they may be the value of the
    // option before them; HoldRecordedChoices judges them.
    if (name.starts_with("--") && std::none_of(RunOptions.begin(), RunOptions.end(), named)) {
      error = "only --colours, --computer, --level and --seed may follow #!, not " + QuoteText(word);
      return false;
    }
  }
  return HoldRecordedChoices(words, error);
}

void StartScriptProgram(int argc, char** argv) {
  PrepareScriptProcess();
  // With argc 0 there is no program name to skip, and the range is empty instead of running
  // backwards.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ScriptOptions options;
  std::string error;
  AnswerCommandLine(ScriptProgram, ReadScriptCommandLine(args, options, error), error);
  ScriptReader script;
  if (!ReadScriptFile(options.ScriptPath, script, error)) RefuseCommandLine(ProgramName, error);
  // Online, the script's keys are the seat's own and the match's run options the host's: its
  // script's and its command line's together. A joining seat's are the match's, and hold as a
  // recording's do.
  const bool online = !options.Online.Url.empty();
  const bool joined = online && !options.Online.JoinCode.empty();
  if (joined && !JoinOnlineMatch(options.Online, script.RunOptions, error)) RefuseCommandLine(ProgramName, error);
  // Three things make the choices binding: a script marked as recorded, a marked one, or a joined
  // match. A joining seat has to connect before this call, so that the match's choices are the
  // ones held.
  if (!TakeRecordedChoices(script.RunOptions, script.Recorded || script.Marked || joined, error))
    RefuseCommandLine(ProgramName, NameScript(options.ScriptPath) + ": " + error);
  // The host connects only now, after the script's choices were merged with the command line's,
  // because the options it sends are built from the merged result.
  if (online && !joined) {
    std::vector<std::string> chosen = OptionWords(RunChoicesAsOptions(RunOptionsChosen.Distinct));
    if (!JoinOnlineMatch(options.Online, chosen, error)) RefuseCommandLine(ProgramName, error);
  }
  // The end of a recording is passed on for an offline run only; online, the option keeps its
  // default.
  if (!online) options.RecordingEndsAtUs = script.EndsAtUs;
  // Online, the back end gets an empty key list and the script's keys are not moved from here, so
  // they are still whole for StartScriptOnline below.
  if (!StartScriptBackend(options, online ? ScriptKeyList{} : std::move(script.Keys), error))
    RefuseCommandLine(ProgramName, error);
  if (online) StartScriptOnline(std::move(script.Keys));
  // The colours are read last, when the command line, the script and a joined match have all had
  // their say.
  ChooseColours(RunOptionsChosen.Distinct ? PlayerColours::Distinct : PlayerColours::Classic);
}
