#pragma once
// The general match settings of both sides: the users' play options, copied in by the match-mode
// set-up and the overlay through bounded setters.
// Key "GENERALSETTINGS", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
struct GeneralSettingsRecord
{
    static constexpr std::uint32_t kBytes = 14;

    GeneralSettingsRecord() { Init(); }
    void Init();
    // Stores the value when it is in the byte's accepted range; byte 1 has no setter.
    bool SetByte(std::uint32_t byte, std::uint8_t value);
    // The overlay's option for byte 0: 0, 1, 3, 4 and 5 stand for themselves, anything else is 2.
    void SetByte0FromOption(std::int32_t option);

    std::uint8_t bytes[kBytes] = {};
};

namespace registry
{
struct GeneralSettings
{
    GeneralSettingsRecord record;
};

class GeneralSettingsRef : public ReferenceCopy<GeneralSettings>
{
public:
    const char* GetName() const override { return "GENERALSETTINGS"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
