#include "Game/match/registry/PkMatch.h"

#include "Game/match/registry/BlockReads.h"

#include <cstdlib>

namespace match
{
namespace registry
{
namespace
{
bool IsUsableTeamCursor(const CursorInfo::Cursor& cursor, std::uint32_t side)
{
    return cursor.disabled == 0 && cursor.SwitchMode() != 3 && cursor.sideCode == (side == 0 ? 0 : 2);
}

// The first usable seat of the side from `start` on, wrapping at 24; 24 when none.
std::uint32_t FindUsable(const CursorInfo& cursors, std::uint32_t side, std::uint32_t start)
{
    for (std::uint32_t i = 0; i < CursorInfo::kCursors; ++i)
    {
        const std::uint32_t c = (start + i) % CursorInfo::kCursors;
        if (IsUsableTeamCursor(cursors.cursors[c], side))
            return c;
    }
    return CursorInfo::kNoCursor;
}

const PitchDimensions* Dimensions(const FieldInfo* field)
{
    return field != nullptr ? &field->dimensions : nullptr;
}
} // namespace

void PkMatch::SetState(std::int32_t value)
{
    if (value >= 0 && value < 4)
        state = value;
}

void PkMatch::SetKickPhase(std::int32_t value)
{
    const bool accepted =
        value == 0 || (value == 1 && kickPhase == 0) || ((value == 2 || value == 3) && kickPhase == 1);
    if (!accepted)
        return;
    kickPhase = value;
    changed = 1;
}

void PkMatch::SetFlagA(bool flag)
{
    if (current.finished != 0)
        return;
    if (flag && current.flagA == 0 && current.flagB != 0)
        current.aAfterB = 0;
    current.flagA = flag ? 1 : 0;
}

void PkMatch::SetFlagB(bool flag)
{
    if (current.finished != 0)
        return;
    if (flag && current.flagB == 0 && current.flagA != 0)
        current.aAfterB = 1;
    current.flagB = flag ? 1 : 0;
}

void PkMatch::SetOutcome(std::uint32_t n, bool flag)
{
    if (current.finished == 0 && n >= 1 && n <= 5)
        current.outcomes[n - 1] = flag ? 1 : 0;
}

void PkMatch::SetKickResult(bool scoredFlag)
{
    if (current.finished != 0)
        return;
    current.scored = scoredFlag ? 1 : 0;
    if (turn == 0 || turn == 1)
        lastFive[turn][rounds % 5] = scoredFlag ? 1 : 2;
}

void PkMatch::SetKickFinished(std::uint8_t value)
{
    if (current.finished != 0)
        return;
    if (kickPhase == 1)
    {
        kickPhase = current.scored != 0 ? 2 : 3;
        changed = 1;
    }
    current.finished = value;
}

void PkMatch::StoreKickRecord()
{
    if (kickerCount == 0 || (turn != 0 && turn != 1))
        return;
    const std::uint32_t at = rounds % kickerCount;
    if (at < 11)
        records[turn][at] = current;
}

bool PkMatch::GetKickRecord(Kick& out, std::uint32_t turnIndex, std::uint32_t round) const
{
    if (turnIndex > 1 || round > 10)
        return false;
    out = records[turnIndex][round];
    return true;
}

bool PkMatch::GetPreviousKick(Kick& out, std::uint32_t n) const
{
    std::uint32_t round = rounds;
    std::uint32_t index = orderIndex;
    std::uint32_t otherTurn = 0;
    if (turn != 1)
    {
        if (rounds == 0)
            return false;
        otherTurn = 1;
        round = rounds - 1;
        index = orderIndex == 0 ? (kickerCount > 0 ? kickerCount - 1 : 0) : orderIndex - 1;
    }
    if (round < n || kickerCount < n || kickerCount == 0 || round < index)
        return false;
    const std::uint32_t at = (round - n) % kickerCount;
    if (at >= 11 || records[otherTurn][at].finished == 0)
        return false;
    out = records[otherTurn][at];
    return true;
}

std::uint32_t PkMatch::KickingSide() const
{
    if (firstSide != 0 && firstSide != 1)
        return 1;
    return static_cast<std::uint32_t>((turn & 1) ^ firstSide);
}

void PkMatch::AddGoal()
{
    ++goals[KickingSide()];
}

std::int32_t PkMatch::GetFirstTeamGoals() const
{
    return firstSide == 0 || firstSide == 1 ? goals[firstSide] : 0;
}

std::int32_t PkMatch::GetSecondTeamGoals() const
{
    return firstSide == 0 || firstSide == 1 ? goals[1 - firstSide] : 0;
}

bool PkMatch::IsAwayKicking() const
{
    return KickingSide() == 1;
}

std::uint32_t PkMatch::GetKickerMember(std::uint32_t turnIndex, std::uint32_t index) const
{
    return turnIndex < 2 && index < 11 ? kickOrder[turnIndex][index] : kickOrder[0][0];
}

void PkMatch::SetKickerMember(std::uint32_t turnIndex, std::uint32_t index, std::uint32_t member)
{
    if (turnIndex < 2 && index < 11)
        kickOrder[turnIndex][index] = member;
}

void PkMatch::SetFirstSide(std::int32_t side)
{
    if (side == 0 || side == 1)
        firstSide = side;
}

void PkMatch::StartWaitTicks()
{
    if (waitTicks == 0)
        waitTicks = 1;
}

void PkMatch::CountWaitTicks()
{
    if (waitTicks != 0)
        ++waitTicks;
}

bool PkMatch::Decided(std::uint32_t r, std::int32_t t, std::int32_t first, std::int32_t second)
{
    const std::int32_t difference = std::abs(first - second);
    if (r < 2)
        return false;
    if (r == 2)
        return t == 1 && difference >= 3;
    if (r == 3)
        return t == 0 ? (first - second >= 3 || second - first >= 2) : difference >= 2;
    if (r == 4)
        return t == 0 ? (first - second >= 2 || second > first) : difference >= 1;
    return t == 1 && difference >= 1;
}

bool PkMatch::IsDecided() const
{
    return Decided(rounds, turn, GetFirstTeamGoals(), GetSecondTeamGoals());
}

bool PkMatch::IsDecidedIfScored() const
{
    std::int32_t first = GetFirstTeamGoals();
    std::int32_t second = GetSecondTeamGoals();
    if (turn == 0)
        ++first;
    else
        ++second;
    return Decided(rounds, turn, first, second);
}

std::uint32_t PkMatch::GetKicker() const
{
    const OrderInfo* order = ReadOrder(KickingSide());
    if (order == nullptr)
        return 255;
    return order->MemberToPlayerIndex(GetKickerMember(static_cast<std::uint32_t>(turn), orderIndex));
}

std::uint32_t PkMatch::GetKeeper() const
{
    if (IsHomeKicking())
    {
        const OrderInfo* away = ReadOrder(1);
        return away != nullptr ? away->MemberToPlayerIndex(awayKeeper) : 255;
    }
    const OrderInfo* home = ReadOrder(0);
    return home != nullptr ? home->MemberToPlayerIndex(homeKeeper) : 255;
}

bool PkMatch::IsWaitingKeeper(std::uint32_t player) const
{
    if (player == GetKicker() || player == GetKeeper())
        return false;
    return IsHomeKicking() ? player == 0 : player == 11;
}

bool PkMatch::IsUninvolved(std::uint32_t player) const
{
    return player != GetKeeper() && player != GetKicker();
}

bool PkMatch::HasFixedPlace(std::uint32_t player) const
{
    return player == 0 || player == 11 || player == 22 || player == 23 || player == GetKicker();
}

bool PkMatch::GetWaitingPosition(std::uint32_t who, math::Vector3& out) const
{
    const PitchDimensions* d = Dimensions(ReadFieldInfo());
    if (d == nullptr)
        return false;
    if (who == 22)
        out = {-(d->penaltyAreaLine + 4.0f), 0.0f, d->penaltyAreaHalfWidth - 5.0f};
    else if (who == 23)
        out = {-d->halfLength, 0.0f, -d->goalAreaHalfWidth};
    else if (IsWaitingKeeper(who))
        out = {0.5f - d->halfLength, 0.0f, (d->penaltyAreaHalfWidth + 0.5f) * (IsHomeKicking() ? -1.0f : 1.0f)};
    else if (!HasFixedPlace(who) && who != GetKeeper())
    {
        const float radius = d->centreCircleRadius;
        out = {0.0f, 0.0f, radius * 2.0f * static_cast<float>(who) / 22.0f - radius};
    }
    return true;
}

void PkMatch::NextKick()
{
    current = Kick{};
    kickPhase = 0;
    changed = 1;
    waitTicks = 0;
    if (turn == 0)
    {
        turn = 1;
        AssignCursors(false);
        return;
    }
    turn = 0;
    orderIndex = orderIndex + 1 >= kickerCount ? 0 : orderIndex + 1;
    ++rounds;
    if (rounds % 5 == 0)
        for (auto& results : lastFive)
            for (std::int32_t& result : results)
                result = 0;
    AssignCursors(true);
}

void PkMatch::BuildKickOrder()
{
    const OrderInfo* orders[2] = {ReadOrder(0), ReadOrder(1)};
    const TeamAIInfo* teams[2] = {ReadTeamAI(0), ReadTeamAI(1)};
    const MatchInfo* info = ReadMatchInfo();
    if (orders[0] == nullptr || orders[1] == nullptr || teams[0] == nullptr || teams[1] == nullptr || info == nullptr)
        return;
    const std::uint32_t home = info->CountActivePlayers(0);
    const std::uint32_t away = info->CountActivePlayers(1);
    kickerCount = home < away ? home : away;
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        const std::uint32_t turnIndex = (side == 0) == (firstSide == 0) ? 0 : 1;
        std::uint32_t* order = kickOrder[turnIndex];
        for (std::uint32_t i = 0; i < 11; ++i)
            order[i] = 255;
        const TeamAIInfo::SlotList& list = teams[side]->analysis.participation;
        std::uint32_t filled = 0;
        for (std::uint32_t k = list.Count(); k-- > 0 && filled < 11;)
        {
            const std::uint32_t player = list.players[k];
            if (player > 21 || !info->IsPlayerActive(player))
                continue;
            const std::uint32_t member = orders[side]->PlayerIndexToMember(player);
            if (member < OrderInfo::kMembers)
                order[filled++] = member;
        }
        if (filled == 0)
            continue;
        const std::uint32_t last = filled - 1;
        const std::uint32_t keeper = order[last];
        (side == 0 ? homeKeeper : awayKeeper) = keeper;
        if (kickerCount > 0 && last >= kickerCount)
        {
            for (std::uint32_t i = last; i > kickerCount - 1; --i)
                order[i] = order[i - 1];
            order[kickerCount - 1] = keeper;
        }
    }
}

void PkMatch::UpdateCursorSlots(const CursorInfo& cursors, bool recompute)
{
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        if (recompute)
        {
            if (sideCursors[side] == CursorInfo::kNoCursor)
                sideCursors[side] = FindUsable(cursors, side, 0);
            continue;
        }
        const std::uint32_t start = sideCursors[side] < CursorInfo::kCursors ? sideCursors[side] : 0;
        sideCursors[side] = FindUsable(cursors, side, start);
    }
}

void PkMatch::AssignCursors(const CursorInfo& cursors, bool advance)
{
    kickerCursor = CursorInfo::kNoCursor;
    keeperCursor = CursorInfo::kNoCursor;
    const std::uint32_t kicking = KickingSide();
    const std::uint32_t roles[2][2] = {{GetKicker(), kicking}, {GetKeeper(), kicking == 0 ? 1u : 0u}};
    for (std::uint32_t role = 0; role < 2; ++role)
    {
        const std::uint32_t player = roles[role][0];
        const std::uint32_t side = roles[role][1];
        std::uint32_t chosen = CursorInfo::kNoCursor;
        // A missing kicker or keeper (255) is nobody's request.
        for (std::uint32_t c = 0; c < CursorInfo::kCursors && player <= 21; ++c)
        {
            const CursorInfo::Cursor& cursor = cursors.cursors[c];
            if (cursor.disabled == 0 && cursor.SwitchMode() == 3 && cursor.requestedPlayer == player)
            {
                chosen = c;
                break;
            }
        }
        if (chosen == CursorInfo::kNoCursor)
        {
            const std::uint32_t stored = sideCursors[side];
            if (advance)
            {
                if (stored != CursorInfo::kNoCursor)
                {
                    const std::uint32_t next = FindUsable(cursors, side, (stored + 1) % CursorInfo::kCursors);
                    if (next != CursorInfo::kNoCursor)
                        sideCursors[side] = next;
                    chosen = next;
                }
            }
            else if (stored < CursorInfo::kCursors && IsUsableTeamCursor(cursors.cursors[stored], side))
                chosen = stored;
        }
        (role == 0 ? kickerCursor : keeperCursor) = chosen;
    }
}

void PkMatch::AssignCursors(bool advance)
{
    kickerCursor = CursorInfo::kNoCursor;
    keeperCursor = CursorInfo::kNoCursor;
    if (const CursorInfo* cursors = ReadCursorInfo())
        AssignCursors(*cursors, advance);
}

math::Vector3 PkRefereePoint(const FieldInfo* field)
{
    const PitchDimensions* d = Dimensions(field);
    return d != nullptr ? math::Vector3{-(d->penaltyAreaLine + 4.0f), 0.0f, d->penaltyAreaHalfWidth - 5.0f}
                        : math::Vector3{};
}

math::Vector3 PkLinesmanPoint(const FieldInfo* field)
{
    const PitchDimensions* d = Dimensions(field);
    return d != nullptr ? math::Vector3{-d->halfLength, 0.0f, -d->goalAreaHalfWidth} : math::Vector3{};
}

math::Vector3 PkGoalPoint(const FieldInfo* field)
{
    const PitchDimensions* d = Dimensions(field);
    return d != nullptr ? math::Vector3{-d->halfLength, 0.0f, 0.0f} : math::Vector3{};
}
} // namespace registry
} // namespace match
