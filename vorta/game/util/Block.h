#pragma once
// Typed blocks of the game registry and the handles that bind them.
//
// A block is named by (key name, category): the key is the registry key, the category the name of
// the block inside it, so removing a key removes every block it holds. `Copy<T>` and `Pointer<T>`
// name the two kinds with what BindReference needs of them; `Reference<Kind, T>` is the handle
// that game code holds: it binds once (creating the block when the registry has none yet), counts
// one holder, and caches the read record's address.
#include "vorta/game/util/Game.h"
#include "vorta/jobgraph/reference/Reference.h"
#include "vorta/system/heap/Heap.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorta
{
namespace game
{
namespace util
{
namespace impl
{
// Blocks and their storage live on the registry heap; objects are freed through the thread's
// current heap, which the releases set to the registry heap.
struct Allocator
{
    static void* Allocate(std::size_t size, std::size_t alignment)
    {
        return heap::Allocate(heap::kRegistryHeap, size, alignment);
    }
    static void Free(void* block) { heap::Free(heap::kRegistryHeap, block); }
    static void FreeCurrent(void* block) { heap::Free(heap::GetCurrentHeap(), block); }
};

// A storage allocation that fails is answered by its result code; nothing is printed.
struct Logger
{
    static void StorageFailed(Result, std::size_t) {}
};

template <class T>
class TypedReferenceBase : public jobgraph::reference::TypedReferenceBase<T, registry::Reference>
{
};

template <class Block> void AdoptBlock(registry::Reference** holder, registry::Reference* found)
{
    // A block of another record type under the same names is never handed out as this one.
    if (dynamic_cast<Block*>(found) == nullptr)
        return;
    found->AddRef();
    registry::Reference* previous = *holder;
    *holder = found;
    if (previous != nullptr)
        previous->Release();
}

inline void PrepareNothing() {}
} // namespace impl

template <class T> struct Copy
{
    using Block = jobgraph::reference::Copy<T, impl::Logger, impl::Allocator, impl::TypedReferenceBase<T>>;
    static constexpr std::uint32_t kKind = 3;

    static registry::Reference* Create() { return Block::Create(); }
    static void Adopt(registry::Reference** holder, registry::Reference* found)
    {
        impl::AdoptBlock<Block>(holder, found);
    }
    // A block with a queued commit is let go through the registry, after that commit.
    static bool ReleaseThroughRegistry(registry::Reference* block)
    {
        auto* typed = dynamic_cast<Block*>(block);
        return typed != nullptr && typed->IsCommitPending();
    }
};

template <class T> struct Pointer
{
    using Block = jobgraph::reference::Pointer<T, impl::Logger, impl::Allocator, impl::TypedReferenceBase<T>>;
    static constexpr std::uint32_t kKind = 1;

    static registry::Reference* Create() { return Block::Create(); }
    static void Adopt(registry::Reference** holder, registry::Reference* found)
    {
        impl::AdoptBlock<Block>(holder, found);
    }
    static bool ReleaseThroughRegistry(registry::Reference*) { return false; }
};

// The handle. Fields: attached flag, the block (one count), the cached read and write records.
template <class Kind, class T> class Reference
{
public:
    using Block = typename Kind::Block;
    using Record = T;

    Reference() = default;
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;
    virtual ~Reference() { Release(); }

    // The key name; null where the key is formatted at run time.
    virtual const char* GetName() const { return nullptr; }
    virtual const char* GetCategory() const { return nullptr; }

    // Binds to (name, category) unless already attached (null texts are empty). A binding that
    // finds no registry, or whose block cannot be made, leaves the handle attached and empty.
    void Attach(const char* name, const char* category)
    {
        if (m_attached)
            return;
        BindReference(name != nullptr ? std::string_view(name) : std::string_view(),
                      category != nullptr ? std::string_view(category) : std::string_view(), &m_block,
                      &impl::PrepareNothing, &Kind::Create, &Kind::Adopt, &Kind::ReleaseThroughRegistry);
        m_read = nullptr;
        m_write = nullptr;
        m_attached = true;
    }
    // Attach under the handle's own names.
    void Attach() { Attach(GetName(), GetCategory()); }

    // The read record (attaching under the handle's own names first); null when unbound.
    T* Get()
    {
        if (!m_attached)
            Attach();
        if (m_read == nullptr)
            if (Block* block = GetBlock())
                m_read = static_cast<T*>(block->GetRead());
        return m_read;
    }
    // The write record (the read record for a Pointer block); cached until ClearWrite.
    T* GetWrite()
    {
        if (!m_attached)
            Attach();
        if (m_write == nullptr)
            if (Block* block = GetBlock())
                m_write = static_cast<T*>(block->GetWrite());
        return m_write;
    }
    Result RequestCommit()
    {
        Block* block = GetBlock();
        return block != nullptr ? block->RequestCommit() : Result{0x7000002};
    }

    // The cached read record, without binding.
    T* GetCached() const { return m_read; }
    void ClearCache() { m_read = nullptr; }
    void ClearWrite() { m_write = nullptr; }
    bool IsAttached() const { return m_attached; }
    // The next Attach binds afresh.
    void Detach() { m_attached = false; }
    Block* GetBlock() const { return static_cast<Block*>(m_block); }

    // Lets go of the block (through the registry while a commit is queued) and forgets the caches.
    void Release()
    {
        m_read = nullptr;
        m_write = nullptr;
        if (registry::Reference* block = m_block)
        {
            m_block = nullptr;
            ReleaseReference(block, Kind::ReleaseThroughRegistry(block));
        }
    }

private:
    bool m_attached = false;
    registry::Reference* m_block = nullptr;
    T* m_read = nullptr;
    T* m_write = nullptr;
};

template <class T> class ReferenceCopy : public Reference<Copy<T>, T>
{
public:
    // Publishes the write copy now (the commit listener's direct copy of the core blocks).
    void CopyWriteToRead()
    {
        if (auto* block = this->GetBlock())
            block->CopyWriteToRead();
    }
};

template <class T> class ReferencePointer : public Reference<Pointer<T>, T>
{
};
} // namespace util
} // namespace game
} // namespace vorta
