#pragma once
// The framework's reading of a platform wait, shared by events and semaphores.
#include "platform/Sync.h"
#include "vorta/system/Result.h"

namespace vorta::impl
{
inline Result FromWait(platform::WaitResult wait)
{
    switch (wait)
    {
    case platform::WaitResult::Signalled:
        return result::kOk;
    case platform::WaitResult::Timeout:
        return result::kSyncNotSignalled;
    case platform::WaitResult::Failed:
        break;
    }
    return result::kSyncWaitFailed;
}

// Waits without a limit; 0x18000003 when the object was never created.
template <class Handle> Result WaitWithoutLimit(Handle* handle)
{
    if (handle == nullptr)
        return result::kSyncNeverCreated;
    for (;;)
    {
        const platform::WaitResult wait = handle->Wait(platform::kInfinite);
        if (wait != platform::WaitResult::Timeout)
            return FromWait(wait);
    }
}

template <class Handle> Result WaitWithTimeout(Handle* handle, std::uint32_t timeoutMs)
{
    if (handle == nullptr)
        return result::kSyncNeverCreated;
    return FromWait(handle->Wait(timeoutMs));
}
} // namespace vorta::impl
