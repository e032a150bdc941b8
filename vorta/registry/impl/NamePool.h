#pragma once
// Names interned once per registry. A handle counts as one holder of its pool record; the last
// holder's drop removes the record. The empty name is a permanent record outside the pool.
#include "vorta/registry/util/AVLTree.h"
#include "vorta/system/thread/ReadWriteLock.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorta::registry::impl
{
struct NameRecord
{
    char* text; // heap-6 copy with a terminating zero
    std::uint32_t length;
    std::uint32_t hash;
    std::atomic<std::uint32_t> count;
};

// A searched-for name, hashed once.
struct NameProbe
{
    explicit NameProbe(std::string_view name);
    const char* text;
    std::uint32_t length;
    std::uint32_t hash;
};

// By hash, then length, then bytes (unsigned).
inline int CompareName(std::uint32_t hash, std::uint32_t length, const char* text, const NameRecord& b)
{
    if (hash != b.hash)
        return hash < b.hash ? -1 : 1;
    if (length != b.length)
        return length < b.length ? -1 : 1;
    return length == 0 ? 0 : std::memcmp(text, b.text, length);
}

class NamePool;

class Name
{
public:
    Name();
    Name(NameRecord* record, NamePool* pool) : m_record(record), m_pool(pool) {}
    Name(const Name& other);
    Name& operator=(const Name& other) = delete;
    ~Name();

    const NameRecord& Record() const { return *m_record; }
    const char* Text() const { return m_record->text; }
    bool IsEmpty() const { return m_record->length == 0; }

private:
    NameRecord* m_record;
    NamePool* m_pool;
};

struct NameCompare
{
    int operator()(const NameProbe& a, const Name& b) const
    {
        return CompareName(a.hash, a.length, a.text, b.Record());
    }
    int operator()(const Name& a, const Name& b) const
    {
        return CompareName(a.Record().hash, a.Record().length, a.Record().text, b.Record());
    }
};

class NamePool
{
public:
    NamePool();
    ~NamePool();
    NamePool(const NamePool&) = delete;
    NamePool& operator=(const NamePool&) = delete;

    // Interns the text; false when its copy cannot be made (out of memory).
    bool Intern(std::string_view text, Name* out);
    // The permanent empty name.
    static NameRecord* EmptyRecord();
    // For tests: whether the name is in the pool (the empty name always is), and the pool's size.
    bool Contains(std::string_view text);
    std::uint32_t Count();

private:
    friend class Name;
    void AddHolder(NameRecord* record);
    void DropHolder(NameRecord* record);

    struct RecordCompare
    {
        int operator()(const NameProbe& a, const NameRecord& b) const
        {
            return CompareName(a.hash, a.length, a.text, b);
        }
        int operator()(const NameRecord& a, const NameRecord& b) const
        {
            return CompareName(a.hash, a.length, a.text, b);
        }
    };
    struct Empty
    {
    };
    using Tree = util::avl::AVLTree<NameRecord, Empty, RecordCompare>;

    ReadWriteLock m_lock;
    Tree m_tree;
};
} // namespace vorta::registry::impl
