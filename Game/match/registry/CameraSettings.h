#pragma once
// The camera settings of both sides.
// Key "CAMERASETTINGS", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct CameraSettings
{
    // Its fields are laid out with the accessors that read and write them.
};

class CameraSettingsRef : public ReferenceCopy<CameraSettings>
{
public:
    const char* GetName() const override { return "CAMERASETTINGS"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
