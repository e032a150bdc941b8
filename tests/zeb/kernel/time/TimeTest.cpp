#include "zeb/kernel/time/DateTime.h"
#include "zeb/kernel/time/Random.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(TimeCounter, CountsMonotonicNanosecondsOnceInitialised)
{
    EXPECT_EQ(zeb::TimeCounter::Initialize(), 1000000000u);
    EXPECT_EQ(zeb::TimeCounter::GetFrequency(), 1000000000u);
    EXPECT_DOUBLE_EQ(zeb::TimeCounter::GetSecondsPerTick(), 1e-9);
    const zeb::Tick a = zeb::TimeCounter::Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const zeb::Tick b = zeb::TimeCounter::Now();
    EXPECT_GE(b - a, 1000000u);
    EXPECT_EQ(zeb::TimeCounter::FromSeconds(0.5), 500000000u);
    EXPECT_EQ(zeb::TimeCounter::FromSeconds(-1.0), 0u);
}

TEST(DateTime, TimeStampCountsMicrosecondsFromGregorianStart)
{
    struct Case
    {
        std::uint16_t y, mo, d, h, mi, s, ms, us;
        std::int64_t stamp;
    };
    const Case cases[] = {
        {1582, 10, 15, 0, 0, 0, 0, 0, 0},
        {1582, 10, 16, 0, 0, 0, 0, 0, 86400000000ll},
        {2015, 3, 3, 12, 0, 0, 0, 0, 13644676800000000ll},
        {1582, 10, 15, 1, 2, 3, 4, 5, 3600000000ll + 120000000ll + 3000000ll + 4000ll + 5},
        {1600, 3, 1, 0, 0, 0, 0, 0, 6347ll * 86400000000ll}, // across a century leap day
        {1582, 10, 14, 0, 0, 0, 0, 0, -86400000000ll},       // before the range: negative
    };
    for (const Case& c : cases)
    {
        zeb::DateTime dt;
        EXPECT_EQ(dt.Set(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, c.us), zeb::kSuccess);
        EXPECT_EQ(dt.timeStamp, c.stamp) << c.y << "-" << c.mo << "-" << c.d;
    }
}

TEST(DateTime, FieldSettersLeaveStampAndSystemTimeDropsMicroseconds)
{
    zeb::DateTime dt;
    dt.Set(2015, 3, 3, 12, 0, 0, 0, 9);
    const std::int64_t stamp = dt.timeStamp;
    EXPECT_EQ(dt.SetYear(99), zeb::kSuccess);
    EXPECT_EQ(dt.SetMonth(77), zeb::kSuccess); // unchecked
    EXPECT_EQ(dt.year, 99);
    EXPECT_EQ(dt.month, 77);
    EXPECT_EQ(dt.timeStamp, stamp);

    zeb::SystemTime st{2015, 3, 2, 3, 9, 5, 7, 42};
    dt.SetFromSystemTime(st);
    EXPECT_EQ(dt.microsecond, 0);
    EXPECT_EQ(dt.ToIsoText(), "2015-03-03T09:05:07.042Z");
}

TEST(DateTime, LocalNowIsPlausible)
{
    zeb::DateTime dt;
    EXPECT_EQ(dt.GetLocalNow(), zeb::kSuccess);
    EXPECT_GE(dt.year, 2024);
    EXPECT_GE(dt.month, 1);
    EXPECT_LE(dt.month, 12);
    EXPECT_EQ(dt.ToIsoText().size(), 24u);
    EXPECT_GT(dt.timeStamp, 0);
}

TEST(Random, SeedFillsWordsAndIndices)
{
    zeb::Random r(0);
    EXPECT_EQ(r.words[0], 0u);
    EXPECT_EQ(r.words[1], 1u);
    EXPECT_EQ(r.words[2], 1812433253u + 2u);
    EXPECT_EQ(r.i, 0);
    EXPECT_EQ(r.j, 32);
    for (int k = 0; k < 63; ++k)
    {
        const double v = r.Next();
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
    EXPECT_EQ(r.i, 0);
    EXPECT_EQ(r.j, 32);
}

TEST(Random, SameSeedSameSequence)
{
    // The turf builder draws 64 numbers from a generator seeded with 98370: the sequence must
    // replay exactly.
    zeb::Random a(98370), b(98370), c(98371);
    bool differs = false;
    for (int k = 0; k < 64; ++k)
    {
        const double va = a.Next();
        EXPECT_EQ(va, b.Next());
        differs |= va != c.Next();
    }
    EXPECT_TRUE(differs);

    zeb::Random d(5);
    const std::uint32_t expected = d.words[32] + d.words[0];
    EXPECT_EQ(d.Next(), expected / 4294967296.0);
    EXPECT_EQ(d.words[0], expected);
}

TEST(Random, SharedGeneratorIsSafeAcrossThreads)
{
    std::atomic<int> outOfRange{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int k = 0; k < 10000; ++k)
                {
                    const double v = zeb::GetRandom();
                    if (!(v >= 0.0 && v < 1.0))
                        ++outOfRange;
                }
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(outOfRange.load(), 0);
}
