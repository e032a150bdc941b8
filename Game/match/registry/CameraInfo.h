#pragma once
// The camera state.
// Key "CAMERA", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct CameraInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class CameraInfoRef : public ReferencePointer<CameraInfo>
{
public:
    const char* GetName() const override { return "CAMERA"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
