#pragma once
// The state of one entity load: which new entity and handle stand for an entity address written in
// the file, the load's string and path dictionary, the file references the load met, and the objects
// to be told once the load has finished.
//
// Written addresses and new addresses share the handle map: written addresses are entered with 1
// added. Entities are at least 2-aligned, so the two kinds of key never meet.
//
// Threads: the finalizer list and the callback queue may be filled from the threads that construct
// entities and drained by the reader's thread; each has its own mutex and no operation holds both.
// The maps and the dictionary belong to the reader's thread.
#include "zeb/entity/Entity.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/kernel/string/StringId.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/thread/Mutex.h"
#include "zeb/reflection/string/LoadDictionary.h"
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zeb
{
class EntityLoadContext;

// A step run after a load's entities have been made (for example computing world coordinates of
// loaded transforms). A callback that must run once more sets `again` and the seconds it asks to wait.
class EntityLoadCallback : public SharedObject
{
public:
    virtual void Execute(EntityLoadContext& context) = 0;

    double wait = 0.0;
    bool again = false;
};

// An object told once the whole load has finished (link binding and the like).
class EntityLoadFinalizer : public SharedObject
{
public:
    virtual void Finalize() = 0;
};

// The optional lookup a load request supplies for values only it can turn into objects.
class EntityLoadResolver
{
public:
    virtual ~EntityLoadResolver() = default;
    virtual void* Resolve(std::uint64_t value) = 0;
};

// The file references of one load, each path once, in the order they were first met.
class EntityLoadFileCollector
{
public:
    EntityLoadFileCollector() = default;
    EntityLoadFileCollector(const EntityLoadFileCollector&) = delete;
    EntityLoadFileCollector& operator=(const EntityLoadFileCollector&) = delete;

    // True when the path is new to this load (the empty path included).
    bool Add(const Path& path);
    bool Contains(const Path& path) const;
    std::size_t GetCount() const;
    // A copy, so the list can be walked while readers still add.
    std::vector<Path> GetPaths() const;

private:
    mutable Mutex m_lock;
    std::vector<Path> m_paths;
    std::set<std::uint64_t> m_ids;
};

// The load is also the dictionary its string and path values restore themselves from, so the
// context can be handed to anything that reads through a StringDictionary.
class EntityLoadContext : public StringDictionary
{
public:
    using Handler = impl::HandlerT<Entity>;

    EntityLoadContext() : EntityLoadContext(nullptr, nullptr, 0, 0, nullptr) {}
    // `request` is the load request that made the context and is not owned; nor is the resolver,
    // which must outlive the context. The name is copied.
    EntityLoadContext(void* request, EntityLoadResolver* resolver, std::uint32_t value0, std::uint32_t value1,
                      const char* name);
    EntityLoadContext(const EntityLoadContext&) = delete;
    EntityLoadContext& operator=(const EntityLoadContext&) = delete;
    ~EntityLoadContext();

    void* GetRequest() const { return m_request; }
    EntityLoadResolver* GetResolver() const { return m_resolver; }
    std::uint32_t GetValue0() const { return m_value0; }
    std::uint32_t GetValue1() const { return m_value1; }
    const char* GetName() const { return m_name.c_str(); }

    // ---- Entities by written address ----
    void SetEntity(std::uint64_t writtenAddress, void* memory);
    // Null for an address the load made no entity for.
    void* FindEntity(std::uint64_t writtenAddress) const;

    // ---- Handles ----
    // Keeps one reference on the handler while the context lives; a null handler removes the key.
    void SetHandle(std::uint64_t key, Handler* handler);
    // Enters the handler under the new entity's memory and under the written address + 1.
    void ReserveHandle(std::uint64_t writtenAddress, const void* memory, Handler* handler);
    // The handler reserved for the entity at that memory address; null when none was.
    Handler* FindHandle(const void* memory) const;
    // The handler entered for a written address (under written address + 1); null when none was.
    Handler* FindWrittenHandle(std::uint64_t writtenAddress) const;

    // ---- Dictionary (AddString and FindString come from StringDictionary) ----
    void AddPath(std::uint64_t pathId, const KernelString& text) { AddPathText(pathId, text); }
    const KernelString& FindPath(std::uint64_t pathId) const { return FindPathText(pathId); }

    // Null without a resolver.
    void* Resolve(std::uint64_t value) const;

    // ---- Finalizers ----
    void AddDeferred(const SharedPtr<EntityLoadFinalizer>& finalizer);
    // Tells every finalizer in the order they were added, then drops them all. Finalizers added while
    // this runs wait for the next call.
    void RunDeferred();
    std::size_t GetDeferredCount() const;

    // ---- Post-load callbacks, first in, first out ----
    void PushCallback(const SharedPtr<EntityLoadCallback>& callback);
    // The front callback, removed from the queue; empty when none is queued.
    SharedPtr<EntityLoadCallback> PopCallback();
    bool HasCallbacks() const;

private:
    std::map<std::uint64_t, void*> m_entities;
    std::map<std::uint64_t, SharedPtr<Handler>> m_handles;
    void* m_request;
    EntityLoadResolver* m_resolver;
    std::uint32_t m_value0;
    std::uint32_t m_value1;
    std::string m_name;
    std::vector<SharedPtr<EntityLoadFinalizer>> m_deferred;
    mutable Mutex m_deferredLock;
    std::deque<SharedPtr<EntityLoadCallback>> m_callbacks;
    mutable Mutex m_callbackLock;
};
} // namespace zeb
