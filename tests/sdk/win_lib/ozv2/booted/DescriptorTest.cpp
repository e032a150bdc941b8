// Descriptor ids, owners, binding, and the fixed-element arrays named by them.
#include "sdk/win_lib/ozv2/ozv-array.h"
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#include "sdk/win_lib/ozv2/OzvTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using ozvtest::LogCapture;

std::vector<int> g_released;

int32_t NoteRelease(void* value)
{
    g_released.push_back(static_cast<int>(reinterpret_cast<intptr_t>(value)));
    return 7;
}

TEST(Descriptors, StaleIdsAreRefused)
{
    int32_t id = ozv_desc_alloc(20, NoteRelease, reinterpret_cast<void*>(1));
    ASSERT_GT(id, 0);
    EXPECT_EQ(OZV_DESC_TYPE(id), 20u);
    void* value = nullptr;
    EXPECT_TRUE(ozv_desc_refer(id, &value));
    EXPECT_EQ(value, reinterpret_cast<void*>(1));
    g_released.clear();
    EXPECT_EQ(ozv_desc_free(id), 7);
    EXPECT_EQ(g_released, std::vector<int>{1});
    int32_t again = ozv_desc_alloc(20, nullptr, nullptr);
    EXPECT_EQ(OZV_DESC_INDEX(again), OZV_DESC_INDEX(id));
    EXPECT_NE(again, id);
    EXPECT_FALSE(ozv_desc_refer(id, nullptr));
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_desc_free(id), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("W:desc: free: invalid desc"));
    EXPECT_EQ(ozv_desc_free(again), 0);
}

TEST(Descriptors, BindingAndLookup)
{
    int32_t id = ozv_desc_alloc(21, nullptr, nullptr);
    void* value = reinterpret_cast<void*>(1);
    EXPECT_TRUE(ozv_desc_refer(id, &value));
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(ozv_desc_bind(id, NoteRelease, reinterpret_cast<void*>(5)));
    g_released.clear();
    EXPECT_EQ(ozv_desc_free(id), 7);
    EXPECT_EQ(g_released, std::vector<int>{5});
    EXPECT_FALSE(ozv_desc_bind(id, NoteRelease, nullptr));
    EXPECT_EQ(ozv_desc_lookup(0x1FFFF), nullptr);
    EXPECT_FALSE(ozv_desc_bind((21 << 17) | 0x1FFFF, nullptr, nullptr));
    // The reserved ids of the standard streams and the alarm thread are live.
    EXPECT_NE(ozv_desc_lookup(OZV_DESC_STDERR), nullptr);
    EXPECT_NE(ozv_desc_lookup(OZV_DESC_ALARM_THREAD), nullptr);
}

TEST(Descriptors, KillingAnOwnerReleasesHighTypesFirstAndNewestFirst)
{
    // Owner 2 is not used by the library: its objects go with it, other owners' stay.
    int previous = ozv_desc_pid(2);
    int32_t a = ozv_desc_alloc(2, NoteRelease, reinterpret_cast<void*>(1));
    int32_t b = ozv_desc_alloc(3, NoteRelease, reinterpret_cast<void*>(2));
    int32_t c = ozv_desc_alloc(3, NoteRelease, reinterpret_cast<void*>(3));
    ozv_desc_pid(previous);
    int32_t kept = ozv_desc_alloc(3, NoteRelease, reinterpret_cast<void*>(4));
    g_released.clear();
    ozv_desc_kill(2);
    EXPECT_EQ(g_released, (std::vector<int>{3, 2, 1}));
    EXPECT_FALSE(ozv_desc_refer(a, nullptr));
    EXPECT_FALSE(ozv_desc_refer(b, nullptr));
    EXPECT_FALSE(ozv_desc_refer(c, nullptr));
    EXPECT_TRUE(ozv_desc_refer(kept, nullptr));
    ozv_desc_free(kept);
}

TEST(Arrays, AllocFreeAndOrder)
{
    alignas(16) uint8_t memory[1024];
    int32_t id = ozv_array_create(24, 3, memory, 16);
    ASSERT_GT(id, 0);
    void* a = ozv_array_alloc(id);
    void* b = ozv_array_alloc(id);
    void* c = ozv_array_alloc(id);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(ozv_array_alloc(id), nullptr);
    for (void* p : {a, b, c})
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    std::memset(b, 0xFF, 24);
    EXPECT_EQ(ozv_array_free(id, b), 1u);
    void* again = ozv_array_alloc(id);
    EXPECT_EQ(again, b);
    EXPECT_EQ(static_cast<uint8_t*>(again)[5], 0);
    ozv_array_free(id, again);
    void* it = nullptr;
    ozv_array_ctrl(id, OZV_ARRAY_FIRST, &it, 0);
    EXPECT_EQ(it, a);
    ozv_array_ctrl(id, OZV_ARRAY_NEXT, &it, 0);
    EXPECT_EQ(it, c);
    ozv_array_ctrl(id, OZV_ARRAY_NEXT, &it, 0);
    EXPECT_EQ(it, nullptr);
    int32_t index = 0;
    ozv_array_ctrl(id, OZV_ARRAY_INDEX_OF, &index, reinterpret_cast<uintptr_t>(static_cast<uint8_t*>(a) + 4));
    EXPECT_EQ(index, -1);
    uint8_t used = 1;
    ozv_array_ctrl(id, OZV_ARRAY_IS_USED_PTR, &used, reinterpret_cast<uintptr_t>(b));
    EXPECT_EQ(used, 0);
    ozv_array_destroy(id);
}

TEST(Arrays, StatisticsAndBadCreation)
{
    alignas(16) uint8_t memory[2048];
    int32_t id = ozv_array_create(8, 5, memory, 8);
    std::vector<void*> p;
    for (int i = 0; i < 3; ++i)
        p.push_back(ozv_array_alloc(id));
    ozv_array_free(id, p[0]);
    ozv_array_free(id, p[1]);
    ozv_array_alloc(id);
    uint32_t stat[3];
    ozv_array_ctrl(id, OZV_ARRAY_STAT, stat, 0);
    EXPECT_EQ(stat[0], 5u);
    EXPECT_EQ(stat[1], 3u);
    EXPECT_EQ(stat[2], 2u);
    ozv_array_destroy(id);

    LogCapture::Get().Clear();
    for (uint32_t alignment : {0u, 4u, 12u})
        EXPECT_EQ(ozv_array_create(8, 5, memory, alignment), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("create: bad alignment 12"));
    EXPECT_EQ(ozv_array_create(0, 5, memory, 8), 0);
    EXPECT_EQ(ozv_array_create(8, 5, memory + 2, 8), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("create: bad p "));
    ozv_array_ctrl(ozv_thread_selfid(), OZV_ARRAY_NR_USED, stat, 0);
    EXPECT_TRUE(LogCapture::Get().Contains(" != OZV_DTYPE_ARRAY"));
    for (uint32_t alignment : {8u, 16u, 64u})
    {
        alignas(64) uint8_t big[4096];
        int32_t aligned = ozv_array_create(40, 4, big + 4, alignment);
        ASSERT_GT(aligned, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(reinterpret_cast<uintptr_t>(ozv_array_alloc(aligned)) % alignment, 0u);
        ozv_array_destroy(aligned);
    }
}

} // namespace
