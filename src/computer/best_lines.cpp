// The best move by position of the look-ahead's lines, this decision's and the last one's.
#include "computer/best_lines.h"

#include "state/game_state.h"

namespace {

// A decision searches at most about 850 positions (the budget over a move's work); lines whose
// names fall on the same place share it, the later note winning.
constexpr int TableBits = 11;
constexpr int TableSize = 1 << TableBits;

struct Note {
  uint64_t Line;   // 0: empty
  uint32_t Stamp;  // the decision it belongs to
  HeadMove Move;
};

// Each player's two tables, one of the decision under way and one of its last decision, which
// swap at each decision; a note counts only under its table's current stamp.
Note Tables[2][2][TableSize];
uint32_t Stamps[2][2];
uint32_t NextStamp = 1;
int Current[2];  // which of the player's tables is this decision's

// What a decision foresaw: both heads two moves on, the ball count then, and the name of that
// position among its lines.
struct Foresight {
  bool Set;
  Vector3 FrameY[2], FrameZ[2];
  int BallsThen;
  uint64_t Line;
  HeadMove Reply;
};
Foresight Foreseen[2];

uint8_t Deciding;
bool Carried;          // the last decision's table counts for this one
uint64_t CarriedStart;  // the name there of this decision's position (its two moves since)

int PlaceOf(uint64_t line) { return static_cast<int>((line * 0x9E3779B97F4A7C15ull) >> (64 - TableBits)); }

bool Find(const Note* table, uint32_t stamp, uint64_t line, HeadMove& move) {
  const Note& note = table[PlaceOf(line)];
  if (note.Stamp != stamp || note.Line != line) return false;
  move = note.Move;
  return true;
}

bool SameFrame(const Vector3& a, const Vector3& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

// The name of line in the last decision's table: its moves after CarriedStart's. A line of k
// moves is StartLine's bit followed by 3 k bits.
uint64_t CarriedName(uint64_t line) {
  const int moves = (63 - __builtin_clzll(line)) / 3;
  return CarriedStart << (3 * moves) | (line ^ (uint64_t{1} << (3 * moves)));
}

}  // namespace

void BeginBestLines(uint8_t player, bool alternate) {
  Deciding = player;
  const Foresight& f = Foreseen[player];
  Carried = alternate && f.Set && f.BallsThen == BallCount;
  for (int p = 0; p < 2 && Carried; ++p) Carried = SameFrame(FrameY[p], f.FrameY[p]) && SameFrame(FrameZ[p], f.FrameZ[p]);
  CarriedStart = f.Line;
  Current[player] = 1 - Current[player];
  Stamps[player][Current[player]] = NextStamp++;
  if (!Carried) Stamps[player][1 - Current[player]] = 0;
}

bool RecallBestMove(uint64_t line, HeadMove& move) {
  const int now = Current[Deciding];
  if (Find(Tables[Deciding][now], Stamps[Deciding][now], line, move)) return true;
  if (!Carried) return false;
  // The same position in the last decision's lines: its two moves since, then this line's.
  const int before = 1 - now;
  return Find(Tables[Deciding][before], Stamps[Deciding][before], CarriedName(line), move);
}

void NoteBestMove(uint64_t line, HeadMove move) {
  const int now = Current[Deciding];
  Tables[Deciding][now][PlaceOf(line)] = Note{line, Stamps[Deciding][now], move};
}

void EndBestLines(uint8_t player, HeadMove chosen, const Head& chosen_head, bool alternate) {
  Foresight& f = Foreseen[player];
  f.Set = false;
  if (!alternate) return;
  const uint64_t mine = LineAfter(StartLine, chosen);
  HeadMove reply;
  const int now = Current[player];
  f.Set = Find(Tables[player][now], Stamps[player][now], mine, reply);
  if (!f.Set) return;
  const uint8_t other = static_cast<uint8_t>(1 - player);
  // Only the frames are compared, and they come out of a move the same whether the head's place
  // is found exactly or not: no view's angles are needed (they cost more than the rest).
  const Head other_now{FrameY[other], FrameZ[other], Motion[other], Vector3{}};
  const Head replied = MovedHead(other_now, reply, false);
  f.FrameY[player] = chosen_head.FrameY;
  f.FrameZ[player] = chosen_head.FrameZ;
  f.FrameY[other] = replied.FrameY;
  f.FrameZ[other] = replied.FrameZ;
  f.BallsThen = BallCount + 2;
  f.Line = LineAfter(mine, reply);
  f.Reply = reply;
}

bool ForeseenReply(uint8_t player, HeadMove& reply) {
  reply = Foreseen[player].Reply;
  return Foreseen[player].Set;
}

void ForgetBestLines() {
  for (auto& f : Foreseen) f.Set = false;
  for (auto& s : Stamps) s[0] = s[1] = 0;
  Carried = false;
}
