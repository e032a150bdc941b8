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
        {10, &names::ActionName, names::lists::Action.count},
        {13, &names::TeamRelationName, names::lists::TeamRelation.count},
        {15, &names::MatchPhaseName, names::lists::MatchPhase.count},
        {18, &names::MatchStageName, names::lists::MatchStage.count},
        {19, &names::MatchStatusName, names::lists::MatchStatus.count},
        {20, &names::RestartKindName, names::lists::RestartKind.count},
        {24, &names::KickSurfaceName, names::lists::KickSurface.count},
        {26, &names::RecordEventKindName, names::lists::RecordEventKind.count},
        {27, &names::ObjectHitKindName, names::lists::ObjectHitKind.count},
        {29, &names::FeintKindName, names::lists::FeintKind.count},
        {37, &names::ShootKindName, names::lists::ShootKind.count},
        {50, &names::ShootSituationName, names::lists::ShootSituation.count},
        {57, &names::ScoreStateName, names::lists::ScoreState.count},
        {58, &names::AggregateKindName, names::lists::AggregateKind.count},
        {59, &names::ScoreTypeName, names::lists::ScoreType.count},
        {61, &names::GameModeKindName, names::lists::GameModeKind.count},
        {99, &names::PadIdName, names::lists::PadId.count},
        {100, &names::ContactForceName, names::lists::ContactForce.count},
        {101, &names::StickIdName, names::lists::StickId.count},
        {110, &names::DifficultyName, names::lists::Difficulty.count},
        {123, &names::DemoEventKindName, names::lists::DemoEventKind.count},
        {139, &names::SceneResultKindName, names::lists::SceneResultKind.count},
        {152, &names::AnimeActionName, names::lists::AnimeAction.count},
        {174, &names::PassTargetConditionName, names::lists::PassTargetCondition.count},
        {175, &names::PassResultSituationName, names::lists::PassResultSituation.count},
        {180, &names::ShootResultName, names::lists::ShootResult.count},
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
