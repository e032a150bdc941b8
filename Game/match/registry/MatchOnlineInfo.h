#pragma once
// The online match's shared state. No Ref class: the online layer binds it directly with the
// block's factory and requests its commits.
// Key "ONLINE", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct MatchOnlineInfo
{
    struct SideRecord
    {
        SideRecord();

        std::uint8_t head[4] = {};
        std::uint8_t two = 2;
        std::uint8_t pair[2] = {};
        std::uint8_t players[22];
        std::uint8_t three[3] = {};
        std::uint8_t five = 5;
        std::uint8_t bytes[15] = {};
        std::int32_t word = -1;
        std::uint8_t blockA[64] = {};
        std::int16_t halfA = 0;
        std::uint8_t blockB[64] = {};
        std::int16_t halfB = 0;
    };

    std::int32_t first = 1;
    SideRecord sides[2];
};

// The away side's record over the home side's.
void CopyAwayRecordToHome(MatchOnlineInfo& block);

using MatchOnlineInfoBlock = vorta::game::util::Copy<MatchOnlineInfo>;
} // namespace registry
} // namespace match
