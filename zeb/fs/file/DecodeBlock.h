#pragma once
// Scrambled data blocks: a block that starts with the little-endian word 0xA0F8EFE6 carries a key
// at offset 4 and scrambled bytes from offset 8 on. Streamed transfers with the decode bit and the
// script loader pass what they read through DecodeBlock.
//
// Scrambling XORs each little-endian 32-bit word with the next value of a keystream; a last group
// of fewer than four bytes is left as it is. The keystream is a linear congruential generator
// seeded with key ^ 0x5A17C0DE, advanced as state = state * 1664525 + 1013904223 before each word,
// and each word takes state ^ (state >> 16).
#include <cstdint>

namespace zeb::fs
{
constexpr std::uint32_t kScrambledBlockMarker = 0xA0F8EFE6u;
constexpr std::uint64_t kScrambledBlockHeader = 8;

// Descrambles a scrambled block to the start of the buffer and returns its new length; any other
// block is left untouched and its length returned.
std::uint64_t DecodeBlock(void* buffer, std::uint64_t length);
// Writes the header and the scrambled payload; `out` holds payloadLength + 8 bytes.
void EncodeBlock(const void* payload, std::uint64_t payloadLength, std::uint32_t key, void* out);
} // namespace zeb::fs
