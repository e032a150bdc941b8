#pragma once
// CityHash64, generation 1.0 of the algorithm. Names are hashed with it, so its values are part of
// every stored name identifier and must never change: do not "upgrade" to a later generation.
#include <cstddef>
#include <cstdint>

namespace zeb
{
std::uint64_t CityHash64(const char* s, std::size_t len);
std::uint64_t CityHash64WithSeed(const char* s, std::size_t len, std::uint64_t seed);
std::uint64_t CityHash64WithSeeds(const char* s, std::size_t len, std::uint64_t seed0, std::uint64_t seed1);

// The 128-to-64-bit mix the hash finishes with.
std::uint64_t CityHash128to64(std::uint64_t low, std::uint64_t high);
} // namespace zeb
