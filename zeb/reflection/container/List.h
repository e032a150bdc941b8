#pragma once
// zeb::List<T>: doubly linked list whose nodes live in one pooled block and link by index. A full
// list doubles its pool; growing keeps every node's index, shrinking compacts the nodes in list order.
#include "zeb/reflection/memory/ContainerMemory.h"
#include "zeb/reflection/memory/ObjectMemoryOperator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace zeb
{
template <class T> class List
{
public:
    // The value is constructed only while the node is in the list. Free nodes chain through `next`
    // and carry prev == kFreeMark so that a stale index is recognised.
    struct Node
    {
        impl::ValueMem<T> value;
        std::int32_t prev;
        std::int32_t next;
    };
    static constexpr std::int32_t kFreeMark = -2;
    static constexpr std::size_t kBlockAlignment = alignof(Node) > 16 ? alignof(Node) : 16;
    static constexpr std::uint32_t kMaxCapacity = 0x7FFFFFFFu;

    class Iterator
    {
    public:
        Iterator() = default;
        Iterator(const List* list, std::int32_t index) : list_(list), index_(index) {}

        std::int32_t Index() const { return index_; }
        bool IsEnd() const { return index_ < 0; }
        T& Value() const { return list_->nodes_[index_].value.Get(); }
        T& operator*() const { return Value(); }
        Iterator& operator++()
        {
            index_ = list_->nodes_[index_].next;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        const List* list_ = nullptr;
        std::int32_t index_ = -1;
    };

    List() = default;
    List(const List& other) { CopyFrom(other); }
    List(List&& other) noexcept { TakeFrom(other); }
    ~List() { Destroy(); }

    List& operator=(const List& other)
    {
        if (this != &other)
        {
            List copy(other);
            Destroy();
            TakeFrom(copy);
        }
        return *this;
    }
    List& operator=(List&& other) noexcept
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
    bool IsEmpty() const { return count_ == 0; }
    std::int32_t Head() const { return head_; }
    std::int32_t Tail() const { return tail_; }
    std::int32_t FreeHead() const { return freeHead_; }

    Iterator Begin() const { return Iterator(this, head_); }
    Iterator End() const { return Iterator(this, -1); }
    Iterator begin() const { return Begin(); }
    Iterator end() const { return End(); }

    bool IsLive(std::int32_t index) const
    {
        return index >= 0 && static_cast<std::uint32_t>(index) < capacity_ && nodes_[index].prev != kFreeMark;
    }

    // Inserts before the element at `before`, or at the end when `before` is -1. The end iterator
    // (nothing inserted) when `before` names no element or the pool cannot grow.
    Iterator Insert(std::int32_t before, const T& value)
    {
        if (before != -1 && !IsLive(before))
        {
            return End();
        }
        if (count_ >= capacity_)
        {
            // The value may live in the block about to move.
            const T copy(value);
            if (capacity_ <= kMaxCapacity / 2)
            {
                Rebuild(capacity_ == 0 ? 2 : capacity_ * 2, -1);
            }
            if (count_ >= capacity_)
            {
                return End();
            }
            return InsertFree(before, copy);
        }
        return InsertFree(before, value);
    }
    Iterator PushBack(const T& value) { return Insert(-1, value); }
    Iterator PushFront(const T& value) { return Insert(head_, value); }

    // Unlinks and destroys the element at `index`; false when it names no element.
    bool Erase(std::int32_t index)
    {
        if (!IsLive(index))
        {
            return false;
        }
        Node& node = nodes_[index];
        (node.prev < 0 ? head_ : nodes_[node.prev].next) = node.next;
        (node.next < 0 ? tail_ : nodes_[node.next].prev) = node.prev;
        node.value.Get().~T();
        node.prev = kFreeMark;
        node.next = freeHead_;
        freeHead_ = index;
        --count_;
        return true;
    }

    // Rebuilds the pool for n slots. Growing keeps every index; shrinking (n at least the element
    // count) moves the elements in list order into slots 0, 1, 2 ... and returns the new slot of the
    // node `tracked`, -1 when it was not met or nothing was compacted. n = 0 empties the list. A
    // refused request (n below the count, or no memory) changes nothing and returns -1.
    std::int32_t Rebuild(std::uint32_t n, std::int32_t tracked)
    {
        if (n == capacity_)
        {
            return -1;
        }
        if (n == 0)
        {
            Destroy();
            return -1;
        }
        if (n < count_ || n > kMaxCapacity)
        {
            return -1;
        }
        auto* nodes = static_cast<Node*>(
            impl::AllocateContainerBlock(n, sizeof(Node), kBlockAlignment, kMemoryPropertyArray));
        if (nodes == nullptr)
        {
            return -1;
        }
        std::int32_t result = -1;
        if (n < capacity_)
        {
            ChainFree(nodes, 0, n, -1);
            std::int32_t k = 0;
            for (std::int32_t i = head_; i >= 0; i = nodes_[i].next, ++k)
            {
                MoveValue(&nodes[k].value, &nodes_[i].value);
                nodes[k].prev = k - 1;
                nodes[k].next = nodes_[i].next >= 0 ? k + 1 : -1;
                if (i == tracked)
                {
                    result = k;
                }
            }
            head_ = k > 0 ? 0 : -1;
            tail_ = k - 1;
            freeHead_ = k < static_cast<std::int32_t>(n) ? k : -1;
        }
        else
        {
            for (std::uint32_t i = 0; i < capacity_; ++i)
            {
                nodes[i].prev = nodes_[i].prev;
                nodes[i].next = nodes_[i].next;
            }
            for (std::int32_t i = head_; i >= 0; i = nodes_[i].next)
            {
                MoveValue(&nodes[i].value, &nodes_[i].value);
            }
            ChainFree(nodes, capacity_, n, freeHead_);
            freeHead_ = static_cast<std::int32_t>(capacity_);
        }
        impl::FreeContainerBlock(nodes_, kBlockAlignment);
        nodes_ = nodes;
        capacity_ = n;
        return result;
    }

    // Destroys every element and frees the pool.
    void Clear() { Destroy(); }

private:
    Iterator InsertFree(std::int32_t before, const T& value)
    {
        const std::int32_t index = freeHead_;
        Node& node = nodes_[index];
        freeHead_ = node.next;
        ::new (node.value.bytes) T(value);
        if (before == -1)
        {
            node.prev = tail_;
            node.next = -1;
            (tail_ < 0 ? head_ : nodes_[tail_].next) = index;
            tail_ = index;
        }
        else
        {
            Node& after = nodes_[before];
            node.prev = after.prev;
            node.next = before;
            (after.prev < 0 ? head_ : nodes_[after.prev].next) = index;
            after.prev = index;
        }
        ++count_;
        return Iterator(this, index);
    }

    static void ChainFree(Node* nodes, std::uint32_t from, std::uint32_t to, std::int32_t last)
    {
        for (std::uint32_t i = from; i < to; ++i)
        {
            nodes[i].prev = kFreeMark;
            nodes[i].next = i + 1 < to ? static_cast<std::int32_t>(i + 1) : last;
        }
    }

    static void MoveValue(impl::ValueMem<T>* to, impl::ValueMem<T>* from)
    {
        if constexpr (kIsPlainMemory<T>)
        {
            std::memcpy(to->bytes, from->bytes, sizeof(T));
        }
        else
        {
            ::new (to->bytes) T(from->Get());
            from->Get().~T();
        }
    }

    void Destroy()
    {
        for (std::int32_t i = head_; i >= 0; i = nodes_[i].next)
        {
            nodes_[i].value.Get().~T();
        }
        impl::FreeContainerBlock(nodes_, kBlockAlignment);
        nodes_ = nullptr;
        count_ = 0;
        capacity_ = 0;
        head_ = -1;
        tail_ = -1;
        freeHead_ = -1;
    }

    void CopyFrom(const List& other)
    {
        if (other.count_ == 0)
        {
            return;
        }
        Rebuild(other.count_, -1);
        if (capacity_ < other.count_)
        {
            return;
        }
        for (std::int32_t i = other.head_; i >= 0; i = other.nodes_[i].next)
        {
            InsertFree(-1, other.nodes_[i].value.Get());
        }
    }

    void TakeFrom(List& other)
    {
        count_ = std::exchange(other.count_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        head_ = std::exchange(other.head_, -1);
        tail_ = std::exchange(other.tail_, -1);
        freeHead_ = std::exchange(other.freeHead_, -1);
        nodes_ = std::exchange(other.nodes_, nullptr);
    }

    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    std::int32_t head_ = -1;
    std::int32_t tail_ = -1;
    std::int32_t freeHead_ = -1;
    std::uint32_t reserved_ = 0;
    Node* nodes_ = nullptr;
};

static_assert(sizeof(List<int>) == 32, "List storage is 32 bytes");
} // namespace zeb
