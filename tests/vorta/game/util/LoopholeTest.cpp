#include "GameTestSupport.h"

#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/game/dispatcher/DispatcherImpl.h"
#include "vorta/game/util/Loophole.h"

#include <chrono>
#include <thread>

namespace game_util_test
{
namespace
{
struct RunLog
{
    std::mutex mutex;
    std::vector<int> order;
    std::vector<vg::Context> contexts;
    std::vector<std::thread::id> threads;
    std::atomic<int> deleted{0};
};

class Recording final : public gu::LoopholeCallback
{
public:
    Recording(RunLog* log, int id) : m_log(log), m_id(id) {}
    ~Recording() override { m_log->deleted.fetch_add(1); }
    void Run(const vg::Context& context) override
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        m_log->order.push_back(m_id);
        m_log->contexts.push_back(context);
        m_log->threads.push_back(std::this_thread::get_id());
    }

private:
    RunLog* m_log;
    int m_id;
};

using Loophole = GameFixture;

TEST_F(Loophole, CallbacksRunOnceInOrderAtTheNextStartWithTheTicksContext)
{
    RunLog log;
    std::atomic<int> startJobRuns{0};
    // A "START" job of the game's own: loophole callbacks meet the same phase.
    game->GetDispatcher()->AddJob(new FunctionJob([&](const vg::Context&) { ++startJobRuns; }), "START");
    Tick();

    std::thread::id batchThread;
    std::thread other(
        [&]
        {
            batchThread = std::this_thread::get_id();
            gu::BeginLoophole();
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(gu::AddLoopholeCallback(new Recording(&log, i)));
            gu::EndLoophole();
        });
    other.join();
    EXPECT_TRUE(log.order.empty()) << "nothing runs outside a tick";

    Tick();
    ASSERT_EQ(log.order, (std::vector<int>{0, 1, 2}));
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(log.contexts[i].registry, game->GetRegistry());
        EXPECT_EQ(log.contexts[i].dispatcher, game->GetDispatcher());
        // Inside the tick, on the game thread or one of the workers it lends the tick to.
        EXPECT_NE(log.threads[i], batchThread);
    }
    EXPECT_EQ(log.deleted.load(), 3) << "released after running";

    // The job removed itself: later ticks run nothing more.
    Tick();
    Tick();
    EXPECT_EQ(log.order.size(), 3u);
    EXPECT_EQ(static_cast<vg::impl::DispatcherImpl*>(game->GetDispatcher())->GetJobCount(), 1u)
        << "only the game's own START job is left";
    EXPECT_EQ(startJobRuns.load(), 4);
}

TEST_F(Loophole, CallbacksSeeWhatTheRegistryCommittedBeforeThem)
{
    vorta::registry::Registry* reg = game->GetRegistry();
    reg->CreateKey("FLOW");
    struct Probe final : gu::LoopholeCallback
    {
        explicit Probe(bool* found) : found(found) {}
        void Run(const vg::Context& context) override
        {
            *found =
                static_cast<vorta::registry::Registry*>(context.registry)->FindKey("FLOW/STATE") != nullptr;
        }
        bool* found;
    };
    bool found = false;
    gu::BeginLoophole();
    ASSERT_TRUE(gu::AddLoopholeCallback(new Probe(&found)));
    // Requested inside the batch, after the tick's own commit: the job's commit publishes it.
    gu::EndLoophole();
    Tick();
    reg->CreateKey("FLOW/STATE");
    gu::BeginLoophole();
    ASSERT_TRUE(gu::AddLoopholeCallback(new Probe(&found)));
    gu::EndLoophole();
    Tick();
    EXPECT_TRUE(found);
}

TEST_F(Loophole, AnOpenBatchHoldsTheNextTickUntilItEnds)
{
    RunLog log;
    std::atomic<bool> batchOpen{false};
    std::atomic<bool> release{false};
    std::thread batch(
        [&]
        {
            gu::BeginLoophole();
            gu::AddLoopholeCallback(new Recording(&log, 1));
            batchOpen = true;
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            gu::AddLoopholeCallback(new Recording(&log, 2));
            gu::EndLoophole();
        });
    while (!batchOpen.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::atomic<bool> tickDone{false};
    std::thread ticker(
        [&]
        {
            Tick();
            tickDone = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(tickDone.load()) << "the START phase waits for the batch";
    release = true;
    ticker.join();
    batch.join();
    EXPECT_TRUE(tickDone.load());
    EXPECT_EQ(log.order, (std::vector<int>{1, 2})) << "everything the batch added ran";
}

TEST_F(Loophole, EndingABatchAThreadNeverBeganLeavesAnotherThreadsBatchAlone)
{
    RunLog log;
    std::atomic<int> stage{0};
    std::thread owner(
        [&]
        {
            gu::BeginLoophole();
            gu::AddLoopholeCallback(new Recording(&log, 1));
            stage = 1;
            while (stage.load() != 2)
                std::this_thread::yield();
            gu::AddLoopholeCallback(new Recording(&log, 2));
            gu::EndLoophole();
        });
    while (stage.load() != 1)
        std::this_thread::yield();
    gu::EndLoophole(); // this thread began nothing
    stage = 2;
    owner.join();
    // The owner's one job holds both callbacks and is unlocked: the next tick runs them.
    Tick();
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.deleted.load(), 2);
}

TEST_F(Loophole, BatchesFromSeveralThreadsEachRunExactlyOnce)
{
    RunLog log;
    constexpr int kThreads = 4;
    constexpr int kBatches = 25;
    std::atomic<bool> stop{false};
    std::thread ticker(
        [&]
        {
            while (!stop.load())
                Tick();
        });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int b = 0; b < kBatches; ++b)
                {
                    gu::BeginLoophole();
                    gu::AddLoopholeCallback(new Recording(&log, t * 1000 + b * 2));
                    gu::AddLoopholeCallback(new Recording(&log, t * 1000 + b * 2 + 1));
                    gu::EndLoophole();
                }
            });
    for (auto& thread : threads)
        thread.join();
    // Every batch runs by the second tick after it ended.
    for (int i = 0; i < 1000 && log.deleted.load() < kThreads * kBatches * 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    stop = true;
    ticker.join();
    Tick();

    ASSERT_EQ(log.order.size(), static_cast<std::size_t>(kThreads * kBatches * 2));
    // Within a batch the two callbacks are neighbours, in order; each batch once.
    std::vector<int> seen(kThreads * 1000, 0);
    for (std::size_t i = 0; i < log.order.size(); i += 2)
    {
        EXPECT_EQ(log.order[i] + 1, log.order[i + 1]);
        ++seen[static_cast<std::size_t>(log.order[i])];
    }
    for (int t = 0; t < kThreads; ++t)
        for (int b = 0; b < kBatches; ++b)
            EXPECT_EQ(seen[static_cast<std::size_t>(t * 1000 + b * 2)], 1);
    EXPECT_EQ(static_cast<vg::impl::DispatcherImpl*>(game->GetDispatcher())->GetJobCount(), 0u);
}

TEST_F(Loophole, RefusedJobLeavesTheCallbackWithTheCaller)
{
    RunLog log;
    Recording callback(&log, 7);
    // The job cannot be allocated.
    vg::impl::SetAllocationFailureCountdown(0);
    gu::BeginLoophole();
    EXPECT_FALSE(gu::AddLoopholeCallback(&callback));
    gu::EndLoophole();
    vg::impl::SetAllocationFailureCountdown(-1);

    // A dispatcher that refuses new members (shut down) deletes the job at once.
    game->Stop();
    gu::BeginLoophole();
    EXPECT_FALSE(gu::AddLoopholeCallback(&callback));
    EXPECT_FALSE(gu::AddLoopholeCallback(nullptr));
    gu::EndLoophole();
    Tick();
    EXPECT_TRUE(log.order.empty());
    EXPECT_EQ(log.deleted.load(), 0);
}

TEST(LoopholeWithoutGame, NothingIsAdded)
{
    ASSERT_EQ(gu::GetGame(), nullptr);
    RunLog log;
    Recording callback(&log, 1);
    gu::BeginLoophole();
    EXPECT_FALSE(gu::AddLoopholeCallback(&callback));
    gu::EndLoophole();
}

TEST(LoopholeJob, KeepsNamesAndTextsAsEntriesThatDoNothing)
{
    auto* job = new gu::Job;
    job->AddName("");
    job->AddName(nullptr);
    job->AddName("replay");
    job->AddText("abc", 2);
    job->AddCallback(nullptr);
    EXPECT_EQ(job->GetEntryCount(), 2u);
    job->Execute(vg::Context{});
    EXPECT_EQ(job->GetEntryCount(), 0u);
    job->Delete();
}
} // namespace
} // namespace game_util_test
