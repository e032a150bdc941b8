#include "Game/seam/TeamAI.h"

#include <cstdio>
#include <mutex>

namespace match
{
namespace ai
{
bool IsLateChase(const registry::PointerRefSet* blocks, std::uint32_t side)
{
    (void)blocks;
    (void)side;
    static std::once_flag notice;
    std::call_once(notice, [] { std::fprintf(stderr, "match: team AI not built; no side is ever chasing late\n"); });
    return false;
}
} // namespace ai
} // namespace match
