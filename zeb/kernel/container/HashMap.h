#pragma once
// zeb::HashMap<K, V>: chained hash map over HashMapBase. Nodes come from a per-map pool that
// recycles freed nodes; iteration follows insertion order (the used-node list), never the buckets.
#include "zeb/kernel/container/HashKey.h"
#include "zeb/kernel/container/HashMapBase.h"
#include "zeb/kernel/container/impl/AlignedMemory.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace zeb
{
template <class K, class V, class Traits = HashKeyTraits<K>> class HashMap : public HashMapBase
{
    struct Link
    {
        Link* prev;
        Link* next;
    };

    struct Node : Link
    {
        V value;
        K key;
        void* link;
    };

    static_assert(alignof(Node) <= impl::kContainerAlignment, "node alignment above the pool's");

    static std::int32_t LinkOffset()
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        return static_cast<std::int32_t>(offsetof(Node, link)) -
               static_cast<std::int32_t>(offsetof(Node, key));
#pragma GCC diagnostic pop
    }

    static Node* NodeOfKey(const void* nodeKey)
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        return reinterpret_cast<Node*>(const_cast<char*>(static_cast<const char*>(nodeKey)) -
                                       offsetof(Node, key));
#pragma GCC diagnostic pop
    }

public:
    template <class Q> using ComparableKeyEqualityTester = impl::ComparableKeyEqualityTester<K, Q>;

    class Iterator
    {
    public:
        Iterator() = default;
        Iterator(const HashMap* map, Link* node) : map_(map), node_(node) {}
        const K& Key() const { return static_cast<Node*>(node_)->key; }
        V& Value() const { return static_cast<Node*>(node_)->value; }
        Iterator& operator++()
        {
            node_ = node_->next;
            return *this;
        }
        bool operator==(const Iterator& o) const { return node_ == o.node_; }
        bool operator!=(const Iterator& o) const { return node_ != o.node_; }
        const HashMap* Map() const { return map_; }

    private:
        const HashMap* map_ = nullptr;
        Link* node_ = nullptr;
    };

    explicit HashMap(std::uint32_t capacity = 0, std::uint16_t flags = 0, std::uint32_t poolStep = 32,
                     std::uint32_t memoryCategory = 0)
        : HashMapBase(capacity, LinkOffset(), flags), poolStep_(poolStep == 0 ? 1 : poolStep),
          memoryCategory_(memoryCategory)
    {
        used_.prev = used_.next = &used_;
        free_.prev = free_.next = &free_;
    }

    ~HashMap() override
    {
        Clear(0);
        while (freeCount_ > 0)
        {
            FreeFirstFreeNode();
        }
    }

    // Inserts key with its precomputed hash; an existing key keeps its value. Returns the value's
    // slot and whether the key was new.
    std::pair<V*, bool> Insert(const K& key, std::uint64_t hash, const V* value = nullptr)
    {
        // HashMapBase::Insert with the key comparison inlined.
        void** slot = PrepareInsert(hash);
        for (void* existing = *slot; existing != nullptr; existing = *LinkOf(existing))
        {
            if (*static_cast<const K*>(existing) == key)
            {
                return {&NodeOfKey(existing)->value, false};
            }
        }
        void* found = *slot;
        Node* node = TakeNode();
        // A copy that throws leaves the map as it was: the node goes back to the free list and a value
        // already made is destroyed.
        try
        {
            if (value != nullptr)
            {
                new (&node->value) V(*value);
            }
            else
            {
                new (&node->value) V();
            }
        }
        catch (...)
        {
            ReturnNode(node);
            throw;
        }
        try
        {
            new (&node->key) K(key);
        }
        catch (...)
        {
            node->value.~V();
            ReturnNode(node);
            throw;
        }
        node->link = found;
        *slot = &node->key;
        NoteInserted();
        LinkBefore(node, &used_);
        return {&node->value, true};
    }

    std::pair<V*, bool> Insert(const K& key, const V& value)
    {
        return Insert(key, Traits::Hash(key), &value);
    }

    Iterator Find(const K& key) const
    {
        return FindHashed(key, Traits::Hash(key));
    }

    Iterator FindHashed(const K& key, std::uint64_t hash) const
    {
        // The same walk as FindInBucket, with the key comparison inlined.
        for (void* node = BucketHead(hash); node != nullptr; node = *LinkOf(node))
        {
            if (*static_cast<const K*>(node) == key)
            {
                return Iterator(this, NodeOfKey(node));
            }
        }
        return end();
    }

    // Looks up by a key of another type whose hash agrees with K's for equal keys.
    template <class Q> Iterator FindComparable(const Q& key, std::uint64_t hash) const
    {
        ComparableKeyEqualityTester<Q> tester;
        void* node = FindInBucket(hash, &key, tester);
        return node == nullptr ? end() : Iterator(this, NodeOfKey(node));
    }

    bool Contains(const K& key) const
    {
        return Find(key) != end();
    }

    V* FindValue(const K& key) const
    {
        Iterator it = Find(key);
        return it == end() ? nullptr : &it.Value();
    }

    int Erase(const K& key)
    {
        return EraseHashed(key, Traits::Hash(key));
    }

    int EraseHashed(const K& key, std::uint64_t hash)
    {
        impl::KeyEqualityTester<K> tester;
        return HashMapBase::Erase(hash, &key, tester);
    }

    // Empties the map, keeping at most `keep` nodes for reuse.
    void Clear(std::uint32_t keep = 0)
    {
        HashMapBase::Clear();
        while (used_.next != &used_)
        {
            Node* node = static_cast<Node*>(used_.next);
            DestroyContents(node);
            Unlink(node);
            LinkBefore(node, free_.next);
            ++freeCount_;
        }
        while (freeCount_ > keep)
        {
            FreeFirstFreeNode();
        }
    }

    Iterator begin() const
    {
        return Iterator(this, used_.next);
    }
    Iterator end() const
    {
        return Iterator(this, const_cast<Link*>(&used_));
    }

    std::uint32_t FreeNodeCount() const
    {
        return freeCount_;
    }
    std::uint32_t MemoryCategory() const
    {
        return memoryCategory_;
    }

protected:
    bool ReleaseNode(void* nodeKey) override
    {
        Node* node = NodeOfKey(nodeKey);
        DestroyContents(node);
        Unlink(node);
        LinkBefore(node, free_.next);
        ++freeCount_;
        const std::uint32_t keepLimit = Size() < 256 ? Size() / 8 : 32;
        if (freeCount_ > keepLimit)
        {
            FreeFirstFreeNode();
        }
        return true;
    }

    std::uint64_t HashOf(const void* nodeKey) const override
    {
        return Traits::Hash(*static_cast<const K*>(nodeKey));
    }

private:
    static void Unlink(Link* node)
    {
        node->prev->next = node->next;
        node->next->prev = node->prev;
    }

    static void LinkBefore(Link* node, Link* position)
    {
        node->next = position;
        node->prev = position->prev;
        position->prev->next = node;
        position->prev = node;
    }

    static void DestroyContents(Node* node)
    {
        node->key.~K();
        node->value.~V();
    }

    Node* TakeNode()
    {
        if (freeCount_ == 0)
        {
            for (std::uint32_t i = 0; i < poolStep_; ++i)
            {
                Node* node = static_cast<Node*>(impl::AllocateAligned(sizeof(Node)));
                LinkBefore(node, free_.next);
                ++freeCount_;
            }
        }
        Node* node = static_cast<Node*>(free_.next);
        Unlink(node);
        --freeCount_;
        return node;
    }

    void ReturnNode(Node* node)
    {
        LinkBefore(node, free_.next);
        ++freeCount_;
    }

    void FreeFirstFreeNode()
    {
        Node* node = static_cast<Node*>(free_.next);
        Unlink(node);
        --freeCount_;
        impl::FreeAligned(node);
    }

    Link used_{};
    Link free_{};
    std::uint32_t freeCount_ = 0;
    std::uint32_t poolStep_;
    std::uint32_t memoryCategory_;
};

namespace impl
{
struct NoValue
{
};
} // namespace impl

// zeb::HashSet<K>: the map's machinery without a value.
template <class K, class Traits = HashKeyTraits<K>> class HashSet : public HashMap<K, impl::NoValue, Traits>
{
    using Base = HashMap<K, impl::NoValue, Traits>;

public:
    using Base::Base;

    bool Insert(const K& key) { return Base::Insert(key, Traits::Hash(key), nullptr).second; }
    bool InsertHashed(const K& key, std::uint64_t hash) { return Base::Insert(key, hash, nullptr).second; }
};

// zeb::AddressSet<T>: a set of object addresses.
template <class T> class AddressSet : public HashSet<T*>
{
public:
    using HashSet<T*>::HashSet;
};
} // namespace zeb
