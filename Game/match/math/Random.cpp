#include "Game/match/math/Random.h"

#include "Game/match/math/MatchMath.h"

#include <atomic>
#include <cmath>

namespace math
{
std::uint32_t Random::NextInChannel(std::uint32_t channel)
{
    if (channel > 2)
        channel = 2;
    state[channel] = (state[channel] * 21u + 7u) % kModuli[channel];
    return state[channel];
}

namespace
{
// The largest magnitude a deviate can reach.
float MaximumDeviate()
{
    static const float maximum = std::sqrt(-2.0f * LnTable(1.0f / 512.0f));
    return maximum;
}

std::int32_t RoundHalfAway(float value)
{
    return static_cast<std::int32_t>(value < 0.0f ? value - 0.5f : value + 0.5f);
}

float Candidate(float x, float centre)
{
    return (x + 1.0f + centre) * 50.0f;
}
} // namespace

std::int32_t Random::GaussianPercent(float spread, float centre)
{
    const float maximum = MaximumDeviate();
    // Two draws an attempt: after this many attempts channel 2 repeats itself.
    constexpr std::uint32_t kAttempts = 32768 / 2;
    float first = 0.0f;
    for (std::uint32_t attempt = 0; attempt < kAttempts; ++attempt)
    {
        const std::uint32_t u = NextInChannel(2);
        const std::uint32_t v = NextInChannel(2);
        const float r1 = static_cast<float>(u % 1000 + 1) / 1000.0f;
        const float angle = static_cast<float>(v % 1000 + 1) / 1000.0f * 360.0f;
        const float magnitude = std::sqrt(-2.0f * LnTable(r1)) * spread / maximum;
        const float a = Candidate(magnitude * SinDeg(angle + 90.0f, 1.0f), centre);
        if (attempt == 0)
            first = a;
        if (a > -1e9f && a < 1e9f)
        {
            const std::int32_t p = RoundHalfAway(a);
            if (p >= 0 && p <= 99)
                return p;
        }
        const float b = Candidate(magnitude * SinDeg(angle, 1.0f), centre);
        if (b > -1e9f && b < 1e9f)
        {
            const std::int32_t p = RoundHalfAway(b);
            if (p >= 0 && p <= 99)
                return p;
        }
    }
    return first < 0.0f || first != first ? 0 : 99;
}
} // namespace math

namespace match
{
namespace
{
std::atomic<std::uint8_t> g_skillMask{0xFF};
}

std::uint8_t GetSkillDeviationMask()
{
    return g_skillMask.load(std::memory_order_relaxed);
}

void SetSkillDeviationMask(std::uint8_t mask)
{
    g_skillMask.store(mask, std::memory_order_relaxed);
}

float SkillDeviation(math::Random& random, std::uint32_t kind, std::uint32_t skill, float target)
{
    if (kind >= 8 || (GetSkillDeviationMask() & (1u << kind)) == 0)
        return 1.0f;
    const float d = math::Clamp(static_cast<float>(skill) / 99.0f, 0.0f, 1.0f);
    const float e = static_cast<float>(random.GaussianPercent(5.0f - d * 100.0f * 4.5f / 100.0f, target));
    const float product = target * -100.0f * 0.5f;
    const float f = 50.0f - (product > -1e9f && product < 1e9f ? std::trunc(product) : 0.0f);
    return math::OutsideBandWeight(e, f - 47.0f, f - 5.0f, f + 5.0f, f + 47.0f);
}
} // namespace match
