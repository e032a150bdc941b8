#include "vorta/system/base/ServiceStart.h"

#include <gtest/gtest.h>

#include "platform/Time.h"
#include "vorta/system/heap/Heap.h"
#include "vorta/system/thread/Thread.h"

namespace result = vorta::result;
namespace vs = vorta::system;

namespace
{
// A timer library that counts its starts and ends and answers what the test asks.
struct FakeTimers
{
    static inline int starts = 0;
    static inline int ends = 0;
    static inline vorta::Result startResult = result::kOk;
    static inline vorta::Result endResult = result::kOk;
    static vorta::Result Start()
    {
        ++starts;
        return startResult;
    }
    static vorta::Result End()
    {
        ++ends;
        return endResult;
    }
};

class ServiceStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeTimers::starts = FakeTimers::ends = 0;
        FakeTimers::startResult = FakeTimers::endResult = result::kOk;
        previous_ = vs::impl::SetTimerLibrary({&FakeTimers::Start, &FakeTimers::End});
        ASSERT_EQ(vs::impl::GetStartCount(), 0);
        ASSERT_EQ(vs::impl::GetTimeStartCount(), 0);
    }
    void TearDown() override
    {
        while (vs::Finalize() != result::kNotStarted)
        {
        }
        while (vorta::time::Finalize() != result::kNotStarted)
        {
        }
        vs::impl::SetTimerLibrary(previous_);
    }

    vs::impl::TimerLibrary previous_{};
};
} // namespace

TEST_F(ServiceStart, TwoStartsNeedTwoEnds)
{
    const std::int32_t threadStarts = vorta::thread::impl::GetLibraryStartCount();
    EXPECT_EQ(vs::Initialize(), result::kOk);
    EXPECT_EQ(vs::Initialize(), result::kAlreadyStarted);
    EXPECT_EQ(FakeTimers::starts, 1);
    EXPECT_EQ(vorta::thread::impl::GetLibraryStartCount(), threadStarts + 1);

    EXPECT_EQ(vs::Finalize(), result::kOk);
    EXPECT_EQ(FakeTimers::ends, 0); // still running
    EXPECT_EQ(vorta::thread::impl::GetLibraryStartCount(), threadStarts + 1);
    // Heaps still serve.
    void* block = vorta::heap::Allocate(vorta::heap::kDefaultHeap, 64);
    EXPECT_NE(block, nullptr);
    vorta::heap::Free(vorta::heap::kDefaultHeap, block);

    EXPECT_EQ(vs::Finalize(), result::kOk);
    EXPECT_EQ(FakeTimers::ends, 1);
    EXPECT_EQ(vorta::thread::impl::GetLibraryStartCount(), threadStarts);
    EXPECT_EQ(vs::Finalize(), result::kNotStarted);
}

TEST_F(ServiceStart, ASubLibraryStartedElsewhereStillCountsAsSuccess)
{
    ASSERT_TRUE(result::StartSucceeded(vorta::heap::Initialize()));
    FakeTimers::startResult = result::kAlreadyStarted;
    EXPECT_EQ(vs::Initialize(), result::kOk);
    EXPECT_EQ(vs::Finalize(), result::kOk);
    EXPECT_EQ(vorta::heap::Finalize(), result::kOk);
}

TEST_F(ServiceStart, FailuresAreReported)
{
    FakeTimers::startResult = result::kOutOfMemory;
    EXPECT_EQ(vs::Initialize(), result::kOutOfMemory);
    // The failed start still counts: its end undoes what did start.
    FakeTimers::endResult = result::kNotStarted;
    EXPECT_EQ(vs::Finalize(), result::kNotStarted);
    EXPECT_EQ(FakeTimers::ends, 1);
}

TEST_F(ServiceStart, TimerLibraryAlone)
{
    EXPECT_EQ(vorta::time::Finalize(), result::kNotStarted);
    EXPECT_EQ(vorta::time::Initialize(), result::kOk);
    EXPECT_EQ(vorta::time::Initialize(), result::kAlreadyStarted);
    EXPECT_EQ(FakeTimers::starts, 1);
    EXPECT_EQ(vorta::time::Finalize(), result::kOk);
    EXPECT_EQ(FakeTimers::ends, 0);
    EXPECT_EQ(vorta::time::Finalize(), result::kOk);
    EXPECT_EQ(FakeTimers::ends, 1);
    EXPECT_EQ(vorta::time::Finalize(), result::kNotStarted);

    // A timer library someone else started: 0x1000002 from it is success here.
    FakeTimers::startResult = result::kAlreadyStarted;
    EXPECT_EQ(vorta::time::Initialize(), result::kOk);
    FakeTimers::endResult = result::kInvalidState;
    EXPECT_EQ(vorta::time::Finalize(), result::kInvalidState);
}

TEST_F(ServiceStart, TheStandInTimerLibraryOwnsTheTimeBase)
{
    vs::impl::SetTimerLibrary({nullptr, nullptr});
    const std::uint32_t period = platform::time::CurrentTimerPeriod();
    EXPECT_EQ(vorta::time::Initialize(), result::kOk);
    EXPECT_EQ(vs::Initialize(), result::kOk); // the stand-in is counted too
    EXPECT_EQ(platform::time::CurrentTimerPeriod(), 1u);
    EXPECT_EQ(vorta::time::GetTicksPerSecond(), platform::time::kCounterFrequency);
    EXPECT_EQ(vorta::time::Finalize(), result::kOk);
    EXPECT_EQ(platform::time::CurrentTimerPeriod(), 1u);
    EXPECT_EQ(vs::Finalize(), result::kOk);
    EXPECT_EQ(platform::time::CurrentTimerPeriod(), period);
}
