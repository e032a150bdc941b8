#include "vorta/game/name/Name.h"

#include "vorta/system/heap/Heap.h"
#include "vorta/system/thread/CriticalSection.h"
#include "vorta/system/thread/ReadWriteLock.h"

#include <cstring>
#include <new>
#include <set>

namespace vorta::game
{
namespace
{
// Records and their texts come from heap 1, the set's nodes from heap 2.
constexpr heap::HeapId kRecordHeap{1};
constexpr heap::HeapId kNodeHeap{2};

template <typename T> struct NodeAllocator
{
    using value_type = T;
    NodeAllocator() = default;
    template <typename U> NodeAllocator(const NodeAllocator<U>&) {}
    T* allocate(std::size_t n)
    {
        void* p =
            n > static_cast<std::size_t>(-1) / sizeof(T) ? nullptr : heap::Allocate(kNodeHeap, n * sizeof(T));
        if (p == nullptr)
        {
            throw std::bad_alloc();
        }
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) { heap::Free(kNodeHeap, p); }
    template <typename U> bool operator==(const NodeAllocator<U>&) const { return true; }
};

int CompareRecords(std::uint32_t hashA, std::uint32_t lengthA, const char* textA, std::uint32_t hashB,
                   std::uint32_t lengthB, const char* textB)
{
    if (hashA != hashB)
    {
        return hashA < hashB ? -1 : 1;
    }
    if (lengthA != lengthB)
    {
        return lengthA < lengthB ? -1 : 1;
    }
    return lengthA == 0 ? 0 : std::memcmp(textA, textB, lengthA); // memcmp compares as unsigned
}

struct RecordLess
{
    using is_transparent = void;
    struct Key
    {
        std::uint32_t hash;
        std::uint32_t length;
        const char* text;
    };
    static Key KeyOf(const NameRecord* r) { return {r->hash, r->length, r->text}; }
    static Key KeyOf(const Key& k) { return k; }
    template <typename A, typename B> bool operator()(const A& a, const B& b) const
    {
        const Key ka = KeyOf(a);
        const Key kb = KeyOf(b);
        return CompareRecords(ka.hash, ka.length, ka.text, kb.hash, kb.length, kb.text) < 0;
    }
};

using RecordSet = std::set<NameRecord*, RecordLess, NodeAllocator<NameRecord*>>;

struct Pool
{
    RecordSet set;
    ReadWriteLock lock;
};

NameRecord g_emptyRecord{nullptr, 0, 0, {0}, 0, 0};

// Starts and ends are rare and may race with each other; a constant-initialised section keeps the
// counter and the building of the pool together whatever the order of static initialisers.
constinit CriticalSection g_startLock;
std::uint32_t g_startCount = 0;
alignas(Pool) unsigned char g_poolStorage[sizeof(Pool)];
std::atomic<Pool*> g_pool{nullptr};

void FreeRecord(NameRecord* r)
{
    r->~NameRecord();
    heap::Free(kRecordHeap, r);
}

// Frees an orphan once its last holder lets go; orphans are outside any pool, so no lock.
void ReleaseOrphan(NameRecord* r)
{
    if (r->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        FreeRecord(r);
    }
}
} // namespace

std::uint32_t NamePool::Hash(const char* text, std::uint32_t length)
{
    if (text == nullptr || length == 0)
    {
        return 0;
    }
    std::uint32_t h =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(text[0])));
    for (std::uint32_t k = 1; k < length; ++k)
    {
        const auto s =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(text[k])));
        h += (k + 1) * s;
    }
    return h;
}

NameRecord* NamePool::GetEmptyRecord()
{
    return &g_emptyRecord;
}

bool NamePool::IsRunning()
{
    return g_pool.load(std::memory_order_acquire) != nullptr;
}

Result NamePool::Initialize()
{
    ScopedLock start(g_startLock);
    if (g_startCount++ > 0)
    {
        return result::kAlreadyStarted;
    }
    heap::Initialize();
    Pool* pool = new (g_poolStorage) Pool();
    g_pool.store(pool, std::memory_order_release);
    return result::kOk;
}

Result NamePool::Finalize()
{
    ScopedLock start(g_startLock);
    if (g_startCount == 0)
    {
        return result::kNotStarted;
    }
    if (--g_startCount > 0)
    {
        return result::kOk;
    }
    Pool* pool = g_pool.load(std::memory_order_acquire);
    {
        ScopedExclusiveLock lock(pool->lock);
        g_pool.store(nullptr, std::memory_order_release);
        // Records in the set always have holders (the last release removes them). Freeing them
        // here would leave those holders pointing at freed memory, so they are cut loose instead.
        for (NameRecord* r : pool->set)
        {
            r->orphaned = 1;
        }
        pool->set.clear();
    }
    pool->~Pool();
    heap::Finalize();
    return result::kOk;
}

std::uint32_t NamePool::GetRecordCount()
{
    Pool* pool = g_pool.load(std::memory_order_acquire);
    if (pool == nullptr)
    {
        return 0;
    }
    ScopedSharedLock lock(pool->lock);
    return static_cast<std::uint32_t>(pool->set.size());
}

NameRecord* NamePool::Intern(TextRef text)
{
    if (text.length == 0)
    {
        return &g_emptyRecord;
    }
    Pool* pool = g_pool.load(std::memory_order_acquire);
    if (pool == nullptr)
    {
        return &g_emptyRecord;
    }
    const std::uint32_t hash = Hash(text.text, text.length);
    ScopedExclusiveLock lock(pool->lock);
    const auto found = pool->set.find(RecordLess::Key{hash, text.length, text.text});
    if (found != pool->set.end())
    {
        (*found)->count.fetch_add(1, std::memory_order_relaxed);
        return *found;
    }
    // One block holds the record and its zero-terminated text.
    const std::size_t size = sizeof(NameRecord) + std::size_t{text.length} + 1;
    void* block = heap::Allocate(kRecordHeap, size);
    if (block == nullptr)
    {
        return &g_emptyRecord;
    }
    char* copy = static_cast<char*>(block) + sizeof(NameRecord);
    std::memcpy(copy, text.text, text.length);
    copy[text.length] = '\0';
    auto* record = new (block) NameRecord{copy, text.length, hash, {1}, 0, 0};
    try
    {
        pool->set.insert(record);
    }
    catch (const std::bad_alloc&)
    {
        FreeRecord(record);
        return &g_emptyRecord;
    }
    return record;
}

void NamePool::Release(NameRecord* record)
{
    if (record == nullptr || record == &g_emptyRecord)
    {
        return;
    }
    // Not the last holder: drop the count without the lock.
    std::int32_t count = record->count.load(std::memory_order_relaxed);
    while (count > 1)
    {
        if (record->count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                                std::memory_order_relaxed))
        {
            return;
        }
    }
    // Possibly the last one: decide under the pool's lock, where interning of the same text also
    // runs, so an intern can never hand out a record that is being removed.
    Pool* pool = g_pool.load(std::memory_order_acquire);
    if (pool == nullptr)
    {
        ReleaseOrphan(record);
        return;
    }
    ScopedExclusiveLock lock(pool->lock);
    if (record->orphaned != 0)
    {
        ReleaseOrphan(record);
        return;
    }
    if (record->count.fetch_sub(1, std::memory_order_acq_rel) != 1 || record->permanence != 0)
    {
        return;
    }
    pool->set.erase(record);
    FreeRecord(record);
}

Name::Name(const Name& other) : m_record(other.m_record)
{
    if (m_record != NamePool::GetEmptyRecord())
    {
        m_record->count.fetch_add(1, std::memory_order_relaxed);
    }
}

Name& Name::operator=(const Name& other)
{
    NameRecord* next = other.m_record;
    if (next != m_record)
    {
        // Count the new record first, so assigning a name to itself through an alias is safe.
        if (next != NamePool::GetEmptyRecord())
        {
            next->count.fetch_add(1, std::memory_order_relaxed);
        }
        NamePool::Release(m_record);
        m_record = next;
    }
    return *this;
}

Name& Name::operator=(Name&& other) noexcept
{
    if (this != &other)
    {
        NamePool::Release(m_record);
        m_record = other.m_record;
        other.m_record = NamePool::GetEmptyRecord();
    }
    return *this;
}

int Name::Compare(const Name& a, const Name& b)
{
    if (a.m_record == b.m_record)
    {
        return 0;
    }
    return CompareRecords(a.m_record->hash, a.m_record->length, a.m_record->text, b.m_record->hash,
                          b.m_record->length, b.m_record->text);
}
} // namespace vorta::game
