#include "Game/match/anime/AnimePlayerRecords.h"
#include "Game/match/registry/CameraInfo.h"
#include "Game/match/registry/ClothJudgeInfo.h"
#include "Game/match/registry/MatchOnlineInfo.h"
#include "Game/match/situation/SituationLoader.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace mr = match::registry;

TEST(SmallBlocks, CameraAndClothJudgeValues)
{
    mr::CameraInfo camera;
    EXPECT_EQ(camera.records[3].scale, 1.0f);
    EXPECT_EQ(camera.records[3].values[3], 0.0f);

    mr::ClothJudgeInfo cloth;
    EXPECT_EQ(cloth.players[21].second, 1);
    EXPECT_EQ(cloth.mode, 2);
    EXPECT_EQ(cloth.distances[1], 99.0f);
    EXPECT_EQ(cloth.limit, 100.0f);
    cloth.players[4].first = 7;
    EXPECT_EQ(cloth.GetClothPlayerByte(4), 7);
    EXPECT_EQ(cloth.GetClothPlayerByte(22), 0);
    cloth.SetClothMode(5);
    cloth.UpdateClothJudge(1, 2);
    EXPECT_EQ(cloth.mode, 5);
    cloth.Reset();
    EXPECT_EQ(cloth.mode, 2);
    EXPECT_EQ(cloth.GetClothPlayerByte(4), 0);
}

TEST(SmallBlocks, OnlineSidesAndTheAwayCopy)
{
    auto online = std::make_unique<mr::MatchOnlineInfo>();
    EXPECT_EQ(online->first, 1);
    EXPECT_EQ(online->sides[0].two, 2);
    EXPECT_EQ(online->sides[1].players[21], 1);
    EXPECT_EQ(online->sides[1].five, 5);
    EXPECT_EQ(online->sides[1].word, -1);
    online->sides[1].blockB[63] = 9;
    mr::CopyAwayRecordToHome(*online);
    EXPECT_EQ(online->sides[0].blockB[63], 9);
}

TEST(SmallBlocks, SituationAndAnimationRecords)
{
    auto loader = std::make_unique<match::situation::Loader>();
    EXPECT_EQ(loader->indices[1], 255);
    EXPECT_EQ(loader->present[21], 1);
    EXPECT_EQ(loader->order[13], 13);
    loader->order[13] = 0;
    loader->Reset();
    EXPECT_EQ(loader->order[13], 13);

    struct Case
    {
        std::uint32_t flags;
        std::uint8_t first, second;
        std::uint32_t kept;
    };
    for (const Case& c : {Case{0xFFFFFFFFu, 9, 9, 0x205801u}, Case{0xFFEFFFFEu, 9, 9, 0x204800u},
                          Case{0xFFEFFFFFu, 9, 12, 0x205801u}, Case{0xFFEFFFFEu, 12, 9, 0x205800u},
                          Case{0xFFEFFFFEu, 9, 12, 0x204800u}})
    {
        match::anime::AnimeStateRecord state;
        state.flags = c.flags;
        state.bytes[0] = c.first;
        state.bytes[1] = c.second;
        state.id = 3;
        state.Reset();
        EXPECT_EQ(state.flags, c.kept) << std::hex << c.flags;
        EXPECT_EQ(state.id, 0xFFFF);
        EXPECT_EQ(state.bytes[1], 9);
    }
    match::anime::AnimeParamRecord params;
    EXPECT_EQ(params.scales[2], -1000.0f);
    EXPECT_EQ(params.packedC, 0xFF0D0904u);
}
} // namespace
