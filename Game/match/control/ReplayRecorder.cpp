#include "Game/match/control/ReplayRecorder.h"

#include "Game/match/main/MatchInfoRoles.h"
#include "vorta/game/dispatcher/Allocation.h"

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kReplayHeap{33};

void DeleteManager(DataManagerReplay*& manager)
{
    if (manager == nullptr)
        return;
    vorta::heap::ScopedHeap scope(kReplayHeap);
    delete manager;
    manager = nullptr;
}
} // namespace

ReplayRecorder::ReplayRecorder() = default;

ReplayRecorder::~ReplayRecorder()
{
    DeleteManager(m_manager);
    DataManagerReplay::SetCurrent(nullptr);
    m_objects.Clear();
}

void ReplayRecorder::Create()
{
    m_blocks.need.SetAll();
    m_blocks.AttachFlagged(m_blocks.need);
    DeleteManager(m_manager);
    m_manager = vorta::game::impl::NewOnHeap<DataManagerReplay>(kReplayHeap);
    DataManagerReplay::SetCurrent(m_manager);
    m_frameCounter = 0;
}

void ReplayRecorder::Start()
{
    if (m_manager != nullptr)
        m_manager->Start();
}

void ReplayRecorder::SetMode(std::uint32_t mode)
{
    if (m_manager != nullptr && m_manager->GetMode() != mode)
        m_manager->SetMode(mode);
}

void ReplayRecorder::MarkPosition()
{
    if (m_manager != nullptr)
        m_manager->Mark();
}

void ReplayRecorder::TrainingStart()
{
    if (m_manager != nullptr)
        m_manager->TrainingStart();
}

bool ReplayRecorder::IsBusy() const
{
    return m_manager != nullptr && m_manager->IsBusy(3, 16);
}

bool ReplayRecorder::HasRecording(std::uint32_t value) const
{
    return m_manager != nullptr && m_manager->HasRecording(value);
}

bool ReplayRecorder::CopyFrames(std::uint32_t unit, std::uint32_t start, std::uint32_t end, std::uint32_t destination)
{
    if (end >= start || m_manager == nullptr)
        return false;
    const std::uint32_t held = m_manager->GetFrameCount(unit);
    const std::uint32_t first = start < held ? held - start - 1 : 0;
    const std::uint32_t count = std::min(held - first, start + 1 - end);
    if (count == 0)
        return false;
    return m_manager->CopyFrames(unit, first, count, destination);
}

const ReplayRecord* ReplayRecorder::CloseRecord()
{
    if (m_manager == nullptr)
        return nullptr;
    m_blocks.Acquire();
    registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::MatchInfo* info = table != nullptr ? table->matchInfo.Get() : nullptr;
    const registry::RecordInfo* record = m_blocks.recordInfo.GetCached();
    std::uint32_t kind = 23;
    std::uint32_t e = 25;
    std::uint32_t c = 2;
    std::uint32_t d = 255;
    std::uint32_t a = 2;
    std::uint32_t b = 255;
    if (info != nullptr && info::PlayState(*info) == info::kStopped && record != nullptr)
    {
        const std::int32_t cause = info::StoppageCause(*info);
        const std::int32_t restartKind = info::RestartKind(*info);
        const registry::RecordEvent& newest = record->GetRecentEventAny(0);
        const BallTouchRecord touch = newest.GetTouch();
        if (cause == 3)
        {
            c = static_cast<std::uint32_t>(touch.side);
            e = registry::PlayerIndexOfMember(c, static_cast<std::uint32_t>(touch.member));
            if (static_cast<std::uint32_t>(touch.cursor) == c)
            {
                d = static_cast<std::uint32_t>(touch.member);
                a = static_cast<std::uint32_t>(touch.secondSide);
                b = static_cast<std::uint32_t>(touch.secondMember);
            }
            else
                c = 2;
            kind = 1;
        }
        else if (cause == 4 && (restartKind == 4 || restartKind == 3))
            kind = 6;
        else if (cause == 5)
        {
            const registry::RecordEvent& foulEvent = record->GetEvent(4, 0);
            const BallTouchRecord foul = foulEvent.GetTouch();
            c = static_cast<std::uint32_t>(foul.side);
            d = static_cast<std::uint32_t>(foul.member);
            e = registry::PlayerIndexOfMember(c, d);
            registry::MatchInfo::IndexRecord foulRecord = info->indexRecord;
            if (info::FoulKind(foulRecord) == 1)
                kind = info::FoulFlagByte(foulRecord) != 0 ? 0x11 : 0x10;
            else
            {
                a = static_cast<std::uint32_t>(foul.secondSide);
                b = static_cast<std::uint32_t>(foul.secondMember);
                const std::int32_t card = info::CardKind(foulRecord);
                kind = card == 2 ? 4 : (card == 3 ? 5 : 3);
            }
        }
    }
    m_lastKind = kind;
    const ReplayRecord& closed = m_manager->CloseRecord(kind, e, c, d, a, b);
    m_blocks.Release();
    return &closed;
}

void ReplayRecorder::RecordFrame(bool playingBack)
{
    m_blocks.Acquire();
    registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::MatchInfo* info = table != nullptr ? table->matchInfo.Get() : nullptr;
    if (m_manager != nullptr && info != nullptr && info::RecordingState(*info) == 22 && !playingBack)
    {
        m_manager->SetFrameStamp(info::FrameStamp(*info));
        m_objects.CallRecord(m_manager->GetCurrentUnit());
        m_manager->EndFrame();
    }
    m_blocks.Release();
}
} // namespace match
