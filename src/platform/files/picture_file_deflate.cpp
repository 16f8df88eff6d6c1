// Deflate for palette pictures: runs, copies of the row above and hashed copies, in one block.
//
// The screen's pictures are large areas of one colour, rows that repeat the row above, two views
// on one backdrop, and the balls' detail. zlib's search at any level spends most of its time on
// the even parts; three candidates a copy (the run, the row above, one hashed place in this row
// or the one above, no chains) find those at a few instructions a byte. Copies that reach no
// further back than the row above make a row's tokens depend on two rows only, so the frames of
// a match, which change a few dozen rows of 480 from one to the next, find tokens for those rows
// alone. Greedy copies without zlib's chains, lazy matches and far copies make the pictures
// about 1.7 to 2.1 times zlib level 6's size, at several times its speed (bench/picture_bench.cpp).
#include "platform/files/picture_file_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t MinCopy = 3;
constexpr size_t MaxCopy = 258;

// Bits in the order the stream takes them (the first bit in bit 0), and how many.
struct Code {
  uint32_t Bits;
  int Length;
};

constexpr uint32_t Reversed(uint32_t code, int length) {
  uint32_t reversed = 0;
  for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
  return reversed;
}

constexpr std::array<int, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> DistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                              33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                              1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> DistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The symbol of a copy's length (257 to 285) or distance (0 to 29), and its extra bits.
struct Symbol {
  int Index;
  uint32_t Extra;
  int ExtraLength;
};

template <size_t N>
constexpr Symbol SymbolOf(int value, const std::array<int, N>& base, const std::array<int, N>& extra) {
  int i = 0;
  while (i + 1 < static_cast<int>(N) && base[i + 1] <= value) ++i;
  return {i, static_cast<uint32_t>(value - base[i]), extra[i]};
}

constexpr std::array<Symbol, MaxCopy + 1> MakeLengthSymbols() {
  std::array<Symbol, MaxCopy + 1> symbols{};
  for (int n = static_cast<int>(MinCopy); n <= static_cast<int>(MaxCopy); ++n) {
    symbols[n] = SymbolOf(n, LengthBase, LengthExtra);
    symbols[n].Index += 257;
  }
  return symbols;
}

constexpr std::array<Symbol, MaxCopy + 1> LengthSymbols = MakeLengthSymbols();

// Writes bits first bit first into bytes; each Put takes at most 32 bits.
struct BitWriter {
  uint8_t* At;
  uint64_t Pending = 0;
  int Count = 0;

  void Put(uint64_t bits, int count) {
    Pending |= bits << Count;
    Count += count;
    if (Count < 32) return;
    for (int i = 0; i < 4; ++i) At[i] = static_cast<uint8_t>(Pending >> (8 * i));
    At += 4;
    Pending >>= 32;
    Count -= 32;
  }
  void Put(Code code) { Put(code.Bits, code.Length); }
  // Pads the last byte with zero bits.
  void Finish() {
    for (; Count > 0; Count -= 8, Pending >>= 8) *At++ = static_cast<uint8_t>(Pending);
    Count = 0;
  }
};

// How many bytes from at equal those from from, up to limit; sixteen or eight at a time.
inline size_t SameBytes(const uint8_t* data, size_t at, size_t from, size_t limit) {
  size_t n = 0;
#if defined(__SSE2__)
  for (; n + 16 <= limit; n += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + n));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from + n));
    const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
    if (equal != 0xFFFF) return n + static_cast<size_t>(std::countr_zero(~equal));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; n + 8 <= limit; n += 8) {
      uint64_t a, b;
      std::memcpy(&a, data + at + n, 8);
      std::memcpy(&b, data + from + n, 8);
      if (a != b) return n + static_cast<size_t>(std::countr_zero(a ^ b)) / 8;
    }
  }
  while (n < limit && data[at + n] == data[from + n]) ++n;
  return n;
}

void PutBig(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

constexpr int LiteralLengthSymbols = 286;
constexpr int DistanceSymbols = 30;
constexpr int LengthSymbolsCount = 19;
constexpr int MaxCodeLength = 15;
constexpr int EndOfBlock = 256;
constexpr size_t Window = 32768;
// A token below 256 is a literal; else a copy: CopyToken | distance symbol << 24 | length << 15
// | distance - 1.
constexpr uint32_t CopyToken = 1u << 31;
constexpr int HashBits = 13;

// The distance symbol of distance (1 to 32768): two symbols for each power of two from 4 on.
constexpr int DistanceIndex(uint32_t distance) {
  const uint32_t d = distance - 1;
  if (d < 4) return static_cast<int>(d);
  const int top = std::bit_width(d) - 1;
  return 2 * top + static_cast<int>((d >> (top - 1)) & 1);
}

// The symbols of the distances by d - 1: one entry each below 256, else one for each 128.
constexpr std::array<uint8_t, 512> MakeDistanceIndexes() {
  std::array<uint8_t, 512> indexes{};
  for (uint32_t d = 0; d < 256; ++d) indexes[d] = static_cast<uint8_t>(DistanceIndex(d + 1));
  for (uint32_t k = 2; k < 256; ++k) indexes[256 + k] = static_cast<uint8_t>(DistanceIndex(k * 128 + 1));
  return indexes;
}

constexpr std::array<uint8_t, 512> DistanceIndexes = MakeDistanceIndexes();

int DistanceSymbolOf(uint32_t distance) {
  const uint32_t d = distance - 1;
  return DistanceIndexes[d < 256 ? d : 256 + (d >> 7)];
}

// Code lengths for the frequencies, none over max_length: Huffman's, on frequencies halved
// until the longest fits. Symbols of frequency 0 get none; at least two symbols get one, so the
// code is complete.
template <size_t N>
std::array<int, N> CodeLengths(std::array<uint32_t, N> freq, int max_length) {
  int used = 0;
  for (uint32_t f : freq) used += f != 0 ? 1 : 0;
  for (size_t s = 0; used < 2; ++s)
    if (freq[s] == 0) {
      freq[s] = 1;
      ++used;
    }
  std::array<int, N> lengths{};
  for (;;) {
    // Leaves sorted by frequency, then the two-queue merge; parent[] links nodes to the root.
    std::array<int, N> leaves{};
    int count = 0;
    for (size_t s = 0; s < N; ++s)
      if (freq[s] != 0) leaves[count++] = static_cast<int>(s);
    std::stable_sort(leaves.begin(), leaves.begin() + count, [&](int x, int y) { return freq[x] < freq[y]; });
    std::array<uint64_t, 2 * N> weight{};
    std::array<int, 2 * N> parent{};
    for (int i = 0; i < count; ++i) weight[i] = freq[leaves[i]];
    int next_leaf = 0, next_inner = count, end_inner = count;
    auto take = [&]() {
      if (next_leaf < count && (next_inner == end_inner || weight[next_leaf] <= weight[next_inner])) return next_leaf++;
      return next_inner++;
    };
    for (int k = 0; k < count - 1; ++k) {
      const int x = take(), y = take();
      weight[end_inner] = weight[x] + weight[y];
      parent[x] = parent[y] = end_inner;
      ++end_inner;
    }
    // Depths from the root (the last node) down: every parent comes after its children.
    std::array<int, 2 * N> depth{};
    for (int node = end_inner - 2; node >= 0; --node) depth[node] = depth[parent[node]] + 1;
    int longest = 0;
    for (int i = 0; i < count; ++i) {
      lengths[leaves[i]] = depth[i];
      longest = std::max(longest, depth[i]);
    }
    if (longest <= max_length) return lengths;
    for (uint32_t& f : freq)
      if (f != 0) f = (f + 1) / 2;
    lengths = {};
  }
}

// The canonical codes of the lengths, in the order the stream takes their bits.
template <size_t N>
std::array<Code, N> CanonicalCodes(const std::array<int, N>& lengths) {
  std::array<int, MaxCodeLength + 1> count{};
  for (int length : lengths) ++count[length];
  count[0] = 0;
  std::array<uint32_t, MaxCodeLength + 2> next{};
  for (int bits = 1; bits <= MaxCodeLength; ++bits) next[bits + 1] = (next[bits] + count[bits]) << 1;
  std::array<Code, N> codes{};
  for (size_t s = 0; s < N; ++s) {
    const int length = lengths[s];
    if (length != 0) codes[s] = {Reversed(next[length]++, length), length};
  }
  return codes;
}

// The last picture's rows with their filter bytes, each row's tokens and Adler-32 parts, and
// the last place of each hash of four bytes: the serial number of its row in the high 16 bits,
// its column plus one in the low 16 (rows are shorter than 65535 bytes). A row's tokens depend on that row and the one above alone (its
// copies reach back into no row before), so a row that is the same as in the last picture,
// under a row that is too, keeps them.
struct DeflateScratch {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rows;
  std::vector<std::vector<uint32_t>> RowTokens;
  std::vector<AdlerParts> RowAdler;
  std::array<uint32_t, 1u << HashBits> LastAt{};
  uint32_t RowSerial = 0;
  size_t SerialRow = 0;  // the row of the last serial number given, plus one; 0 for none
  // How often each symbol comes in all rows' tokens, and how many tokens there are.
  std::array<uint32_t, LiteralLengthSymbols> LiteralFreq{};
  std::array<uint32_t, DistanceSymbols> DistanceFreq{};
  size_t TokenCount = 0;
};

DeflateScratch Scratch;

// Takes a row's tokens out of the frequencies (FindRowTokens counts them in).
void UncountTokens(const std::vector<uint32_t>& tokens) {
  for (uint32_t token : tokens) {
    if (token < CopyToken) {
      --Scratch.LiteralFreq[token];
    } else {
      --Scratch.LiteralFreq[LengthSymbols[(token >> 15) & 0x1FF].Index];
      --Scratch.DistanceFreq[(token >> 24) & 0x1F];
    }
  }
  Scratch.TokenCount -= tokens.size();
}

// The next serial number, for row y.
uint32_t NextRowSerial(size_t y) {
  ++Scratch.RowSerial;
  Scratch.SerialRow = y + 1;
  return Scratch.RowSerial << 16;
}

uint32_t HashOf(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return (v * 2654435761u) >> (32 - HashBits);
}

// The row's hashes as finding its tokens left them: each token's start that has four bytes of
// the row from it, in order, under the row's serial number.
void ReplayRowHashes(const uint8_t* data, size_t y, size_t stride, const std::vector<uint32_t>& tokens) {
  const uint32_t serial = NextRowSerial(y);
  const size_t start = y * stride, end = start + stride;
  size_t at = start;
  for (uint32_t token : tokens) {
    if (at + 4 <= end) Scratch.LastAt[HashOf(data + at)] = serial | static_cast<uint32_t>(at - start + 1);
    at += token < CopyToken ? 1 : (token >> 15) & 0x1FF;
  }
}

// Literals and copies of row y (stride bytes), greedily: at each byte the longest of a run, a
// copy of the row above and a copy from the last place in this row or the one above with the
// same hash of four bytes, where one reaches MinCopy. No copy reaches past the row's end.
void FindRowTokens(const uint8_t* data, size_t y, size_t stride, std::vector<uint32_t>& tokens) {
  tokens.clear();
  // The row above's hashes, unless they were the last ones made.
  if (y > 0 && Scratch.SerialRow != y) ReplayRowHashes(data, y - 1, stride, Scratch.RowTokens[y - 1]);
  const uint32_t above_serial = y > 0 ? Scratch.RowSerial << 16 : 0;
  const uint32_t serial = NextRowSerial(y);
  std::array<uint32_t, 1u << HashBits>& last_at = Scratch.LastAt;
  const size_t start = y * stride;
  const size_t end = start + stride;
  // Whether a copy from from can reach MinCopy and pass the longest found so far, before its
  // length is counted: most bytes of the views start no copy, and most copies pass no other.
  size_t length = 0;
  auto may_pass = [data, &length](size_t here, size_t from) {
    // One test of all four bytes rather than a branch for each: which of them differs is
    // unpredictable.
    return ((data[here + length] ^ data[from + length]) | (data[here] ^ data[from]) |
            (data[here + 1] ^ data[from + 1]) | (data[here + 2] ^ data[from + 2])) == 0;
  };
  for (size_t at = start; at < end;) {
    const size_t limit = std::min(MaxCopy, end - at);
    size_t distance = 0;
    length = 0;
    if (limit >= MinCopy) {
      if (at >= 1 && may_pass(at, at - 1)) {
        length = SameBytes(data, at, at - 1, limit);
        distance = 1;
      }
      if (length < limit && at >= stride && may_pass(at, at - stride)) {
        const size_t above = SameBytes(data, at, at - stride, limit);
        if (above > length) {
          length = above;
          distance = stride;
        }
      }
      if (at + 4 <= end) {
        uint32_t& slot = last_at[HashOf(data + at)];
        const uint32_t seen = slot;
        slot = serial | static_cast<uint32_t>(at - start + 1);
        const uint32_t seen_serial = seen & 0xFFFF0000u;
        // Column plus one of this row or of the one above; 0 (never filled) passes neither test.
        const size_t seen_column = seen & 0xFFFFu;
        const size_t before = (seen_serial == serial ? start : start - stride) + seen_column - 1;
        if (length < limit && seen_column != 0 && (seen_serial == serial || (seen_serial == above_serial && y > 0)) &&
            at - before <= Window && may_pass(at, before)) {
          const size_t found = SameBytes(data, at, before, limit);
          if (found > length) {
            length = found;
            distance = at - before;
          }
        }
      }
    }
    if (length < MinCopy) {
      tokens.push_back(data[at]);
      ++Scratch.LiteralFreq[data[at]];
      ++at;
      continue;
    }
    const int symbol = DistanceSymbolOf(static_cast<uint32_t>(distance));
    tokens.push_back(CopyToken | static_cast<uint32_t>(symbol) << 24 | static_cast<uint32_t>(length) << 15 |
                     static_cast<uint32_t>(distance - 1));
    ++Scratch.LiteralFreq[LengthSymbols[length].Index];
    ++Scratch.DistanceFreq[symbol];
    at += length;
  }
  Scratch.TokenCount += tokens.size();
}

// The block's header: how many codes, the code of the code lengths, then the lengths of both
// codes in that code (runs of zeros and of repeats shortened).
void PutCodeLengths(BitWriter& writer, const std::array<int, LiteralLengthSymbols>& literal_lengths,
                    const std::array<int, DistanceSymbols>& distance_lengths) {
  int literal_count = LiteralLengthSymbols, distance_count = DistanceSymbols;
  while (literal_count > 257 && literal_lengths[literal_count - 1] == 0) --literal_count;
  while (distance_count > 1 && distance_lengths[distance_count - 1] == 0) --distance_count;
  std::vector<int> all(literal_lengths.begin(), literal_lengths.begin() + literal_count);
  all.insert(all.end(), distance_lengths.begin(), distance_lengths.begin() + distance_count);
  // Symbols 0 to 15 a length, 16 the last length 3 to 6 times, 17 and 18 zeros 3 to 10 and 11 to 138 times.
  struct Item {
    int Symbol, Extra;
  };
  std::vector<Item> items;
  for (size_t i = 0; i < all.size();) {
    size_t n = 1;
    while (i + n < all.size() && all[i + n] == all[i]) ++n;
    if (all[i] == 0 && n >= 3) {
      const size_t take = std::min<size_t>(n, 138);
      items.push_back(take >= 11 ? Item{18, static_cast<int>(take - 11)} : Item{17, static_cast<int>(take - 3)});
      i += take;
    } else if (all[i] != 0 && n >= 4) {
      const size_t take = std::min<size_t>(n - 1, 6);
      items.push_back({all[i], 0});
      items.push_back({16, static_cast<int>(take - 3)});
      i += take + 1;
    } else {
      items.push_back({all[i], 0});
      ++i;
    }
  }
  std::array<uint32_t, LengthSymbolsCount> freq{};
  for (const Item& item : items) ++freq[item.Symbol];
  const std::array<int, LengthSymbolsCount> lengths = CodeLengths(freq, 7);
  const std::array<Code, LengthSymbolsCount> codes = CanonicalCodes(lengths);
  static constexpr std::array<int, LengthSymbolsCount> Order = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                                11, 4,  12, 3, 13, 2, 14, 1, 15};
  int order_count = LengthSymbolsCount;
  while (order_count > 4 && lengths[Order[order_count - 1]] == 0) --order_count;
  writer.Put(static_cast<uint32_t>(literal_count - 257), 5);
  writer.Put(static_cast<uint32_t>(distance_count - 1), 5);
  writer.Put(static_cast<uint32_t>(order_count - 4), 4);
  for (int i = 0; i < order_count; ++i) writer.Put(static_cast<uint32_t>(lengths[Order[i]]), 3);
  static constexpr std::array<int, 3> ExtraBits = {2, 3, 7};
  for (const Item& item : items) {
    writer.Put(codes[item.Symbol]);
    if (item.Symbol >= 16) writer.Put(static_cast<uint32_t>(item.Extra), ExtraBits[item.Symbol - 16]);
  }
}

}  // namespace

void AppendPictureZlib(std::vector<uint8_t>& out, const uint8_t* pixels, int width, int height) {
  const size_t stride = static_cast<size_t>(width) + 1;
  const size_t row_count = static_cast<size_t>(height);
  const bool same_shape = Scratch.Width == width && Scratch.Height == height;
  if (!same_shape) {
    Scratch.Rows.resize(stride * row_count);
    Scratch.RowTokens.assign(row_count, {});
    Scratch.LiteralFreq = {};
    Scratch.DistanceFreq = {};
    Scratch.TokenCount = 0;
    Scratch.RowAdler.resize(row_count);
    Scratch.Width = width;
    Scratch.Height = height;
  }
  uint8_t* data = Scratch.Rows.data();
  Scratch.SerialRow = 0;
  // A picture takes at most two serial numbers a row; before they could wrap, every slot is
  // emptied, so that none looks as if a row of this picture had filled it.
  if (Scratch.RowSerial + 2 * row_count + 2 > 0xFFFFu) {
    Scratch.LastAt.fill(0);
    Scratch.RowSerial = 0;
  }
  bool above_changed = false;
  for (size_t y = 0; y < row_count; ++y) {
    uint8_t* row = data + y * stride;
    const uint8_t* source = pixels + y * static_cast<size_t>(width);
    const bool changed = !same_shape || std::memcmp(row + 1, source, static_cast<size_t>(width)) != 0;
    if (changed) {
      row[0] = 0;
      std::memcpy(row + 1, source, static_cast<size_t>(width));
      Scratch.RowAdler[y] = AdlerPartsOf(row, stride);
    }
    if (changed || above_changed) {
      UncountTokens(Scratch.RowTokens[y]);
      FindRowTokens(data, y, stride, Scratch.RowTokens[y]);
    }
    above_changed = changed;
  }

  std::array<uint32_t, LiteralLengthSymbols> literal_freq = Scratch.LiteralFreq;
  const std::array<uint32_t, DistanceSymbols>& distance_freq = Scratch.DistanceFreq;
  const size_t token_count = Scratch.TokenCount;
  literal_freq[EndOfBlock] = 1;
  const std::array<int, LiteralLengthSymbols> literal_lengths = CodeLengths(literal_freq, MaxCodeLength);
  const std::array<int, DistanceSymbols> distance_lengths = CodeLengths(distance_freq, MaxCodeLength);
  const std::array<Code, LiteralLengthSymbols> literal_codes = CanonicalCodes(literal_lengths);
  const std::array<Code, DistanceSymbols> distance_codes = CanonicalCodes(distance_lengths);
  // A copy's length code with its extra bits and its distance code with its extra bits.
  std::array<Code, MaxCopy + 1> length_codes{};
  for (size_t n = MinCopy; n <= MaxCopy; ++n) {
    const Symbol& s = LengthSymbols[n];
    const Code& c = literal_codes[static_cast<size_t>(s.Index)];
    length_codes[n] = {c.Bits | s.Extra << c.Length, c.Length + s.ExtraLength};
  }

  // The header (deflate, 32K window, no dictionary), the block, the checksum. A token takes at
  // most 15 + 5 + 15 + 13 bits; the header at most 5 + 5 + 4 + 19 x 3 + 316 x 14 bits.
  const size_t start = out.size();
  out.resize(start + 2 + token_count * 6 + 1024 + 4);
  out[start] = 0x78;
  out[start + 1] = 0x01;
  BitWriter writer{out.data() + start + 2};
  writer.Put(1, 1);  // the last block
  writer.Put(2, 2);  // of its own codes
  PutCodeLengths(writer, literal_lengths, distance_lengths);
  for (const std::vector<uint32_t>& tokens : Scratch.RowTokens) {
    for (uint32_t token : tokens) {
      if (token < CopyToken) {
        writer.Put(literal_codes[token]);
        continue;
      }
      writer.Put(length_codes[(token >> 15) & 0x1FF]);
      const size_t symbol = (token >> 24) & 0x1F;
      const Code& c = distance_codes[symbol];
      const uint32_t extra = (token & 0x7FFF) + 1 - static_cast<uint32_t>(DistanceBase[symbol]);
      writer.Put(c.Bits | extra << c.Length, c.Length + DistanceExtra[symbol]);
    }
  }
  writer.Put(literal_codes[EndOfBlock]);
  writer.Finish();
  // Adler-32 from the rows' parts: a grows by each row's sum, b by the row's length times a
  // plus its weighted sum.
  uint64_t a = 1, b = 0;
  for (const AdlerParts& parts : Scratch.RowAdler) {
    b = (b + stride % AdlerModulus * a + parts.Weighted) % AdlerModulus;
    a = (a + parts.Sum) % AdlerModulus;
  }
  PutBig(writer.At, static_cast<uint32_t>(b << 16 | a));
  out.resize(static_cast<size_t>(writer.At + 4 - out.data()));
}

AdlerParts AdlerPartsOf(const uint8_t* data, size_t size) {
  // Blocks of 4096 bytes keep a block's weighted sum below 255 x 4096 x 4097 / 2 < 2^31; the
  // bytes before a block count its length more times each.
  constexpr size_t Block = 4096;
  uint64_t total_sum = 0, total_weighted = 0;
  while (size > 0) {
    const size_t n = std::min(size, Block);
    uint32_t sum = 0, weighted = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step: their sum, and their weighted sum as (n - i - 16) x the sum plus
    // 16 - k for the byte k of the step.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low_weights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i high_weights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i sums = zero, steps = zero, weights = zero;
    for (; i + 16 <= n; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      // Each step's sum counts once for every later step: accumulated before this one is added.
      steps = _mm_add_epi32(steps, sums);
      sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
      weights = _mm_add_epi32(weights, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), low_weights));
      weights = _mm_add_epi32(weights, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), high_weights));
    }
    alignas(16) uint32_t lanes[3][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), sums);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), steps);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), weights);
    sum = lanes[0][0] + lanes[0][2];
    // The steps' bytes: weight 16 for each later step, plus their place within the step; the
    // bytes after the steps add n - i for the steps' sum.
    weighted = 16 * (lanes[1][0] + lanes[1][2]) + lanes[2][0] + lanes[2][1] + lanes[2][2] + lanes[2][3] +
               static_cast<uint32_t>(n - i) * sum;
#endif
    for (; i < n; ++i) {
      sum += data[i];
      weighted += static_cast<uint32_t>(n - i) * data[i];
    }
    total_weighted = (total_weighted + n * total_sum + weighted) % AdlerModulus;
    total_sum = (total_sum + sum) % AdlerModulus;
    data += n;
    size -= n;
  }
  return {static_cast<uint32_t>(total_sum), static_cast<uint32_t>(total_weighted)};
}

uint32_t PictureAdler32(const uint8_t* data, size_t size) {
  // a starts at 1 and grows by each byte; b is the sum of a after each byte: size times the 1,
  // plus each byte as often as it is counted.
  const AdlerParts parts = AdlerPartsOf(data, size);
  const uint64_t a = (1 + parts.Sum) % AdlerModulus;
  const uint64_t b = (size % AdlerModulus + parts.Weighted) % AdlerModulus;
  return static_cast<uint32_t>(b << 16 | a);
}

uint32_t PictureCrc32(const uint8_t* data, size_t size) {
  // Four tables: table k is the CRC of a byte followed by k zero bytes, so four bytes go at once.
  static const std::array<std::array<uint32_t, 256>, 4> Tables = [] {
    std::array<std::array<uint32_t, 256>, 4> tables{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      tables[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
      for (size_t k = 1; k < 4; ++k) tables[k][n] = tables[0][tables[k - 1][n] & 0xFF] ^ (tables[k - 1][n] >> 8);
    return tables;
  }();
  uint32_t c = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    c ^= static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
         static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 3]) << 24;
    c = Tables[3][c & 0xFF] ^ Tables[2][(c >> 8) & 0xFF] ^ Tables[1][(c >> 16) & 0xFF] ^ Tables[0][c >> 24];
  }
  for (; i < size; ++i) c = Tables[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}
