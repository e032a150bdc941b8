#include "Game/match/registry/PlayerWork.h"

namespace match
{
namespace registry
{
namespace
{
// The record's fields from `values`, keeping its own identity (context, owner and the words after).
void AssignKeepingIdentity(PlayerWork& work, const PlayerWork& values)
{
    const void* context = work.context;
    const void* owner = work.owner;
    const std::int16_t initShort = work.initShort;
    const std::int32_t initWords[2] = {work.initWords[0], work.initWords[1]};
    work = values;
    work.context = context;
    work.owner = owner;
    work.initShort = initShort;
    work.initWords[0] = initWords[0];
    work.initWords[1] = initWords[1];
}
} // namespace

void ResetPlayerWork(PlayerWork& work)
{
    AssignKeepingIdentity(work, PlayerWork());
}

void CopyPlayerWork(PlayerWork& work, const PlayerWork& source)
{
    if (&work != &source)
        AssignKeepingIdentity(work, source);
}

void InitPlayerWork(PlayerWork& work, const void* context, const void* owner, const PlayerWork* source)
{
    ResetPlayerWork(work);
    work.context = context;
    work.owner = owner;
    work.initShort = 0;
    work.initWords[0] = 0;
    work.initWords[1] = 0;
    work.byte31 = 0;
    if (source != nullptr)
        CopyPlayerWork(work, *source);
}
} // namespace registry
} // namespace match
