#pragma once
// Idle-input bookkeeping of the controller seats.
// Key "NO_OPERATION_LEAVE", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct NoOperationLeaveInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class NoOperationLeaveInfoRef : public ReferenceCopy<NoOperationLeaveInfo>
{
public:
    const char* GetName() const override { return "NO_OPERATION_LEAVE"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
