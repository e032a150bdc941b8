#pragma once
// The game-mode listener's filling of the MODE block at match set-up, one step per call: the first
// match of a set-up builds the record from the team and player database in five steps (three
// parts, then each side until its routine is done) and keeps a prepared copy; a later set-up
// assigns the copy in one call.
#include "Game/match/registry/ModeInfo.h"

#include <cstdint>
#include <memory>

namespace match
{
namespace registry
{
struct ModeFillSteps
{
    // Steps 0..2 fill parts of the record.
    void (*fillPart)(ModeInfo& mode, std::uint32_t step) = nullptr;
    // True when the side (0 or 1) is complete.
    bool (*fillSide)(ModeInfo& mode, std::uint32_t side) = nullptr;
    // Run on the block after a prepared copy is assigned.
    void (*finish)(ModeInfo& mode) = nullptr;
};

class ModeBlockFiller
{
public:
    explicit ModeBlockFiller(const ModeFillSteps& steps) : m_steps(steps) {}

    // True when done: at once without a MODE block.
    bool Step();
    bool HasPreparedCopy() const { return m_prepared != nullptr; }
    // Forgets the prepared copy (a new set-up with other teams).
    void Clear();

private:
    ModeFillSteps m_steps;
    ModeInfoRef m_handle;
    std::unique_ptr<ModeInfo> m_prepared;
    std::uint32_t m_step = 0;
};
} // namespace registry
} // namespace match
