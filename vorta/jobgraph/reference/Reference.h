#pragma once
// Shared blocks of the game registry: one object per block, counted by its holders (each bound
// handle, the registry's entry, a pending registry release), over a separately counted storage
// record that holds the block's record once (Pointer kind) or twice (Copy kind: a read copy and,
// one record further, a write copy).
//
// The policies supply where the object and its storage live (Allocator), what a failed storage
// allocation is told to (Logger), and the typed base the object derives from (TypedBase).
#include "vorta/game/util/Game.h"
#include "vorta/registry/Reference.h"
#include "vorta/registry/Registry.h"
#include "vorta/system/Result.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace vorta
{
namespace jobgraph
{
namespace reference
{
// A storage record could not be allocated.
constexpr Result kStorageExhausted = 0x6000003;

// The operations every block answers, whatever its kind and record.
class ReferenceBase
{
public:
    // The record readers see; null when the block has no storage.
    virtual void* GetRead() = 0;
    // The record writers change (the same record for a Pointer block); null without storage.
    virtual void* GetWrite() = 0;
    // Null, except for blocks of one byte, which share one empty static object.
    virtual void* GetShared() = 0;
    virtual void Reserved4(void*) {}
    // Copy kind: queues the publication of the write copy at the registry's next commit; a second
    // request before that commit adds nothing and answers non-zero. Pointer kind: nothing, 0.
    virtual Result RequestCommit() = 0;
    virtual std::int32_t Reserved6(void*) { return 1; }
    virtual std::int32_t Reserved7(void*) { return 1; }
    virtual void Reserved8(void*, void*) {}
    virtual void Reserved9(void*, void*) {}
    virtual void Reserved10(void*, void*) {}

protected:
    ~ReferenceBase() = default;
};

// A block over the registry's counted object, with its record type known.
template <class T, class Base> class TypedReferenceBase : public Base, public ReferenceBase
{
public:
    using Record = T;
    T* Read() { return static_cast<T*>(GetRead()); }
    T* Write() { return static_cast<T*>(GetWrite()); }
};

// The storage record: a count, then the copies one after the other.
template <class T, std::size_t Copies> struct Storage
{
    std::atomic<std::int32_t> count{1};
    alignas(T) unsigned char bytes[sizeof(T) * Copies];

    T* At(std::size_t i) { return std::launder(reinterpret_cast<T*>(bytes + sizeof(T) * i)); }
};

namespace impl
{
template <class T> struct OneByteShared
{
    static void* Get() { return nullptr; }
};
template <> struct OneByteShared<unsigned char>
{
    static void* Get()
    {
        static unsigned char shared = 0;
        return &shared;
    }
};

// Storage handling common to both kinds.
template <class T, std::size_t Copies, class Allocator, class Logger> struct StorageOps
{
    using StorageType = Storage<T, Copies>;

    static StorageType* Make()
    {
        void* block = Allocator::Allocate(sizeof(StorageType), alignof(StorageType));
        if (block == nullptr)
            return nullptr;
        auto* storage = new (block) StorageType;
        std::size_t built = 0;
        try
        {
            for (; built < Copies; ++built)
                new (storage->bytes + sizeof(T) * built) T();
        }
        catch (...)
        {
            while (built > 0)
                storage->At(--built)->~T();
            storage->~StorageType();
            Allocator::Free(block);
            return nullptr;
        }
        return storage;
    }

    static void Drop(StorageType* storage)
    {
        if (storage == nullptr || storage->count.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        for (std::size_t i = Copies; i > 0; --i)
            storage->At(i - 1)->~T();
        storage->~StorageType();
        Allocator::Free(storage);
    }

    // Replacing mode drops what is there and allocates anew; ensuring mode allocates only when
    // nothing is there (and answers 0 when something is).
    static Result Allocate(StorageType*& storage, bool replace)
    {
        if (!replace && storage != nullptr)
            return result::kOk;
        Drop(storage);
        storage = Make();
        if (storage != nullptr)
            return result::kOk;
        Logger::StorageFailed(kStorageExhausted, sizeof(StorageType));
        return kStorageExhausted;
    }
};
} // namespace impl

// Copy kind: a read copy and a write copy; a commit assigns the write copy to the read copy.
template <class T, class Logger, class Allocator, class TypedBase> class Copy final : public TypedBase
{
    using Ops = impl::StorageOps<T, 2, Allocator, Logger>;

public:
    using StorageType = typename Ops::StorageType;

    // A new object with its storage; null when the object cannot be allocated. A storage
    // failure leaves an object without storage (its records read as null).
    static Copy* Create()
    {
        void* block = Allocator::Allocate(sizeof(Copy), alignof(Copy));
        if (block == nullptr)
            return nullptr;
        auto* object = new (block) Copy;
        object->AllocateStorage(true);
        return object;
    }

    Result AllocateStorage(bool replace) { return Ops::Allocate(m_storage, replace); }

    void* GetRead() override { return m_storage != nullptr ? m_storage->At(0) : nullptr; }
    void* GetWrite() override { return m_storage != nullptr ? m_storage->At(1) : nullptr; }
    void* GetShared() override { return impl::OneByteShared<T>::Get(); }

    Result RequestCommit() override
    {
        if (m_commit.exchange(1, std::memory_order_acq_rel) != 0)
            return 1;
        registry::Registry* registry = game::util::GetRegistry();
        const Result queued = m_storage == nullptr || registry == nullptr
                                  ? Result{0x7000002}
                                  : registry->QueueCall(m_storage, &CommitCopy, &m_commit);
        // A commit that was never queued must not hold the flag, or no later request would queue.
        if (queued != result::kOk)
            m_commit.store(0, std::memory_order_release);
        return queued;
    }

    bool IsCommitPending() const { return m_commit.load(std::memory_order_acquire) != 0; }
    // The commit itself, for the few callers that publish at once instead of queueing.
    void CopyWriteToRead()
    {
        if (m_storage != nullptr)
            CommitCopy(m_storage);
    }
    StorageType* GetStorage() { return m_storage; }

    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) { Allocator::FreeCurrent(block); }

private:
    Copy() = default;
    ~Copy() override { Ops::Drop(m_storage); }

    static void CommitCopy(void* data)
    {
        auto* storage = static_cast<StorageType*>(data);
        *storage->At(0) = *storage->At(1);
    }

    StorageType* m_storage = nullptr;
    registry::CommitMarker m_commit{0};
};

// Pointer kind: one shared record, read and written in place; nothing to commit.
template <class T, class Logger, class Allocator, class TypedBase> class Pointer final : public TypedBase
{
    using Ops = impl::StorageOps<T, 1, Allocator, Logger>;

public:
    using StorageType = typename Ops::StorageType;

    static Pointer* Create()
    {
        void* block = Allocator::Allocate(sizeof(Pointer), alignof(Pointer));
        if (block == nullptr)
            return nullptr;
        auto* object = new (block) Pointer;
        object->AllocateStorage(true);
        return object;
    }

    Result AllocateStorage(bool replace) { return Ops::Allocate(m_storage, replace); }

    void* GetRead() override { return m_storage != nullptr ? m_storage->At(0) : nullptr; }
    void* GetWrite() override { return GetRead(); }
    void* GetShared() override { return nullptr; }
    Result RequestCommit() override { return result::kOk; }
    StorageType* GetStorage() { return m_storage; }

    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) { Allocator::FreeCurrent(block); }

private:
    Pointer() = default;
    ~Pointer() override { Ops::Drop(m_storage); }

    StorageType* m_storage = nullptr;
};
} // namespace reference
} // namespace jobgraph
} // namespace vorta
