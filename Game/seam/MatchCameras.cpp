#include "Game/seam/MatchCameras.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace match
{
namespace
{
std::atomic<bool> g_cameraNoticed{false};
std::atomic<bool> g_replayNoticed{false};
std::atomic<HighlightManager*> g_highlights{nullptr};
std::atomic<DataManagerReplay*> g_replay{nullptr};
} // namespace

void record::Writer::WriteMatchState(float, std::uint32_t, std::uint32_t, std::uint32_t) {}

void CameraDirector::Start()
{
    game_seam::NoticeOnce(g_cameraNoticed, "camera", "match cameras are not built; the director films nothing");
}

void CameraDirector::Update(const vorta::game::Context&) {}
void CameraDirector::ResetSlot() {}
void CameraDirector::ResetCamera() {}

void HighlightEntry::Empty(bool units)
{
    importance = 0;
    minute = 0;
    recordNumber = kNoRecord;
    kind = kEmptyKind;
    values[0] = 2;
    values[1] = 255;
    values[2] = 2;
    values[3] = 255;
    if (units)
    {
        unitA = kNoUnit;
        unitB = kNoUnit;
    }
}

HighlightManager::HighlightManager()
{
    g_highlights.store(this, std::memory_order_release);
}

HighlightManager::~HighlightManager()
{
    HighlightManager* self = this;
    g_highlights.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

HighlightManager* HighlightManager::GetCurrent()
{
    return g_highlights.load(std::memory_order_acquire);
}

HighlightEntry* HighlightManager::GetEntry(std::uint32_t index)
{
    return index < kEntries ? &m_entries[index] : nullptr;
}

std::int32_t HighlightManager::GetLastUsedIndex() const
{
    for (std::uint32_t i = 0; i < kEntries; ++i)
        if (!m_entries[i].IsUsed())
            return static_cast<std::int32_t>(i) - 1;
    return static_cast<std::int32_t>(kEntries) - 1;
}

std::uint32_t HighlightManager::FindFirstOfKind(std::uint32_t kind) const
{
    for (std::uint32_t i = 0; i < kEntries; ++i)
        if (m_entries[i].kind == kind)
            return i;
    return kPending;
}

std::uint32_t HighlightManager::FindLowestExcept(std::uint32_t skip) const
{
    std::uint32_t best = 0;
    std::uint32_t lowest = 100;
    for (std::uint32_t i = 0; i < kEntries; ++i)
    {
        if (i == skip)
            continue;
        if (m_entries[i].importance < lowest)
        {
            lowest = m_entries[i].importance;
            best = i;
        }
    }
    return best;
}

std::uint32_t HighlightManager::FindLowestImportance() const
{
    return FindLowestExcept(kEntries);
}

std::uint32_t HighlightManager::FindSecondLowestImportance() const
{
    return FindLowestExcept(FindLowestImportance());
}

std::uint32_t HighlightManager::RemoveEntry(std::uint32_t index)
{
    if (index >= kEntries)
        return kPending;
    const std::int32_t last = GetLastUsedIndex();
    const std::uint32_t end = last < static_cast<std::int32_t>(index) ? index : static_cast<std::uint32_t>(last);
    const HighlightEntry removed = m_entries[index];
    for (std::uint32_t i = index; i < end; ++i)
        m_entries[i] = m_entries[i + 1];
    m_entries[end] = removed;
    return end;
}

std::uint32_t HighlightManager::MovePending(std::uint32_t index)
{
    if (!IsPendingUsed())
        return kPending;
    if (index >= kEntries)
    {
        if (IsFull())
            return kPending;
        index = static_cast<std::uint32_t>(GetLastUsedIndex() + 1);
    }
    m_entries[index] = m_entries[kPending];
    return index;
}

DataManagerReplay::DataManagerReplay() = default;

DataManagerReplay::~DataManagerReplay()
{
    DataManagerReplay* self = this;
    g_replay.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

DataManagerReplay* DataManagerReplay::GetCurrent()
{
    return g_replay.load(std::memory_order_acquire);
}

void DataManagerReplay::SetCurrent(DataManagerReplay* manager)
{
    g_replay.store(manager, std::memory_order_release);
}

void DataManagerReplay::Start()
{
    game_seam::NoticeOnce(g_replayNoticed, "replay", "the replay store is not built; recorded frames are not kept");
}

const ReplayRecord& DataManagerReplay::CloseRecord(std::uint32_t, std::uint32_t, std::uint32_t side,
                                                   std::uint32_t member, std::uint32_t secondSide,
                                                   std::uint32_t secondMember)
{
    m_record.number = static_cast<std::uint8_t>(m_closed % HighlightEntry::kNoRecord);
    ++m_closed;
    m_record.values[0] = static_cast<std::int32_t>(side);
    m_record.values[1] = static_cast<std::int32_t>(member);
    m_record.values[2] = static_cast<std::int32_t>(secondSide);
    m_record.values[3] = static_cast<std::int32_t>(secondMember);
    return m_record;
}

std::uint32_t DataManagerReplay::GetFrameCount(std::uint32_t) const
{
    return 0;
}

bool DataManagerReplay::CopyFrames(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
{
    return false;
}

std::uint32_t DataManagerReplay::AllocateStoreUnit()
{
    if (m_nextStoreUnit > 15)
        return HighlightEntry::kNoUnit;
    return m_nextStoreUnit++;
}
} // namespace match
