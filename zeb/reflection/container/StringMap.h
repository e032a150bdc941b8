#pragma once
// zeb::StringMap<T>: hash map from zeb::String keys to values that keeps the order in which keys were
// first inserted. Keys are compared on their 48-bit identifiers. All nodes live in three blocks
// (buckets, nodes, values) that are rebuilt on growth: the map never allocates per entry.
//
// Growth is by two slots at a time, so a map filled one key at a time rehashes on every second
// insert; callers that know the final size construct the map with it.
#include "zeb/kernel/module/MemoryCategory.h"
#include "zeb/kernel/string/StringId.h"
#include "zeb/reflection/memory/ContainerMemory.h"
#include "zeb/reflection/memory/ObjectMemoryOperator.h"
#include "zeb/reflection/string/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace zeb
{
namespace impl
{
// One entry slot. The key is constructed only while the slot holds an entry; a free slot links to
// the next free one through chainNext.
struct StringMapNode
{
    ValueMem<String> key;
    std::int32_t prev;
    std::int32_t next;
    std::int32_t chainNext;
    std::int32_t reserved;
};
static_assert(sizeof(StringMapNode) == 32, "map node layout");
} // namespace impl

template <class T, std::uint32_t kBucketsPerSlot = 2> class StringMap
{
    static_assert(kBucketsPerSlot == 2, "every engine string map has two buckets per slot");

public:
    using Node = impl::StringMapNode;
    static constexpr std::size_t kBlockAlignment = 16;
    // Largest capacity whose bucket count still fits 32 bits.
    static constexpr std::uint32_t kMaxCapacity = 0x7FFFFFFFu;

    class Iterator
    {
    public:
        Iterator() = default;
        Iterator(const StringMap* map, std::int32_t index, Node* nodes)
            : map_(map), index_(index), nodes_(nodes)
        {
        }

        std::int32_t Index() const { return index_; }
        bool IsEnd() const { return index_ < 0; }
        const StringMap* Map() const { return map_; }
        // Whether the iterator names an entry its map holds now.
        bool DesignatesEntry() const { return map_ != nullptr && map_->HoldsEntry(index_); }
        const String& Key() const { return nodes_[index_].key.Get(); }
        T& Value() const { return map_->values_[index_]; }

        // Next entry in insertion order.
        Iterator& operator++()
        {
            index_ = nodes_[index_].next;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        const StringMap* map_ = nullptr;
        std::int32_t index_ = -1;
        Node* nodes_ = nullptr;
    };

    StringMap() = default;
    explicit StringMap(std::uint32_t capacity) { Rehash(capacity); }
    StringMap(const StringMap& other) { CopyFrom(other); }
    StringMap(StringMap&& other) noexcept { TakeFrom(other); }
    ~StringMap() { Destroy(); }

    StringMap& operator=(const StringMap& other)
    {
        if (this != &other)
        {
            StringMap copy(other);
            Destroy();
            TakeFrom(copy);
        }
        return *this;
    }
    StringMap& operator=(StringMap&& other) noexcept
    {
        if (this != &other)
        {
            Destroy();
            TakeFrom(other);
        }
        return *this;
    }

    std::uint32_t Size() const { return count_; }
    std::uint32_t Capacity() const { return capacity_; }
    std::uint32_t BucketCount() const { return capacity_ * kBucketsPerSlot; }
    bool IsEmpty() const { return count_ == 0; }
    std::int32_t Head() const { return head_; }
    std::int32_t Tail() const { return tail_; }
    std::int32_t FreeHead() const { return freeHead_; }

    Iterator Begin() const { return Iterator(this, head_, nodes_); }
    // The iterator of the entry in slot `index` (-1: the end); the slot must hold an entry.
    Iterator At(std::int32_t index) const { return Iterator(this, index, nodes_); }
    Iterator End() const { return Iterator(this, -1, nodes_); }
    Iterator begin() const { return Begin(); }
    Iterator end() const { return End(); }

    // True when a new entry was made. A present key keeps its entry and gets the new value only when
    // `replace` is set; the result is then false. Also false, with nothing inserted, when the map is
    // full and its blocks cannot grow.
    bool Insert(const String& key, const T& value, bool replace)
    {
        if (count_ >= capacity_)
        {
            const Iterator present = Find(key.GetId());
            if (!present.IsEnd())
            {
                if (replace)
                {
                    values_[present.Index()] = value;
                }
                return false;
            }
            // Key and value may live in the blocks about to move: keep copies across the growth.
            const String keyCopy(key);
            const T valueCopy(value);
            if (capacity_ > kMaxCapacity - 2 || !Rehash(capacity_ + 2))
            {
                return false;
            }
            return InsertNew(keyCopy, valueCopy);
        }
        const std::uint32_t bucket = BucketOf(key.GetId());
        for (std::int32_t i = buckets_[bucket]; i >= 0; i = nodes_[i].chainNext)
        {
            if (nodes_[i].key.Get().GetId() == key.GetId())
            {
                if (replace)
                {
                    values_[i] = value;
                }
                return false;
            }
        }
        return InsertNew(key, value);
    }

    // Inserts the key just before the entry the position designates, when that entry's key is in this
    // map; otherwise (an end position, a stale one) at the end. A present key gets the value and the
    // result is false; also false, with nothing inserted, when a full map cannot grow.
    bool InsertBefore(const Iterator& position, const String& key, const T& value)
    {
        // The designated key is read before a growth moves the entries.
        bool hasBefore = position.DesignatesEntry();
        const StringId beforeId = hasBefore ? position.Key().GetId() : StringId();
        const Iterator present = Find(key.GetId());
        if (!present.IsEnd())
        {
            values_[present.Index()] = value;
            return false;
        }
        if (count_ >= capacity_)
        {
            const String keyCopy(key);
            const T valueCopy(value);
            if (capacity_ > kMaxCapacity - 2 || !Rehash(capacity_ + 2))
            {
                return false;
            }
            return InsertNew(keyCopy, valueCopy, hasBefore ? Find(beforeId).Index() : -1);
        }
        return InsertNew(key, value, hasBefore ? Find(beforeId).Index() : -1);
    }

    // A copy of the key's value, or `zero` for an absent key.
    T GetOrDefault(const String& key, const T& zero = T()) const
    {
        const Iterator found = Find(key.GetId());
        return found.IsEnd() ? zero : values_[found.Index()];
    }

    Iterator Find(StringId id) const
    {
        if (capacity_ == 0)
        {
            return End();
        }
        for (std::int32_t i = buckets_[BucketOf(id)]; i >= 0; i = nodes_[i].chainNext)
        {
            if (nodes_[i].key.Get().GetId() == id)
            {
                return Iterator(this, i, nodes_);
            }
        }
        return End();
    }
    Iterator Find(const String& key) const { return Find(key.GetId()); }

    // The value of the key, inserting a default value first when absent; null when that insertion
    // cannot get memory.
    T* FindOrInsert(const String& key)
    {
        Iterator found = Find(key.GetId());
        if (found.IsEnd())
        {
            if (!Insert(key, T(), false))
            {
                return nullptr;
            }
            found = Iterator(this, tail_, nodes_);
        }
        return &values_[found.Index()];
    }

    // False for an absent key. A map that falls to a quarter of its capacity is rebuilt at half.
    bool Remove(const String& key)
    {
        if (capacity_ == 0)
        {
            return false;
        }
        const std::uint32_t bucket = BucketOf(key.GetId());
        std::int32_t before = -1;
        std::int32_t i = buckets_[bucket];
        while (i >= 0 && !(nodes_[i].key.Get().GetId() == key.GetId()))
        {
            before = i;
            i = nodes_[i].chainNext;
        }
        if (i < 0)
        {
            return false;
        }
        Node& node = nodes_[i];
        (before < 0 ? buckets_[bucket] : nodes_[before].chainNext) = node.chainNext;
        (node.prev < 0 ? head_ : nodes_[node.prev].next) = node.next;
        (node.next < 0 ? tail_ : nodes_[node.next].prev) = node.prev;
        node.key.Get().~String();
        values_[i].~T();
        // A free slot is in no order, so no stale iterator can take it for an entry.
        node.prev = -1;
        node.next = -1;
        node.chainNext = freeHead_;
        freeHead_ = i;
        --count_;
        if (count_ <= capacity_ / 4)
        {
            // Best effort: a failed shrink keeps the larger blocks.
            Rehash(capacity_ / 2);
        }
        return true;
    }

    // Rebuilds the blocks for n slots, moving the entries in insertion order into slots 0, 1, 2 ...
    // n = 0 empties the map. False, with the map unchanged, when n is below the entry count or the
    // blocks cannot be allocated.
    bool Rehash(std::uint32_t n)
    {
        if (n == capacity_)
        {
            return true;
        }
        if (n == 0)
        {
            Destroy();
            return true;
        }
        if (n < count_ || n > kMaxCapacity)
        {
            return false;
        }
        auto* nodes = static_cast<Node*>(
            impl::AllocateContainerBlock(n, sizeof(Node), kBlockAlignment, kMemoryUnnamedStringMap));
        auto* values = static_cast<T*>(
            impl::AllocateContainerBlock(n, sizeof(T), AlignmentOfValues(), kMemoryUnnamedStringMap));
        auto* buckets = static_cast<std::int32_t*>(
            impl::AllocateContainerBlock(static_cast<std::size_t>(n) * kBucketsPerSlot, sizeof(std::int32_t),
                                         kBlockAlignment, kMemoryUnnamedStringMap));
        if (nodes == nullptr || values == nullptr || buckets == nullptr)
        {
            impl::FreeContainerBlock(nodes, kBlockAlignment);
            impl::FreeContainerBlock(values, AlignmentOfValues());
            impl::FreeContainerBlock(buckets, kBlockAlignment);
            return false;
        }
        for (std::uint32_t i = 0; i < n; ++i)
        {
            std::memset(&nodes[i], 0, sizeof(Node));
            nodes[i].prev = -1;
            nodes[i].next = -1;
            nodes[i].chainNext = i + 1 < n ? static_cast<std::int32_t>(i + 1) : -1;
        }
        for (std::size_t b = 0; b < static_cast<std::size_t>(n) * kBucketsPerSlot; ++b)
        {
            buckets[b] = -1;
        }

        Node* oldNodes = nodes_;
        T* oldValues = values_;
        std::int32_t* oldBuckets = buckets_;
        const std::int32_t oldHead = head_;
        nodes_ = nodes;
        values_ = values;
        buckets_ = buckets;
        capacity_ = n;
        head_ = -1;
        tail_ = -1;

        std::int32_t k = 0;
        for (std::int32_t i = oldHead; i >= 0; i = oldNodes[i].next, ++k)
        {
            // Keys move as bytes: the reference travels with them.
            std::memcpy(nodes_[k].key.bytes, oldNodes[i].key.bytes, sizeof(String));
            MoveValue(&values_[k], &oldValues[i]);
            const std::uint32_t bucket = BucketOf(nodes_[k].key.Get().GetId());
            std::int32_t last = buckets_[bucket];
            if (last >= 0)
            {
                while (nodes_[last].chainNext >= 0)
                {
                    last = nodes_[last].chainNext;
                }
            }
            LinkNew(k, bucket, last);
        }
        freeHead_ = k < static_cast<std::int32_t>(n) ? k : -1;

        impl::FreeContainerBlock(oldNodes, kBlockAlignment);
        impl::FreeContainerBlock(oldValues, AlignmentOfValues());
        impl::FreeContainerBlock(oldBuckets, kBlockAlignment);
        return true;
    }
    bool Reserve(std::uint32_t n) { return Rehash(n); }

    // Destroys every key and value in insertion order and frees the blocks.
    void Clear() { Destroy(); }

private:
    bool HoldsEntry(std::int32_t index) const
    {
        return index >= 0 && static_cast<std::uint32_t>(index) < capacity_ &&
               (index == head_ || nodes_[index].prev >= 0);
    }

    // Takes a free slot for a key known to be absent; the map has a free slot. The entry goes last in
    // insertion order, or just before the entry at `before` when that is not -1.
    bool InsertNew(const String& key, const T& value, std::int32_t before = -1)
    {
        const std::uint32_t bucket = BucketOf(key.GetId());
        std::int32_t last = buckets_[bucket];
        if (last >= 0)
        {
            while (nodes_[last].chainNext >= 0)
            {
                last = nodes_[last].chainNext;
            }
        }
        const std::int32_t index = freeHead_;
        Node& node = nodes_[index];
        freeHead_ = node.chainNext;
        ::new (&values_[index]) T(value);
        ::new (node.key.bytes) String(key);
        ++count_;
        LinkNew(index, bucket, last);
        if (before >= 0 && before != index)
        {
            // Out of the tail, into the place before `before`.
            tail_ = node.prev;
            (tail_ < 0 ? head_ : nodes_[tail_].next) = -1;
            Node& after = nodes_[before];
            node.prev = after.prev;
            node.next = before;
            (after.prev < 0 ? head_ : nodes_[after.prev].next) = index;
            after.prev = index;
        }
        return true;
    }

    static constexpr std::size_t AlignmentOfValues()
    {
        return alignof(T) > kBlockAlignment ? alignof(T) : kBlockAlignment;
    }

    std::uint32_t BucketOf(StringId id) const
    {
        // Identifiers keep their upper 16 bits clear; only the 48 significant bits take part.
        return static_cast<std::uint32_t>((id.value & kStringIdMask) %
                                          (static_cast<std::uint64_t>(capacity_) * kBucketsPerSlot));
    }

    // Links the node at `index` as the last of its bucket chain (after `last`, or as the chain's head
    // when -1) and as the last entry in insertion order.
    void LinkNew(std::int32_t index, std::uint32_t bucket, std::int32_t last)
    {
        Node& node = nodes_[index];
        node.chainNext = -1;
        if (last < 0)
        {
            buckets_[bucket] = index;
        }
        else
        {
            nodes_[last].chainNext = index;
        }
        node.next = -1;
        node.prev = tail_;
        if (tail_ < 0)
        {
            head_ = index;
        }
        else
        {
            nodes_[tail_].next = index;
        }
        tail_ = index;
    }

    static void MoveValue(T* to, T* from)
    {
        if constexpr (kIsPlainMemory<T>)
        {
            std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), sizeof(T));
        }
        else
        {
            ::new (to) T(*from);
            from->~T();
        }
    }

    void Destroy()
    {
        for (std::int32_t i = head_; i >= 0; i = nodes_[i].next)
        {
            nodes_[i].key.Get().~String();
            values_[i].~T();
        }
        impl::FreeContainerBlock(nodes_, kBlockAlignment);
        impl::FreeContainerBlock(buckets_, kBlockAlignment);
        impl::FreeContainerBlock(values_, AlignmentOfValues());
        nodes_ = nullptr;
        buckets_ = nullptr;
        values_ = nullptr;
        count_ = 0;
        capacity_ = 0;
        head_ = -1;
        tail_ = -1;
        freeHead_ = -1;
    }

    void CopyFrom(const StringMap& other)
    {
        if (other.count_ == 0 || !Rehash(other.count_))
        {
            return;
        }
        for (std::int32_t i = other.head_; i >= 0; i = other.nodes_[i].next)
        {
            Insert(other.nodes_[i].key.Get(), other.values_[i], false);
        }
    }

    void TakeFrom(StringMap& other)
    {
        count_ = std::exchange(other.count_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        head_ = std::exchange(other.head_, -1);
        tail_ = std::exchange(other.tail_, -1);
        freeHead_ = std::exchange(other.freeHead_, -1);
        buckets_ = std::exchange(other.buckets_, nullptr);
        nodes_ = std::exchange(other.nodes_, nullptr);
        values_ = std::exchange(other.values_, nullptr);
    }

    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    std::int32_t head_ = -1;
    std::int32_t tail_ = -1;
    std::int32_t freeHead_ = -1;
    std::uint32_t reserved_ = 0;
    std::int32_t* buckets_ = nullptr;
    Node* nodes_ = nullptr;
    T* values_ = nullptr;
};

static_assert(sizeof(StringMap<int>) == 48, "StringMap storage is 48 bytes");
// The storage of a StringMap property's values: the map itself, whose fields are laid out as the
// storage is (count, capacity, head, tail, free, buckets, nodes, values).
template <class T> using StringMapStorage = StringMap<T>;
} // namespace zeb
