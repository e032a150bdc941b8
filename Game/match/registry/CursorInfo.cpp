#include "Game/match/registry/CursorInfo.h"

namespace match
{
namespace registry
{
CursorInfo::Cursor::Cursor()
{
    ResetCursor();
}

void CursorInfo::Cursor::SetPlayer(std::uint32_t newPlayer)
{
    if (newPlayer == player)
        return;
    player = newPlayer;
    ticksSinceChange = 0;
}

void CursorInfo::Cursor::SetSlotLock(std::uint32_t slot, std::int32_t ticks)
{
    if (slot < 11)
        slotLock[slot] = ticks;
}

void CursorInfo::Cursor::TickChange()
{
    if (ticksSinceChange != -1)
        ++ticksSinceChange;
}

void CursorInfo::Cursor::CountDownSlotLocks()
{
    for (std::int32_t& ticks : slotLock)
        if (ticks > 0)
            --ticks;
}

void CursorInfo::Cursor::ClearSlotLocks()
{
    for (std::int32_t& ticks : slotLock)
        ticks = 0;
}

bool CursorInfo::Cursor::IsWaiting() const
{
    return player > 21 && disabled == 0 && (HasUser() || waitFlag != 0);
}

void CursorInfo::Cursor::Release()
{
    sideCode = 1;
    released = 1;
    SetPlayer(kNoPlayer);
}

void CursorInfo::Cursor::ResetCursor()
{
    sideCode = 1;
    disabled = 0;
    userIndex = -1;
    player = kNoPlayer;
    requestedPlayer = kNoPlayer;
    ClearSlotLocks();
    settings.Reset();
    ticksSinceChange = 0;
    lastSwitchKind = 0;
    tailBytes[0] = 0;
    setupWordB = -1;
}

CursorInfo::CursorInfo()
{
    for (std::uint32_t& cursor : playerToCursor)
        cursor = kNoCursor;
    for (std::int32_t& state : cursorState)
        state = 4;
}

void CursorInfo::SetPlayerCursor(std::uint32_t player, std::uint32_t cursor)
{
    if (player <= 21 && cursor <= kNoCursor)
        playerToCursor[player] = cursor;
}

std::int32_t CursorInfo::GetEffectiveMode(std::uint32_t cursor) const
{
    const std::int32_t state = GetState(cursor);
    return state == 4 ? GetCursor(cursor).SwitchMode() : state;
}

bool CursorInfo::FindMarkedCursor(std::uint32_t& index) const
{
    for (std::uint32_t c = 0; c < kCursors; ++c)
        if (cursors[c].mark != 0)
        {
            index = c;
            return true;
        }
    return false;
}

bool CursorInfo::SideHasUser(std::uint32_t side) const
{
    if (side > 1)
        return false;
    for (const Cursor& cursor : cursors)
        if (cursor.HasUser() && cursor.SideIndex() == side)
            return true;
    return false;
}

bool CursorInfo::SideHasModeAtMost(std::uint32_t side, std::int32_t mode) const
{
    for (std::uint32_t c = 0; c < kCursors; ++c)
    {
        const Cursor& cursor = cursors[c];
        if (cursor.disabled == 0 && cursor.player <= 21 && (cursor.player > 10 ? 1u : 0u) == side &&
            GetEffectiveMode(c) <= mode)
            return true;
    }
    return false;
}

std::uint32_t CursorInfo::TakenMask(std::uint32_t side) const
{
    std::uint32_t mask = 0;
    for (const Cursor& cursor : cursors)
        if (cursor.disabled == 0 && cursor.player <= 21 && (cursor.player > 10 ? 1u : 0u) == side)
            mask |= 1u << (cursor.player % 11);
    return mask;
}

std::uint32_t CursorInfo::FindCursorOfPlayer(std::uint32_t player) const
{
    if (player > 21)
        return kNoCursor;
    for (std::uint32_t c = 0; c < kCursors; ++c)
        if (cursors[c].player == player)
            return c;
    return kNoCursor;
}

std::uint32_t CursorInfo::GetHumanSides() const
{
    bool sides[2] = {};
    for (std::uint32_t c = 0; c < kCursors; ++c)
    {
        const Cursor& cursor = cursors[c];
        if (cursor.disabled == 0 && cursor.player <= 21 && GetEffectiveMode(c) < 4)
            sides[cursor.player > 10 ? 1 : 0] = true;
    }
    if (sides[0] && sides[1])
        return 2;
    if (sides[0])
        return 0;
    return sides[1] ? 1 : 3;
}

void CursorInfo::TakeSnapshot()
{
    for (std::uint32_t c = 0; c < kCursors; ++c)
    {
        const Cursor& cursor = cursors[c];
        Snapshot& snapshot = snapshots[c];
        snapshot.player = cursor.player;
        for (std::uint32_t s = 0; s < 11; ++s)
            snapshot.slotLock[s] = cursor.slotLock[s];
        snapshot.switchMode = cursor.SwitchMode();
        snapshot.ticksSinceChange = cursor.ticksSinceChange;
        snapshot.lastSwitchKind = cursor.lastSwitchKind;
    }
}

float PickRadius(float strength)
{
    return strength * 27.0f + 5.0f;
}
} // namespace registry
} // namespace match
