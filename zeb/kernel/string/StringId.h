#pragma once
// The engine's name hash: a 48-bit identifier of a text. Two texts with equal identifiers are the
// same name wherever the engine uses one.
#include "zeb/kernel/container/HashKey.h"

#include <cstddef>
#include <cstdint>

namespace zeb
{
constexpr std::uint64_t kStringIdMask = 0xFFFFFFFFFFFFULL;

// Identifier of the empty text; also the empty path's identifier.
constexpr std::uint64_t kEmptyStringId = 0xB8A0BF169F98ULL;

// Hash of the C text up to its terminating zero; a null text hashes as the empty text.
std::uint64_t HashString64(const char* text);
// Hash of exactly `length` bytes of text, as if they stood alone with a terminating zero.
std::uint64_t HashString64(const char* text, std::size_t length);

struct StringId
{
    std::uint64_t value = 0;

    constexpr StringId() = default;
    constexpr explicit StringId(std::uint64_t v) : value(v) {}

    static StringId FromText(const char* text) { return StringId(HashString64(text)); }
    static StringId FromText(const char* text, std::size_t length)
    {
        return StringId(HashString64(text, length));
    }

    // Identifiers are compared on their low 48 bits.
    constexpr bool operator==(const StringId& other) const
    {
        return ((value ^ other.value) & kStringIdMask) == 0;
    }
    constexpr bool operator!=(const StringId& other) const { return !(*this == other); }
};

// Maps keyed by an identifier hash its full 64-bit value.
template <> struct HashKeyTraits<StringId>
{
    static std::uint64_t Hash(const StringId& key) { return key.value; }
};
} // namespace zeb
