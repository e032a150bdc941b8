#include "Game/match/situation/SituationLoader.h"

#include <cstring>

namespace match
{
namespace situation
{
void Loader::Reset()
{
    bytes[0] = bytes[1] = 0;
    half = 0;
    floatsA[0] = floatsA[1] = 0.0f;
    indices[0] = indices[1] = 255;
    words[0] = words[1] = 0;
    floatsB[0] = floatsB[1] = floatsB[2] = 0.0f;
    std::memset(present, 1, sizeof present);
    for (std::uint8_t i = 0; i < 22; ++i)
        order[i] = i;
    wordsB[0] = wordsB[1] = 0;
    byte = 0;
    for (float& f : floatsC)
        f = 0.0f;
    for (PlayerRecord& p : players)
    {
        p.flag = 0;
        p.word = 0;
        for (float& v : p.values)
            v = 0.0f;
        p.route.Reset();
    }
}
} // namespace situation
} // namespace match
