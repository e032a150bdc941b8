#include "main/seam/TeamDatabase.h"

#include "main/data/DataLog.h"

#include <mutex>

namespace tmpdb
{
TeamRecord& Database::AddTeam(PackedId id)
{
    std::unique_ptr<TeamRecord>& slot = m_teams[id.GetRaw()];
    if (!slot)
        slot = std::make_unique<TeamRecord>(id);
    return *slot;
}

TeamRecord* Database::FindTeam(PackedId id)
{
    if (!id.IsValid())
        return nullptr;
    const auto it = m_teams.find(id.GetRaw());
    return it == m_teams.end() ? nullptr : it->second.get();
}

void Database::SetAppearanceCapacity(std::uint32_t count)
{
    m_appearances.assign(count, PlayerAppearanceEntry());
    m_appearanceFinished = false;
}

PlayerAppearanceEntry* Database::GetAppearanceEntry(std::uint32_t index)
{
    return index < m_appearances.size() ? &m_appearances[index] : nullptr;
}

void Database::FinishAppearance()
{
    static std::once_flag notice;
    std::call_once(notice,
                   []
                   {
                       main::data::Log("tmpdb",
                                       "the team and player database core is not built yet; the appearance "
                                       "table is taken as filled");
                   });
    m_appearanceFinished = true;
}
} // namespace tmpdb
