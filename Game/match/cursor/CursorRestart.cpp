// The cursor manager at restarts: every seat a fresh player before the restart, in a rotating seat
// order so that several users of one side take turns, and the set pieces' hand-overs once it runs.
#include "Game/match/anime/AnimeKind.h"
#include "Game/match/cursor/CursorManager.h"
#include "Game/match/cursor/CursorRules.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/CursorInfo.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/PairAnimeInfo.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/StepupTutorial.h"
#include "Game/match/registry/TeamAIInfo.h"
#include "Game/match/registry/TrainingWork.h"
#include "vorta/game/input/InputDevicesSeam.h"

namespace match
{
namespace
{
namespace mr = registry;
using namespace cursor;



bool TutorialRunning()
{
    const mr::StepupTutorial* tutorial = mr::ReadStepupTutorial();
    return tutorial != nullptr && tutorial->lessonKind != 0;
}

// The main pad of a training: the lowest set bit of the pad mask (bits 0..3); 4 none.
std::uint32_t MainPad()
{
    const std::uint32_t mask = vorta::game::HidMan::GetPadMask();
    for (std::uint32_t pad = 0; pad < 4; ++pad)
        if ((mask & (1u << pad)) != 0)
            return pad;
    return 4;
}
} // namespace

bool CursorManager::IsWallPlayer(std::uint32_t player) const
{
    return m_info != nullptr && IsPlayer(player) && m_info->IsInIdList(player);
}

bool CursorManager::IsPairAnimePlayer(std::uint32_t player) const
{
    return m_pairAnime != nullptr && m_pairAnime->IsPairPlayer(player);
}

void CursorManager::RankAround(Candidates& out, std::uint32_t side, const math::Vector3& point, bool wallBonus) const
{
    out = Candidates();
    const bool training = m_training != nullptr && m_training->IsActive();
    const std::uint32_t keeper = GoalkeeperOf(side);
    const bool restart = m_info->situation != 1;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        if (!IsPresent(player) || (training && !m_training->IsParticipant(player)))
            continue;
        math::Vector3 position;
        if (!mr::ReadPlayerPosition(player, position))
            continue;
        float score = math::DistanceXZ(position, point);
        if (player == keeper)
            score += 1000.0f;
        if (restart && (wallBonus ? IsWallPlayer(player) : player == m_info->characterPair[1]))
            score += 500.0f;
        out.Add(player, score);
    }
    out.Sort();
}

void CursorManager::WalkCursors(TakenMasks& masks, std::uint32_t side, bool firstSide, const Candidates& ranked)
{
    const bool training = m_training != nullptr && m_training->IsActive();
    const bool restart = m_info->situation != 1;
    const std::uint32_t start = rotationStart[side] >= kNoCursor ? 0 : rotationStart[side];
    for (std::uint32_t n = 0; n < mr::CursorInfo::kCursors; ++n)
    {
        const std::uint32_t c = (start + n) % 24;
        mr::CursorInfo::Cursor& seat = m_cursors->cursors[c];
        if (seat.sideCode == 1 || seat.disabled != 0 || (!training && m_published->cursors[c].IsWaiting()))
            continue;
        const std::uint32_t seatSide = seat.SideIndex();
        bool took = false;
        if (firstSide && restart)
            for (std::uint32_t i = 0; i < 2 && !took; ++i)
            {
                const std::uint32_t taker = m_info->characterPair[i];
                if (!IsPlayer(taker) || SideOf(taker) != seatSide || masks.IsTaken(taker))
                    continue;
                if (training && (!m_training->IsParticipant(taker) || SideOf(taker) != 0))
                    continue;
                took = TryAssign(masks, taker, c, 2, false, true) == c;
            }
        if (took || seatSide != side)
            continue;
        if (!firstSide && restart && m_info->kindRecord.kind == 6)
        {
            const std::uint32_t keeper = GoalkeeperOf(side);
            took = IsPlayer(keeper) && !masks.IsTaken(keeper) && TryAssign(masks, keeper, c, 2, false, true) == c;
        }
        for (std::uint32_t k = 0; k < ranked.count && !took; ++k)
        {
            const std::uint32_t player = ranked.entries[k].player;
            if (!masks.IsTaken(player))
                took = TryAssign(masks, player, c, 2, false, true) == c;
        }
        if (!took && seat.SwitchMode() < 3 && IsPlayer(seat.player))
        {
            masks.Free(seat.player);
            seat.player = kNoPlayer;
        }
    }
}

void CursorManager::RestartAssignment(TakenMasks& masks)
{
    if (m_cursors == nullptr || m_info == nullptr || m_published == nullptr)
        return;
    const bool useMap = m_cursors->GetUseCursorMap() != 0;
    const std::int32_t kind = m_info->kindRecord.kind;
    const bool keepsTaker = m_info->situation != 1 && (kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 6);
    // A seat that owns the taker keeps him.
    for (std::uint32_t c = 0; c < mr::CursorInfo::kCursors && useMap && keepsTaker; ++c)
    {
        const std::uint32_t held = m_cursors->cursors[c].player;
        if (IsPlayer(held) && OwnsPlayer(c, held) && held == m_info->characterPair[0])
            TryAssign(masks, held, c, 4, false, true);
    }
    const bool training = m_training != nullptr && m_training->IsActive();
    if (training && m_training->tableByte != 0)
    {
        const std::uint32_t pad = MainPad();
        for (mr::CursorInfo::Cursor& seat : m_cursors->cursors)
        {
            const std::uint32_t side = seat.SideIndex();
            if (seat.userIndex != static_cast<std::int32_t>(pad) || side > 1)
                continue;
            seat.player = GoalkeeperOf(side);
            seat.requestedPlayer = seat.player;
        }
    }
    const bool tutorial = TutorialRunning();
    for (std::uint32_t c = 0; c < mr::CursorInfo::kCursors; ++c)
    {
        mr::CursorInfo::Cursor& seat = m_cursors->cursors[c];
        if (seat.disabled != 0 || !IsPlayer(seat.player))
            continue;
        if (m_cursors->GetEffectiveMode(c) == 3 || (tutorial && seat.SwitchMode() == 3))
            continue;
        seat.slotLock[seat.player % 11] = 0;
        masks.Free(seat.player);
        seat.player = kNoPlayer;
        seat.lastSwitchKind = 2;
    }

    std::uint32_t first;
    if (m_info->situation == 1)
        first = InPossession(0) ? 0 : 1;
    else
        first = m_info->kindRecord.side < 0 ? 2u : static_cast<std::uint32_t>(m_info->kindRecord.side);
    math::Vector3 point = m_analysis != nullptr ? m_analysis->BallReference() : math::Vector3();
    Candidates ranked;
    if (first < 2)
    {
        RankAround(ranked, first, point, false);
        WalkCursors(masks, first, true, ranked);
    }
    const std::uint32_t second = first == 0 ? 1 : 0;
    if (m_info->situation != 1 && m_info->kindRecord.kind == 3)
    {
        const mr::FieldInfo* field = mr::ReadFieldInfo();
        const float half = field != nullptr ? field->dimensions.halfLength : mr::PitchDimensions().halfLength;
        point = {static_cast<float>(m_teams[second]->attackDirection) * (half - 5.0f), 0.0f, 0.0f};
    }
    RankAround(ranked, second, point, true);
    WalkCursors(masks, second, false, ranked);
    RebuildRings();
}

void CursorManager::RebuildRings()
{
    const bool training = m_training != nullptr && m_training->IsActive();
    const bool restart = m_info->situation != 1;
    for (std::uint32_t c = 0; c < mr::CursorInfo::kCursors; ++c)
    {
        const std::uint32_t held = m_cursors->cursors[c].player;
        if (!IsPlayer(held))
            continue;
        const std::uint32_t side = SideOf(held);
        const std::uint32_t keeper = GoalkeeperOf(side);
        std::uint32_t count = 0;
        for (std::uint32_t slot = 0; slot < 11; ++slot)
        {
            const std::uint32_t player = side * 11 + slot;
            if (IsPresent(player) && (!training || m_training->IsParticipant(player)) && player != keeper &&
                !(restart && IsWallPlayer(player)))
                ++count;
        }
        for (std::uint32_t n = 0; n < kRing; ++n)
            ring[c][n] = n < count && m_analysis != nullptr ? static_cast<std::int32_t>(m_analysis->Ranked(side, n).player)
                                                            : 255;
        ringPos[c] = 0;
        ringStart[c] = 0;
    }
}

std::uint32_t CursorManager::SetPieceHandover(TakenMasks& masks)
{
    std::uint32_t served = 0;
    if (m_cursors == nullptr || m_info == nullptr)
        return served;
    const std::int32_t kind = m_info->kindRecord.kind;
    const std::uint32_t taker = m_info->characterPair[0];
    const std::uint32_t second = m_info->characterPair[1];
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        if (m_info->situation != 2)
            setPieceDone[side] = 0;
        std::uint32_t candidate = kNoPlayer;
        std::uint32_t allowance = 1;
        const std::uint32_t state = SearchState();
        if (state == 1)
        {
            const std::uint32_t ballPlayer = BallPlayer();
            if (IsPlayer(ballPlayer) && SideOf(ballPlayer) == side)
                candidate = ballPlayer;
            else if (InPossession(side))
            {
                const std::int32_t suggested = suggestedPlayer[side];
                const std::uint32_t toucher = TouchPlayer();
                if (suggested >= 0 && suggested <= 21 && suggested != givenSuggestion[side] &&
                    BallTouchRecord::IsKindInKickGroup(CurrentTouch()) && IsPlayer(toucher) && SideOf(toucher) == side)
                    candidate = static_cast<std::uint32_t>(suggested);
            }
        }
        else if (state == 2)
        {
            const std::uint32_t preparation = m_info->progressWords[3];
            if (setPieceDone[side] == 0 && ((kind == 5 && preparation == 2) || (kind == 2 && preparation == 3)))
            {
                candidate = kind == 2 ? m_info->state.thrower : m_info->state.quickRestartPlayer;
                if (IsPlayer(candidate))
                {
                    setPieceDone[side] = 1;
                    allowance = 2;
                }
            }
        }
        else if (state == 3)
        {
            const bool bothPresent = IsPresent(taker) && IsPresent(second) && TakesPart(taker) && TakesPart(second);
            if (kind == 1 && bothPresent)
            {
                const mr::AnimeInfo* anime = mr::ReadAnime(taker);
                if (anime != nullptr && anime::KindTraitMaskC(anime->kind))
                    candidate = second;
            }
            else if (kind == 5 && bothPresent)
            {
                for (std::uint32_t i = 0; i < 2; ++i)
                {
                    const std::uint32_t kicker = m_info->characterPair[i];
                    const mr::AnimeInfo* anime = mr::ReadAnime(kicker);
                    if (anime == nullptr || anime->kind != 34)
                        continue;
                    const bool runningUp =
                        anime->frameTotal > 0 && anime->frameCurrent * 5u <= anime->frameTotal * 2u;
                    if (!runningUp)
                        candidate = m_info->characterPair[1 - i];
                    break;
                }
            }
            else if (kind == 6 && !InPossession(side))
                candidate = GoalkeeperOf(side);
        }
        if (!IsPlayer(candidate) || !TakesPart(candidate))
            continue;
        const std::uint32_t c = TryAssign(masks, candidate, kNoCursor, allowance, false, true);
        if (c < kNoCursor)
        {
            m_cursors->SetState(c, 4);
            served |= 1u << c;
        }
    }
    return served;
}
} // namespace match
