#include "Recording.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace
{
using namespace coretest;
namespace result = vorta::result;

TEST(CommandRecord, HeaderWordPacksKindKeyAndSize)
{
    struct Case
    {
        std::uint32_t kind, key, size, word;
    } const cases[] = {
        {1, 0, 0, 0x1},       {2, 0, 32, 0x400002},          {3, 0, 16, 0x200003},
        {4, 2, 48, 0x600204}, {255, 511, 32752, 0xFFE1FFFF}, {16, 40, 16, 0x202810},
    };
    for (const Case& c : cases)
    {
        const std::uint32_t word = vc::MakeRecordHeader(c.kind, c.key, c.size);
        EXPECT_EQ(word, c.word) << c.kind << "/" << c.key << "/" << c.size;
        EXPECT_EQ(vc::RecordKind(word), c.kind);
        EXPECT_EQ(vc::RecordKey(word), c.key);
        EXPECT_EQ(vc::RecordSize(word), c.size);
    }
}

class QueueTest : public CoreFixture
{
};

TEST_F(QueueTest, AllocateRoundsToSixteenAndRefusesSizesAHeaderCannotCarry)
{
    auto d = Make(false);
    vc::Queue& queue = *d->GetQueue();
    ASSERT_TRUE(queue.BeginPacket(1000));
    struct Case
    {
        std::uint32_t asked;
        std::uint32_t placed; // 0: refused
    } const cases[] = {{1, 16},        {16, 16},   {17, 32}, {100, 112},
                       {32752, 32752}, {32753, 0}, {0, 0},   {0xFFFFFFFFu, 0}};
    std::uint8_t* expected = nullptr;
    for (const Case& c : cases)
    {
        auto* record = static_cast<std::uint8_t*>(queue.Allocate(c.asked));
        if (c.placed == 0)
        {
            EXPECT_EQ(record, nullptr) << c.asked;
            continue;
        }
        ASSERT_NE(record, nullptr) << c.asked;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record) % 16, 0u);
        if (expected != nullptr)
        {
            EXPECT_EQ(record, expected) << "records follow each other without gaps";
        }
        // Until the caller writes its own, the header is an empty key record of the placed size.
        EXPECT_EQ(vc::ReadRecordHeader(record), vc::MakeRecordHeader(0, 0, c.placed));
        expected = record + c.placed;
    }
    queue.EndPacket(2000);
}

TEST_F(QueueTest, PacketsOpenWithAStampedHeaderAndCloseWithAnEndRecord)
{
    auto d = Make(true);
    vc::impl::QueueImpl* queue = QueueOf(d);
    ASSERT_TRUE(queue->BeginPacket(0x123456789ull));
    auto* body = static_cast<std::uint8_t*>(queue->Allocate(48));
    EXPECT_TRUE(queue->IsPacketOpen());
    queue->EndPacket(0x987654321ull);
    EXPECT_FALSE(queue->IsPacketOpen());
    ASSERT_EQ(queue->GetClosedCount(), 1);

    const vc::impl::PacketEntry& packet = queue->GetClosed(0);
    EXPECT_EQ(packet.header + 32, body);
    EXPECT_EQ(vc::ReadRecordHeader(packet.header), 0x400002u);
    EXPECT_EQ(vc::ReadStamp(packet.header, 8), 0x123456789ull);
    EXPECT_EQ(vc::ReadStamp(packet.header, 16), 0x987654321ull);
    EXPECT_EQ(vc::ReadRecordHeader(body + 48), 0x200003u);
    EXPECT_EQ(packet.end, body + 48 + 16);
}

TEST_F(QueueTest, BeginRefusesOnceThirtyOneClosedPacketsWait)
{
    auto d = Make(true);
    vc::Queue& queue = *d->GetQueue();
    for (std::uint32_t i = 0; i < 31; ++i)
        ASSERT_TRUE(WritePacket(queue, 1000 + i * 16667, i, {{16, 0}})) << i;
    EXPECT_FALSE(queue.BeginPacket(999999));
    EXPECT_EQ(QueueOf(d)->GetClosedCount(), 31);
    EXPECT_FALSE(QueueOf(d)->IsPacketOpen());
    // Playback keeps three packets and frees the rest, so the producer may go on.
    EXPECT_TRUE(d->Update(16666.67));
    EXPECT_EQ(QueueOf(d)->GetClosedCount(), 3);
    EXPECT_TRUE(queue.BeginPacket(999999));
    queue.EndPacket(1000000);
}

TEST_F(QueueTest, EndWithoutAPacketDoesNothingAndBeginClosesOneLeftOpen)
{
    auto d = Make(false);
    vc::impl::QueueImpl* queue = QueueOf(d);
    queue->EndPacket(5);
    EXPECT_EQ(queue->GetClosedCount(), 0);
    ASSERT_TRUE(queue->BeginPacket(10));
    ASSERT_TRUE(queue->BeginPacket(20));
    EXPECT_EQ(queue->GetClosedCount(), 1);
    EXPECT_EQ(vc::ReadStamp(queue->GetClosed(0).header, 16), 20u);
    queue->EndPacket(30);
    EXPECT_EQ(queue->GetClosedCount(), 2);
}

// The ring's whole life in one story: a record that would cross a block's end goes to the start
// of the next block behind a continuation; a block the reader has not left is never reused (a new
// one is inserted instead); a block the reader has left is; and the writer never writes over
// records the reader has not retired, which play back intact.
TEST_F(QueueTest, RecordsCrossingABlockEndContinueInTheRingWithoutOvertakingTheReader)
{
    constexpr std::uint32_t kBig = 32752;
    auto d = Make(false);
    Log log;
    InstallRecorders(*d, 16, log);
    vc::impl::QueueImpl* queue = QueueOf(d);
    EXPECT_EQ(queue->CountBlocks(), 1u);

    // Packet 0: a 32-byte header and eight big records fill the first block exactly (the last
    // 16 bytes stay free for a continuation). The ninth goes to a new block: the reader, having
    // retired nothing, still sits at the start of the first one.
    ASSERT_TRUE(queue->BeginPacket(1000));
    std::vector<std::uint8_t*> p0;
    for (std::uint32_t i = 0; i < 9; ++i)
        p0.push_back(static_cast<std::uint8_t*>(WriteRecord(*queue, 0, i, {16, 0, kBig})));
    for (std::uint32_t i = 1; i < 8; ++i)
        EXPECT_EQ(p0[i], p0[i - 1] + kBig);
    std::uint8_t* const blockA = p0[0] - 32;
    std::uint8_t* const blockB = p0[8];
    EXPECT_NE(blockB, p0[7] + kBig);
    EXPECT_EQ(vc::ReadRecordHeader(p0[7] + kBig), vc::kContinuationHeader);
    EXPECT_EQ(queue->CountBlocks(), 2u);
    queue->EndPacket(2000);

    EXPECT_TRUE(d->Update(16666.67));
    EXPECT_EQ(log.Of('K').size(), 9u);
    EXPECT_EQ(log.Of('D').size(), 9u);
    log.Clear();

    // Packet 1 starts behind packet 0 in block B; its seventh record wraps to block A, which the
    // reader has left.
    ASSERT_TRUE(queue->BeginPacket(3000));
    std::vector<std::uint8_t*> p1;
    for (std::uint32_t i = 0; i < 14; ++i)
        p1.push_back(static_cast<std::uint8_t*>(WriteRecord(*queue, 1, i, {16, 0, kBig})));
    EXPECT_EQ(p1[0], blockB + kBig + 16 + 32);
    EXPECT_EQ(p1[6], blockA) << "the block the reader left is reused";
    EXPECT_EQ(p1[13], blockA + 7 * kBig);
    EXPECT_EQ(queue->CountBlocks(), 2u);

    // Wrapping to block B again: its start is free, but packet 1's own head, not yet read, lies
    // 32,768 bytes in. The record after the one at B's start would reach it, so a new block comes.
    p1.push_back(static_cast<std::uint8_t*>(WriteRecord(*queue, 1, 14, {16, 0, kBig})));
    EXPECT_EQ(p1[14], blockB);
    p1.push_back(static_cast<std::uint8_t*>(WriteRecord(*queue, 1, 15, {16, 0, kBig})));
    EXPECT_NE(p1[15], blockB + kBig);
    EXPECT_EQ(queue->CountBlocks(), 3u);
    for (std::uint32_t i = 16; i < 20; ++i)
        p1.push_back(static_cast<std::uint8_t*>(WriteRecord(*queue, 1, i, {16, 0, kBig})));
    queue->EndPacket(4000);

    EXPECT_TRUE(d->Update(16666.67));
    const auto keys = log.Of('K');
    ASSERT_EQ(keys.size(), 20u);
    for (std::uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(keys[i].index, i);
    EXPECT_EQ(log.damaged, 0);

    // Steady state: the ring now holds the traffic without growing.
    for (std::uint32_t packet = 2; packet < 40; ++packet)
    {
        ASSERT_TRUE(WritePacket(*queue, 5000 + packet, packet, std::vector<Rec>(6, Rec{16, 0, kBig})));
        EXPECT_TRUE(d->Update(16666.67));
    }
    EXPECT_EQ(queue->CountBlocks(), 3u);
    EXPECT_EQ(log.damaged, 0);
}
// The reader, further on in the block the writer has come round to, is still reading the ring's
// previous round, which goes on into the next block. A record with no room left must then go to
// a new block, not to the next one, which holds packets the reader has yet to reach.
TEST_F(QueueTest, ARecordWithNoRoomNeverReusesTheBlockAReaderAheadIsHeadedFor)
{
    constexpr std::uint32_t kBig = 32752;
    auto d = Make(false);
    Log log;
    InstallRecorders(*d, 16, log);
    vc::impl::QueueImpl* queue = QueueOf(d);

    // Packet 0 fills block A; its end record starts block B.
    ASSERT_TRUE(WritePacket(*queue, 1, 0, std::vector<Rec>(8, Rec{16, 0, kBig})));
    ASSERT_EQ(queue->CountBlocks(), 2u);
    ASSERT_TRUE(d->Update(0));
    // Packet 1 ends 249,328 bytes into block B; once it is retired the reader waits there.
    std::vector<Rec> p1(7, Rec{16, 0, kBig});
    p1.push_back({16, 0, 20000});
    ASSERT_TRUE(WritePacket(*queue, 2, 1, p1));
    ASSERT_TRUE(d->Update(0));

    // Packet 2 wraps into block A and then into block B again, behind the reader.
    ASSERT_TRUE(queue->BeginPacket(3));
    std::vector<std::uint8_t*> at;
    for (std::uint32_t i = 0; i < 16; ++i)
        at.push_back(static_cast<std::uint8_t*>(WriteRecord(*queue, 2, i, {16, 0, i == 15 ? 10736u : kBig})));
    std::uint8_t* const blockA = at[0];
    std::uint8_t* const blockB = at[8];
    EXPECT_EQ(at[7], blockA + 7 * kBig);
    EXPECT_EQ(at[15], blockB + 7 * kBig);
    EXPECT_EQ(queue->CountBlocks(), 2u);

    // No room for this one in B, and the reader is ahead in B: a third block, not block A.
    auto* next = static_cast<std::uint8_t*>(WriteRecord(*queue, 2, 16, {16, 0, kBig}));
    EXPECT_NE(next, blockA);
    EXPECT_EQ(queue->CountBlocks(), 3u);
    queue->EndPacket(4);

    log.Clear();
    ASSERT_TRUE(d->Update(0));
    EXPECT_EQ(log.Of('K').size(), 17u);
    EXPECT_EQ(log.damaged, 0);
}

// Random packet sizes and a reader that falls behind and catches up at random: no record is ever
// placed over one the reader has not retired, and everything plays back intact.
TEST_F(QueueTest, RandomTrafficNeverOverwritesUnretiredRecords)
{
    struct Range
    {
        std::uintptr_t begin, end;
    };
    for (const std::uint32_t seed : {3u, 9u, 21u})
    {
        auto d = Make(false);
        Log log;
        InstallRecorders(*d, 16, log);
        vc::impl::QueueImpl* queue = QueueOf(d);
        std::mt19937 rng(seed);
        std::deque<std::vector<Range>> unretired;
        auto overlaps = [&](const void* p, std::uint32_t size)
        {
            const auto begin = reinterpret_cast<std::uintptr_t>(p);
            for (const auto& packet : unretired)
                for (const Range& r : packet)
                    if (begin < r.end && begin + size > r.begin)
                        return true;
            return false;
        };
        std::uint32_t packet = 0;
        for (int step = 0; step < 3000; ++step)
        {
            if (rng() % 3 == 0)
            {
                d->Update(0);
                while (unretired.size() > static_cast<std::size_t>(queue->GetClosedCount()))
                    unretired.pop_front();
                continue;
            }
            const std::uint32_t count = rng() % 8;
            if (!queue->BeginPacket(packet))
                continue;
            std::vector<Range> ranges;
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const std::uint32_t size = (16 + rng() % 32000 + 15) & ~15u;
                void* record = WriteRecord(*queue, packet, i, {16, 0, size});
                ASSERT_NE(record, nullptr);
                ASSERT_FALSE(overlaps(record, size)) << "seed " << seed << " packet " << packet;
                ranges.push_back({reinterpret_cast<std::uintptr_t>(record),
                                  reinterpret_cast<std::uintptr_t>(record) + size});
            }
            queue->EndPacket(packet);
            const vc::impl::PacketEntry& entry = queue->GetClosed(queue->GetClosedCount() - 1);
            ranges.push_back({reinterpret_cast<std::uintptr_t>(entry.header),
                              reinterpret_cast<std::uintptr_t>(entry.header) + 32});
            ranges.push_back({reinterpret_cast<std::uintptr_t>(entry.end) - 16,
                              reinterpret_cast<std::uintptr_t>(entry.end)});
            unretired.push_back(std::move(ranges));
            ++packet;
        }
        d->Drain();
        EXPECT_EQ(log.damaged, 0) << "seed " << seed;
    }
}
} // namespace
