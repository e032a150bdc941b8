#pragma once
// The data record of a ball-touch event of the match record: who touched the ball how, and where.
// 21 32-bit words, copied by value; the event entries of the record block carry it in their data
// words (ToWords, FromWords).
#include "Game/match/math/FixedPoint.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct RecordInfo;
} // namespace registry

struct BallTouchRecord
{
    static constexpr std::uint32_t kWords = 21;

    void Reset() { *this = BallTouchRecord(); }
    void SetFirstPosition(const math::Vector3& point) { firstPosition = math::Pack3D16(point); }
    void SetSecondPosition(const math::Vector3& point) { secondPosition = math::Pack3D16(point); }
    void SetThirdPosition(const math::Vector3& point) { thirdPosition = math::Pack3D16(point); }

    // Touch kinds 1, 2, 3 and 16: a kick aimed at a team-mate, whose receiver is the second pair.
    static bool IsKindInKickGroup(const BallTouchRecord& record);
    // Kinds 9 to 14; 6 and 7 when the flag is false; 5 when a record block is given and the kind
    // of its current ball touch is not 5.
    static bool IsKindInFreeGroup(const BallTouchRecord& record, bool flag, const registry::RecordInfo* recordBlock);
    static bool IsKindInFreeGroupForPlayer(const BallTouchRecord& record, std::uint32_t player,
                                           const registry::RecordInfo* recordBlock);

    void ToWords(std::uint32_t (&words)[kWords]) const;
    static BallTouchRecord FromWords(const std::uint32_t (&words)[kWords]);

    std::int32_t touchKind = 0;
    // 0 home, 1 away, 2 none; member 0..31, 255 none.
    std::int32_t side = 2;
    std::int32_t member = 255;
    std::int32_t cursor = 24;
    std::int32_t word4 = 0;
    float value5 = 0.0f;
    std::int32_t word6 = 10;
    std::int32_t word7 = 8;
    std::int32_t word8 = 20;
    std::int32_t word9 = 7;
    float value10 = 0.0f;
    std::uint16_t value11 = 0;
    std::uint16_t unused11 = 0;
    // The receiver of a kick of the kick group.
    std::int32_t secondSide = 0;
    std::int32_t secondMember = 0;
    std::int32_t word14 = 0;
    std::int32_t word15 = 0;
    math::Fixed16 firstPosition;
    math::Fixed16 secondPosition;
    math::Fixed16 thirdPosition;
    std::uint16_t unused20 = 0;
};
static_assert(sizeof(BallTouchRecord) == BallTouchRecord::kWords * 4, "a ball-touch record is 21 words");

// A pair of players bound for a while (a duel, a mark).
struct PlayerPair
{
    void Reset() { *this = PlayerPair(); }
    // players a, b; counters 30, 30; kind 2; the value and state.
    void Set(std::uint32_t a, std::uint32_t b, std::uint8_t value, std::int32_t state);
    // 0 or 1, the first slot holding the player; 255 when the pair is not in use, the index is
    // above 21 or the player is not in it.
    std::uint32_t IndexOf(std::uint32_t player) const;

    std::uint32_t players[2] = {255, 255};
    std::uint32_t words[2] = {};
    float headings[2] = {359.0f, 359.0f};
    std::uint32_t values[2] = {};
    std::uint8_t counters[2] = {};
    std::uint8_t flags[2] = {};
    // Negative while the pair is not in use.
    std::int32_t state = -1;
    std::uint8_t kind = 0;
    std::uint8_t value = 4;
    std::int32_t limit = 11;
    std::uint8_t lastByte = 0;
    std::uint16_t lastWord = 0;
};
} // namespace match
