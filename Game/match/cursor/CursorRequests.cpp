// The cursor manager's switch requests: the users' switch commands become requests, and the side in
// possession ranks its players for them; repeated presses step through a ring of the best three.
#include "Game/match/anime/AnimeKind.h"
#include "Game/match/constant/ConstantData.h"
#include "Game/match/cursor/CursorManager.h"
#include "Game/match/cursor/CursorRules.h"
#include "Game/match/query/AnalysisHelpers.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/CommandInfo.h"
#include "Game/match/registry/CursorInfo.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/TeamAIInfo.h"
#include "Game/match/registry/TrainingWork.h"
#include "Game/seam/TeamAI.h"

#include <cstring>

namespace match
{
namespace
{
namespace mr = registry;
using namespace cursor;

constexpr std::uint32_t kCommandCursorManual = 68; // a stick direction
constexpr std::uint32_t kCommandCursorSearch = 69;
constexpr std::uint32_t kCursorCommandSlot = 6;



bool IsSetPiecePlayer(const mr::MatchInfo& info, std::uint32_t player)
{
    return IsPlayer(player) && (info.characterPair[0] == player || info.characterPair[1] == player);
}

// The player logic's hold on a player: the sixth word of his information block set, or its byte 69
// at 2 (the block's layout: the changed byte padded to a word, then the status words).
bool PlayerHeld(std::uint32_t player)
{
    const mr::PlayerInfo* info = mr::ReadPlayerInfo(player);
    if (info == nullptr)
        return false;
    std::uint8_t byte69 = 0;
    std::memcpy(&byte69, reinterpret_cast<const std::uint8_t*>(info->status.words) + (69 - 4), 1);
    return info->status.words[4] != 0 || byte69 == 2;
}
} // namespace

std::uint32_t CursorManager::SearchKindOf(std::uint32_t side) const
{
    const std::uint32_t away = InPossession(side) ? 0 : 1;
    return (m_info != nullptr && m_info->situation == 1 ? 1 : 3) + away;
}

std::int32_t CursorManager::TicksSinceTouch() const
{
    if (m_info == nullptr || m_record == nullptr)
        return 0;
    return TicksSinceBallContact(*m_info, *m_record, TouchReceiver());
}

bool CursorManager::TakerStillKicking() const
{
    if (m_info == nullptr || m_info->situation != 3)
        return false;
    const std::int32_t kind = m_info->kindRecord.kind;
    if (kind != 3 && kind != 4 && kind != 5)
        return false;
    for (std::uint32_t taker : m_info->characterPair)
    {
        const mr::AnimeInfo* anime = IsPlayer(taker) ? mr::ReadAnime(taker) : nullptr;
        if (anime != nullptr && anime::KindTraitMaskE(anime->kind) && anime->frameCurrent < anime->frameTotal)
            return true;
    }
    return false;
}

CursorManager::Request CursorManager::ReadRequest(std::uint32_t cursor, std::uint32_t player)
{
    Request request;
    const mr::CommandSlots* slots = m_commands != nullptr ? m_commands->GetPlayerSlots(player) : nullptr;
    const mr::MatchCommand* command = slots != nullptr ? &slots->commands[kCursorCommandSlot] : nullptr;
    const std::uint32_t bit = cursor < kNoCursor ? 1u << cursor : 0u;
    if (command == nullptr || command->IsEmpty())
    {
        if ((switchRequest & bit) != 0)
            request.kind = SearchKindOf(SideOf(player));
        return request;
    }
    const std::uint32_t kind = command->GetKind();
    const float direction = static_cast<float>(command->StickDirection());
    const float strength = command->StickStrength();
    if (kind == kCommandCursorManual)
    {
        request.kind = 6;
        request.direction = direction;
        request.strength = strength;
        return request;
    }
    if (kind == kCommandCursorSearch)
        return request;
    request.direction = strength >= 0.2f ? direction : -1.0f;
    request.strength = strength;
    if (command->StickFlag() != 0)
    {
        request.kind = 5;
        return request;
    }
    switchRequest |= bit;
    request.kind = SearchKindOf(SideOf(player));
    return request;
}

bool CursorManager::AcceptRequest(std::uint32_t player, std::uint32_t cursor, std::uint32_t switchMode,
                                  std::uint32_t kind)
{
    if (m_info == nullptr)
        return false;
    if (kind == 6 && m_info->situation == 3 && IsSetPiecePlayer(*m_info, player))
        return true;
    const mr::AnimeInfo* anime = mr::ReadAnime(player);
    const bool punting = anime != nullptr && anime::KindTraitBit10(anime->kind) && CurrentTouch().touchKind == 16;
    if (switchMode == 3 || player == BallPlayer() || punting)
    {
        if (cursor < kNoCursor)
            switchRequest &= ~(1u << cursor);
        return false;
    }
    if (kind == 5 || kind == 6)
        return true;
    return TicksSinceTouch() > 7;
}

std::uint32_t CursorManager::HandleRequests(TakenMasks& masks, std::uint32_t served)
{
    if (m_published == nullptr || m_cursors == nullptr || m_info == nullptr)
        return served;
    for (std::uint32_t c = 0; c < mr::CursorInfo::kCursors; ++c)
    {
        const mr::CursorInfo::Cursor& seen = m_published->cursors[c];
        const std::uint32_t p = seen.player;
        if (seen.disabled != 0 || !IsPlayer(p) || (served & (1u << c)) != 0)
            continue;
        const Request request = ReadRequest(c, p);
        if (request.kind == 0 || !AcceptRequest(p, c, seen.SwitchMode(), request.kind))
            continue;
        const std::uint32_t side = SideOf(p);
        const bool restart = m_info->situation == 2 || m_info->situation == 3;
        TakenMasks copy = masks;
        if (m_info->situation == 3)
            for (std::uint32_t i = 0; i < 2; ++i)
                if (kickerCursor[i] < kNoCursor && kickerCursor[i] != c)
                    copy.Take(m_info->characterPair[i]);
        Target target;
        if (request.kind == 6)
        {
            bool freeChoice = ai::IsLateChase(m_blocks, side);
            if (restart && !freeChoice && m_teams[side] != nullptr)
                for (std::uint32_t slot = 0; slot < 11 && !freeChoice; ++slot)
                {
                    const std::uint32_t player = side * 11 + slot;
                    freeChoice = IsPresent(player) && m_teams[side]->cursorSelectable[slot] == 0 &&
                                 IsSetPiecePlayer(*m_info, player);
                }
            std::uint32_t picked = kNoPlayer;
            mr::CursorInfo::PickByDirection(picked, side, p, request.direction, request.strength, freeChoice,
                                            copy.side[side]);
            target = {c, picked};
            if (restart && IsSetPiecePlayer(*m_info, p))
                kickerCursor[m_info->characterPair[0] == p ? 0 : 1] = static_cast<std::uint8_t>(c);
        }
        else
        {
            bool searched = true;
            if (m_info->situation == 3)
            {
                for (std::uint8_t& kicker : kickerCursor)
                    if (kicker < kNoCursor && !InPossession(SideOf(m_published->cursors[kicker].player)))
                        kicker = kNoCursor;
                for (std::uint32_t i = 0; i < 2; ++i)
                {
                    if (kickerCursor[i] != c)
                        continue;
                    if (!TakerStillKicking())
                    {
                        target = {c, m_info->characterPair[i]};
                        searched = false;
                    }
                    else
                        kickerCursor[i] = kNoCursor;
                    break;
                }
            }
            if (searched)
                target = SearchCandidate(copy, p, c, true, false, request.kind);
            if (PlayerHeld(p))
                continue;
        }
        if (target.cursor >= kNoCursor || TryAssign(copy, target.player, target.cursor, 2, true, false) >= kNoCursor)
            continue;
        // The copy's extra set-piece bits stay local; the switch itself counts for the later seats.
        masks.Free(p);
        masks.Take(target.player);
        // A request that chose the seat's own player is served too: left pending it would search
        // again next tick and step on through the ring unasked.
        switchRequest &= ~(1u << c);
        served |= 1u << target.cursor;
        if (request.kind == 5)
            m_cursors->SetState(target.cursor, 2);
        else if (request.kind == 6)
        {
            if (m_cursors->cursors[target.cursor].SwitchMode() == 0)
                m_cursors->SetState(target.cursor, 1);
        }
        else
            m_cursors->SetState(target.cursor, 4);
    }
    return served;
}

CursorManager::Target CursorManager::SearchCandidate(const TakenMasks& masks, std::uint32_t player,
                                                     std::uint32_t cursor, bool byUser, bool triggeredByPass,
                                                     std::uint32_t kind)
{
    const std::uint32_t taken = masks.side[SideOf(player)];
    switch (kind)
    {
    case 1:
    case 3:
        return AttackCandidates(cursor, player, taken, byUser);
    case 2:
    case 4:
        return DefenceCandidates(cursor, player, taken, byUser, triggeredByPass);
    case 5:
        return {cursor, GoalkeeperOf(SideOf(player))};
    default:
        return {};
    }
}

CursorManager::Target CursorManager::AttackCandidates(std::uint32_t cursor, std::uint32_t player, std::uint32_t taken,
                                                      bool byUser)
{
    if (m_info == nullptr || m_cursors == nullptr || cursor >= kNoCursor || !IsPlayer(player))
        return {};
    const std::uint32_t side = SideOf(player);
    const mr::TeamAIInfo* team = m_teams[side];
    if (team == nullptr)
        return {};
    const std::uint32_t ballPlayer = BallPlayer();

    math::Vector3 point;
    std::uint32_t state = 1;
    bool lead = false;
    ReferencePoint(point, state, lead);

    if (lead && m_ball != nullptr)
    {
        const float direction = static_cast<float>(team->attackDirection);
        float heading = math::HeadingDegXZ({}, {m_ball->velocity.x, 0.0f, m_ball->velocity.z});
        float distance = m_constants != nullptr ? m_constants->dist : 0.0f;
        bool nearGoal = false;
        if (IsPlayer(ballPlayer) && SideOf(ballPlayer) == side && ballPlayer != player &&
            direction * m_ball->position.x > 0.0f)
        {
            const mr::FieldInfo* field = mr::ReadFieldInfo();
            const mr::PitchDimensions dimensions = field != nullptr ? field->dimensions : mr::PitchDimensions();
            if (mr::FieldInfo::ZoneWeight(dimensions, 12, m_ball->position.x, m_ball->position.z, 6.0f) > 0.9f)
            {
                const math::Vector3 goal{direction * dimensions.halfLength, 0.0f, 0.0f};
                heading = math::HeadingDegXZ(point, goal);
                distance = std::min(math::DistanceXZ(point, goal), 15.0f);
                nearGoal = true;
            }
        }
        if (!nearGoal && math::LengthXZ(m_ball->velocity) * 3.6f > 1.0f)
        {
            const float off = math::AbsDeltaAngleDeg(team->attackReference, heading);
            if (off > 170.0f)
            {
                point = m_ball->GetFutureData(static_cast<std::uint32_t>(Frames(0.5f))).position;
                distance = 0.0f;
            }
            else if (off > 150.0f)
            {
                heading = math::TurnTowards(heading, team->attackReference, 10.0f);
                distance = 4.0f;
            }
            else if (off > 60.0f)
            {
                heading = math::TurnTowards(heading, team->attackReference, 10.0f);
                distance = m_constants != nullptr ? m_constants->distWide : 0.0f;
            }
        }
        math::MoveByAngle(point, heading, distance);
    }

    std::uint32_t preferred = static_cast<std::uint32_t>(suggestedPlayer[side]);
    if (byUser && givenSuggestion[side] == suggestedPlayer[side])
        preferred = kNoPlayer;
    const bool lateChase = ai::IsLateChase(m_blocks, side);
    const bool kicking = TakerStillKicking();
    const bool useMap = m_cursors->GetUseCursorMap() != 0;
    const mr::CursorInfo::Cursor& seat = m_cursors->cursors[cursor];
    Candidates list;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t i = side * 11 + slot;
        if ((useMap && !OwnsPlayer(cursor, i)) || !IsPresent(i) || (kicking && IsSetPiecePlayer(*m_info, i)))
            continue;
        if (i != player && (seat.slotLock[slot] >= 1 || (taken & (1u << slot)) != 0))
            continue;
        const bool full = team->cursorCandidate[slot] != 0 || lateChase || (byUser && i == ballPlayer);
        float score;
        if (!full)
            score = 1000.0f;
        else if (state != 1 && i == m_info->characterPair[1])
            score = 500.0f;
        else if (i == ballPlayer)
            score = -30.0f;
        else if (i == preferred)
            score = -20.0f;
        else if (state == 1 && IsPairAnimePlayer(i))
            score = -10.0f;
        else
        {
            math::Vector3 at;
            score = mr::ReadPlayerPosition(i, at) ? math::DistanceXZ(point, at) : 1000.0f;
            if (state == 1)
            {
                const mr::AnimeInfo* anime = mr::ReadAnime(i);
                const std::int32_t kind = anime != nullptr ? anime->kind : 0;
                if (kind == 16 || kind == 83)
                    score += 30.0f;
                else if (!anime::KindTraitMaskA(kind))
                    score += 15.0f;
            }
        }
        list.Add(i, score);
    }
    list.Sort();
    return RingStep(cursor, list, player, byUser);
}

void CursorManager::ReferencePoint(math::Vector3& point, std::uint32_t& state, bool& lead) const
{
    // The suggested receiver of a pass, else where the analysis judges the ball.
    const BallTouchRecord& touch = CurrentTouch();
    point = m_analysis != nullptr ? m_analysis->BallReference() : math::Vector3();
    if (BallTouchRecord::IsKindInKickGroup(touch) && touch.side >= 0 && touch.side < 2)
    {
        const std::uint32_t suggested = m_teams[touch.side]->suggestedCursorPlayer;
        if (IsPlayer(suggested))
            mr::ReadPlayerPosition(suggested, point);
    }
    state = SearchState();
    lead = false;
    if (state == 1)
    {
        lead = true;
        if (m_record != nullptr && m_ball != nullptr)
        {
            const TeamMemberId keeper = m_record->GetRecentEventActor(0);
            const std::uint32_t keeperPlayer =
                keeper.IsValid() ? mr::PlayerIndexOfMember(keeper.side, keeper.member) : kNoPlayer;
            if (IsPlayer(keeperPlayer) && m_teams[SideOf(keeperPlayer)]->cursorCandidate[SlotOf(keeperPlayer)] == 0 &&
                m_ball->contact.byteA != 0)
            {
                lead = false;
                point = m_ball->position;
            }
        }
    }
    else if (m_info->kindRecord.kind == 3 && m_info->idList.tail == 1 && m_ball != nullptr)
        point = m_ball->position;
}

bool CursorManager::RingUnchanged(std::uint32_t cursor, const Candidates& list, bool byUser) const
{
    if (!byUser)
        return false;
    const std::uint32_t start = ringStart[cursor];
    for (std::uint32_t j = 0; j < ringLength; ++j)
    {
        const std::uint32_t entry = j < list.count ? list.entries[j].player : kNoPlayer;
        if (static_cast<std::int32_t>(entry) != ring[cursor][(start + j) % kRing])
            return false;
    }
    const std::uint32_t pos = ringPos[cursor];
    const std::uint32_t end = (start + ringLength - 1) % kRing;
    if (start > 0 && pos < start)
        return true;
    if (start < end)
        return start <= pos && pos < end;
    return pos <= end || pos >= start;
}

void CursorManager::FillRing(std::uint32_t cursor, const Candidates& list, std::uint32_t first)
{
    for (std::uint32_t j = 0; j < kRing; ++j)
    {
        const std::uint32_t from = first + j;
        ring[cursor][(ringPos[cursor] + j) % kRing] =
            j < ringLength && from < list.count ? static_cast<std::int32_t>(list.entries[from].player) : 255;
    }
}

CursorManager::Target CursorManager::RingStep(std::uint32_t cursor, const Candidates& list, std::uint32_t player,
                                              bool byUser)
{
    if (RingUnchanged(cursor, list, byUser))
    {
        ringPos[cursor] = static_cast<std::uint8_t>((ringPos[cursor] + 1) % kRing);
        const std::int32_t next = ring[cursor][ringPos[cursor]];
        if (IsPlayer(list.Best()) && next >= 0 && next <= 21)
            return {cursor, static_cast<std::uint32_t>(next)};
        return {};
    }
    if (!IsPlayer(list.Best()))
        return {};
    ringPos[cursor] = static_cast<std::uint8_t>((ringPos[cursor] + 1) % kRing);
    ringStart[cursor] = ringPos[cursor];
    FillRing(cursor, list, 0);
    if (byUser || holdCurrent == 0)
        return {cursor, list.Best()};
    ringPos[cursor] = static_cast<std::uint8_t>(ringPos[cursor] == 0 ? kRing - 1 : ringPos[cursor] - 1);
    ring[cursor][ringPos[cursor]] = static_cast<std::int32_t>(player);
    return {cursor, player};
}
} // namespace match
