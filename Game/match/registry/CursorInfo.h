#pragma once
// The 24 controller seats ("cursors") of a match and the player each one steers, with the block-wide
// cursor tables. The match-mode set-up fills the seats, the cursor manager writes the write copy
// once per tick, the retry and replay code saves and restores the snapshots; everyone else reads
// the published copy. Player indices 0..21 (255 none); cursor indices 0..23 (24 none), every
// routine clamping 24 and above to 23 before it touches a record.
// Key "CURSOR", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace ai
{
struct Context;
} // namespace ai

namespace registry
{
struct MatchInfo;
struct OrderInfo;
struct TrainingWork;

struct CursorInfo
{
    static constexpr std::uint32_t kCursors = 24;
    static constexpr std::uint32_t kNoCursor = 24;
    static constexpr std::uint32_t kNoPlayer = 255;

    // The user's cursor settings; the first byte is the switch mode 0..3 (the lower, the more
    // automatic switching the seat accepts).
    // The guarded setters store only values within a rule's valid range (rule 11 takes any).
    struct Settings
    {
        static constexpr std::uint32_t kRules = 12;
        std::uint8_t rules[kRules] = {0, 0, 2, 0, 0, 1, 1, 1, 1, 0, 0, 0};

        std::uint8_t SwitchMode() const { return rules[0]; }
        void Reset() { *this = Settings(); }
        void ResetRules() { Reset(); }
        static bool IsValid(std::uint32_t rule, std::uint8_t value);
        bool SetRule(std::uint32_t rule, std::uint8_t value);
        std::uint8_t GetRule(std::uint32_t rule) const { return rule < kRules ? rules[rule] : 0; }
        // Every rule whose source value is valid; rule 11 always.
        void CopyRules(const Settings& source);
        bool SetRule0(std::uint8_t v) { return SetRule(0, v); }
        bool SetRule1(std::uint8_t v) { return SetRule(1, v); }
        bool SetRule2(std::uint8_t v) { return SetRule(2, v); }
        bool SetRule3(std::uint8_t v) { return SetRule(3, v); }
        bool SetRule4(std::uint8_t v) { return SetRule(4, v); }
        bool SetRule5(std::uint8_t v) { return SetRule(5, v); }
        bool SetRule6(std::uint8_t v) { return SetRule(6, v); }
        bool SetRule7(std::uint8_t v) { return SetRule(7, v); }
        bool SetRule8(std::uint8_t v) { return SetRule(8, v); }
        bool SetRule9(std::uint8_t v) { return SetRule(9, v); }
        bool SetRule10(std::uint8_t v) { return SetRule(10, v); }
        bool SetRule11(std::uint8_t v) { return SetRule(11, v); }
        std::uint8_t GetRule1() const { return rules[1]; }
        std::uint8_t GetRule2() const { return rules[2]; }
        std::uint8_t GetRule3() const { return rules[3]; }
        std::uint8_t GetRule4() const { return rules[4]; }
        std::uint8_t GetRule5() const { return rules[5]; }
        std::uint8_t GetRule6() const { return rules[6]; }
        std::uint8_t GetRule7() const { return rules[7]; }
        std::uint8_t GetRule8() const { return rules[8]; }
        std::uint8_t GetRule9() const { return rules[9]; }
        std::uint8_t GetRule10() const { return rules[10]; }
        std::uint8_t GetRule11() const { return rules[11]; }
    };

    struct Cursor
    {
        Cursor();

        // A different player restarts ticksSinceChange.
        void SetPlayer(std::uint32_t newPlayer);
        void SetSlotLock(std::uint32_t slot, std::int32_t ticks);
        void TickChange();
        void CountDownSlotLocks();
        void ClearSlotLocks();
        void SetSettings(const Settings& record) { settings = record; }
        // A user sits at the seat (index 0..23), or it is served as if one did.
        bool HasUser() const { return static_cast<std::uint32_t>(userIndex) < 24 || activeWithoutUser != 0; }
        bool IsReleased() const { return released != 0; }
        // No player, not disabled, and a user, a served seat or the wait flag.
        bool IsWaiting() const;
        void Release();
        void ResetCursor();
        // 0 for side code 0, 1 for 2, 2 for 1 (or anything else).
        std::uint32_t SideIndex() const { return sideCode == 0 ? 0 : (sideCode == 2 ? 1 : 2); }
        std::uint8_t SwitchMode() const { return settings.SwitchMode(); }

        // 0 home, 2 away, 1 none.
        std::uint8_t sideCode = 1;
        std::uint8_t disabled = 0;
        std::uint8_t waitFlag = 0;
        std::uint8_t spareBytes[2] = {};
        std::int32_t userIndex = -1;
        std::uint32_t player = kNoPlayer;
        std::uint32_t requestedPlayer = kNoPlayer;
        // Ticks during which the seat will not switch back to a slot's player.
        std::int32_t slotLock[11] = {};
        Settings settings;
        std::int32_t setupWordA = -1;
        std::uint8_t activeWithoutUser = 0;
        std::int32_t setupWordB = -1;
        // Ticks since the player changed; -1 stops the count.
        std::int32_t ticksSinceChange = 0;
        // 0 not yet, 1 by the user's request, 2 automatically.
        std::int32_t lastSwitchKind = 0;
        std::uint8_t mark = 0;
        std::uint8_t released = 0;
        std::uint8_t tailBytes[2] = {};
    };

    struct Snapshot
    {
        std::uint32_t player = kNoPlayer;
        std::int32_t slotLock[11] = {};
        std::int32_t switchMode = 4;
        std::int32_t ticksSinceChange = 0;
        std::int32_t lastSwitchKind = 0;
    };

    static std::uint32_t Clamp(std::uint32_t cursor) { return cursor < kCursors ? cursor : kCursors - 1; }

    CursorInfo();
    void Reset() { *this = CursorInfo(); }

    Cursor& GetCursor(std::uint32_t cursor) { return cursors[Clamp(cursor)]; }
    const Cursor& GetCursor(std::uint32_t cursor) const { return cursors[Clamp(cursor)]; }
    std::uint8_t GetPkCursorFlag() const { return pkCursorFlag; }
    void SetPkCursorFlag(std::uint8_t value) { pkCursorFlag = value; }
    std::uint8_t GetUseCursorMap() const { return useCursorMap; }
    void SetUseCursorMap(std::uint8_t value) { useCursorMap = value; }
    // Ignored for a player above 21 or a cursor above 24.
    void SetPlayerCursor(std::uint32_t player, std::uint32_t cursor);
    std::uint32_t GetPlayerCursor(std::uint32_t player) const { return player <= 21 ? playerToCursor[player] : kNoCursor; }
    std::int32_t GetState(std::uint32_t cursor) const { return cursorState[Clamp(cursor)]; }
    void SetState(std::uint32_t cursor, std::int32_t value) { cursorState[Clamp(cursor)] = value; }
    // cursorState, or the seat's own switch mode while that is 4.
    std::int32_t GetEffectiveMode(std::uint32_t cursor) const;
    std::int16_t GetLockedPlayer() const { return static_cast<std::int16_t>(lockedPlayerId); }
    const void* GetLockedPlayerData() const { return lockedPlayerData; }
    void SetLockedPlayer(std::int16_t id, const void* data)
    {
        lockedPlayerId = id;
        lockedPlayerData = data;
    }
    // The first marked seat.
    bool FindMarkedCursor(std::uint32_t& index) const;
    bool SideHasUser(std::uint32_t side) const;
    // False while the game's mode category is 13 or 10.
    bool SideHasCursor(std::uint32_t side) const;
    bool SideHasModeAtMost(std::uint32_t side, std::int32_t mode) const;
    // Bit s for every slot s of the side whose player a seat that is not disabled holds.
    std::uint32_t TakenMask(std::uint32_t side) const;
    // The first seat holding the player; 24 when none or above 21.
    std::uint32_t FindCursorOfPlayer(std::uint32_t player) const;
    // 0 only home, 1 only away, 2 both, 3 neither side steered by a seat in a mode below 4.
    std::uint32_t GetHumanSides() const;

    void TakeSnapshot();
    // Taking p: SetPlayer(p) and toggling bit p of the taken mask.
    void RestoreSnapshot(std::uint32_t& taken, const MatchInfo& info);
    void TakeRequestedPlayers(std::uint32_t& taken);
    void AssignWaitingCursors(std::uint32_t& taken, const MatchInfo& info, const ai::Context* context);
    bool IsLockedPlayerOnPitch(const MatchInfo* info, const OrderInfo* home, const OrderInfo* away) const;
    void ApplyLockedPlayer(const OrderInfo* home, const OrderInfo* away);
    // The match-mode listener's assignment at match start and restarts.
    void AssignCursorsAtRestart(const ai::Context* context, const TrainingWork* training);
    // The player of the side a stick direction points at; false with 255 when none.
    static bool PickByDirection(std::uint32_t& picked, std::uint32_t side, std::uint32_t current, float direction,
                                float strength, bool freeChoice, std::uint32_t slotMask);

    Cursor cursors[kCursors];
    Snapshot snapshots[kCursors];
    std::uint8_t pkCursorFlag = 0;
    std::uint8_t useCursorMap = 0;
    std::uint32_t playerToCursor[22];
    // The player the first seat with a side is locked to (single-player careers); -1 none.
    std::int32_t lockedPlayerId = -1;
    const void* lockedPlayerData = nullptr;
    std::int32_t cursorState[kCursors];

private:
    std::uint32_t LockedPlayerIndex(const OrderInfo* home, const OrderInfo* away, std::uint32_t& cursor) const;
};

// strength x 27 + 5.
float PickRadius(float strength);

class CursorInfoRef : public ReferenceCopy<CursorInfo>
{
public:
    const char* GetName() const override { return "CURSOR"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
