#include "zeb/entity/EntityLoadContext.h"

#include "zeb/kernel/thread/ScopedLock.h"

#include <utility>

namespace zeb
{
bool EntityLoadFileCollector::Add(const Path& path)
{
    ScopedLock<Mutex> lock(m_lock);
    if (!m_ids.insert(path.GetId()).second)
    {
        return false;
    }
    m_paths.push_back(path);
    return true;
}

bool EntityLoadFileCollector::Contains(const Path& path) const
{
    ScopedLock<Mutex> lock(m_lock);
    return m_ids.count(path.GetId()) != 0;
}

std::size_t EntityLoadFileCollector::GetCount() const
{
    ScopedLock<Mutex> lock(m_lock);
    return m_paths.size();
}

std::vector<Path> EntityLoadFileCollector::GetPaths() const
{
    ScopedLock<Mutex> lock(m_lock);
    return m_paths;
}

EntityLoadContext::EntityLoadContext(void* request, EntityLoadResolver* resolver, std::uint32_t value0,
                                     std::uint32_t value1, const char* name)
    : m_request(request), m_resolver(resolver), m_value0(value0), m_value1(value1),
      m_name(name != nullptr ? name : "")
{
}

EntityLoadContext::~EntityLoadContext() = default;

void EntityLoadContext::SetEntity(std::uint64_t writtenAddress, void* memory)
{
    m_entities[writtenAddress] = memory;
}

void* EntityLoadContext::FindEntity(std::uint64_t writtenAddress) const
{
    auto found = m_entities.find(writtenAddress);
    return found != m_entities.end() ? found->second : nullptr;
}

void EntityLoadContext::SetHandle(std::uint64_t key, Handler* handler)
{
    if (handler == nullptr)
    {
        m_handles.erase(key);
        return;
    }
    m_handles[key] = handler;
}

void EntityLoadContext::ReserveHandle(std::uint64_t writtenAddress, const void* memory, Handler* handler)
{
    SetHandle(reinterpret_cast<std::uintptr_t>(memory), handler);
    SetHandle(writtenAddress + 1, handler);
}

EntityLoadContext::Handler* EntityLoadContext::FindHandle(const void* memory) const
{
    auto found = m_handles.find(reinterpret_cast<std::uintptr_t>(memory));
    return found != m_handles.end() ? found->second.Get() : nullptr;
}

EntityLoadContext::Handler* EntityLoadContext::FindWrittenHandle(std::uint64_t writtenAddress) const
{
    auto found = m_handles.find(writtenAddress + 1);
    return found != m_handles.end() ? found->second.Get() : nullptr;
}

void* EntityLoadContext::Resolve(std::uint64_t value) const
{
    return m_resolver != nullptr ? m_resolver->Resolve(value) : nullptr;
}

void EntityLoadContext::AddDeferred(const SharedPtr<EntityLoadFinalizer>& finalizer)
{
    if (!finalizer)
    {
        return;
    }
    ScopedLock<Mutex> lock(m_deferredLock);
    m_deferred.push_back(finalizer);
}

void EntityLoadContext::RunDeferred()
{
    // Taken out under the lock and told outside it, so a finalizer may add another (kept for the
    // next call) without walking a list that is changing.
    std::vector<SharedPtr<EntityLoadFinalizer>> finalizers;
    {
        ScopedLock<Mutex> lock(m_deferredLock);
        finalizers.swap(m_deferred);
    }
    for (const SharedPtr<EntityLoadFinalizer>& finalizer : finalizers)
    {
        finalizer->Finalize();
    }
}

std::size_t EntityLoadContext::GetDeferredCount() const
{
    ScopedLock<Mutex> lock(m_deferredLock);
    return m_deferred.size();
}

void EntityLoadContext::PushCallback(const SharedPtr<EntityLoadCallback>& callback)
{
    if (!callback)
    {
        return;
    }
    ScopedLock<Mutex> lock(m_callbackLock);
    m_callbacks.push_back(callback);
}

SharedPtr<EntityLoadCallback> EntityLoadContext::PopCallback()
{
    ScopedLock<Mutex> lock(m_callbackLock);
    if (m_callbacks.empty())
    {
        return SharedPtr<EntityLoadCallback>();
    }
    SharedPtr<EntityLoadCallback> front(std::move(m_callbacks.front()));
    m_callbacks.pop_front();
    return front;
}

bool EntityLoadContext::HasCallbacks() const
{
    ScopedLock<Mutex> lock(m_callbackLock);
    return !m_callbacks.empty();
}
} // namespace zeb
