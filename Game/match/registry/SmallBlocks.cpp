#include "Game/match/registry/ClothJudgeInfo.h"
#include "Game/match/registry/MatchOnlineInfo.h"

#include <cstring>

namespace match
{
namespace registry
{
void ClothJudgeInfo::Reset()
{
    for (PlayerEntry& p : players)
        p = PlayerEntry();
    for (ScaleRecord& r : records)
        r = ScaleRecord();
    word = 0;
    mode = 2;
    distances[0] = distances[1] = 99.0f;
    pair[0] = pair[1] = 0;
    limit = 100.0f;
}

MatchOnlineInfo::SideRecord::SideRecord()
{
    std::memset(players, 1, sizeof players);
}

void CopyAwayRecordToHome(MatchOnlineInfo& block)
{
    block.sides[0] = block.sides[1];
}
} // namespace registry
} // namespace match
