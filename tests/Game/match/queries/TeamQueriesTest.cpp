#include "Game/match/anime/ActionToAnime.h"
#include "Game/match/anime/AnimeKind.h"
#include "Game/match/names/EnumNames.h"
#include "Game/match/query/TeamQueries.h"
#include "Game/match/support/MatchState.h"
#include "Game/seam/GameServices.h"
#include "Game/match/registry/OnlineInterface.h"
#include "Game/seam/TeamAI.h"

namespace match_test
{
namespace
{
namespace ma = match::anime;

class TeamQueries : public MatchStateFixture
{
protected:
    void TearDown() override
    {
        sys::SetGameStatusReader(nullptr);
        mr::online::SetInterface(nullptr);
        MatchStateFixture::TearDown();
    }

    void AddKeep(std::uint32_t side, std::uint32_t member)
    {
        mr::RecordEvent keep = mr::RecordEvent::Fresh();
        keep.kind = 7;
        keep.data[2] = side;
        keep.data[3] = member;
        Record().AddEvent(keep);
    }
};

TEST_F(TeamQueries, KeepersAndRecentEventPlayers)
{
    EXPECT_EQ(match::GetFirstActivePlayerIndex(0), 0u);
    EXPECT_EQ(match::GetFirstActivePlayerIndex(1), 11u);
    EXPECT_TRUE(match::IsActiveKeeper(11));
    EXPECT_FALSE(match::IsActiveKeeper(12));
    Info().SetPlayerActive(11, false);
    Publish();
    EXPECT_EQ(match::GetFirstActivePlayerIndex(1), 255u) << "the away keeper is off";
    EXPECT_FALSE(match::IsActiveKeeper(255));
    EXPECT_EQ(match::FindFirstActiveSlot(0, mr::ReadMatchInfo(), nullptr), 255u);

    match::ai::Context context;
    context.holder = 7;
    EXPECT_EQ(match::GetRecentEventPlayerIndex(context, 0), 7u);
    EXPECT_EQ(match::GetRecentEventPlayerIndex(context, 1), 255u) << "no keep recorded";
    AddKeep(1, 4);
    AddKeep(0, 9);
    EXPECT_EQ(match::GetRecentEventPlayerIndex(context, 1), 15u) << "away member 4 in slot 4";
    EXPECT_TRUE(match::IsRecentEventPlayer(context, 15, 1));
    AddKeep(2, 255);
    EXPECT_EQ(match::GetRecentEventPlayerIndex(context, 0), 7u);
    EXPECT_EQ(match::GetRecentEventPlayerIndex(context, 1), 9u);
    Order(0).SetMemberAtSlot(9, 14);
    Publish();
    EXPECT_EQ(match::GetRecentEventPlayerIndex(context, 1), 255u) << "member 9 is off the pitch now";
}

TEST_F(TeamQueries, PositionGroupsCodesAndSwaps)
{
    EXPECT_EQ(match::GetPositionGroup(0), 0u);
    EXPECT_EQ(match::GetPositionGroup(16), 5u);
    EXPECT_EQ(match::GetPositionGroup(22), 10u);
    Team(0).analysis.points[0][5] = {0, 0, -10};
    Team(0).analysis.points[0][8] = {0, 0, 10};
    Publish();
    EXPECT_EQ(match::GetPositionCode(5), 6u) << "group 5 on the left";
    EXPECT_EQ(match::GetPositionCode(8), 7u) << "group 5 on the right";
    EXPECT_EQ(match::GetPositionCode(2), 1u);
    EXPECT_EQ(match::GetPositionCode(9), 12u);
    EXPECT_EQ(match::GetPositionCode(30), 13u);
    // A swap of slots 5 and 8 whose groups have not been exchanged: each reads the other's point.
    Team(0).analysis.swap.slotA = 5;
    Team(0).analysis.swap.slotB = 8;
    Publish();
    EXPECT_EQ(match::GetPositionCode(5), 7u);
    EXPECT_EQ(match::GetPositionCode(8), 6u);
    Team(0).analysis.swap.groupsSwapped = 1;
    Publish();
    EXPECT_EQ(match::GetPositionCode(5), 6u);
}

TEST_F(TeamQueries, AbilitiesByGameModeAndPlayStyles)
{
    match::ai::Context context;
    EXPECT_EQ(match::GetMemberAbility(context, 14, 3), 53u);
    EXPECT_EQ(match::GetMemberAbility(context, 14, 23), 99u) << "game mode 0 does not use ability 23";
    static std::uint32_t mode = 26;
    sys::SetGameStatusReader([](sys::GameStatusView& out) {
        out.gameModeId = mode;
        return true;
    });
    EXPECT_EQ(match::GetMemberAbility(context, 14, 23), 77u);
    mode = 17;
    EXPECT_EQ(match::GetMemberAbility(context, 14, 23), 99u);
    Player(6).abilities[23] = 40;
    Player(6).abilities[5] = 81;
    Publish();
    EXPECT_EQ(match::GetPlayerAbility(context, 6, 5), 81u);
    EXPECT_EQ(match::GetPlayerAbility(context, 6, 23), 99u);
    EXPECT_EQ(match::GetSideSlotAbility(0, 6, 5), 81u);
    EXPECT_EQ(match::GetSideSlotAbility(1, 11, 5), 0u);

    Order(0).members[6].playerData.params.playStyles = (1u << 6) | (1u << 12);
    Publish();
    const mr::OrderInfo* order = mr::ReadOrder(0);
    EXPECT_TRUE(match::HasPlayStyle(6, 12, order));
    EXPECT_FALSE(match::HasPlayStyle(6, 13, order));
    EXPECT_TRUE(match::HasPlayStyleForGroup(6, 6, order, mr::ReadTeamAI(0))) << "group 4 takes bit 6";
    EXPECT_FALSE(match::HasPlayStyleForGroup(6, 12, order, mr::ReadTeamAI(0))) << "but not bit 12";
    EXPECT_FALSE(match::HasPlayStyle(6, 12, nullptr));
}

TEST_F(TeamQueries, TeamWideSearches)
{
    EXPECT_EQ(match::FindInfoPlayer(0, 4), 255u);
    Player(3).leadFlag = 1;
    Player(3).infoKind = 2;
    Team(1).currentAction[6] = 60;
    Team(1).currentAction[2] = 61;
    Team(1).currentAction[9] = 56;
    Team(1).slotTarget[9] = 4;
    Publish();
    EXPECT_EQ(match::FindInfoPlayer(0, 4), 3u);
    EXPECT_EQ(match::FindInfoPlayer(0, 2), 3u);
    EXPECT_EQ(match::FindInfoPlayer(0, 1), 255u);
    EXPECT_TRUE(match::HasSlotAction61(1));
    EXPECT_FALSE(match::HasSlotAction61(0));
    EXPECT_EQ(match::FindSlotWithAction60(1), 17u);
    EXPECT_EQ(match::FindMarkerOf(4), 20u);
    EXPECT_EQ(match::FindMarkerOf(5), 255u);
    EXPECT_EQ(match::FindMarkerOf(30), 255u);

    // Every member rates the same: the highest active slot wins the tie; kinds 3 and 4 skip
    // keepers and forwards (groups 0 and 9).
    EXPECT_EQ(match::FindBestMemberFor(1, 0, 255), 10u);
    EXPECT_EQ(match::FindBestMemberFor(3, 0, 255), 8u);
    EXPECT_EQ(match::FindBestMemberFor(3, 0, 8), 7u);
    Order(0).members[2].playerData.params.ratings[1] = 9;
    Publish();
    EXPECT_EQ(match::FindBestMemberFor(1, 0, 255), 2u);
    EXPECT_EQ(match::FindBestMemberFor(1, 2, 255), 255u);

    Team(0).analysis.shape.roles[0][3][6] = 5; // slot 6 plays role 5 in attack
    Order(0).members[6].playerData.params.ratings[4] = 60;
    Order(0).members[7].playerData.params.ratings[0] = 20;
    Publish();
    match::ai::Context context;
    EXPECT_EQ(match::GetRoleSuitability(context, 6), 60) << "role 5 becomes rating 4";
    EXPECT_EQ(match::GetRoleSuitability(context, 7), 20) << "role 0 rates as 0";
    EXPECT_EQ(match::AverageRoleSuitability(context, 6, 7), 40);
    EXPECT_EQ(match::GetRoleSuitability(context, 22), 0);
    Team(0).analysis.shape.groupCounts[3][4] = 2;
    Publish();
    EXPECT_EQ(match::GetShapeGroupCount(0, 4), 2u);
    EXPECT_EQ(match::GetShapeGroupCount(0, 7), 0u);
    EXPECT_EQ(match::ForwardShapeRating(
                  4, [](const match::TeamShape& shape, std::int32_t v) { return v + shape.groupCounts[3][4]; }, 5),
              7);
    EXPECT_EQ(match::ForwardShapeRating(22, nullptr, 5), 0);

    EXPECT_EQ(match::MemberToFieldSlotOfSide(1, 7), 7u);
    EXPECT_EQ(match::MemberToFieldSlotOfSide(1, 12), 0u);
    EXPECT_TRUE(match::IsMemberOnPitch(1, 10));
    EXPECT_FALSE(match::IsMemberOnPitch(1, 11));
    EXPECT_FALSE(match::IsMemberOnPitch(2, 1));
    EXPECT_EQ(mr::MemberOfPlayerIndex(18), (match::TeamMemberId{1, 7}));
    EXPECT_EQ(mr::MemberOfPlayerIndex(22), (match::TeamMemberId{}));
    EXPECT_EQ(mr::MemberOfSideSlot(1, 3), (match::TeamMemberId{1, 3}));
    EXPECT_EQ(mr::MemberOfSideSlot(2, 3), (match::TeamMemberId{}));
    EXPECT_EQ(mr::PlayerIndexOfMember(1, 3), 14u);
    EXPECT_EQ(mr::PlayerIndexOfMember(2, 3), 255u);
}

TEST_F(TeamQueries, SmallTablesAndTheOnlineOwner)
{
    EXPECT_EQ(match::NextNumberOrDefault(12), 13);
    EXPECT_EQ(match::NextNumberOrDefault(13), 55);
    EXPECT_EQ(match::SideSign(0), -1.0f);
    EXPECT_EQ(match::SideSign(2), 0.0f);
    EXPECT_TRUE(match::IsKindOneOrThree(3));
    const std::int32_t expected[5][2][5] = {
        {{1, 1, 1, 0, 0}, {0, 0, -1, -1, -1}}, {{1, 1, 0, 0, 0}, {0, 0, 0, -1, -1}}, {{1, 0, 0, 0, -1}, {1, 0, 0, 0, -1}},
        {{0, 0, 0, -1, -1}, {1, 1, 0, 0, 0}},  {{0, 0, -1, -1, -1}, {1, 1, 1, 0, 0}},
    };
    for (std::int32_t kind = 0; kind < 5; ++kind)
        for (std::int32_t flag = 0; flag < 2; ++flag)
            for (std::int32_t type = 0; type < 5; ++type)
                EXPECT_EQ(match::DecideByKind(flag != 0, kind, type), expected[kind][flag][type])
                    << kind << " " << flag << " " << type;
    EXPECT_EQ(match::DecideByKind(true, 5, 0), 0);
    EXPECT_EQ(match::DecideByKind(false, 0, 7), 0);

    match::CharacterEntry table[match::kCharacterEntries];
    table[3] = {14, 1, 2, 1, 255};
    EXPECT_TRUE(match::IsOnlineLocalCharacter(table, 14)) << "offline: any entry";
    EXPECT_FALSE(match::IsOnlineLocalCharacter(table, 15));
    EXPECT_FALSE(match::IsOnlineLocalCharacter(table, 22));
    struct Online : mr::online::Interface
    {
        bool IsOnlineMatch() override { return true; }
        std::uint32_t GetLocalSide() override { return 0x302u; }
    };
    static Online online;
    mr::online::SetInterface(&online);
    EXPECT_TRUE(match::IsOnlineLocalCharacter(table, 14)) << "owner 2 is the low byte of 0x302";
    table[3].owner = 3;
    EXPECT_FALSE(match::IsOnlineLocalCharacter(table, 14));
    table[3].owner = 2;
    table[3].inUse = 0;
    EXPECT_FALSE(match::IsOnlineLocalCharacter(table, 14));

    mr::MatchInfo info;
    info.situation = 2;
    info.kindRecord.subKind = 5;
    info.indexRecord.words[1] = 1;
    info.indexRecord.flags[1] = 1;
    EXPECT_TRUE(match::IsSituationTwoSpecial(info));
    info.indexRecord.words[1] = 2;
    EXPECT_FALSE(match::IsSituationTwoSpecial(info));
    const float a = -3.0f, b = 2.0f;
    EXPECT_TRUE(match::CompareAbsDescending(a, b));
    const float r1[3] = {0, 0, 1}, r2[3] = {0, 0, 2};
    EXPECT_TRUE(match::CompareThirdWordAscending(r1, r2));
}

TEST_F(TeamQueries, AmongTheLeadingAttackers)
{
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        Team(1).analysis.states[slot] = slot >= 7 ? 2 : 0;
        Team(1).analysis.values[slot] = static_cast<float>(slot);
    }
    Publish();
    // Slots 7..10 in state 2 with roles 7..10: values 7 + 15, 8 + 18, 9 + 20, 10 + 0. One or no
    // forward in the shape: the best two lead.
    EXPECT_TRUE(mr::TeamAIInfo::IsAmongLeading(20)) << "29";
    EXPECT_TRUE(mr::TeamAIInfo::IsAmongLeading(19)) << "26";
    EXPECT_FALSE(mr::TeamAIInfo::IsAmongLeading(18)) << "22";
    EXPECT_FALSE(mr::TeamAIInfo::IsAmongLeading(12)) << "not in state 2";
    Team(1).analysis.shape.groupCounts[3][4] = 3;
    Publish();
    EXPECT_FALSE(mr::TeamAIInfo::IsAmongLeading(19)) << "with three forwards only the best leads";
    Team(1).analysis.shape.groupCounts[3][4] = 10;
    Publish();
    EXPECT_FALSE(mr::TeamAIInfo::IsAmongLeading(20));
}

TEST_F(TeamQueries, ActionsBecomeTheirAnimationKindsWithRestartKicks)
{
    match::Player* const player = reinterpret_cast<match::Player*>(this);
    auto convert = [&](std::uint32_t index, const char* action) {
        std::int32_t kind = match::names::Action(action);
        return ma::AnimeKindOfAction(player, index, kind);
    };
    EXPECT_EQ(convert(5, "SHORT_PASS"), ma::ANIME_SHORT_PASS) << "in play, an outfield player";
    std::int32_t kind = match::names::Action("SHORT_PASS");
    EXPECT_EQ(ma::AnimeKindOfAction(nullptr, 0, kind), ma::ANIME_SHORT_PASS) << "no player: the map alone";

    // The keeper holding the ball in his hands throws and moves as a keeper.
    mr::RecordEvent touch = mr::RecordEvent::Fresh();
    touch.kind = 6;
    match::BallTouchRecord record;
    record.touchKind = 8;
    record.side = 0;
    record.member = 0;
    touch.SetTouch(record);
    Record().AddEvent(touch);
    EXPECT_EQ(convert(0, "SHORT_PASS"), ma::ANIME_KP_THROWPASS);
    EXPECT_EQ(convert(0, "BASE_POSITION"), ma::ANIME_KP_MOVE);
    EXPECT_EQ(convert(0, "STAGGER"), ma::ANIME_STAGGER) << "stagger has bit 12";
    EXPECT_EQ(convert(1, "SHORT_PASS"), ma::ANIME_SHORT_PASS) << "not his touch";
    Anime(0).kind = ma::ANIME_KP_DROP_BALL;
    Publish();
    EXPECT_EQ(convert(0, "SHORT_PASS"), ma::ANIME_SHORT_PASS) << "dropping the ball";

    // A restart being taken: the taker's kicks become the restart's.
    Info().situation = 3;
    Info().kindRecord.kind = 6;
    Info().SetPairCharacter(0, 20);
    Publish();
    EXPECT_EQ(convert(20, "SHORT_PASS"), ma::ANIME_KP_GOALKICK_SHORT) << "a penalty taken as a short pass";
    EXPECT_EQ(convert(20, "SHOOT"), ma::ANIME_PENALTYKICK);
    EXPECT_EQ(convert(21, "SHOOT"), ma::ANIME_SHOOT) << "not the taker";
    EXPECT_EQ(convert(20, "DRIBBLE"), ma::ANIME_DRIBBLE) << "not a kick";
    Info().kindRecord.kind = 1;
    Info().specialMode = 23;
    Publish();
    EXPECT_EQ(convert(20, "SHORT_PASS"), ma::ANIME_SHORT_PASS) << "the kick-off is not ready";
    Info().specialMode = 7;
    Publish();
    EXPECT_EQ(convert(20, "SHORT_PASS"), ma::ANIME_KICKOFF);
    Info().kindRecord.kind = 5;
    Info().SetPairCharacter(1, 19);
    Anime(19).kind = ma::ANIME_FREEKICK2ND_KICKER_LOOP;
    Publish();
    EXPECT_EQ(convert(19, "LONG_PASS"), ma::ANIME_FREEKICK2ND_LONGPASS) << "the second kicker in his loop";
    EXPECT_EQ(convert(20, "LONG_PASS"), ma::ANIME_FREEKICK_LONGPASS);
    Anime(19).kind = ma::ANIME_MOVE;
    Publish();
    EXPECT_EQ(convert(19, "SHOOT"), ma::ANIME_FREEKICK_SHOOT) << "one of the two takers";
    Info().kindRecord.kind = 7;
    Publish();
    EXPECT_EQ(convert(20, "SHOOT"), ma::ANIME_SHOOT) << "the end of a period has no restart kick";

    // A restart being prepared: a quick free kick.
    Info().situation = 2;
    Info().kindRecord.kind = 5;
    Info().state.quickRestartPlayer = 14;
    Publish();
    EXPECT_EQ(convert(14, "SHORT_PASS"), ma::ANIME_QUICK_RESTART_SHORT_PASS);
    EXPECT_EQ(convert(14, "SHOOT"), ma::ANIME_QUICK_RESTART_SHOOT);
    EXPECT_EQ(convert(13, "SHOOT"), ma::ANIME_SHOOT);
    kind = ma::ANIME_DRIBBLE;
    EXPECT_FALSE(ma::ApplyRestartKick(14, kind));
    kind = 200;
    EXPECT_FALSE(ma::ApplyRestartKick(14, kind));
    EXPECT_EQ(kind, 200);
}
} // namespace
} // namespace match_test
