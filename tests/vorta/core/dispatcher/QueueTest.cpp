#include "Recording.h"

#include <gtest/gtest.h>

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
} // namespace
