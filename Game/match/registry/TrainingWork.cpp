#include "Game/match/registry/TrainingWork.h"

#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/RefTable.h"
#include "Game/match/registry/TeamAIInfo.h"

namespace match
{
namespace registry
{
namespace
{
// By list position for side 0, position + 11 for side 1.
constexpr std::uint8_t kTableA[22] = {1, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::uint8_t kTableB[22] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
constexpr std::uint8_t kTableC[22] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

bool IsFlag(std::int32_t value)
{
    return value == 0 || value == 1;
}
} // namespace

void TrainingWork::SetMode(std::int32_t value)
{
    if (value >= 0 && value <= 6)
        mode = value;
}

void TrainingWork::SetFlagA(std::int32_t value)
{
    if (IsFlag(value))
        flagA = value;
}

void TrainingWork::SetFlagB(std::int32_t value)
{
    if (IsFlag(value))
        flagB = value;
}

void TrainingWork::SetFlagD(std::int32_t value)
{
    if (IsFlag(value))
        flagD = value;
}

void TrainingWork::SetHomeTable(std::int32_t value)
{
    if (IsFlag(value))
        homeTable = value;
}

void TrainingWork::SetValueC(std::int32_t value)
{
    if (value >= 0 && value <= 5)
        valueC = value;
}

std::int32_t TrainingWork::SetParticipants(std::uint32_t side, std::int32_t n)
{
    const bool home = (homeTable == 0 && side == 0) || (homeTable == 1 && side == 1);
    if (mode >= 0 && mode <= 4)
    {
        std::int32_t minimum = 1;
        if (home)
            minimum = mode == 0 ? 2 : (mode == 2 ? 1 : 4);
        else if (mode == 1)
            minimum = 5;
        if (n < minimum)
            return 11;
    }
    const std::int32_t limit = mode >= 0 && mode <= 4 ? 11 : 0;
    if (side < 2 && n <= limit)
        participants[side] = n;
    return limit;
}

std::int32_t TrainingWork::Threshold(std::uint32_t player, bool& listed) const
{
    listed = false;
    const RefTable* table = RefTable::GetInstance();
    const std::uint32_t side = player > 10 ? 1 : 0;
    const TeamAIInfo* team = table != nullptr ? table->GetTeamAIInfo(side) : nullptr;
    if (team == nullptr)
        return -1;
    const TeamAIInfo::SlotList& list = team->analysis.participation;
    std::uint32_t position = 25;
    for (std::uint32_t k = 0; k < list.Count(); ++k)
        if (list.players[k] == player)
        {
            position = k;
            break;
        }
    if (position == 25)
        return -1;
    listed = true;
    const std::uint32_t at = position + side * 11;
    if (homeTable != 0)
        return kTableB[at];
    return tableByte == 1 ? kTableA[at] : kTableC[at];
}

bool TrainingWork::IsAdmitted(std::uint32_t player, std::int32_t count) const
{
    if (player > 21)
        return false;
    bool listed = false;
    const std::int32_t threshold = Threshold(player, listed);
    return listed && count >= threshold;
}

bool TrainingWork::IsAdmittedIn(std::uint32_t player, std::int32_t count, const MatchInfo& info) const
{
    if (player > 21)
        return false;
    bool listed = false;
    std::int32_t threshold = Threshold(player, listed);
    const std::uint32_t side = player > 10 ? 1 : 0;
    if (info.situation == 2 || info.situation == 3)
    {
        if (info.IsPairCharacter(player))
        {
            threshold = 0;
            listed = true;
        }
        const std::uint32_t wallSide = homeTable != 0 ? 0 : 1;
        if (side == wallSide && info.kindRecord.kind == 5 && info.idList.count != 0 && info.IsInIdList(player))
            return true;
    }
    return listed && count >= threshold;
}

bool TrainingWork::IsParticipant(std::uint32_t player) const
{
    return IsAdmitted(player, GetParticipants(player > 10 ? 1 : 0));
}

bool TrainingWork::IsParticipantIn(std::uint32_t player, const MatchInfo& info) const
{
    return IsAdmittedIn(player, GetParticipants(player > 10 ? 1 : 0), info);
}

bool TrainingWork::BreakPoint(math::Vector3& out, std::int32_t index)
{
    RefTable* table = RefTable::GetInstance();
    const FieldInfo* field = table != nullptr ? table->field.Get() : nullptr;
    if (field == nullptr)
        return false;
    const float length = field->dimensions.halfLength;
    out = {length / 20.0f * static_cast<float>(index) - length / 2.0f, 0.0f, field->dimensions.halfWidth + 5.0f};
    return true;
}
} // namespace registry
} // namespace match
