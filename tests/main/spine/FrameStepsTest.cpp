#include "main/seam/Renderer.h"
#include "main/spine/Frame.h"
#include "main/spine/Rows.h"
#include "main/status/GameStatus.h"

#include <gtest/gtest.h>

#include <chrono>

#include <vector>

namespace
{
class RecordingDriver final : public vorta::core::GameDriver
{
public:
    vorta::Result Start() override { return 0; }
    void RequestStop() override {}
    void WaitForEnd() override {}
    bool HasEnded() override { return true; }
    vorta::Result SetFramePeriod(double periodUs) override
    {
        periods.push_back(periodUs);
        return 0;
    }
    void SetTickRate(std::uint32_t ticksPerSecond) override { tickRates.push_back(ticksPerSecond); }
    void RequestResync() override {}
    void SetPacingMode(std::int32_t mode) override { pacingModes.push_back(mode); }

    std::vector<double> periods;
    std::vector<std::uint32_t> tickRates;
    std::vector<std::int32_t> pacingModes;
};

class RecordingDispatcher final : public vorta::core::Dispatcher
{
public:
    void RequestStop() override {}
    void Drain() override {}
    bool Update(double periodUs) override
    {
        periods.push_back(periodUs);
        return true;
    }
    bool UpdateRealTime() override { return true; }
    void UpdateBlocking(double) override {}
    void UpdateRealTimeBlocking() override {}
    void SetInterpolateHandler(std::uint32_t, vorta::core::InterpolateHandler*) override {}
    void SetLastKeyHandler(std::uint32_t, vorta::core::KeyHandler*) override {}
    void SetKeyHandler(std::uint32_t, vorta::core::KeyHandler*) override {}
    void SetDestructHandler(std::uint32_t, vorta::core::DestructHandler*) override {}
    std::uint32_t AllocateKey() override { return 0; }
    void ReleaseKey(std::uint32_t) override {}
    const vorta::RefPtr<vorta::core::Queue>& GetQueue() override { return m_queue; }
    void Reserved(std::uint32_t, std::uint32_t) override {}
    void GetPlaybackTimes(std::uint32_t*, std::uint32_t*, std::uint32_t*) override {}
    bool IsAsync() override { return true; }

    std::vector<double> periods;

private:
    vorta::RefPtr<vorta::core::Queue> m_queue;
};

class FrameStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_status = sys::CreateGameStatus();
        m_driver = new RecordingDriver();
        m_dispatcher = new RecordingDispatcher();
        main::GetGameDriverHolder() = vorta::RefPtr<vorta::core::GameDriver>(m_driver);
        main::GetCoreDispatcherHolder() = vorta::RefPtr<vorta::core::Dispatcher>(m_dispatcher);
    }
    void TearDown() override
    {
        main::GetGameDriverHolder() = nullptr;
        main::GetCoreDispatcherHolder() = nullptr;
        sys::DestroyGameStatus();
    }

    sys::GameStatus* m_status = nullptr;
    RecordingDriver* m_driver = nullptr;
    RecordingDispatcher* m_dispatcher = nullptr;
};

TEST_F(FrameStepsTest, PendingDriverRequestsArePassedOnOnceAndTheFlagsCleared)
{
    m_status->videoMode = 4;
    m_status->requestedTickRate = 30;
    m_status->tickRateChanged = 1;
    m_status->requestedPacingMode = 1;
    m_status->pacingModeChanged = 1;
    main::GameUpdate();
    main::GameUpdate();
    EXPECT_EQ(m_driver->tickRates, std::vector<std::uint32_t>{30});
    EXPECT_EQ(m_driver->pacingModes, std::vector<std::int32_t>{1});
    EXPECT_EQ(m_status->tickRateChanged, 0);
    EXPECT_EQ(m_status->pacingModeChanged, 0);
    // The frame period goes to the driver every frame.
    EXPECT_EQ(m_driver->periods, (std::vector<double>{20000.0, 20000.0}));

    // Only the pacing flag raised: the tick rate is not passed again.
    m_status->pacingModeChanged = 1;
    m_status->requestedPacingMode = 0;
    main::GameUpdate();
    EXPECT_EQ(m_driver->tickRates.size(), 1u);
    EXPECT_EQ(m_driver->pacingModes, (std::vector<std::int32_t>{1, 0}));
}

TEST_F(FrameStepsTest, ThePlaybackPeriodFollowsTheStatusRecordEachFrame)
{
    main::DispatcherUpdate();
    m_status->frameSkip = 3;
    main::DispatcherUpdate();
    ASSERT_EQ(m_dispatcher->periods.size(), 2u);
    EXPECT_DOUBLE_EQ(m_dispatcher->periods[0], 1000000.0 / 60.0);
    EXPECT_DOUBLE_EQ(m_dispatcher->periods[1], 1000000.0 / 15.0);
}

TEST_F(FrameStepsTest, ADisplayChangeIsTakenOnceAndTheNullRendererAcceptsTheFrame)
{
    m_status->displayChanged = 1;
    m_status->frameSkip = 9;
    EXPECT_TRUE(main::RenderBegin());
    EXPECT_EQ(m_status->displayChanged, 0);
}

// The null back end paces presents like a display's vertical blank, so a loop of frames does not
// spin: ten presents at one blank per frame cannot take less than nine blank periods.
TEST_F(FrameStepsTest, NullPresentsKeepTheDisplayPace)
{
    renderer::SetFrameInterval(1);
    renderer::EndFrameAndPresent();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        renderer::EndFrameAndPresent();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9 * 16));
}
} // namespace
