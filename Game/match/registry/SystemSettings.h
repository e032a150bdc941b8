#pragma once
// The game speed and the two system setting values. The values come from the game services'
// two selections when the block is made; the game-mode listener overwrites all three at set-up.
// Key "SYSTEMSETTINGS", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct SystemSettings
{
    SystemSettings();

    // Stores a setting 0..4 (online matches store 2).
    void SetGameSpeed(std::uint8_t setting);
    // With r the logic frame rate: r - 6 + 3 × setting, r + 12 above 4.
    std::uint32_t TickRateForSpeed() const;

    std::uint8_t gameSpeed = 0;
    std::int32_t values[2] = {};
};

class SystemSettingsRef : public ReferenceCopy<SystemSettings>
{
public:
    const char* GetName() const override { return "SYSTEMSETTINGS"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
