#include "vorta/system/vector/VectorCore.h"

#include "vorta/system/heap/Heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace
{
using vorta::stl::impl::AllocatorInterface;
using vorta::stl::impl::VectorRecord;

// Element operations for T as a typed array would supply them (storage on the container heap), with counters
// so the tests can see that every constructed element is destroyed exactly once and storage is returned.
template <typename T> class TypedOps final : public AllocatorInterface
{
public:
    int liveElements = 0;
    int liveBlocks = 0;
    int allocations = 0;
    int failAfter = -1; // allocations left before Allocate starts failing; -1 = never

    void* Allocate(std::uint32_t n) override
    {
        if (failAfter == 0)
        {
            return nullptr;
        }
        if (failAfter > 0)
        {
            --failAfter;
        }
        ++allocations;
        ++liveBlocks;
        return ::operator new (sizeof(T) * n, std::align_val_t{alignof(T)}, std::nothrow);
    }
    void Free(void* storage, std::uint32_t) override
    {
        --liveBlocks;
        ::operator delete (storage, std::align_val_t{alignof(T)});
    }
    void* CopyConstruct(void* dest, const void* src, std::uint32_t n) override
    {
        T* d = static_cast<T*>(dest);
        const T* s = static_cast<const T*>(src);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            new (d + i) T(s[i]);
            ++liveElements;
        }
        return d + n;
    }
    void* RelocateConstruct(void* dest, const void* src, std::uint32_t n) override
    {
        return CopyConstruct(dest, src, n);
    }
    void* CopyConstructBackward(void* dest, const void* src, std::uint32_t n) override
    {
        T* d = static_cast<T*>(dest);
        const T* s = static_cast<const T*>(src);
        for (std::uint32_t i = n; i-- > 0;)
        {
            new (d + i) T(s[i]);
            ++liveElements;
        }
        return d + n;
    }
    void* Assign(void* dest, const void* src, std::uint32_t n) override
    {
        return AssignForward(dest, src, n);
    }
    void* AssignForward(void* dest, const void* src, std::uint32_t n) override
    {
        T* d = static_cast<T*>(dest);
        const T* s = static_cast<const T*>(src);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            d[i] = s[i];
        }
        return d + n;
    }
    void* AssignBackward(void* dest, const void* src, std::uint32_t n) override
    {
        T* d = static_cast<T*>(dest);
        const T* s = static_cast<const T*>(src);
        for (std::uint32_t i = n; i-- > 0;)
        {
            d[i] = s[i];
        }
        return d + n;
    }
    void Destroy(void* first, std::uint32_t n) override
    {
        T* p = static_cast<T*>(first);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            p[i].~T();
            --liveElements;
        }
    }
    std::uint32_t GetElementSize() const override { return sizeof(T); }
};

template <typename T> T* At(const VectorRecord& r, std::uint32_t i)
{
    return static_cast<T*>(r.first) + i;
}

template <typename T> void Clear(VectorRecord& r, TypedOps<T>& ops)
{
    vorta::stl::impl::VectorPopBack(r, ops, r.count);
    vorta::stl::impl::VectorFree(r, ops);
}

TEST(VectorCore, PushBackGrowsByHalfPlusOne)
{
    TypedOps<std::uint32_t> ops;
    VectorRecord r;
    std::vector<std::uint32_t> capacities;
    for (std::uint32_t i = 0; i < 17; ++i)
    {
        ASSERT_TRUE(vorta::stl::impl::VectorPushBack(r, ops, &i));
        if (capacities.empty() || capacities.back() != r.capacity)
        {
            capacities.push_back(r.capacity);
        }
    }
    EXPECT_EQ(capacities, (std::vector<std::uint32_t>{1, 2, 4, 7, 11, 17}));
    ASSERT_EQ(r.count, 17u);
    for (std::uint32_t i = 0; i < 17; ++i)
    {
        EXPECT_EQ(*At<std::uint32_t>(r, i), i);
    }
    Clear(r, ops);
    EXPECT_EQ(ops.liveBlocks, 0);
}

TEST(VectorCore, ReserveTakesTheLargerOfRequestAndGrowth)
{
    struct Case
    {
        std::uint32_t capacity, request, expected;
    };
    for (const Case c :
         {Case{10, 100, 100}, Case{10, 12, 16}, Case{10, 10, 10}, Case{10, 3, 10}, Case{0, 5, 5}})
    {
        TypedOps<std::uint64_t> ops;
        VectorRecord r;
        if (c.capacity > 0)
        {
            ASSERT_TRUE(vorta::stl::impl::VectorReserve(r, ops, c.capacity));
            ASSERT_EQ(r.capacity, c.capacity);
        }
        ASSERT_TRUE(vorta::stl::impl::VectorReserve(r, ops, c.request));
        EXPECT_EQ(r.capacity, c.expected) << c.capacity << " -> " << c.request;
        Clear(r, ops);
        EXPECT_EQ(ops.liveBlocks, 0);
    }
}

TEST(VectorCore, PushingOwnElementAtFullCapacityCopiesTheRightValue)
{
    TypedOps<std::string> ops;
    VectorRecord r;
    // Strings long enough to live on the heap, so a copy from the freed old storage would be a
    // use after free under the sanitizers and a wrong value otherwise.
    for (int i = 0; i < 7; ++i)
    {
        const std::string s = "element number " + std::to_string(i) + " with a long tail";
        ASSERT_TRUE(vorta::stl::impl::VectorPushBack(r, ops, &s));
    }
    ASSERT_EQ(r.count, r.capacity);
    void* before = r.first;
    ASSERT_TRUE(vorta::stl::impl::VectorPushBack(r, ops, At<std::string>(r, 2)));
    EXPECT_NE(r.first, before);
    ASSERT_EQ(r.count, 8u);
    EXPECT_EQ(*At<std::string>(r, 7), "element number 2 with a long tail");
    EXPECT_EQ(*At<std::string>(r, 2), "element number 2 with a long tail");

    // Appending the array's own first three elements while it must grow again.
    while (r.count < r.capacity)
    {
        ASSERT_TRUE(vorta::stl::impl::VectorPushBack(r, ops, At<std::string>(r, 0)));
    }
    const std::uint32_t n = r.count;
    ASSERT_TRUE(vorta::stl::impl::VectorAppend(r, ops, At<std::string>(r, 0), 3));
    ASSERT_EQ(r.count, n + 3);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(*At<std::string>(r, n + i), *At<std::string>(r, i));
    }
    Clear(r, ops);
    EXPECT_EQ(ops.liveElements, 0);
    EXPECT_EQ(ops.liveBlocks, 0);
}

TEST(VectorCore, AllocationFailureLeavesTheArrayUnchanged)
{
    TypedOps<std::string> ops;
    VectorRecord r;
    const std::string a = "first value that is long enough for the heap";
    ASSERT_TRUE(vorta::stl::impl::VectorPushBack(r, ops, &a));
    ops.failAfter = 0;
    void* storage = r.first;
    EXPECT_FALSE(vorta::stl::impl::VectorPushBack(r, ops, &a));
    EXPECT_FALSE(vorta::stl::impl::VectorAppend(r, ops, &a, 1));
    EXPECT_FALSE(vorta::stl::impl::VectorReserve(r, ops, 50));
    EXPECT_EQ(r.first, storage);
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(r.capacity, 1u);
    EXPECT_EQ(*At<std::string>(r, 0), a);
    EXPECT_EQ(ops.liveElements, 1);
    Clear(r, ops);
    EXPECT_EQ(ops.liveBlocks, 0);
}

TEST(VectorCore, CopyFromPopBackAndFree)
{
    TypedOps<std::string> ops;
    VectorRecord source;
    for (int i = 0; i < 5; ++i)
    {
        const std::string s = std::string(30, static_cast<char>('a' + i));
        ASSERT_TRUE(vorta::stl::impl::VectorPushBack(source, ops, &s));
    }
    VectorRecord copy;
    ASSERT_TRUE(vorta::stl::impl::VectorCopyFrom(copy, ops, source));
    EXPECT_EQ(copy.count, 5u);
    EXPECT_EQ(copy.capacity, 5u);
    EXPECT_NE(copy.first, source.first);
    for (std::uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(*At<std::string>(copy, i), *At<std::string>(source, i));
    }

    vorta::stl::impl::VectorPopBack(copy, ops, 2);
    EXPECT_EQ(copy.count, 3u);
    EXPECT_EQ(copy.capacity, 5u);
    EXPECT_EQ(ops.liveElements, 8);
    // More than the count is clipped instead of destroying past the start.
    vorta::stl::impl::VectorPopBack(copy, ops, 10);
    EXPECT_EQ(copy.count, 0u);
    EXPECT_EQ(ops.liveElements, 5);

    vorta::stl::impl::VectorFree(copy, ops);
    EXPECT_EQ(copy.first, nullptr);
    EXPECT_EQ(copy.capacity, 0u);
    vorta::stl::impl::VectorFree(copy, ops); // a second free of an empty array does nothing
    Clear(source, ops);
    EXPECT_EQ(ops.liveElements, 0);
    EXPECT_EQ(ops.liveBlocks, 0);

    // Copying an empty array allocates nothing.
    VectorRecord empty, target;
    const int before = ops.allocations;
    EXPECT_TRUE(vorta::stl::impl::VectorCopyFrom(target, ops, empty));
    EXPECT_EQ(ops.allocations, before);
    EXPECT_EQ(target.first, nullptr);
}
} // namespace
