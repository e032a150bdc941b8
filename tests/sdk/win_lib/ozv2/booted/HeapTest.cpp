// The booted general heap: zero fill, statistics, block sizes, per-thread arenas and the
// fallback to the host for blocks it does not own.
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#include "sdk/win_lib/ozv2/OzvTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{

TEST(GeneralHeap, NewBlocksAreZeroedAndReallocationKeepsData)
{
    auto* p = static_cast<uint8_t*>(ozv_gheap_alloc(nullptr, 100, 0));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p[i], 0);
    std::memset(p, 0x77, 100);
    EXPECT_EQ(ozv_gheap_ctl(7, p), 104);
    ozv_gheap_free(p);
    auto* q = static_cast<uint8_t*>(ozv_gheap_alloc(nullptr, 100, 0));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(q[i], 0);
    std::memset(q, 0x33, 100);
    auto* r = static_cast<uint8_t*>(ozv_gheap_alloc(q, 5000, 0));
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(r[i], 0x33);
    ozv_gheap_free(r);
    void* aligned = ozv_gheap_alloc(nullptr, 200, 256);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
    ozv_gheap_free(aligned);
    EXPECT_EQ(ozv_gheap_free(nullptr), 0);
}

TEST(GeneralHeap, Statistics)
{
    ozv_gheap_ctl(1);
    uint32_t stat[7];
    void* a = ozv_gheap_alloc(nullptr, 3000, 0);
    void* b = ozv_gheap_alloc(nullptr, 10, 0);
    b = ozv_gheap_alloc(b, 20, 0);
    ozv_gheap_free(a);
    ozv_gheap_free(b);
    EXPECT_EQ(ozv_gheap_ctl(0, stat), 0);
    EXPECT_GT(stat[0], 0u);
    EXPECT_EQ(stat[0] % 4096, 0u);
    EXPECT_GT(stat[1], 0u);
    EXPECT_LE(stat[2], stat[1]);
    EXPECT_EQ(stat[3], stat[1]);
    EXPECT_EQ(stat[4], 3u);
    EXPECT_EQ(stat[5], 3u);
    EXPECT_EQ(stat[6], 3000u);
    // Kind 3 would switch off the zero fill of new blocks: it is refused.
    EXPECT_EQ(ozv_gheap_ctl(3, 0), 0);
    auto* p = static_cast<uint8_t*>(ozv_gheap_alloc(nullptr, 64, 0));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(p[i], 0);
    ozv_gheap_free(p);
}

TEST(GeneralHeap, LibraryThreadsAllocateFromTheirOwnArenas)
{
    // Two threads that run at once have two workers, so two thread indexes and two arenas.
    static std::atomic<int> ready{0};
    static std::atomic<int> go{0};
    ready = 0;
    go = 0;
    uintptr_t seen[2] = {0, 0};
    auto body = [](void* arg) -> int32_t {
        auto* out = static_cast<uintptr_t*>(arg);
        void* p = ozv_gheap_alloc(nullptr, 24, 0);
        *out = reinterpret_cast<uintptr_t>(p) >> 12;
        ++ready;
        while (!go.load())
            std::this_thread::yield();
        ozv_gheap_free(p);
        return ozv_thread_index();
    };
    int32_t a = ozv_thread_create(body, &seen[0], 8192, 2);
    int32_t b = ozv_thread_create(body, &seen[1], 8192, 2);
    while (ready.load() < 2)
        std::this_thread::yield();
    go = 1;
    int32_t ia = 0, ib = 0;
    ozv_thread_join(a, &ia);
    ozv_thread_join(b, &ib);
    ozv_thread_destroy(a);
    ozv_thread_destroy(b);
    EXPECT_NE(ia, ib);
    EXPECT_NE(seen[0], seen[1]);

    // A thread the library did not start shares the arena of slot -1 and is served too.
    void* foreign = nullptr;
    std::thread([&] { foreign = ozv_gheap_alloc(nullptr, 24, 0); }).join();
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(ozv_gheap_free(foreign), 0);
}

TEST(GeneralHeap, MapIsPrinted)
{
    ozvtest::LogCapture::Get().Clear();
    ozv_gheap_ctl(9);
    ozvtest::LogCapture::Get().WaitFor("meta bytes  : ");
    EXPECT_TRUE(ozvtest::LogCapture::Get().Contains("I:gheap: total bytes : "));
}

} // namespace
