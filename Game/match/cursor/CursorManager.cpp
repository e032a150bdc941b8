#include "Game/match/cursor/CursorManager.h"
#include "Game/match/cursor/CursorRules.h"

#include "Game/match/anime/AnimeKind.h"
#include "Game/match/constant/ConstantData.h"
#include "Game/match/constant/ConstantManager.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/CommandInfo.h"
#include "Game/match/registry/CursorInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/PkMatch.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/TeamAIInfo.h"
#include "Game/match/registry/TrainingWork.h"

#include <algorithm>

namespace match
{
namespace
{
namespace mr = registry;
using namespace cursor;

CursorManager* g_instance = nullptr;

// Control states of MATCH/INFO the manager acts in.
constexpr std::uint8_t kPlacingForRestart = 19;
constexpr std::uint8_t kMatchRunning = 22;
// Record kinds the manager receives.
constexpr std::int32_t kRecordMatchStatus = 0;
constexpr std::int32_t kRecordBallTouch = 6;



} // namespace

CursorManagerRetryWork::CursorManagerRetryWork()
{
    for (auto& entries : ring)
        std::fill(std::begin(entries), std::end(entries), 255);
}

void CursorManager::Candidates::Add(std::uint32_t player, float score)
{
    if (count < 11)
        entries[count++] = {player, score};
}

void CursorManager::Candidates::Sort()
{
    std::stable_sort(entries, entries + count, [](const Entry& a, const Entry& b) { return a.score < b.score; });
}

CursorManager::CursorManager()
{
    g_instance = this;
}

CursorManager::~CursorManager()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CursorManager* CursorManager::GetInstance()
{
    return g_instance;
}

std::int32_t CursorManager::Frames(float seconds) const
{
    return static_cast<std::int32_t>(SecondsToFrames(seconds));
}

bool CursorManager::BeginTick(mr::PointerRefSet& blocks, const mr::TeamAIInfo* home, const mr::TeamAIInfo* away,
                              mr::CursorInfo* cursors)
{
    m_blocks = &blocks;
    m_teams[0] = home;
    m_teams[1] = away;
    m_cursors = cursors;
    m_info = mr::ReadMatchInfo();
    m_published = mr::ReadCursorInfo();
    if (cursors == nullptr || home == nullptr || away == nullptr || m_info == nullptr || m_published == nullptr)
        return false;
    auto* row = dynamic_cast<constant::Cursor*>(constant::Get(4));
    m_constants = row;
    m_record = blocks.recordInfo.Get();
    m_analysis = blocks.analyze.Get();
    m_pairAnime = blocks.pairAnime.Get();
    m_commands = blocks.command.Get();
    m_ball = mr::ReadBallInfo();
    mr::RefTable* table = mr::Table();
    m_training = table != nullptr ? table->training.Get() : nullptr;
    return true;
}

void CursorManager::Update(mr::PointerRefSet& blocks, const mr::TeamAIInfo* home, const mr::TeamAIInfo* away,
                           mr::CursorInfo* cursors)
{
    if (!BeginTick(blocks, home, away, cursors))
        return;
    if (m_info->phase == 8)
    {
        mr::RefTable* table = mr::Table();
        const mr::PkMatch* pk = table != nullptr ? table->pkMatch.Get() : nullptr;
        if (pk != nullptr && pk->state != 0)
        {
            ShootOutAssignment();
            return;
        }
    }
    TakenMasks masks = BuildTakenMasks();
    const std::uint8_t control = m_info->state.setupStage;
    for (std::uint32_t c = 0; c < mr::CursorInfo::kCursors; ++c)
    {
        const mr::CursorInfo::Cursor& seen = m_published->cursors[c];
        if (seen.disabled != 0 || !IsPlayer(seen.player))
            continue;
        mr::CursorInfo::Cursor& cursor = m_cursors->cursors[c];
        if (control == kPlacingForRestart)
            cursor.ClearSlotLocks();
        else
            cursor.CountDownSlotLocks();
        cursor.TickChange();
        const std::uint32_t side = SideOf(seen.player);
        if (m_cursors->GetState(c) != 4 && seen.player == GoalkeeperOf(side) && InPossession(side))
            m_cursors->SetState(c, 4);
    }
    if (m_record != nullptr)
        record::Receiver::DeliverEvents(*this, *m_record);
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        suggestedPlayer[side] = static_cast<std::int32_t>(m_teams[side]->suggestedCursorPlayer);
        if (m_teams[side]->suggestedCursorPlayer > 21)
            givenSuggestion[side] = 255;
    }
    if (control == kPlacingForRestart)
    {
        for (std::uint32_t c = 0; c < mr::CursorInfo::kCursors; ++c)
            m_cursors->SetState(c, 4);
        RestartAssignment(masks);
        kickerCursor[0] = kickerCursor[1] = kNoCursor;
        m_cursors->ApplyLockedPlayer(mr::ReadOrder(0), mr::ReadOrder(1));
    }
    else if (control == kMatchRunning)
    {
        std::uint32_t served = SetPieceHandover(masks);
        if (CurrentTouch().word7 != 6)
            AutomaticRules(masks, HandleRequests(masks, served));
    }
}

CursorManager::TakenMasks CursorManager::BuildTakenMasks() const
{
    TakenMasks masks;
    if (m_published != nullptr)
        for (std::uint32_t side = 0; side < 2; ++side)
            masks.side[side] = m_published->TakenMask(side);
    return masks;
}

void CursorManager::ShootOutAssignment()
{
    mr::RefTable* table = mr::Table();
    const mr::PkMatch* pk = table != nullptr ? table->pkMatch.Get() : nullptr;
    if (pk == nullptr || m_cursors == nullptr || m_published == nullptr)
        return;
    const std::uint32_t players[2] = {pk->GetKicker(), pk->GetKeeper()};
    std::uint32_t seats[2] = {pk->GetKickerCursor(), pk->GetKeeperCursor()};
    if (m_published->GetUseCursorMap() != 0)
        for (std::uint32_t n = 0; n < 2; ++n)
            if (IsPlayer(players[n]))
                seats[n] = m_published->GetPlayerCursor(players[n]);
    for (std::uint32_t c = 0; c < mr::CursorInfo::kCursors; ++c)
        if (c != seats[0] && c != seats[1])
            m_cursors->cursors[c].player = kNoPlayer;
    for (std::uint32_t n = 0; n < 2; ++n)
    {
        if (!IsPlayer(players[n]) || seats[n] >= kNoCursor)
            continue;
        mr::CursorInfo::Cursor& cursor = m_cursors->cursors[seats[n]];
        if (cursor.player == players[n])
            cursor.TickChange();
        else
            cursor.SetPlayer(players[n]);
        const std::uint32_t held = m_published->cursors[seats[n]].player;
        if (IsPlayer(held))
            cursor.SetSlotLock(SlotOf(held), Frames(0.25f));
    }
}

void CursorManager::Receive(const mr::RecordEvent& event)
{
    if (event.kind == kRecordBallTouch)
    {
        switchArmed = 0xFFFFFFFFu;
        return;
    }
    if (event.kind != kRecordMatchStatus || m_info == nullptr || m_published == nullptr || m_info->situation != 1)
        return;
    const std::uint32_t first = m_info->characterPair[0];
    if (!IsPlayer(first))
        return;
    const std::uint32_t c = m_published->FindCursorOfPlayer(first);
    if (c < kNoCursor)
        rotationStart[SideOf(first)] = static_cast<std::uint8_t>((c + 1) % 24);
    const std::uint32_t second = m_info->characterPair[1];
    if (!IsPlayer(second) || SideOf(second) == SideOf(first))
        return;
    const std::uint32_t d = m_published->FindCursorOfPlayer(second);
    if (d < kNoCursor)
        rotationStart[SideOf(second)] = static_cast<std::uint8_t>((d + 1) % 24);
}

bool CursorManager::IsPresent(std::uint32_t player) const
{
    return m_info != nullptr && m_info->IsPlayerActive(player);
}

bool CursorManager::TakesPart(std::uint32_t player) const
{
    return m_training == nullptr || !m_training->IsActive() || m_training->IsParticipant(player);
}

bool CursorManager::InPossession(std::uint32_t side) const
{
    return side < 2 && m_teams[side] != nullptr && m_teams[side]->inPossession != 0;
}

std::uint32_t CursorManager::GoalkeeperOf(std::uint32_t side) const
{
    if (side > 1 || m_teams[side] == nullptr)
        return kNoPlayer;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        if (IsPresent(player) && m_teams[side]->cursorSelectable[slot] == 0)
            return player;
    }
    return kNoPlayer;
}

const BallTouchRecord& CursorManager::CurrentTouch() const
{
    static const BallTouchRecord none;
    return m_record != nullptr ? m_record->currentTouch : none;
}

std::uint32_t CursorManager::TouchPlayer() const
{
    const BallTouchRecord& touch = CurrentTouch();
    if (touch.side < 0 || touch.member < 0)
        return kNoPlayer;
    return mr::PlayerIndexOfMember(static_cast<std::uint32_t>(touch.side), static_cast<std::uint32_t>(touch.member));
}

std::uint32_t CursorManager::TouchReceiver() const
{
    if (m_record == nullptr)
        return kNoPlayer;
    const TeamMemberId actor = m_record->GetCurrentEventActor();
    return actor.IsValid() ? mr::PlayerIndexOfMember(actor.side, actor.member) : kNoPlayer;
}

std::uint32_t CursorManager::LastTouchPlayer() const
{
    if (m_record == nullptr)
        return kNoPlayer;
    const TeamMemberId actor = m_record->GetLastEventActor();
    return actor.IsValid() ? mr::PlayerIndexOfMember(actor.side, actor.member) : kNoPlayer;
}

std::uint32_t CursorManager::BallPlayer() const
{
    return m_analysis != nullptr ? m_analysis->BallPlayer() : kNoPlayer;
}

std::uint32_t CursorManager::SearchState() const
{
    if (m_info == nullptr)
        return 0;
    if (m_info->situation == 3 && m_info->kindRecord.kind == 3 && m_record != nullptr &&
        BallTouchRecord::IsKindInKickGroup(m_record->GetLastEvent()) &&
        LastTouchPlayer() == m_info->characterPair[0])
        return 1;
    return m_info->situation;
}

bool CursorManager::OwnsPlayer(std::uint32_t cursor, std::uint32_t player) const
{
    if (cursor >= kNoCursor || m_cursors == nullptr)
        return false;
    const mr::CursorInfo::Cursor& seat = m_cursors->cursors[cursor];
    return seat.disabled == 0 && IsPlayer(seat.player) && IsPresent(player) &&
           m_cursors->GetPlayerCursor(player) == cursor;
}

std::uint32_t CursorManager::TryAssign(TakenMasks& masks, std::uint32_t player, std::uint32_t cursor,
                                       std::uint32_t allowance, bool byUser, bool force)
{
    if (m_cursors == nullptr || !IsPlayer(player) || !IsPresent(player) || !TakesPart(player))
        return kNoCursor;
    if (cursor < kNoCursor)
    {
        const mr::CursorInfo::Cursor& seat = m_cursors->cursors[cursor];
        if (seat.disabled == 0 && IsPlayer(seat.player))
        {
            if (seat.player == player)
            {
                masks.Free(seat.player);
                masks.Take(player);
                return cursor;
            }
            if (SideOf(seat.player) != SideOf(player))
                return kNoCursor;
            if (masks.IsTaken(player) ||
                static_cast<std::int32_t>(allowance) < m_cursors->GetEffectiveMode(cursor))
                return kNoCursor;
        }
    }
    return ApplySwitch(masks, player, cursor, allowance, byUser, force);
}

std::uint32_t CursorManager::ApplySwitch(TakenMasks& masks, std::uint32_t player, std::uint32_t cursor,
                                         std::uint32_t allowance, bool byUser, bool force)
{
    const bool useMap = m_cursors->GetUseCursorMap() != 0;
    const std::uint32_t side = SideOf(player);
    if (cursor >= kNoCursor)
    {
        std::uint32_t start = 0;
        const std::uint32_t last = LastTouchPlayer();
        if (IsPlayer(last))
            for (std::uint32_t c = 0; c < mr::CursorInfo::kCursors; ++c)
                if (m_cursors->cursors[c].player == last)
                {
                    start = (c + 1) % 24;
                    break;
                }
        for (std::uint32_t n = 0; n < mr::CursorInfo::kCursors && cursor >= kNoCursor; ++n)
        {
            const std::uint32_t c = (start + n) % 24;
            const mr::CursorInfo::Cursor& seat = m_cursors->cursors[c];
            if (seat.disabled != 0 || !IsPlayer(seat.player))
                continue;
            if (useMap && !OwnsPlayer(c, player))
                continue;
            if (seat.player == player)
                return c;
            if (SideOf(seat.player) == side &&
                m_cursors->GetEffectiveMode(c) <= static_cast<std::int32_t>(allowance))
                cursor = c;
        }
        if (cursor >= kNoCursor)
            return kNoCursor;
    }
    mr::CursorInfo::Cursor& seat = m_cursors->cursors[cursor];
    if (masks.IsTaken(player) || allowance < seat.SwitchMode() || (useMap && !OwnsPlayer(cursor, player)))
        return kNoCursor;
    const mr::TeamAIInfo* team = m_teams[side];
    const std::uint32_t bit = 1u << cursor;
    if (!force)
    {
        const bool recent = seat.ticksSinceChange < Frames(0.25f);
        if (!byUser)
        {
            if (seat.lastSwitchKind != 0 && recent)
                return kNoCursor;
            if (team != nullptr)
            {
                if (IsPlayer(seat.player) && team->cursorSelectable[SlotOf(seat.player)] == 0 &&
                    m_cursors->GetEffectiveMode(cursor) > 1)
                    return kNoCursor;
                if (team->cursorSelectable[SlotOf(player)] == 0)
                    return kNoCursor;
            }
        }
        else if (seat.lastSwitchKind == 2)
        {
            const bool passing = InPossession(side) && BallTouchRecord::IsKindInKickGroup(CurrentTouch());
            if (!passing && recent)
            {
                switchRequest &= ~bit;
                return kNoCursor;
            }
        }
    }
    const std::uint32_t previous = seat.player;
    seat.SetPlayer(player);
    if (IsPlayer(previous))
        seat.SetSlotLock(SlotOf(previous), Frames(0.25f));
    seat.lastSwitchKind = byUser ? 1 : 2;
    masks.Free(previous);
    masks.Take(player);
    switchArmed &= ~bit;
    switchRequest &= ~bit;
    if (static_cast<std::int32_t>(player) == suggestedPlayer[side])
        givenSuggestion[side] = static_cast<std::int32_t>(player);
    return cursor;
}

float CosineDeg(float degrees, float radius)
{
    return math::SinDeg(degrees + 90.0f, radius);
}

bool IsTouchKind3Sub23(const BallTouchRecord& record)
{
    return record.touchKind == 3 && (record.word14 == 2 || record.word14 == 3);
}
} // namespace match
