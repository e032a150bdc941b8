#pragma once
// The tick's shared random draw. Match code that needs a choice every reader of a tick agrees on
// reads the RANDOM block, which this control fills once per tick from its own generator; the block
// is published at the registry's next commit, so every reader of the following tick sees the same
// value. Owned by the match's main object, which draws once at set-up and every tick after.
#include "Game/match/math/Random.h"
#include "Game/match/registry/MatchEnv.h"
#include "Game/match/registry/RandomInfo.h"

#include <cstdint>

namespace match
{
class RandomControl
{
public:
    // The generator at 13, 13, 13; binds the RANDOM block (creating it on first use) and MATCH/ENV.
    RandomControl();
    virtual ~RandomControl() = default;
    RandomControl(const RandomControl&) = delete;
    RandomControl& operator=(const RandomControl&) = delete;

    // The replay recorder's hook; the draw is not recorded.
    virtual void Receive(void*) {}

    // Once, right after construction: the set-up draw, then its commit is requested.
    void Update();
    // Every tick: the current draw, kept here and written to the block, then its commit requested.
    void Exec();

    std::int32_t GetValue() const { return m_value; }
    std::uint8_t GetValueMod100() const { return m_valueMod100; }
    std::int8_t GetParity() const { return m_parity; }
    const math::Random& GetRandom() const { return m_random; }

private:
    registry::RandomInfo::Draw Draw();
    void Attach();

    math::Random m_random;
    std::int32_t m_value = 0;
    std::uint8_t m_valueMod100 = 0;
    std::int8_t m_parity = 0;
    registry::RandomInfoRef m_randomRef;
    registry::MatchEnvRef m_envRef;
};
} // namespace match
