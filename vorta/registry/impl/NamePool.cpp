#include "vorta/registry/impl/NamePool.h"

#include "vorta/registry/Registry.h"

namespace vorta::registry
{
std::uint32_t HashName(std::string_view name)
{
    if (name.empty())
        return 0;
    std::uint32_t h =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(name[0])));
    for (std::size_t i = 1; i < name.size(); ++i)
    {
        const auto c =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(name[i])));
        h += static_cast<std::uint32_t>(i) * c;
    }
    return h;
}
} // namespace vorta::registry

namespace vorta::registry::impl
{
namespace
{
char g_emptyText[1] = {0};
NameRecord g_emptyRecord{g_emptyText, 0, 0, {0}};
} // namespace

NameProbe::NameProbe(std::string_view name)
    : text(name.data()), length(static_cast<std::uint32_t>(name.size())), hash(HashName(name))
{
}

Name::Name() : m_record(NamePool::EmptyRecord()), m_pool(nullptr) {}

Name::Name(const Name& other) : m_record(other.m_record), m_pool(other.m_pool)
{
    if (m_pool != nullptr)
        m_pool->AddHolder(m_record);
}

Name::~Name()
{
    if (m_pool != nullptr)
        m_pool->DropHolder(m_record);
}

NamePool::NamePool() : m_tree(heap::kRegistryHeap) {}

NamePool::~NamePool()
{
    // Every handle is gone by now; whatever is left was leaked by a holder, and goes with the pool.
    m_tree.Clear([](Tree::Node* node) { heap::Free(heap::kRegistryHeap, node->key.text); });
}

NameRecord* NamePool::EmptyRecord()
{
    return &g_emptyRecord;
}

bool NamePool::Intern(std::string_view text, Name* out)
{
    if (text.size() > 0xFFFFFFFFu)
        return false;
    NameRecord* record = EmptyRecord();
    if (!text.empty())
    {
        const NameProbe probe(text);
        ScopedExclusiveLock lock(m_lock);
        auto [node, inserted] = m_tree.Insert(
            probe,
            [&](Tree::Node* n)
            {
                auto* copy = static_cast<char*>(heap::Allocate(heap::kRegistryHeap, probe.length + 1, 1));
                if (copy == nullptr)
                    return false;
                std::memcpy(copy, probe.text, probe.length);
                copy[probe.length] = 0;
                new (&n->key) NameRecord{copy, probe.length, probe.hash, {0}};
                return true;
            });
        (void)inserted;
        if (node == nullptr)
            return false;
        node->key.count.fetch_add(1, std::memory_order_relaxed);
        record = &node->key;
    }
    // Assigned outside the lock: dropping what `out` held may take the lock itself.
    out->~Name();
    new (out) Name(record, record == EmptyRecord() ? nullptr : this);
    return true;
}

bool NamePool::Contains(std::string_view text)
{
    if (text.empty())
        return true;
    ScopedSharedLock lock(m_lock);
    return m_tree.Find(NameProbe(text)) != nullptr;
}

std::uint32_t NamePool::Count()
{
    ScopedSharedLock lock(m_lock);
    return m_tree.Count();
}

void NamePool::AddHolder(NameRecord* record)
{
    record->count.fetch_add(1, std::memory_order_relaxed);
}

void NamePool::DropHolder(NameRecord* record)
{
    // Drops that cannot reach zero need no lock; the last one takes the lock so that interning
    // (which adds holders under it) cannot revive a record while it is being removed.
    std::uint32_t count = record->count.load(std::memory_order_relaxed);
    while (count > 1)
    {
        if (record->count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
            return;
    }
    ScopedExclusiveLock lock(m_lock);
    if (record->count.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Tree::Node* node = m_tree.Find(NameProbe(std::string_view(record->text, record->length)));
    if (node == nullptr)
        return;
    m_tree.Unlink(node);
    char* text = node->key.text;
    node->key.~NameRecord();
    m_tree.FreeNode(node);
    heap::Free(heap::kRegistryHeap, text);
}
} // namespace vorta::registry::impl
