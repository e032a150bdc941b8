#include "vorta/system/heap/DlAllocator.h"
#include "vorta/system/heap/FixedSizeAllocator.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace vorta::heap;

namespace
{
constexpr int kThreads = 8;

std::uint32_t NextRandom(std::uint64_t& state)
{
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
}

// Each thread allocates, stamps, checks and frees blocks; every fourth block is handed to the
// next thread, which frees it, so blocks also cross threads.
void RunWorkload(HeapId allocateId, HeapId freeId, std::size_t maxSize, int rounds)
{
    std::mutex handoffLock;
    std::vector<std::vector<std::pair<std::uint32_t*, std::uint32_t>>> handoff(kThreads);
    std::atomic<int> corrupt{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::uint64_t rng = 1234 + static_cast<std::uint64_t>(t);
                std::vector<std::pair<std::uint32_t*, std::uint32_t>> mine;
                for (int round = 0; round < rounds; ++round)
                {
                    for (int i = 0; i < 64; ++i)
                    {
                        std::uint32_t words = 1 + NextRandom(rng) % static_cast<std::uint32_t>(maxSize / 4);
                        auto* block = static_cast<std::uint32_t*>(Allocate(allocateId, words * 4u));
                        if (block == nullptr)
                        {
                            ++failed;
                            continue;
                        }
                        std::uint32_t stamp = NextRandom(rng);
                        for (std::uint32_t w = 0; w < words; ++w)
                        {
                            block[w] = stamp + w;
                        }
                        mine.emplace_back(block, words);
                    }
                    std::vector<std::pair<std::uint32_t*, std::uint32_t>> incoming;
                    {
                        std::lock_guard<std::mutex> guard(handoffLock);
                        incoming.swap(handoff[static_cast<std::size_t>(t)]);
                    }
                    for (std::size_t i = 0; i < mine.size(); ++i)
                    {
                        auto [block, words] = mine[i];
                        std::uint32_t stamp = block[0];
                        for (std::uint32_t w = 0; w < words; ++w)
                        {
                            if (block[w] != stamp + w)
                            {
                                ++corrupt;
                                break;
                            }
                        }
                        if (i % 4 == 0)
                        {
                            std::lock_guard<std::mutex> guard(handoffLock);
                            handoff[static_cast<std::size_t>((t + 1) % kThreads)].emplace_back(block, words);
                        }
                        else
                        {
                            Free(freeId, block);
                        }
                    }
                    mine.clear();
                    for (auto [block, words] : incoming)
                    {
                        std::uint32_t stamp = block[0];
                        for (std::uint32_t w = 0; w < words; ++w)
                        {
                            if (block[w] != stamp + w)
                            {
                                ++corrupt;
                                break;
                            }
                        }
                        Free(freeId, block);
                    }
                }
            });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    for (auto& list : handoff)
    {
        for (auto [block, words] : list)
        {
            Free(freeId, block);
        }
    }
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(failed, 0);
}
} // namespace

TEST(HeapConcurrency, EightThreadsOnTheDefaultHeap)
{
    RunWorkload(kDefaultHeap, kDefaultHeap, 512, 300);
}

TEST(HeapConcurrency, EightThreadsFreeingThroughTheSearch)
{
    RunWorkload(kOperatorNewHeap, kAnyHeap, 4096, 150);
}

TEST(HeapConcurrency, EightThreadsWithLargeBlocks)
{
    RunWorkload(kDefaultHeap, kDefaultHeap, 400000, 4);
}

TEST(HeapConcurrency, EightThreadsOnATrackingAllocatorAndAPool)
{
    DlAllocator tracking(true, true);
    FixedSizeAllocator pool(GetGroupAllocator(kDefaultHeap), 24, 4096);
    Allocator* previous34 = GetHeapSlot(HeapId{34});
    Allocator* previous35 = GetHeapSlot(HeapId{35});
    SetHeap(HeapId{34}, &tracking);
    SetHeap(HeapId{35}, &pool);
    RunWorkload(HeapId{34}, kAnyHeap, 2000, 60);
    RunWorkload(HeapId{35}, HeapId{35}, 48, 100);
    EXPECT_EQ(pool.GetUsedSize(), 0u);
    SetHeap(HeapId{34}, previous34);
    SetHeap(HeapId{35}, previous35);
}

TEST(HeapConcurrency, OperatorNewFromManyThreads)
{
    std::vector<std::thread> threads;
    std::atomic<long> total{0};
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                long sum = 0;
                for (int i = 0; i < 2000; ++i)
                {
                    std::vector<int> v(static_cast<std::size_t>(i % 40 + 1), t);
                    std::vector<int> copy = v;
                    sum += copy.back() + static_cast<long>(copy.size());
                }
                total += sum;
            });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    long expected = 0;
    for (int t = 0; t < kThreads; ++t)
    {
        for (int i = 0; i < 2000; ++i)
        {
            expected += t + i % 40 + 1;
        }
    }
    EXPECT_EQ(total, expected);
}
