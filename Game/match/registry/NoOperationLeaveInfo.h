#pragma once
// Idle-input bookkeeping of the controller seats.
// Key "NO_OPERATION_LEAVE", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct NoOperationLeaveInfo
{
    // Eleven words; the fourth is a limit in milliseconds.
    std::int32_t words[11] = {0, 0, 0, 60000, 0, 0, 0, 0, 0, 0, 0};

    void Reset() { *this = NoOperationLeaveInfo(); }
};

class NoOperationLeaveInfoRef : public ReferenceCopy<NoOperationLeaveInfo>
{
public:
    const char* GetName() const override { return "NO_OPERATION_LEAVE"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
