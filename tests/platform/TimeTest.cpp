#include "platform/Time.h"

#include <gtest/gtest.h>

namespace pt = platform::time;

TEST(PlatformTime, CounterIsMonotonicNanoseconds)
{
    EXPECT_EQ(pt::CounterFrequency(), 1000000000ull);
    const std::uint64_t before = pt::Counter();
    pt::Sleep(5);
    const std::uint64_t after = pt::Counter();
    ASSERT_GT(after, before);
    // At least the requested sleep; no upper bound (loaded machines oversleep freely).
    EXPECT_GE(after - before, 5000000ull);
}

TEST(PlatformTime, MillisecondsFollowTheCounterAt32Bits)
{
    const std::uint64_t counterMs = pt::Counter() / 1000000ull;
    const std::uint32_t ms = pt::Milliseconds();
    // Same clock, read a moment later: the 32-bit value is the counter's milliseconds, wrapped.
    EXPECT_LT(static_cast<std::uint32_t>(ms - static_cast<std::uint32_t>(counterMs)), 1000u);
}

TEST(PlatformTime, SleepMicrosecondsWaitsAtLeastTheRequest)
{
    const std::uint64_t before = pt::Counter();
    pt::SleepMicroseconds(1500);
    EXPECT_GE(pt::Counter() - before, 1500000ull);
    pt::SleepMicroseconds(0); // a yield, returns at once
    pt::Sleep(0);
}

TEST(PlatformTime, TimerPeriodRequestsNestAndTheSmallestIsInForce)
{
    // Whatever the process already asked for (a static initialiser may hold 1 ms) stays in force.
    const std::uint32_t initial = pt::CurrentTimerPeriod();
    const auto inForce = [initial](std::uint32_t requested)
    { return initial == 0 || requested < initial ? requested : initial; };

    EXPECT_FALSE(pt::BeginTimerPeriod(0));
    EXPECT_FALSE(pt::EndTimerPeriod(3)); // nothing to end

    EXPECT_TRUE(pt::BeginTimerPeriod(5));
    EXPECT_EQ(pt::CurrentTimerPeriod(), inForce(5));
    EXPECT_TRUE(pt::BeginTimerPeriod(2));
    EXPECT_TRUE(pt::BeginTimerPeriod(2));
    EXPECT_EQ(pt::CurrentTimerPeriod(), inForce(2));
    EXPECT_TRUE(pt::EndTimerPeriod(2));
    EXPECT_EQ(pt::CurrentTimerPeriod(), inForce(2)); // still requested once
    EXPECT_TRUE(pt::EndTimerPeriod(2));
    EXPECT_EQ(pt::CurrentTimerPeriod(), inForce(5));
    EXPECT_TRUE(pt::EndTimerPeriod(5));
    EXPECT_EQ(pt::CurrentTimerPeriod(), initial);

    // Long periods are accepted and paired like short ones.
    EXPECT_TRUE(pt::BeginTimerPeriod(1000));
    EXPECT_NE(pt::CurrentTimerPeriod(), 0u);
    EXPECT_TRUE(pt::EndTimerPeriod(1000));
    EXPECT_EQ(pt::CurrentTimerPeriod(), initial);
}
