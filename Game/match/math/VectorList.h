#pragma once
// Short lists of vectors with a selected entry, and position histories (a vector of their own before
// the list), as the analysis and the players keep them. Reads never leave the array: an index past
// its end reads the last vector.
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace match
{
template <std::uint32_t N> struct VectorList
{
    static_assert(N > 1, "a selected entry and at least one more");

    // 255: the vector numbered by the selected index; any other n: vector n + 1.
    const math::Vector3& Get(std::uint32_t index) const
    {
        const std::uint32_t at = index == 255 ? selected : index + 1;
        return vectors[at < N ? at : N - 1];
    }

    std::uint8_t selected = 0;
    math::Vector3 vectors[N];
};

template <std::uint32_t N> struct PositionHistory
{
    // Selected 0: the history's own vector; n > 0: the n-th of the array, counted from 1.
    const math::Vector3& GetSelected() const
    {
        if (selected == 0)
            return own;
        return vectors[selected <= N ? selected - 1u : N - 1];
    }

    std::uint8_t selected = 0;
    math::Vector3 own;
    math::Vector3 vectors[N];
};
} // namespace match
