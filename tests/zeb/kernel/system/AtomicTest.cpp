#include "zeb/kernel/system/Atomic.h"
#include "zeb/kernel/system/AtomicSystem.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
TEST(Atomic, OperationsReturnThePreviousValue)
{
    alignas(4) volatile std::int32_t word = 5;
    EXPECT_EQ(zeb::AtomicIncrement(&word), 5);
    EXPECT_EQ(zeb::AtomicDecrement(&word), 6);
    EXPECT_EQ(zeb::AtomicAdd(&word, 10), 5);
    EXPECT_EQ(zeb::AtomicSubtract(&word, 3), 15);
    EXPECT_EQ(zeb::AtomicExchange(&word, 0x0F0F), 12);
    EXPECT_EQ(zeb::AtomicAnd(&word, 0x00FF), 0x0F0F);
    EXPECT_EQ(zeb::AtomicOr(&word, 0x1000), 0x000F);
    EXPECT_EQ(zeb::AtomicLoad(&word), 0x100F);
    EXPECT_EQ(zeb::AtomicCompareExchange(&word, 1, 2), 0x100F);
    EXPECT_EQ(word, 0x100F);

    alignas(8) volatile std::int64_t wide = 0x1'0000'0000LL;
    EXPECT_EQ(zeb::AtomicCompareExchange64(&wide, 0x1'0000'0000LL, 7), 0x1'0000'0000LL);
    EXPECT_EQ(zeb::AtomicLoad64(&wide), 7);
}

TEST(AtomicSystem, CompareExchangeStoresOnlyOnAMatch)
{
    zeb::AtomicSystem& atomics = zeb::GetAtomicSystem();
    volatile std::int32_t word = 5;
    EXPECT_EQ(atomics.CompareExchange(&word, 5, 9), 5);
    EXPECT_EQ(word, 9);
    word = 5;
    EXPECT_EQ(atomics.CompareExchange(&word, 4, 9), 5);
    EXPECT_EQ(word, 5);

    volatile std::intptr_t pointerWord = 100;
    EXPECT_EQ(atomics.Add(&pointerWord, 5), 100);
    EXPECT_EQ(atomics.Subtract(&pointerWord, 5), 105);
    EXPECT_EQ(atomics.Exchange(&pointerWord, 1), 100);
    EXPECT_EQ(atomics.Load(&pointerWord), 1);
}

TEST(AtomicSystem, RegistersAtItsServiceTableIndex)
{
    void* table[8] = {};
    zeb::impl::RegisterAtomicSystem(table);
    EXPECT_EQ(table[zeb::kKernelServiceAtomicSystem], &zeb::GetAtomicSystem());
    EXPECT_EQ(table[2], nullptr);
    zeb::impl::RegisterAtomicSystem(nullptr); // ignored
}

TEST(AtomicSystem, IncrementsFromManyThreadsAreNotLost)
{
    zeb::AtomicSystem& atomics = zeb::GetAtomicSystem();
    volatile std::int32_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    atomics.Increment(&counter);
                    zeb::AtomicOr(&counter, 0); // read-modify-write that must not lose updates either
                }
            });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    EXPECT_EQ(counter, 80000);
}
} // namespace
