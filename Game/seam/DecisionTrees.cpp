#include "Game/seam/DecisionTrees.h"

#include "Game/match/names/EnumNames.h"

#include <cstring>

namespace match
{
namespace ai_selector
{
namespace
{
const AnswerFileRow kAnswerFiles[kAnswerFileRows] = {
    {"Action.xml", &names::Action},
    {"Action.xml", &names::Action},
    {"DemoMain.xml", &names::DemoMain},
    {"MoveSpeed.xml", &names::MoveSpeed},
    {"MoveKind.xml", &names::MoveKind},
    {"DribbleKind.xml", &names::DribbleKind},
    {"AnimeAction.xml", &names::AnimeAction},
    {"PadCommandKind.xml", &names::PadCommandKind},
    {"CoachAttackLevel.xml", &names::CoachAttackLevel},
    {"CoachSign.xml", &names::CoachSign},
    {"TorF.xml", &names::TorF},
    {"TeamActionState.xml", nullptr},
};

struct Table
{
    ValueTypeRow rows[kValueTypeRows] = {};

    Table()
    {
        struct Given
        {
            std::int32_t row;
            ValueName name;
            std::int32_t count;
        };
        const Given given[] = {
        {10, &names::ActionName, names::kAction.count},
        {13, &names::TeamRelationName, names::kTeamRelation.count},
        {15, &names::MatchPhaseName, names::kMatchPhase.count},
        {18, &names::MatchStageName, names::kMatchStage.count},
        {19, &names::MatchStatusName, names::kMatchStatus.count},
        {20, &names::RestartKindName, names::kRestartKind.count},
        {24, &names::KickSurfaceName, names::kKickSurface.count},
        {26, &names::RecordEventKindName, names::kRecordEventKind.count},
        {27, &names::ObjectHitKindName, names::kObjectHitKind.count},
        {29, &names::FeintKindName, names::kFeintKind.count},
        {37, &names::ShootKindName, names::kShootKind.count},
        {50, &names::ShootSituationName, names::kShootSituation.count},
        {57, &names::ScoreStateName, names::kScoreState.count},
        {58, &names::AggregateKindName, names::kAggregateKind.count},
        {59, &names::ScoreTypeName, names::kScoreType.count},
        {61, &names::GameModeKindName, names::kGameModeKind.count},
        {99, &names::PadIdName, names::kPadId.count},
        {100, &names::ContactForceName, names::kContactForce.count},
        {101, &names::StickIdName, names::kStickId.count},
        {110, &names::DifficultyName, names::kDifficulty.count},
        {123, &names::DemoEventKindName, names::kDemoEventKind.count},
        {139, &names::SceneResultKindName, names::kSceneResultKind.count},
        {152, &names::AnimeActionName, names::kAnimeAction.count},
        {174, &names::PassTargetConditionName, names::kPassTargetCondition.count},
        {175, &names::PassResultSituationName, names::kPassResultSituation.count},
        {180, &names::ShootResultName, names::kShootResult.count},
        };
        for (const Given& g : given)
            rows[g.row] = {g.name, g.count};
    }
};

const Table& GetTable()
{
    static const Table table;
    return table;
}

const ValueTypeRow kNoRow{nullptr, 0};
const AnswerFileRow kNoAnswerFile{"", nullptr};
} // namespace

const AnswerFileRow& GetAnswerFileRow(std::int32_t row)
{
    return row >= 0 && row < kAnswerFileRows ? kAnswerFiles[row] : kNoAnswerFile;
}

std::int32_t FindAnswerKind(const char* fileName)
{
    if (fileName == nullptr)
        return -1;
    for (std::int32_t row = 0; row < kAnswerFileRows; ++row)
        if (std::strcmp(fileName, kAnswerFiles[row].fileName) == 0)
            return row;
    return -1;
}

std::int32_t ConvertAnswer(std::int32_t answerKind, const char* configId)
{
    const AnswerConverter converter = GetAnswerFileRow(answerKind).converter;
    return converter != nullptr ? converter(configId) : 0;
}

const ValueTypeRow& GetValueTypeRow(std::int32_t row)
{
    return row >= 0 && row < kValueTypeRows ? GetTable().rows[row] : kNoRow;
}

std::int32_t FindArgumentValue(std::int32_t row, const char* text)
{
    const ValueTypeRow& type = GetValueTypeRow(row);
    if (text == nullptr || type.name == nullptr || type.count <= 0)
        return 0;
    for (std::int32_t value = 0; value < type.count; ++value)
        if (std::strcmp(text, type.name(value)) == 0)
            return value;
    return 0;
}
} // namespace ai_selector
} // namespace match
