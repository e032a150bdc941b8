#pragma once
// Render entities: every object the API-neutral renderer hands out is a counted render entity with a
// load state, a last error, a weak handle and a registered type record. Classes are created by the
// name of their type record, so that the graphics back end can bind its own implementation to an
// API-neutral class by installing its factory in that class's record.
//
// Counts move in steps of 2; the lowest bit of the count word is the resource manager's release
// mark and never part of the count.
#include "vorta/rs/RenderMemory.h"
#include "vorta/system/Result.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace vorta
{
namespace rs
{
class SharedObject : public RenderAllocated
{
public:
    SharedObject() = default;
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;
    virtual ~SharedObject();
    // Deletes the object with heap 1 current.
    virtual void Destroy();

    void AddRef() { m_count.fetch_add(2, std::memory_order_relaxed); }
    // Adds a reference only while the count (mark aside) is not zero; false for a dying object.
    bool TryAddRef();
    void Release()
    {
        if (m_count.fetch_sub(2, std::memory_order_acq_rel) <= 2)
            Destroy();
    }
    // The raw word: twice the holders, plus the release mark.
    std::int32_t GetCount() const { return m_count.load(std::memory_order_acquire); }
    std::atomic<std::int32_t>& CountWord() { return m_count; }

private:
    std::atomic<std::int32_t> m_count{0};
};

// Values of the load state.
struct LoadState
{
    enum : std::int32_t
    {
        None = 0,      // constructed; nothing requested
        Requested = 1, // waiting for its prepare step or its initialisation
        Waiting = 3,   // waits until the entities it depends on are ready
        Loading = 4,   // its data is being loaded or set up
        Ready = 5,
        Failed = 6, // the last error holds the failing step's result
    };
};

class RenderEntity;
class RenderEntityCreationContext;

// A weak reference to one entity: Lock answers a counted holder while the entity lives.
class RenderEntityHandleT : public SharedObject
{
public:
    explicit RenderEntityHandleT(RenderEntity* entity) : m_entity(entity) {}
    // Empty once the entity is destroyed or being destroyed.
    zeb::SharedPtr<RenderEntity> Lock();

private:
    friend class RenderEntity;
    RenderEntity* m_entity;
    zeb::SpinLock m_lock;
};

using RenderEntityFactory = zeb::SharedPtr<RenderEntity>& (*)(zeb::SharedPtr<RenderEntity>& out,
                                                               const RenderEntityCreationContext& context);

// One static record per class. The registry is a map from id to record, made and destroyed with
// the renderer; it is written only during the renderer's start and read without a lock afterwards.
struct RenderEntityType
{
    std::uint32_t id = 0;
    std::uint32_t parentId = 0;
    RenderEntityFactory factory = nullptr;
    const char* name = nullptr;
    std::uint32_t size = 0;

    // Counter to 1 and an empty map.
    static void CreateTypeRegistry();
    static void DestroyTypeRegistry();
    static bool HasTypeRegistry();
    // record.id = counter, counter + 1, map[id] = record.
    static void Register(RenderEntityType& record);
    static void SetName(RenderEntityType& record, const char* name) { record.name = name; }
    static void SetSize(RenderEntityType& record, std::uint32_t size) { record.size = size; }
    static void SetFactory(RenderEntityType& record, RenderEntityFactory factory) { record.factory = factory; }
    // Stores the parent id unless it names this very record (an id nobody registered is stored).
    static void SetParent(RenderEntityType& record, std::uint32_t parentId);
    static RenderEntityType* FindType(std::uint32_t id);
    // True when id is the record's or an ancestor's id.
    static bool IsKindOf(const RenderEntityType* record, std::uint32_t id);
    static RenderEntityFactory GetFactory(const RenderEntityType* record)
    {
        return record != nullptr ? record->factory : nullptr;
    }
};

// Register, SetName, SetSize, SetParent and, when given, SetFactory.
void RegisterClassType(RenderEntityType& record, const char* name, std::uint32_t size, std::uint32_t parentId,
                       RenderEntityFactory factory = nullptr);
// A back-end class: its own record gets an id, a name and a size but no parent and no factory; its
// factory goes into the API-neutral class's record, whose id the back-end class answers.
void RegisterImplementation(RenderEntityType& ownRecord, const char* name, std::uint32_t size,
                            RenderEntityType& neutralRecord, RenderEntityFactory factory);

// The base of every parameter block passed to a factory; it lives on the caller's stack.
class RenderEntityCreationContext
{
public:
    RenderEntityCreationContext() = default;
    virtual ~RenderEntityCreationContext();
};

// The one shared empty block for creations that need no parameters; made on first use.
const RenderEntityCreationContext& GetEmptyCreationContext();

// Declares the type record of a class and answers its id from GetTypeId.
#define VORTA_RS_DECLARE_TYPE(Class)                                                                        \
public:                                                                                                     \
    static ::vorta::rs::RenderEntityType& StaticType();                                                    \
    static std::uint32_t StaticTypeId() { return StaticType().id; }                                        \
    std::uint32_t GetTypeId() const override { return StaticTypeId(); }

#define VORTA_RS_DEFINE_TYPE(Class)                                                                         \
    ::vorta::rs::RenderEntityType& Class::StaticType()                                                     \
    {                                                                                                       \
        static ::vorta::rs::RenderEntityType record;                                                       \
        return record;                                                                                      \
    }

class RenderEntity : public SharedObject
{
public:
    RenderEntity();
    ~RenderEntity() override;

    static RenderEntityType& StaticType();
    static std::uint32_t StaticTypeId() { return StaticType().id; }
    virtual std::uint32_t GetTypeId() const { return StaticTypeId(); }

    std::int32_t GetLoadState() const { return m_loadState.load(std::memory_order_acquire); }
    Result GetLastError() const { return m_lastError.load(std::memory_order_acquire); }
    bool IsLoading() const
    {
        const std::int32_t s = GetLoadState();
        return s == LoadState::Requested || s == LoadState::Waiting || s == LoadState::Loading;
    }
    bool IsReady() const { return GetLoadState() == LoadState::Ready; }
    // One compare-and-exchange against the state read once; false when another thread changed it
    // in between (callers do not retry).
    bool SetLoadState(std::int32_t state);
    // A zero code is ignored.
    void SetLastError(Result code);
    const zeb::SharedPtr<RenderEntityHandleT>& GetHandle() const { return m_handle; }
    // Whether the kind-of test of the class's record accepts id.
    bool IsKindOf(std::uint32_t id) const;

    // Resources registered in the manager's cache release through it (RenderEntityPtr).
    virtual bool IsCachedResource() const { return false; }

private:
    std::atomic<std::int32_t> m_loadState{LoadState::None};
    std::atomic<Result> m_lastError{0};
    zeb::SharedPtr<RenderEntityHandleT> m_handle;
};

// A counted holder whose release goes through ReleaseRenderEntity, so that a cached resource can be
// released by the resource manager at its next update rather than at once.
void ReleaseRenderEntity(RenderEntity* entity);

template <class T = RenderEntity> class RenderEntityPtr
{
public:
    RenderEntityPtr() = default;
    RenderEntityPtr(std::nullptr_t) {}
    explicit RenderEntityPtr(T* object) { Reset(object); }
    RenderEntityPtr(const RenderEntityPtr& other) { Reset(other.Get()); }
    template <class U> RenderEntityPtr(const RenderEntityPtr<U>& other) { Reset(other.Get()); }
    RenderEntityPtr(RenderEntityPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~RenderEntityPtr() { Reset(nullptr); }

    RenderEntityPtr& operator=(const RenderEntityPtr& other)
    {
        Reset(other.Get());
        return *this;
    }
    RenderEntityPtr& operator=(RenderEntityPtr&& other) noexcept
    {
        if (this != &other)
        {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old != nullptr)
                ReleaseRenderEntity(old);
        }
        return *this;
    }

    // Takes a reference on the new object before dropping the old one.
    void Reset(T* object = nullptr)
    {
        if (object != nullptr)
            object->AddRef();
        T* old = std::exchange(m_object, object);
        if (old != nullptr)
            ReleaseRenderEntity(old);
    }
    // Takes over a reference the caller already owns.
    static RenderEntityPtr Adopt(T* object)
    {
        RenderEntityPtr p;
        p.m_object = object;
        return p;
    }
    // Gives up the reference without releasing it.
    T* Detach() { return std::exchange(m_object, nullptr); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// A holder of the same object seen as a derived class (the caller knows the class).
template <class T, class U> zeb::SharedPtr<T> StaticCast(const zeb::SharedPtr<U>& from)
{
    return zeb::SharedPtr<T>(static_cast<T*>(from.Get()));
}
template <class T, class U> RenderEntityPtr<T> StaticCast(const RenderEntityPtr<U>& from)
{
    return RenderEntityPtr<T>(static_cast<T*>(from.Get()));
}

// Creation by type: the record's factory with the context, or an empty holder when the record is
// missing or has no factory. Never throws, never waits.
zeb::SharedPtr<RenderEntity> CreateByType(const RenderEntityType* record, const RenderEntityCreationContext& context);
template <class T> zeb::SharedPtr<T> CreateAs(const RenderEntityType& record, const RenderEntityCreationContext& context)
{
    return StaticCast<T>(CreateByType(&record, context));
}

// A factory body: constructs T from the context (Context is the class's block) and stores it in out
// with one reference. An allocation failure leaves out empty.
template <class T, class Context = void>
zeb::SharedPtr<RenderEntity>& MakeEntity(zeb::SharedPtr<RenderEntity>& out, const RenderEntityCreationContext& context)
{
    T* object;
    if constexpr (std::is_void_v<Context>)
    {
        (void)context;
        object = new T();
    }
    else
    {
        object = new T(static_cast<const Context&>(context));
    }
    out.Reset(object);
    return out;
}

// 0x8000006 when the entity was never requested (state 0); otherwise sleeps in steps of 100
// microseconds (at least a millisecond each) while it is loading, then 0.
Result WaitForLoad(const RenderEntity* entity);
} // namespace rs
} // namespace vorta
