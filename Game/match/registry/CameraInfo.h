#pragma once
// The camera state.
// Key "CAMERA", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
// {1.0, four zeros}: a scale and four values of the cameras.
struct ScaleRecord
{
    float scale = 1.0f;
    float values[4] = {};
};

struct CameraInfo
{
    std::int32_t words[2] = {};
    ScaleRecord records[4];
};

class CameraInfoRef : public ReferencePointer<CameraInfo>
{
public:
    const char* GetName() const override { return "CAMERA"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
