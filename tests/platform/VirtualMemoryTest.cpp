#include "platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace platform::vm;

TEST(VirtualMemory, PageSizeAndGranularityArePowersOfTwo)
{
    std::size_t page = PageSize();
    std::size_t granularity = Granularity();
    EXPECT_GE(page, 4096u);
    EXPECT_EQ(page & (page - 1), 0u);
    EXPECT_EQ(granularity & (granularity - 1), 0u);
    EXPECT_GE(granularity, 65536u);
    EXPECT_EQ(granularity % page, 0u);
}

TEST(VirtualMemory, CommittedRegionIsZeroedWritableAndReleased)
{
    for (bool topDown : {false, true})
    {
        const std::size_t size = 3 * Granularity() + 100;
        auto* p = static_cast<unsigned char*>(ReserveAndCommit(size, topDown));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % PageSize(), 0u);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[size - 1], 0);
        std::memset(p, 0xab, size);
        EXPECT_EQ(p[size / 2], 0xab);
        // The tail can go back on its own, then the rest.
        EXPECT_TRUE(Release(p + Granularity(), size - Granularity()));
        EXPECT_TRUE(Release(p, Granularity()));
    }
}

TEST(VirtualMemory, ReserveCommitDecommit)
{
    const std::size_t size = 4 * PageSize();
    auto* p = static_cast<unsigned char*>(Reserve(size));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Commit(p + PageSize(), PageSize()));
    p[PageSize()] = 7;
    EXPECT_EQ(p[PageSize()], 7);
    EXPECT_TRUE(Decommit(p + PageSize(), PageSize()));
    ASSERT_TRUE(Commit(p + PageSize(), PageSize()));
    EXPECT_EQ(p[PageSize()], 0); // decommitted contents are gone
    EXPECT_TRUE(Release(p, size));
}

TEST(VirtualMemory, BadRequestsFailWithoutTouchingAnything)
{
    EXPECT_EQ(ReserveAndCommit(0), nullptr);
    EXPECT_EQ(Reserve(0), nullptr);
    EXPECT_EQ(ReserveAndCommit(SIZE_MAX), nullptr);
    EXPECT_EQ(ReserveAndCommit(std::size_t(1) << 62), nullptr);
    auto* p = static_cast<unsigned char*>(ReserveAndCommit(PageSize() * 2));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(Release(p + 1, PageSize())); // not at a page boundary
    EXPECT_FALSE(Release(p, 0));              // nothing to release
    EXPECT_FALSE(Release(nullptr, PageSize()));
    EXPECT_FALSE(Commit(p + 3, PageSize()));
    EXPECT_FALSE(Decommit(nullptr, PageSize()));
    EXPECT_FALSE(Release(p, SIZE_MAX)); // wraps
    p[PageSize() * 2 - 1] = 1;          // still held after the refusals
    EXPECT_TRUE(Release(p, PageSize() * 2));
}
