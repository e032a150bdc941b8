#pragma once
// The camera settings of both sides, copied in by the match-mode set-up through bounded setters;
// and the reset values of two small records of the match cameras and replays.
// Key "CAMERASETTINGS", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
struct CameraSettingsRecord
{
    static constexpr std::uint32_t kBytes = 8;

    void Clear();
    // Bytes 0, 1, 3, 4 and 5 take 0..10; the others have no setter.
    bool SetByte(std::uint32_t byte, std::uint8_t value);

    std::uint8_t bytes[kBytes] = {};
};

// Records of the match cameras and replays whose reset values the settings give.
struct CameraResetRecord
{
    std::int32_t first = 0;
    std::int32_t second = 2;
    std::uint8_t flag = 0;
    std::uint8_t pair[2] = {32, 32};

    void Reset() { *this = CameraResetRecord(); }
};

struct ReplayResetRecord
{
    std::uint8_t flag = 0;
    std::int32_t value = 1;

    void Reset() { *this = ReplayResetRecord(); }
};

namespace registry
{
struct CameraSettings
{
    CameraSettingsRecord record;
};

class CameraSettingsRef : public ReferenceCopy<CameraSettings>
{
public:
    const char* GetName() const override { return "CAMERASETTINGS"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
