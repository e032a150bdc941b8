#pragma once
// Small operations around the analysis block and the analysis and commentary records: depth lines
// every 2 m and the class of a player against a line, the snapshot of all 22 players, tests on a
// record of two touches, and bounded getters and setters over per-side and per-member tables. An
// index out of range does nothing or answers the stated fallback; nothing reads outside its table.
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct RecordInfo;
} // namespace registry

namespace analyze
{
struct Context;

// The class of v against a line x for a direction sign s: beyond it (s x < s v) 2 within 1 m, 0
// beyond 4 m, 1 between; on or behind it 3 within 1 m, else 4.
enum LineClass : std::int32_t
{
    kLineClassFar = 0,
    kLineClassNear = 1,
    kLineClassAt = 2,
    kLineClassBehindAt = 3,
    kLineClassBehind = 4,
};

// The lines of both sides and two points the analysis keeps of the pitch.
struct FieldRecord
{
    float lines[2] = {};
    math::Vector3 points[2];
};

struct LineClassRecord
{
    // Per side, per class 0..3, a mask with the bit of each player index.
    std::uint32_t masks[2][4] = {};
    math::Vector3 points[2][11];
    float lines[2] = {};
};

// The index n (0..32) of the line x - 2 (n + 1) nearest to v (v is the third float of a record).
std::uint32_t NearestDepthLine(float x, const float (&record)[3]);
float DepthLinePosition(float x, std::uint32_t n);
LineClass ClassifyAgainstLine(std::int8_t s, float value, float line);
// The players of the side of the record block's last event actor (the actor and absent players
// aside) against the other side's line.
void ClassifyPlayersAgainstLine(LineClassRecord& out, const FieldRecord& field, const Context& context);

struct PlayerSnapshot
{
    struct Entry
    {
        std::uint32_t member = 255;
        std::uint8_t role = 0;
        math::Vector3 position;
        math::Vector3 movement;
        float heading = 0.0f;
        std::uint8_t classByte = 0;
        float value = 0.0f;
    };

    Entry players[22];
    // Set when a present player of the side has state word (current action) 61.
    std::uint8_t sideFlags[2] = {};
    math::Vector3 points[2];
};
void FillPlayerSnapshot(PlayerSnapshot& snapshot, const FieldRecord& field, const Context& context);

// Two touches: sides 0..1, members 0..31, points, headings and a tick (0 not in use).
struct TouchPair
{
    bool IsValid() const;
    // The points at most 1.5 m apart on the ground.
    bool IsClose() const;
    // The current ball touch (kind 1..5 or 16) was made by B, before the pair's tick, more than half a
    // second and at most 5 seconds of logic frames before it.
    bool IsRecentTouchByB(const registry::RecordInfo& record) const;
    bool IsSameHeading() const;
    bool IsSideways() const;

    std::int32_t sideA = 2;
    std::int32_t memberA = 255;
    std::int32_t sideB = 2;
    std::int32_t memberB = 255;
    math::Vector3 pointA;
    math::Vector3 pointB;
    float headingA = 0.0f;
    float headingB = 0.0f;
    std::uint32_t tick = 0;
};

std::uint32_t HalfSecondTicks();

struct PlayerFlags
{
    void Set(std::uint32_t n)
    {
        if (n < 32)
            word |= 1u << n;
    }
    void Clear(std::uint32_t n)
    {
        if (n < 32)
            word &= ~(1u << n);
    }
    // False from 22 on.
    bool Test(std::uint32_t n) const { return n < 22 && (word & (1u << n)) != 0; }

    std::uint32_t word = 0;
};

// Two counters that start again at 0 on reaching 120.
struct TickCounter
{
    void AddA(std::int32_t n) { Add(a, n); }
    void AddB(std::int32_t n) { Add(b, n); }

    std::int32_t a = 0;
    std::int32_t b = 0;

private:
    static void Add(std::int32_t& counter, std::int32_t n)
    {
        counter += n;
        if (counter >= 120)
            counter = 0;
    }
};

template <class T> void SetSlot3(T (&slots)[3], std::uint32_t slot, const T& value)
{
    if (slot < 3)
        slots[slot] = value;
}

// Side 0..1, member 0..10.
template <class T> void SetMemberTriple(T (&table)[2][11][3], std::uint32_t side, std::uint32_t member, T a, T b, T c)
{
    if (side > 1 || member > 10)
        return;
    table[side][member][0] = a;
    table[side][member][1] = b;
    table[side][member][2] = c;
}
template <class T> void SetMemberTripleB(T (&table)[2][11][3], std::uint32_t side, std::uint32_t member, T a, T b, T c)
{
    SetMemberTriple(table, side, member, a, b, c);
}
void SetMemberPoint(math::Vector3 (&table)[2][11], std::uint32_t side, std::uint32_t member, float x, float y,
                    float z);
// A member above 10 reads member 0, a side above 1 side 0.
const math::Vector3& GetMemberPoint(const math::Vector3 (&table)[2][11], std::uint32_t side, std::uint32_t member);
inline const math::Vector3& GetMemberPointB(const math::Vector3 (&table)[2][11], std::uint32_t side,
                                            std::uint32_t member)
{
    return GetMemberPoint(table, side, member);
}
// A zero vector out of range.
math::Vector3 GetMemberPointOrZero(const math::Vector3 (&table)[2][11], std::uint32_t side, std::uint32_t member);
void AddToMember(std::uint8_t (&bytes)[11], std::uint32_t member, std::uint8_t n);
void SetMemberWord(std::int32_t (&table)[2][11], std::uint32_t side, std::uint32_t member, std::int32_t value);

// Five signed byte counters by category.
struct CategoryCounter
{
    void Add(std::uint32_t category, std::int8_t n);
    // Category 5 or more: the sum over all five.
    std::int32_t Get(std::uint32_t category) const;
    std::int32_t Get(std::uint32_t a, std::uint32_t b) const { return Get(a) + Get(b); }

    std::int8_t bytes[5] = {};
};

// Per-side records and words: a side above 1 reads side 0 (or null for the OrNull form).
template <class T> T& GetSideRecord(T (&records)[2], std::uint32_t side)
{
    return records[side < 2 ? side : 0];
}
inline std::int32_t GetSideWord(const std::int32_t (&words)[2], std::uint32_t side)
{
    return words[side < 2 ? side : 0];
}
template <class T> T* GetSideRecordOrNull(T (&records)[2], std::uint32_t side)
{
    return side < 2 ? &records[side] : nullptr;
}
inline void SetSideByte(std::uint8_t (&bytes)[2], std::uint32_t side, std::uint8_t value)
{
    if (side < 2)
        bytes[side] = value;
}

template <class T> struct PushValue
{
    void Push(const T& value)
    {
        previous = current;
        current = value;
    }
    T previous{};
    T current{};
};

struct FlaggedRecord
{
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t third = 0;
    std::uint8_t flag = 0;
};
// The first and third fields and the flag when the source's flag is set; the second always.
void CopyIfSet(FlaggedRecord& destination, const FlaggedRecord& source);

struct DualFlags
{
    // Bit n of the second word when second is set, else of the first.
    bool Test(std::uint32_t n, bool second) const;
    // Sets or clears bit n of the first word and, when asked, of the second.
    void Set(std::uint32_t n, bool on, bool both);

    std::uint16_t words[2] = {};
};

void SetByteBit(std::uint8_t& byte, std::uint32_t n, bool on);
void SetWordBit(std::uint32_t& word, std::uint32_t n, bool on);

// Entry 0..10 of an 11-entry table of three-word entries (entry 0, or null, above 10).
template <class T> T& GetMemberEntry(T (&table)[11], std::uint32_t index)
{
    return table[index < 11 ? index : 0];
}
template <class T> T* GetMemberEntryOrNull(T (&table)[11], std::uint32_t index)
{
    return index < 11 ? &table[index] : nullptr;
}
// Record 0..2 of three eight-word records (record 2 above).
std::int32_t (&GetSlotRecord(std::int32_t (&records)[3][8], std::uint32_t index))[8];
// Records 2 and 1 cleared, the given eight words into record 0.
void CopySlotRecord(std::int32_t (&records)[3][8], const std::int32_t (&record)[8]);
// A byte of a 33-column table; columns above 32 read column 32.
template <std::size_t Rows> std::uint8_t GetByteCell(const std::uint8_t (&table)[Rows][33], std::uint32_t row,
                                                     std::uint32_t column)
{
    return table[row < Rows ? row : Rows - 1][column < 33 ? column : 32];
}
inline void ClearWord(std::uint32_t& word)
{
    word = 0;
}
} // namespace analyze
} // namespace match
