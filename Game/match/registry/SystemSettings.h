#pragma once
// The game speed and the two system setting values.
// Key "SYSTEMSETTINGS", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct SystemSettings
{
    // Its fields are laid out with the accessors that read and write them.
};

class SystemSettingsRef : public ReferenceCopy<SystemSettings>
{
public:
    const char* GetName() const override { return "SYSTEMSETTINGS"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
