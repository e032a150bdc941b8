/* Fixed-size pools of the player's most numerous records and the small-block heaps: elements come
   from host chunks with per-chunk free lists, empty chunks go back lazily every 1024 frees, and
   while allocation tracking is on each chunk keeps one owner byte per element. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <string.h>

#define MODULE "tfl-allocator"
#define SWEEP_EVERY 1024u
#define TABLE_STEP 32u

static tfl_allocator g_pools[TFL_POOL_COUNT];

tfl_allocator* tfl_pool(int which)
{
    return (which >= 0 && which < TFL_POOL_COUNT) ? &g_pools[which] : NULL;
}

static uint8_t log2_exact(uint32_t v)
{
    if (v == 0 || (v & (v - 1)) != 0)
        return 0;
    uint8_t n = 0;
    while ((1u << n) != v)
        ++n;
    return n;
}

static uint32_t round_up_pow2(uint32_t v)
{
    uint32_t p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

static int chunk_make(tfl_allocator* pool, tfl_allocator_chunk* chunk)
{
    uint32_t area = (uint32_t)pool->element_size * pool->per_chunk;
    int tracking = tfl_heap_is_tracking();
    uint32_t bytes = area + pool->alignment + (tracking ? pool->per_chunk : 0u);
    uint8_t* raw = (uint8_t*)tfl_host_malloc((int32_t)bytes);
    memset(chunk, 0, sizeof *chunk);
    if (raw == NULL)
        return 0;
    uintptr_t base = ((uintptr_t)raw + pool->alignment - 1u) & ~(uintptr_t)(pool->alignment - 1u);
    chunk->raw = raw;
    chunk->base = (uint8_t*)base;
    chunk->area_size = area;
    chunk->element_size = pool->element_size;
    chunk->padding = (uint16_t)(base - (uintptr_t)raw);
    chunk->log2_size = pool->log2_size;
    chunk->owner_bytes = tracking ? 1u : 0u;
    void* next = NULL;
    for (uint32_t i = pool->per_chunk; i-- > 0;)
    {
        void* element = chunk->base + (size_t)i * pool->element_size;
        memcpy(element, &next, sizeof next);
        next = element;
    }
    chunk->free_head = next;
    if (tracking)
        memset(chunk->base + area, 0, pool->per_chunk);
    return 1;
}

static void chunk_drop(tfl_allocator_chunk* chunk)
{
    tfl_host_free(chunk->raw);
    memset(chunk, 0, sizeof *chunk);
}

static uint32_t element_index(const tfl_allocator_chunk* chunk, const void* element)
{
    uint32_t offset = (uint32_t)((const uint8_t*)element - chunk->base);
    return chunk->log2_size != 0 ? offset >> chunk->log2_size : offset / chunk->element_size;
}

void tfl_allocator_create(tfl_allocator* pool, int32_t element_size, int32_t per_chunk, int32_t alignment,
                          const char* name)
{
    memset(pool, 0, sizeof *pool);
    if (per_chunk <= 0)
        per_chunk = 32;
    uint32_t align = round_up_pow2(alignment < 4 ? 4u : (uint32_t)alignment);
    uint32_t size = element_size < 4 ? 4u : (uint32_t)element_size;
    size = (size + align - 1u) & ~(align - 1u);
    pool->per_chunk = (uint16_t)per_chunk;
    pool->element_size = (uint16_t)size;
    pool->alignment = (uint16_t)align;
    pool->log2_per_chunk = log2_exact((uint32_t)per_chunk);
    pool->log2_size = log2_exact(size);
    pool->name = name != NULL ? name : "unknown";
    pool->chunks = (tfl_allocator_chunk*)tfl_host_malloc((int32_t)(TABLE_STEP * sizeof(tfl_allocator_chunk)));
    if (pool->chunks == NULL)
        return;
    memset(pool->chunks, 0, TABLE_STEP * sizeof(tfl_allocator_chunk));
    pool->capacity = TABLE_STEP;
    if (chunk_make(pool, &pool->chunks[0]))
        pool->slots_in_use = 1;
}

int32_t tfl_allocator_find_chunk(const tfl_allocator* pool, const void* address)
{
    const uint8_t* a = (const uint8_t*)address;
    for (uint32_t i = 0; i < pool->slots_in_use; ++i)
    {
        const tfl_allocator_chunk* c = &pool->chunks[i];
        if (c->base != NULL && a >= c->base && a < c->base + c->area_size)
            return (int32_t)i;
    }
    return -1;
}

void* tfl_allocator_alloc(tfl_allocator* pool)
{
    if (pool->chunks == NULL)
        return NULL;
    int32_t empty = -1;
    tfl_allocator_chunk* chunk = NULL;
    for (uint32_t i = 0; i < pool->slots_in_use; ++i)
    {
        tfl_allocator_chunk* c = &pool->chunks[i];
        if (c->base != NULL && c->free_head != NULL)
        {
            chunk = c;
            break;
        }
        if (c->base == NULL && empty < 0)
            empty = (int32_t)i;
    }
    if (chunk == NULL)
    {
        if (empty >= 0)
        {
            if (!chunk_make(pool, &pool->chunks[empty]))
                return NULL;
            chunk = &pool->chunks[empty];
        }
        else
        {
            if (pool->slots_in_use >= pool->capacity)
            {
                uint32_t grown = (uint32_t)pool->capacity + TABLE_STEP;
                if (grown > 0xFFFFu)
                    return NULL;
                tfl_allocator_chunk* table = (tfl_allocator_chunk*)tfl_realloc(
                    pool->chunks, (int32_t)(grown * sizeof(tfl_allocator_chunk)));
                if (table == NULL)
                    return NULL;
                memset(table + pool->capacity, 0, TABLE_STEP * sizeof(tfl_allocator_chunk));
                pool->chunks = table;
                pool->capacity = (uint16_t)grown;
            }
            chunk = &pool->chunks[pool->slots_in_use];
            if (!chunk_make(pool, chunk))
                return NULL;
            ++pool->slots_in_use;
        }
    }
    void* element = chunk->free_head;
    memcpy(&chunk->free_head, element, sizeof(void*));
    ++chunk->in_use;
    memset(element, 0, chunk->element_size);
    if (chunk->owner_bytes)
        chunk->base[chunk->area_size + element_index(chunk, element)] = (uint8_t)tfl_mem_owner_current();
    return element;
}

static void sweep(tfl_allocator* pool)
{
    int kept = 0;
    for (uint32_t i = 0; i < pool->slots_in_use; ++i)
    {
        tfl_allocator_chunk* c = &pool->chunks[i];
        if (c->base == NULL || c->in_use != 0)
            continue;
        if (!kept)
            kept = 1;
        else
            chunk_drop(c);
    }
}

int32_t tfl_allocator_free(tfl_allocator* pool, void* element)
{
    int32_t slot = pool->chunks != NULL ? tfl_allocator_find_chunk(pool, element) : -1;
    if (slot < 0)
    {
        tfl_report_error(MODULE, "%s: bad pointer %p", pool->name, element);
        return 0;
    }
    tfl_allocator_chunk* chunk = &pool->chunks[slot];
    memcpy(element, &chunk->free_head, sizeof(void*));
    chunk->free_head = element;
    --chunk->in_use;
    if (++pool->frees >= SWEEP_EVERY)
    {
        sweep(pool);
        pool->frees = 0;
    }
    return 1;
}

void tfl_allocator_destroy(tfl_allocator* pool)
{
    if (pool->chunks == NULL)
        return;
    for (uint32_t i = 0; i < pool->slots_in_use; ++i)
    {
        tfl_allocator_chunk* c = &pool->chunks[i];
        if (c->base == NULL)
            continue;
        if (c->in_use != 0)
            tfl_log_warning(MODULE, "%s: found used memory", pool->name);
        chunk_drop(c);
    }
    tfl_host_free(pool->chunks);
    memset(pool, 0, sizeof *pool);
}

/* Every pool in pass order, then the six small-block heaps. */
static tfl_allocator* pass_pool(int i)
{
    if (i < TFL_POOL_COUNT)
        return &g_pools[i];
    return tfl_heap_small(i - TFL_POOL_COUNT);
}

#define PASS_COUNT (TFL_POOL_COUNT + 6)

void tfl_allocator_init_all(void)
{
    tfl_heap_init();
    tfl_abc_method_pool_init();
    tfl_bitmap_pool_init();
    tfl_shape_pool_init();
    tfl_function_pool_init();
    tfl_class_pool_init();
    tfl_play_pool_init();
    tfl_object_property_pool_init();
    tfl_object_pool_init();
}

void tfl_allocator_destroy_all(void)
{
    tfl_object_pool_destroy();
    tfl_object_property_pool_destroy();
    tfl_play_pool_destroy();
    tfl_class_pool_destroy();
    tfl_function_pool_destroy();
    tfl_shape_pool_destroy();
    tfl_bitmap_pool_destroy();
    tfl_abc_method_pool_destroy();
    tfl_heap_destroy();
}

void tfl_allocator_trim_all(void)
{
    for (int p = 0; p < PASS_COUNT; ++p)
    {
        tfl_allocator* pool = pass_pool(p);
        if (pool == NULL || pool->chunks == NULL)
            continue;
        int32_t highest = -1;
        for (uint32_t i = 1; i < pool->slots_in_use; ++i)
        {
            tfl_allocator_chunk* c = &pool->chunks[i];
            if (c->base == NULL)
                continue;
            if (c->in_use == 0)
                chunk_drop(c);
            else
                highest = (int32_t)i;
        }
        pool->slots_in_use = (uint16_t)(highest >= 0 ? highest + 1 : 1);
        uint32_t need = ((uint32_t)pool->slots_in_use + TABLE_STEP - 1u) / TABLE_STEP * TABLE_STEP;
        if (need != pool->capacity)
        {
            tfl_allocator_chunk* table =
                (tfl_allocator_chunk*)tfl_realloc(pool->chunks, (int32_t)(need * sizeof(tfl_allocator_chunk)));
            if (table != NULL)
            {
                if (need > pool->capacity)
                    memset(table + pool->capacity, 0, (need - pool->capacity) * sizeof(tfl_allocator_chunk));
                pool->chunks = table;
                pool->capacity = (uint16_t)need;
            }
        }
    }
}

/* Calls visit for every live element of a chunk, skipping those on its free list. */
static void for_each_live(const tfl_allocator_chunk* c, uint32_t per_chunk,
                          void (*visit)(const tfl_allocator_chunk*, uint32_t, void*), void* user)
{
    uint8_t free_marks[128];
    for (uint32_t start = 0; start < per_chunk; start += 128)
    {
        uint32_t end = start + 128 < per_chunk ? start + 128 : per_chunk;
        memset(free_marks, 0, sizeof free_marks);
        for (const void* f = c->free_head; f != NULL;)
        {
            uint32_t index = element_index(c, f);
            if (index >= start && index < end)
                free_marks[index - start] = 1;
            const void* next;
            memcpy(&next, f, sizeof next);
            f = next;
        }
        for (uint32_t i = start; i < end; ++i)
            if (!free_marks[i - start])
                visit(c, i, user);
    }
}

static void mark_owner(const tfl_allocator_chunk* c, uint32_t index, void* user)
{
    ((uint8_t*)user)[c->base[c->area_size + index]] = 1;
}

void tfl_allocator_mark_owners(uint8_t* flags)
{
    if (!tfl_heap_is_tracking())
        return;
    for (int p = 0; p < PASS_COUNT; ++p)
    {
        tfl_allocator* pool = pass_pool(p);
        if (pool == NULL || pool->chunks == NULL)
            continue;
        for (uint32_t i = 0; i < pool->slots_in_use; ++i)
        {
            const tfl_allocator_chunk* c = &pool->chunks[i];
            if (c->base != NULL && c->owner_bytes && c->in_use != 0)
                for_each_live(c, pool->per_chunk, mark_owner, flags);
        }
    }
}

int32_t tfl_allocator_expand_heap_info(void)
{
    if (!tfl_heap_is_tracking())
        return 0;
    for (int p = 0; p < PASS_COUNT; ++p)
    {
        tfl_allocator* pool = pass_pool(p);
        if (pool == NULL || pool->chunks == NULL)
            continue;
        for (uint32_t i = 0; i < pool->slots_in_use; ++i)
        {
            tfl_allocator_chunk* c = &pool->chunks[i];
            if (c->base == NULL || c->owner_bytes)
                continue;
            if (c->in_use != 0)
            {
                tfl_log_warning(MODULE, "%s %s is used.", "tfl_allocator_expand_heap_info", pool->name);
                continue;
            }
            chunk_drop(c);
            chunk_make(pool, c);
        }
    }
    return 0;
}

static void dump_element(const tfl_allocator_chunk* c, uint32_t index, void* user)
{
    (void)user;
    void* address = c->base + (size_t)index * c->element_size;
    const tfl_mem_owner* owner = NULL;
    if (c->owner_bytes && tfl_mem_owner_count() > 0)
        owner = tfl_mem_owner_get(c->base[c->area_size + index]);
    if (owner != NULL)
    {
        char text[128];
        tfl_mem_owner_describe(text, sizeof text, owner);
        tfl_log_info("tfl-mem-dbg", "     %p used %s", address, text);
    }
    else
        tfl_log_info("tfl-mem-dbg", "     %p used", address);
}

static void dump_pool(const tfl_allocator* pool)
{
    if (pool == NULL)
        return;
    tfl_log_info("tfl-mem-dbg", "allocator %s %d %p", pool->name != NULL ? pool->name : "",
                 (int)pool->slots_in_use, (void*)pool->chunks);
    for (uint32_t i = 0; i < pool->slots_in_use; ++i)
    {
        const tfl_allocator_chunk* c = &pool->chunks[i];
        if (c->base == NULL)
        {
            tfl_log_info("tfl-mem-dbg", "   block %p", (void*)NULL);
            continue;
        }
        tfl_log_info("tfl-mem-dbg", "   block %p %d", c->raw, (int)c->in_use);
        if (c->in_use != 0)
            for_each_live(c, pool->per_chunk, dump_element, NULL);
    }
}

void tfl_allocator_dump_all(void)
{
    dump_pool(&g_pools[TFL_POOL_OBJECT]);
    dump_pool(&g_pools[TFL_POOL_OBJECT_PROPERTY]);
    dump_pool(&g_pools[TFL_POOL_PLAY]);
    tfl_log_info("tfl-mem-dbg", "allocator resolv_entry %p", tfl_play_resolve_table());
    for (int p = TFL_POOL_CLASS; p < PASS_COUNT; ++p)
        dump_pool(pass_pool(p));
}
