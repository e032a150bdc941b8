#include "DispatcherTestSupport.h"

#include <map>

namespace
{
using namespace game_test;
using vg::impl::InputQueueImpl;
using vg::impl::MessageBlockPool;
using vg::impl::OutputQueueImpl;
using vg::impl::Queue;

class QueueTest : public GameLoopFixture
{
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        queue = RefPtr<Queue>(new Queue(&context));
    }
    void TearDown() override
    {
        queue = nullptr;
        GameLoopFixture::TearDown();
    }

    // Everything the reader sees, continuations followed.
    static std::vector<const vg::MessageRecord*> ReadAll(vg::InputQueue& reader)
    {
        std::vector<const vg::MessageRecord*> out;
        for (const vg::MessageRecord* r = reader.Begin(); r->kind != vg::kMessageEnd; r = reader.Next())
            out.push_back(r);
        return out;
    }

    RefPtr<Queue> queue;
};

TEST_F(QueueTest, RecordSizeIsHeaderPlusPayloadRoundedToFour)
{
    const struct
    {
        std::uint32_t length;
        std::uint32_t size;
    } cases[] = {{0, 16}, {1, 20}, {3, 20}, {4, 20}, {5, 24}, {8, 24}, {4047, 4064}, {4048, 4064}};
    OutputQueueImpl writer(queue.Get());
    InputQueueImpl reader(queue.Get());
    queue->PrepareTick();
    writer.Begin();
    std::vector<std::uint8_t> payload(4048);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (const auto& c : cases)
    {
        vorta::Result status = 1;
        void* copy =
            Queue::PostMessage(&writer, 0x1050001, 0x12345678, 0xFFFF0000, payload.data(), c.length, &status);
        ASSERT_NE(copy, nullptr) << c.length;
        EXPECT_EQ(status, vorta::result::kOk);
        EXPECT_EQ(vg::RecordSizeFor(c.length), c.size);
    }
    writer.End();

    const auto records = ReadAll(reader);
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i]->kind, 0x1050001u);
        EXPECT_EQ(records[i]->size, cases[i].size) << cases[i].length;
        EXPECT_EQ(records[i]->target, 0x12340000u);
        EXPECT_EQ(records[i]->mask, 0xFFFF0000u);
        EXPECT_EQ(std::memcmp(records[i]->Payload(), payload.data(), cases[i].length), 0);
        // The rounding bytes stay zero.
        const auto* bytes = static_cast<const std::uint8_t*>(records[i]->Payload());
        for (std::uint32_t b = cases[i].length; b < cases[i].size - 16; ++b)
            EXPECT_EQ(bytes[b], 0) << cases[i].length;
    }
    reader.End();
}

TEST_F(QueueTest, OversizedAndInvalidPostsAreRefusedAndOverwriteNothing)
{
    OutputQueueImpl writer(queue.Get());
    InputQueueImpl reader(queue.Get());
    queue->PrepareTick();
    writer.Begin();
    const std::uint32_t first = 0xA1A2A3A4;
    ASSERT_NE(Queue::PostMessage(&writer, 7, 0, 0, &first, 4), nullptr);

    std::vector<std::uint8_t> big(5000, 0xEE);
    const struct
    {
        vg::OutputQueue* writer;
        const void* payload;
        std::uint32_t length;
        vorta::Result expected;
    } refused[] = {
        {&writer, big.data(), 4049, vorta::result::kBufferTooSmall},
        {&writer, big.data(), 5000, vorta::result::kBufferTooSmall},
        {&writer, big.data(), 0xFFFFFFFFu, vorta::result::kBufferTooSmall},
        {nullptr, big.data(), 4, vorta::result::kNullArgument},
        {&writer, nullptr, 4, vorta::result::kNullArgument},
    };
    for (const auto& r : refused)
    {
        vorta::Result status = 0;
        EXPECT_EQ(Queue::PostMessage(r.writer, 9, 0, 0, r.payload, r.length, &status), nullptr) << r.length;
        EXPECT_EQ(status, r.expected) << r.length;
    }
    // The raw allocation refuses what no block holds, without moving the block's count.
    EXPECT_EQ(writer.Allocate(4068), nullptr);
    EXPECT_EQ(writer.Allocate(0), nullptr);

    const std::uint32_t second = 0xB1B2B3B4;
    ASSERT_NE(Queue::PostMessage(&writer, 8, 0, 0, &second, 4), nullptr);
    writer.End();

    const auto records = ReadAll(reader);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->kind, 7u);
    EXPECT_EQ(records[1]->kind, 8u);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(records[1]) -
                  reinterpret_cast<const std::uint8_t*>(records[0]),
              20);
    std::uint32_t word = 0;
    std::memcpy(&word, records[0]->Payload(), 4);
    EXPECT_EQ(word, first);
    std::memcpy(&word, records[1]->Payload(), 4);
    EXPECT_EQ(word, second);
    reader.End();
}

TEST_F(QueueTest, RecordThatDoesNotFitStartsTheNextBlockBehindAContinuation)
{
    OutputQueueImpl writer(queue.Get());
    InputQueueImpl reader(queue.Get());
    queue->PrepareTick();
    writer.Begin();
    std::vector<std::uint8_t> payload(4048, 0x5A);
    // The largest record fits an empty block; a second one cannot, nor can a small one after it.
    auto* a = static_cast<std::uint8_t*>(Queue::PostMessage(&writer, 100, 0, 0, payload.data(), 4048));
    auto* b = static_cast<std::uint8_t*>(Queue::PostMessage(&writer, 101, 0, 0, payload.data(), 4048));
    auto* c = static_cast<std::uint8_t*>(Queue::PostMessage(&writer, 102, 0, 0, payload.data(), 100));
    ASSERT_TRUE(a && b && c);
    auto* blockA = reinterpret_cast<vg::impl::MessageBlock*>(a - 16);
    auto* blockB = reinterpret_cast<vg::impl::MessageBlock*>(b - 16);
    EXPECT_EQ(blockA->next.load(), blockB);
    // The continuation sits right behind the first record.
    std::uint32_t kind = 0;
    std::memcpy(&kind, blockA->records + 4064, 4);
    EXPECT_EQ(kind, vg::kMessageContinuation);
    // c went to a third block: b left no room for it.
    EXPECT_EQ(reinterpret_cast<vg::impl::MessageBlock*>(c - 16), blockB->next.load());
    // Many small records fill a block exactly up to the continuation rule.
    for (std::uint32_t i = 0; i < 300; ++i)
        ASSERT_NE(Queue::PostMessage(&writer, 1000 + i, 0, 0, &i, 4), nullptr);
    writer.End();

    const auto records = ReadAll(reader);
    ASSERT_EQ(records.size(), 303u);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i]->kind, i < 3 ? 100 + i : 1000 + (i - 3));
    for (std::size_t i = 3; i < records.size(); ++i)
    {
        std::uint32_t w = 0;
        std::memcpy(&w, records[i]->Payload(), 4);
        EXPECT_EQ(w, i - 3);
    }
    reader.End();
}

TEST_F(QueueTest, UnwrittenQueueReadsAsTheSharedEndRecordAndListsGoBackToThePool)
{
    MessageBlockPool::FreePooled();
    OutputQueueImpl writer(queue.Get());
    InputQueueImpl reader(queue.Get());
    InputQueueImpl reader2(queue.Get());
    EXPECT_EQ(queue->GetRegisteredReaders(), 2u);
    EXPECT_EQ(queue->GetRegisteredWriters(), 1u);

    queue->PrepareTick();
    writer.Begin();
    writer.End(); // nothing written
    const vg::MessageRecord* end = reader.Begin();
    EXPECT_EQ(end->kind, vg::kMessageEnd);
    EXPECT_EQ(reader.Next(), end);
    EXPECT_EQ(reader2.Begin(), end); // one shared record
    reader.End();
    reader2.End();

    // A tick with writes: the last reader gives the list back.
    queue->PrepareTick();
    writer.Begin();
    std::vector<std::uint8_t> payload(3000, 1);
    for (int i = 0; i < 4; ++i)
        Queue::PostMessage(&writer, 5, 0, 0, payload.data(), 3000);
    writer.End();
    EXPECT_EQ(MessageBlockPool::GetPooledCount(), 0u);
    EXPECT_EQ(ReadAll(reader).size(), 4u);
    reader.End();
    EXPECT_EQ(MessageBlockPool::GetPooledCount(), 0u) << "the second reader still reads";
    EXPECT_EQ(ReadAll(reader2).size(), 4u);
    reader2.End();
    EXPECT_EQ(MessageBlockPool::GetPooledCount(), 4u);
    EXPECT_EQ(queue->PeekReadList(), nullptr);

    // Reused blocks come back zero-filled.
    queue->PrepareTick();
    writer.Begin();
    std::uint32_t w = 3;
    Queue::PostMessage(&writer, 6, 0, 0, &w, 4);
    writer.End();
    EXPECT_EQ(MessageBlockPool::GetPooledCount(), 3u);
    const auto records = ReadAll(reader);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->kind, 6u);
    reader.End();
    reader2.Begin();
    reader2.End();
}

TEST_F(QueueTest, WritersOnManyThreadsShareBlocksWithoutLosingOrReorderingRecords)
{
    constexpr int kThreads = 8;
    constexpr std::uint32_t kPerThread = 2000;
    std::vector<std::unique_ptr<OutputQueueImpl>> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.push_back(std::make_unique<OutputQueueImpl>(queue.Get()));
    InputQueueImpl reader(queue.Get());
    queue->PrepareTick();

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                OutputQueueImpl& writer = *writers[static_cast<std::size_t>(t)];
                writer.Begin();
                std::uint32_t words[64];
                for (std::uint32_t i = 0; i < kPerThread; ++i)
                {
                    const std::uint32_t count = 1 + (i * 13 + static_cast<std::uint32_t>(t)) % 64;
                    for (std::uint32_t k = 0; k < count; ++k)
                        words[k] = i ^ (k << 20);
                    ASSERT_NE(Queue::PostMessage(&writer, 10 + static_cast<std::uint32_t>(t), i, 0xFFFFFFFF,
                                                 words, count * 4),
                              nullptr);
                }
                writer.End();
            });
    for (auto& t : threads)
        t.join();

    std::map<std::uint32_t, std::uint32_t> nextIndex;
    std::size_t total = 0;
    for (const vg::MessageRecord* r = reader.Begin(); r->kind != vg::kMessageEnd; r = reader.Next())
    {
        ++total;
        const std::uint32_t t = r->kind - 10;
        ASSERT_LT(t, static_cast<std::uint32_t>(kThreads));
        const std::uint32_t i = r->target;
        ASSERT_EQ(i, nextIndex[t]) << "writer " << t;
        nextIndex[t] = i + 1;
        const std::uint32_t count = 1 + (i * 13 + t) % 64;
        ASSERT_EQ(r->size, 16 + count * 4);
        const auto* words = static_cast<const std::uint32_t*>(r->Payload());
        for (std::uint32_t k = 0; k < count; ++k)
            ASSERT_EQ(words[k], i ^ (k << 20));
    }
    EXPECT_EQ(total, static_cast<std::size_t>(kThreads) * kPerThread);
    reader.End();
    for (auto& w : writers)
        w.reset();
}
} // namespace
