#pragma once
// The general match settings of both sides.
// Key "GENERALSETTINGS", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct GeneralSettings
{
    // Its fields are laid out with the accessors that read and write them.
};

class GeneralSettingsRef : public ReferenceCopy<GeneralSettings>
{
public:
    const char* GetName() const override { return "GENERALSETTINGS"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
