#include "Game/seam/TeamAI.h"

#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/math/FixedPoint.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/SeamNotice.h"

#include <atomic>
#include <cstring>

namespace match
{
namespace ai
{
namespace
{
std::atomic<bool> g_noticed{false};
std::atomic<bool> g_teamNoticed{false};
std::atomic<bool> g_lateChaseNoticed{false};

constexpr std::int32_t kCausePlain = 1;
constexpr std::int32_t kCauseGoal = 3;
constexpr std::int32_t kCauseGoalLine = 4;
} // namespace

math::Vector3 CompactPosition(const std::uint32_t* data, std::uint32_t word)
{
    std::uint8_t bytes[8];
    std::memcpy(bytes, data + word, 8);
    math::Fixed16 packed;
    std::memcpy(&packed.x, bytes, 2);
    std::memcpy(&packed.y, bytes + 2, 2);
    std::memcpy(&packed.z, bytes + 4, 2);
    return math::Vector3FromFixed(packed);
}

void StoreCompactPosition(const math::Vector3& position, std::uint32_t* data, std::uint32_t word)
{
    const math::Fixed16 packed = math::Pack3D16(position);
    std::uint8_t bytes[8] = {};
    std::memcpy(bytes, &packed.x, 2);
    std::memcpy(bytes + 2, &packed.y, 2);
    std::memcpy(bytes + 4, &packed.z, 2);
    std::memcpy(data + word, bytes, 8);
}

float Judge::PeriodEnd(std::uint32_t period)
{
    switch (period)
    {
    case info::kFirstHalf:
    case info::kSecondHalf:
        return GetHalfLength(false);
    case info::kExtraFirst:
    case info::kExtraSecond:
        return GetHalfLength(true);
    default:
        return 0.0f;
    }
}

void Judge::BeginFrame(JudgeRecord* record, const ProgressView* view)
{
    game_seam::NoticeOnce(g_noticed, "team AI",
                          "the team AI is not built; the referee only starts and ends periods and restarts "
                          "play after the record's out-of-play events and goals");
    m_record = record;
    m_view = view;
}

void Judge::EndFrame()
{
    m_record = nullptr;
    m_view = nullptr;
}

void Judge::Award(std::int32_t kind, std::int32_t side, const math::Vector3& position, std::int32_t cause)
{
    if (m_record == nullptr)
        return;
    m_record->restart.Reset();
    m_record->restart.kind = kind;
    m_record->restart.side = side;
    m_record->restart.SetPoints(position);
    m_record->restart.subKind = cause;
}

void Judge::Run(Mode mode, std::int32_t)
{
    const registry::MatchInfo* matchInfo = m_view != nullptr ? m_view->info : nullptr;
    switch (mode)
    {
    case Mode::kFirst:
        Award(info::kKickOff, m_kickOffSide, {}, 0);
        return;
    case Mode::kInPlay:
        if (m_pending)
        {
            m_pending = false;
            if (m_record != nullptr)
                m_record->restart = m_pendingRestart;
            return;
        }
        if (matchInfo != nullptr)
        {
            const float end = PeriodEnd(matchInfo->phase);
            if (end > 0.0f && matchInfo->clock >= end)
            {
                // The other side kicks off the next period.
                m_kickOffSide = 1 - m_kickOffSide;
                Award(info::kEndOfPeriod, m_kickOffSide, {}, kCausePlain);
            }
        }
        return;
    case Mode::kRestartWait:
    case Mode::kLesson:
        return;
    }
}

void Judge::HandleRecordEvent(const registry::RecordEvent& event)
{
    const registry::MatchInfo* matchInfo = m_view != nullptr ? m_view->info : nullptr;
    if (matchInfo == nullptr || matchInfo->situation != info::kInPlay || m_pending)
        return;
    registry::MatchInfo::KindRecord restart;
    if (event.kind == kEventOutOfPlay)
    {
        const auto side = static_cast<std::int32_t>(event.data[0]);
        const auto kind = static_cast<std::int32_t>(event.data[1]);
        if (side < 0 || side > 1 || kind < info::kThrowIn || kind > info::kCornerKick)
            return;
        restart.kind = kind;
        restart.side = side;
        restart.SetPoints(CompactPosition(event.data, 2));
        restart.subKind = kind == info::kThrowIn ? kCausePlain : kCauseGoalLine;
    }
    else if (event.kind == kEventGoal)
    {
        const auto scorer = static_cast<std::int32_t>(event.tail[registry::RecordEvent::kGoalSideWord]);
        if (scorer < 0 || scorer > 1)
            return;
        restart.kind = info::kKickOff;
        restart.side = 1 - scorer;
        restart.subKind = kCauseGoal;
    }
    else
    {
        return;
    }
    m_pendingRestart = restart;
    m_pending = true;
}

void DemoDirector::Update(const ProgressView&) {}
void DemoDirector::RecordStoppage(const ProgressView&) {}

void DemoDirector::Clear()
{
    m_type = 0;
}

float DemoDirector::GetDuration() const
{
    static const float kSeconds[6] = {0.0f, 1.5f, 7.0f, 8.0f, 5.0f, 3.0f};
    return m_type < 6 ? kSeconds[m_type] : 0.0f;
}

void Team::BindBlocks(registry::PointerRefSet&)
{
    game_seam::NoticeOnce(g_teamNoticed, "team AI", "the team AI is not built; the teams do not think");
}

void Team::Tick(registry::PointerRefSet&, registry::TeamAIInfo*) {}

bool IsLateChase(const registry::PointerRefSet*, std::uint32_t)
{
    game_seam::NoticeOnce(g_lateChaseNoticed, "team AI", "the team AI is not built; no side is ever chasing late");
    return false;
}
} // namespace ai
} // namespace match
