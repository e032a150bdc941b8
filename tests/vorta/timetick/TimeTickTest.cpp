#include "vorta/timetick/TimeTick.h"
#include "vorta/system/base/ServiceStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
using vorta::timetick::DateTime;
namespace tt = vorta::timetick;
namespace result = vorta::result;

// Runs a test body in a fixed time zone and puts the previous one back.
class ZoneScope
{
public:
    explicit ZoneScope(const char* zone)
    {
        const char* previous = std::getenv("TZ");
        m_had = previous != nullptr;
        if (m_had)
            m_previous = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_previous;
};

DateTime Make(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    DateTime r;
    r.year = static_cast<std::uint16_t>(year);
    r.month = static_cast<std::uint8_t>(month);
    r.day = static_cast<std::uint8_t>(day);
    r.hour = static_cast<std::uint8_t>(hour);
    r.minute = static_cast<std::uint8_t>(minute);
    r.second = static_cast<std::uint8_t>(second);
    r.milliseconds = static_cast<std::uint16_t>(ms);
    return r;
}

TEST(TimerFactory, MicrosecondsSinceTheEpochInUtc)
{
    ZoneScope zone("UTC");
    auto* factory = tt::impl::Factory::Get();
    struct Case
    {
        DateTime when;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {Make(2010, 1, 1, 0, 0, 0), 0},
        {Make(2010, 1, 1, 0, 0, 1), 1000000},
        {Make(2010, 1, 1, 0, 0, 1, 250), 1250000},
        {Make(2010, 1, 2, 0, 0, 0), 86400ull * 1000000},
        {Make(2012, 2, 29, 12, 0, 0), (365ull + 365 + 31 + 28) * 86400 * 1000000 + 12ull * 3600 * 1000000},
        // Before the epoch, or not a date at all.
        {Make(2009, 12, 31, 23, 59, 59, 999), 0},
        {Make(2010, 13, 1, 0, 0, 0), 0},
        {Make(2010, 0, 1, 0, 0, 0), 0},
        {Make(2011, 2, 29, 0, 0, 0), 0},
        {Make(2010, 4, 31, 0, 0, 0), 0},
        {Make(2010, 1, 1, 24, 0, 0), 0},
        {Make(2010, 1, 1, 0, 60, 0), 0},
        {Make(2010, 1, 1, 0, 0, 60), 0},
        {Make(2010, 1, 1, 0, 0, 0, 1000), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(factory->DateTimeToMicroseconds(c.when), c.expected)
            << c.when.year << "-" << int(c.when.month) << "-" << int(c.when.day) << " " << int(c.when.hour)
            << ":" << int(c.when.minute) << ":" << int(c.when.second) << "." << c.when.milliseconds;
}

TEST(TimerFactory, LocalTimeIsTurnedIntoUniversalTime)
{
    // POSIX zone strings count west of Greenwich as positive: "XYZ-1" is one hour ahead of UTC.
    ZoneScope zone("XYZ-1");
    auto* factory = tt::impl::Factory::Get();
    EXPECT_EQ(factory->DateTimeToMicroseconds(Make(2010, 1, 1, 1, 0, 0)), 0u);
    EXPECT_EQ(factory->DateTimeToMicroseconds(Make(2010, 1, 1, 1, 0, 2)), 2000000u);
    // Midnight local time is still before the epoch in universal time.
    EXPECT_EQ(factory->DateTimeToMicroseconds(Make(2010, 1, 1, 0, 30, 0)), 0u);
}

TEST(TimerFactory, LocalDateTimeFillsTheRecordAndLeavesTheSpareByte)
{
    ZoneScope zone("UTC");
    DateTime r;
    r.unused = 0xA5;
    r.reserved = 0xBEEF;
    // The record is read from the fine real-time clock; std::time may use the coarse one, which
    // lags by up to a scheduler tick and made this check fail across a second boundary.
    const auto wallSeconds = [] {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<std::time_t>(ts.tv_sec);
    };
    const std::time_t before = wallSeconds();
    tt::impl::Factory::Get()->GetLocalDateTime(&r);
    const std::time_t after = wallSeconds();

    EXPECT_EQ(r.unused, 0xA5);
    EXPECT_EQ(r.reserved, 0);
    EXPECT_GE(r.month, 1);
    EXPECT_LE(r.month, 12);
    EXPECT_LT(r.milliseconds, 1000);
    // The record converts back to the moment it was read.
    const std::uint64_t us = tt::impl::Factory::Get()->DateTimeToMicroseconds(r);
    const auto seconds = static_cast<std::int64_t>(us / 1000000) + tt::kEpochUnixSeconds;
    EXPECT_GE(seconds, static_cast<std::int64_t>(before));
    EXPECT_LE(seconds, static_cast<std::int64_t>(after));
}

class FixedFactory final : public tt::impl::TimerFactory
{
public:
    void GetLocalDateTime(DateTime* record) override { record->year = 1999; }
    std::uint64_t DateTimeToMicroseconds(const DateTime&) override { return 42; }
};

class Provider final : public tt::impl::FactoryProvider
{
public:
    explicit Provider(tt::impl::TimerFactory* factory) : m_factory(factory) {}
    tt::impl::TimerFactory* GetFactory() override { return m_factory; }

private:
    tt::impl::TimerFactory* m_factory;
};

// Only the library's own counter is checked here: other services of the process may hold starts.
class TimerLibrary : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(tt::GetFactory(), nullptr) << "the library is started elsewhere"; }
};

TEST_F(TimerLibrary, CountedStartInstallsTheDefaultFactory)
{
    EXPECT_EQ(tt::Finalize(), result::kNotStarted);
    DateTime r = Make(2010, 1, 1, 0, 0, 5);
    EXPECT_EQ(tt::DateTimeToMicroseconds(r), 0u) << "no factory, no answer";

    ASSERT_EQ(tt::Initialize(), result::kOk);
    EXPECT_EQ(tt::GetFactory(), tt::impl::Factory::Get());
    FixedFactory other;
    Provider provider(&other);
    EXPECT_EQ(tt::Initialize(&provider), result::kAlreadyStarted);
    EXPECT_EQ(tt::GetFactory(), tt::impl::Factory::Get()) << "a later start changes nothing";

    EXPECT_EQ(tt::Finalize(), result::kOk);
    EXPECT_NE(tt::GetFactory(), nullptr);
    EXPECT_EQ(tt::Finalize(), result::kOk);
    EXPECT_EQ(tt::GetFactory(), nullptr);
    EXPECT_EQ(tt::Finalize(), result::kNotStarted);
}

TEST_F(TimerLibrary, ProviderChoosesTheFactoryAndNullFallsBack)
{
    FixedFactory fixed;
    Provider provider(&fixed);
    ASSERT_EQ(tt::Initialize(&provider), result::kOk);
    DateTime r;
    tt::GetLocalDateTime(&r);
    EXPECT_EQ(r.year, 1999);
    EXPECT_EQ(tt::DateTimeToMicroseconds(r), 42u);
    ASSERT_EQ(tt::Finalize(), result::kOk);

    Provider none(nullptr);
    ASSERT_EQ(tt::Initialize(&none), result::kOk);
    EXPECT_EQ(tt::GetFactory(), tt::impl::Factory::Get());
    ASSERT_EQ(tt::Finalize(), result::kOk);
}

TEST_F(TimerLibrary, FrameworkServiceStartUsesTheDefaultFactory)
{
    ASSERT_EQ(vorta::time::Initialize(), result::kOk);
    EXPECT_EQ(tt::GetFactory(), tt::impl::Factory::Get());
    EXPECT_EQ(vorta::time::Finalize(), result::kOk);
    EXPECT_EQ(tt::GetFactory(), nullptr);

    ASSERT_TRUE(result::StartSucceeded(vorta::system::Initialize()));
    EXPECT_EQ(tt::GetFactory(), tt::impl::Factory::Get());
    EXPECT_EQ(vorta::system::Finalize(), result::kOk);
    EXPECT_EQ(tt::GetFactory(), nullptr);
}
} // namespace
