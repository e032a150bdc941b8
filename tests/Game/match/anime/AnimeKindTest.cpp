#include "Game/match/anime/AnimeKind.h"
#include "Game/match/names/EnumNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace ma = match::anime;
using TraitTest = bool (*)(std::int32_t);

struct BitCase
{
    TraitTest test;
    std::vector<std::int32_t> members;
};

TEST(AnimeKind, EachTraitTestHoldsExactlyItsMemberKinds)
{
    const BitCase cases[] = {
        {&ma::KindTraitBit0, {0, 2, 3}},
        {&ma::KindTraitBit2, {3, 5}},
        {&ma::KindTraitBit3, {4, 5}},
        {&ma::KindTraitBit4, {17}},
        {&ma::KindTraitBit5, {6}},
        {&ma::KindTraitBit6, {12}},
        {&ma::KindTraitBit7, {10, 11}},
        {&ma::KindTraitBit8, {13}},
        {&ma::KindTraitBit9, {55, 56, 57, 58, 59, 67}},
        {&ma::KindTraitBit10, {63}},
        {&ma::KindTraitBit11, {64}},
        {&ma::KindTraitBit12, {15, 16}},
        {&ma::KindTraitBit16, {72, 73}},
        {&ma::KindTraitBit18, {74, 75, 76, 77}},
        {&ma::KindTraitBit19, {7, 8, 9}},
        {&ma::KindTraitBit23, {43, 44, 45, 46, 47}},
        {&ma::KindTraitBit28, {21, 22, 23, 25, 29, 33, 43, 48, 51, 52, 60}},
        {&ma::KindTraitBit29, {78, 79, 83, 84, 85}},
        {&ma::KindTraitBit30, {78, 82, 83, 84, 85}},
        {&ma::KindTraitMaskB, {70, 71, 72, 73, 74, 75, 76, 77}},
        {&ma::KindTraitMaskD, {10, 11, 12, 55, 56, 57, 58, 59, 67}},
        {&ma::KindTraitMaskE, {7,  8,  9,  24, 26, 27, 30, 31, 32, 36, 37, 38, 40, 41,
                               42, 49, 50, 53, 55, 56, 57, 58, 59, 61, 62, 63, 64, 66}},
        {&ma::KindTraitMaskF, {78, 79, 82, 83, 84, 85}},
    };
    for (std::size_t c = 0; c < std::size(cases); ++c)
        for (std::int32_t kind = -2; kind <= 90; ++kind)
        {
            bool member = false;
            for (std::int32_t m : cases[c].members)
                member = member || m == kind;
            EXPECT_EQ(cases[c].test(kind), member) << "case " << c << " kind " << kind;
        }
}

TEST(AnimeKind, MasksAndTheEdgeKinds)
{
    EXPECT_FALSE(ma::KindTraitMaskA(ma::ANIME_IDLE_RESET));
    for (TraitTest t : {&ma::KindTraitMaskC, &ma::KindTraitMaskE, &ma::KindTraitMaskG, &ma::KindTraitMaskH})
        EXPECT_FALSE(t(ma::ANIME_IDLE_RESET));
    EXPECT_TRUE(ma::KindTraitBit0(ma::ANIME_NOTHING));
    EXPECT_TRUE(ma::KindTraitMaskA(ma::ANIME_NOTHING));
    EXPECT_TRUE(ma::KindTraitBit9(ma::ANIME_KP_CATCH));
    EXPECT_TRUE(ma::KindTraitMaskE(ma::ANIME_KP_CATCH)) << "bit 20: the keeper's ball action counts as a kick";
    EXPECT_TRUE(ma::KindTraitMaskC(ma::ANIME_FREEKICK2ND_CEDE));
    EXPECT_FALSE(ma::KindTraitMaskE(ma::ANIME_FREEKICK2ND_CEDE));
    EXPECT_EQ(ma::KindTraits(ma::ANIME_FREEKICK2ND_CEDE), (1u << 14) | (1u << 22));
    for (std::int32_t kind : {89, -1, 255, -100})
    {
        EXPECT_EQ(ma::KindTraits(kind), 0u);
        EXPECT_FALSE(ma::KindTraitMaskA(kind));
        EXPECT_FALSE(ma::KindTraitMaskH(kind));
    }
    EXPECT_TRUE(ma::KindTraitMaskH(ma::ANIME_JUDGE));
    EXPECT_TRUE(ma::KindTraitMaskG(ma::ANIME_KP_PUNTKICK));
    EXPECT_FALSE(ma::KindTraitMaskG(ma::ANIME_KP_CATCH));
    EXPECT_TRUE(ma::KindTraitMaskH(ma::ANIME_KP_CATCH));
    // The kind numbers are the animation-kind names' positions.
    for (std::int32_t kind = 0; kind < ma::kAnimeKindCount; ++kind)
        EXPECT_NE(match::names::AnimeActionName(kind)[0], '\0');
    EXPECT_STREQ(match::names::AnimeActionName(ma::ANIME_KP_PRE_JUMP), "ANIME_KP_PRE_JUMP");
}

TEST(AnimeKind, LossOfBalanceFollowsTheForcedFlagFirst)
{
    match::registry::AnimeInfo record;
    record.kind = ma::ANIME_MOVE;
    EXPECT_FALSE(ma::AnimeState::KindTraitBit13(record));
    record.kind = ma::ANIME_DIVE;
    EXPECT_TRUE(ma::AnimeState::KindTraitBit13(record));
    record.kind = 200;
    EXPECT_FALSE(ma::AnimeState::KindTraitBit13(record));
    record.stateFlags = 0x81;
    EXPECT_TRUE(ma::AnimeState::KindTraitBit13(record)) << "forced, whatever the kind byte holds";
    record.stateFlags = 0x80;
    EXPECT_FALSE(ma::AnimeState::KindTraitBit13(record));
}

TEST(AnimeKind, MotionCodeSets)
{
    match::registry::AnimeInfo record;
    struct Case
    {
        std::uint16_t code;
        bool p, q, r;
    };
    const Case cases[] = {{1280, true, true, false}, {1281, true, true, false}, {1282, false, true, false},
                          {1283, false, false, false}, {1289, false, true, false}, {1290, false, false, false},
                          {2373, false, false, true}, {2374, false, false, false}, {2403, false, false, true},
                          {0, false, false, false}};
    for (const Case& c : cases)
    {
        record.motionCode = c.code;
        EXPECT_EQ(ma::IsMotionCodeP(record), c.p) << c.code;
        EXPECT_EQ(ma::IsMotionCodeQ(record), c.q) << c.code;
        EXPECT_EQ(ma::IsMotionCodeR(record), c.r) << c.code;
    }
}

TEST(AnimeKind, ActionKindsMapToTheKindsThatPerformThem)
{
    struct Case
    {
        const char* action;
        std::int32_t anime;
    };
    const Case cases[] = {
        {"NOTHING", ma::ANIME_NOTHING},        {"BASE_POSITION", ma::ANIME_MOVE},
        {"DRIBBLE", ma::ANIME_DRIBBLE},        {"MOVE_STOP_GOAL", ma::ANIME_DRIBBLE},
        {"BALL_DODGE", ma::ANIME_DODGE},       {"CORNERKICK", ma::ANIME_LONG_PASS},
        {"KICKOFF", ma::ANIME_SHORT_PASS},     {"PENALTY_KICK", ma::ANIME_SHOOT},
        {"KP_TACKLE", ma::ANIME_KP_CATCH},     {"KP_BLOCK_LATE", ma::ANIME_KP_DEFLECT},
        {"KP_COACHING", ma::ANIME_STEP_MOVE},  {"FREEKICK_2ND_PASS", ma::ANIME_FREEKICK2ND_PASS_TO_KICKER},
        {"POST_MAN", ma::ANIME_SEAMLESS_THROWIN}, {"SEAMLESS_THROWIN", ma::ANIME_MOVE},
        {"DEMO_MOVIE", ma::ANIME_DEMO_MOVE},   {"DEMO_OUFOFPLAY", ma::ANIME_DEMO_OUTOFPLAY},
        {"PK_MATCH_NEXT_KEEPER", ma::ANIME_PK_MATCH_NEXT_KEEPER}, {"TRAINING_MOVE_ROUTE", ma::ANIME_MOVE},
        {"PK_AFTER_KICKER", ma::ANIME_MOVE},   {"THROWIN_ROTATE", ma::ANIME_THROWIN_LOOP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ma::AnimeKindOfActionKind(match::names::Action(c.action)), c.anime) << c.action;
    EXPECT_EQ(ma::AnimeKindOfActionKind(118), ma::ANIME_NOTHING);
    EXPECT_EQ(ma::AnimeKindOfActionKind(-1), ma::ANIME_NOTHING);
}

TEST(AnimeKind, RestartKicksSpeedLevelsAndMovementParameters)
{
    EXPECT_EQ(ma::RestartKick(6, ma::kKickShortPass), ma::ANIME_KP_GOALKICK_SHORT);
    EXPECT_EQ(ma::RestartKick(2, ma::kKickLongPass), ma::ANIME_THROWIN_LONG);
    EXPECT_EQ(ma::RestartKick(5, ma::kKickShot), ma::ANIME_FREEKICK_SHOOT);
    EXPECT_EQ(ma::RestartKick(7, 0), ma::ANIME_MOVE);
    EXPECT_EQ(ma::RestartKick(1, 3), ma::ANIME_MOVE);
    EXPECT_EQ(ma::SecondKickerKick(ma::kKickShot), ma::ANIME_FREEKICK2ND_SHOOT);

    for (std::int32_t level = 1; level < ma::kSpeedLevels; ++level)
        EXPECT_NEAR(ma::SpeedLevelRatio(level) - ma::SpeedLevelRatio(level - 1), level == 1 ? 0.185f : 0.225f, 1e-5f);
    EXPECT_FLOAT_EQ(ma::SpeedLevelLimit(4, 2.0f), 2.02f);
    EXPECT_EQ(ma::SpeedLevelOf(ma::SpeedLevelLimit(3, 2.0f), 2.0f), 3) << "a speed equal to a limit is that level";
    EXPECT_EQ(ma::SpeedLevelOf(0.0f, 2.0f), 0);
    EXPECT_EQ(ma::SpeedLevelOf(5.1f, 2.0f), 11);
    EXPECT_EQ(ma::SpeedLevelOf(5.2f, 2.0f), 12);
    EXPECT_EQ(ma::SpeedLevelOf(0.1f, 0.0f), 12);

    EXPECT_EQ(ma::TopSpeedShare(0.1f, 1.0f), 0.0f);
    EXPECT_EQ(ma::TopSpeedShare(3.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(ma::TopSpeedShare(1.346843f, 1.0f), 0.5f);
    EXPECT_EQ(ma::TopSpeedShare(0.2f, 0.0f), 1.0f) << "no top speed: every moving speed is the whole range";

    EXPECT_FLOAT_EQ(ma::MoveParamFirst(1, 0), 0.15f);
    EXPECT_FLOAT_EQ(ma::MoveParamSecond(2, 1), 43.9f);
    EXPECT_FLOAT_EQ(ma::MoveParamThird(1, 3), 4.0f);
    EXPECT_EQ(ma::MoveParamFirst(3, 0), 0.0f);
    EXPECT_EQ(ma::MoveParamSecond(0, 4), 0.0f);
}
} // namespace
