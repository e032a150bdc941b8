#pragma once
// The match analysis.
// Key "ANALYZE", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct AnalyzeInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class AnalyzeInfoRef : public ReferencePointer<AnalyzeInfo>
{
public:
    const char* GetName() const override { return "ANALYZE"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
