#include "Recording.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace
{
using namespace coretest;

constexpr std::uint32_t kPackets = 400;
constexpr std::uint64_t kTick = 16667;

enum class Mode
{
    Async,
    AsyncBlocking,
    Sync,
};

// The records of packet k: a key record, a last-key record, objects 40 and 41 in every packet and
// object 42 in even ones only, and some large records so that the ring wraps and grows.
std::vector<Rec> RecordsOf(std::uint32_t k)
{
    std::vector<Rec> recs{{16, 0, 16 + (k * 37) % 4000}, {16, 2}, {16, 40, 32}, {16, 41, 48}};
    if (k % 2 == 0)
        recs.push_back({16, 42});
    for (std::uint32_t i = 0; i < k % 5; ++i)
        recs.push_back({17, 0, 32752 - i * 1000});
    return recs;
}

class ThreadedPlayback : public CoreFixture, public ::testing::WithParamInterface<Mode>
{
};

TEST_P(ThreadedPlayback, PacketsWrittenOnOneThreadPlayBackOnAnother)
{
    const Mode mode = GetParam();
    auto d = Make(mode != Mode::Sync);
    Log log;
    InstallRecorders(*d, 16, log);
    InstallRecorders(*d, 17, log);
    vc::Queue& queue = *d->GetQueue();

    std::atomic<bool> done{false};
    std::atomic<bool> refused{false};
    std::thread producer(
        [&]
        {
            for (std::uint32_t k = 0; k < kPackets; ++k)
            {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!queue.BeginPacket(1000000 + k * kTick))
                {
                    if (std::chrono::steady_clock::now() > giveUp)
                    {
                        refused = true;
                        break;
                    }
                    std::this_thread::yield();
                }
                if (refused)
                    break;
                const std::vector<Rec> recs = RecordsOf(k);
                for (std::uint32_t i = 0; i < recs.size(); ++i)
                    if (WriteRecord(queue, k, i, recs[i]) == nullptr)
                        refused = true;
                queue.EndPacket(1000000 + k * kTick + 500);
                if (k % 16 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            done = true;
            // A blocking consumer waiting for more packets is let go.
            if (mode == Mode::AsyncBlocking)
                d->RequestStop();
        });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline)
    {
        if (mode == Mode::AsyncBlocking)
            d->UpdateBlocking(16666.67);
        else
            d->Update(16666.67);
    }
    producer.join();
    ASSERT_TRUE(done);
    ASSERT_FALSE(refused);
    d->Drain();

    EXPECT_EQ(log.damaged, 0);
    // Every record of every packet was destructed once, in writing order.
    std::map<std::uint32_t, std::uint32_t> destructed;
    std::uint32_t lastPacket = 0;
    for (const Event& e : log.Of('D'))
    {
        if (e.kind != 16 && e.kind != 17)
            continue;
        ASSERT_GE(e.packet, lastPacket);
        if (e.packet != lastPacket)
        {
            EXPECT_EQ(destructed[lastPacket], RecordsOf(lastPacket).size()) << lastPacket;
        }
        ASSERT_EQ(e.index, destructed[e.packet]) << e.packet;
        ++destructed[e.packet];
        lastPacket = e.packet;
    }
    EXPECT_EQ(destructed.size(), kPackets);
    // Key records ran once per packet.
    std::map<std::uint32_t, int> keyed;
    for (const Event& e : log.Of('K'))
        if (e.kind == 16)
            ++keyed[e.packet];
    EXPECT_EQ(keyed.size(), kPackets);
    for (const auto& [packet, count] : keyed)
        EXPECT_EQ(count, 1) << packet;
    // Objects are matched with the same key in the next packet, or with themselves.
    for (const Event& e : log.Of('I'))
    {
        if (e.matchPacket == e.packet)
        {
            EXPECT_EQ(e.matchIndex, e.index);
            EXPECT_EQ(e.to, e.from + 1);
            continue;
        }
        EXPECT_EQ(e.matchPacket, e.packet + 1);
        EXPECT_NE(e.key, 42u);
        EXPECT_EQ(e.from, 1000000 + e.packet * kTick);
        EXPECT_GE(e.at, e.from);
        EXPECT_LE(e.at, e.to);
    }
    EXPECT_FALSE(log.Of('I').empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ThreadedPlayback,
                         ::testing::Values(Mode::Async, Mode::AsyncBlocking, Mode::Sync));
} // namespace
