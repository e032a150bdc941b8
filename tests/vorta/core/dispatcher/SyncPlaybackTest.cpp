#include "Recording.h"

#include <gtest/gtest.h>

namespace
{
using namespace coretest;

class SyncPlayback : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        dispatcher_ = Make(false);
        InstallRecorders(*dispatcher_, 16, log_);
    }
    void Produce(std::uint32_t packet)
    {
        ASSERT_TRUE(
            WritePacket(*dispatcher_->GetQueue(), 5000 + packet * 100, packet, {{16, 0}, {16, 2}, {16, 77}}));
    }
    // Packets whose key records ran, and whose records were played (interpolated), in order.
    std::vector<std::uint32_t> Keyed() const
    {
        std::vector<std::uint32_t> out;
        for (const Event& e : log_.Of('K'))
            out.push_back(e.packet);
        return out;
    }
    std::vector<std::uint32_t> Played() const
    {
        std::vector<std::uint32_t> out;
        for (const Event& e : log_.Of('I'))
            out.push_back(e.packet);
        return out;
    }

    Log log_;
    vorta::RefPtr<vc::Dispatcher> dispatcher_;
};

TEST_F(SyncPlayback, PlaysOneWholePacketPerUpdate)
{
    EXPECT_FALSE(dispatcher_->IsAsync());
    EXPECT_FALSE(dispatcher_->Update(16666.67)) << "no closed packet";
    Produce(0);
    EXPECT_TRUE(dispatcher_->Update(16666.67));
    // Each record goes to its own handler and then straight to its destruct handler.
    const std::string order = [&]
    {
        std::string s;
        for (const Event& e : log_.events)
            s += e.what;
        return s;
    }();
    EXPECT_EQ(order, "KDLDID");
    const auto moves = log_.Of('I');
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].matchPacket, 0u);
    EXPECT_EQ(moves[0].matchIndex, 2u);
    EXPECT_EQ(moves[0].from, 5000u);
    EXPECT_EQ(moves[0].to, 5001u);
    EXPECT_EQ(moves[0].at, 5000u);
    EXPECT_EQ(static_cast<vc::impl::QueueImpl*>(dispatcher_->GetQueue().Get())->GetClosedCount(), 0);
}

TEST_F(SyncPlayback, CutsABacklogToTwoAndSkipsAPacketWhenTwoKeepWaiting)
{
    auto* sync = static_cast<vc::impl::SyncDispatcher*>(dispatcher_.Get());
    for (std::uint32_t k = 0; k < 5; ++k)
        Produce(k);
    ASSERT_TRUE(dispatcher_->Update(0));
    // Three retired unplayed (their key records still run), then packet 3 played.
    EXPECT_EQ(Keyed(), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Played(), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(sync->GetSkipCount(), 1u);

    struct Step
    {
        std::uint32_t produce;
        std::vector<std::uint32_t> keyed;
        std::vector<std::uint32_t> played;
        std::uint32_t skip;
    } const steps[] = {
        {5, {4}, {4}, 2},    // two waiting: play one
        {6, {5, 6}, {6}, 3}, // the third such update retires one more unplayed
        {7, {7}, {7}, 0},    // one waiting: the counter starts again
        {8, {8}, {8}, 0},
    };
    for (const Step& step : steps)
    {
        log_.Clear();
        Produce(step.produce);
        ASSERT_TRUE(dispatcher_->Update(0));
        EXPECT_EQ(Keyed(), step.keyed) << step.produce;
        EXPECT_EQ(Played(), step.played) << step.produce;
        EXPECT_EQ(sync->GetSkipCount(), step.skip) << step.produce;
    }
    EXPECT_EQ(log_.damaged, 0);
}

TEST_F(SyncPlayback, BlockingUpdateReturnsOnceStopIsRequested)
{
    dispatcher_->RequestStop();
    dispatcher_->UpdateBlocking(16666.67); // nothing to wait for: the stop ends the wait
    Produce(0);
    dispatcher_->UpdateRealTimeBlocking();
    EXPECT_EQ(Played(), (std::vector<std::uint32_t>{0}));
}
} // namespace
