#include "Game/match/anime/AnimeKind.h"

namespace match
{
namespace anime
{
namespace
{
// One word per kind, bit n set when the kind belongs to class n.
constexpr std::uint32_t kTraits[kAnimeKindCount] = {
    0x00000001, 0x00000000, 0x00000001, 0x00000005, 0x00004008, 0x0000400c,
    0x00004020, 0x00080000, 0x00080000, 0x00080000, 0x00004080, 0x00004080,
    0x00004040, 0x00004100, 0x00002000, 0x00003002, 0x00003000, 0x00000010,
    0x00000000, 0x00000002, 0x00000002, 0x10000000, 0x10000000, 0x10000000,
    0x00100000, 0x10200000, 0x00300000, 0x00300000, 0x00200000, 0x10400000,
    0x00500000, 0x00500000, 0x00500000, 0x10400000, 0x00404000, 0x00400000,
    0x00500000, 0x00500000, 0x00500000, 0x01000002, 0x01100000, 0x01100000,
    0x01100000, 0x10800000, 0x00800000, 0x00800000, 0x00800000, 0x00800000,
    0x12000000, 0x02100000, 0x02100000, 0x14000000, 0x18000000, 0x08100000,
    0x00000002, 0x00100200, 0x00100200, 0x00100200, 0x00100200, 0x00100200,
    0x10000000, 0x00100000, 0x00100000, 0x00100400, 0x00100800, 0x00000002,
    0x00104000, 0x00004200, 0x00000002, 0x00000002, 0x00008000, 0x00008000,
    0x00030000, 0x00010000, 0x00040000, 0x00040000, 0x00040000, 0x00040000,
    0x60000000, 0x20000000, 0x00000000, 0x00000000, 0x40000000, 0x60000000,
    0x60000000, 0x60000000, 0x80000000, 0x00000002, 0x80000000,
};

// Action kinds 0..117 to the animation kinds that carry them out.
constexpr std::uint8_t kActionToAnime[118] = {
    0, 2, 2, 4, 6, 2, 2, 2, 4, 4, 20, 20, 20, 20, 2, 2, 7, 7, 7, 7,
    8, 7, 8, 9, 17, 17, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    20, 2, 2, 2, 2, 2, 2, 2, 2, 2, 10, 12, 2, 2, 2, 2, 2, 2, 13, 2,
    2, 2, 2, 2, 2, 54, 63, 64, 64, 55, 56, 56, 57, 59, 57, 55, 58, 3, 2, 66,
    65, 2, 2, 3, 69, 68, 67, 15, 16, 14, 18, 19, 9, 7, 35, 2, 7, 7, 8, 25,
    8, 9, 44, 2, 39, 28, 2, 2, 79, 82, 79, 79, 79, 80, 81, 2, 2, 2,
};

// Rows by restart kind, columns long pass, short pass, shot.
constexpr std::uint8_t kRestartKicks[7][3] = {
    {2, 2, 2}, {24, 24, 24}, {27, 26, 26}, {61, 62, 61}, {49, 50, 49}, {31, 30, 32}, {53, 62, 53},
};
constexpr std::uint8_t kSecondKickerKicks[3] = {37, 36, 38};

constexpr float kSpeedRatios[kSpeedLevels] = {0.15f, 0.335f, 0.56f,  0.785f, 1.01f,  1.235f,
                                              1.46f, 1.685f, 1.91f, 2.135f, 2.36f, 2.585f};

constexpr float kMoveParams[3][4][3] = {
    {{0.3f, 44.8f, 2.0f}, {0.3f, 44.8f, 2.0f}, {0.6f, 23.7f, 2.0f}, {1.0f, 12.9f, 2.0f}},
    {{0.15f, 86.7f, 1.17f}, {0.3f, 44.8f, 1.17f}, {0.6f, 23.7f, 1.62f}, {1.0f, 12.9f, 4.0f}},
    {{0.15f, 108.6f, 0.48f}, {0.3f, 43.9f, 0.64f}, {0.51f, 23.8f, 1.0f}, {0.51f, 23.8f, 1.0f}},
};

constexpr float kBallRadius = 0.10868593f;

bool HasBits(std::int32_t kind, std::uint32_t mask)
{
    return (KindTraits(kind) & mask) != 0;
}

float MoveParam(std::uint32_t group, std::uint32_t moveSpeed, std::uint32_t column)
{
    return group <= 2 && moveSpeed <= 3 ? kMoveParams[group][moveSpeed][column] : 0.0f;
}

bool InSet(std::uint16_t code, const std::uint16_t* set, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        if (set[i] == code)
            return true;
    return false;
}
} // namespace

std::uint32_t KindTraits(std::int32_t kind)
{
    return kind >= 0 && kind < kAnimeKindCount ? kTraits[kind] : 0u;
}

bool KindTraitBit0(std::int32_t kind) { return HasBits(kind, 1u << 0); }
bool KindTraitBit2(std::int32_t kind) { return HasBits(kind, 1u << 2); }
bool KindTraitBit3(std::int32_t kind) { return HasBits(kind, 1u << 3); }
bool KindTraitBit4(std::int32_t kind) { return HasBits(kind, 1u << 4); }
bool KindTraitBit5(std::int32_t kind) { return HasBits(kind, 1u << 5); }
bool KindTraitBit6(std::int32_t kind) { return HasBits(kind, 1u << 6); }
bool KindTraitBit7(std::int32_t kind) { return HasBits(kind, 1u << 7); }
bool KindTraitBit8(std::int32_t kind) { return HasBits(kind, 1u << 8); }
bool KindTraitBit9(std::int32_t kind) { return HasBits(kind, 1u << 9); }
bool KindTraitBit10(std::int32_t kind) { return HasBits(kind, 1u << 10); }
bool KindTraitBit11(std::int32_t kind) { return HasBits(kind, 1u << 11); }
bool KindTraitBit12(std::int32_t kind) { return HasBits(kind, 1u << 12); }
bool KindTraitBit16(std::int32_t kind) { return HasBits(kind, 1u << 16); }
bool KindTraitBit18(std::int32_t kind) { return HasBits(kind, 1u << 18); }
bool KindTraitBit19(std::int32_t kind) { return HasBits(kind, 1u << 19); }
bool KindTraitBit23(std::int32_t kind) { return HasBits(kind, 1u << 23); }
bool KindTraitBit28(std::int32_t kind) { return HasBits(kind, 1u << 28); }
bool KindTraitBit29(std::int32_t kind) { return HasBits(kind, 1u << 29); }
bool KindTraitBit30(std::int32_t kind) { return HasBits(kind, 1u << 30); }
bool KindTraitMaskA(std::int32_t kind) { return HasBits(kind, 0x3085803bu); }
bool KindTraitMaskB(std::int32_t kind) { return HasBits(kind, 0x00058000u); }
bool KindTraitMaskC(std::int32_t kind) { return HasBits(kind, 0x00184000u); }
bool KindTraitMaskD(std::int32_t kind) { return HasBits(kind, 0x000002c0u); }
bool KindTraitMaskE(std::int32_t kind) { return HasBits(kind, 0x00180000u); }
bool KindTraitMaskF(std::int32_t kind) { return HasBits(kind, 0x60000000u); }
bool KindTraitMaskG(std::int32_t kind) { return HasBits(kind, 0x0fe00400u); }
bool KindTraitMaskH(std::int32_t kind) { return HasBits(kind, 0x8fe00600u); }

bool AnimeState::KindTraitBit13(const registry::AnimeInfo& record)
{
    return record.IsForced() || HasBits(record.kind, 1u << 13);
}

bool IsMotionCodeP(const registry::AnimeInfo& record)
{
    static constexpr std::uint16_t kSet[] = {1280, 1281};
    return InSet(record.motionCode, kSet, 2);
}

bool IsMotionCodeQ(const registry::AnimeInfo& record)
{
    static constexpr std::uint16_t kSet[] = {1280, 1281, 1282, 1284, 1285, 1286, 1287, 1288, 1289};
    return InSet(record.motionCode, kSet, 9);
}

bool IsMotionCodeR(const registry::AnimeInfo& record)
{
    static constexpr std::uint16_t kSet[] = {2373, 2375, 2377, 2378, 2380, 2381, 2382, 2384, 2385,
                                             2386, 2387, 2391, 2393, 2396, 2400, 2401, 2402, 2403};
    return InSet(record.motionCode, kSet, 18);
}

std::int32_t AnimeKindOfActionKind(std::int32_t actionKind)
{
    return actionKind >= 0 && actionKind < 118 ? static_cast<std::int32_t>(kActionToAnime[actionKind]) : std::int32_t{ANIME_NOTHING};
}

std::int32_t RestartKick(std::uint32_t restartKind, std::uint32_t column)
{
    return restartKind < 7 && column < 3 ? static_cast<std::int32_t>(kRestartKicks[restartKind][column]) : std::int32_t{ANIME_MOVE};
}

std::int32_t SecondKickerKick(std::uint32_t column)
{
    return column < 3 ? static_cast<std::int32_t>(kSecondKickerKicks[column]) : std::int32_t{ANIME_MOVE};
}

float SpeedLevelRatio(std::int32_t level)
{
    return level >= 0 && level < kSpeedLevels ? kSpeedRatios[level] : 0.0f;
}

float SpeedLevelLimit(std::int32_t level, float topSpeed)
{
    return SpeedLevelRatio(level) * topSpeed;
}

std::int32_t SpeedLevelOf(float speed, float topSpeed)
{
    for (std::int32_t level = 0; level < kSpeedLevels; ++level)
        if (kSpeedRatios[level] * topSpeed >= speed)
            return level;
    return kSpeedLevels;
}

float TopSpeedShare(float speed, float topSpeed)
{
    if (speed < kBallRadius)
        return 0.0f;
    const float range = topSpeed * 2.585f - kBallRadius;
    if (speed > range)
        return 1.0f;
    const float share = (speed - kBallRadius) / range;
    return share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
}

float MoveParamFirst(std::uint32_t group, std::uint32_t moveSpeed)
{
    return MoveParam(group, moveSpeed, 0);
}

float MoveParamSecond(std::uint32_t group, std::uint32_t moveSpeed)
{
    return MoveParam(group, moveSpeed, 1);
}

float MoveParamThird(std::uint32_t group, std::uint32_t moveSpeed)
{
    return MoveParam(group, moveSpeed, 2);
}
} // namespace anime
} // namespace match
