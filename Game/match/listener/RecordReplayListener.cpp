#include "Game/match/listener/RecordReplayListener.h"

#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/MatchRetry.h"
#include "Game/match/registry/OnlineInterface.h"
#include "Game/seam/Players.h"
#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/game/dispatcher/Queue.h"

#include <cmath>
#include <cstring>

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
constexpr std::uint32_t kNeeds[] = {0, 1, 7, 8, 16, 18, 27};

// The payload as it travels: four 16-bit ranges, importance, minute, two spare bytes, the kind.
constexpr std::uint32_t kPayloadSize = 16;

void Write16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
std::uint16_t Read16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}
} // namespace

bool HighlightInfo::FromPayload(const void* payload, std::uint32_t size, HighlightInfo& out)
{
    if (payload == nullptr || size < kPayloadSize)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(payload);
    std::uint32_t kind = 0;
    std::memcpy(&kind, p + 12, 4);
    out = HighlightInfo(Read16(p), Read16(p + 2), Read16(p + 4), Read16(p + 6), p[8], p[9], kind);
    return true;
}

RecordReplayListener::RecordReplayListener()
{
    SetName(vorta::game::TextRef("MatchRecordReplayListener"));
    m_matchInfo.Attach();
    m_training.Attach();
    for (std::uint32_t kind : kNeeds)
        m_blocks.need.Set(kind);
    m_blocks.AttachFlagged(m_blocks.need);
}

RecordReplayListener::~RecordReplayListener()
{
    vorta::game::impl::DeleteAnyHeap(m_parallel);
    vorta::game::impl::DeleteAnyHeap(m_recorder);
    vorta::game::impl::DeleteAnyHeap(m_highlights);
    m_blocks.Release();
}

bool RecordReplayListener::CreateParallelListener(std::int32_t priority)
{
    if (m_parallel == nullptr)
        m_parallel = vorta::game::impl::NewOnHeap<ParallelListener>(kMatchHeap, priority);
    return m_parallel != nullptr;
}

bool RecordReplayListener::CreateRecorder()
{
    if (m_recorder == nullptr)
    {
        m_recorder = vorta::game::impl::NewOnHeap<ReplayRecorder>(kMatchHeap);
        if (m_recorder != nullptr)
            m_recorder->Create();
    }
    return m_recorder != nullptr;
}

bool RecordReplayListener::CreateHighlights()
{
    if (m_highlights == nullptr)
        m_highlights = vorta::game::impl::NewOnHeap<HighlightManager>(kMatchHeap);
    return m_highlights != nullptr;
}

bool RecordReplayListener::AddObject(match_system::ObjectInterface* object)
{
    if (m_recorder == nullptr || object == nullptr)
        return false;
    m_recorder->AddObject(object);
    return true;
}

std::int32_t RecordReplayListener::Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    switch (message.kind)
    {
    case message::kTick:
        Run(context);
        return 0;
    case message::kIgnoredF:
    case message::kIgnored10:
    case message::kIgnored24:
        return 0;
    case message::kStart:
        if (m_recorder != nullptr)
            m_recorder->Start();
        return m_parallel != nullptr ? m_parallel->HandleMessage(this, context, message) : 0;
    case message::kReplayStopBegin:
        m_stopState = 1;
        return 0;
    case message::kReplayStopEnd:
        m_stopState = 0;
        return 0;
    case message::kHighlightInfo:
    {
        HighlightInfo info(0, 0, 0, 0, 0, 0, 8);
        if (HighlightInfo::FromPayload(message.Payload(), message.PayloadSize(), info))
            OnHighlightInfo(info);
        return 0;
    }
    case message::kAnnounceHighlight:
        AnnounceCandidateNow(context);
        return 0;
    case message::kNotice:
        DropPlayerHighlights();
        return 0;
    default:
        return m_parallel != nullptr ? m_parallel->HandleMessage(this, context, message) : 0;
    }
}

void RecordReplayListener::Run(const vorta::game::Context& context)
{
    m_blocks.Acquire();
    const bool running = m_parallel != nullptr ? m_parallel->IsRunning() : ParallelListener::GetRunFlag();
    switch (m_stopState)
    {
    case 0:
        if (running)
        {
            const bool playingBack = registry::retry::GetInterface().IsPlayingBack();
            if (!playingBack)
                DetectHighlights(context);
            UpdateRecording(playingBack);
        }
        break;
    case 1:
        if (m_recorder != nullptr && !m_recorder->IsBusy())
        {
            m_recorder->CloseRecord();
            vorta::game::impl::Queue::PostMessage(context.output, message::kReplayStopFlushed, 0, 0, nullptr, 0);
            m_stopState = 2;
        }
        break;
    default:
        break;
    }
    m_blocks.Release();
}

void RecordReplayListener::UpdateRecording(bool playingBack)
{
    const registry::MatchInfo* info = m_matchInfo.Get();
    registry::MatchInfo* write = m_matchInfo.GetWrite();
    if (info != nullptr && m_recorder != nullptr)
    {
        if (info::ReplayMark(*info))
            m_recorder->MarkPosition();
        if (info::RecordingOff(*info))
        {
            if (m_recordMode == 1)
            {
                m_recorder->CloseRecord();
                m_recorder->SetMode(0);
            }
            m_recordMode = 0;
        }
        else if (m_recordMode != 2)
        {
            if (m_recordMode == 1)
            {
                m_recorder->CloseRecord();
                m_recorder->SetMode(0);
            }
            m_recordMode = 2;
            if (roles::TrainingActive(m_training.Get()))
                m_recorder->TrainingStart();
            m_training.ClearCache();
        }
        if (m_recordMode != 2)
            m_recorder->RecordFrame(playingBack);
        if (!playingBack && write != nullptr)
        {
            info::HasRecording(*write) = m_recorder->HasRecording(0) ? 1 : 0;
            m_matchInfo.RequestCommit();
        }
    }
    m_matchInfo.ClearWrite();
    m_matchInfo.ClearCache();
}

bool RecordReplayListener::ShootOutRunning()
{
    registry::PkMatchRef pkRef;
    const registry::PkMatch* pk = pkRef.Get();
    return pk == nullptr || pk->state != 0;
}

void RecordReplayListener::Announce(const vorta::game::Context& context, registry::MatchInfo& write, std::uint32_t which)
{
    info::HighlightCandidate candidate = info::Candidate(write, which);
    std::uint8_t payload[kPayloadSize] = {};
    Write16(payload, static_cast<std::uint16_t>(candidate.rangeA[0]));
    Write16(payload + 2, static_cast<std::uint16_t>(candidate.rangeA[1]));
    Write16(payload + 4, static_cast<std::uint16_t>(candidate.rangeB[0]));
    Write16(payload + 6, static_cast<std::uint16_t>(candidate.rangeB[1]));
    payload[8] = candidate.Importance();
    payload[9] = candidate.Minute();
    const std::uint32_t kind = static_cast<std::uint32_t>(*candidate.kind);
    std::memcpy(payload + 12, &kind, 4);
    vorta::game::impl::Queue::PostMessage(context.output, message::kHighlightInfo, 0, 0, payload, kPayloadSize);
    candidate.Reset();
    info::HighlightAnnounced(write) = 1;
}

void RecordReplayListener::DetectHighlights(const vorta::game::Context& context)
{
    const registry::MatchInfo* info = m_matchInfo.Get();
    if (info == nullptr || ShootOutRunning() || info::Period(*info) == info::kShootOut)
        return;
    registry::MatchInfo* write = m_matchInfo.GetWrite();
    if (write == nullptr)
        return;
    for (std::uint32_t which = 0; which < 2; ++which)
    {
        info::HighlightCandidate candidate = info::Candidate(*write, which);
        const std::int32_t kind = *candidate.kind;
        if (*candidate.countdown > 0)
            --*candidate.countdown;
        else if (*candidate.countdown == 0)
        {
            const bool ripe = which == 0 ? (kind >= 0 && kind <= 6) : kind == 7;
            if (ripe)
                Announce(context, *write, which);
        }
    }
    MarkCandidates(*write);
    m_matchInfo.RequestCommit();
    m_matchInfo.ClearWrite();
}

void RecordReplayListener::AnnounceCandidateNow(const vorta::game::Context& context)
{
    const registry::MatchInfo* info = m_matchInfo.Get();
    if (info == nullptr || ShootOutRunning() || info::Period(*info) == info::kShootOut)
        return;
    registry::MatchInfo* write = m_matchInfo.GetWrite();
    if (write != nullptr)
    {
        const std::int32_t kind = *info::Candidate(*write, 0).kind;
        if (kind >= 0 && kind <= 6)
        {
            Announce(context, *write, 0);
            m_matchInfo.RequestCommit();
        }
    }
    m_matchInfo.ClearWrite();
}

void RecordReplayListener::SetCandidate(info::HighlightCandidate candidate, std::uint8_t importance,
                                        float countdownSeconds, std::uint32_t kind, std::uint8_t minute)
{
    if (candidate.Importance() > importance)
        return;
    const std::uint32_t rate = GetLogicFrameRate();
    *candidate.countdown = static_cast<std::int32_t>(countdownSeconds * static_cast<float>(rate));
    *candidate.kind = static_cast<std::int32_t>(kind);
    candidate.rangeA[0] = static_cast<std::int16_t>(rate * 4 - 1);
    candidate.rangeA[1] = 0;
    candidate.rangeB[0] = candidate.rangeB[1] = 0;
    candidate.SetImportanceMinute(importance, minute);
}

std::uint8_t RecordReplayListener::EventMinute(const registry::RecordEvent& event)
{
    const std::int32_t a = event.minute;
    std::int32_t minute = a;
    switch (event.period)
    {
    case 1:
        minute = std::min(a, 45);
        break;
    case 3:
        minute = std::min(45 + a, 90);
        break;
    case 5:
        minute = std::min(90 + a, 105);
        break;
    case 6:
        minute = std::min(105 + a, 120);
        break;
    default:
        break;
    }
    return static_cast<std::uint8_t>(minute < 0 ? 0 : (minute > 255 ? 255 : minute));
}

void RecordReplayListener::MarkCandidates(registry::MatchInfo& write)
{
    const registry::RecordInfo* record = m_blocks.recordInfo.GetCached();
    if (record == nullptr)
        return;
    const bool online = registry::online::GetInterface()->IsOnlineMatch();
    info::HighlightCandidate a = info::Candidate(write, 0);
    registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::FieldInfo* field = table != nullptr ? table->field.Get() : nullptr;
    for (std::uint32_t n = record->GetRecentEventCount(); n > 0; --n)
    {
        const registry::RecordEvent& event = record->GetRecentEventAny(n - 1);
        const std::uint8_t minute = EventMinute(event);
        const BallTouchRecord touch = event.GetTouch();
        switch (event.kind)
        {
        case 6:
            // Sub-kind 14 with outcome 1 or 2; the evaluation of the side reads the analysis
            // block, which is not laid out yet (evaluation 0).
            if (!online && touch.touchKind == 14 && (touch.word4 == 1 || touch.word4 == 2))
                SetCandidate(a, 50, 1.0f, 1, minute);
            else if (!online && (touch.touchKind == 9 || touch.touchKind == 10) && touch.side >= 0 && touch.side <= 1 &&
                     touch.member >= 0 && touch.member <= 31)
                SetCandidate(a, 1, 2.0f, 1, minute);
            break;
        case 21:
            if (!online)
            {
                if ((event.data[0] & 1u) != 0)
                    SetCandidate(a, 20, 2.0f, 1, minute);
                if ((event.data[0] & 2u) == 0 && (event.data[0] & 4u) != 0 && (event.data[0] & 8u) != 0)
                    SetCandidate(a, 80, 2.0f, 5, minute);
            }
            break;
        case 30:
            if (touch.touchKind >= 2 && touch.touchKind <= 4 && (touch.word4 == 2 || touch.word4 == 3))
            {
                const math::Vector3 at = math::Vector3FromFixed(touch.firstPosition);
                const bool inBox = field != nullptr && std::fabs(at.x) >= field->dimensions.penaltyAreaLine &&
                                   std::fabs(at.z) <= field->dimensions.penaltyAreaHalfWidth;
                if (inBox)
                    SetCandidate(a, 70, 2.0f, 3, minute);
                else if (touch.touchKind == 2)
                    SetCandidate(a, 10, 3.0f, 3, minute);
            }
            break;
        case 31:
        {
            const std::uint32_t side = event.tail[registry::RecordEvent::kGoalSideWord];
            const output::StatsMatchInfo& stats = record->GetTeamRecords();
            const std::uint32_t goals[2] = {output::GetGoals(stats.teams[0], 5), output::GetGoals(stats.teams[1], 5)};
            const bool leadsByOne = side < 2 && goals[side] == goals[1 - side] + 1;
            SetCandidate(a, leadsByOne ? 95 : 90, 2.0f, 2, minute);
            break;
        }
        default:
            break;
        }
    }
}

bool RecordReplayListener::CopyRanges(HighlightEntry& entry, const HighlightInfo& info)
{
    DataManagerReplay* manager = m_recorder != nullptr ? m_recorder->GetDataManager() : nullptr;
    if (manager == nullptr)
        return false;
    const std::uint16_t ranges[2][2] = {{info.rangeAStart, info.rangeAEnd}, {info.rangeBStart, info.rangeBEnd}};
    std::uint32_t* units[2] = {&entry.unitA, &entry.unitB};
    for (std::uint32_t r = 0; r < 2; ++r)
    {
        if (ranges[r][0] == ranges[r][1])
            continue;
        if (*units[r] == HighlightEntry::kNoUnit)
        {
            const std::uint32_t unit = manager->AllocateStoreUnit();
            if (unit == HighlightEntry::kNoUnit)
                return false;
            *units[r] = unit;
        }
        if (!m_recorder->CopyFrames(r, ranges[r][0], ranges[r][1], *units[r]))
            return false;
    }
    return true;
}

void RecordReplayListener::OnHighlightInfo(const HighlightInfo& info)
{
    if (m_highlights == nullptr)
        return;
    HighlightManager& store = *m_highlights;
    std::uint32_t index = HighlightManager::kPending;
    bool extension = false;
    if (info.kind == 6)
    {
        const std::int32_t last = store.GetLastUsedIndex();
        if (store.IsEmpty() || last < 0)
            return;
        HighlightEntry* entry = store.GetEntry(static_cast<std::uint32_t>(last));
        if (entry->kind != 2 || info.minute > entry->minute + 1 || entry->unitB != HighlightEntry::kNoUnit)
            return;
        index = static_cast<std::uint32_t>(last);
        extension = true;
    }
    else if (info.importance == 70)
        index = HighlightManager::kPending;
    else if (store.IsPendingUsed() && store.IsEntry4Free())
    {
        const std::uint32_t kindZero = store.FindFirstOfKind(0);
        store.MovePending(kindZero < HighlightManager::kEntries ? kindZero : HighlightManager::kPending);
        if (store.IsFull())
            return;
        index = static_cast<std::uint32_t>(store.GetLastUsedIndex() + 1);
    }
    else
    {
        const std::uint32_t kindZero = store.FindFirstOfKind(0);
        if (kindZero < HighlightManager::kEntries)
            index = store.RemoveEntry(kindZero);
        else if (store.IsEmpty())
            index = 0;
        else if (store.IsFull() || store.IsPendingUsed())
        {
            if (store.IsPendingUsed())
            {
                const std::uint32_t second = store.FindSecondLowestImportance();
                if (info.importance >= store.GetEntry(second)->importance)
                {
                    const std::uint32_t freed = store.RemoveEntry(second);
                    store.MovePending(freed);
                }
            }
            const std::uint32_t lowest = store.FindLowestImportance();
            if (info.importance < store.GetEntry(lowest)->importance)
                return;
            index = store.RemoveEntry(lowest);
        }
        else
            index = static_cast<std::uint32_t>(store.GetLastUsedIndex() + 1);
    }
    HighlightEntry* entry = index == HighlightManager::kPending ? &store.GetPending() : store.GetEntry(index);
    if (entry == nullptr)
        return;
    if (!CopyRanges(*entry, info))
        return;
    if (extension)
        return;
    const ReplayRecord* record = m_recorder != nullptr ? m_recorder->CloseRecord() : nullptr;
    entry->kind = info.kind;
    entry->importance = info.importance;
    entry->minute = info.minute;
    if (record != nullptr)
    {
        entry->recordNumber = record->number;
        for (int i = 0; i < 4; ++i)
            entry->values[i] = record->values[i];
    }
    if (info.kind == 7)
    {
        const registry::MatchInfo* matchInfo = m_matchInfo.Get();
        registry::RefTable* table = registry::RefTable::GetInstance();
        for (std::uint32_t which = 0; which < 2 && matchInfo != nullptr; ++which)
        {
            const std::uint32_t player = info::HighlightPlayer(*matchInfo, which);
            const std::uint32_t side = player >= 11 && player <= 21 ? 1 : 0;
            const registry::OrderInfo* order = table != nullptr ? table->order[side].Get() : nullptr;
            entry->values[which * 2] = static_cast<std::int32_t>(side);
            entry->values[which * 2 + 1] =
                order != nullptr ? static_cast<std::int32_t>(order->PlayerIndexToMember(player)) : 255;
        }
        m_matchInfo.ClearCache();
    }
    if (index != HighlightManager::kPending)
        store.ResetPending();
}

void RecordReplayListener::DropPlayerHighlights()
{
    if (m_highlights == nullptr || m_highlights->IsEmpty())
        return;
    for (std::uint32_t i = HighlightManager::kEntries; i > 0; --i)
    {
        HighlightEntry* entry = m_highlights->GetEntry(i - 1);
        if (entry != nullptr && entry->kind == 7)
            m_highlights->GetEntry(m_highlights->RemoveEntry(i - 1))->Empty(true);
    }
    if (m_highlights->IsEmpty())
    {
        if (registry::MatchInfo* write = m_matchInfo.GetWrite())
        {
            info::HighlightAnnounced(*write) = 0;
            m_matchInfo.RequestCommit();
        }
        m_matchInfo.ClearWrite();
    }
}
} // namespace match
