#include "vorta/fileio/impl/Device.h"

#include "vorta/system/thread/CriticalSection.h"

#include <map>

namespace vorta
{
namespace fileio
{
namespace impl
{
namespace
{
struct Tables
{
    CriticalSection resolverLock;
    std::map<std::uint64_t, std::uint64_t> nameAliases;
    std::uint32_t indexAliases[kMaxDevices];

    CriticalSection queueLock;
    jobqueue::Queue* queues[kMaxDevices] = {};
    jobqueue::Queue* callbackQueue = nullptr;

    CriticalSection deviceLock;
    DeviceContext* devices[kMaxDevices] = {};

    CriticalSection settingsLock;
    Settings settings;

    Tables()
    {
        for (std::uint32_t i = 0; i < kMaxDevices; ++i)
            indexAliases[i] = i;
    }
};

Tables& GetTables()
{
    // Never torn down: workers and late handles may still look things up at exit.
    static Tables* tables = new Tables();
    return *tables;
}

template <typename T> void Replace(T*& slot, T* value)
{
    if (value != nullptr)
        value->AddRef();
    T* old = slot;
    slot = value;
    if (old != nullptr)
        old->Release();
}
} // namespace

Settings GetSettings()
{
    Tables& tables = GetTables();
    ScopedLock lock(tables.settingsLock);
    return tables.settings;
}

void SetSettings(const Settings& settings)
{
    Tables& tables = GetTables();
    ScopedLock lock(tables.settingsLock);
    tables.settings = settings;
}

std::uint32_t ResolveDeviceName(std::uint64_t name)
{
    Tables& tables = GetTables();
    ScopedLock lock(tables.resolverLock);
    // Each step moves to a different name; a cycle cannot be longer than the map.
    for (std::size_t steps = 0; steps <= tables.nameAliases.size(); ++steps)
    {
        auto found = tables.nameAliases.find(name);
        if (found == tables.nameAliases.end() || found->second == name)
            return 0;
        if (found->second < kMaxDevices)
            return static_cast<std::uint32_t>(found->second);
        name = found->second;
    }
    return 0;
}

std::uint32_t ResolveDevice(const DeviceId& device)
{
    std::uint32_t index = device.nameHash != 0 ? ResolveDeviceName(device.nameHash) : device.index;
    if (index >= kMaxDevices)
        return 0;
    Tables& tables = GetTables();
    ScopedLock lock(tables.resolverLock);
    for (std::uint32_t steps = 0; steps < kMaxDevices; ++steps)
    {
        std::uint32_t target = tables.indexAliases[index];
        if (target == index)
            return index;
        index = target;
    }
    // An alias cycle without a root: the first device.
    return 0;
}

void SetNameAlias(std::uint64_t name, std::uint64_t target)
{
    Tables& tables = GetTables();
    ScopedLock lock(tables.resolverLock);
    tables.nameAliases[name] = target;
}

void SetIndexAlias(std::uint32_t index, std::uint32_t target)
{
    if (index >= kMaxDevices || target >= kMaxDevices)
        return;
    Tables& tables = GetTables();
    ScopedLock lock(tables.resolverLock);
    tables.indexAliases[index] = target;
}

void ClearAliases()
{
    Tables& tables = GetTables();
    ScopedLock lock(tables.resolverLock);
    tables.nameAliases.clear();
    for (std::uint32_t i = 0; i < kMaxDevices; ++i)
        tables.indexAliases[i] = i;
}

void SetQueue(std::uint32_t index, jobqueue::Queue* queue)
{
    if (index >= kMaxDevices)
        return;
    Tables& tables = GetTables();
    ScopedLock lock(tables.queueLock);
    Replace(tables.queues[index], queue);
}

void SetCallbackQueue(jobqueue::Queue* queue)
{
    Tables& tables = GetTables();
    ScopedLock lock(tables.queueLock);
    Replace(tables.callbackQueue, queue);
}

RefPtr<jobqueue::Queue> GetQueue(std::uint32_t index)
{
    if (index >= kMaxDevices)
        return nullptr;
    Tables& tables = GetTables();
    ScopedLock lock(tables.queueLock);
    return RefPtr<jobqueue::Queue>::Share(tables.queues[index]);
}

RefPtr<jobqueue::Queue> GetCallbackQueue()
{
    Tables& tables = GetTables();
    ScopedLock lock(tables.queueLock);
    return RefPtr<jobqueue::Queue>::Share(tables.callbackQueue);
}

void SetDeviceContext(std::uint32_t index, DeviceContext* context)
{
    if (index >= kMaxDevices)
        return;
    Tables& tables = GetTables();
    ScopedLock lock(tables.deviceLock);
    Replace(tables.devices[index], context);
}

Result EnqueueJob(std::uint32_t index, jobqueue::Job* job, std::uint32_t priority)
{
    if (job == nullptr)
        return result::kFileIoBadArgument;
    RefPtr<jobqueue::Queue> queue = GetQueue(index);
    if (!queue)
    {
        job->Cancel();
        return result::kFileIoBadArgument;
    }
    return queue->Push(job, priority);
}

void RequestQueue(std::uint32_t index)
{
    if (RefPtr<jobqueue::Queue> queue = GetQueue(index))
        queue->Request(kRequestIo);
}

Result EnqueueCallback(jobqueue::Job* job)
{
    if (job == nullptr)
        return result::kOk;
    RefPtr<jobqueue::Queue> queue = GetCallbackQueue();
    if (!queue)
    {
        job->Cancel();
        return result::kFileIoInvalidState;
    }
    return queue->Push(job, 2);
}

Result GetDevice(std::uint32_t index, RefPtr<DeviceContext>* context)
{
    if (index >= kMaxDevices || context == nullptr)
        return result::kFileIoBadArgument;
    Tables& tables = GetTables();
    ScopedLock lock(tables.deviceLock);
    DeviceContext* found = tables.devices[index] != nullptr ? tables.devices[index] : tables.devices[0];
    if (found == nullptr)
        return result::kFileIoBadArgument;
    *context = RefPtr<DeviceContext>::Share(found);
    return result::kOk;
}

CompleteIO::CompleteIO(std::uint32_t index, bool again) : m_again(again)
{
    GetDevice(index, &m_context);
}

CompleteIO::CompleteIO(std::uint32_t index) : CompleteIO(index, true) {}

CompleteIO::CompleteIO(const DeviceId& device) : CompleteIO(ResolveDevice(device), true) {}

Result CompleteIO::Step()
{
    if (m_finished)
        return result::kFileIoInvalidState;
    if (!m_context)
    {
        m_finished = true;
        return result::kFileIoBadArgument;
    }
    auto& backends = m_context->backends;
    if (m_cursor >= backends.size())
    {
        m_finished = true;
        return result::kFileIoNotFound;
    }
    Result r = Execute(*backends[m_cursor]);
    ++m_cursor;
    if (r == result::kOk)
    {
        m_again = false;
        m_found = true;
        return result::kOk;
    }
    if (r == result::kFileIoNotFound || r == result::kFileIoNotHandled)
    {
        if (m_cursor >= backends.size())
        {
            m_finished = true;
            return m_found ? result::kOk : result::kFileIoNotFound;
        }
        m_again = true;
        return result::kOk;
    }
    m_finished = true;
    return r;
}

Result CompleteIO::StepOpenRead()
{
    if (m_finished)
        return result::kFileIoInvalidState;
    if (!m_context)
    {
        m_finished = true;
        return result::kFileIoBadArgument;
    }
    auto& backends = m_context->backends;
    if (m_cursor >= backends.size())
    {
        m_finished = true;
        return result::kFileIoNotFound;
    }
    Result r = Execute(*backends[m_cursor]);
    ++m_cursor;
    if (r == result::kOk)
    {
        m_finished = true;
        m_found = true;
        m_again = false;
        return result::kOk;
    }
    if (r == result::kFileIoNotFound || r == result::kFileIoNotHandled)
    {
        if (m_cursor >= backends.size())
        {
            m_finished = true;
            return result::kFileIoNotFound;
        }
        m_again = true;
        return result::kOk;
    }
    m_finished = true;
    return r;
}

Result CompleteIO::StepAll()
{
    for (;;)
    {
        Result r = StepOpenRead();
        if (r != result::kOk || m_finished)
            return r;
    }
}

Result CompleteIO::StepOpenWrite()
{
    if (m_finished)
        return result::kFileIoInvalidState;
    if (!m_context)
    {
        m_finished = true;
        return result::kFileIoBadArgument;
    }
    auto& backends = m_context->backends;
    if (m_cursor >= backends.size())
    {
        m_finished = true;
        return result::kFileIoNotFound;
    }
    Result r = Execute(*backends[m_cursor]);
    ++m_cursor;
    if (r == result::kFileIoNotHandled && m_cursor < backends.size())
    {
        m_again = true;
        return r;
    }
    m_finished = true;
    m_found = r == result::kOk;
    return r;
}
} // namespace impl
} // namespace fileio
} // namespace vorta
