#pragma once
// Which characters' cloth is simulated.
// Key "CLOTH_JUDGE", category "INFO", Pointer block.
#include "Game/match/registry/CameraInfo.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct ClothJudgeInfo
{
    struct PlayerEntry
    {
        std::int32_t words[4] = {};
        std::uint8_t first = 0;
        std::uint8_t second = 1;
    };

    ClothJudgeInfo() { Reset(); }
    void Reset();
    // Byte 0 of the player's entry; 0 above 21.
    std::uint8_t GetClothPlayerByte(std::uint32_t player) const { return player < 22 ? players[player].first : 0; }
    void SetClothMode(std::int32_t value) { mode = value; }
    // The cloth judgement is the cloth code's; nothing is judged here.
    void UpdateClothJudge(std::int32_t, std::int32_t) {}

    PlayerEntry players[22];
    ScaleRecord records[4];
    std::int32_t word = 0;
    std::int32_t mode = 2;
    float distances[2] = {99.0f, 99.0f};
    std::int32_t pair[2] = {};
    float limit = 100.0f;
};

class ClothJudgeInfoRef : public ReferencePointer<ClothJudgeInfo>
{
public:
    const char* GetName() const override { return "CLOTH_JUDGE"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
