#pragma once
// zeb::NameTable<V>: named entries kept in the order they were added and found by the 64-bit hash of
// their name. The class registry, the property tables of class information, enumeration items and
// the enumeration registry are name tables. The first entry of a name wins.
#include "zeb/reflection/string/ConstString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace zeb
{
template <class V> class NameTable
{
public:
    struct Entry
    {
        ConstString name;
        V value;
    };

    static constexpr std::int32_t kNone = -1;

    explicit NameTable(std::uint32_t capacityHint = 0) { entries_.reserve(capacityHint); }

    // Appends the entry; false (nothing added) when the table already holds the name's hash.
    bool Insert(const ConstString& name, const V& value)
    {
        if (!index_.emplace(name.GetHash(), static_cast<std::uint32_t>(entries_.size())).second)
        {
            return false;
        }
        entries_.push_back(Entry{name, value});
        return true;
    }

    // The value of the entry of the name, appended with a value-initialised value when absent.
    V& FindOrInsert(const ConstString& name)
    {
        const std::int32_t found = Find(name.GetHash());
        if (found != kNone)
        {
            return entries_[static_cast<std::uint32_t>(found)].value;
        }
        Insert(name, V{});
        return entries_.back().value;
    }

    // Position of the entry whose name hashes to `hash` (all 64 bits compared), or kNone.
    std::int32_t Find(std::uint64_t hash) const
    {
        const auto it = index_.find(hash);
        return it == index_.end() ? kNone : static_cast<std::int32_t>(it->second);
    }

    // The value under the hash, or null.
    const V* FindValue(std::uint64_t hash) const
    {
        const std::int32_t found = Find(hash);
        return found == kNone ? nullptr : &entries_[static_cast<std::uint32_t>(found)].value;
    }
    V* FindValue(std::uint64_t hash)
    {
        const std::int32_t found = Find(hash);
        return found == kNone ? nullptr : &entries_[static_cast<std::uint32_t>(found)].value;
    }

    Entry& At(std::uint32_t position) { return entries_[position]; }
    const Entry& At(std::uint32_t position) const { return entries_[position]; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }

    // Destroys every entry name; owners of the values release them first.
    void Clear()
    {
        entries_.clear();
        index_.clear();
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::map<std::uint64_t, std::uint32_t> index_;
};
} // namespace zeb
