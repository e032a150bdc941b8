/* Pools of objects carved once from the boot memory: an array under a critical section. */
#include "sdk/win_lib/ozv2/ozv-array.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

size_t object_pool_size(uint32_t element_size, uint32_t count)
{
    return ((((size_t)element_size + 15u) & ~(size_t)7u) * count + 51u) & ~(size_t)15u;
}

uint8_t* object_pool_init(object_pool* pool, uint8_t* memory, uint32_t element_size, uint32_t count)
{
    pool->array = ozv_array_create(element_size, count, memory, 8);
    if (pool->array <= 0)
        return NULL;
    if (sysdep_cs_init(&pool->lock) != 0)
    {
        ozv_array_destroy(pool->array);
        pool->array = 0;
        return NULL;
    }
    return memory + object_pool_size(element_size, count);
}

void object_pool_fini(object_pool* pool)
{
    if (pool->array <= 0)
        return;
    ozv_array_destroy(pool->array);
    pool->array = 0;
    sysdep_cs_delete(&pool->lock);
}

void* object_pool_alloc(object_pool* pool)
{
    if (pool->array <= 0)
        return NULL;
    sysdep_cs_enter(&pool->lock);
    void* p = ozv_array_alloc(pool->array);
    sysdep_cs_leave(&pool->lock);
    return p;
}

void object_pool_free(object_pool* pool, void* element)
{
    if (pool->array <= 0 || element == NULL)
        return;
    sysdep_cs_enter(&pool->lock);
    ozv_array_free(pool->array, element);
    sysdep_cs_leave(&pool->lock);
}

void object_pool_stat(object_pool* pool, ozv_pool_stat* stat)
{
    if (pool->array <= 0)
    {
        stat->total = stat->max_used = stat->nr_used = 0;
        return;
    }
    uint32_t figures[3];
    sysdep_cs_enter(&pool->lock);
    ozv_array_ctrl(pool->array, OZV_ARRAY_STAT, figures, 0);
    sysdep_cs_leave(&pool->lock);
    stat->total = figures[0];
    stat->max_used = figures[1];
    stat->nr_used = figures[2];
}
