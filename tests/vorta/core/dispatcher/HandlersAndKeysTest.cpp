#include "Recording.h"

#include <gtest/gtest.h>

namespace
{
using namespace coretest;
namespace result = vorta::result;

class HandlersAndKeys : public CoreFixture
{
};

TEST_F(HandlersAndKeys, BuiltInHandlersAnswerZeroOrOneAndAreNeverFreed)
{
    EXPECT_EQ(vc::KeyNop::Get()->Handle(nullptr), 0);
    EXPECT_EQ(vc::InterNop::Get()->Handle(nullptr, nullptr, 0, 1, 0), 0);
    EXPECT_EQ(vc::DelNop::Get()->Handle(nullptr), 0);
    EXPECT_EQ(vc::KeyEnd::Get()->Handle(nullptr), 1);
    EXPECT_EQ(vc::InterEnd::Get()->Handle(nullptr, nullptr, 0, 1, 0), 1);
    EXPECT_EQ(vc::DelEnd::Get()->Handle(nullptr), 1);
    vc::KeyNop::Get()->Release();
    vc::DelEnd::Get()->Release();
    EXPECT_EQ(vc::KeyNop::Get()->Handle(nullptr), 0);
}

TEST_F(HandlersAndKeys, ReplacedHandlersAreReleasedAndNullRestoresTheDefault)
{
    Log log;
    {
        auto d = Make(true);
        d->SetKeyHandler(16, new RecordingKey(log, 'K'));
        EXPECT_EQ(log.released, 0);
        d->SetKeyHandler(16, new RecordingKey(log, 'K'));
        EXPECT_EQ(log.released, 1);
        d->SetKeyHandler(16, nullptr);
        EXPECT_EQ(log.released, 2);

        // Installing the handler already in place keeps it.
        auto* same = new RecordingDestruct(log);
        d->SetDestructHandler(16, same);
        d->SetDestructHandler(16, same);
        EXPECT_EQ(log.released, 2);

        // Kinds above 255 are ignored: the handler stays the caller's.
        auto* stray = new RecordingKey(log, 'K');
        d->SetKeyHandler(256, stray);
        d->SetLastKeyHandler(1000, stray);
        d->SetInterpolateHandler(256, nullptr);
        d->SetDestructHandler(256, nullptr);
        EXPECT_EQ(log.released, 2);
        stray->Release();
        EXPECT_EQ(log.released, 3);

        d->SetLastKeyHandler(16, new RecordingKey(log, 'L'));
        d->SetInterpolateHandler(16, new RecordingInterpolate(log));
        d->SetInterpolateHandler(16, nullptr);
        EXPECT_EQ(log.released, 4);
        d->SetInterpolateHandler(17, new RecordingInterpolate(log));
    }
    // The dispatcher's end releases what it still held: destruct 16, last key 16, interpolate 17.
    EXPECT_EQ(log.released, 7);
}

// Objects are matched by kind and key between the played packet and the next one; an object
// missing from the next packet is matched with itself and a one-microsecond interval.
TEST_F(HandlersAndKeys, InterpolationMatchesRecordsByKindAndKey)
{
    Log log;
    auto d = Make(true);
    InstallRecorders(*d, 16, log);
    InstallRecorders(*d, 17, log);
    vc::Queue& q = *d->GetQueue();
    ASSERT_TRUE(WritePacket(q, 1000, 0, {{16, 7}, {16, 8}, {17, 7}, {18, 7}, {16, 300, 64}}));
    ASSERT_TRUE(WritePacket(q, 2000, 1, {{17, 7}, {18, 7}, {16, 300, 48}, {16, 7}}));
    ASSERT_TRUE(q.BeginPacket(3000));
    ASSERT_TRUE(d->Update(500.0));

    struct Expect
    {
        std::uint32_t kind, key, index, matchPacket, matchIndex, from, to, at;
    } const expected[] = {
        {16, 7, 0, 1, 3, 1000, 2000, 1000},
        {16, 8, 1, 0, 1, 1000, 1001, 1000},
        {17, 7, 2, 1, 0, 1000, 2000, 1000},
        {16, 300, 4, 1, 2, 1000, 2000, 1000},
    };
    const auto moves = log.Of('I');
    ASSERT_EQ(moves.size(), std::size(expected));
    for (std::size_t i = 0; i < moves.size(); ++i)
    {
        const Event& m = moves[i];
        const Expect& e = expected[i];
        EXPECT_EQ(m.kind, e.kind) << i;
        EXPECT_EQ(m.key, e.key) << i;
        EXPECT_EQ(m.index, e.index) << i;
        EXPECT_EQ(m.packet, 0u) << i;
        EXPECT_EQ(m.matchPacket, e.matchPacket) << i;
        EXPECT_EQ(m.matchIndex, e.matchIndex) << i;
        EXPECT_EQ(m.from, e.from) << i;
        EXPECT_EQ(m.to, e.to) << i;
        EXPECT_EQ(m.at, e.at) << i;
    }
    EXPECT_EQ(log.damaged, 0);

    // The next frame, between the same packets, finds the tables clean and matches again.
    log.Clear();
    ASSERT_TRUE(d->Update(500.0));
    const auto again = log.Of('I');
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[0].matchPacket, 1u);
    EXPECT_EQ(again[0].at, 1500u);
    EXPECT_TRUE(log.Of('K').empty()) << "key records run once per packet";
    q.EndPacket(4000);
}

// When the two packets carry stamps with equal low words, the next packet is played against
// itself over a one-microsecond interval.
TEST_F(HandlersAndKeys, EqualStampsPlayTheNextPacketAgainstItself)
{
    Log log;
    auto d = Make(true);
    InstallRecorders(*d, 16, log);
    vc::Queue& q = *d->GetQueue();
    ASSERT_TRUE(WritePacket(q, 7000, 0, {{16, 40}}));
    ASSERT_TRUE(WritePacket(q, 7000 + (std::uint64_t{1} << 32), 1, {{16, 40}}));
    ASSERT_TRUE(q.BeginPacket(7000 + (std::uint64_t{2} << 32)));
    ASSERT_TRUE(d->Update(1.0));
    const auto moves = log.Of('I');
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].packet, 1u);
    EXPECT_EQ(moves[0].matchPacket, 1u);
    EXPECT_EQ(moves[0].from, 7000u);
    EXPECT_EQ(moves[0].to, 7001u);
    EXPECT_EQ(moves[0].at, 7000u);
    q.EndPacket(1);
}

// A kind whose own key table could not be allocated keeps the shared one; a record of another
// kind under the same key there is never handed over as its match.
TEST_F(HandlersAndKeys, KindsLeftOnTheSharedKeyTableNeverMatchAnotherKind)
{
    Log log;
    auto d = Make(true);
    vorta::heap::Allocator* const heap1 = vorta::heap::GetHeapSlot(vorta::heap::kDefaultHeap);
    vorta::heap::SetHeap(vorta::heap::kDefaultHeap, vorta::heap::GetNullAllocator());
    d->SetInterpolateHandler(16, new RecordingInterpolate(log));
    d->SetInterpolateHandler(17, new RecordingInterpolate(log));
    vorta::heap::SetHeap(vorta::heap::kDefaultHeap, heap1);

    vc::Queue& q = *d->GetQueue();
    ASSERT_TRUE(WritePacket(q, 1000, 0, {{16, 50}, {17, 60}}));
    ASSERT_TRUE(WritePacket(q, 2000, 1, {{17, 50}, {17, 60}}));
    ASSERT_TRUE(q.BeginPacket(3000));
    ASSERT_TRUE(d->Update(0));
    const auto moves = log.Of('I');
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].kind, 16u);
    EXPECT_EQ(moves[0].matchPacket, 0u) << "matched with itself";
    EXPECT_EQ(moves[0].to, 1001u);
    EXPECT_EQ(moves[1].kind, 17u);
    EXPECT_EQ(moves[1].matchPacket, 1u);
    EXPECT_EQ(moves[1].matchIndex, 1u);
    q.EndPacket(4000);
}

TEST_F(HandlersAndKeys, KeysRunFromThirtyTwoAndComeBackOnlyAfterTheFollowingUpdate)
{
    auto d = Make(false);
    std::vector<std::uint32_t> keys;
    for (std::uint32_t key; (key = d->AllocateKey()) != 0;)
        keys.push_back(key);
    ASSERT_EQ(keys.size(), 480u);
    EXPECT_EQ(keys.front(), 32u);
    EXPECT_EQ(keys.back(), 511u);

    d->ReleaseKey(100);
    d->ReleaseKey(600); // no such key: ignored
    d->ReleaseKey(vc::kKeyCount);
    EXPECT_EQ(d->AllocateKey(), 0u);

    // Updates that find nothing to play do not count.
    EXPECT_FALSE(d->Update(0));
    EXPECT_EQ(d->AllocateKey(), 0u);

    vc::Queue& q = *d->GetQueue();
    ASSERT_TRUE(WritePacket(q, 1, 0, {{16, 100}}));
    ASSERT_TRUE(d->Update(0));
    EXPECT_EQ(d->AllocateKey(), 0u) << "a packet written before the release may still be queued";
    d->ReleaseKey(200);
    ASSERT_TRUE(WritePacket(q, 2, 1, {{16, 100}}));
    ASSERT_TRUE(d->Update(0));
    EXPECT_EQ(d->AllocateKey(), 100u);
    EXPECT_EQ(d->AllocateKey(), 0u);
    ASSERT_TRUE(WritePacket(q, 3, 2, {}));
    ASSERT_TRUE(d->Update(0));
    EXPECT_EQ(d->AllocateKey(), 200u);
}

TEST_F(HandlersAndKeys, CreateDispatcherChecksItsHolderAndReplacesWhatItHeld)
{
    EXPECT_EQ(vc::CreateDispatcher(nullptr, {}), result::kCoreNullHolder);

    Log log;
    vorta::RefPtr<vc::Dispatcher> holder;
    ASSERT_EQ(vc::CreateDispatcher(&holder, {0x100000, false}), result::kOk);
    EXPECT_FALSE(holder->IsAsync());
    holder->SetKeyHandler(16, new RecordingKey(log, 'K'));

    ASSERT_EQ(vc::CreateDispatcher(&holder, {0x100000, true}), result::kOk);
    EXPECT_EQ(log.released, 1) << "the dispatcher held before is gone";
    EXPECT_TRUE(holder->IsAsync());
    ASSERT_TRUE(holder->GetQueue());
    EXPECT_EQ(holder->GetQueue().Get(), holder->GetQueue().Get());
    holder->Reserved(1, 2);

    // The queue lives on as long as someone holds it, as the game driver does.
    vorta::RefPtr<vc::Queue> queue = holder->GetQueue();
    holder.Reset();
    EXPECT_TRUE(queue->BeginPacket(1));
    queue->EndPacket(2);
}

TEST_F(HandlersAndKeys, CoreLibraryStartsAreCounted)
{
    // The fixture holds one start.
    EXPECT_EQ(vc::Initialize(), result::kAlreadyStarted);
    EXPECT_EQ(vc::Finalize(), result::kOk);
    EXPECT_EQ(vc::Finalize(), result::kOk);
    EXPECT_EQ(vc::Finalize(), result::kNotStarted);
    EXPECT_EQ(vc::Initialize(), result::kOk);
}
} // namespace
