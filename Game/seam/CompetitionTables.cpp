#include "Game/seam/CompetitionTables.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace match
{
namespace
{
std::atomic<const CompetitionPredicates*> g_predicates{nullptr};
std::atomic<bool> g_noticed{false};

bool Ask(bool (*CompetitionPredicates::*which)(std::uint32_t), std::uint32_t id)
{
    const CompetitionPredicates* installed = g_predicates.load(std::memory_order_acquire);
    if (installed == nullptr || installed->*which == nullptr)
    {
        game_seam::NoticeOnce(g_noticed, "edit data", "not built: competition predicates answer false");
        return false;
    }
    return (installed->*which)(id);
}
} // namespace

void InstallCompetitionPredicates(const CompetitionPredicates* predicates)
{
    g_predicates.store(predicates, std::memory_order_release);
}

bool CompetitionPredicateA(std::uint32_t id)
{
    return Ask(&CompetitionPredicates::a, id);
}

bool CompetitionPredicateB(std::uint32_t id)
{
    return Ask(&CompetitionPredicates::b, id);
}

bool CompetitionPredicateC(std::uint32_t id)
{
    return Ask(&CompetitionPredicates::c, id);
}

bool CompetitionPredicateD(std::uint32_t id)
{
    return Ask(&CompetitionPredicates::d, id);
}
} // namespace match
