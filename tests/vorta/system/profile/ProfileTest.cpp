#include "vorta/system/profile/Profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Time.h"

namespace profile = vorta::profile;
using profile::impl::RecordTimeAt;

namespace
{
std::uint64_t TotalOf(const char* key, const char* name)
{
    std::uint64_t total = 0xDEAD;
    EXPECT_TRUE(profile::impl::GetTotal(key, name, total)) << key << " " << name;
    return total;
}

bool HasTotal(const char* key, const char* name)
{
    std::uint64_t total = 0;
    return profile::impl::GetTotal(key, name, total);
}
} // namespace

TEST(ProfileMarks, IntervalsBetweenMarksAccumulate)
{
    RecordTimeAt("Setup_A", "match::CreateLoadData", 10000, 1000);
    EXPECT_EQ(TotalOf("Setup_A", "match::CreateLoadData"), 0u); // the first mark adds nothing
    RecordTimeAt("Setup_A", "match::CreateLoadData", 10000, 1250);
    EXPECT_EQ(TotalOf("Setup_A", "match::CreateLoadData"), 250u);
    RecordTimeAt("Setup_A", "match::CreateLoadData", 10000, 1300);
    EXPECT_EQ(TotalOf("Setup_A", "match::CreateLoadData"), 300u);

    // Names and keys keep separate marks.
    RecordTimeAt("Setup_A", "FixDemoMain::Exec()", 10000, 2000);
    RecordTimeAt("Setup_B", "match::CreateLoadData", 10000, 5000);
    RecordTimeAt("Setup_A", "FixDemoMain::Exec()", 10000, 2040);
    EXPECT_EQ(TotalOf("Setup_A", "FixDemoMain::Exec()"), 40u);
    EXPECT_EQ(TotalOf("Setup_B", "match::CreateLoadData"), 0u);
    EXPECT_EQ(TotalOf("Setup_A", "match::CreateLoadData"), 300u);
}

TEST(ProfileMarks, IntervalsAtOrAboveTheLimitAreDroppedButRestartTheInterval)
{
    RecordTimeAt("Setup_Limit", "step", 10000, 0);
    RecordTimeAt("Setup_Limit", "step", 10000, 12000); // 12 s: dropped
    EXPECT_EQ(TotalOf("Setup_Limit", "step"), 0u);
    RecordTimeAt("Setup_Limit", "step", 10000, 12100); // measured from the dropped mark
    EXPECT_EQ(TotalOf("Setup_Limit", "step"), 100u);
    RecordTimeAt("Setup_Limit", "step", 10000, 22100); // exactly the limit: dropped
    EXPECT_EQ(TotalOf("Setup_Limit", "step"), 100u);
    RecordTimeAt("Setup_Limit", "step", 10000, 32099); // just under it
    EXPECT_EQ(TotalOf("Setup_Limit", "step"), 10099u);
    // A limit of 0 drops everything, the first near-0 interval included.
    RecordTimeAt("Setup_Limit", "nothing", 0, 5);
    EXPECT_FALSE(HasTotal("Setup_Limit", "nothing"));
}

TEST(ProfileMarks, OneWrapOfTheMillisecondClockIsHarmless)
{
    RecordTimeAt("Setup_Wrap", "step", 10000, 0xFFFFFF00u);
    RecordTimeAt("Setup_Wrap", "step", 10000, 0x00000010u);
    EXPECT_EQ(TotalOf("Setup_Wrap", "step"), 0x110u);
}

TEST(ProfileMarks, RealClock)
{
    profile::RecordTime("Setup_Clock", "sleep", 10000);
    platform::time::Sleep(20);
    profile::RecordTime("Setup_Clock", "sleep", 10000);
    EXPECT_GE(TotalOf("Setup_Clock", "sleep"), 19u); // clock granularity aside, at least the sleep
}

TEST(ProfileMarks, ResetForgetsTheKey)
{
    EXPECT_FALSE(profile::Reset("Setup_Never"));
    RecordTimeAt("Setup_Reset", "step", 10000, 100);
    RecordTimeAt("Setup_Reset", "step", 10000, 130);
    RecordTimeAt("Setup_Reset_Other", "step", 10000, 100);
    EXPECT_TRUE(profile::Reset("Setup_Reset"));
    EXPECT_FALSE(profile::Reset("Setup_Reset"));
    EXPECT_FALSE(HasTotal("Setup_Reset", "step"));
    EXPECT_TRUE(HasTotal("Setup_Reset_Other", "step"));
    // The marks survive: the next interval runs from the last mark.
    RecordTimeAt("Setup_Reset", "step", 10000, 150);
    EXPECT_EQ(TotalOf("Setup_Reset", "step"), 20u);
    EXPECT_TRUE(profile::Reset("Setup_Reset"));
    EXPECT_TRUE(profile::Reset("Setup_Reset_Other"));
}

TEST(ProfileMarks, NullTextsCountAsEmpty)
{
    RecordTimeAt(nullptr, nullptr, 10000, 10);
    RecordTimeAt("", "", 10000, 15);
    EXPECT_EQ(TotalOf(nullptr, ""), 5u);
    EXPECT_TRUE(profile::Reset(nullptr));
    EXPECT_FALSE(profile::Reset(""));
}

TEST(ProfileReport, LinesOfOneKeyAndOfAll)
{
    RecordTimeAt("Report_B", "first", 10000, 0);
    RecordTimeAt("Report_B", "second", 10000, 0);
    RecordTimeAt("Report_B", "first", 10000, 250);
    RecordTimeAt("Report_B", "second", 10000, 7);
    RecordTimeAt("Report_A", "only", 10000, 0);

    const std::vector<std::string> expectedB = {"[Report_B]\n", "\t[first]\t250msec\n",
                                                "\t[second]\t7msec\n"};
    EXPECT_EQ(profile::impl::FormatReport("Report_B"), expectedB);
    EXPECT_TRUE(profile::impl::FormatReport("Report_None").empty());

    // Every key, in byte-wise key order, names in the order they were first marked.
    std::vector<std::string> all = profile::impl::FormatReport("");
    std::vector<std::string> ours; // the lines of this test's keys, among other tests' keys
    bool inOurs = false;
    for (const std::string& line : all)
    {
        if (line[0] == '[')
            inOurs = line.rfind("[Report_", 0) == 0;
        if (inOurs)
            ours.push_back(line);
    }
    const std::vector<std::string> expectedAll = {"[Report_A]\n", "\t[only]\t0msec\n", "[Report_B]\n",
                                                  "\t[first]\t250msec\n", "\t[second]\t7msec\n"};
    EXPECT_EQ(ours, expectedAll);
    EXPECT_EQ(profile::impl::FormatReport(nullptr), all);

    profile::Reset("Report_A");
    profile::Reset("Report_B");
}

TEST(ProfileReport, TotalsPrintAsUnsigned64BitDecimals)
{
    // Enough intervals just under the limit to pass 32 bits.
    std::uint32_t now = 0;
    RecordTimeAt("Report_Big", "long", 0xFFFFFFFFull, now);
    for (int i = 0; i < 3; ++i)
    {
        now += 0xF0000000u;
        RecordTimeAt("Report_Big", "long", 0xFFFFFFFFull, now);
    }
    const std::vector<std::string> expected = {"[Report_Big]\n", "\t[long]\t12079595520msec\n"};
    EXPECT_EQ(profile::impl::FormatReport("Report_Big"), expected);
    profile::Reset("Report_Big");
}

TEST(ProfileReport, ReportSendsLinesToTheSinkOrDropsThem)
{
    RecordTimeAt("Report_Sink", "a", 10000, 0);
    RecordTimeAt("Report_Sink", "b", 10000, 0);
    profile::Report("Report_Sink"); // no sink: dropped

    std::vector<std::string> seen;
    const auto previous =
        profile::impl::SetReportSink([](const char* line, void* context)
                                     { static_cast<std::vector<std::string>*>(context)->push_back(line); },
                                     &seen);
    profile::Report("Report_Sink");
    profile::impl::SetReportSink(previous, nullptr);
    const std::vector<std::string> expected = {"[Report_Sink]\n", "\t[a]\t0msec\n", "\t[b]\t0msec\n"};
    EXPECT_EQ(seen, expected);
    profile::Reset("Report_Sink");
}
