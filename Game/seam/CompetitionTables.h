#pragma once
// What the mode block needs of the edit data and live data: four tests of a competition id by the
// competition's kind in the competition tables. The tables are not built yet; until the edit data
// installs its answers every test answers false (said once in the log), which keeps every
// competition-specific branch off.
#include <cstdint>

namespace match
{
struct CompetitionPredicates
{
    bool (*a)(std::uint32_t id) = nullptr;
    bool (*b)(std::uint32_t id) = nullptr;
    bool (*c)(std::uint32_t id) = nullptr;
    bool (*d)(std::uint32_t id) = nullptr;
};
// Null restores the stand-in.
void InstallCompetitionPredicates(const CompetitionPredicates* predicates);
bool CompetitionPredicateA(std::uint32_t id);
bool CompetitionPredicateB(std::uint32_t id);
bool CompetitionPredicateC(std::uint32_t id);
bool CompetitionPredicateD(std::uint32_t id);
} // namespace match
