#include "vorta/system/base/Time.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Time.h"

namespace vt = vorta::time;

namespace
{
// Puts the platform's frequency back whatever a test set.
class TimeBase : public ::testing::Test
{
protected:
    void TearDown() override { vt::impl::SetFrequency(platform::time::CounterFrequency()); }
};
} // namespace

TEST_F(TimeBase, ConversionsAtKnownFrequencies)
{
    struct Case
    {
        std::uint64_t frequency;
        std::uint64_t ticks;
        std::int64_t microseconds;
        std::int64_t milliseconds;
    };
    const Case cases[] = {
        {1000000000ull, 0, 0, 0},
        {1000000000ull, 999, 0, 0},
        {1000000000ull, 123456789ull, 123456, 123},
        {1000000000ull, 1000000000ull, 1000000, 1000},
        {3579545ull, 3579545ull, 1000000, 1000}, // the ACPI timer's rate: not a whole number per us
        {3579545ull, 7159090ull, 2000000, 2000},
        {3579545ull, 3579544ull, 999999, 999}, // truncated, never rounded up
        {2500000ull, 5ull, 2, 0},
        {1000ull, 1500ull, 1500000, 1500}, // a counter slower than 1 MHz
        {0ull, 1500ull, 1500000, 1500},    // no counter: ticks are milliseconds
        {1000000000ull, 0xFFFFFFFFFFFFFFFFull, 18446744073709551ll, 18446744073709ll},
    };
    for (const Case& c : cases)
    {
        vt::impl::SetFrequency(c.frequency);
        EXPECT_EQ(vt::TicksToMicroseconds(c.ticks), c.microseconds) << c.frequency << " " << c.ticks;
        EXPECT_EQ(vt::TicksToMilliseconds(c.ticks), c.milliseconds) << c.frequency << " " << c.ticks;
        // The frequency's worth of ticks is always one second.
        EXPECT_EQ(vt::TicksToMilliseconds(vt::GetTicksPerSecond()), 1000) << c.frequency;
    }
}

TEST_F(TimeBase, RatesAndTheMissingCounter)
{
    vt::impl::SetFrequency(3579545ull);
    EXPECT_EQ(vt::GetTicksPerSecond(), 3579545ull);
    EXPECT_DOUBLE_EQ(vt::GetTicksPerMicrosecond(), 3.579545);
    EXPECT_DOUBLE_EQ(vt::GetTicksPerMillisecond(), 3579.545);

    vt::impl::SetFrequency(0);
    EXPECT_EQ(vt::GetTicksPerSecond(), 1000ull);
    // Without a counter the ticks are the millisecond clock.
    const std::uint32_t ms = vt::GetMilliseconds();
    EXPECT_LT(static_cast<std::uint32_t>(vt::GetTicks()) - ms, 1000u);
}

TEST_F(TimeBase, HugeConversionsSaturateInsteadOfWrapping)
{
    vt::impl::SetFrequency(1);
    EXPECT_EQ(vt::TicksToMicroseconds(0xFFFFFFFFFFFFFFFFull), INT64_MAX);
    EXPECT_EQ(vt::TicksToMilliseconds(1ull << 62), INT64_MAX);
}

TEST_F(TimeBase, MillisecondsToMicrosecondsDoesNotOverflow)
{
    EXPECT_EQ(vt::MillisecondsToMicroseconds(0), 0ull);
    EXPECT_EQ(vt::MillisecondsToMicroseconds(1500), 1500000ull);
    EXPECT_EQ(vt::MillisecondsToMicroseconds(0xFFFFFFFFu), 4294967295000ull);
}

TEST_F(TimeBase, InitializeUsesThePlatformCounterAndRaisesThePeriodOnce)
{
    const std::uint32_t periodBefore = platform::time::CurrentTimerPeriod();
    vt::impl::SetFrequency(1000);
    vt::InitializeBase();
    vt::InitializeBase();
    EXPECT_EQ(vt::GetTicksPerSecond(), platform::time::kCounterFrequency);
    EXPECT_EQ(platform::time::CurrentTimerPeriod(), 1u);

    const std::uint64_t a = vt::GetTicks();
    platform::time::Sleep(2);
    const std::uint64_t b = vt::GetTicks();
    EXPECT_GE(vt::TicksToMicroseconds(b - a), 2000);

    vt::FinalizeBase();
    vt::FinalizeBase(); // nothing left to give back
    EXPECT_EQ(platform::time::CurrentTimerPeriod(), periodBefore);
}
