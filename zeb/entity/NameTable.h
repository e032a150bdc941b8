#pragma once
// zeb::NameTable<V>: named entries kept in the order they were added and found by the 64-bit hash of
// their name. The class registry, the property tables of class information, enumeration items and
// the enumeration registry are name tables. The first entry of a name wins.
#include "zeb/reflection/string/ConstString.h"

#include <cstddef>
#include <cstdint>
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
        const std::uint64_t hash = name.GetHash();
        if (Find(hash) != kNone)
        {
            return false;
        }
        if ((entries_.size() + 1) * 2 > slots_.size())
        {
            Rehash(slots_.empty() ? kFirstSlotCount : slots_.size() * 2);
        }
        entries_.push_back(Entry{name, value});
        Place(hash, static_cast<std::uint32_t>(entries_.size() - 1));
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
        if (slots_.empty())
        {
            return kNone;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = SlotOf(hash, mask);; i = (i + 1) & mask)
        {
            const Slot& slot = slots_[i];
            if (slot.position == kEmptySlot)
            {
                return kNone;
            }
            if (slot.hash == hash)
            {
                return static_cast<std::int32_t>(slot.position);
            }
        }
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
        slots_.clear();
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    // The index: an open-addressed table of (hash, position), at most half full, so a lookup reads
    // one or two neighbouring slots and no tree.
    struct Slot
    {
        std::uint64_t hash;
        std::uint32_t position;
    };
    static constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;
    static constexpr std::size_t kFirstSlotCount = 16;

    static std::size_t SlotOf(std::uint64_t hash, std::size_t mask)
    {
        return static_cast<std::size_t>(hash ^ (hash >> 29)) & mask;
    }

    void Place(std::uint64_t hash, std::uint32_t position)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = SlotOf(hash, mask);
        while (slots_[i].position != kEmptySlot)
        {
            i = (i + 1) & mask;
        }
        slots_[i] = Slot{hash, position};
    }

    void Rehash(std::size_t count)
    {
        slots_.assign(count, Slot{0, kEmptySlot});
        for (std::uint32_t position = 0; position < entries_.size(); ++position)
        {
            Place(entries_[position].name.GetHash(), position);
        }
    }

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
};
} // namespace zeb
