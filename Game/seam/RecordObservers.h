#pragma once
// What the match uses of the record observers of the analysis, which are not built yet: the
// comparison that finds a ball touch again among the record block's newest touches. Until they
// arrive two touches are equal only when every one of their 21 words is.
#include "Game/match/registry/BallTouchRecord.h"

#include <cstring>

namespace match
{
namespace record
{
inline bool RecordEventEquals(const BallTouchRecord& a, const BallTouchRecord& b)
{
    std::uint32_t wordsA[BallTouchRecord::kWords];
    std::uint32_t wordsB[BallTouchRecord::kWords];
    a.ToWords(wordsA);
    b.ToWords(wordsB);
    return std::memcmp(wordsA, wordsB, sizeof wordsA) == 0;
}
} // namespace record
} // namespace match
