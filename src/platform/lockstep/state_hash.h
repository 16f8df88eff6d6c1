// The hash of a game's state that peers compare at every move, and the server's ledger of the
// two seats' hashes, which finds the first move at which the games differ.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

// FNV-1a, 64 bits, over size bytes, going on from hash (start with StateHashSeed).
constexpr uint64_t StateHashSeed = 0xcbf29ce484222325ull;
uint64_t HashStateBytes(uint64_t hash, const uint8_t* bytes, size_t size);
// The hash of the game as a peer shows it now: its picture (640 x 480) and its palette, the same
// on every machine that played the same keys.
uint64_t HashShownState();

// A seat's hashes not yet compared are kept up to this many moves ahead of the other seat's.
constexpr size_t HashLedgerDepth = 512;

struct HashLedger {
  uint64_t MovesSeen[2] = {0, 0};  // the last move each seat gave
  std::deque<std::pair<uint64_t, uint64_t>> Pending[2];  // (move, hash) waiting for the other seat
};

enum class HashVerdict { Same, Differ, OutOfOrder };

// Takes seat's (0 or 1) hash of move (from 1, each once and in order; a move given already, as a
// rejoining peer gives them again, is passed over). Differ when the other seat gave another hash
// for the same move; OutOfOrder when a move is skipped, or a seat is HashLedgerDepth moves ahead.
HashVerdict NoteSeatHash(HashLedger& ledger, int seat, uint64_t move, uint64_t hash);
