#pragma once
// The resource manager: one per renderer. It caches every resource under its key, so that a file is
// loaded once and shared; it moves new resources through prepare, load and set-up, each on its own
// single-worker pool, so that dependencies are set up before the resources that need them; and it
// defers the final release of cached resources to its per-frame update, so that a resource released
// and requested again before that update is reused.
#include "vorta/rs/Resource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vorta
{
namespace rs
{
class ResourceManager : public RenderAllocated
{
public:
    enum LoadFlags : std::uint32_t
    {
        kResident = 0x1, // the cache keeps the resource for the rest of the run
        kNoWait = 0x4,   // return at once instead of waiting while the resource loads
    };
    static constexpr std::uint32_t kPoolCount = 3;

    // 0; 0x8000002 when it exists; 0x8000009 when it cannot be made.
    static Result Create();
    // 0; 0x8000004 when there is none.
    static Result Destroy();
    static ResourceManager* GetInstance();

    // The cached resource of the path, or a new one of the type whose stages are queued; empty when
    // the type is unknown, not a resource or has no factory.
    RenderEntityPtr<Resource> Load(std::uint32_t typeId, const String& path, std::uint32_t flags);
    // Loads and sets up on the calling thread; empty on any failure (nothing is cached then).
    RenderEntityPtr<Resource> LoadFromMemory(std::uint32_t typeId, const ResourceKey& key, const void* data,
                                             std::uint64_t size, std::uint32_t flags);
    // A resource under a new anonymous key, cached, with no stage queued.
    RenderEntityPtr<Resource> CreateAnonymous(std::uint32_t typeId, const void* data);
    RenderEntityPtr<Resource> Find(const ResourceKey& key);
    // Pool 0, 1 or 2; anything else, and a null job, is ignored.
    void Enqueue(ResourceManagerJob* job, std::uint32_t pool);

    // Reload checks of the watch list, then the deferred releases.
    void Update();
    void ProcessReleases();
    bool IsBusy();
    void WaitIdle();
    // Asks the next Update to compare the resource's file time with the one recorded at its set-up
    // and reload it when it changed.
    void RequestChangeCheck(Resource* resource);

    // Whether the calling thread is one of the pools' workers (which must not wait for work that
    // only they can do).
    static bool IsWorkerThread();

    // For ReleaseRenderEntity: the reference moves into the release list being filled.
    void AppendRelease(RenderEntity* entity);

    // Diagnostics and tests.
    std::size_t GetCacheSize();
    std::size_t GetDeadCount();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    ~ResourceManager();

private:
    ResourceManager();

    struct CacheEntry
    {
        RenderEntityPtr<Resource> resource;
        std::uint32_t flags = 0;
    };
    struct Pools;

    RenderEntityPtr<Resource> CreateResource(std::uint32_t typeId, const ResourceKey& key, const void* data);
    void Register(const ResourceKey& key, Resource* resource, std::uint32_t entryFlags);
    RenderEntityPtr<Resource> FindLocked(const ResourceKey& key);
    Result PrepareDependencies(Resource* resource, ResourceLoadContext& context,
                               std::vector<RenderEntityPtr<Resource>>& collected, std::uint32_t rootFlags);
    void WaitUnlessNoWait(Resource* resource, std::uint32_t flags);
    void Shutdown();

    friend class PrepareResourceRequest;
    friend class LoadResourceRequest;
    friend class SetupResourceRequest;

    CriticalSection m_lock;
    CriticalSection m_listLocks[2];
    std::uint32_t m_filling = 0;
    std::map<ResourceKey, CacheEntry> m_cache;
    std::vector<RenderEntityPtr<Resource>> m_watch;
    std::vector<RenderEntity*> m_releaseLists[2];
    std::vector<RenderEntity*> m_dead;
    std::unique_ptr<Pools> m_pools;
};

// 0; 0x8000006 when nothing was requested (state 0); otherwise sleeps 100 ms at a time while the
// entity is loading.
Result WaitUntilLoaded(const RenderEntity* entity);

// The stage requests, each holding the resource and its load context.
class ResourceRequest : public ResourceManagerJob
{
public:
    ResourceRequest(Resource* resource, ResourceLoadContext* context) : m_resource(resource), m_context(context) {}

protected:
    RenderEntityPtr<Resource> m_resource;
    zeb::SharedPtr<ResourceLoadContext> m_context;
};

class PrepareResourceRequest final : public ResourceRequest
{
public:
    using ResourceRequest::ResourceRequest;
    Result Execute() override;
};

class LoadResourceRequest final : public ResourceRequest
{
public:
    using ResourceRequest::ResourceRequest;
    Result Execute() override;
};

class SetupResourceRequest final : public ResourceRequest
{
public:
    using ResourceRequest::ResourceRequest;
    Result Execute() override;
};
} // namespace rs
} // namespace vorta
