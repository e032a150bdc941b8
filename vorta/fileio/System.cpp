#include "vorta/fileio/System.h"

#include "vorta/fileio/FolderBackend.h"
#include "vorta/fileio/impl/Device.h"
#include "vorta/fileio/impl/cache/Cache.h"
#include "vorta/system/thread/CriticalSection.h"

#include <new>

namespace vorta
{
namespace fileio
{
namespace
{
CriticalSection g_systemLock;
bool g_started = false;
std::uint32_t g_queueCount = 0;

void StopLocked()
{
    for (std::uint32_t i = 0; i < g_queueCount; ++i)
    {
        if (RefPtr<impl::jobqueue::Queue> queue = impl::GetQueue(i))
            queue->Stop();
    }
    // Reads wait for their callbacks: stop the callback queue only after the device queues.
    if (RefPtr<impl::jobqueue::Queue> queue = impl::GetCallbackQueue())
        queue->Stop();
    for (std::uint32_t i = 0; i < kMaxDevices; ++i)
    {
        impl::SetQueue(i, nullptr);
        impl::SetDeviceContext(i, nullptr);
    }
    impl::SetCallbackQueue(nullptr);
    impl::ClearAliases();
    impl::cache::Stop();
    g_queueCount = 0;
    g_started = false;
}

Result StartQueue(RefPtr<impl::jobqueue::Queue>* out)
{
    RefPtr<impl::jobqueue::Queue> queue(new (std::nothrow) impl::jobqueue::Queue());
    if (!queue)
        return result::kFileIoOutOfMemory;
    Result r = queue->Start();
    if (r != result::kOk)
        return r;
    *out = std::move(queue);
    return result::kOk;
}
} // namespace

Result StartSystem(const SystemSettings& settings)
{
    if (settings.queueCount == 0 || settings.queueCount > kMaxDevices || settings.maxWrite == 0 ||
        settings.maxRead == 0 || settings.pageSize == 0 || (settings.pageSize & (settings.pageSize - 1)) != 0)
        return result::kFileIoBadArgument;
    ScopedLock lock(g_systemLock);
    if (g_started)
        return result::kFileIoInvalidState;
    impl::Settings values;
    values.cacheBudget = settings.cacheBudget;
    values.maxRead = settings.maxRead;
    values.maxWrite = settings.maxWrite;
    values.pageSize = settings.pageSize;
    impl::SetSettings(values);
    g_started = true;
    g_queueCount = settings.queueCount;
    impl::cache::Start(settings.cacheBudget, settings.pageSize);
    RefPtr<impl::jobqueue::Queue> callbackQueue;
    Result r = StartQueue(&callbackQueue);
    if (r != result::kOk)
    {
        StopLocked();
        return r;
    }
    impl::SetCallbackQueue(callbackQueue.Get());
    for (std::uint32_t i = 0; i < settings.queueCount; ++i)
    {
        RefPtr<impl::jobqueue::Queue> queue;
        r = StartQueue(&queue);
        if (r != result::kOk)
        {
            StopLocked();
            return r;
        }
        impl::SetQueue(i, queue.Get());
    }
    return result::kOk;
}

void StopSystem()
{
    ScopedLock lock(g_systemLock);
    if (g_started)
        StopLocked();
}

bool IsSystemStarted()
{
    ScopedLock lock(g_systemLock);
    return g_started;
}

Result MountDevice(std::uint32_t index, DeviceContext* context)
{
    if (index >= kMaxDevices)
        return result::kFileIoBadArgument;
    impl::SetDeviceContext(index, context);
    return result::kOk;
}

Result MountFolder(std::uint32_t index, const std::string& root)
{
    if (index >= kMaxDevices)
        return result::kFileIoBadArgument;
    RefPtr<DeviceContext> context(new (std::nothrow) DeviceContext());
    if (!context)
        return result::kFileIoOutOfMemory;
    context->backends.push_back(RefPtr<Backend>(new FolderBackend(root)));
    return MountDevice(index, context.Get());
}

void SetDeviceAlias(std::uint64_t name, std::uint64_t target)
{
    impl::SetNameAlias(name, target);
}
} // namespace fileio
} // namespace vorta
