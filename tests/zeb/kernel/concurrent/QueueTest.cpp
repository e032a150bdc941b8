#include "zeb/kernel/concurrent/Queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using zeb::concurrent::Queue;

struct Kind
{
    const char* name;
    bool growable;
    bool inlineStorage;
};
const Kind kFixedKinds[] = {{"fixed", false, false}, {"fixed inline", false, true}};

TEST(Queue, CapacityIsAtLeastSixteen)
{
    Queue<int> small(5, false, false);
    EXPECT_EQ(small.GetCapacity(), 16u);
    Queue<int> large(40, true, false);
    EXPECT_EQ(large.GetCapacity(), 40u);
    Queue<int> inl(0, false, true);
    EXPECT_EQ(inl.GetCapacity(), 16u);
    EXPECT_TRUE(inl.HasInlineStorage());
    Queue<int> growableInline(16, true, true); // inline storage only for fixed queues
    EXPECT_FALSE(growableInline.HasInlineStorage());
    EXPECT_EQ(Queue<char>(16).GetElementSize(), 4u);
}

TEST(Queue, FixedQueueRefusesWhenFullAndAcceptsAgainAfterAPop)
{
    for (const Kind& kind : kFixedKinds)
    {
        SCOPED_TRACE(kind.name);
        Queue<int> queue(16, kind.growable, kind.inlineStorage);
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(queue.Push(i));
        EXPECT_FALSE(queue.Push(16));
        EXPECT_EQ(queue.GetCount(), 16u);
        int out = -1;
        ASSERT_TRUE(queue.TryPop(&out));
        EXPECT_EQ(out, 0);
        EXPECT_TRUE(queue.Push(16));
        EXPECT_FALSE(queue.Push(17));
        for (int i = 1; i <= 16; ++i)
        {
            ASSERT_TRUE(queue.TryPop(&out));
            EXPECT_EQ(out, i);
        }
        EXPECT_FALSE(queue.TryPop(&out));
        EXPECT_EQ(queue.GetCount(), 0u);
    }
}

TEST(Queue, FixedQueueWrapsAroundManyTimesInOrder)
{
    for (const Kind& kind : kFixedKinds)
    {
        SCOPED_TRACE(kind.name);
        Queue<std::uint64_t> queue(20, false, kind.inlineStorage); // capacity not a power of two
        std::uint64_t next = 0;
        std::uint64_t expected = 0;
        for (int round = 0; round < 100; ++round)
        {
            while (queue.Push(next))
                ++next;
            EXPECT_EQ(queue.GetCount(), 20u);
            for (int i = 0; i < 7; ++i)
            {
                std::uint64_t out = 0;
                ASSERT_TRUE(queue.TryPop(&out));
                ASSERT_EQ(out, expected++);
            }
        }
    }
}

template <typename T> class WrapQueue : public Queue<T>
{
public:
    using Queue<T>::Queue;
    using Queue<T>::RestartIndicesAt;
};

TEST(Queue, IndicesWrapAroundThirtyTwoBitsWithoutLosingOrder)
{
    const Kind kinds[] = {{"fixed", false, false}, {"fixed inline", false, true}, {"growable", true, false}};
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        // 20 is not a power of two: positions must still follow the indices across the wrap.
        WrapQueue<std::uint32_t> queue(20, kind.growable, kind.inlineStorage);
        ASSERT_TRUE(queue.RestartIndicesAt(0xFFFFFFFFu - 30));
        std::uint32_t next = 0;
        std::uint32_t expected = 0;
        for (int round = 0; round < 8; ++round)
        {
            for (int i = 0; i < 15; ++i)
                ASSERT_TRUE(queue.Push(next++));
            for (int i = 0; i < 15; ++i)
            {
                std::uint32_t out = 0;
                ASSERT_TRUE(queue.TryPop(&out));
                ASSERT_EQ(out, expected++);
            }
        }
        // A growth whose live range straddles the wrap keeps the order too.
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(queue.Push(next++), kind.growable || i < 20);
        if (!kind.growable)
            next -= 30;
        EXPECT_FALSE(queue.RestartIndicesAt(0));
        std::uint32_t out = 0;
        while (queue.TryPop(&out))
            ASSERT_EQ(out, expected++);
        EXPECT_EQ(expected, next);
    }
}

TEST(Queue, GrowableQueueDoublesWhenFullAndKeepsOrder)
{
    Queue<int> queue(16, true, false);
    int out = -1;
    // Move the indices off zero so that the live range wraps inside the slot array.
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(queue.Push(-1));
        ASSERT_TRUE(queue.TryPop(&out));
    }
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(queue.Push(i));
    EXPECT_EQ(queue.GetCapacity(), 16u);
    ASSERT_TRUE(queue.Push(16));
    EXPECT_EQ(queue.GetCapacity(), 32u);
    for (int i = 17; i < 100; ++i)
        ASSERT_TRUE(queue.Push(i));
    EXPECT_EQ(queue.GetCapacity(), 128u);
    EXPECT_EQ(queue.GetCount(), 100u);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE(queue.TryPop(&out));
        ASSERT_EQ(out, i);
    }
    EXPECT_FALSE(queue.TryPop(&out));
}

TEST(Queue, PopWithoutOutDropsTheElement)
{
    Queue<int> queue(16, false, true);
    queue.Push(1);
    queue.Push(2);
    EXPECT_TRUE(queue.TryPop(nullptr));
    int out = 0;
    EXPECT_TRUE(queue.TryPop(&out));
    EXPECT_EQ(out, 2);
}

struct Counted
{
    static std::atomic<int> live;
    std::shared_ptr<std::string> text;
    Counted() { ++live; }
    explicit Counted(const char* t) : text(std::make_shared<std::string>(t)) { ++live; }
    Counted(const Counted& o) : text(o.text) { ++live; }
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) = default;
    ~Counted() { --live; }
};
std::atomic<int> Counted::live{0};

TEST(Queue, ElementsAreDestroyedWhenPoppedAndWhenTheQueueGoes)
{
    const Kind kinds[] = {{"fixed", false, false}, {"fixed inline", false, true}, {"growable", true, false}};
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        std::weak_ptr<std::string> watch;
        {
            Queue<Counted> queue(16, kind.growable, kind.inlineStorage);
            {
                Counted first("first");
                Counted second("second");
                watch = second.text;
                ASSERT_TRUE(queue.Push(first));
                ASSERT_TRUE(queue.Push(second));
            }
            EXPECT_EQ(Counted::live.load(), 2);
            Counted out;
            ASSERT_TRUE(queue.TryPop(&out));
            EXPECT_EQ(*out.text, "first");
            EXPECT_EQ(Counted::live.load(), 2); // `out` and the one still queued
            EXPECT_FALSE(watch.expired());
        }
        EXPECT_EQ(Counted::live.load(), 0);
        EXPECT_TRUE(watch.expired()); // the queue let go of its copy
    }
}

// Eight producers and eight consumers: every element is popped exactly once, and each consumer
// sees any one producer's elements in the order they were pushed.
void RunStress(std::uint32_t capacity, bool growable, bool inlineStorage, std::uint32_t perProducer)
{
    constexpr int kProducers = 8;
    constexpr int kConsumers = 8;
    Queue<std::uint64_t> queue(capacity, growable, inlineStorage);
    const std::uint64_t total = static_cast<std::uint64_t>(kProducers) * perProducer;
    std::atomic<std::uint64_t> popped{0};
    std::atomic<bool> orderBroken{false};
    std::atomic<int> ready{0};
    std::vector<std::vector<std::uint64_t>> seen(kConsumers);
    std::vector<std::thread> threads;
    auto startTogether = [&]
    {
        ++ready;
        while (ready.load() < kProducers + kConsumers)
            std::this_thread::yield();
    };
    for (int p = 0; p < kProducers; ++p)
    {
        threads.emplace_back(
            [&, p]
            {
                startTogether();
                for (std::uint32_t i = 0; i < perProducer; ++i)
                {
                    const std::uint64_t value = (static_cast<std::uint64_t>(p) << 32) | i;
                    while (!queue.Push(value))
                        std::this_thread::yield(); // fixed queue full: wait for the consumers
                }
            });
    }
    for (int c = 0; c < kConsumers; ++c)
    {
        threads.emplace_back(
            [&, c]
            {
                startTogether();
                std::vector<std::int64_t> last(kProducers, -1);
                std::uint64_t value = 0;
                while (popped.load() < total)
                {
                    if (!queue.TryPop(&value))
                    {
                        std::this_thread::yield();
                        continue;
                    }
                    ++popped;
                    seen[c].push_back(value);
                    const int producer = static_cast<int>(value >> 32);
                    const auto index = static_cast<std::int64_t>(value & 0xFFFFFFFFu);
                    if (producer >= kProducers || index <= last[producer])
                        orderBroken = true;
                    else
                        last[producer] = index;
                }
            });
    }
    for (std::thread& t : threads)
        t.join();

    std::vector<std::uint64_t> all;
    for (const auto& s : seen)
        all.insert(all.end(), s.begin(), s.end());
    ASSERT_EQ(all.size(), total);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "an element was popped twice";
    std::vector<std::uint64_t> expected;
    for (int p = 0; p < kProducers; ++p)
        for (std::uint32_t i = 0; i < perProducer; ++i)
            expected.push_back((static_cast<std::uint64_t>(p) << 32) | i);
    EXPECT_EQ(all, expected);
    EXPECT_FALSE(orderBroken.load());
    EXPECT_EQ(queue.GetCount(), 0u);
    std::uint64_t out;
    EXPECT_FALSE(queue.TryPop(&out));
}

TEST(QueueStress, ConcurrentProducersGrowTheQueueWithoutLosingAnything)
{
    constexpr int kProducers = 8;
    constexpr std::uint32_t kEach = 5000;
    Queue<std::uint64_t> queue(16, true, false);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        producers.emplace_back(
            [&, p]
            {
                for (std::uint32_t i = 0; i < kEach; ++i)
                    ASSERT_TRUE(queue.Push((static_cast<std::uint64_t>(p) << 32) | i));
            });
    }
    for (std::thread& t : producers)
        t.join();
    EXPECT_EQ(queue.GetCount(), kProducers * kEach);
    EXPECT_GE(queue.GetCapacity(), kProducers * kEach);
    std::vector<std::uint32_t> next(kProducers, 0);
    std::uint64_t value = 0;
    while (queue.TryPop(&value))
    {
        const auto producer = static_cast<std::size_t>(value >> 32);
        ASSERT_LT(producer, next.size());
        ASSERT_EQ(value & 0xFFFFFFFFu, next[producer]++);
    }
    for (std::uint32_t n : next)
        EXPECT_EQ(n, kEach);
}

TEST(QueueStress, FixedQueueLosesAndDuplicatesNothing)
{
    RunStress(64, false, false, 20000);
}
TEST(QueueStress, FixedInlineQueueLosesAndDuplicatesNothing)
{
    RunStress(16, false, true, 20000);
}
TEST(QueueStress, GrowableQueueLosesAndDuplicatesNothingWhileGrowing)
{
    RunStress(16, true, false, 20000);
}
} // namespace
