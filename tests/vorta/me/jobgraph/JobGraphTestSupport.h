#pragma once
// Jobs and set-up shared by the job graph tests.
#include "vorta/me/jobgraph/JobCategory.h"
#include "vorta/me/jobgraph/JobGraph.h"
#include "vorta/me/jobgraph/Library.h"
#include "vorta/me/jobgraph/impl/Category.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>

namespace jobgraph_test
{
namespace jg = vorta::me::jobgraph;

class FnJob final : public jg::Job
{
public:
    explicit FnJob(std::function<std::uint32_t(jg::JobArgument)> fn) : m_fn(std::move(fn)) {}
    std::uint32_t Execute(jg::JobArgument argument) override { return m_fn(argument); }

private:
    std::function<std::uint32_t(jg::JobArgument)> m_fn;
};

class CountingJob final : public jg::Job
{
public:
    std::uint32_t Execute(jg::JobArgument) override
    {
        count.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    std::atomic<int> count{0};
};

inline vorta::RefPtr<jg::JobCategory> MakeCategory(std::uint8_t kind, const char* name = nullptr)
{
    vorta::RefPtr<jg::JobCategory> category;
    EXPECT_EQ(jg::CreateCategory(category, jg::CategoryKindInfo{kind}), jg::result::kOk);
    if (category && name != nullptr)
        category->SetName(name);
    return category;
}

inline jg::impl::Category* Impl(const vorta::RefPtr<jg::JobCategory>& category)
{
    return static_cast<jg::impl::Category*>(category.Get());
}

// Starts the library for the length of a test.
class LibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(jg::Initialize(), vorta::result::kOk); }
    void TearDown() override
    {
        jg::impl::SetAllocationFailureCountdown(-1);
        jg::impl::SetAffinityQuery(nullptr);
        EXPECT_EQ(jg::Finalize(), vorta::result::kOk);
    }
};
} // namespace jobgraph_test
