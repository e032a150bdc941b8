#pragma once
// Renderer resources: the cached data of one file (or of one block made in memory) under a key,
// moved through three stages (prepare, load, set up) by the resource manager.
#include "vorta/rs/FileFactory.h"
#include "vorta/rs/RenderEntity.h"
#include "vorta/system/string/String.h"
#include "vorta/system/thread/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

namespace vorta
{
namespace rs
{
// A file path (named key) or a process-wide serial (anonymous key).
class ResourceKey
{
public:
    ResourceKey() = default;
    static ResourceKey Named(const String& path);
    // Low word: the next value of a process-wide counter; high word: the counter's wrap epoch with
    // the top bit set.
    static ResourceKey MakeAnonymous();

    // The high serial word is not negative and the serial is not all ones.
    bool IsNamed() const
    {
        return static_cast<std::int32_t>(m_serial >> 32) >= 0 && m_serial != ~std::uint64_t{0};
    }
    std::uint64_t GetSerial() const { return m_serial; }
    // The path of a named key; the empty string otherwise.
    const String& GetName() const;

    // Named keys compare by the identity of their interned names; anonymous keys order before
    // named ones and among themselves by serial, high word first.
    friend bool operator<(const ResourceKey& a, const ResourceKey& b);

    // Tests move the counter to exercise the wrap.
    static void SetAnonymousCounter(std::uint32_t counter, std::uint32_t epoch);

private:
    std::uint64_t m_serial = 0;
    String m_name;
};

class ResourceObserver
{
public:
    virtual ~ResourceObserver() = default;
    virtual Result OnResourceChanged() { return 0; }
};

// What Prepare names: a resource of a type under a path, loaded first.
struct DependencyRecord
{
    std::uint32_t typeId = 0;
    String path;
};

// The creation block of every resource: its key and creation data the class interprets.
class ResourceCreationContext : public RenderEntityCreationContext
{
public:
    ResourceCreationContext(const ResourceKey& key, const void* data) : key(key), data(data) {}
    ResourceKey key;
    const void* data;
};

class Resource;

// What a resource's stages read from: a file by path (opened by the first stage that needs it) or a
// memory block, and every resource its prepare step named.
class ResourceLoadContext : public SharedObject
{
public:
    ResourceLoadContext(const String& path, std::uint32_t flags) : flags(flags), path(path) {}
    ResourceLoadContext(const void* data, std::uint64_t size, std::uint32_t flags)
        : fromMemory(1), flags(flags), data(data), size(size)
    {
    }

    std::uint8_t fromMemory = 0;
    std::uint32_t flags = 0;
    String path;
    zeb::SharedPtr<File> source;
    const void* data = nullptr;
    std::uint64_t size = 0;
    std::vector<RenderEntityPtr<Resource>> dependencies;
};

class Resource : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(Resource)
public:
    enum Flags : std::uint32_t
    {
        kCheckPending = 0x1,
        kCached = 0x2,
        kEvicted = 0x4,
    };

    // Copies the key and starts in state Requested.
    explicit Resource(const ResourceCreationContext& context);
    ~Resource() override;

    // Names the resources this one needs before its set-up; the default needs none.
    virtual Result Prepare(std::vector<DependencyRecord>& dependencies, ResourceLoadContext& context);
    virtual Result Load(ResourceLoadContext& context) = 0;
    // Sets the state Ready itself when the resource is complete.
    virtual Result Setup(ResourceLoadContext& context) = 0;
    virtual Result Reload() { return 0; }

    const ResourceKey& GetKey() const { return m_key; }
    std::uint32_t GetFlags() const { return m_flags.load(std::memory_order_acquire); }
    void SetFlags(std::uint32_t bits) { m_flags.fetch_or(bits, std::memory_order_acq_rel); }
    void ClearFlags(std::uint32_t bits) { m_flags.fetch_and(~bits, std::memory_order_acq_rel); }
    bool IsCachedResource() const override { return (GetFlags() & kCached) != 0; }
    std::uint64_t GetTimeStamp() const { return m_timeStamp.load(std::memory_order_acquire); }
    void SetTimeStamp(std::uint64_t stamp) { m_timeStamp.store(stamp, std::memory_order_release); }

    // 0; 0x8000005 for null, 0x8000001 when the set cannot be made, 0x8000003 when present.
    Result AddObserver(ResourceObserver* observer);
    // 0; 0x8000005 for null or an observer not in the set.
    Result RemoveObserver(ResourceObserver* observer);
    // OnResourceChanged on each observer, under the resource's lock.
    void NotifyObservers();

private:
    ResourceKey m_key;
    std::set<ResourceObserver*>* m_observers = nullptr;
    std::atomic<std::uint64_t> m_timeStamp{0};
    std::atomic<std::uint32_t> m_flags{0};
    CriticalSection m_lock;
};

// Work on the manager's pools. Execute answers 0 when finished (the worker deletes the job),
// 0x800000A when the job has queued itself again (kept), 0x8000005 when failed (deleted).
class ResourceManagerJob : public RenderAllocated
{
public:
    virtual ~ResourceManagerJob() = default;
    virtual Result Execute() = 0;
    std::uint32_t stage = 0;
};

// A staged job: one step on each pool in turn, so its set-up step runs after the set-up of every
// resource queued before it.
class ResourceLoaderFence : public ResourceManagerJob
{
public:
    Result Execute() final;
    virtual void PrepareStage() {}
    virtual void LoadStage() {}
    virtual void SetupStage() {}
};
} // namespace rs
} // namespace vorta
