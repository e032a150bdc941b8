#include "Recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
using namespace coretest;
namespace result = vorta::result;

constexpr double kFrame = 16666.666666666668;
constexpr std::uint64_t kTick = 16667;
constexpr std::uint64_t kOrigin = 1000000;
constexpr double kCap = 33333.333333333336;

std::uint64_t StampOf(std::uint32_t packet)
{
    return kOrigin + packet * kTick;
}

class AsyncPlayback : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        dispatcher_ = Make(true);
        InstallRecorders(*dispatcher_, 16, log_);
    }
    vc::Queue& Q() { return *dispatcher_->GetQueue(); }
    vc::impl::AsyncDispatcher& A() { return *Async(dispatcher_); }
    // A packet with a key record, a last-key record and one object under key 40.
    void Produce(std::uint32_t packet)
    {
        ASSERT_TRUE(WritePacket(Q(), StampOf(packet), packet, {{16, 0}, {16, 2}, {16, 40}}));
    }

    Log log_;
    vorta::RefPtr<vc::Dispatcher> dispatcher_;
};

TEST_F(AsyncPlayback, StartsOnlyOnceThreePacketsHaveBegun)
{
    Produce(0);
    EXPECT_FALSE(dispatcher_->Update(kFrame));
    Produce(1);
    EXPECT_FALSE(dispatcher_->Update(kFrame));
    EXPECT_TRUE(log_.events.empty());
    EXPECT_FALSE(A().IsStarted());

    // The third packet counts from the moment it is begun, open or not.
    ASSERT_TRUE(Q().BeginPacket(StampOf(2)));
    EXPECT_TRUE(dispatcher_->Update(kFrame));
    EXPECT_TRUE(A().IsStarted());
    EXPECT_EQ(A().GetBegunCount(), 3u);

    // Playback begins at the oldest packet's stamp, between the two closed ones.
    const auto keys = log_.Of('K');
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].packet, 0u);
    const auto moves = log_.Of('I');
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].packet, 0u);
    EXPECT_EQ(moves[0].matchPacket, 1u);
    EXPECT_EQ(moves[0].from, StampOf(0));
    EXPECT_EQ(moves[0].to, StampOf(1));
    EXPECT_EQ(moves[0].at, StampOf(0));
    ASSERT_EQ(log_.Of('L').size(), 1u);
    EXPECT_TRUE(log_.Of('D').empty());

    std::uint32_t from = 0, to = 0, at = 0;
    dispatcher_->GetPlaybackTimes(&from, &to, &at);
    EXPECT_EQ(from, StampOf(0));
    EXPECT_EQ(to, StampOf(1));
    EXPECT_EQ(at, StampOf(0));
    dispatcher_->GetPlaybackTimes(nullptr, nullptr, nullptr);
    Q().EndPacket(StampOf(2) + 1000);
}

// A producer at 60 ticks per second whose newest packet is still open when the frame plays.
TEST_F(AsyncPlayback, SteadyStateStaysTwoToThreeBehindAndInterpolatesBetweenTheOldestTwo)
{
    std::map<std::uint32_t, int> keyRuns;
    std::map<std::uint32_t, int> destructRuns;
    std::uint32_t lastPlayed = 0;
    for (std::uint32_t k = 0; k < 200; ++k)
    {
        if (k > 0)
            Q().EndPacket(StampOf(k - 1) + 1000);
        ASSERT_TRUE(Q().BeginPacket(StampOf(k)));
        ASSERT_NE(WriteRecord(Q(), k, 0, {16, 0}), nullptr);
        ASSERT_NE(WriteRecord(Q(), k, 1, {16, 2}), nullptr);
        ASSERT_NE(WriteRecord(Q(), k, 2, {16, 40}), nullptr);
        log_.Clear();
        const bool played = dispatcher_->Update(kFrame);
        for (const Event& e : log_.Of('K'))
            ++keyRuns[e.packet];
        for (const Event& e : log_.Of('D'))
            if (e.index == 0)
                ++destructRuns[e.packet];
        if (!played)
        {
            EXPECT_LT(k, 2u);
            continue;
        }
        EXPECT_GE(A().GetBegunCount(), 2u);
        EXPECT_LE(A().GetBegunCount(), 3u);
        const auto moves = log_.Of('I');
        ASSERT_EQ(moves.size(), 1u) << k;
        const Event& m = moves[0];
        EXPECT_GE(k - m.packet, 2u) << k;
        EXPECT_LE(k - m.packet, 3u) << k;
        EXPECT_EQ(m.matchPacket, m.packet + 1) << k;
        EXPECT_EQ(m.from, StampOf(m.packet));
        EXPECT_EQ(m.to, StampOf(m.packet + 1));
        EXPECT_GE(m.at, m.from);
        EXPECT_LE(m.at, m.to);
        EXPECT_GE(m.packet, lastPlayed);
        lastPlayed = m.packet;
        const auto lastKeys = log_.Of('L');
        ASSERT_EQ(lastKeys.size(), 1u);
        EXPECT_EQ(lastKeys[0].packet, m.packet);
    }
    EXPECT_GT(lastPlayed, 190u);
    EXPECT_EQ(A().GetLag(), 0.0);
    Q().EndPacket(StampOf(199) + 1000);
    log_.Clear();
    dispatcher_->Drain();
    for (const Event& e : log_.Of('K'))
        ++keyRuns[e.packet];
    for (const Event& e : log_.Of('D'))
        if (e.index == 0)
            ++destructRuns[e.packet];
    for (std::uint32_t k = 0; k < 200; ++k)
    {
        EXPECT_EQ(keyRuns[k], 1) << k;
        EXPECT_EQ(destructRuns[k], 1) << k;
    }
    EXPECT_EQ(log_.damaged, 0);
}

TEST_F(AsyncPlayback, AfterAStallTheNextUpdateRetiresTheThreeOldestAtOnce)
{
    for (std::uint32_t k = 0; k < 3; ++k)
        Produce(k);
    ASSERT_TRUE(dispatcher_->Update(kFrame)); // plays packet 0
    for (std::uint32_t k = 3; k < 6; ++k)
        Produce(k);
    log_.Clear();
    ASSERT_TRUE(dispatcher_->Update(kFrame));
    EXPECT_EQ(A().GetBegunCount(), 3u);

    std::vector<std::uint32_t> destructed, keyed;
    for (const Event& e : log_.Of('D'))
        if (e.index == 0)
            destructed.push_back(e.packet);
    for (const Event& e : log_.Of('K'))
        keyed.push_back(e.packet);
    EXPECT_EQ(destructed, (std::vector<std::uint32_t>{0, 1, 2}));
    // Key records of packets never played run as they go; packet 3's run as it is played.
    EXPECT_EQ(keyed, (std::vector<std::uint32_t>{1, 2, 3}));
    const auto moves = log_.Of('I');
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].packet, 3u);
    EXPECT_EQ(moves[0].at, StampOf(3)) << "a consumer left behind jumps to the oldest packet";
}

// The consumer outruns the producer: playback holds at the newest stamp and the lag grows by the
// overshoot up to its cap; once packets are ahead again the lag is worked off after 60 updates,
// 1,000 µs per update.
TEST_F(AsyncPlayback, LagGrowsWhileAheadAndIsWorkedOffOncePacketsLeadAgain)
{
    for (std::uint32_t k = 0; k < 3; ++k)
        Produce(k);
    double previousLag = 0.0;
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_TRUE(dispatcher_->Update(kFrame));
        EXPECT_GE(A().GetLag(), previousLag);
        EXPECT_LE(A().GetLag(), kCap);
        previousLag = A().GetLag();
    }
    EXPECT_EQ(A().GetLag(), kCap);
    EXPECT_EQ(A().GetPlaybackTime(), static_cast<double>(StampOf(2)));
    EXPECT_EQ(A().GetLagCountdown(), 60);

    // Three packets arrive together; each frame then brings one more, and plays 1,000 µs into the
    // interval between the oldest two with a third packet beyond them.
    std::uint32_t next = 3;
    for (; next < 6; ++next)
        Produce(next);
    ASSERT_TRUE(dispatcher_->Update(static_cast<double>(kTick + 1000)));
    EXPECT_EQ(A().GetPlaybackTime(), static_cast<double>(StampOf(3) + 1000));
    EXPECT_EQ(A().GetLag(), kCap);
    std::vector<double> lags;
    for (int i = 0; i < 80; ++i)
    {
        Produce(next++);
        ASSERT_TRUE(dispatcher_->Update(static_cast<double>(kTick)));
        lags.push_back(A().GetLag());
    }
    // The countdown was decremented once by the catch-up frame above; 59 more bring it to 0.
    for (int i = 0; i < 58; ++i)
        EXPECT_EQ(lags[i], kCap) << i;
    for (int i = 58; i < 80; ++i)
        EXPECT_DOUBLE_EQ(lags[i], kCap - 1000.0 * (i - 57)) << i;
    dispatcher_->Drain();
}

TEST_F(AsyncPlayback, RealTimeUpdatesPlayTheDelayBehindTheClock)
{
    ManualClock clock;
    A().SetClock(&clock);
    for (std::uint32_t k = 0; k < 3; ++k)
        Produce(k);
    clock.microseconds = StampOf(0) + 33334 + 5000;
    clock.counter = 7;
    ASSERT_TRUE(dispatcher_->UpdateRealTime());
    std::uint32_t at = 0;
    dispatcher_->GetPlaybackTimes(nullptr, nullptr, &at);
    EXPECT_EQ(at, StampOf(0) + 5000);

    // A clock that runs backwards never moves playback back.
    clock.microseconds = StampOf(0);
    clock.counter += 16667;
    ASSERT_TRUE(dispatcher_->UpdateRealTime());
    dispatcher_->GetPlaybackTimes(nullptr, nullptr, &at);
    EXPECT_EQ(at, StampOf(0) + 5000);

    clock.microseconds = StampOf(1) + 33334 + 2000;
    clock.counter += 16667;
    ASSERT_TRUE(dispatcher_->UpdateRealTime());
    dispatcher_->GetPlaybackTimes(nullptr, nullptr, &at);
    EXPECT_EQ(at, StampOf(1) + 2000);
    A().SetClock(nullptr);
}

TEST_F(AsyncPlayback, DrainRetiresEverythingEvenBeforePlaybackStarts)
{
    Produce(0);
    Produce(1);
    dispatcher_->Drain();
    EXPECT_EQ(QueueOf(dispatcher_)->GetClosedCount(), 0);
    std::vector<std::uint32_t> keyed, destructed;
    for (const Event& e : log_.Of('K'))
        keyed.push_back(e.packet);
    for (const Event& e : log_.Of('D'))
        if (e.index == 2)
            destructed.push_back(e.packet);
    EXPECT_EQ(keyed, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(destructed, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_TRUE(log_.Of('I').empty());
    // Stopped for good: later packets are retired unplayed.
    Produce(2);
    Produce(3);
    Produce(4);
    log_.Clear();
    EXPECT_TRUE(dispatcher_->Update(kFrame));
    EXPECT_EQ(QueueOf(dispatcher_)->GetClosedCount(), 0);
    EXPECT_TRUE(log_.Of('I').empty());
    EXPECT_EQ(log_.Of('D').size(), 9u);
}

TEST_F(AsyncPlayback, ReleasingTheDispatcherRetiresWhatItHeldAndReleasesItsHandlers)
{
    for (std::uint32_t k = 0; k < 4; ++k)
        Produce(k);
    ASSERT_TRUE(dispatcher_->Update(kFrame)); // plays packet 0 (after retiring none: begun 4 -> 3)
    log_.Clear();
    const vorta::RefPtr<vc::Queue> queue = dispatcher_->GetQueue();
    dispatcher_.Reset();
    EXPECT_EQ(log_.released, 4);
    EXPECT_EQ(static_cast<vc::impl::QueueImpl*>(queue.Get())->GetClosedCount(), 0);
    std::vector<std::uint32_t> destructed;
    for (const Event& e : log_.Of('D'))
        if (e.index == 0)
            destructed.push_back(e.packet);
    EXPECT_EQ(destructed, (std::vector<std::uint32_t>{1, 2, 3}));
    // The played packet's key records ran when it was played, not again.
    std::vector<std::uint32_t> keyed;
    for (const Event& e : log_.Of('K'))
        keyed.push_back(e.packet);
    EXPECT_EQ(keyed, (std::vector<std::uint32_t>{2, 3}));
}
} // namespace
