// Matches played in the real window with real key presses while zolt2 --record writes them, then
// replayed: zolt2-script and zolt2 --replay must give the very match the window showed.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"
#include "platform/files/script_file.h"
#include "platform/ticker.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The score digits of each player on the scoreboard: " 0: 0" magnified 14 times from x 40.
constexpr SurfaceRegion LeftScore{40, 350, 263, 461};
constexpr SurfaceRegion RightScore{376, 350, 599, 461};

struct Recorded {
  ScriptKeyList Keys;
  std::vector<std::pair<std::string, double>> Screenshots;  // a screenshot's path and its --shot time
};

Recorded ReadRecording(const std::string& text) {
  Recorded recorded;
  std::string error;
  EXPECT_TRUE(ParseScript(text, recorded.Keys, error)) << error;
  const std::string marker = "# screenshot ";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at + marker.size(), end - at - marker.size());
    const size_t shows = line.rfind(" shows --shot ");
    recorded.Screenshots.push_back({line.substr(0, shows), std::stod(line.substr(shows + 14))});
  }
  return recorded;
}

// How long a recorded game stays on the thank-you screen before the key that ends it: its replay
// in the window shows it as long, and the test must see it there before the replay ends.
constexpr std::chrono::milliseconds ThankYouHold{2000};

bool SamePicture(const Picture& a, const Picture& b) { return PictureDifference(a, b, WholeSurface) == 0; }

// A step of a match: keys for one xdotool command (typed delay_ms apart), then a pause.
struct Step {
  std::string Keys;
  int PauseMs;
  int DelayMs = 12;
};

// How a match is played: the setup keys, then its rounds, each a list of steps.
struct MatchPlan {
  std::string SetupKeys;  // size keys before Enter
  std::vector<Step> Round;      // played in rounds where player 1 crashes
  std::vector<Step> OtherRound;  // and where player 2 does
  int Rounds;
};

class RecordedMatch : public DesktopGame {
 protected:
  void TypeKeys(const Step& step) {
    X("xdotool key --delay " + std::to_string(step.DelayMs) + " " + step.Keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(step.PauseMs));
  }

  // Plays plan in the window and checks its recording and replays. The plan's crashes are timed
  // in real time: a crash met by chance ends a round early and puts the plan out of step with the
  // rounds, so that a player may crash fewer than twice. Then, unless last_try, nothing is
  // checked and played_out is false: the match is to be played again.
  void PlayAndReplay(const MatchPlan& plan, bool last_try, bool& played_out);
  // Plays plan until a match has the crashes it plans, three times at most.
  void PlayUntilCrashesCome(const MatchPlan& plan) {
    bool played_out = false;
    for (int attempt = 1; attempt <= 3 && !played_out && !HasFatalFailure(); ++attempt)
      PlayAndReplay(plan, attempt == 3, played_out);
  }
};

// The pictures a replay of script showed from from_us to to_us: the one at the start of each
// pass, and every frame it showed (the steps of a crash's run-back among them).
std::vector<Picture> PicturesShownBetween(const std::string& script, long long tick_start_us, long long from_us,
                                          long long to_us) {
  std::vector<double> pass_starts;
  for (long long t = tick_start_us + TickPeriodUs; t < to_us; t += TickPeriodUs)
    if (t > from_us) pass_starts.push_back(static_cast<double>(t + 1) / 1000);
  const ScratchFolder frames;
  const std::string prefix = frames.Path + "/f";
  const ScriptRun shown = RunScript(script, pass_starts, {"--frames", prefix});
  std::vector<Picture> pictures = shown.Shots;
  for (const TraceEvent& event : shown.Trace) {
    if (event.Kind != "frame" || event.TimeUs < from_us || event.TimeUs > to_us) continue;
    char name[16];
    std::snprintf(name, sizeof name, "-%05d.png", event.Value);
    pictures.push_back(ReadPicture(prefix + name));
  }
  return pictures;
}

// The halves of the screen, each with one view and one player's score.
constexpr SurfaceRegion LeftHalf{0, 0, 319, 479};
constexpr SurfaceRegion RightHalf{320, 0, 639, 479};

// The window's note of a screenshot ("saved zolt2-....png", two seconds over the top of the
// picture) is no part of the game's picture: its frame's top line, white, on surface row 24.
constexpr int NoteTop = 24, NoteBottom = 55;
bool ShowsScreenshotNote(const ScreenImage& screen, const SurfacePlace& surface) {
  int white = 0;
  const int y = surface.Top + NoteTop * surface.Scale;
  for (int x = 0; x < 640 * surface.Scale; ++x) {
    const uint8_t* p = screen.At(surface.Left + x, y);
    white += p[0] == 255 && p[1] == 255 && p[2] == 255;
  }
  return white >= 200 * surface.Scale;
}

// The mismatches of region, without the note's rows while the note shows.
int MismatchesBesideNote(const ScreenImage& screen, const SurfacePlace& surface, const Picture& picture,
                         const SurfaceRegion& region, std::string& first) {
  if (!ShowsScreenshotNote(screen, surface)) return CountMismatches(screen, surface, picture, region, first);
  int mismatches = 0;
  if (region.Top < NoteTop)
    mismatches += CountMismatches(screen, surface, picture,
                                  {region.Left, region.Top, region.Right, std::min(region.Bottom, NoteTop - 1)}, first);
  if (region.Bottom > NoteBottom)
    mismatches += CountMismatches(screen, surface, picture,
                                  {region.Left, std::max(region.Top, NoteBottom + 1), region.Right, region.Bottom}, first);
  return mismatches;
}

// True if one of screens shows one of pictures in each half. The window shows what the game has
// drawn at each refresh, so it can catch one view redrawn and the other not yet; each half is
// then the same half of a picture of that span. Otherwise says how close each screen came.
::testing::AssertionResult OneShowsOneOf(const std::vector<ScreenImage>& screens, const SurfacePlace& surface,
                                         const std::vector<Picture>& pictures) {
  std::string closest;
  std::string first;
  for (const ScreenImage& screen : screens) {
    int fewest[2] = {640 * 480, 640 * 480};
    for (const Picture& picture : pictures) {
      fewest[0] = std::min(fewest[0], MismatchesBesideNote(screen, surface, picture, LeftHalf, first));
      fewest[1] = std::min(fewest[1], MismatchesBesideNote(screen, surface, picture, RightHalf, first));
    }
    if (fewest[0] == 0 && fewest[1] == 0) return ::testing::AssertionSuccess();
    closest += " " + std::to_string(fewest[0]) + "/" + std::to_string(fewest[1]);
  }
  return ::testing::AssertionFailure() << "none of " << screens.size() << " screens is made of the halves of the "
                                       << pictures.size()
                                       << " pictures; the fewest pixels each differs by, left/right:" << closest;
}

void RecordedMatch::PlayAndReplay(const MatchPlan& plan, bool last_try, bool& played_out) {
  const fs::path recording = Folder / "match.keys";
  const fs::path pictures = Folder / "Pictures";
  fs::create_directory(pictures);
  StartGame({"SDL_AUDIODRIVER=dummy", "HOME=" + Folder.string(), "XDG_CONFIG_HOME=" + Folder.string()},
            {"--record", recording.string()});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  AwaitSetupScreen();
  ASSERT_FALSE(HasFailure());
  // The keys are typed at the real times the plan gives, from here on: they make the recording.
  // The setup screen redraws both previews for each key: keys are typed slowly enough for that.
  if (!plan.SetupKeys.empty()) TypeKeys({plan.SetupKeys, 400, 150});
  TypeKeys({"Return", 2100});
  for (int round = 0; round < plan.Rounds; ++round)
    for (const Step& step : round % 2 == 0 ? plan.Round : plan.OtherRound) TypeKeys(step);
  // The last round: a little play, a screenshot of it (F12) and one from outside, then Escape.
  // The window says "saved ..." over its picture meanwhile: the screens are compared beside it.
  TypeKeys({"z Right", 600});
  TypeKeys({"F12", 300});
  // A few screenshots, the last just before Escape.
  std::vector<ScreenImage> before_escape(4);
  for (ScreenImage& screen : before_escape) {
    TakeScreenshot(screen);
    ASSERT_FALSE(HasFatalFailure());
  }
  TypeKeys({"Escape", 0});
  AwaitThankYou();
  ASSERT_EQ(WaitChild(Game, 0ms), -1) << "zolt2 did not wait on the thank-you screen: " << ReadFile(Folder / "stderr.txt");
  ScreenImage thank_you;
  TakeScreenshot(thank_you);
  // The key that ends it comes two seconds later: so long does the replay's thank-you screen
  // show, for the replay in the window to be seen on it.
  std::this_thread::sleep_for(ThankYouHold);
  TypeKeys({"a", 0});
  const int status = WaitForGameEnd(10s);
  ASSERT_EQ(status, 0) << ReadFile(Folder / "stderr.txt");
  const std::string window_stdout = ReadFile(Folder / "stdout.txt");

  // The recording: a first line naming the program and the date, then the keys the game took.
  const std::string text = ReadFile(recording);
  ASSERT_EQ(text.rfind("# zolt2 " ZOLT_VERSION ", recorded 20", 0), 0u) << text.substr(0, 80);
  const Recorded recorded = ReadRecording(text);
  ASSERT_GE(recorded.Keys.size(), 10u) << text;
  ASSERT_EQ(recorded.Screenshots.size(), 1u) << text;
  EXPECT_EQ(text.find("F12"), std::string::npos) << "the screenshot key reached the game";
  long long enter_us = -1, escape_us = -1;
  for (const ScriptKey& key : recorded.Keys) {
    if (enter_us < 0 && key.Kind == ScriptKeyKind::Ordinary && key.Code == 13) enter_us = key.TimeUs;
    if (key.Kind == ScriptKeyKind::Ordinary && key.Code == 27) escape_us = key.TimeUs;
  }
  ASSERT_GT(enter_us, 0);
  ASSERT_GT(escape_us, enter_us);
  const long long last_key_us = recorded.Keys.back().TimeUs;

  // The replay: the pictures at the screenshot, on the thank-you screen, and the scoreboard of
  // every round.
  ScriptRun probe = RunScript(text, {}, {});
  ASSERT_EQ(probe.Status, 0) << probe.Stderr;
  const std::vector<long long> crashes = TimesOf(probe, "sound", 50);
  const double screenshot_ms = recorded.Screenshots[0].second;
  std::vector<double> shots{screenshot_ms, static_cast<double>(last_key_us) / 1000, static_cast<double>(enter_us + 1) / 1000};
  for (long long crash_us : crashes) shots.push_back(static_cast<double>(crash_us + 40001) / 1000);
  const ScriptRun replay = RunScript(text, shots, {});
  ASSERT_EQ(replay.Status, 0) << replay.Stderr;
  EXPECT_EQ(replay.Stdout, window_stdout);

  // The screen just before Escape is a picture the replay showed between a second before the
  // game read the screenshot key (typed before those screens were taken) and Escape, and at
  // least in the last two seconds before Escape. The window may lag the keys on a busy machine.
  const long long from_us = std::min(escape_us - 2000000, static_cast<long long>(screenshot_ms * 1000) - 1000000);
  EXPECT_TRUE(OneShowsOneOf(before_escape, Surface, PicturesShownBetween(text, enter_us, from_us, escape_us)));
  std::string first;
  // The screenshot key's picture is the replay's at the time the recording gives it.
  const Picture& screenshot_shot = replay.Shots[0];
  EXPECT_TRUE(SamePicture(ReadPicture(recorded.Screenshots[0].first), screenshot_shot));
  EXPECT_EQ(fs::path(recorded.Screenshots[0].first).parent_path(), pictures);
  // The thank-you screen over the match's last picture, final score and all.
  const Picture& last_picture = replay.Shots[1];
  EXPECT_EQ(MismatchesBesideNote(thank_you, Surface, last_picture, WholeSurface, first), 0) << first;

  // Both players steered and warped, and each crashed at least twice: a crash of player 1
  // changes player 2's score and the other way round.
  std::set<int> read;
  for (const TraceEvent& event : replay.Trace)
    if (event.Kind == "key" && event.TimeUs > enter_us) read.insert(event.Value);
  for (int code : {int{'s'}, int{'x'}, int{'y'}, int{'c'}, 9, 13, 72, 75, 77, 80}) EXPECT_TRUE(read.count(code)) << "key " << code;
  int crashes_of[2] = {0, 0};
  const Picture* before = &replay.Shots[2];
  for (size_t i = 0; i < crashes.size(); ++i) {
    const Picture& after = replay.Shots[3 + i];
    if (PictureDifference(*before, after, RightScore) > 0) ++crashes_of[0];
    if (PictureDifference(*before, after, LeftScore) > 0) ++crashes_of[1];
    before = &after;
  }
  if (!last_try && (crashes_of[0] < 2 || crashes_of[1] < 2)) {
    std::printf("crashes of the players %d and %d: the match is played again\n", crashes_of[0], crashes_of[1]);
    return;
  }
  played_out = true;
  EXPECT_GE(crashes_of[0], 2) << text;
  EXPECT_GE(crashes_of[1], 2) << text;
  EXPECT_EQ(crashes_of[0] + crashes_of[1], static_cast<int>(crashes.size()));
  RecordProperty("rounds", static_cast<int>(crashes.size()) + 1);
  RecordProperty("recording_bytes", static_cast<int>(text.size()));

  // zolt2 --replay plays the same match in the window: the same thank-you screen, the same end.
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--replay", recording.string()});
  ASSERT_FALSE(HasFatalFailure());
  ScreenImage replayed;
  AwaitPicture(replayed, last_picture, WholeSurface, 90s, first);
  EXPECT_EQ(CountMismatches(replayed, Surface, last_picture, WholeSurface, first), 0)
      << "zolt2 --replay did not end the match as the window did; first at " << first;
  EXPECT_EQ(WaitForGameEnd(30s), 0) << ReadFile(Folder / "stderr.txt");
  EXPECT_EQ(ReadFile(Folder / "stdout.txt"), window_stdout);
}

// Six rounds (eight with the fast keys), three (four) planned crashes for each player: an
// unplanned one (a trail met by chance) cannot leave a player with fewer than two.
// Player 1 heads up at a round's start: "x" reverses onto its own trail; player 2 likewise with
// Down. Before that both turn the same way on their views ("z" is the key that types y), which
// takes them to opposite sides of the arena, so that the warps (Tab, Enter) land clear of the
// other's trail, and turn up again.
const MatchPlan Steady{
                       "",
                       {{"z", 150}, {"Left", 900}, {"Tab", 150}, {"Return", 700}, {"s", 150}, {"Up", 500}, {"x", 2400}},
                       {{"c", 150}, {"Right", 900}, {"Return", 150}, {"Tab", 700}, {"s", 150}, {"Up", 500}, {"Down", 2400}},
                       6};

// Small balls on a small arena: a pass of one tick, and several keys typed in each.
const MatchPlan Fast{
                     "Down Down Down Down Down Down Left Left Left Left Left",
                     {{"s Up z Left", 700, 8}, {"Tab Return", 500, 8}, {"c Right s Up", 500, 8}, {"x", 2300}},
                     {{"s Up c Right", 700, 8}, {"Return Tab", 500, 8}, {"z Left s Up", 500, 8}, {"Down", 2300}},
                     8};

// Big balls: passes of four ticks. The keys typed after the reversal come in the crash
// sequence, which empties the queue, and in the countdown, read at the round's first pass end.
const MatchPlan Busy{
                     "Down Down Down Down Right Right Right Right",
                     {{"z Left", 1400}, {"Tab Return", 900}, {"s Up", 1000}, {"x", 300}, {"c Left Right z", 1500, 150}, {"s Up", 1200}},
                     {{"c Right", 1400}, {"Return Tab", 900}, {"s Up", 1000}, {"Down", 300}, {"Left c z Right", 1500, 150}, {"s Up", 1200}},
                     6};

TEST_F(RecordedMatch, ASteadyMatchReplaysAsTheWindowShowedIt) { PlayUntilCrashesCome(Steady); }
TEST_F(RecordedMatch, KeysTypedFastReplayInTheirPasses) { PlayUntilCrashesCome(Fast); }
TEST_F(RecordedMatch, KeysTypedInCrashesAndCountdownsReplayAsRead) { PlayUntilCrashesCome(Busy); }

// SIGTERM mid-match: every key the game took is in the file, and a break where the game ended,
// so that a replay plays the same match up to there and ends as the window did.
TEST_F(DesktopGame, ARecordingCutShortBySigtermReplaysUpToWhereItEnded) {
  const fs::path recording = Folder / "cut.keys";
  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--record", recording.string()});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  AwaitSetupScreen();
  ASSERT_FALSE(HasFailure());
  // Keys at given real times (they make the recording): Enter, and turns and a warp in play.
  for (const char* keys : {"Return", "z", "Left", "Tab", "s", "Up"}) {
    X(std::string("xdotool key ") + keys);
    std::this_thread::sleep_for(keys[0] == 'R' ? 2200ms : 350ms);
  }
  std::vector<ScreenImage> before_kill(3);
  for (ScreenImage& screen : before_kill) {
    TakeScreenshot(screen);
    ASSERT_FALSE(HasFatalFailure());
  }
  ASSERT_EQ(kill(Game, SIGTERM), 0);
  ASSERT_EQ(WaitForGameEnd(10s), 255);

  const std::string text = ReadFile(recording);
  const Recorded recorded = ReadRecording(text);
  ASSERT_GE(recorded.Keys.size(), 7u) << text;
  const ScriptKey last = recorded.Keys.back();
  ASSERT_EQ(last.Kind, ScriptKeyKind::Break) << text;
  int codes_read = 0;  // an extended key reads as two codes
  long long enter_us = -1;
  for (const ScriptKey& key : recorded.Keys) {
    if (key.Kind != ScriptKeyKind::Break) codes_read += key.Kind == ScriptKeyKind::Extended ? 2 : 1;
    if (enter_us < 0 && key.Kind == ScriptKeyKind::Ordinary && key.Code == 13) enter_us = key.TimeUs;
  }
  ASSERT_GT(enter_us, 0);
  const ScriptRun replay = RunScript(text, {}, {});
  EXPECT_EQ(replay.Status, 255) << replay.Stderr;
  EXPECT_EQ(replay.Stdout.substr(replay.Stdout.size() - 3), "^C\n");
  EXPECT_EQ(static_cast<int>(TimesOf(replay, "key", 13).size() + TimesOf(replay, "key", 9).size()), 2);
  int keys_in_trace = 0;
  long long exit_us = -1;
  for (const TraceEvent& event : replay.Trace) {
    keys_in_trace += event.Kind == "key";
    if (event.Kind == "exit") exit_us = event.TimeUs;
  }
  EXPECT_EQ(keys_in_trace, codes_read);
  // The replay ends at the first read after the break: within a pass of two ticks.
  EXPECT_GE(exit_us, last.TimeUs);
  EXPECT_LE(exit_us, last.TimeUs + 2 * TickPeriodUs);
  // What the window showed just before the signal is a picture the replay showed in the last
  // two seconds before the break.
  EXPECT_TRUE(OneShowsOneOf(before_kill, Surface, PicturesShownBetween(text, enter_us, last.TimeUs - 2000000, last.TimeUs)));
}

// A screenshot that cannot be written: one line that says why, and the game goes on.
TEST_F(DesktopGame, AScreenshotThatCannotBeWrittenSaysWhyAndTheGameGoesOn) {
  StartGame({"SDL_AUDIODRIVER=dummy", "XDG_PICTURES_DIR=/sys"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  AwaitSetupScreen();
  Key("F12");
  Key("Return");
  AwaitFirstRound();
  Key("Escape");
  AwaitThankYou();
  ASSERT_EQ(WaitChild(Game, 0ms), -1) << "zolt2 did not wait on the thank-you screen: " << ReadFile(Folder / "stderr.txt");
  Key("a");
  EXPECT_EQ(WaitForGameEnd(10s), 0);
  const std::string err = ReadFile(Folder / "stderr.txt");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("zolt2: cannot save the screenshot \"/sys/zolt2-", 0), 0u) << err;
  EXPECT_TRUE(err.ends_with(".png\": Permission denied\n")) << err;
}

// The run's choices that are no keys (the colours, a computer player and its seed) go on the
// recording's "#!" line; zolt2-script and zolt2 --replay make them again.
TEST_F(DesktopGame, AComputerGameInOtherColoursReplaysWithItsChoices) {
  const fs::path recording = Folder / "computer.keys";
  StartGame({"SDL_AUDIODRIVER=dummy"},
            {"--record", recording.string(), "--computer", "2", "--colours", "distinct", "--seed", "4"});
  ASSERT_FALSE(HasFatalFailure());
  FocusGame();
  AwaitSetupScreen({"--computer", "2", "--colours", "distinct", "--seed", "4"});
  ASSERT_FALSE(HasFailure());
  // Keys at given real times (they make the recording): Enter, a turn in play, Escape.
  Key("Return");
  std::this_thread::sleep_for(2200ms);
  Key("z");
  std::this_thread::sleep_for(1000ms);
  Key("Escape");
  AwaitThankYou();
  ScreenImage thank_you;
  TakeScreenshot(thank_you);
  ASSERT_FALSE(HasFatalFailure());
  std::this_thread::sleep_for(ThankYouHold);  // the replay's thank-you screen shows as long
  Key("a");
  ASSERT_EQ(WaitForGameEnd(10s), 0) << ReadFile(Folder / "stderr.txt");

  const std::string text = ReadFile(recording);
  EXPECT_NE(text.find("\n#! --colours distinct --computer 2 --level 2=hard --seed 4\n"), std::string::npos) << text;
  const Recorded recorded = ReadRecording(text);
  ASSERT_FALSE(recorded.Keys.empty());
  const ScriptRun replay = RunScript(text, {static_cast<double>(recorded.Keys.back().TimeUs) / 1000});
  ASSERT_EQ(replay.Status, 0) << replay.Stderr;
  std::string first;
  EXPECT_EQ(CountMismatches(thank_you, Surface, replay.Shots[0], WholeSurface, first), 0) << first;

  StartGame({"SDL_AUDIODRIVER=dummy"}, {"--replay", recording.string()});
  ASSERT_FALSE(HasFatalFailure());
  ScreenImage replayed;
  AwaitPicture(replayed, replay.Shots[0], WholeSurface, 30s, first);
  EXPECT_EQ(CountMismatches(replayed, Surface, replay.Shots[0], WholeSurface, first), 0) << first;
  EXPECT_EQ(WaitForGameEnd(20s), 0) << ReadFile(Folder / "stderr.txt");
}

}  // namespace
