// The state hash and the comparison of the two seats' hashes move by move.
#include "platform/lockstep/state_hash.h"

uint64_t HashStateBytes(uint64_t hash, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

HashVerdict NoteSeatHash(HashLedger& ledger, int seat, uint64_t move, uint64_t hash) {
  const int other = 1 - seat;
  if (move <= ledger.MovesSeen[seat]) return HashVerdict::Same;
  if (move != ledger.MovesSeen[seat] + 1) return HashVerdict::OutOfOrder;
  ledger.MovesSeen[seat] = move;
  if (ledger.MovesSeen[other] >= move) {
    // The other seat's hash of this move waits at the front of its list.
    auto& pending = ledger.Pending[other];
    while (!pending.empty() && pending.front().first < move) pending.pop_front();
    if (pending.empty() || pending.front().first != move) return HashVerdict::Same;
    const uint64_t theirs = pending.front().second;
    pending.pop_front();
    return theirs == hash ? HashVerdict::Same : HashVerdict::Differ;
  }
  if (ledger.Pending[seat].size() >= HashLedgerDepth) return HashVerdict::OutOfOrder;
  ledger.Pending[seat].emplace_back(move, hash);
  return HashVerdict::Same;
}
