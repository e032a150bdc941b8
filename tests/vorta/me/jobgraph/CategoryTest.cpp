#include "JobGraphTestSupport.h"

#include "vorta/system/thread/Thread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace jobgraph_test;

TEST(JobGraphLibrary, CountedStartAndRefusalsWhileStopped)
{
    ASSERT_EQ(jg::IsStarted(), 0);
    ASSERT_EQ(jg::Initialize(), vorta::result::kOk);
    vorta::RefPtr<jg::JobCategory> category = MakeCategory(0);
    ASSERT_TRUE(category);
    ASSERT_EQ(jg::Finalize(), vorta::result::kOk);
    // Not started: 5 and the holder is cleared.
    EXPECT_EQ(jg::CreateCategory(category, jg::CategoryKindInfo{0}), jg::result::kNotStarted);
    EXPECT_FALSE(category);
    EXPECT_EQ(jg::Finalize(), vorta::result::kNotStarted);

    EXPECT_EQ(jg::Initialize(), vorta::result::kOk);
    EXPECT_EQ(jg::Initialize(), vorta::result::kAlreadyStarted);
    EXPECT_EQ(jg::IsStarted(), 2);
    EXPECT_EQ(jg::Finalize(), vorta::result::kOk);
    EXPECT_NE(jg::IsStarted(), 0);
    EXPECT_EQ(jg::Finalize(), vorta::result::kOk);
    EXPECT_EQ(jg::IsStarted(), 0);
}

class CategoryTest : public LibraryFixture
{
};

TEST_F(CategoryTest, CreateCategoryKindsAndErrors)
{
    for (std::uint8_t kind = 0; kind <= 6; ++kind)
    {
        vorta::RefPtr<jg::JobCategory> category;
        EXPECT_EQ(jg::CreateCategory(category, jg::CategoryKindInfo{kind}), jg::result::kOk) << int(kind);
        EXPECT_TRUE(category) << int(kind);
    }
    vorta::RefPtr<jg::JobCategory> category = MakeCategory(0);
    EXPECT_EQ(jg::CreateCategory(category, jg::CategoryKindInfo{7}), jg::result::kInvalidKind);
    EXPECT_FALSE(category);

    category = MakeCategory(0);
    jg::impl::SetAllocationFailureCountdown(0);
    EXPECT_EQ(jg::CreateCategory(category, jg::CategoryKindInfo{5}), jg::result::kOutOfMemory);
    EXPECT_FALSE(category);
    // The countdown was used up by that failure.
    EXPECT_EQ(jg::CreateCategory(category, jg::CategoryKindInfo{5}), jg::result::kOk);
}

TEST_F(CategoryTest, NameIsCopiedAndEmptyClearsIt)
{
    vorta::RefPtr<jg::JobCategory> category = MakeCategory(0);
    EXPECT_EQ(category->GetName(), nullptr);
    std::string text = "collision";
    category->SetName(text);
    text[0] = 'X';
    EXPECT_STREQ(category->GetName(), "collision");
    category->SetName(std::string_view("draw_2d_extra", 7));
    EXPECT_STREQ(category->GetName(), "draw_2d");
    category->SetName("");
    EXPECT_EQ(category->GetName(), nullptr);
}

struct ChunkCase
{
    std::uint32_t jobs;
    std::uint32_t workers;
    std::uint32_t fixedSize;
    std::uint32_t expectedSize;
    // Jobs run by each chunk in hand-out order, as {first job, count}.
    std::vector<std::pair<int, int>> expectedChunks;
};

TEST_F(CategoryTest, ChunksAreSizedAndHandedOutFromTheLast)
{
    const std::vector<ChunkCase> cases = {
        {10, 4, 0, 2, {{8, 2}, {6, 2}, {4, 2}, {2, 2}, {0, 2}}},
        {10, 1, 0, 10, {{0, 10}}},
        {10, 0, 0, 10, {{0, 10}}},
        {5, 4, 2, 2, {{4, 1}, {2, 2}, {0, 2}}},
        {3, 8, 0, 1, {{2, 1}, {1, 1}, {0, 1}}},
        {100, 2, 0, 16, {{96, 4}, {80, 16}, {64, 16}, {48, 16}, {32, 16}, {16, 16}, {0, 16}}},
    };
    for (const ChunkCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.jobs << " jobs, " << c.workers << " workers, fixed " << c.fixedSize);
        std::vector<int> ran;
        FnJob job(
            [&](jg::JobArgument argument)
            {
                ran.push_back(static_cast<int>(argument));
                return 0u;
            });
        vorta::RefPtr<jg::JobCategory> category = MakeCategory(0);
        for (std::uint32_t i = 0; i < c.jobs; ++i)
            category->AddJob(&job, i);
        category->SetChunkSize(c.fixedSize);
        Impl(category)->passWorkerCount = c.workers;
        ASSERT_EQ(category->Prepare(), 1u);
        EXPECT_EQ(Impl(category)->GetPassChunkSize(), c.expectedSize);
        EXPECT_EQ(Impl(category)->GetRemainingChunks(), static_cast<int>(c.expectedChunks.size()));

        jg::JobEntry entry;
        for (const auto& [first, count] : c.expectedChunks)
        {
            ASSERT_TRUE(Impl(category)->TakeChunk(entry));
            if (c.expectedSize == 1)
            {
                EXPECT_EQ(entry.job, &job); // the entry itself, no chunk runner
            }
            ran.clear();
            entry.job->Execute(entry.argument);
            std::vector<int> expected;
            for (int i = 0; i < count; ++i)
                expected.push_back(first + i);
            EXPECT_EQ(ran, expected);
        }
        EXPECT_FALSE(Impl(category)->TakeChunk(entry));
        EXPECT_EQ(Impl(category)->ReportChunks(static_cast<int>(c.expectedChunks.size()) - 1),
                  jg::impl::Category::Report::Running);
        EXPECT_EQ(Impl(category)->ReportChunks(1), jg::impl::Category::Report::Complete);
    }
}

TEST_F(CategoryTest, EmptyRunListHasNoWorkUnlessTheRefillGivesSome)
{
    vorta::RefPtr<jg::JobCategory> category = MakeCategory(0);
    EXPECT_EQ(category->Prepare(), 0u);

    CountingJob work;
    int refills = 0;
    FnJob refill(
        [&](jg::JobArgument argument)
        {
            EXPECT_EQ(argument, reinterpret_cast<jg::JobArgument>(category.Get()));
            if (++refills > 2)
                return 0u;
            category->AddJob(&work, 0);
            return 1u;
        });
    category->SetRefill(&refill);
    // Empty: the refill runs at once and arms the new job.
    ASSERT_EQ(category->Prepare(), 1u);
    jg::JobEntry entry;
    ASSERT_TRUE(Impl(category)->TakeChunk(entry));
    entry.job->Execute(entry.argument);
    // The refill adds a second job and the pass goes on over both.
    EXPECT_EQ(Impl(category)->ReportChunks(1), jg::impl::Category::Report::Refilled);
    EXPECT_EQ(Impl(category)->GetPassJobCount(), 2);
    while (Impl(category)->TakeChunk(entry))
        entry.job->Execute(entry.argument);
    EXPECT_EQ(Impl(category)->ReportChunks(1), jg::impl::Category::Report::Complete);
    EXPECT_EQ(work.count.load(), 3);
}

TEST_F(CategoryTest, PlainListOperations)
{
    CountingJob a, b;
    vorta::RefPtr<jg::JobCategory> category = MakeCategory(0);
    EXPECT_EQ(category->AddJob(nullptr, 0), jg::result::kOk);
    EXPECT_TRUE(Impl(category)->GetFillList().empty());
    category->AddJob(&a, 1);
    category->AddJob(&b, 2);
    category->AddJob(&a, 3);
    EXPECT_EQ(category->RemoveJob(nullptr), jg::result::kOk);
    EXPECT_EQ(category->RemoveJob(&a), jg::result::kOk);
    ASSERT_EQ(Impl(category)->GetFillList().size(), 2u);
    EXPECT_EQ(Impl(category)->GetFillList()[0].argument, 2u);
    EXPECT_EQ(Impl(category)->GetFillList()[1].argument, 3u);
    CountingJob c;
    EXPECT_EQ(category->RemoveJob(&c), jg::result::kRefused);

    // Flip: the filled list becomes the run list and filling starts over.
    category->Flip();
    EXPECT_EQ(Impl(category)->GetRunList().size(), 2u);
    EXPECT_TRUE(Impl(category)->GetFillList().empty());
    category->AddJob(&c, 0);
    EXPECT_EQ(Impl(category)->GetRunList().size(), 2u);
    category->ClearJobs();
    EXPECT_TRUE(Impl(category)->GetFillList().empty());
    EXPECT_EQ(Impl(category)->GetRunList().size(), 2u);
}

TEST_F(CategoryTest, SequenceRunsInOrderAndRemovesByJobAndArgument)
{
    std::vector<int> ran;
    FnJob job(
        [&](jg::JobArgument argument)
        {
            ran.push_back(static_cast<int>(argument));
            return 0u;
        });
    vorta::RefPtr<jg::JobCategory> category = MakeCategory(jg::kCategorySequence);
    for (int i = 0; i < 40; ++i)
        category->AddJob(&job, i);
    EXPECT_EQ(category->RemoveJob(&job, 99), jg::result::kRefused);
    EXPECT_EQ(category->RemoveJob(&job, 7), jg::result::kOk);
    // The graph sees one job however many the sequence holds.
    EXPECT_EQ(Impl(category)->GetFillList().size(), 1u);
    Impl(category)->passWorkerCount = 8;
    ASSERT_EQ(category->Prepare(), 1u);
    jg::JobEntry entry;
    ASSERT_TRUE(Impl(category)->TakeChunk(entry));
    jg::JobEntry none;
    EXPECT_FALSE(Impl(category)->TakeChunk(none));
    entry.job->Execute(entry.argument);
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i)
        if (i != 7)
            expected.push_back(i);
    EXPECT_EQ(ran, expected);
}

TEST_F(CategoryTest, SyncCategoryRefusesRemoval)
{
    CountingJob job;
    vorta::RefPtr<jg::JobCategory> category = MakeCategory(jg::kCategorySync);
    EXPECT_EQ(category->AddJob(&job, 0), jg::result::kOk);
    EXPECT_EQ(category->RemoveJob(&job, 0), jg::result::kRefused);
    ASSERT_EQ(category->Prepare(), 1u);
    jg::JobEntry entry;
    ASSERT_TRUE(Impl(category)->TakeChunk(entry));
    entry.job->Execute(entry.argument);
    EXPECT_EQ(job.count.load(), 1);
    // Posted jobs run once.
    Impl(category)->ReportChunks(1);
    ASSERT_EQ(category->Prepare(), 1u);
    ASSERT_TRUE(Impl(category)->TakeChunk(entry));
    entry.job->Execute(entry.argument);
    EXPECT_EQ(job.count.load(), 1);
}

TEST_F(CategoryTest, LockedKindsTakeJobsFromManyThreads)
{
    for (std::uint8_t kind :
         {jg::kCategoryParallelLocked, jg::kCategorySequenceLocked, jg::kCategoryAllowYieldLocked})
    {
        SCOPED_TRACE(int(kind));
        CountingJob job;
        vorta::RefPtr<jg::JobCategory> category = MakeCategory(kind);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(
                [&, t]
                {
                    for (int i = 0; i < 500; ++i)
                        category->AddJob(&job, static_cast<jg::JobArgument>(t * 1000 + i));
                });
        for (std::thread& thread : threads)
            thread.join();
        Impl(category)->passWorkerCount = 1;
        ASSERT_EQ(category->Prepare(), 1u);
        jg::JobEntry entry;
        while (Impl(category)->TakeChunk(entry))
            entry.job->Execute(entry.argument);
        EXPECT_EQ(job.count.load(), 2000);
    }
}
} // namespace
