#include "zeb/entity/ElementStorage.h"
#include "zeb/reflection/string/Path.h"

#include <gtest/gtest.h>

#include <string>

using namespace zeb;
using namespace zeb::impl;

namespace
{
// An element that counts its live copies and refuses bytewise moves being taken for copies.
struct Tracked
{
    static inline int live = 0;
    int value;
    Tracked* self;

    explicit Tracked(int v) : value(v), self(this) { ++live; }
    Tracked(const Tracked& other) : value(other.value), self(this) { ++live; }
    Tracked& operator=(const Tracked& other)
    {
        value = other.value;
        return *this;
    }
    ~Tracked() { --live; }
};

template <class T> struct RawArray
{
    T* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;

    ArrayView View()
    {
        return {reinterpret_cast<void**>(&data), &size, &capacity, alignof(T) < 16 ? 16 : alignof(T),
                sizeof(T)};
    }
    void Reset()
    {
        ArrayDestructAll(View(), ObjectMemoryOperatorT<T>());
        ArrayFree(data, kMemoryUnnamedArray);
        data = nullptr;
        size = 0;
        capacity = 0;
    }
};

template <class T> void Fill(RawArray<T>& array, std::uint32_t capacity, std::uint32_t count, int first)
{
    ASSERT_TRUE(ArrayReserve(array.View(), capacity, kMemoryUnnamedArray, ObjectMemoryOperatorT<T>()));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        new (&array.data[i]) T(first + static_cast<int>(i));
    }
    array.size = count;
}
} // namespace

TEST(ElementStorageTest, ReserveMovesElementsThroughTheOperator)
{
    RawArray<Tracked> array;
    Fill(array, 2, 2, 10);
    ASSERT_TRUE(ArrayReserve(array.View(), 5, kMemoryUnnamedArray, ObjectMemoryOperatorT<Tracked>()));
    EXPECT_EQ(array.capacity, 5u);
    EXPECT_EQ(array.size, 2u);
    EXPECT_EQ(Tracked::live, 2);
    EXPECT_EQ(array.data[1].value, 11);
    EXPECT_EQ(array.data[1].self, &array.data[1]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array.data) % 16, 0u);
    // Reserving below the count would lose elements: refused, nothing changes.
    EXPECT_FALSE(ArrayReserve(array.View(), 1, kMemoryUnnamedArray, ObjectMemoryOperatorT<Tracked>()));
    EXPECT_EQ(array.size, 2u);
    array.Reset();
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ElementStorageTest, SetCapacityDropsTheTailOrFreesEverything)
{
    RawArray<Path> paths;
    ASSERT_TRUE(ArrayReserve(paths.View(), 5, kMemoryUnnamedArray, ObjectMemoryOperatorT<Path>()));
    for (std::uint32_t i = 0; i < 5; ++i)
    {
        new (&paths.data[i]) Path(("dir/file" + std::to_string(i) + ".txt").c_str());
    }
    paths.size = 5;
    ASSERT_TRUE(ArraySetCapacity(paths.View(), 2, kMemoryUnnamedArray, ObjectMemoryOperatorT<Path>()));
    EXPECT_EQ(paths.size, 2u);
    EXPECT_EQ(paths.capacity, 2u);
    EXPECT_EQ(paths.data[1], Path("dir/file1.txt"));

    ASSERT_TRUE(ArraySetCapacity(paths.View(), 0, kMemoryUnnamedArray, ObjectMemoryOperatorT<Path>()));
    EXPECT_EQ(paths.data, nullptr);
    EXPECT_EQ(paths.size, 0u);
    EXPECT_EQ(paths.capacity, 0u);

    RawArray<Tracked> grown;
    Fill(grown, 2, 2, 1);
    ASSERT_TRUE(ArraySetCapacity(grown.View(), 6, kMemoryUnnamedArray, ObjectMemoryOperatorT<Tracked>()));
    EXPECT_EQ(grown.size, 2u);
    EXPECT_EQ(grown.capacity, 6u);
    EXPECT_EQ(Tracked::live, 2);
    grown.Reset();
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ElementStorageTest, AssignReusesStorageOfEqualCapacity)
{
    struct Case
    {
        std::uint32_t targetCount;
        std::uint32_t sourceCount;
    };
    for (const Case c : {Case{1, 3}, Case{3, 1}, Case{0, 0}})
    {
        SCOPED_TRACE(c.targetCount * 10 + c.sourceCount);
        RawArray<Tracked> target;
        RawArray<Tracked> source;
        Fill(target, 4, c.targetCount, 0);
        Fill(source, 4, c.sourceCount, 100);
        Tracked* storage = target.data;
        ASSERT_TRUE(
            ArrayAssign(target.View(), source.View(), kMemoryUnnamedArray, ObjectMemoryOperatorT<Tracked>()));
        EXPECT_EQ(target.data, storage);
        EXPECT_EQ(target.size, c.sourceCount);
        EXPECT_EQ(target.capacity, 4u);
        for (std::uint32_t i = 0; i < c.sourceCount; ++i)
        {
            EXPECT_EQ(target.data[i].value, 100 + static_cast<int>(i));
        }
        EXPECT_EQ(Tracked::live, static_cast<int>(2 * c.sourceCount));
        target.Reset();
        source.Reset();
        EXPECT_EQ(Tracked::live, 0);
    }
}

TEST(ElementStorageTest, AssignFromAnotherCapacityTakesNewStorage)
{
    RawArray<Tracked> target;
    RawArray<Tracked> source;
    Fill(target, 2, 2, 0);
    Fill(source, 6, 3, 50);
    ASSERT_TRUE(
        ArrayAssign(target.View(), source.View(), kMemoryUnnamedArray, ObjectMemoryOperatorT<Tracked>()));
    EXPECT_EQ(target.capacity, 6u);
    EXPECT_EQ(target.size, 3u);
    EXPECT_EQ(target.data[2].value, 52);
    EXPECT_EQ(Tracked::live, 6);

    // An empty source without storage leaves the array without storage.
    RawArray<Tracked> empty;
    ASSERT_TRUE(
        ArrayAssign(target.View(), empty.View(), kMemoryUnnamedArray, ObjectMemoryOperatorT<Tracked>()));
    EXPECT_EQ(target.data, nullptr);
    EXPECT_EQ(target.size, 0u);
    EXPECT_EQ(target.capacity, 0u);
    source.Reset();
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ElementStorageTest, DestructAllKeepsStorageCountAndCapacity)
{
    RawArray<Tracked> array;
    Fill(array, 4, 3, 0);
    Tracked* storage = array.data;
    ArrayDestructAll(array.View(), ObjectMemoryOperatorT<Tracked>());
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(array.data, storage);
    EXPECT_EQ(array.size, 3u);
    EXPECT_EQ(array.capacity, 4u);
    ArrayFree(array.data, kMemoryUnnamedArray);
}
