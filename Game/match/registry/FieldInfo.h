#pragma once
// The pitch dimensions and the field analysis. The zone functions classify positions in football
// terms (which third, which lane, inside which box), seen from a side's attack direction d (+1 or
// -1; the side attacking with d has its opponent's goal at x = d L).
// Key "FIELD", category "INFO", Pointer block.
#include "Game/match/math/MatchMath.h"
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
// Distances in metres from the centre spot or the centre line.
struct PitchDimensions
{
    float halfLength = 52.56f;        // L, the goal line
    float halfWidth = 34.06f;         // W, the touch line
    float goalHalfWidth = 3.66f;
    float crossbarHeight = 2.4445629f;
    float goalAreaLine = 47.06f;
    float goalAreaHalfWidth = 9.16f;
    float penaltyAreaLine = 36.14f;   // P
    float penaltyAreaHalfWidth = 20.12f; // Q
    float penaltyMark = 41.56f;
    float goalDepth = 2.5f;
    float values[5] = {1.109375f, 2.33984375f, 51.171875f, 54.3203125f, 54.43359375f};
    float barThickness = 0.12f;
    float postThickness = 0.12f;
    float centreCircleRadius = 9.15f;

    void Reset() { *this = PitchDimensions(); }
};
static_assert(sizeof(PitchDimensions) == 18 * sizeof(float), "eighteen floats");
inline void ResetPitchDimensions(PitchDimensions& dimensions)
{
    dimensions.Reset();
}

struct FieldInfo
{
    // Position class bits of ClassifyPosition.
    enum : std::uint32_t
    {
        kOnPitch = 0x1,
        kOutside = 0x2,
        kTouchLine = 0x4,
        kGoalLine = 0x8,
        kOwnHalfX = 0x10,
        kOtherHalfX = 0x20,
        kPositiveZ = 0x40,
        kNegativeZ = 0x80,
        kWide = 0x100,
        kGoalArea = 0x200,
        kOwnBox = 0x400,
        kAttackingBox = 0x800,
        kWideFinal = 0x1000,
        kWideMiddle = 0x2000,
        kCentreCircle = 0x4000,
    };

    static std::uint32_t ClassifyPosition(const PitchDimensions& d, float x, float z, const std::int8_t& direction);
    // Soft membership 0..1 of zone kinds 2..13; 0 for other kinds.
    static float ZoneWeight(const PitchDimensions& d, std::int32_t kind, float x, float z, float margin);
    // 4 off the pitch, 3 deep in the own half, 2 short of the attack reach, 1 short of the box, 0.
    static std::int32_t DepthClass(const PitchDimensions& d, const ai::Context& context, float direction, float x,
                                   float z, bool flag);
    static float AttackReach(const PitchDimensions& d, const ai::Context& context, float direction, bool flag);
    static std::int32_t DetailedZone(const PitchDimensions& d, const ai::Context& context, float direction, float x,
                                     float z, bool flag);
    // 4 centre lane, 2 inside the box width, 1 the wing the side faces, 0 the other wing.
    static std::int32_t LaneOf(const PitchDimensions& d, float direction, float z);
    // 1 the middle third, 0 the attacking third, 2 the defending third.
    static std::int32_t ThirdOf(const PitchDimensions& d, float direction, float x);

    PitchDimensions dimensions;
};

// FieldInfo::DetailedZone with the FIELD block of the reference table and the context's analysis;
// zone 0 without the block. The point is not read.
std::int32_t DetailedZoneOfContext(const ai::Context& context, const math::Vector3& point, float direction, float x,
                                   float z, bool flag);

class FieldInfoRef : public ReferencePointer<FieldInfo>
{
public:
    const char* GetName() const override { return "FIELD"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
