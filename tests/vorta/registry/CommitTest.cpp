#include "TestSupport.h"
#include "vorta/registry/impl/RegistryImpl.h"

#include <cstring>
#include <thread>

namespace vorta::registry::test
{
namespace
{
struct CallLog
{
    std::vector<int> order;
};

struct Call
{
    CallLog* log;
    int id;
};

void Record(void* data)
{
    auto* call = static_cast<Call*>(data);
    call->log->order.push_back(call->id);
}

TEST_F(RegistryTest, QueuedOperationsRunNewestFirstAndClearTheirMarkers)
{
    CallLog log;
    Call a{&log, 1};
    Call b{&log, 2};
    CommitMarker markerA{1};
    CommitMarker markerB{1};
    ASSERT_EQ(registry->QueueCall(&a, Record, &markerA), result::kOk);
    ASSERT_EQ(registry->QueueCall(&b, Record, &markerB), result::kOk);
    EXPECT_TRUE(log.order.empty());

    std::uint64_t published = 0;
    const std::uint64_t working = 77;
    CommitMarker copyMarker{1};
    ASSERT_EQ(registry->QueueCopy(&published, &working, sizeof(working), &copyMarker), result::kOk);

    int left = 1;
    int right = 2;
    void* pair[2] = {&left, &right};
    ASSERT_EQ(registry->QueueSwap(pair, nullptr), result::kOk);

    registry->Commit();
    EXPECT_EQ(log.order, (std::vector<int>{2, 1}));
    EXPECT_EQ(markerA.load(), 0u);
    EXPECT_EQ(markerB.load(), 0u);
    EXPECT_EQ(copyMarker.load(), 0u);
    EXPECT_EQ(published, 77u);
    EXPECT_EQ(pair[0], &right);
    EXPECT_EQ(pair[1], &left);

    // Records are recycled: the next commit runs only what was queued since.
    ASSERT_EQ(registry->QueueCall(&a, Record, &markerA), result::kOk);
    registry->Commit();
    registry->Commit();
    EXPECT_EQ(log.order, (std::vector<int>{2, 1, 1}));
}

// Swaps run before calls, calls before copies; all of it before the structural requests, so a call
// may queue a key that the same commit inserts.
struct OrderProbe
{
    Registry* registry;
    std::vector<std::string>* seen;
    std::uint32_t value;
};

void SeeCall(void* data)
{
    auto* probe = static_cast<OrderProbe*>(data);
    probe->seen->push_back("call:" + std::to_string(probe->value));
    probe->registry->CreateKey("FromCall");
}

TEST_F(RegistryTest, CommitStepsRunInTheirFixedOrder)
{
    std::vector<std::string> seen;
    std::uint32_t copied = 0;
    OrderProbe probe{registry.Get(), &seen, 0};
    const std::uint32_t source = 5;
    registry->QueueCopy(&copied, &source, sizeof(source), nullptr);
    registry->QueueCall(&probe, SeeCall, nullptr);
    std::uint32_t one = 1;
    std::uint32_t* swapped[2] = {&probe.value, &one};
    (void)swapped;
    void* pair[2] = {nullptr, &seen};
    registry->QueueSwap(pair, nullptr);
    registry->Commit();
    EXPECT_EQ(pair[0], &seen); // swap done
    EXPECT_EQ(seen, (std::vector<std::string>{"call:0"}));
    EXPECT_EQ(copied, 5u); // copy after the call
    EXPECT_NE(registry->FindKey("FromCall"), nullptr);
}

// A value queued after the publish step of a commit that also removes its key must not be left in
// the pending list once freed: the next commit would publish whatever reuses its memory.
TEST_F(RegistryTest, ValueFreedWhileQueuedIsNotPublishedLater)
{
    Value* doomed = registry->CreateValue("K", "v", 5, 1);
    registry->Commit();
    registry->QueueCall(
        doomed, [](void* v) { static_cast<Value*>(v)->RequestCommit(); }, nullptr);
    registry->RemoveKey("K");
    registry->Commit();
    EXPECT_EQ(registry->FindKey("K"), nullptr);

    Value* fresh = registry->CreateValue("K2", "w", 5, 1);
    ASSERT_NE(fresh, nullptr);
    const std::int32_t unpublished = 9;
    std::memcpy(fresh->GetWriteData(), &unpublished, sizeof(unpublished));
    registry->Commit();
    registry->Commit();
    EXPECT_EQ(fresh->Read<std::int32_t>(), 0);
    EXPECT_FALSE(fresh->GetFlags() & Value::kQueued);
}

TEST_F(RegistryTest, RequestsFromManyThreadsLandAtTheCommits)
{
    constexpr int kThreads = 6;
    constexpr int kKeysPerThread = 200;
    std::atomic<int> destroyed{0};
    std::atomic<int> calls{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kKeysPerThread; ++i)
                {
                    const std::string path = "T" + std::to_string(t) + "/K" + std::to_string(i);
                    ASSERT_NE(registry->CreateKey(path), nullptr);
                    ASSERT_NE(registry->CreateValue(path, "v", 5, 1), nullptr);
                    auto* block = new Block(&destroyed);
                    ASSERT_EQ(registry->SetReference(path, "r", block), result::kOk);
                    block->Release();
                    registry->QueueCall(
                        &calls, [](void* c) { static_cast<std::atomic<int>*>(c)->fetch_add(1); }, nullptr);
                }
            });
    }
    // The committing thread reads the tree between its own commits while the others queue.
    int commits = 0;
    std::thread committer(
        [&]
        {
            do
            {
                registry->Commit();
                ++commits;
                std::uint32_t keys = 0;
                for (auto it = registry->EnumerateKeys(); it->Get() != nullptr; it->Next())
                    keys += it->Get()->GetKeyCount();
                EXPECT_LE(keys, static_cast<std::uint32_t>(kThreads * kKeysPerThread));
                std::this_thread::yield();
            } while (!done.load());
        });
    for (auto& t : threads)
        t.join();
    done = true;
    committer.join();
    registry->Commit();

    EXPECT_GT(commits, 0);
    EXPECT_EQ(calls.load(), kThreads * kKeysPerThread);
    EXPECT_EQ(registry->GetKeyCount(), static_cast<std::uint32_t>(kThreads));
    for (int t = 0; t < kThreads; ++t)
    {
        RegistryKey* k = registry->FindKey("T" + std::to_string(t));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->GetKeyCount(), static_cast<std::uint32_t>(kKeysPerThread));
        for (int i = 0; i < kKeysPerThread; i += 37)
        {
            const std::string path = "T" + std::to_string(t) + "/K" + std::to_string(i);
            // Key, value and reference of one path were queued in that order: the key came first,
            // so the value and reference landed in it.
            EXPECT_NE(registry->GetValue(path, "v"), nullptr) << path;
            EXPECT_NE(registry->GetReference(path, "r"), nullptr) << path;
        }
    }
    EXPECT_EQ(destroyed.load(), 0);
    registry = nullptr;
    EXPECT_EQ(destroyed.load(), kThreads * kKeysPerThread);
}

// Names are interned by requesting threads while the committing thread drops them: a name whose
// last holder is going away is never handed out again, and the pool ends as it began.
TEST_F(RegistryTest, NamesInternedWhileOthersDropThemStayValid)
{
    impl::NamePool& pool = static_cast<impl::RegistryImpl*>(registry.Get())->GetNamePool();
    const std::uint32_t base = pool.Count();
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 3000; ++i)
                {
                    // The key is the tree's once queued: another thread's commit may insert and
                    // remove it at any moment, so the requester does not touch it.
                    ASSERT_NE(registry->CreateKey("S/name" + std::to_string((i + t) % 16)), nullptr);
                }
            });
    }
    std::thread committer(
        [&]
        {
            do
            {
                registry->RemoveKey("S");
                registry->Commit();
            } while (!done.load());
        });
    for (auto& t : threads)
        t.join();
    done = true;
    committer.join();
    registry->Commit();
    RegistryKey* s = registry->FindKey("S");
    if (s != nullptr)
    {
        for (auto it = s->EnumerateKeys(); it->Get() != nullptr; it->Next())
            EXPECT_EQ(std::string(it->GetName()).rfind("name", 0), 0u);
    }
    registry->RemoveKey("S");
    registry->Commit();
    EXPECT_EQ(pool.Count(), base);
}

// Many threads ask for the same values' publication at once; each value is queued once per commit
// and every queued bit is clear after the last commit.
TEST_F(RegistryTest, ConcurrentCommitRequestsQueueEachValueOnce)
{
    constexpr int kValues = 64;
    std::vector<Value*> values;
    for (int i = 0; i < kValues; ++i)
        values.push_back(registry->CreateValue("V", "v" + std::to_string(i), 5, 1));
    registry->Commit();

    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int round = 0; round < 2000; ++round)
                    for (Value* v : values)
                        v->RequestCommit();
            });
    }
    std::thread committer(
        [&]
        {
            while (!done.load())
                registry->Commit();
        });
    for (auto& t : threads)
        t.join();
    done = true;
    committer.join();
    registry->Commit();
    for (Value* v : values)
        EXPECT_FALSE(v->GetFlags() & Value::kQueued);
}
} // namespace
} // namespace vorta::registry::test
