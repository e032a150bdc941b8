#include "DispatcherTestSupport.h"

#include <chrono>
#include <map>
#include <set>

namespace
{
using namespace game_test;

class DispatcherTest : public GameLoopFixture
{
};

// Order in which members ran within one tick, by a shared counter.
struct RunOrder
{
    std::atomic<int> counter{0};
    std::mutex mutex;
    std::map<std::string, int> first;
    std::map<std::string, int> last;
    void Note(const std::string& what)
    {
        const int n = counter.fetch_add(1);
        std::lock_guard<std::mutex> lock(mutex);
        if (!first.count(what))
            first[what] = n;
        last[what] = n;
    }
    void Reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        first.clear();
        last.clear();
    }
};

TEST_F(DispatcherTest, CreateDispatcherErrors)
{
    EXPECT_EQ(vg::CreateDispatcher(nullptr, GameTable(), Workers(2)), vorta::result::kGameNullHolder);
    RefPtr<vg::Dispatcher> holder;
    EXPECT_EQ(vg::CreateDispatcher(&holder, vg::CategoryRows(), Workers(2)), vorta::result::kGameNullHolder);
    EXPECT_FALSE(holder);
    vg::impl::SetAllocationFailureCountdown(0);
    EXPECT_EQ(vg::CreateDispatcher(&holder, GameTable(), Workers(2)), vorta::result::kGameOutOfMemory);
    EXPECT_FALSE(holder);
    // A queue made later in construction.
    vg::impl::SetAllocationFailureCountdown(3);
    EXPECT_EQ(vg::CreateDispatcher(&holder, GameTable(), Workers(2)), vorta::result::kGameOutOfMemory);
    EXPECT_FALSE(holder);
    vg::impl::SetAllocationFailureCountdown(-1);
    ASSERT_EQ(vg::CreateDispatcher(&holder, GameTable(), Workers(2)), vorta::result::kOk);
    RefPtr<vg::Dispatcher> first = holder;
    ASSERT_EQ(vg::CreateDispatcher(&holder, GameTable(), Workers(2)), vorta::result::kOk);
    EXPECT_NE(first.Get(), holder.Get());
    EXPECT_EQ(first->RefCount(), 0) << "the holder's previous dispatcher was released";
}

TEST_F(DispatcherTest, GameTableBuildsCategoriesQueuesAndTheirOrder)
{
    Make(4);
    EXPECT_EQ(Impl().GetCategoryCount(), 19u);
    for (const char* queue :
         {"IN", "OUT", "comand_queue", "exec_queue", "anime_queue", "anime_end_queue", "pre_collision_queue",
          "collision_queue", "post_collision_queue", "commit_registry_queue", "draw_queue",
          "record_replay_queue", "task_queue", "match_end_queue"})
        EXPECT_NE(Impl().FindQueue(queue), nullptr) << queue;
    EXPECT_EQ(Impl().FindQueue("basic"), nullptr);

    RunOrder order;
    std::vector<TestListener*> listeners;
    for (const std::string& category : GameCategories())
        for (int copy = 0; copy < 3; ++copy)
        {
            auto* listener = new TestListener(
                [&order, category](TestListener&, const vg::Context&, const vg::MessageRecord& m)
                {
                    if (m.kind == vg::kMessageTick)
                        order.Note(category);
                    return 0;
                });
            dispatcher->AddListener(listener, category, vg::kFrameworkMessageBits);
            listeners.push_back(listener);
        }
    dispatcher->AddJob(new TestJob([&](const vg::Context&) { order.Note("START"); }), "START");
    dispatcher->AddJob(new TestJob([&](const vg::Context&) { order.Note("LAST"); }), "LAST");

    // Writers of a queue run before its readers; START before all, LAST after all.
    const std::pair<const char*, const char*> before[] = {
        {"match_begin", "command"},
        {"command", "exec"},
        {"exec", "anime"},
        {"anime", "anime_end"},
        {"anime", "flow"},
        {"anime_end", "pre_collision"},
        {"flow", "system_task"},
        {"pre_collision", "collision"},
        {"pre_collision", "draw_2d"},
        {"system_task", "collision"},
        {"system_task", "draw_2d"},
        {"collision", "post_collision"},
        {"post_collision", "commit_registry"},
        {"commit_registry", "analyze"},
        {"commit_registry", "draw"},
        {"analyze", "record_replay"},
        {"draw", "match_end"},
        {"record_replay", "match_end"},
    };
    for (int tick = 0; tick < 20; ++tick)
    {
        order.Reset();
        Tick();
        ASSERT_EQ(order.first.size(), GameCategories().size() + 2);
        for (const auto& [name, index] : order.first)
        {
            if (name != "START")
            {
                EXPECT_GT(index, order.last["START"]) << name;
            }
            if (name != "LAST")
            {
                EXPECT_LT(order.last[name], order.first["LAST"]) << name;
            }
        }
        for (const auto& [a, b] : before)
            EXPECT_LT(order.last[a], order.first[b]) << a << " before " << b << " (tick " << tick << ")";
    }
    for (TestListener* l : listeners)
        EXPECT_EQ(l->Ticks(), 20);
}

TEST_F(DispatcherTest, PostsToOutArriveThroughInAtTheNextTick)
{
    Make(4);
    std::atomic<int> tick{0};
    // "basic" writes "OUT" itself; "match_end" and "draw_2d" reach "OUT" only at the end of the chain;
    // "exec" posts through its extra "OUT" writer. Each posts its own id and the tick number.
    const std::vector<std::pair<std::string, std::uint32_t>> posters = {
        {"basic", 1}, {"draw_2d", 2}, {"match_end", 3}, {"exec", 4}};
    for (const auto& [category, id] : posters)
    {
        const std::uint32_t poster = id;
        dispatcher->AddListener(
            new TestListener(
                [&tick, poster](TestListener&, const vg::Context& c, const vg::MessageRecord& m)
                {
                    if (m.kind == vg::kMessageTick)
                    {
                        const std::uint32_t words[2] = {poster, static_cast<std::uint32_t>(tick.load())};
                        vg::impl::Queue::PostMessage(c.output, 0x1010001, 0, 0, words, 8);
                    }
                    return 0;
                }),
            category, 0x1000000);
    }
    std::vector<TestListener*> readers;
    for (const char* category : {"basic", "collision", "draw", "record_replay", "system_task"})
    {
        readers.push_back(new TestListener());
        dispatcher->AddListener(readers.back(), category, 0x2000000);
    }
    for (int t = 0; t < 5; ++t)
    {
        tick = t;
        Tick();
        for (TestListener* reader : readers)
        {
            const auto messages = reader->Messages();
            if (t == 0)
            {
                EXPECT_TRUE(messages.empty());
                continue;
            }
            std::set<std::uint32_t> from;
            for (const Received& m : messages)
            {
                EXPECT_EQ(m.kind, 0x1010001u);
                EXPECT_EQ(m.Word(1), static_cast<std::uint32_t>(t - 1)) << "posted in the previous tick";
                from.insert(m.Word(0));
            }
            EXPECT_EQ(messages.size(), posters.size());
            EXPECT_EQ(from, (std::set<std::uint32_t>{1, 2, 3, 4}));
            reader->Clear();
        }
    }
}

TEST_F(DispatcherTest, TargetAndMaskChooseTheListeners)
{
    Make(4);
    const std::uint32_t bits[] = {0x1000000, 0x1000123, 0x2000000, 0x0, 0xFF00FF00};
    std::vector<TestListener*> listeners;
    for (std::uint32_t b : bits)
    {
        listeners.push_back(new TestListener());
        dispatcher->AddListener(listeners.back(), "draw", b);
    }
    struct Case
    {
        std::uint32_t value, mask;
    };
    const Case cases[] = {
        {0, 0},                   // everyone
        {0x1000000, 0xFF000000},  // top byte 0x01
        {0x1FFFFFF, 0xFF000000},  // value is masked before it is stored: the same as above
        {0x1000123, 0xFFFFFFFF},  // exactly one
        {0x0, 0xFFFFFFFF},        // only bits 0
        {0x00000000, 0x00FF0000}, // every listener with 0 in the third byte
    };
    auto poster = new TestListener(
        [&](TestListener&, const vg::Context& c, const vg::MessageRecord& m)
        {
            if (m.kind == vg::kMessageTick)
                for (std::uint32_t i = 0; i < std::size(cases); ++i)
                    Post(c, 0x1050000 + i, cases[i].value, cases[i].mask, i);
            return 0;
        });
    dispatcher->AddListener(poster, "basic", 0x1000000);
    Tick(2);
    for (std::size_t l = 0; l < std::size(bits); ++l)
    {
        std::set<std::uint32_t> got;
        for (const Received& m : listeners[l]->Messages())
            got.insert(m.Word());
        std::set<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < std::size(cases); ++i)
            if ((cases[i].value & cases[i].mask) == (bits[l] & cases[i].mask))
                expected.insert(i);
        EXPECT_EQ(got, expected) << std::hex << bits[l];
        EXPECT_EQ(listeners[l]->Messages().size(), expected.size());
    }
}

TEST_F(DispatcherTest, EveryListenerGetsOneTickUpdatePerTickAcrossCategoriesAndWorkerLimits)
{
    Make(4);
    std::vector<TestListener*> listeners;
    for (int i = 0; i < 100; ++i)
    {
        listeners.push_back(new TestListener());
        dispatcher->AddListener(listeners.back(), GameCategories()[static_cast<std::size_t>(i) % 17],
                                static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(Impl().GetListenerCount(), 0u) << "applied only by the tick";
    EXPECT_TRUE(dispatcher->IsActive());
    Tick(3);
    dispatcher->SetWorkerLimit(1);
    Tick(1);
    dispatcher->SetWorkerLimit(0);
    Tick(1);
    Tick(2);
    EXPECT_EQ(Impl().GetListenerCount(), 100u);
    for (TestListener* l : listeners)
    {
        EXPECT_EQ(l->Ticks(), 7);
        EXPECT_EQ(l->lastContext.dispatcher, dispatcher.Get());
    }
}

TEST_F(DispatcherTest, WorkerLimitOfOneRunsTheNextTickOnOneThreadOnly)
{
    Make(4);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 64; ++i)
        dispatcher->AddListener(new TestListener(
                                    [&](TestListener&, const vg::Context&, const vg::MessageRecord&)
                                    {
                                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                                        std::lock_guard<std::mutex> lock(mutex);
                                        threads.insert(std::this_thread::get_id());
                                        return 0;
                                    }),
                                GameCategories()[static_cast<std::size_t>(i) % 17], 0);
    Tick(); // applies
    dispatcher->SetWorkerLimit(1);
    threads.clear();
    Tick();
    EXPECT_EQ(threads.size(), 1u);
    // Back to every worker afterwards (more than one takes part in a tick of 64 sleeping listeners).
    bool many = false;
    for (int attempt = 0; attempt < 20 && !many; ++attempt)
    {
        threads.clear();
        Tick();
        many = threads.size() > 1;
    }
    EXPECT_TRUE(many);
}

TEST_F(DispatcherTest, StartAndLastJobsRunAroundEveryCategoryAndUnknownPhasesDestroyTheJob)
{
    Make(4);
    RunOrder order;
    auto* start = new TestJob(
        [&](const vg::Context& c)
        {
            order.Note("START");
            EXPECT_EQ(c.output, nullptr);
        });
    auto* last = new TestJob([&](const vg::Context&) { order.Note("LAST"); });
    auto* lastByKey = new TestJob([&](const vg::Context&) { order.Note("LAST2"); });
    dispatcher->AddJob(start, "START");
    dispatcher->AddJob(last, "LAST");
    dispatcher->AddJobAt(lastByKey, vg::kPhaseLast);
    EXPECT_EQ(start->offered.load(), 1);
    for (const std::string& category : GameCategories())
        dispatcher->AddListener(
            new TestListener(
                [&order, category](TestListener&, const vg::Context&, const vg::MessageRecord&)
                {
                    order.Note(category);
                    return 0;
                }),
            category, 0);

    // Refused: not a phase, a category name, an unknown key, a null job.
    dispatcher->AddJob(new TestJob(), "MIDDLE");
    dispatcher->AddJob(new TestJob(), "draw");
    dispatcher->AddJob(new TestJob(), "");
    dispatcher->AddJobAt(new TestJob(), 0);
    dispatcher->AddJobAt(new TestJob(), -1);
    dispatcher->AddJob(nullptr, "START");
    EXPECT_EQ(DestroyedJobs().load(), 5);

    context.commandQueue = reinterpret_cast<vorta::core::Queue*>(0x1234);
    for (int t = 0; t < 3; ++t)
    {
        order.Reset();
        Tick();
        for (const std::string& category : GameCategories())
        {
            EXPECT_LT(order.last["START"], order.first[category]);
            EXPECT_GT(order.first["LAST"], order.last[category]);
            EXPECT_GT(order.first["LAST2"], order.last[category]);
        }
    }
    EXPECT_EQ(start->runs.load(), 3);
    EXPECT_EQ(last->runs.load(), 3);
    EXPECT_EQ(Impl().GetJobCount(), 3u);

    dispatcher->RemoveJobFrom(last, "START"); // wrong phase: stays
    dispatcher->RemoveJobAt(lastByKey, vg::kPhaseLast);
    dispatcher->RemoveJob(start);
    Tick();
    EXPECT_EQ(Impl().GetJobCount(), 1u);
    EXPECT_EQ(DestroyedJobs().load(), 7);
    EXPECT_EQ(last->runs.load(), 4);
}

// Without an "OUT" queue every listener posts into its own write queue, so a chain of queues carries
// records inside one tick; "feeder" writes "IN" itself.
TEST_F(DispatcherTest, StopInInSkipsTheReadQueueAndTheTickUpdate)
{
    const vg::CategoryRows rows = {
        vg::CategoryRow{"feeder", "x", "IN", 0, 0, 0},
        vg::CategoryRow{"first", "IN", "q", 0, 0, 0},
        vg::CategoryRow{"second", "q", "r", 0, 0, 0},
    };
    Make(2, rows);
    bool postStop = false;
    dispatcher->AddListener(new TestListener(
                                [&](TestListener&, const vg::Context& c, const vg::MessageRecord& m)
                                {
                                    if (m.kind == vg::kMessageTick && postStop)
                                        Post(c, 0x1010003, 0, 0, 1);
                                    return 0;
                                }),
                            "feeder", 1);
    dispatcher->AddListener(new TestListener(
                                [&](TestListener&, const vg::Context& c, const vg::MessageRecord& m)
                                {
                                    if (m.kind == vg::kMessageTick)
                                        Post(c, 0x1050001, 0, 0, 2);
                                    return 0;
                                }),
                            "first", 1);
    auto* stopper = new TestListener([](TestListener&, const vg::Context&, const vg::MessageRecord& m)
                                     { return m.kind == 0x1010003 ? 1 : 0; });
    auto* other = new TestListener();
    dispatcher->AddListener(stopper, "second", 1);
    dispatcher->AddListener(other, "second", 1);

    Tick();
    // The read queue's record of this tick, then the update.
    ASSERT_EQ(stopper->Messages().size(), 1u);
    EXPECT_EQ(stopper->Messages()[0].kind, 0x1050001u);
    EXPECT_EQ(stopper->Ticks(), 1);
    stopper->Clear();
    other->Clear();

    postStop = true;
    Tick();
    const auto got = stopper->Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, 0x1010003u);
    EXPECT_EQ(stopper->Ticks(), 0);
    const auto seen = other->Messages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, 0x1010003u) << "\"IN\" first";
    EXPECT_EQ(seen[1].kind, 0x1050001u);
    EXPECT_EQ(other->Ticks(), 1);

    postStop = false;
    Tick();
    EXPECT_EQ(stopper->Ticks(), 1);
}

TEST_F(DispatcherTest, ListenerAddedDuringATickStartsAtTheNextOne)
{
    Make(2);
    TestListener* late = nullptr;
    int added = 0;
    dispatcher->AddListener(new TestListener(
                                [&](TestListener&, const vg::Context& c, const vg::MessageRecord& m)
                                {
                                    if (m.kind == vg::kMessageTick)
                                    {
                                        Post(c, 0x1050002, 0, 0, 1);
                                        if (added++ == 0)
                                        {
                                            late = new TestListener();
                                            c.dispatcher->AddListener(late, "basic", 0);
                                        }
                                    }
                                    return 0;
                                }),
                            "basic", 0);
    Tick(); // applies the first listener, which adds the late one during the tick
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->Ticks(), 0);
    EXPECT_EQ(Impl().GetListenerCount(), 2u) << "applied when the tick ended";
    Tick();
    EXPECT_EQ(late->Ticks(), 1);
    ASSERT_EQ(late->Messages().size(), 1u) << "the record posted in the tick it was added in";
}

TEST_F(DispatcherTest, DataObjectReplacesTheRegistryWord)
{
    Make(2);
    struct Data : vorta::I
    {
    };
    RefPtr<vorta::I> data(new Data);
    auto* withData = new TestListener();
    auto* without = new TestListener();
    dispatcher->AddListenerWithData(withData, "anime", 0, data);
    dispatcher->AddListener(without, "anime", 0);
    EXPECT_EQ(data->RefCount(), 1);
    struct Registry : vorta::I
    {
    } registry;
    context.registry = &registry;
    Tick();
    EXPECT_EQ(withData->lastContext.registry, data.Get());
    EXPECT_EQ(without->lastContext.registry, &registry);
    EXPECT_NE(withData->lastContext.output, nullptr);
    dispatcher->RemoveListener(withData, 0);
    Tick();
    EXPECT_EQ(data->RefCount(), 0) << "the registration's reference went with it";
}

TEST_F(DispatcherTest, RemovalByListenerAndByBits)
{
    Make(2);
    auto* shared = new TestListener();
    dispatcher->AddListener(shared, "exec", 0x10);
    dispatcher->AddListener(shared, "anime", 0x20);
    dispatcher->AddListener(shared, "flow", 0x30);
    Tick();
    EXPECT_EQ(shared->Ticks(), 3);
    dispatcher->RemoveListener(shared, 0x20);
    Tick();
    EXPECT_EQ(Impl().GetListenerCount(), 2u);
    EXPECT_EQ(DestroyedListeners().load(), 0) << "still registered twice";
    EXPECT_EQ(shared->Ticks(), 5);
    dispatcher->RemoveListener(shared, 0);
    Tick();
    EXPECT_EQ(Impl().GetListenerCount(), 0u);
    EXPECT_EQ(DestroyedListeners().load(), 1) << "destroyed once, with its last registration";

    for (std::uint32_t b : {0x1000001u, 0x1000002u, 0x2000001u, 0x3000000u, 0x1FF0000u})
        dispatcher->AddListener(new TestListener(), "draw", b);
    dispatcher->RemoveListenersByBits(0x1123456, 0xFF000000); // top byte 0x01
    Tick();
    EXPECT_EQ(Impl().GetListenerCount(), 2u);
    EXPECT_EQ(DestroyedListeners().load(), 4);
    dispatcher->RemoveListenersByBits(0, 0);
    Tick();
    EXPECT_EQ(Impl().GetListenerCount(), 0u);
    EXPECT_EQ(DestroyedListeners().load(), 6);
    EXPECT_FALSE(dispatcher->IsActive());
}

TEST_F(DispatcherTest, RefusedListenersAreDestroyed)
{
    Make(2);
    dispatcher->AddListener(new TestListener(), "", 0);
    EXPECT_EQ(DestroyedListeners().load(), 1);
    dispatcher->AddListener(nullptr, "basic", 0);
    dispatcher->AddListener(new TestListener(), "no_such_category", 0);
    dispatcher->AddListener(new TestListener(), "START", 0); // a phase takes jobs only
    EXPECT_EQ(DestroyedListeners().load(), 1) << "refused only when applied";
    Tick();
    EXPECT_EQ(DestroyedListeners().load(), 3);
    EXPECT_EQ(Impl().GetListenerCount(), 0u);
    // A cursor that cannot be made.
    vg::impl::SetAllocationFailureCountdown(0);
    dispatcher->AddListener(new TestListener(), "basic", 0); // the runner itself
    EXPECT_EQ(DestroyedListeners().load(), 4);
    dispatcher->AddListener(new TestListener(), "draw", 0);
    vg::impl::SetAllocationFailureCountdown(1);
    Tick();
    EXPECT_EQ(DestroyedListeners().load(), 5);
    EXPECT_EQ(Impl().GetListenerCount(), 0u);
}

TEST_F(DispatcherTest, ShutdownRemovesEverythingAndRefusesNewMembers)
{
    Make(2);
    std::vector<TestListener*> listeners;
    for (const std::string& category : GameCategories())
    {
        listeners.push_back(new TestListener());
        dispatcher->AddListener(listeners.back(), category, 0);
    }
    dispatcher->AddJob(new TestJob(), "START");
    Tick();
    EXPECT_TRUE(dispatcher->IsActive());
    dispatcher->RequestShutdown();
    dispatcher->AddListener(new TestListener(), "basic", 0);
    EXPECT_EQ(DestroyedListeners().load(), 1) << "destroyed at once";
    auto* job = new TestJob();
    dispatcher->AddJob(job, "LAST");
    EXPECT_EQ(DestroyedJobs().load(), 1);
    Tick();
    EXPECT_EQ(DestroyedListeners().load(), 18);
    EXPECT_EQ(DestroyedJobs().load(), 2);
    EXPECT_FALSE(dispatcher->IsActive());
    EXPECT_EQ(Impl().GetCategoryCount(), 0u);
    Tick(); // nothing left to run
    EXPECT_FALSE(dispatcher->IsActive());
}

TEST_F(DispatcherTest, PermanentPhaseJobsStayUntilShutdown)
{
    vg::CategoryRows rows = GameTable();
    rows.push_back(vg::CategoryRow{"prepare", "", "", vg::kCategoryPermanent, 0, 0});
    rows.push_back(vg::CategoryRow{"finish", "", "", vg::kCategoryPhase | vg::kCategorySequence, 0, 3});
    Make(2, rows);
    auto* permanent = new TestJob();
    auto* listed = new TestJob();
    dispatcher->AddJob(permanent, "prepare");
    dispatcher->AddJobAt(listed, 3);
    Tick(2);
    EXPECT_EQ(permanent->runs.load(), 2);
    EXPECT_EQ(listed->runs.load(), 2);
    EXPECT_EQ(Impl().GetJobCount(), 2u);
    dispatcher->RemoveJob(listed);
    Tick();
    // The permanent job was added two ticks ago and nothing else is listed.
    EXPECT_FALSE(dispatcher->IsActive());
    EXPECT_EQ(permanent->runs.load(), 3);
    EXPECT_EQ(DestroyedJobs().load(), 1);
    dispatcher = nullptr;
    EXPECT_EQ(DestroyedJobs().load(), 2) << "the permanent job goes with the dispatcher";
}

TEST_F(DispatcherTest, RegistrationsFromOtherThreadsApplyOnlyBetweenTicks)
{
    Make(4);
    std::atomic<int> executions{0};
    auto makeListener = [&]
    {
        return new TestListener(
            [&](TestListener&, const vg::Context&, const vg::MessageRecord& m)
            {
                if (m.kind == vg::kMessageTick)
                {
                    executions.fetch_add(1);
                }
                return 0;
            });
    };

    constexpr int kThreads = 4;
    constexpr int kPerThread = 60;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                {
                    const std::uint32_t bits =
                        (static_cast<std::uint32_t>(t + 1) << 24) | static_cast<std::uint32_t>(i);
                    dispatcher->AddListener(makeListener(),
                                            GameCategories()[static_cast<std::size_t>(i) % 17], bits);
                    if (i % 3 == 2)
                        dispatcher->RemoveListenersByBits(bits, 0xFFFFFFFF);
                    if (i % 10 == 0)
                        std::this_thread::yield();
                }
                finished.fetch_add(1);
            });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (finished.load() < kThreads && std::chrono::steady_clock::now() < giveUp)
    {
        Tick();
    }
    for (auto& th : threads)
        th.join();
    Tick(2);
    EXPECT_EQ(Impl().GetListenerCount(), static_cast<std::uint32_t>(kThreads * kPerThread * 2 / 3));
    EXPECT_EQ(DestroyedListeners().load(), kThreads * kPerThread / 3);
    // Removal from other threads, by each thread's top byte.
    std::vector<std::thread> removers;
    for (int t = 0; t < kThreads; ++t)
        removers.emplace_back(
            [&, t]
            { dispatcher->RemoveListenersByBits(static_cast<std::uint32_t>(t + 1) << 24, 0xFF000000); });
    for (auto& th : removers)
        th.join();
    const int before = executions.load();
    Tick();
    EXPECT_EQ(executions.load(), before) << "removed at the start of the tick, before anything ran";
    EXPECT_EQ(Impl().GetListenerCount(), 0u);
    EXPECT_EQ(DestroyedListeners().load(), kThreads * kPerThread);
}

class CountingTask : public vg::Task
{
public:
    explicit CountingTask(std::atomic<int>& runs, std::thread::id& where, std::mutex& mutex)
        : m_runs(runs), m_where(where), m_mutex(mutex)
    {
    }
    ~CountingTask() override { destroyed = true; }
    void Run() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_where = std::this_thread::get_id();
        m_runs.fetch_add(1);
    }
    static inline std::atomic<bool> destroyed{false};

private:
    std::atomic<int>& m_runs;
    std::thread::id& m_where;
    std::mutex& m_mutex;
};

TEST_F(DispatcherTest, RunTaskRunsOnAQueueWorkerAndDropsTheReference)
{
    Make(2);
    std::atomic<int> runs{0};
    std::thread::id where;
    std::mutex mutex;
    CountingTask::destroyed = false;
    dispatcher->RunTask(new CountingTask(runs, where, mutex));
    dispatcher->RunTask(nullptr);
    for (int i = 0; i < 500 && !CountingTask::destroyed.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(CountingTask::destroyed.load());
    EXPECT_EQ(runs.load(), 1);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_NE(where, std::this_thread::get_id());
}
} // namespace

namespace
{
using namespace game_test;

class PhaseTest : public GameLoopFixture
{
};

TEST_F(PhaseTest, PhaseSlotsFromTheOrderFieldOrTheFirstFreeSlot)
{
    vg::CategoryRows rows = GameTable();
    rows.push_back(vg::CategoryRow{"at2", "", "", vg::kCategoryPhase, 0, 2});
    rows.push_back(vg::CategoryRow{"free0", "", "", vg::kCategoryPhase, 0, 0}); // slot 0 is free
    rows.push_back(vg::CategoryRow{"free1", "", "", vg::kCategoryPhase, 0, 0}); // then slot 1
    rows.push_back(vg::CategoryRow{"free3", "", "", vg::kCategoryPhase, 0, 0}); // then past the end
    Make(2, rows);
    EXPECT_EQ(Impl().GetCategoryCount(), 23u);
    const std::pair<const char*, std::int32_t> phases[] = {
        {"free0", 0}, {"free1", 1}, {"at2", 2}, {"free3", 3}};
    std::vector<TestJob*> byName;
    std::vector<TestJob*> byKey;
    for (const auto& [name, key] : phases)
    {
        byName.push_back(new TestJob());
        byKey.push_back(new TestJob());
        dispatcher->AddJob(byName.back(), name);
        dispatcher->AddJobAt(byKey.back(), key);
        EXPECT_NE(Impl().FindCategory(name), nullptr) << name;
    }
    dispatcher->AddJobAt(new TestJob(), 4); // past the slots
    EXPECT_EQ(DestroyedJobs().load(), 1);
    Tick();
    EXPECT_EQ(Impl().GetJobCount(), 8u);
    for (std::size_t i = 0; i < byName.size(); ++i)
    {
        EXPECT_EQ(byName[i]->runs.load(), 1);
        EXPECT_EQ(byKey[i]->runs.load(), 1);
    }
    dispatcher->RemoveJobFrom(byName[2], "at2");
    dispatcher->RemoveJobAt(byKey[3], 3);
    Tick();
    EXPECT_EQ(Impl().GetJobCount(), 6u);
    EXPECT_EQ(DestroyedJobs().load(), 3);
}

TEST_F(PhaseTest, AJobAddedTwiceIsDestroyedWithItsLastRegistration)
{
    Make(2);
    auto* job = new TestJob();
    dispatcher->AddJob(job, "START");
    dispatcher->AddJob(job, "LAST");
    Tick();
    EXPECT_EQ(job->runs.load(), 2);
    dispatcher->RemoveJobAt(job, vg::kPhaseStart);
    Tick();
    EXPECT_EQ(DestroyedJobs().load(), 0);
    EXPECT_EQ(job->runs.load(), 3);
    // Refusing a second offer of a job that is still registered leaves the registered one alone.
    dispatcher->AddJob(job, "no_such_phase");
    EXPECT_EQ(DestroyedJobs().load(), 0);
    Tick();
    EXPECT_EQ(job->runs.load(), 4);
    dispatcher->RemoveJob(job);
    Tick();
    EXPECT_EQ(DestroyedJobs().load(), 1);
    EXPECT_FALSE(dispatcher->IsActive());
}
} // namespace
