#pragma once
// What match control hands the progress controller each tick beside its output record: the
// per-frame pointer blocks, the state a retry restores, and the tick's read copy of MATCH/INFO.
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/RefTable.h"

#include <cstdint>

namespace match
{
// The state a retry of the match restores into match control.
struct MatchControlRetryWork
{
    std::uint32_t word = 0;
    float values[6] = {};
    std::int32_t value = 0;
};

struct ProgressView
{
    registry::PointerRefSet* blocks = nullptr;
    MatchControlRetryWork* retry = nullptr;
    // MATCH/INFO as the tick reads it (null when the block is missing).
    const registry::MatchInfo* info = nullptr;
};
} // namespace match
