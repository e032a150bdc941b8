#pragma once
// The record of match events.
// Key "RECORD", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct RecordInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class RecordInfoRef : public ReferencePointer<RecordInfo>
{
public:
    const char* GetName() const override { return "RECORD"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
