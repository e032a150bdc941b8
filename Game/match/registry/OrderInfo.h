#pragma once
// One side's line-up ("ORDER_H", "ORDER_A"): up to 32 squad members with their player data and
// match state, and which member stands in which of 32 slots (0..10 on the pitch, slot n the
// side's field position n; 11.. the bench). Member numbers 0..31 never change in a match; player
// indices 0..21 (side x 11 + slot) name the players on the pitch. 255 is none for both.
// Category "INFO", Copy block; the key is formatted by its owner and passed to Attach.
#include "Game/match/registry/RefBase.h"
#include "Game/match/registry/TeamMemberId.h"
#include "Game/seam/Players.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct OrderInfo
{
    static constexpr std::uint32_t kSlots = 32;
    static constexpr std::uint32_t kMembers = 32;
    static constexpr std::uint32_t kNone = 255;

    // Match control's status of a member, written whole; its first word is 0 while he is free.
    struct MemberStatus
    {
        std::uint32_t words[12] = {};
    };

    struct MemberData
    {
        bool IsExchanged() const { return exchanged != 0; }
        bool HasPlayer() const { return !playerData.ref.IsEmpty(); }
        void SetStatus(const MemberStatus& record) { status = record; }
        void SetPlayerData(const PlayerData& record) { playerData = record; }
        std::uint8_t GetAvailable() const { return playerData.params.available; }
        void SetAvailable(std::uint8_t flag) { playerData.params.available = flag; }
        // False above group 9.
        bool CanPlayPositionGroup(std::uint32_t group) const { return playerData.params.CanPlayPositionGroup(group); }
        void Reset() { *this = MemberData(); }

        std::uint8_t cautions = 0;
        // Non-zero: a bench member who cannot be brought on.
        std::uint8_t state = 0;
        MemberStatus status;
        PlayerData playerData;
        std::uint8_t exchanged = 0;
    };

    // "ORDER_H" for side 0, "ORDER_A" otherwise, into a buffer of 32 characters.
    static const char* GetBlockName(char (&buffer)[32], std::uint32_t side);

    OrderInfo();

    // Line-up and numbering.
    std::uint32_t GetMemberAtSlot(std::uint32_t slot) const { return slot < kSlots ? slots[slot] : kNone; }
    // Ignored unless slot < 32 and member is 0..31 or 255.
    void SetMemberAtSlot(std::uint32_t slot, std::uint32_t member);
    // The member at slot index mod 11 (slot 0 for an index above 21, which counts as side 0); 255
    // when the index's side is not this block's.
    std::uint32_t PlayerIndexToMember(std::uint32_t player) const;
    std::uint32_t FindSlotOfMember(std::uint32_t member) const;
    // side x 11 + slot when the member's first slot is 0..10; 255 otherwise.
    std::uint32_t MemberToPlayerIndex(std::uint32_t member) const;
    std::uint32_t FindSlotOfPlayer(const PlayerRef& ref) const;
    std::uint32_t PlayerRefToPlayerIndex(const PlayerRef& ref) const;
    std::uint32_t FindMemberOfPlayer(const PlayerRef& ref) const;

    // Member records; every miss answers member 0's record.
    MemberData& GetMemberData(std::uint32_t member) { return members[member < kMembers ? member : 0]; }
    const MemberData& GetMemberData(std::uint32_t member) const { return members[member < kMembers ? member : 0]; }
    const MemberData& GetMemberDataAtSlot(std::uint32_t slot) const;
    const MemberData& GetMemberDataOfPlayer(std::uint32_t player) const;
    const MemberData& FindMemberDataOfPlayer(const PlayerRef& ref) const;
    PlayerRef GetMemberPlayerRef(std::uint32_t member) const { return GetMemberData(member).playerData.ref; }
    PlayerRef GetSlotPlayerRef(std::uint32_t slot) const { return GetMemberDataAtSlot(slot).playerData.ref; }
    // The empty reference for an index above 21.
    PlayerRef GetPlayerRefOfIndex(std::uint32_t player) const;
    const PlayerParams& GetMemberParams(std::uint32_t member) const { return GetMemberData(member).playerData.params; }
    const PlayerParams& GetSlotParams(std::uint32_t slot) const { return GetMemberDataAtSlot(slot).playerData.params; }
    const PlayerParams& GetPlayerParams(std::uint32_t player) const
    {
        return GetMemberDataOfPlayer(player).playerData.params;
    }
    // 8-bit sum of the cautions of slots first..last; 0 for an empty range.
    std::uint8_t SumCautions(std::uint32_t first, std::uint32_t last) const;

    // Set-up and exchanges.
    void SetupFromTeam(std::uint32_t newSide, const PlayerData (&team)[kMembers]);
    bool SwapSlots(std::uint32_t a, std::uint32_t b);
    bool CanMemberChange(std::uint32_t targetSlot, std::uint32_t member,
                         const CharacterEntry (&characters)[kCharacterEntries]) const;

    std::uint32_t side = 2;
    std::uint32_t slots[kSlots];
    MemberData members[kMembers];
    std::uint32_t memberCount = 0;
    std::uint8_t slotChanged[11];
};

// Conversions over both sides.
std::uint32_t MemberToPlayerIndexChecked(const OrderInfo* block, std::uint32_t side, std::uint32_t member);
std::uint32_t MemberToPlayerIndexOrNone(const OrderInfo* block, std::uint32_t member);
// On the side's ORDER read copy of the reference table; 255 when the side is above 1.
std::uint32_t PlayerIndexOfMember(std::uint32_t side, std::uint32_t member);
std::uint32_t MemberToFieldSlotChecked(const OrderInfo* block, std::int32_t side, std::int32_t member);
std::uint32_t MemberToFieldSlot(const OrderInfo* block, std::uint32_t member);
TeamMemberId PlayerIndexToSideMember(const OrderInfo* block, std::uint32_t player);
// Through the ORDER read copy of the index's side.
TeamMemberId MemberOfPlayerIndex(std::uint32_t player);
TeamMemberId MemberOfSideSlot(std::uint32_t side, std::uint32_t slot);

class OrderInfoRef : public ReferenceCopy<OrderInfo>
{
public:
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
