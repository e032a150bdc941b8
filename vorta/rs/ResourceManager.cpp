#include "vorta/rs/ResourceManager.h"

#include "vorta/rs/Log.h"
#include "zeb/kernel/job/ThreadPool.h"
#include "zeb/kernel/thread/Thread.h"

#include <algorithm>
#include <utility>

namespace zeb
{
// A job that queued itself on the next pool (0x800000A) stays alive; every other answer ends it.
template <> struct ThreadPoolTraits<vorta::rs::ResourceManagerJob*>
{
    static void Run(vorta::rs::ResourceManagerJob* job)
    {
        if (job->Execute() != vorta::result::kRenderNotYet)
            vorta::rs::DeleteRender(job);
    }
};
} // namespace zeb

namespace vorta
{
namespace rs
{
namespace
{
const StringPoolGuard g_resourceManagerStrings;

ResourceManager* g_manager = nullptr;
thread_local bool t_isWorker = false;

// Resources still cached, dead or waiting for release when the manager ends are never destroyed;
// they stay listed here so that they are not lost from sight.
std::vector<RenderEntity*>* g_retired = nullptr;

void Retire(RenderEntity* entity)
{
    if (g_retired == nullptr)
        g_retired = new std::vector<RenderEntity*>();
    g_retired->push_back(entity);
}

std::atomic<std::uint32_t> g_anonymousCounter{0};
std::atomic<std::uint32_t> g_anonymousEpoch{0};

void MarkWorker(zeb::Thread*)
{
    t_isWorker = true;
}

bool IsLoadingState(std::int32_t state)
{
    return state == LoadState::Requested || state == LoadState::Waiting || state == LoadState::Loading;
}
} // namespace

// ---- Keys -----------------------------------------------------------------------------------------

ResourceKey ResourceKey::Named(const String& path)
{
    ResourceKey key;
    key.m_name = path;
    return key;
}

ResourceKey ResourceKey::MakeAnonymous()
{
    std::uint32_t replaced = g_anonymousCounter.load(std::memory_order_acquire);
    std::uint32_t failures = 0;
    while (!g_anonymousCounter.compare_exchange_weak(replaced, replaced + 1, std::memory_order_acq_rel))
    {
        if (++failures > 300)
        {
            zeb::ErrorCode ignored;
            zeb::Thread::Sleep(ignored, 0);
            failures = 0;
        }
    }
    // The counter read again below the value this call replaced: it wrapped, a new epoch begins.
    if (g_anonymousCounter.load(std::memory_order_acquire) < replaced)
        g_anonymousEpoch.fetch_add(1, std::memory_order_acq_rel);
    const std::uint32_t epoch = g_anonymousEpoch.load(std::memory_order_acquire);
    ResourceKey key;
    key.m_serial = (static_cast<std::uint64_t>(epoch | 0x80000000u) << 32) | (replaced + 1u);
    return key;
}

void ResourceKey::SetAnonymousCounter(std::uint32_t counter, std::uint32_t epoch)
{
    g_anonymousCounter.store(counter, std::memory_order_release);
    g_anonymousEpoch.store(epoch, std::memory_order_release);
}

const String& ResourceKey::GetName() const
{
    return IsNamed() ? m_name : String::Empty();
}

bool operator<(const ResourceKey& a, const ResourceKey& b)
{
    const bool an = a.IsNamed();
    const bool bn = b.IsNamed();
    if (an && bn)
        return std::less<const StringRecord*>()(a.m_name.GetRecord(), b.m_name.GetRecord());
    if (an != bn)
        return !an;
    const std::uint32_t ah = static_cast<std::uint32_t>(a.m_serial >> 32);
    const std::uint32_t bh = static_cast<std::uint32_t>(b.m_serial >> 32);
    if (ah != bh)
        return ah < bh;
    return static_cast<std::uint32_t>(a.m_serial) < static_cast<std::uint32_t>(b.m_serial);
}

// ---- Resources ------------------------------------------------------------------------------------

VORTA_RS_DEFINE_TYPE(Resource)

Resource::Resource(const ResourceCreationContext& context) : m_key(context.key)
{
    SetLoadState(LoadState::Requested);
}

Resource::~Resource()
{
    if (m_observers != nullptr)
    {
        heap::ScopedHeap scope(heap::kDefaultHeap);
        delete m_observers;
    }
}

Result Resource::Prepare(std::vector<DependencyRecord>&, ResourceLoadContext&)
{
    return 0;
}

Result Resource::AddObserver(ResourceObserver* observer)
{
    if (observer == nullptr)
        return result::kRenderInvalidArgument;
    ScopedLock hold(m_lock);
    if (m_observers == nullptr)
    {
        m_observers = new (std::nothrow) std::set<ResourceObserver*>();
        if (m_observers == nullptr)
            return result::kRenderStartFailed;
    }
    return m_observers->insert(observer).second ? result::kOk : result::kRenderAlreadyPresent;
}

Result Resource::RemoveObserver(ResourceObserver* observer)
{
    if (observer == nullptr)
        return result::kRenderInvalidArgument;
    ScopedLock hold(m_lock);
    if (m_observers == nullptr || m_observers->erase(observer) == 0)
        return result::kRenderInvalidArgument;
    return result::kOk;
}

void Resource::NotifyObservers()
{
    ScopedLock hold(m_lock);
    if (m_observers == nullptr)
        return;
    for (ResourceObserver* observer : *m_observers)
        observer->OnResourceChanged();
}

Result ResourceLoaderFence::Execute()
{
    ResourceManager* manager = ResourceManager::GetInstance();
    switch (stage)
    {
    case 0:
        PrepareStage();
        break;
    case 1:
        LoadStage();
        break;
    case 2:
        SetupStage();
        return result::kOk;
    default:
        return result::kOk;
    }
    if (manager == nullptr)
        return result::kOk;
    // Nothing of this job may be touched after it is queued: the next pool may already run it.
    manager->Enqueue(this, stage + 1);
    return result::kRenderNotYet;
}

// ---- The manager ----------------------------------------------------------------------------------

struct ResourceManager::Pools
{
    std::unique_ptr<zeb::ThreadPool<ResourceManagerJob*>> pool[kPoolCount];
};

Result ResourceManager::Create()
{
    if (g_manager != nullptr)
        return result::kRenderWrongState;
    ResourceManager* manager = new ResourceManager();
    if (manager == nullptr)
        return result::kRenderCreationFailed;
    g_manager = manager;
    return result::kOk;
}

Result ResourceManager::Destroy()
{
    if (g_manager == nullptr)
        return result::kRenderNotCreated;
    ResourceManager* manager = g_manager;
    manager->Shutdown();
    g_manager = nullptr;
    DeleteRender(manager);
    return result::kOk;
}

ResourceManager* ResourceManager::GetInstance()
{
    return g_manager;
}

bool ResourceManager::IsWorkerThread()
{
    return t_isWorker;
}

ResourceManager::ResourceManager() : m_pools(new Pools())
{
    static const char* const kNames[kPoolCount] = {"vorta::rs::ResourcePrepare", "vorta::rs::ResourceLoad",
                                                   "vorta::rs::ResourceSetup"};
    static const std::uint32_t kPriorities[kPoolCount] = {1500, 1000, 1000};
    for (std::uint32_t i = 0; i < kPoolCount; ++i)
    {
        zeb::ThreadSettings settings(kPriorities[i], 0x10000);
        settings.name = kNames[i];
        settings.startHook = &MarkWorker;
        m_pools->pool[i].reset(new zeb::ThreadPool<ResourceManagerJob*>(&settings, 1));
    }
    for (std::uint32_t i = 0; i < kPoolCount; ++i)
    {
        m_pools->pool[i]->WakeIdleWorkers();
        m_pools->pool[i]->SetWakeOnPush(true);
        zeb::ErrorCode ignored;
        zeb::Thread::Yield(ignored);
    }
}

ResourceManager::~ResourceManager() = default;

void ResourceManager::Shutdown()
{
    WaitIdle();
    for (std::uint32_t i = 0; i < kPoolCount; ++i)
        m_pools->pool[i].reset();
    m_watch.clear();
    ProcessReleases();
    ScopedLock hold(m_lock);
    for (auto& [key, entry] : m_cache)
    {
        if (Resource* resource = entry.resource.Get())
        {
            resource->AddRef();
            resource->ClearFlags(Resource::kCached);
            Retire(resource);
        }
    }
    m_cache.clear();
    for (RenderEntity* entity : m_dead)
        Retire(entity);
    m_dead.clear();
    for (auto& list : m_releaseLists)
    {
        for (RenderEntity* entity : list)
            Retire(entity);
        list.clear();
    }
}

RenderEntityPtr<Resource> ResourceManager::CreateResource(std::uint32_t typeId, const ResourceKey& key,
                                                          const void* data)
{
    const RenderEntityType* record = RenderEntityType::FindType(typeId);
    if (record == nullptr || record->factory == nullptr ||
        !RenderEntityType::IsKindOf(record, Resource::StaticTypeId()))
        return RenderEntityPtr<Resource>();
    const ResourceCreationContext context(key, data);
    zeb::SharedPtr<RenderEntity> made = CreateByType(record, context);
    return RenderEntityPtr<Resource>(static_cast<Resource*>(made.Get()));
}

void ResourceManager::Register(const ResourceKey& key, Resource* resource, std::uint32_t entryFlags)
{
    ScopedLock hold(m_lock);
    if ((resource->GetFlags() & Resource::kCached) != 0)
        return;
    resource->SetFlags(Resource::kCached);
    CacheEntry entry;
    entry.resource.Reset(resource);
    entry.flags = entryFlags;
    // An existing entry under the key stays; the new one is dropped.
    m_cache.emplace(key, std::move(entry));
}

RenderEntityPtr<Resource> ResourceManager::Find(const ResourceKey& key)
{
    ScopedLock hold(m_lock);
    return FindLocked(key);
}

RenderEntityPtr<Resource> ResourceManager::FindLocked(const ResourceKey& key)
{
    const auto it = m_cache.find(key);
    if (it == m_cache.end())
        return RenderEntityPtr<Resource>();
    Resource* resource = it->second.resource.Get();
    const std::int32_t state = resource != nullptr ? resource->GetLoadState() : LoadState::None;
    const bool resident = (it->second.flags & kResident) != 0;
    if (IsLoadingState(state) || state == LoadState::Ready || (state == LoadState::Failed && !resident))
        return RenderEntityPtr<Resource>(resource);
    if (resource != nullptr)
    {
        // Evicted: the caller creates the resource anew; the old one waits on the dead list until
        // nobody else holds it.
        resource->SetLoadState(LoadState::Failed);
        resource->SetLastError(result::kRenderEvicted);
        resource->SetFlags(Resource::kEvicted);
        resource->AddRef();
        m_dead.push_back(resource);
        resource->ClearFlags(Resource::kCached);
    }
    m_cache.erase(it);
    return RenderEntityPtr<Resource>();
}

void ResourceManager::WaitUnlessNoWait(Resource* resource, std::uint32_t flags)
{
    if ((flags & kNoWait) != 0 || resource == nullptr)
        return;
    // A worker waiting for a resource that only the pools can finish would wait for itself.
    if (IsWorkerThread())
    {
        if (resource->IsLoading())
        {
            static std::atomic<bool> noticed{false};
            LogOnce(noticed, "a resource was asked for on a resource worker before it was loaded; the "
                             "worker does not wait for it");
        }
        return;
    }
    WaitForLoad(resource);
}

RenderEntityPtr<Resource> ResourceManager::Load(std::uint32_t typeId, const String& path, std::uint32_t flags)
{
    m_lock.Lock();
    const ResourceKey key = ResourceKey::Named(path);
    if (RenderEntityPtr<Resource> found = FindLocked(key))
    {
        m_lock.Unlock();
        WaitUnlessNoWait(found.Get(), flags);
        return found;
    }
    RenderEntityPtr<Resource> resource = CreateResource(typeId, key, nullptr);
    if (!resource)
    {
        m_lock.Unlock();
        return resource;
    }
    resource->SetLoadState(LoadState::Requested);
    if ((flags & kResident) != 0)
        resource->AddRef(); // the run's own hold, never dropped
    Register(key, resource.Get(), flags & kResident);
    m_lock.Unlock();

    zeb::SharedPtr<ResourceLoadContext> context(new ResourceLoadContext(path, flags));
    if (!context)
    {
        resource->SetLoadState(LoadState::Failed);
        resource->SetLastError(result::kRenderStartFailed);
        return resource;
    }
    Enqueue(new PrepareResourceRequest(resource.Get(), context.Get()), 0);
    WaitUnlessNoWait(resource.Get(), flags);
    return resource;
}

RenderEntityPtr<Resource> ResourceManager::LoadFromMemory(std::uint32_t typeId, const ResourceKey& key,
                                                          const void* data, std::uint64_t size,
                                                          std::uint32_t flags)
{
    RenderEntityPtr<Resource> found = Find(key);
    if (found)
    {
        WaitUnlessNoWait(found.Get(), flags);
        return found;
    }
    RenderEntityPtr<Resource> resource = CreateResource(typeId, key, nullptr);
    zeb::SharedPtr<ResourceLoadContext> context(new ResourceLoadContext(data, size, flags));
    if (!resource || !context)
        return RenderEntityPtr<Resource>();
    // Load and set-up run outside the manager lock: a set-up that loads further resources waits for
    // the pools, whose workers need the lock.
    resource->SetLoadState(LoadState::Loading);
    if (resource->Load(*context) != 0)
        return RenderEntityPtr<Resource>();
    if (resource->Setup(*context) != 0)
        return RenderEntityPtr<Resource>();
    context.Reset(nullptr);
    ScopedLock hold(m_lock);
    // Another thread may have made the same key meanwhile: the first one cached stays.
    if ((found = FindLocked(key)))
        return found;
    if ((flags & kResident) != 0)
        resource->AddRef();
    Register(key, resource.Get(), flags & kResident);
    return resource;
}

RenderEntityPtr<Resource> ResourceManager::CreateAnonymous(std::uint32_t typeId, const void* data)
{
    const ResourceKey key = ResourceKey::MakeAnonymous();
    RenderEntityPtr<Resource> resource = CreateResource(typeId, key, data);
    if (resource)
        Register(key, resource.Get(), 0);
    return resource;
}

void ResourceManager::Enqueue(ResourceManagerJob* job, std::uint32_t pool)
{
    if (job == nullptr || pool >= kPoolCount || !m_pools->pool[pool])
        return;
    job->stage = pool;
    m_pools->pool[pool]->Push(job);
}

Result ResourceManager::PrepareDependencies(Resource* resource, ResourceLoadContext& context,
                                            std::vector<RenderEntityPtr<Resource>>& collected,
                                            std::uint32_t rootFlags)
{
    if (resource->GetLoadState() != LoadState::Requested)
        return result::kOk;
    std::vector<DependencyRecord> records;
    if (const Result r = resource->Prepare(records, context); r != 0)
        return r;
    for (const DependencyRecord& record : records)
    {
        RenderEntityPtr<Resource> dependency;
        {
            ScopedLock hold(m_lock);
            const ResourceKey key = ResourceKey::Named(record.path);
            dependency = FindLocked(key);
            if (!dependency)
            {
                dependency = CreateResource(record.typeId, key, nullptr);
                if (!dependency)
                    return result::kRenderDependencyFailed;
                dependency->SetLoadState(LoadState::Requested);
                Register(key, dependency.Get(), rootFlags & kResident);
            }
            collected.push_back(dependency);
        }
        zeb::SharedPtr<ResourceLoadContext> child(new ResourceLoadContext(record.path, rootFlags));
        if (!child)
            return result::kRenderStartFailed;
        if (const Result r = PrepareDependencies(dependency.Get(), *child, collected, rootFlags); r != 0)
            return r;
        if (dependency->GetLoadState() == LoadState::Requested)
        {
            dependency->SetLoadState(LoadState::Loading);
            Enqueue(new LoadResourceRequest(dependency.Get(), child.Get()), 1);
        }
    }
    return result::kOk;
}

Result PrepareResourceRequest::Execute()
{
    ResourceManager* manager = ResourceManager::GetInstance();
    Resource* resource = m_resource.Get();
    if (manager == nullptr || resource == nullptr || resource->GetLoadState() != LoadState::Requested)
        return result::kOk;
    if (const Result r = manager->PrepareDependencies(resource, *m_context, m_context->dependencies,
                                                      m_context->flags);
        r != 0)
    {
        resource->SetLoadState(LoadState::Failed);
        resource->SetLastError(r);
        return r;
    }
    resource->SetLoadState(LoadState::Loading);
    manager->Enqueue(new LoadResourceRequest(resource, m_context.Get()), 1);
    return result::kOk;
}

Result LoadResourceRequest::Execute()
{
    Resource* resource = m_resource.Get();
    if (resource == nullptr)
        return result::kRenderInvalidArgument;
    if (resource->GetLoadState() != LoadState::Loading)
        return result::kOk;
    if (const Result r = resource->Load(*m_context); r != 0)
    {
        resource->SetLoadState(LoadState::Failed);
        resource->SetLastError(r);
        return result::kRenderInvalidArgument;
    }
    if (ResourceManager* manager = ResourceManager::GetInstance())
        manager->Enqueue(new SetupResourceRequest(resource, m_context.Get()), 2);
    return result::kOk;
}

Result SetupResourceRequest::Execute()
{
    Resource* resource = m_resource.Get();
    if (resource == nullptr || resource->GetLoadState() == LoadState::Failed)
        return result::kRenderInvalidArgument;
    if (const Result r = resource->Setup(*m_context); r != 0)
    {
        resource->SetLoadState(LoadState::Failed);
        resource->SetLastError(r);
    }
    else if (resource->IsReady() && resource->GetKey().IsNamed())
    {
        zeb::SharedPtr<Stat> status;
        vorta::StatFile(status, resource->GetKey().GetName());
        if (status)
            resource->SetTimeStamp(status->GetModifiedTime());
    }
    return result::kOk;
}

// ---- Releases -------------------------------------------------------------------------------------

void ResourceManager::AppendRelease(RenderEntity* entity)
{
    ScopedLock hold(m_lock);
    const std::uint32_t index = m_filling;
    ScopedLock list(m_listLocks[index]);
    m_releaseLists[index].push_back(entity);
}

void ReleaseRenderEntity(RenderEntity* entity)
{
    if (entity == nullptr)
        return;
    if (!entity->IsCachedResource())
    {
        entity->Release();
        return;
    }
    std::atomic<std::int32_t>& word = entity->CountWord();
    const std::int32_t before = word.fetch_or(1, std::memory_order_acq_rel);
    ResourceManager* manager = ResourceManager::GetInstance();
    if ((before & 1) != 0)
    {
        // Another release or the manager's update is at work on this entity: the reference goes to
        // the list being filled and is dealt with at the next update.
        if (manager != nullptr)
            manager->AppendRelease(entity);
        else
            word.fetch_sub(2, std::memory_order_acq_rel);
        return;
    }
    const std::int32_t count = before & ~1;
    if (count > 2 && count != 4)
    {
        std::int32_t seen = word.load(std::memory_order_acquire);
        while (!word.compare_exchange_weak(seen, (seen - 2) & ~1, std::memory_order_acq_rel))
        {
        }
        if (seen <= 3)
            entity->Destroy();
        return;
    }
    // This reference and the cache's (or nothing else): the final release waits for the update, so
    // that a request before it finds the resource again.
    if (manager != nullptr)
        manager->AppendRelease(entity);
    else
        word.fetch_sub(2, std::memory_order_acq_rel);
    word.fetch_and(~1, std::memory_order_acq_rel);
}

void ResourceManager::ProcessReleases()
{
    ScopedLock hold(m_lock);
    for (auto it = m_dead.begin(); it != m_dead.end();)
    {
        RenderEntity* entity = *it;
        const std::int32_t count = entity->GetCount();
        if (count == 2 || count == 3)
        {
            it = m_dead.erase(it);
            entity->Release();
        }
        else
            ++it;
    }
    for (;;)
    {
        const std::uint32_t index = m_filling;
        m_filling ^= 1u;
        std::vector<RenderEntity*> taken;
        {
            ScopedLock list(m_listLocks[index]);
            taken.swap(m_releaseLists[index]);
        }
        if (taken.empty())
            break;
        for (RenderEntity* entity : taken)
        {
            std::atomic<std::int32_t>& word = entity->CountWord();
            const std::int32_t before = word.fetch_or(1, std::memory_order_acq_rel);
            if ((before & 1) != 0)
            {
                ScopedLock list(m_listLocks[m_filling]);
                m_releaseLists[m_filling].push_back(entity);
                continue;
            }
            if ((before & ~1) == 4 && entity->IsCachedResource())
            {
                // Only the list's and the cache's references are left: the resource leaves the cache.
                Resource* resource = static_cast<Resource*>(entity);
                resource->ClearFlags(Resource::kCached);
                const auto it = m_cache.find(resource->GetKey());
                if (it != m_cache.end() && it->second.resource.Get() == resource)
                    m_cache.erase(it);
            }
            std::int32_t seen = word.load(std::memory_order_acquire);
            while (!word.compare_exchange_weak(seen, (seen - 2) & ~1, std::memory_order_acq_rel))
            {
            }
            if (seen <= 3)
                entity->Destroy();
        }
    }
}

void ResourceManager::RequestChangeCheck(Resource* resource)
{
    if (resource == nullptr)
        return;
    ScopedLock hold(m_lock);
    resource->SetFlags(Resource::kCheckPending);
    m_watch.emplace_back(resource);
}

void ResourceManager::Update()
{
    {
        ScopedLock hold(m_lock);
        for (RenderEntityPtr<Resource>& watched : m_watch)
        {
            Resource* resource = watched.Get();
            if ((resource->GetFlags() & Resource::kCheckPending) == 0)
                continue;
            zeb::SharedPtr<Stat> status;
            vorta::StatFile(status, resource->GetKey().GetName());
            if (status)
            {
                const std::uint64_t stamp = status->GetModifiedTime();
                if (stamp != resource->GetTimeStamp() && resource->Reload() == 0)
                    resource->SetTimeStamp(stamp);
            }
            resource->ClearFlags(Resource::kCheckPending);
        }
        m_watch.clear();
    }
    ProcessReleases();
}

bool ResourceManager::IsBusy()
{
    ScopedLock hold(m_lock);
    for (std::uint32_t i = 0; i < kPoolCount; ++i)
    {
        if (!m_pools->pool[i])
            continue;
        if (m_pools->pool[i]->GetWorkCount() != 0 || m_pools->pool[i]->GetActiveWorkers() != 0)
            return true;
    }
    return false;
}

void ResourceManager::WaitIdle()
{
    for (std::uint32_t i = 0; i < kPoolCount; ++i)
    {
        if (m_pools->pool[i])
            m_pools->pool[i]->WaitIdle();
    }
}

std::size_t ResourceManager::GetCacheSize()
{
    ScopedLock hold(m_lock);
    return m_cache.size();
}

std::size_t ResourceManager::GetDeadCount()
{
    ScopedLock hold(m_lock);
    return m_dead.size();
}

Result WaitUntilLoaded(const RenderEntity* entity)
{
    if (entity == nullptr || entity->GetLoadState() == LoadState::None)
        return result::kRenderDependencyFailed;
    while (entity->IsLoading())
    {
        zeb::ErrorCode ignored;
        zeb::Thread::Sleep(ignored, 100);
    }
    return result::kOk;
}
} // namespace rs
} // namespace vorta
