#pragma once
// The engine's lagged-Fibonacci generator: 63 words, additive, lags 63 and 31.
#include <cstdint>

namespace zeb
{
class Random
{
public:
    static constexpr std::uint16_t kWordCount = 63;

    Random() { Seed(0); }
    explicit Random(std::uint32_t seed) { Seed(seed); }

    void Seed(std::uint32_t seed);
    // A number in [0, 1).
    double Next();

    std::uint32_t words[kWordCount];
    std::uint16_t i = 0;
    std::uint16_t j = 32;
};

// Next number of the process-wide generator; callable from any thread. It is seeded from the
// time counter at start, so it must not feed anything that has to replay identically.
double GetRandom();
} // namespace zeb
