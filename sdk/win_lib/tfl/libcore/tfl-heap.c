/* The player heap: requests of up to 256 bytes come from six small-block heaps, larger ones from
   the host's memory callbacks. While tracking is on, every host block is recorded with its size and
   the owner (current stream and layer) for the memory reports. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"

#include <string.h>

#define MODULE "tfl-heap"
#define SMALL_LIMIT 256
#define ITEM_STEP 32

typedef void* (*tfl_malloc_fn)(void*, int32_t);
typedef void* (*tfl_realloc_fn)(void*, void*, int32_t);
typedef void (*tfl_free_fn)(void*, void*);

static struct
{
    void* user_data;
    tfl_malloc_fn malloc_cb;
    tfl_realloc_fn realloc_cb;
    tfl_free_fn free_cb;
    uint8_t tracking;
    void* saved_user_data;
    tfl_malloc_fn saved_malloc;
    tfl_realloc_fn saved_realloc;
    tfl_free_fn saved_free;
    tfl_mem_item* items;
    int32_t item_count;
} g;

static tfl_allocator g_small[6];
static const char* const kSmallNames[6] = {"heap_8", "heap_16", "heap_32", "heap_64", "heap_128", "heap_256"};

static void* failing_malloc(void* user, int32_t size)
{
    (void)user;
    (void)size;
    return NULL;
}

static void* failing_realloc(void* user, void* block, int32_t size)
{
    (void)user;
    (void)block;
    (void)size;
    return NULL;
}

static void ignoring_free(void* user, void* block)
{
    (void)user;
    (void)block;
}

tfl_allocator* tfl_heap_small(int index)
{
    return (index >= 0 && index < 6) ? &g_small[index] : NULL;
}

int tfl_heap_is_tracking(void)
{
    return g.tracking;
}

static void install_failing(void)
{
    g.user_data = NULL;
    g.malloc_cb = failing_malloc;
    g.realloc_cb = failing_realloc;
    g.free_cb = ignoring_free;
}

void tfl_heap_reset(void)
{
    memset(&g, 0, sizeof g);
    memset(g_small, 0, sizeof g_small);
    install_failing();
}

/* ---- Tracking callbacks ---- */

static tfl_mem_item* item_take(void)
{
    for (int32_t i = 0; i < g.item_count; ++i)
        if (g.items[i].address == NULL)
            return &g.items[i];
    int32_t grown = g.item_count + ITEM_STEP;
    int32_t bytes = (int32_t)(grown * (int32_t)sizeof(tfl_mem_item));
    tfl_mem_item* items = g.items == NULL ? (tfl_mem_item*)g.saved_malloc(g.saved_user_data, bytes)
                                          : (tfl_mem_item*)g.saved_realloc(g.saved_user_data, g.items, bytes);
    if (items == NULL)
        return NULL;
    memset(items + g.item_count, 0, ITEM_STEP * sizeof(tfl_mem_item));
    g.items = items;
    tfl_mem_item* first = &g.items[g.item_count];
    g.item_count = grown;
    return first;
}

static tfl_mem_item* item_find(const void* address)
{
    for (int32_t i = 0; i < g.item_count; ++i)
        if (g.items[i].address == address)
            return &g.items[i];
    return NULL;
}

static void item_record(tfl_mem_item* item, void* block, int32_t size)
{
    item->owner = tfl_mem_owner_current();
    item->size = size;
    item->address = block;
}

static void* tracking_malloc(void* user, int32_t size)
{
    (void)user;
    void* block = g.saved_malloc(g.saved_user_data, size);
    if (block == NULL)
        return NULL;
    tfl_mem_item* item = item_take();
    if (item != NULL)
        item_record(item, block, size);
    return block;
}

static void* tracking_realloc(void* user, void* old_block, int32_t size)
{
    (void)user;
    void* block = g.saved_realloc(g.saved_user_data, old_block, size);
    if (block != NULL)
    {
        tfl_mem_item* item = old_block != NULL ? item_find(old_block) : NULL;
        if (item == NULL)
            item = item_take();
        if (item != NULL)
            item_record(item, block, size);
    }
    else if (old_block != NULL)
    {
        tfl_mem_item* item = item_find(old_block);
        if (item != NULL)
            memset(item, 0, sizeof *item);
    }
    return block;
}

static void tracking_free(void* user, void* block)
{
    (void)user;
    if (block != NULL)
    {
        tfl_mem_item* item = item_find(block);
        if (item != NULL)
            memset(item, 0, sizeof *item);
    }
    g.saved_free(g.saved_user_data, block);
}

void tfl_heap_set_callbacks(const tfl_render_params* params)
{
    void* user = NULL;
    tfl_malloc_fn m = failing_malloc;
    tfl_realloc_fn r = failing_realloc;
    tfl_free_fn f = ignoring_free;
    if (params != NULL)
    {
        user = params->user_data;
        m = params->malloc_cb;
        r = params->realloc_cb;
        f = params->free_cb;
        if (m == NULL)
        {
            tfl_log_warning(MODULE, "tfl_render_params.malloc_cb is NULL");
            m = failing_malloc;
        }
        if (r == NULL)
        {
            tfl_log_warning(MODULE, "tfl_render_params.realloc_cb is NULL");
            r = failing_realloc;
        }
        if (f == NULL)
        {
            tfl_log_warning(MODULE, "tfl_render_params.free_cb is NULL");
            f = ignoring_free;
        }
    }
    if (g.tracking)
    {
        g.saved_user_data = user;
        g.saved_malloc = m;
        g.saved_realloc = r;
        g.saved_free = f;
        g.user_data = user;
    }
    else
    {
        g.user_data = user;
        g.malloc_cb = m;
        g.realloc_cb = r;
        g.free_cb = f;
    }
}

void tfl_heap_init(void)
{
    for (int i = 0; i < 6; ++i)
    {
        int32_t size = 8 << i;
        tfl_allocator_create(&g_small[i], size, 4096 / size, size, kSmallNames[i]);
    }
}

void tfl_heap_destroy(void)
{
    for (int i = 0; i < 6; ++i)
        tfl_allocator_destroy(&g_small[i]);
}

int32_t tfl_heap_end(void)
{
    /* The tables outlive a switch-off of tracking, so they go here whether or not it is still on;
       their memory came from the host callbacks that were in force before tracking. */
    tfl_heap_saved_free(g.items);
    g.items = NULL;
    g.item_count = 0;
    tfl_mem_end();
    memset(&g, 0, sizeof g);
    install_failing();
    return 0;
}

void* tfl_host_malloc(int32_t size)
{
    if (size <= 0)
        return NULL;
    return g.malloc_cb(g.user_data, size);
}

void tfl_host_free(void* block)
{
    if (block != NULL)
        g.free_cb(g.user_data, block);
}

static int size_class(int32_t size)
{
    int c = 0;
    while ((8 << c) < size)
        ++c;
    return c;
}

int tfl_heap_owner_of(const void* block)
{
    if (block == NULL)
        return -1;
    for (int i = 0; i < 6; ++i)
        if (g_small[i].chunks != NULL && tfl_allocator_find_chunk(&g_small[i], block) >= 0)
            return i;
    return -1;
}

static void report_failed(int32_t size)
{
    tfl_report_fatal(MODULE, "%s failed need=0x%08x", "malloc", (unsigned)size);
}

void* tfl_malloc(int32_t size)
{
    if (size <= 0)
        return NULL;
    if (size <= SMALL_LIMIT)
        return tfl_allocator_alloc(&g_small[size_class(size)]);
    void* block = g.malloc_cb(g.user_data, size);
    if (block == NULL)
        report_failed(size);
    return block;
}

static void report_failed_realloc(int32_t size)
{
    tfl_report_fatal(MODULE, "%s failed need=0x%08x", "malloc", (unsigned)size);
    tfl_report_fatal(MODULE, "%s failed need=0x%08x", "relloc", (unsigned)size);
}

void tfl_free(void* block)
{
    if (block == NULL)
        return;
    int heap = tfl_heap_owner_of(block);
    if (heap >= 0)
        tfl_allocator_free(&g_small[heap], block);
    else
        g.free_cb(g.user_data, block);
}

void* tfl_realloc(void* block, int32_t size)
{
    if (size < 0)
        tfl_report_fatal(MODULE, "tfl_realloc invalid size:%d(%08x)", (int)size, (unsigned)size);
    if (size == 0)
    {
        if (block != NULL)
            tfl_free(block);
        return NULL;
    }
    if (block == NULL)
    {
        if (size < 0)
        {
            tfl_report_fatal(MODULE, "tfl_malloc invalid size:%d(%08x)", (int)size, (unsigned)size);
            return NULL;
        }
        void* fresh = size <= SMALL_LIMIT ? tfl_allocator_alloc(&g_small[size_class(size)]) : NULL;
        if (fresh == NULL)
            fresh = g.malloc_cb(g.user_data, size);
        if (fresh == NULL)
            report_failed_realloc(size);
        return fresh;
    }
    int heap = tfl_heap_owner_of(block);
    if (size < 0)
    {
        if (heap >= 0)
            tfl_allocator_free(&g_small[heap], block);
        tfl_report_fatal(MODULE, "tfl_malloc invalid size:%d(%08x)", (int)size, (unsigned)size);
        return NULL;
    }
    if (heap < 0)
    {
        void* moved = g.realloc_cb(g.user_data, block, size);
        if (moved == NULL)
            report_failed_realloc(size);
        return moved;
    }
    int32_t old_size = 8 << heap;
    if (size <= SMALL_LIMIT && size_class(size) == heap)
        return block;
    void* fresh;
    int32_t copy;
    if (size > SMALL_LIMIT)
    {
        fresh = g.malloc_cb(g.user_data, size);
        copy = old_size;
    }
    else
    {
        int c = size_class(size);
        fresh = tfl_allocator_alloc(&g_small[c]);
        int32_t new_size = 8 << c;
        copy = old_size < new_size ? old_size : new_size;
    }
    if (fresh == NULL)
    {
        report_failed_realloc(size);
        return NULL;
    }
    memcpy(fresh, block, (size_t)copy);
    tfl_allocator_free(&g_small[heap], block);
    return fresh;
}

/* A block of (n + 4) rounded down to a multiple of 4 bytes, from a small heap or the host. */
static char* padded_block(int32_t bytes)
{
    if (bytes <= SMALL_LIMIT)
        return (char*)tfl_allocator_alloc(&g_small[size_class(bytes)]);
    char* block = (char*)g.malloc_cb(g.user_data, bytes);
    if (block == NULL)
        report_failed(bytes);
    return block;
}

char* tfl_strdup(const char* text)
{
    if (text == NULL)
        return NULL;
    int32_t n = (int32_t)strlen(text);
    int32_t bytes = (n + 4) & ~3;
    char* copy = padded_block(bytes);
    if (copy == NULL)
        return NULL;
    memcpy(copy, text, (size_t)n + 1);
    memset(copy + n + 1, 0, (size_t)(bytes - n - 1));
    return copy;
}

char* tfl_strdup_padded(const char* text)
{
    if (text == NULL)
        return NULL;
    int32_t words = 1;
    while (text[words * 4 - 1] != 0)
        ++words;
    char* copy = padded_block(words * 4);
    if (copy != NULL)
        memcpy(copy, text, (size_t)words * 4);
    return copy;
}

void tfl_heap_set_tracking(uint8_t on)
{
    if (on && !g.tracking)
    {
        g.saved_user_data = g.user_data;
        g.saved_malloc = g.malloc_cb;
        g.saved_realloc = g.realloc_cb;
        g.saved_free = g.free_cb;
        g.malloc_cb = tracking_malloc;
        g.realloc_cb = tracking_realloc;
        g.free_cb = tracking_free;
        g.tracking = 1;
        tfl_allocator_expand_heap_info();
    }
    else if (!on && g.tracking)
    {
        g.user_data = g.saved_user_data;
        g.malloc_cb = g.saved_malloc;
        g.realloc_cb = g.saved_realloc;
        g.free_cb = g.saved_free;
        g.tracking = 0;
    }
}

tfl_mem_item* tfl_heap_items(int32_t* count)
{
    if (count != NULL)
        *count = g.item_count;
    return g.items;
}

void tfl_heap_set_items(tfl_mem_item* items, int32_t count)
{
    g.items = items;
    g.item_count = count;
}

void* tfl_heap_saved_realloc(void* block, int32_t size)
{
    tfl_realloc_fn r = g.tracking ? g.saved_realloc : g.realloc_cb;
    void* user = g.tracking ? g.saved_user_data : g.user_data;
    if (size <= 0)
    {
        tfl_heap_saved_free(block);
        return NULL;
    }
    if (block == NULL)
    {
        tfl_malloc_fn m = g.tracking ? g.saved_malloc : g.malloc_cb;
        return m(user, size);
    }
    return r(user, block, size);
}

void tfl_heap_saved_free(void* block)
{
    if (block == NULL)
        return;
    tfl_free_fn f = g.tracking ? g.saved_free : g.free_cb;
    void* user = g.tracking ? g.saved_user_data : g.user_data;
    f(user, block);
}
