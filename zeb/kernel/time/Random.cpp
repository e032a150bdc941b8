#include "zeb/kernel/time/Random.h"

#include "zeb/kernel/time/TimeCounter.h"

#include <atomic>

namespace zeb
{
void Random::Seed(std::uint32_t seed)
{
    words[0] = seed;
    for (std::uint32_t k = 1; k < kWordCount; ++k)
        words[k] = 1812433253u * (words[k - 1] ^ (words[k - 1] >> 30)) + k;
    i = 0;
    j = 32;
}

double Random::Next()
{
    const std::uint32_t s = words[j] + words[i];
    words[i] = s;
    if (++i == kWordCount)
        i = 0;
    if (++j == kWordCount)
        j = 0;
    return static_cast<double>(s) / 4294967296.0;
}

namespace
{
struct SharedRandom
{
    Random random{static_cast<std::uint32_t>(TimeCounter::Now())};
    std::atomic<std::uint32_t> lock{0};
};

SharedRandom& Shared()
{
    static SharedRandom shared;
    return shared;
}

// Seeds the shared generator at process start rather than at its first draw.
[[maybe_unused]] const bool g_seeded = (Shared(), true);
} // namespace

double GetRandom()
{
    SharedRandom& shared = Shared();
    std::uint32_t expected = 0;
    while (
        !shared.lock.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        expected = 0;
    const double r = shared.random.Next();
    shared.lock.store(0, std::memory_order_release);
    return r;
}
} // namespace zeb
