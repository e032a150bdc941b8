#include "Game/match/anime/AnimePlayerRecords.h"

namespace match
{
namespace anime
{
void AnimeStateRecord::Reset()
{
    const bool wide = (flags & (1u << 20)) != 0 || bytes[0] == 12 || ((flags & 1u) != 0 && bytes[1] == 12);
    flags &= wide ? 0x205801u : 0x204801u;
    id = 0xFFFF;
    bytes[0] = bytes[1] = 9;
    four = 4;
    none = 255;
    halfA = 0x6F6F;
    halfB = 0xFF0D;
    halfC = 0x0400;
    tail[0] = tail[1] = 0;
    word = 0;
}
} // namespace anime
} // namespace match
