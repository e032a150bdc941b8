#pragma once
// The parts of the entity model that reflected values hold: entities with their atomic reference
// count, entity pointers, handles, links, files and file pointers. The entity model proper (class
// registry, loading, scripts) is built elsewhere; it installs its resolvers through the Set...
// functions below and derives its entities from zeb::Entity.
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace zeb
{
class Entity;
class EntityHandle;
class EntityLink;
class EntityPtr;
class EntityLoadContext;
class File;
class KernelString;
struct EntityInfo; // zeb/entity/EntityInfo.h

namespace impl
{
// The shared object a handle refers to. It outlives its entity: when the entity goes the handler
// simply no longer leads to it.
class Handler final : public SharedObject
{
public:
    explicit Handler(Entity* entity);
    std::uint64_t GetId() const { return m_id; }

private:
    friend class zeb::Entity;
    friend class zeb::EntityHandle;

    std::uint64_t m_id;
    Entity* m_entity; // guarded by the handle lock
};
} // namespace impl

// A counted pointer to an entity. Taking a reference is an interlocked increment; the release that
// finds the count at 1 or below and can turn 0 into -1 deletes the entity, so a concurrent revival
// prevents the deletion.
class EntityPtr
{
public:
    EntityPtr() = default;
    EntityPtr(Entity* entity) { Reset(entity); }
    EntityPtr(const EntityPtr& other) { Reset(other.Get()); }
    ~EntityPtr() { Reset(nullptr); }
    EntityPtr& operator=(const EntityPtr& other)
    {
        Reset(other.Get());
        return *this;
    }

    void Reset(Entity* entity);
    Entity* Get() const { return m_entity.load(std::memory_order_acquire); }
    Entity* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const EntityPtr& other) const { return Get() == other.Get(); }

private:
    friend class EntityHandle;
    // Takes over a reference the caller already counted.
    void Adopt(Entity* entity);

    std::atomic<Entity*> m_entity{nullptr};
};

// A shared reference to an entity's handle object.
class EntityHandle
{
public:
    using Resolver = EntityHandle (*)(const KernelString& text);

    EntityHandle() = default;
    explicit EntityHandle(impl::Handler* handler) : m_handler(handler) {}

    static const EntityHandle& GetNull();
    // The handle the engine's resolver names by the text; the null handle without a resolver.
    static EntityHandle Lookup(const KernelString& text);
    static void SetResolver(Resolver resolver);

    bool IsNull() const { return m_handler.Get() == nullptr; }
    impl::Handler* GetHandler() const { return m_handler.Get(); }
    // The entity, with a new reference; null when the handle is null or its entity is gone.
    EntityPtr ToEntity() const;
    // "0x" and two 16-digit hexadecimal numbers; zeros for the null handle.
    String ToText() const;

    bool operator==(const EntityHandle& other) const { return GetHandler() == other.GetHandler(); }

private:
    SharedPtr<impl::Handler> m_handler;
};

class Entity
{
public:
    Entity();
    // Built by a loader in memory it zero-filled; the handle is the one the load context reserved for
    // the address, a new one without a context.
    explicit Entity(EntityLoadContext* context);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity();

    static EntityInfo& ClassInfo();
    virtual const EntityInfo* GetClassInfo() const { return &ClassInfo(); }
    // Called by the last release of an entity pointer.
    virtual void DeleteThis() { delete this; }

    // Whether the class is `info` or derives from it.
    bool IsKindOf(const EntityInfo& info) const;
    EntityHandle GetHandle() const { return m_handle; }
    std::int32_t GetRefCount() const { return m_refCount; }

private:
    friend class EntityPtr;
    friend class EntityHandle;

    volatile std::int32_t m_refCount = 0; // -1 while being deleted
    EntityHandle m_handle;
};

// A reference to an entity by handle, with what a resolver needs to find it when the handle is empty.
class EntityLink
{
public:
    // Finds the target of a link whose handle is empty; null when there is none.
    using Resolver = EntityPtr (*)(const EntityLink& link);

    EntityLink() = default;
    static EntityLink FromEntity(const Entity* entity);
    static void SetResolver(Resolver resolver);

    // The linked entity (a new reference). An empty handle is first resolved through the context or
    // package path, under the link lock, and what is found is kept.
    EntityPtr ToEntity();

    EntityHandle handle;
    void* context = nullptr; // not owned
    Path packagePath;
    Path archivePath;
    String nameInArchive;
};

// An entity standing for a file loaded by the engine.
class File : public Entity
{
public:
    explicit File(const Path& path) : m_path(path) {}
    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }

    const Path& GetPath() const { return m_path; }

    // Callback registrations of file pointers, under the file mutex.
    std::uint64_t AddCallback();
    void RemoveCallback(std::uint64_t key);
    std::size_t GetCallbackCount() const;

private:
    Path m_path;
    std::vector<std::uint64_t> m_callbacks;
    std::uint64_t m_nextKey = 1;
};

// A counted reference to a file entity with the file's path and a callback registration of its own.
template <class T> class FilePtr
{
public:
    // The file entity of a path, or null.
    using Resolver = T* (*)(const Path& path);

    FilePtr() = default;
    explicit FilePtr(T* file) { Set(file); }
    FilePtr(const FilePtr& other) { Set(other.GetFile()); }
    ~FilePtr() { Set(nullptr); }
    FilePtr& operator=(const FilePtr& other)
    {
        if (this != &other)
        {
            Set(other.GetFile());
        }
        return *this;
    }

    static FilePtr ForPath(const Path& path)
    {
        const Resolver resolver = ResolverSlot().load(std::memory_order_acquire);
        return FilePtr(resolver != nullptr ? resolver(path) : nullptr);
    }
    static void SetResolver(Resolver resolver) { ResolverSlot().store(resolver, std::memory_order_release); }

    // Refers to the file (a reference and a registration); the previous file is released.
    void Set(T* file)
    {
        T* old = GetFile();
        if (file == old)
        {
            return;
        }
        if (old != nullptr)
        {
            old->RemoveCallback(m_key);
            m_key = 0;
        }
        EntityPtr keep(file);
        m_file = keep;
        if (file != nullptr)
        {
            m_path = file->GetPath();
            m_key = file->AddCallback();
        }
        else
        {
            m_path = Path();
        }
    }

    T* GetFile() const { return static_cast<T*>(m_file.Get()); }
    const EntityPtr& GetEntity() const { return m_file; }
    const Path& GetPath() const { return m_path; }
    bool IsNull() const { return GetFile() == nullptr; }

private:
    static std::atomic<Resolver>& ResolverSlot()
    {
        static std::atomic<Resolver> slot{nullptr};
        return slot;
    }

    EntityPtr m_file;
    Path m_path;
    std::uint64_t m_key = 0;
};

static_assert(sizeof(EntityPtr) == 8 && sizeof(EntityHandle) == 8);
static_assert(sizeof(EntityLink) == 64 && sizeof(FilePtr<File>) == 32);
} // namespace zeb
