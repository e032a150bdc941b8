#pragma once
// The match's random numbers: three channels, each a counter that starts at 13 and advances as
// state = (state × 21 + 7) mod M, with M = 100, 5000 and 32768 for channels 0, 1 and 2. Owners
// seed a channel by writing its state; two peers seeded alike draw alike.
#include <cstdint>

namespace math
{
class Random
{
public:
    static constexpr std::uint32_t kModuli[3] = {100, 5000, 32768};

    Random() = default;
    virtual ~Random() = default;

    // Advances one channel (0, 1 or 2; any other number is channel 2) and returns its new state.
    std::uint32_t NextInChannel(std::uint32_t channel);
    // A normally distributed percentage 0..99 around the centre with the given spread, from two
    // channel-2 draws per attempt. A centre so far out that no attempt lands in range gives the
    // nearest end once channel 2 has been round its whole period.
    std::int32_t GaussianPercent(float spread, float centre);

    std::uint32_t state[3] = {13, 13, 13};
};

// The generator a match object embeds, with the number its owner gives it (the progress
// controller and the referee side pass 2, players their own number).
class GameRandom : public Random
{
public:
    explicit GameRandom(std::int32_t id_) : id(id_) {}
    ~GameRandom() override = default;

    std::int32_t id;
};
} // namespace math

namespace match
{
// Bits 0 to 7 enable the skill spread of action kinds 0 to 7 (all set at start-up); kinds 8 and
// up have none.
std::uint8_t GetSkillDeviationMask();
void SetSkillDeviationMask(std::uint8_t mask);
// The weight 0..1 by which a skill-dependent action misses its target: 1 when the kind has no
// spread; otherwise how far a percentage drawn around the target (narrower for higher skill 0..99)
// lies outside 5 of it, rising to 1 at 47.
float SkillDeviation(math::Random& random, std::uint32_t kind, std::uint32_t skill, float target);
} // namespace match
