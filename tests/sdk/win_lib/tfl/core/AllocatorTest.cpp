// The block allocator's pools: chunk making, sweeps every 1024 frees, trims and bad frees.
#include "sdk/win_lib/tfl/TflTestSupport.h"

#include <cstring>

namespace
{
using tfltest::PlayerTest;

TEST_F(PlayerTest, PoolParametersAreRaisedAndRounded)
{
    tfl_allocator pool;
    tfl_allocator_create(&pool, 6, 0, 2, nullptr);
    EXPECT_EQ(pool.per_chunk, 32);
    EXPECT_EQ(pool.alignment, 4);
    EXPECT_EQ(pool.element_size, 8);
    EXPECT_STREQ(pool.name, "unknown");
    EXPECT_EQ(pool.slots_in_use, 1);
    EXPECT_EQ(pool.capacity, 32);
    tfl_allocator_destroy(&pool);

    tfl_allocator_create(&pool, 6, 16, 8, "eights");
    EXPECT_EQ(pool.element_size, 8);
    tfl_allocator_destroy(&pool);

    tfl_allocator_create(&pool, 80, 128, 16, "eighty");
    EXPECT_EQ(pool.log2_size, 0);
    EXPECT_EQ(pool.log2_per_chunk, 7);
    void* a = tfl_allocator_alloc(&pool);
    void* b = tfl_allocator_alloc(&pool);
    EXPECT_EQ(static_cast<std::uint8_t*>(b) - static_cast<std::uint8_t*>(a), 80);
    EXPECT_EQ(tfl_allocator_free(&pool, a), 1);
    EXPECT_EQ(tfl_allocator_free(&pool, b), 1);
    tfl_allocator_destroy(&pool);
}

TEST_F(PlayerTest, ElementsComeZeroFilled)
{
    tfl_allocator pool;
    tfl_allocator_create(&pool, 32, 4, 16, "zero");
    auto* e = static_cast<std::uint8_t*>(tfl_allocator_alloc(&pool));
    std::memset(e, 0xAB, 32);
    tfl_allocator_free(&pool, e);
    auto* again = static_cast<std::uint8_t*>(tfl_allocator_alloc(&pool));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(again[i], 0);
    tfl_allocator_free(&pool, again);
    tfl_allocator_destroy(&pool);
}

TEST_F(PlayerTest, SweepRunsAtTheThousandTwentyFourthFree)
{
    tfl_allocator pool;
    tfl_allocator_create(&pool, 16, 4, 16, "sweep");
    std::vector<void*> elements;
    for (int i = 0; i < 12; ++i)
        elements.push_back(tfl_allocator_alloc(&pool));
    EXPECT_EQ(pool.slots_in_use, 3);
    for (void* e : elements)
        tfl_allocator_free(&pool, e);
    // 12 frees so far; the other 1011 churn one element.
    for (int i = 0; i < 1011; ++i)
        tfl_allocator_free(&pool, tfl_allocator_alloc(&pool));
    int chunks = 0;
    for (int i = 0; i < pool.slots_in_use; ++i)
        chunks += pool.chunks[i].base != nullptr;
    EXPECT_EQ(chunks, 3);
    tfl_allocator_free(&pool, tfl_allocator_alloc(&pool));
    chunks = 0;
    for (int i = 0; i < pool.slots_in_use; ++i)
        chunks += pool.chunks[i].base != nullptr;
    EXPECT_EQ(chunks, 1);
    EXPECT_EQ(pool.frees, 0);
    tfl_allocator_destroy(&pool);
}

TEST_F(PlayerTest, TrimKeepsTheFirstChunkAndTheLiveOnes)
{
    tfl_allocator* pool = tfl_pool(TFL_POOL_FUNCTION);
    std::vector<void*> elements;
    for (int i = 0; i < 128 * 6; ++i)
        elements.push_back(tfl_allocator_alloc(pool));
    ASSERT_EQ(pool->slots_in_use, 6);
    void* kept = elements.back();
    elements.pop_back();
    for (void* e : elements)
        tfl_allocator_free(pool, e);
    tfl_do(TFL_DO_MEMORY_COMPACT);
    EXPECT_NE(pool->chunks[0].base, nullptr);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(pool->chunks[i].base, nullptr);
    EXPECT_NE(pool->chunks[5].base, nullptr);
    EXPECT_EQ(pool->slots_in_use, 6);
    EXPECT_EQ(pool->capacity, 32);
    tfl_allocator_free(pool, kept);
}

TEST_F(PlayerTest, FreeingAForeignElementIsReported)
{
    void* object = tfl_allocator_alloc(tfl_pool(TFL_POOL_OBJECT));
    EXPECT_EQ(tfl_allocator_free(tfl_pool(TFL_POOL_CLASS), object), 0);
    EXPECT_TRUE(Logged("tfl-allocator: class: bad pointer"));
    EXPECT_EQ(tfl_allocator_free(tfl_pool(TFL_POOL_OBJECT), object), 1);
}

TEST_F(PlayerTest, LiveElementsAtDestroyAreReported)
{
    tfl_allocator pool;
    tfl_allocator_create(&pool, 16, 4, 16, "leaky");
    tfl_allocator_alloc(&pool);
    tfl_allocator_destroy(&pool);
    EXPECT_TRUE(Logged("leaky: found used memory"));
}
} // namespace
