#include "Game/match/names/EnumNames.h"
#include "Game/seam/DecisionTrees.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
namespace mn = match::names;
namespace sel = match::ai_selector;

const mn::NameList* const kEveryList[] = {
    &mn::lists::Action, &mn::lists::DemoMain, &mn::lists::MoveSpeed, &mn::lists::MoveKind, &mn::lists::DribbleKind, &mn::lists::AnimeAction,
    &mn::lists::PadCommandKind, &mn::lists::CoachAttackLevel, &mn::lists::CoachSign, &mn::lists::TorF, &mn::lists::TeamRelation,
    &mn::lists::ContactForce, &mn::lists::PassTargetCondition, &mn::lists::PassResultSituation, &mn::lists::ShootSituation,
    &mn::lists::ShootResult, &mn::lists::ShootKind, &mn::lists::FeintKind, &mn::lists::ObjectHitKind, &mn::lists::KickSurface,
    &mn::lists::DemoEventKind, &mn::lists::GameModeKind, &mn::lists::ScoreType, &mn::lists::Difficulty, &mn::lists::PadId, &mn::lists::StickId,
    &mn::lists::RecordEventKind, &mn::lists::SceneResultKind, &mn::lists::MatchPhase, &mn::lists::MatchStatus, &mn::lists::RestartKind,
    &mn::lists::ScoreState, &mn::lists::AggregateKind, &mn::lists::MatchStage};

TEST(EnumNames, EveryListRoundTripsNameToValueToNameWithDistinctUpperCaseNames)
{
    for (const mn::NameList* list : kEveryList)
    {
        std::set<std::string> seen;
        for (std::int32_t v = 0; v < list->count; ++v)
        {
            const char* name = list->Name(v);
            ASSERT_NE(std::strlen(name), 0u);
            EXPECT_TRUE(seen.insert(name).second) << name << " twice";
            EXPECT_EQ(list->Find(name), v) << name;
            EXPECT_STREQ(list->Name(list->Find(name)), name);
            for (const char* c = name; *c != 0; ++c)
                EXPECT_TRUE((*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_') << name;
        }
        EXPECT_STREQ(list->Name(-1), "") << "outside the list nothing is read";
        EXPECT_STREQ(list->Name(list->count), "");
        EXPECT_EQ(list->Find("NO_SUCH_NAME"), -1);
        EXPECT_EQ(list->Find(nullptr), -1);
    }
}

TEST(EnumNames, ListsHoldTheirCountsAndKnownPositions)
{
    EXPECT_EQ(mn::lists::Action.count, 118);
    EXPECT_EQ(mn::lists::AnimeAction.count, 89);
    EXPECT_EQ(mn::lists::PadCommandKind.count, 118);
    EXPECT_EQ(mn::lists::FeintKind.count, 111);
    EXPECT_EQ(mn::lists::RecordEventKind.count, 54);
    EXPECT_STREQ(mn::ActionName(117), "TRAINING_MOVE_ROUTE");
    EXPECT_STREQ(mn::AnimeActionName(88), "ANIME_JUDGE");
    EXPECT_STREQ(mn::PadCommandKindName(83), "PAD_COMMAND_KIND_CURSOR_CHANGE");
    EXPECT_STREQ(mn::PadCommandKindName(68), "PAD_COMMAND_KIND_CURSOR_CHANGE_MANUAL");
    EXPECT_STREQ(mn::RecordEventKindName(31), "GOAL");
    EXPECT_STREQ(mn::RecordEventKindName(53), "REPLAY_MOMENT");
    EXPECT_STREQ(mn::MatchStatusName(1), "IN_PLAY");
    EXPECT_STREQ(mn::RestartKindName(4), "CORNER_KICK");
    EXPECT_STREQ(mn::FeintKindName(110), "FEINT_KIND_WEIHFF_KICKFEINT_NORMAL_L");
}

TEST(EnumNames, ConvertersAnswerTheFirstMatchOrTheirFallback)
{
    struct Case
    {
        std::int32_t (*convert)(const char*);
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {&mn::Action, "DRIBBLE", 3},
        {&mn::Action, "TRAINING_MOVE_ROUTE", 117},
        {&mn::Action, "dribble", 0},
        {&mn::Action, "", 0},
        {&mn::DemoMain, "OFFSIDE", 5},
        {&mn::DemoMain, "?", 0},
        {&mn::MoveSpeed, "SPEED_DOWN", 6},
        {&mn::MoveSpeed, "WALKING", 7},
        {&mn::MoveSpeed, "", 7},
        {&mn::MoveKind, "KIND_KEEP", 2},
        {&mn::MoveKind, "KIND_CHANGE", 3},
        {&mn::MoveKind, "X", 4},
        {&mn::DribbleKind, "KIND_KEEP", 2},
        {&mn::DribbleKind, "KIND_CHANGE", 3},
        {&mn::DribbleKind, "DRIBBLE_SIDE", 1},
        {&mn::DribbleKind, "", 4},
        {&mn::AnimeAction, "ANIME_JUDGE", 88},
        {&mn::AnimeAction, "ANIME", 0},
        {&mn::PadCommandKind, "PAD_COMMAND_KIND_CHANGE_CPU", 117},
        {&mn::PadCommandKind, "PAD_COMMAND_KIND", 0},
        {&mn::CoachAttackLevel, "DEFENSIVE", 2},
        {&mn::CoachAttackLevel, "OFFENSIVE", 0},
        {&mn::CoachAttackLevel, "MAX", 1},
        {&mn::CoachAttackLevel, "ATTACK", 1},
        {&mn::CoachSign, "COACH_SIGN_OK", 1},
        {&mn::CoachSign, "COACH_SIGN_MAX", 0},
        {&mn::CoachSign, "?", 0},
        {&mn::TorF, "TRUE", 1},
        {&mn::TorF, "FALSE", 0},
        {&mn::TorF, "true", 2},
        {&mn::TorF, "", 2},
        {&mn::TorF, nullptr, 2},
        {&mn::Action, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.convert(c.text), c.expected) << (c.text != nullptr ? c.text : "(null)");
}

TEST(DecisionTables, AnswerFilesBindConvertersAndTheTeamActionStateTreeAnswersZero)
{
    EXPECT_EQ(sel::FindAnswerKind("Action.xml"), 0) << "row 1 repeats row 0 and is reached only by index";
    EXPECT_EQ(sel::FindAnswerKind("TorF.xml"), 10);
    EXPECT_EQ(sel::FindAnswerKind("TeamActionState.xml"), 11);
    EXPECT_EQ(sel::FindAnswerKind("Missing.xml"), -1);
    EXPECT_EQ(sel::FindAnswerKind(nullptr), -1);
    EXPECT_EQ(sel::ConvertAnswer(1, "SHOOT"), 23);
    EXPECT_EQ(sel::ConvertAnswer(3, "RUN"), 2);
    EXPECT_EQ(sel::ConvertAnswer(7, "PAD_COMMAND_KIND_SHOOT"), 88);
    EXPECT_EQ(sel::ConvertAnswer(11, "ANYTHING"), 0);
    EXPECT_EQ(sel::ConvertAnswer(12, "SHOOT"), 0);
    EXPECT_EQ(sel::ConvertAnswer(-1, "SHOOT"), 0);
}

TEST(DecisionTables, TypedConstantsFindTheirValueThroughTheirRow)
{
    EXPECT_EQ(sel::FindArgumentValue(19, "SET_PLAY"), 3);
    EXPECT_EQ(sel::FindArgumentValue(20, "PENALTY_KICK"), 6);
    EXPECT_EQ(sel::FindArgumentValue(26, "REPLAY_MOMENT"), 53);
    EXPECT_EQ(sel::FindArgumentValue(152, "ANIME_KP_CATCH"), 55);
    EXPECT_EQ(sel::FindArgumentValue(10, "KICKOFF"), 100);
    EXPECT_EQ(sel::FindArgumentValue(19, "NOT_A_STATUS"), 0);
    EXPECT_EQ(sel::FindArgumentValue(0, "ANY"), 0) << "an untyped row";
    EXPECT_EQ(sel::FindArgumentValue(225, "IN_PLAY"), 0);
    EXPECT_EQ(sel::FindArgumentValue(-3, "IN_PLAY"), 0);
    EXPECT_EQ(sel::FindArgumentValue(19, nullptr), 0);
    EXPECT_EQ(sel::GetValueTypeRow(99).count, 36);
    EXPECT_EQ(sel::GetValueTypeRow(1).name, nullptr);
}
} // namespace
