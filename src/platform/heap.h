// Heap blocks for the program's fixed buffers.
#pragma once
#include <cstddef>
#include <cstdint>

// A zero-filled block of size_bytes. A request that cannot be met ends the program with
// status 203 and one line on stderr.
uint8_t* GetMem(std::size_t size_bytes);
// Gives back a block obtained from GetMem with the same size.
void FreeMem(uint8_t* block, std::size_t size_bytes);
