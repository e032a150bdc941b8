// The seat assignments and the stick-direction pick of the cursor block.
#include "Game/match/anime/AnimeKind.h"
#include "Game/match/query/TeamQueries.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/CursorInfo.h"
#include "Game/seam/GameServices.h"
#include "vorta/game/input/InputDevicesSeam.h"

#include <cmath>

namespace match
{
namespace registry
{
namespace
{
void Take(CursorInfo::Cursor& cursor, std::uint32_t player, std::uint32_t& taken)
{
    cursor.SetPlayer(player);
    taken ^= 1u << player;
}

bool IsTaken(std::uint32_t taken, std::uint32_t player)
{
    return player <= 21 && (taken & (1u << player)) != 0;
}

bool SwitchModeAllowsAssignment(const CursorInfo::Cursor& cursor)
{
    return cursor.SwitchMode() != 3 && cursor.SwitchMode() != 4;
}

std::int32_t AnimeKindOf(std::uint32_t player)
{
    const AnimeInfo* anime = ReadAnime(player);
    return anime != nullptr ? anime->kind : -1;
}
} // namespace

bool CursorInfo::SideHasCursor(std::uint32_t side) const
{
    sys::GameStatusView status;
    if (sys::ReadGameStatus(status) && (status.modeCategory == 13 || status.modeCategory == 10))
        return false;
    for (const Cursor& cursor : cursors)
        if (cursor.SideIndex() == side)
            return true;
    return false;
}

void CursorInfo::TakeRequestedPlayers(std::uint32_t& taken)
{
    for (Cursor& cursor : cursors)
        if (cursor.requestedPlayer <= 21 && cursor.SideIndex() < 2 && cursor.disabled == 0 && cursor.SwitchMode() == 3)
            Take(cursor, cursor.requestedPlayer, taken);
}

void CursorInfo::RestoreSnapshot(std::uint32_t& taken, const MatchInfo& info)
{
    for (std::uint32_t c = 0; c < kCursors; ++c)
    {
        Cursor& cursor = cursors[c];
        const std::uint32_t player = snapshots[c].player;
        if (player > 21 || !cursor.HasUser())
            continue;
        if (!info.IsPlayerActive(player) || cursor.SideIndex() > 1 || cursor.SideIndex() != SideOfPlayer(player) ||
            cursor.disabled != 0 || !SwitchModeAllowsAssignment(cursor) || IsTaken(taken, player))
            continue;
        Take(cursor, player, taken);
    }
}

void CursorInfo::AssignWaitingCursors(std::uint32_t& taken, const MatchInfo& info, const ai::Context* context)
{
    const auto available = [&](std::uint32_t player, std::uint32_t side) {
        return player <= 21 && info.IsPlayerActive(player) && SideOfPlayer(player) == side && !IsTaken(taken, player);
    };
    for (Cursor& cursor : cursors)
    {
        const std::uint32_t side = cursor.SideIndex();
        if (cursor.player != kNoPlayer || !cursor.HasUser() || side > 1 || cursor.disabled != 0 ||
            !SwitchModeAllowsAssignment(cursor))
            continue;
        const std::uint32_t current = context != nullptr ? GetRecentEventPlayerIndex(*context, 0) : 255;
        if (available(current, side))
        {
            Take(cursor, current, taken);
            continue;
        }
        bool done = false;
        if (info.situation == 2 || info.situation == 3)
            for (std::uint32_t setPiece : info.characterPair)
                if (available(setPiece, side))
                {
                    Take(cursor, setPiece, taken);
                    done = true;
                    break;
                }
        for (std::uint32_t slot = 11; !done && slot-- > 0;)
            if (available(side * 11 + slot, side))
            {
                Take(cursor, side * 11 + slot, taken);
                done = true;
            }
    }
}

std::uint32_t CursorInfo::LockedPlayerIndex(const OrderInfo* home, const OrderInfo* away, std::uint32_t& cursor) const
{
    cursor = kNoCursor;
    if (lockedPlayerData == nullptr || lockedPlayerId == -1)
        return kNoPlayer;
    for (std::uint32_t c = 0; c < kCursors; ++c)
        if (cursors[c].sideCode != 1)
        {
            cursor = c;
            const OrderInfo* order = cursors[c].SideIndex() == 0 ? home : away;
            if (order == nullptr)
                return kNoPlayer;
            return order->PlayerRefToPlayerIndex({static_cast<std::int16_t>(lockedPlayerId), lockedPlayerData});
        }
    return kNoPlayer;
}

bool CursorInfo::IsLockedPlayerOnPitch(const MatchInfo* info, const OrderInfo* home, const OrderInfo* away) const
{
    if (info == nullptr || home == nullptr || away == nullptr)
        return false;
    std::uint32_t cursor = kNoCursor;
    return info->IsPlayerActive(LockedPlayerIndex(home, away, cursor));
}

void CursorInfo::ApplyLockedPlayer(const OrderInfo* home, const OrderInfo* away)
{
    if (home == nullptr || away == nullptr)
        return;
    std::uint32_t c = kNoCursor;
    const std::uint32_t player = LockedPlayerIndex(home, away, c);
    if (c == kNoCursor)
        return;
    cursors[c].requestedPlayer = player;
    cursors[c].SetPlayer(player);
}

void CursorInfo::AssignCursorsAtRestart(const ai::Context* context, const TrainingWork* training)
{
    const StepupTutorial* tutorial = ReadStepupTutorial();
    if (tutorial != nullptr && tutorial->HasLesson() && tutorial->lesson.flag1 != 0)
    {
        const std::uint32_t partner = tutorial->lesson.GetPartnerPlayer();
        for (Cursor& cursor : cursors)
            if (cursor.sideCode == 0)
            {
                cursor.settings.rules[0] = 3;
                cursor.requestedPlayer = partner;
                cursor.SetPlayer(partner);
            }
    }
    for (Cursor& cursor : cursors)
        cursor.SetPlayer(kNoPlayer);

    RefTable* table = Table();
    MatchInfo* info = table != nullptr ? table->matchInfo.GetWrite() : nullptr;
    if (info == nullptr)
        return;
    const std::uint32_t state = info->situation;
    const bool trainingActive = training != nullptr && training->IsActive();
    if (trainingActive)
        for (std::uint32_t player = 0; player < 22; ++player)
            info->SetPlayerActive(player, training->IsParticipantIn(player, *info));

    std::uint32_t taken = 0;
    TakeRequestedPlayers(taken);
    RestoreSnapshot(taken, *info);
    AssignWaitingCursors(taken, *info, context);

    std::uint32_t taker = kNoPlayer;
    if (state == 1)
    {
        const RecordInfo* record = ReadRecordInfo();
        const TeamMemberId actor = record != nullptr ? record->GetRecentEventActor(0) : TeamMemberId{};
        const OrderInfo* order = actor.side < 2 ? ReadOrder(actor.side) : nullptr;
        taker = order != nullptr ? order->MemberToPlayerIndex(actor.member) : kNoPlayer;
    }
    else if (state == 3)
    {
        const std::uint32_t first = info->characterPair[0];
        const std::uint32_t second = info->characterPair[1];
        taker = first;
        if (info->kindRecord.kind == 1 && anime::KindTraitMaskC(AnimeKindOf(first)))
            taker = second;
        else if (info->kindRecord.kind == 5 && first <= 21 && second <= 21 &&
                 AnimeKindOf(first) == anime::ANIME_FREEKICK2ND_CEDE)
            taker = second;
    }
    if (taker <= 21 && info->IsPlayerActive(taker) && FindCursorOfPlayer(taker) == kNoCursor)
        for (Cursor& cursor : cursors)
            if (cursor.HasUser() && cursor.SideIndex() == SideOfPlayer(taker) && cursor.disabled == 0 &&
                SwitchModeAllowsAssignment(cursor))
            {
                cursor.SetPlayer(taker);
                break;
            }

    if (trainingActive)
    {
        const std::uint32_t pads = vorta::game::HidMan::GetPadMask();
        std::uint32_t main = 4;
        for (std::uint32_t pad = 0; pad < 4; ++pad)
            if ((pads & (1u << pad)) != 0)
            {
                main = pad;
                break;
            }
        if (main < 4)
        {
            Cursor& own = cursors[main];
            const std::uint32_t side = own.SideIndex();
            std::int32_t seats = 0;
            for (const Cursor& cursor : cursors)
                if (cursor.SideIndex() == side && cursor.disabled == 0)
                    ++seats;
            const auto holdsParticipant = [&](const Cursor& cursor) {
                return cursor.player <= 21 && info->IsPlayerActive(cursor.player);
            };
            const bool enough = side < 2 && training->GetParticipants(side) >= seats;
            if (!enough && own.disabled == 0 && side < 2 && !holdsParticipant(own) && own.SwitchMode() != 3)
            {
                Cursor* partner = nullptr;
                for (std::uint32_t c = 0; c < kCursors; ++c)
                    if (c != main && cursors[c].SideIndex() == side && cursors[c].SwitchMode() != 3 &&
                        holdsParticipant(cursors[c]))
                        partner = &cursors[c];
                if (partner != nullptr)
                {
                    const std::uint32_t mine = own.player;
                    own.SetPlayer(partner->player);
                    partner->SetPlayer(mine);
                }
            }
        }
    }

    for (std::uint32_t c = 0; c < kCursors; ++c)
    {
        Cursor& cursor = cursors[c];
        const Snapshot& snapshot = snapshots[c];
        if (cursor.player > 21 || cursor.player != snapshot.player)
            continue;
        const bool ownFixed = cursor.SwitchMode() == 3;
        const bool snapshotFixed = snapshot.switchMode == 3;
        if (ownFixed != snapshotFixed)
            continue;
        cursor.ticksSinceChange = snapshot.ticksSinceChange;
        cursor.lastSwitchKind = snapshot.lastSwitchKind;
        for (std::uint32_t s = 0; s < 11; ++s)
            cursor.slotLock[s] = snapshot.slotLock[s];
    }

    table->matchInfo.CopyWriteToRead();
    table->matchInfo.ClearWrite();
}

bool CursorInfo::PickByDirection(std::uint32_t& picked, std::uint32_t side, std::uint32_t current, float direction,
                                 float strength, bool freeChoice, std::uint32_t slotMask)
{
    picked = kNoPlayer;
    const MatchInfo* info = ReadMatchInfo();
    const TeamAIInfo* team = ReadTeamAI(side);
    const FieldInfo* field = ReadFieldInfo();
    if (info == nullptr || side > 1)
        return false;
    const float heading = math::WrapHeading(direction);
    math::Vector3 origin;
    if (const PlayerMove* move = current <= 21 ? ReadMove(current) : nullptr)
        origin = move->position;
    else if (const BallInfo* ball = ReadBallInfo())
        origin = ball->position;
    const float radius = PickRadius(strength);
    float best = 0.0f;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        const PlayerMove* move = ReadMove(player);
        if (move == nullptr || !info->IsPlayerActive(player) || player == current || (slotMask & (1u << slot)) != 0)
            continue;
        if (!freeChoice && team != nullptr && team->cursorSelectable[slot] == 0)
            continue;
        if (info->situation == 3 && info->kindRecord.kind == 5 && player == info->characterPair[1])
            continue;
        const float distance = math::DistanceXZ(origin, move->position);
        const float angle = math::AbsAngleDiff(heading, math::HeadingDegXZ(origin, move->position));
        const float r = distance > 28.0f ? distance : 28.0f;
        float score;
        if (angle <= 45.0f)
            score = math::SinDeg(angle, r);
        else if (angle <= 90.0f)
            score = math::SinDeg(45.0f, 32.0f) + math::SinDeg(angle - 45.0f, r);
        else
            score = math::SinDeg(angle - 90.0f, r) + 32.0f;
        score += std::fabs(distance - radius);
        if (info->situation != 3 && field != nullptr &&
            (std::fabs(move->position.x) > field->dimensions.halfLength ||
             std::fabs(move->position.z) > field->dimensions.halfWidth))
            score += 100.0f;
        if (picked == kNoPlayer || score < best)
        {
            picked = player;
            best = score;
        }
    }
    return picked != kNoPlayer;
}
} // namespace registry
} // namespace match
