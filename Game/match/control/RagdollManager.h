#pragma once
// Decides once per command tick which players are blended towards a physics-driven body and how
// far: one weight per player in the RAGDOLL block (1 fully animated), at most three below 1; a
// weight sinks fast while its player is in close contact and recovers slowly otherwise.
#include "Game/match/registry/RefTable.h"

#include <cstdint>

namespace match
{
class RagdollManager
{
public:
    static constexpr std::uint32_t kLimit = 3;

    struct Candidate
    {
        std::int32_t slot = 255;
        std::int32_t other = 255;
        // 0 none, 1 candidate, 3 a candidate in a ball-action contact, 4 already blending, 5 the
        // cursor's player in mode category 15.
        std::int32_t kind = 1;
        float order = 0.0f;
        float distance = 0.0f;
        std::uint8_t crossing = 0;
    };

    // The reference set (the analysis block) and the RAGDOLL handle, both on heap 21.
    RagdollManager();
    virtual ~RagdollManager();
    RagdollManager(const RagdollManager&) = delete;
    RagdollManager& operator=(const RagdollManager&) = delete;

    void Update();
    // The selection with the thresholds of the tick (near and far contact distances).
    void Select(float (&weights)[22], float nearDistance, float farDistance);

private:
    // The nearest other player within r of slot i: (slot, distance), or (255, r).
    std::pair<std::int32_t, float> Nearest(std::uint32_t i, float r) const;
    bool Crossing(std::uint32_t a, std::uint32_t b) const;

    registry::PointerRefSet* m_blocks = nullptr;
    registry::RagdollInfoRef* m_ragdoll = nullptr;
};
} // namespace match
