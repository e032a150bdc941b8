#include "JobGraphTestSupport.h"

#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace jobgraph_test;
using CategoryRef = vorta::RefPtr<jg::JobCategory>;

jg::JobGraphCreateInfo Counts(std::uint8_t sync, std::uint8_t async = 0)
{
    return jg::JobGraphCreateInfo{sync, async, jg::JobGraphCreateInfo::kCountsGiven};
}

vorta::RefPtr<jg::JobGraph> MakeGraph(std::uint8_t sync, std::uint8_t async = 0, bool start = true)
{
    vorta::RefPtr<jg::JobGraph> graph;
    const jg::JobGraphCreateInfo info = Counts(sync, async);
    EXPECT_EQ(jg::CreateJobGraph(graph, &info), jg::result::kOk);
    if (graph && start)
    {
        jg::WorkerThreadInfo threads;
        EXPECT_EQ(graph->Start(&threads, &threads), jg::result::kOk);
    }
    return graph;
}

void RunOnce(jg::JobGraph& graph)
{
    ASSERT_EQ(graph.Execute(), jg::result::kOk);
    std::uint32_t out = 7;
    ASSERT_EQ(graph.Wait(&out), vorta::result::kOk);
    EXPECT_EQ(out, 0u);
}

std::uint64_t g_fakeMask = 0;
std::uint64_t FakeMask()
{
    return g_fakeMask;
}

class JobGraphTest : public LibraryFixture
{
};

TEST_F(JobGraphTest, WorkerCountComesFromTheAffinityMask)
{
    jg::impl::SetAffinityQuery(&FakeMask);
    struct Case
    {
        std::uint64_t mask;
        std::uint32_t workers;
    };
    // One processor gives no worker; only the low 32 bits count.
    for (const Case& c : {Case{0x1, 0}, Case{0x80, 0}, Case{0xF, 4}, Case{0x3, 2}, Case{0x1'0000'0003ull, 2},
                          Case{0xFFFF'FFFF'0000'0000ull, 0}, Case{0xFFFF'FFFFull, 32}})
    {
        g_fakeMask = c.mask;
        EXPECT_EQ(jg::impl::SyncWorkersForMask(c.mask), c.workers);
        vorta::RefPtr<jg::JobGraph> graph;
        ASSERT_EQ(jg::CreateJobGraph(graph, nullptr), jg::result::kOk);
        std::uint32_t count = 99, async = 99;
        graph->GetWorkerCount(&count);
        graph->GetAsyncWorkerCount(&async);
        EXPECT_EQ(count, c.workers) << std::hex << c.mask;
        EXPECT_EQ(async, 0u);
    }
    // Counts given by the creator win.
    g_fakeMask = 0xF;
    const jg::JobGraphCreateInfo info = Counts(3, 2);
    vorta::RefPtr<jg::JobGraph> graph;
    ASSERT_EQ(jg::CreateJobGraph(graph, &info), jg::result::kOk);
    std::uint32_t count = 0, async = 0;
    graph->GetWorkerCount(&count);
    graph->GetAsyncWorkerCount(&async);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(async, 2u);
}

TEST_F(JobGraphTest, WorkersArePinnedInRotationOverTheMask)
{
    std::uint64_t masks[4] = {};
    jg::impl::AssignAffinities(0x5, 3, masks);
    EXPECT_EQ(masks[0], 0x1u);
    EXPECT_EQ(masks[1], 0x4u);
    EXPECT_EQ(masks[2], 0x1u);
    jg::impl::AssignAffinities(0x8000'0000'0000'0002ull, 3, masks);
    EXPECT_EQ(masks[0], 0x2u);
    EXPECT_EQ(masks[1], 0x8000'0000'0000'0000ull);
    EXPECT_EQ(masks[2], 0x2u);
    jg::impl::AssignAffinities(0, 2, masks);
    EXPECT_EQ(masks[0], 0u);
    EXPECT_EQ(masks[1], 0u);
}

TEST_F(JobGraphTest, CreateJobGraphErrors)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(1, 0, false);
    ASSERT_TRUE(graph);
    // A failed allocation leaves nothing made; the holder keeps its graph.
    for (std::int32_t countdown : {0, 1, 2})
    {
        vorta::RefPtr<jg::JobGraph> other = graph;
        jg::impl::SetAllocationFailureCountdown(countdown);
        const jg::JobGraphCreateInfo info = Counts(2, 1);
        EXPECT_EQ(jg::CreateJobGraph(other, &info), jg::result::kOutOfMemory) << countdown;
        EXPECT_EQ(other.Get(), graph.Get());
        jg::impl::SetAllocationFailureCountdown(-1);
    }
    ASSERT_EQ(jg::Finalize(), vorta::result::kOk);
    EXPECT_EQ(jg::CreateJobGraph(graph, nullptr), jg::result::kNotStarted);
    EXPECT_FALSE(graph);
    ASSERT_EQ(jg::Initialize(), vorta::result::kOk);
}

TEST_F(JobGraphTest, RefusalsAndStateErrors)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(2, 0, false);
    CategoryRef a = MakeCategory(0), b = MakeCategory(0);
    EXPECT_EQ(graph->AddCategory(CategoryRef()), jg::result::kRefused);
    EXPECT_EQ(graph->AddCategory(a), jg::result::kOk);
    EXPECT_EQ(graph->AddCategory(b), jg::result::kOk);
    EXPECT_EQ(graph->AddDependency(a, a), jg::result::kRefused);
    EXPECT_EQ(graph->SetOrder(b, b), jg::result::kRefused);
    EXPECT_TRUE(Impl(a)->successors.empty());
    EXPECT_EQ(Impl(a)->predecessorCount, 0);
    // Not started yet.
    EXPECT_EQ(graph->Execute(), jg::result::kRefused);
    EXPECT_EQ(graph->ExecuteWith(1), jg::result::kRefused);
    EXPECT_EQ(graph->RunCategory(a), jg::result::kRefused);
    jg::WorkerThreadInfo threads;
    EXPECT_EQ(graph->Start(&threads, nullptr), jg::result::kOk);
    EXPECT_EQ(graph->Start(&threads, nullptr), jg::result::kRefused);
    // The graph holds its own references.
    EXPECT_EQ(a->RefCount(), 1);
    graph->RemoveAllCategories();
    EXPECT_EQ(a->RefCount(), 0);
}

// Every category's jobs check that the categories it waits for have finished all of theirs.
TEST_F(JobGraphTest, CategoriesRunInDependencyOrderOnWorkers)
{
    struct Node
    {
        CategoryRef category;
        std::vector<int> waitsFor;
        std::atomic<int> finished{0};
    };
    const int kJobs = 37;
    std::vector<Node> nodes(8);
    // 0 -> {1, 2, 3}; {1, 2} -> 4; 3 -> 5; {4, 5} -> 6; 7 independent.
    nodes[1].waitsFor = {0};
    nodes[2].waitsFor = {0};
    nodes[3].waitsFor = {0};
    nodes[4].waitsFor = {1, 2};
    nodes[5].waitsFor = {3};
    nodes[6].waitsFor = {4, 5};
    std::atomic<int> violations{0};
    std::mutex threadsLock;
    std::set<std::thread::id> threadsSeen;

    std::vector<std::unique_ptr<FnJob>> jobs;
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(4);
    const std::uint8_t kinds[] = {0, 1, 3, 0, 5, 0, 4, 6};
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i].category = MakeCategory(kinds[i]);
        jobs.push_back(std::make_unique<FnJob>(
            [&, i](jg::JobArgument)
            {
                for (int p : nodes[i].waitsFor)
                    if (nodes[p].finished.load() != kJobs)
                        violations.fetch_add(1);
                {
                    std::lock_guard<std::mutex> lock(threadsLock);
                    threadsSeen.insert(std::this_thread::get_id());
                }
                nodes[i].finished.fetch_add(1);
                return 0u;
            }));
        for (int j = 0; j < kJobs; ++j)
            nodes[i].category->AddJob(jobs.back().get(), j);
        graph->AddCategory(nodes[i].category);
    }
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (int p : nodes[i].waitsFor)
            graph->AddDependency(nodes[p].category, nodes[i].category);

    for (int round = 0; round < 50; ++round)
    {
        for (Node& node : nodes)
            node.finished = 0;
        RunOnce(*graph);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            ASSERT_EQ(nodes[i].finished.load(), kJobs) << "category " << i << " round " << round;
        std::uint8_t busy = 1;
        graph->IsBusy(&busy);
        EXPECT_EQ(busy, 0);
    }
    EXPECT_EQ(violations.load(), 0);
    // The caller of Execute only waits: the jobs ran on the workers.
    EXPECT_EQ(threadsSeen.count(std::this_thread::get_id()), 0u);
    EXPECT_GE(threadsSeen.size(), 1u);
}

TEST_F(JobGraphTest, WithoutWorkersTheCallerRunsTheWholeGraph)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(0);
    CategoryRef a = MakeCategory(0), b = MakeCategory(3);
    CountingJob job;
    std::thread::id ranOn;
    FnJob probe(
        [&](jg::JobArgument)
        {
            ranOn = std::this_thread::get_id();
            return 0u;
        });
    for (int i = 0; i < 20; ++i)
        a->AddJob(&job, i);
    b->AddJob(&probe, 0);
    graph->AddCategory(a);
    graph->AddCategory(b);
    graph->AddDependency(a, b);
    ASSERT_EQ(graph->Execute(), jg::result::kOk);
    // Finished on return.
    EXPECT_EQ(job.count.load(), 20);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(graph->Wait(), vorta::result::kOk);
}

TEST_F(JobGraphTest, EmptyExecutionsReleaseTheGraphAtOnce)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(2);
    RunOnce(*graph); // no categories
    CategoryRef a = MakeCategory(0), b = MakeCategory(3), c = MakeCategory(5);
    graph->AddCategory(a);
    graph->AddCategory(b);
    graph->AddCategory(c);
    graph->AddDependency(a, b);
    graph->AddDependency(b, c);
    for (int i = 0; i < 3; ++i)
        RunOnce(*graph); // categories without jobs
    std::uint8_t busy = 1;
    graph->IsBusy(&busy);
    EXPECT_EQ(busy, 0);
}

TEST_F(JobGraphTest, ExecuteWithLimitsTheWorkersAndTheChunking)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(4);
    CategoryRef category = MakeCategory(0);
    CountingJob job;
    for (int i = 0; i < 10; ++i)
        category->AddJob(&job, i);
    graph->AddCategory(category);

    struct Case
    {
        std::uint32_t asked, used, chunkSize;
    };
    for (const Case& c : {Case{10, 4, 2}, Case{2, 2, 3}, Case{1, 1, 10}, Case{0, 0, 10}})
    {
        ASSERT_EQ(graph->ExecuteWith(c.asked), jg::result::kOk);
        ASSERT_EQ(graph->Wait(), vorta::result::kOk);
        std::uint32_t used = 99;
        graph->GetWorkerCount(&used);
        EXPECT_EQ(used, c.used) << c.asked;
        EXPECT_EQ(Impl(category)->passWorkerCount, c.used);
        EXPECT_EQ(Impl(category)->GetPassChunkSize(), c.chunkSize) << c.asked;
    }
    EXPECT_EQ(job.count.load(), 40);
}

// The game loop's category table with edges from writers to readers of each queue.
struct TableRow
{
    const char* name;
    const char* reads;
    const char* writes;
};
const TableRow kGameTable[] = {
    {"basic", "IN", "OUT"},
    {"match_begin", "IN", "comand_queue"},
    {"command", "comand_queue", "exec_queue"},
    {"exec", "exec_queue", "anime_queue"},
    {"anime", "anime_queue", "anime_end_queue"},
    {"anime_end", "anime_end_queue", "pre_collision_queue"},
    {"pre_collision", "pre_collision_queue", "collision_queue"},
    {"collision", "collision_queue", "post_collision_queue"},
    {"post_collision", "post_collision_queue", "commit_registry_queue"},
    {"commit_registry", "commit_registry_queue", "draw_queue"},
    {"analyze", "draw_queue", "record_replay_queue"},
    {"flow", "anime_end_queue", "task_queue"},
    {"system_task", "task_queue", "collision_queue"},
    {"draw_2d", "collision_queue", "OUT"},
    {"draw", "draw_queue", "match_end_queue"},
    {"record_replay", "record_replay_queue", "match_end_queue"},
    {"match_end", "match_end_queue", "OUT"},
};

std::vector<std::string> RunGameTable(jg::JobGraph& graph, bool reversed)
{
    std::map<std::string, CategoryRef> categories;
    std::vector<std::string> order;
    std::vector<std::unique_ptr<FnJob>> jobs;
    CategoryRef start = MakeCategory(jg::kCategorySequence, "START");
    CategoryRef last = MakeCategory(jg::kCategorySequence, "LAST");
    graph.AddCategory(start);
    graph.AddCategory(last);
    for (const TableRow& row : kGameTable)
    {
        CategoryRef category = MakeCategory(jg::kCategoryParallel, row.name);
        std::string name = row.name;
        jobs.push_back(std::make_unique<FnJob>(
            [&order, name](jg::JobArgument)
            {
                order.push_back(name);
                return 0u;
            }));
        category->AddJob(jobs.back().get(), 0);
        category->SetChunkSize(1);
        graph.AddCategory(category);
        categories[row.name] = category;
    }
    // As the dispatcher does: the order requests come before the edges exist.
    const char* first1 = reversed ? "analyze" : "draw";
    const char* second1 = reversed ? "draw" : "analyze";
    const char* first2 = reversed ? "draw_2d" : "collision";
    const char* second2 = reversed ? "collision" : "draw_2d";
    EXPECT_EQ(graph.SetOrder(categories[first1], categories[second1]), jg::result::kOk);
    EXPECT_EQ(graph.SetOrder(categories[first2], categories[second2]), jg::result::kOk);
    for (const TableRow& row : kGameTable)
    {
        CategoryRef& category = categories[row.name];
        graph.AddDependency(start, category);
        graph.AddDependency(category, last);
        for (const TableRow& writer : kGameTable)
            if (std::string(writer.writes) == row.reads)
                graph.AddDependency(categories[writer.name], category);
    }
    EXPECT_EQ(graph.Execute(), jg::result::kOk);
    EXPECT_EQ(graph.Wait(), vorta::result::kOk);
    graph.RemoveAllCategories();
    return order;
}

std::size_t PositionOf(const std::vector<std::string>& order, const std::string& name)
{
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), name) - order.begin());
}

TEST_F(JobGraphTest, TieBreaksOfferFirstBranchFirst)
{
    // Without workers the caller runs everything, so the offer order is the run order.
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(0);
    const std::vector<std::string> order = RunGameTable(*graph, false);
    ASSERT_EQ(order.size(), std::size(kGameTable));
    for (const TableRow& row : kGameTable)
        for (const TableRow& writer : kGameTable)
        {
            if (std::string(writer.writes) == row.reads)
            {
                EXPECT_LT(PositionOf(order, writer.name), PositionOf(order, row.name))
                    << writer.name << " before " << row.name;
            }
        }
    EXPECT_LT(PositionOf(order, "draw"), PositionOf(order, "analyze"));
    EXPECT_LT(PositionOf(order, "collision"), PositionOf(order, "draw_2d"));

    // The request decides: reversed pairs reverse both tie-breaks.
    const std::vector<std::string> reversed = RunGameTable(*graph, true);
    EXPECT_LT(PositionOf(reversed, "analyze"), PositionOf(reversed, "draw"));
    EXPECT_LT(PositionOf(reversed, "draw_2d"), PositionOf(reversed, "collision"));
}

TEST_F(JobGraphTest, SetOrderRegroupsOnlyListsThatLeadToThePair)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(0, 0, false);
    CategoryRef x = MakeCategory(0), a = MakeCategory(0), y = MakeCategory(0), b = MakeCategory(0),
                z = MakeCategory(0), pa = MakeCategory(0);
    for (CategoryRef* c : {&x, &a, &y, &b, &z, &pa})
        graph->AddCategory(*c);
    // The array is x a y b z pa; pa leads to a.
    graph->AddDependency(pa, a);
    ASSERT_EQ(graph->SetOrder(a, b), jg::result::kOk);
    // b (class 1) first, then a and pa (class 3) in their own order; x, y, z keep their places.
    // Positions of relevant entries: 1 (a), 3 (b), 5 (pa) -> b, a, pa.
    std::vector<std::string> order;
    std::vector<std::unique_ptr<FnJob>> jobs;
    const char* names[] = {"x", "a", "y", "b", "z", "pa"};
    CategoryRef* refs[] = {&x, &a, &y, &b, &z, &pa};
    for (int i = 0; i < 6; ++i)
    {
        std::string name = names[i];
        jobs.push_back(std::make_unique<FnJob>(
            [&order, name](jg::JobArgument)
            {
                order.push_back(name);
                return 0u;
            }));
        (*refs[i])->AddJob(jobs.back().get(), 0);
    }
    jg::WorkerThreadInfo threads;
    graph->Start(&threads, nullptr);
    RunOnce(*graph);
    // The array is now x b y a z pa: the roots are pushed in that order and offered last-pushed
    // first, so a's branch (pa, then a) comes before z, y, b and x.
    EXPECT_EQ(order, (std::vector<std::string>{"pa", "a", "z", "y", "b", "x"}));
}

TEST_F(JobGraphTest, YieldingJobsAreCalledAgainWithinOnePass)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(3);
    CategoryRef category = MakeCategory(jg::kCategoryAllowYield);
    std::atomic<int> calls{0};
    FnJob yielder([&](jg::JobArgument) { return calls.fetch_add(1) < 3 ? 1u : 0u; });
    CountingJob plain;
    category->AddJob(&yielder, 0);
    category->AddJob(&plain, 0);
    EXPECT_EQ(category->AddJob(nullptr, 0), jg::result::kOk);
    graph->AddCategory(category);
    RunOnce(*graph);
    EXPECT_EQ(calls.load(), 4);
    EXPECT_EQ(plain.count.load(), 1);

    // A user epilog that asks once for a fresh start runs every yielding job through again.
    int epilogs = 0;
    FnJob epilog([&](jg::JobArgument) { return ++epilogs == 1 ? 1u : 0u; });
    category->SetRefill(&epilog);
    calls = 3; // the yielder now finishes at its next call
    RunOnce(*graph);
    EXPECT_EQ(epilogs, 2);
    EXPECT_EQ(plain.count.load(), 3);
    EXPECT_EQ(calls.load(), 5);

    EXPECT_EQ(category->RemoveJob(&plain, 1), jg::result::kRefused);
    EXPECT_EQ(category->RemoveJob(&plain, 0), jg::result::kOk);
    epilogs = 1;
    RunOnce(*graph);
    EXPECT_EQ(plain.count.load(), 3);
}

TEST_F(JobGraphTest, JobsPostedToASyncCategoryDuringItsRunRunAtTheNextPass)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(2);
    CategoryRef sync = MakeCategory(jg::kCategorySync);
    CountingJob late;
    std::atomic<int> posterRuns{0};
    FnJob poster(
        [&](jg::JobArgument)
        {
            posterRuns.fetch_add(1);
            sync->AddJob(&late, 0);
            return 0u;
        });
    sync->AddJob(&poster, 0);
    graph->AddCategory(sync);
    RunOnce(*graph);
    EXPECT_EQ(posterRuns.load(), 1);
    EXPECT_EQ(late.count.load(), 0);
    RunOnce(*graph);
    EXPECT_EQ(late.count.load(), 1);
    RunOnce(*graph);
    EXPECT_EQ(late.count.load(), 1);
}

TEST_F(JobGraphTest, RunCategoryOnAnIdleGraphAndFromInsideAnExecution)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(2);
    CountingJob job;
    CategoryRef extra = MakeCategory(0);
    for (int i = 0; i < 30; ++i)
        extra->AddJob(&job, i);
    EXPECT_EQ(graph->RunCategory(extra), jg::result::kOk);
    EXPECT_EQ(job.count.load(), 30);
    EXPECT_EQ(Impl(extra)->passWorkerCount, 3u);
    // Its jobs are released after the one-off run.
    EXPECT_TRUE(Impl(extra)->GetFillList().empty());
    EXPECT_EQ(graph->Wait(), vorta::result::kOk);
    // Nothing to run: returns at once and leaves the graph idle.
    EXPECT_EQ(graph->RunCategory(extra), jg::result::kOk);
    EXPECT_EQ(graph->Wait(), vorta::result::kOk);

    // From a job of a running execution: it joins that execution.
    CountingJob inner;
    CategoryRef nested = MakeCategory(0);
    CategoryRef host = MakeCategory(0);
    std::atomic<int> hosted{0};
    FnJob runner(
        [&](jg::JobArgument)
        {
            for (int i = 0; i < 12; ++i)
                nested->AddJob(&inner, i);
            EXPECT_EQ(graph->RunCategory(nested), jg::result::kOk);
            EXPECT_EQ(inner.count.load(), 12);
            hosted.fetch_add(1);
            return 0u;
        });
    host->AddJob(&runner, 0);
    graph->AddCategory(host);
    RunOnce(*graph);
    EXPECT_EQ(hosted.load(), 1);
    EXPECT_EQ(extra->RefCount(), 0); // the graph's run-time reference is gone

    // A category with successors in the graph cannot be run on its own.
    CategoryRef after = MakeCategory(0);
    graph->AddCategory(after);
    graph->AddDependency(host, after);
    EXPECT_EQ(graph->RunCategory(host), jg::result::kRefused);
}

TEST_F(JobGraphTest, RunCategoryWithoutWorkersRunsOnTheCaller)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(0);
    CountingJob job;
    CategoryRef extra = MakeCategory(0);
    for (int i = 0; i < 5; ++i)
        extra->AddJob(&job, i);
    EXPECT_EQ(graph->RunCategoryWith(4, extra), jg::result::kOk);
    EXPECT_EQ(job.count.load(), 5);
    EXPECT_EQ(graph->Wait(), vorta::result::kOk);
}

TEST_F(JobGraphTest, ManyThreadsRunCategoriesWhileTheGraphExecutes)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(3);
    CategoryRef main = MakeCategory(0);
    CountingJob mainJob;
    for (int i = 0; i < 64; ++i)
        main->AddJob(&mainJob, i);
    graph->AddCategory(main);
    // A job of the execution runs a category of its own while outside threads do the same.
    CategoryRef host = MakeCategory(0);
    CountingJob nestedJob;
    FnJob hostJob(
        [&](jg::JobArgument)
        {
            CategoryRef nested = MakeCategory(0);
            for (int i = 0; i < 6; ++i)
                nested->AddJob(&nestedJob, i);
            EXPECT_EQ(graph->RunCategory(nested), jg::result::kOk);
            return 0u;
        });
    host->AddJob(&hostJob, 0);
    graph->AddCategory(host);
    std::atomic<bool> stop{false};
    std::atomic<int> extraRuns{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t)
        callers.emplace_back(
            [&]
            {
                CountingJob job;
                for (int round = 0; round < 40 && !stop.load(); ++round)
                {
                    CategoryRef extra = MakeCategory(0);
                    for (int i = 0; i < 8; ++i)
                        extra->AddJob(&job, i);
                    EXPECT_EQ(graph->RunCategory(extra), jg::result::kOk);
                    extraRuns.fetch_add(1);
                }
                EXPECT_EQ(job.count.load(), 8 * 40);
            });
    for (int round = 0; round < 40; ++round)
        RunOnce(*graph);
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(mainJob.count.load(), 64 * 40);
    EXPECT_EQ(nestedJob.count.load(), 6 * 40);
    EXPECT_EQ(extraRuns.load(), 120);
}

TEST_F(JobGraphTest, RunAsyncUsesTheAsynchronousWorkersOrTheCaller)
{
    vorta::RefPtr<jg::JobGraph> inline_ = MakeGraph(1, 0);
    std::thread::id ranOn;
    FnJob probe(
        [&](jg::JobArgument)
        {
            ranOn = std::this_thread::get_id();
            return 0u;
        });
    EXPECT_EQ(inline_->RunAsync(&probe, 0), jg::result::kOk);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(0, 2);
    std::mutex lock;
    std::vector<int> seen;
    FnJob recorder(
        [&](jg::JobArgument argument)
        {
            std::lock_guard<std::mutex> guard(lock);
            seen.push_back(static_cast<int>(argument));
            EXPECT_NE(std::this_thread::get_id(), ranOn); // not the caller
            return 0u;
        });
    for (int i = 0; i < 200; ++i)
        graph->RunAsync(&recorder, i);
    for (int spins = 0; spins < 5000; ++spins)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (seen.size() == 200)
                break;
        }
        platform::Sleep(1);
    }
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(seen.size(), 200u);
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(seen[i], i);
}

std::mutex g_namesLock;
std::vector<std::string> g_startedNames;
std::atomic<int> g_ended{0};
void RecordStart()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    std::lock_guard<std::mutex> guard(g_namesLock);
    g_startedNames.emplace_back(name);
}
void RecordEnd()
{
    g_ended.fetch_add(1);
}

TEST_F(JobGraphTest, WorkersAreNamedAndCallTheCreatorsThreadFunctions)
{
    g_startedNames.clear();
    g_ended = 0;
    {
        vorta::RefPtr<jg::JobGraph> graph = MakeGraph(3, 1, false);
        jg::WorkerThreadInfo sync;
        sync.threadStart = &RecordStart;
        sync.threadEnd = &RecordEnd;
        jg::WorkerThreadInfo async;
        ASSERT_EQ(graph->Start(&sync, &async), jg::result::kOk);
        CountingJob job;
        CategoryRef category = MakeCategory(0);
        for (int i = 0; i < 16; ++i)
            category->AddJob(&job, i);
        graph->AddCategory(category);
        RunOnce(*graph);
        EXPECT_EQ(job.count.load(), 16);
    }
    // Released: the workers were joined, each having called both functions.
    EXPECT_EQ(g_ended.load(), 3);
    std::lock_guard<std::mutex> guard(g_namesLock);
    ASSERT_EQ(g_startedNames.size(), 3u);
    for (const std::string& name : g_startedNames)
        EXPECT_EQ(name, std::string("JobGraph::worker").substr(0, 15));
}

TEST_F(JobGraphTest, WithoutSynchronousSettingsExecutionsRunOnTheCaller)
{
    vorta::RefPtr<jg::JobGraph> graph = MakeGraph(4, 0, false);
    ASSERT_EQ(graph->Start(nullptr, nullptr), jg::result::kOk);
    CountingJob job;
    CategoryRef category = MakeCategory(0);
    category->AddJob(&job, 0);
    graph->AddCategory(category);
    ASSERT_EQ(graph->Execute(), jg::result::kOk);
    EXPECT_EQ(job.count.load(), 1);
    std::uint32_t used = 99;
    graph->GetWorkerCount(&used);
    EXPECT_EQ(used, 0u);
}
} // namespace
