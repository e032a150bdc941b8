#include "Game/match/registry/BallTouchRecord.h"

#include "Game/match/registry/RecordInfo.h"

#include <cstring>

namespace match
{
bool BallTouchRecord::IsKindInKickGroup(const BallTouchRecord& record)
{
    const std::int32_t kind = record.touchKind;
    return kind == 1 || kind == 2 || kind == 3 || kind == 16;
}

bool BallTouchRecord::IsKindInFreeGroup(const BallTouchRecord& record, bool flag, const registry::RecordInfo* recordBlock)
{
    const std::int32_t kind = record.touchKind;
    if (kind >= 9 && kind <= 14)
        return true;
    if (kind == 6 || kind == 7)
        return !flag;
    if (kind == 5)
        return recordBlock != nullptr && recordBlock->GetRecentEventData(0).touchKind != 5;
    return false;
}

bool BallTouchRecord::IsKindInFreeGroupForPlayer(const BallTouchRecord& record, std::uint32_t player,
                                                 const registry::RecordInfo* recordBlock)
{
    return IsKindInFreeGroup(record, player < 22, recordBlock);
}

void BallTouchRecord::ToWords(std::uint32_t (&words)[kWords]) const
{
    std::memcpy(words, this, sizeof words);
}

BallTouchRecord BallTouchRecord::FromWords(const std::uint32_t (&words)[kWords])
{
    BallTouchRecord record;
    std::memcpy(&record, words, sizeof record);
    return record;
}

void PlayerPair::Set(std::uint32_t a, std::uint32_t b, std::uint8_t newValue, std::int32_t newState)
{
    players[0] = a;
    players[1] = b;
    counters[0] = 30;
    counters[1] = 30;
    kind = 2;
    value = newValue;
    state = newState;
}

std::uint32_t PlayerPair::IndexOf(std::uint32_t player) const
{
    if (state < 0 || player > 21)
        return 255;
    if (players[0] == player)
        return 0;
    if (players[1] == player)
        return 1;
    return 255;
}
} // namespace match
