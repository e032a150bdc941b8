#pragma once
// How far each player is blended towards a physics-driven body: 1 fully animated, lower values
// more ragdoll; the ragdoll manager writes it once per command tick, at most three below 1.
// Key "RAGDOLL", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct RagdollInfo
{
    float weight[22] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    // With w the slot's weight (slot 0 above 21): 1 when w <= 0, 2 while blending, 0 when w >= 1.
    static std::uint32_t GetState(const float (&weights)[22], std::uint32_t slot)
    {
        const float w = weights[slot < 22 ? slot : 0];
        if (w <= 0.0f)
            return 1;
        return w < 1.0f ? 2 : 0;
    }
};

class RagdollInfoRef : public ReferencePointer<RagdollInfo>
{
public:
    const char* GetName() const override { return "RAGDOLL"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
