#pragma once
// The settings of a training match (free training and the drills): its mode and flags, two points,
// and how many players of each side take part. A side's players are admitted in the order of the
// participation list its TEAMAI block holds, by one of three threshold tables.
// Key "TRAINING", category "WORK", Copy block.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct MatchInfo;

struct TrainingWork
{
    void Reset() { *this = TrainingWork(); }

    // The second byte of the control word; its first byte says whether training is active.
    void SetControlByte(std::uint8_t value) { control = static_cast<std::uint16_t>((control & 0x00FF) | (value << 8)); }
    bool IsActive() const { return (control & 0x00FF) != 0; }
    // Stored only within their ranges (mode 0..6, flags 0..1, valueC 0..5).
    void SetMode(std::int32_t value);
    void SetFlagA(std::int32_t value);
    void SetFlagB(std::int32_t value);
    void SetFlagD(std::int32_t value);
    void SetHomeTable(std::int32_t value);
    void SetValueC(std::int32_t value);
    void SetPointA(const math::Vector3& point) { pointA = point; }
    void SetPointB(const math::Vector3& point) { pointB = point; }
    std::int32_t GetParticipants(std::uint32_t side) const { return side < 2 ? participants[side] : 0; }
    // Below the mode's minimum nothing is stored and 11 is returned; otherwise n is stored when it
    // does not exceed the mode's limit (11 for modes 0..4, 0 for 5 and 6), which is returned.
    std::int32_t SetParticipants(std::uint32_t side, std::int32_t n);
    bool IsParticipant(std::uint32_t player) const;
    bool IsParticipantIn(std::uint32_t player, const MatchInfo& info) const;
    // Whether the player's position in his side's participation list is within the count.
    bool IsAdmitted(std::uint32_t player, std::int32_t count) const;
    bool IsAdmittedIn(std::uint32_t player, std::int32_t count, const MatchInfo& info) const;
    static bool IsModeOneFiveOrSix(std::int32_t value) { return value == 1 || value == 5 || value == 6; }
    // A point beside the touch line for a training break: x = (L / 20) a - L / 2, z = W + 5; false
    // without the FIELD block.
    static bool BreakPoint(math::Vector3& out, std::int32_t index);

    std::uint16_t control = 0;
    std::int32_t mode = 0;
    std::int32_t flagA = 0;
    std::int32_t flagB = 0;
    std::int32_t valueC = 2;
    // Selects the threshold table and the side the MatchInfo wall list concerns.
    std::int32_t homeTable = 0;
    std::uint8_t tableByte = 0;
    std::int32_t flagD = 0;
    math::Vector3 pointA;
    std::int32_t word = 0;
    math::Vector3 pointB;
    std::int32_t participants[2] = {11, 1};

private:
    // The threshold of list position k (0..10) of a side; -1 when not listed.
    std::int32_t Threshold(std::uint32_t player, bool& listed) const;
};

class TrainingWorkRef : public ReferenceCopy<TrainingWork>
{
public:
    const char* GetName() const override { return "TRAINING"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
