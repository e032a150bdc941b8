/* The general heap's entry points and the hook chains behind them. A request enters a chain at
   its first enabled hook after the sentinel; each hook passes it on. The boot builds the chains
   from the "heap/" settings: lock, allocation tracer, zero fill, allocator (per-thread or
   conventional), statistics and allocation logger, in descending priority. */
#include <stdarg.h>
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

static void nothing_hook(void* request, ozv_gheap_hook* self)
{
    (void)request;
    (void)self;
}

static ozv_gheap_hook g_alloc_chain;
static ozv_gheap_hook g_free_chain;
static ozv_gheap_hook g_ctl_chain;

static void reset_chain(ozv_gheap_hook* sentinel)
{
    memset(sentinel, 0, sizeof *sentinel);
    sentinel->next = sentinel;
    sentinel->hook = nothing_hook;
    sentinel->enabled = 1;
}

/* The chains start empty: before the boot every request is answered by the sentinels. */
static int g_chains_ready;

static void ensure_chains(void)
{
    if (!__atomic_load_n(&g_chains_ready, __ATOMIC_ACQUIRE))
    {
        reset_chain(&g_alloc_chain);
        reset_chain(&g_free_chain);
        reset_chain(&g_ctl_chain);
        __atomic_store_n(&g_chains_ready, 1, __ATOMIC_RELEASE);
    }
}

void ozv_gheap_hook_pass(ozv_gheap_hook* self, void* request)
{
    ozv_gheap_hook* n = self->next;
    while (!n->enabled)
        n = n->next;
    n->hook(request, n);
}

static void insert_hook(ozv_gheap_hook* sentinel, ozv_gheap_hook* node)
{
    if (node->inserted)
        return;
    ozv_gheap_hook* at = sentinel;
    while (at->next != sentinel && at->next->priority > node->priority)
        at = at->next;
    node->next = at->next;
    at->next = node;
    node->inserted = 1;
}

void* ozv_gheap_alloc(void* old_block, size_t size, size_t alignment)
{
    ensure_chains();
    ozv_gheap_alloc_request r;
    memset(&r, 0, sizeof r);
    r.source = old_block;
    r.size = size;
    r.alignment = alignment;
    ozv_gheap_hook_pass(&g_alloc_chain, &r);
    return r.result;
}

int32_t ozv_gheap_free(void* block)
{
    ensure_chains();
    ozv_gheap_free_request r;
    memset(&r, 0, sizeof r);
    r.block = block;
    ozv_gheap_hook_pass(&g_free_chain, &r);
    return r.result;
}

/* ---- Hook nodes ---- */

enum
{
    PRIORITY_LOCK = 65000,
    PRIORITY_TRACER = 60000,
    PRIORITY_ZERO = 35000,
    PRIORITY_HEAP = 32768,
    PRIORITY_STAT = 31000,
    PRIORITY_LOGGER = 10000
};

static ozv_gheap_hook g_lock_alloc, g_lock_free, g_lock_ctl;
static ozv_gheap_hook g_trace_alloc, g_trace_free;
static ozv_gheap_hook g_zero_alloc, g_zero_free;
static ozv_gheap_hook g_heap_alloc, g_heap_free, g_heap_ctl;
static ozv_gheap_hook g_stat_alloc, g_stat_free, g_stat_ctl;
static ozv_gheap_hook g_log_alloc, g_log_free;

static void set_enabled(ozv_gheap_hook* node, uint8_t on)
{
    node->enabled = on ? 1 : 0;
}

int32_t ozv_gheap_ctl(int kind, ...)
{
    ensure_chains();
    ozv_gheap_ctl_request r;
    memset(&r, 0, sizeof r);
    r.kind = kind;
    va_list args;
    va_start(args, kind);
    switch (kind)
    {
    case 0:
    {
        uint32_t* block = va_arg(args, uint32_t*);
        if (block != NULL)
            memset(block, 0, 7 * sizeof(uint32_t));
        r.argument = block;
        break;
    }
    case 2:
    {
        uint8_t on = (uint8_t)va_arg(args, int);
        set_enabled(&g_stat_alloc, on);
        set_enabled(&g_stat_free, on);
        set_enabled(&g_stat_ctl, on);
        break;
    }
    case 3:
        va_end(args);
        return 0;
    case 4:
        set_enabled(&g_zero_free, (uint8_t)va_arg(args, int));
        break;
    case 5:
    {
        uint8_t on = (uint8_t)va_arg(args, int);
        set_enabled(&g_log_alloc, on);
        set_enabled(&g_log_free, on);
        break;
    }
    case 6:
    {
        uint8_t on = (uint8_t)va_arg(args, int);
        set_enabled(&g_trace_alloc, on);
        set_enabled(&g_trace_free, on);
        break;
    }
    case 7:
        r.argument = va_arg(args, void*);
        break;
    default:
        break;
    }
    va_end(args);
    ozv_gheap_hook_pass(&g_ctl_chain, &r);
    return (int32_t)r.result;
}

static void release_chain(ozv_gheap_hook* sentinel)
{
    for (ozv_gheap_hook* n = sentinel->next; n != sentinel; n = n->next)
        if (n->end != NULL)
            n->end(n);
}

void ozv_gheap_release_hooks(void)
{
    ensure_chains();
    release_chain(&g_alloc_chain);
    release_chain(&g_free_chain);
    release_chain(&g_ctl_chain);
    /* The heap has ended: later requests find only the sentinels. */
    reset_chain(&g_alloc_chain);
    reset_chain(&g_free_chain);
    reset_chain(&g_ctl_chain);
}

/* ---- Lock ---- */

static int32_t g_lock_mutex;

static void lock_hook(void* request, ozv_gheap_hook* self)
{
    int locked = ozv_mutex_lock(g_lock_mutex) > 0;
    ozv_gheap_hook_pass(self, request);
    if (locked)
        ozv_mutex_unlock(g_lock_mutex);
}

static void lock_end(ozv_gheap_hook* self)
{
    (void)self;
    if (g_lock_mutex > 0)
        ozv_mutex_destroy(g_lock_mutex);
    g_lock_mutex = 0;
}

/* ---- Allocation tracer ---- */

static int32_t caller_id(void)
{
    thread_worker* w = thread_self_quiet();
    return (w != NULL && w->task != NULL) ? w->task->tid : 0;
}

static void trace_alloc_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_alloc_request* r = (ozv_gheap_alloc_request*)request;
    ozv_gheap_hook_pass(self, request);
    if (!r->has_position)
        return;
    if (r->source == NULL)
        ozv_log_misc("detect-mem", "0x%08x,%p: malloc(%d): %s:%d: %s", caller_id(), r->result, (int32_t)r->size,
                     r->file, r->line, r->function);
    else
        ozv_log_misc("detect-mem", "0x%08x,%p: realloc(%p,%d): %s:%d: %s", caller_id(), r->result, r->source,
                     (int32_t)r->size, r->file, r->line, r->function);
}

static void trace_free_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_free_request* r = (ozv_gheap_free_request*)request;
    if (r->has_position)
        ozv_log_misc("detect-mem", "0x%08x,%p: free: %s:%d: %s", caller_id(), r->block, r->file, r->line,
                     r->function);
    ozv_gheap_hook_pass(self, request);
}

/* ---- Zero fill ---- */

static size_t (*g_block_size)(void* block);

static void zero_alloc_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_alloc_request* r = (ozv_gheap_alloc_request*)request;
    ozv_gheap_hook_pass(self, request);
    if (r->source == NULL && r->result != NULL)
        memset(r->result, 0, r->result_size);
}

static void zero_free_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_free_request* r = (ozv_gheap_free_request*)request;
    if (r->block != NULL && g_block_size != NULL)
    {
        size_t size = g_block_size(r->block);
        if (size > 0)
            memset(r->block, 0, size);
    }
    ozv_gheap_hook_pass(self, request);
}

/* ---- Per-thread allocator ---- */

typedef struct gheap_setup
{
    memory_manager* manager;
    void* start;
    int32_t highest_index;
    const ozv_host_callbacks* host;
    mm_arena* arenas; /* slot -1 (threads the library did not start) first, then 0 .. highest */
} gheap_setup;

static gheap_setup* g_setup;

static mm_arena* caller_arena(gheap_setup* s, int32_t* slot)
{
    int32_t index = ozv_thread_index();
    if (index < -1 || index > s->highest_index)
        index = -1;
    *slot = index;
    return &s->arenas[index + 1];
}

static size_t gheap_block_size(void* block)
{
    return memory_manager_block_size(g_setup->manager, block);
}

static void gheap_alloc_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_alloc_request* r = (ozv_gheap_alloc_request*)request;
    gheap_setup* s = (gheap_setup*)self->data;
    int32_t slot;
    mm_arena* arena = caller_arena(s, &slot);
    size_t size = r->size;
    int32_t mark = slot + 1;
    if (r->source == NULL)
        r->result = r->alignment != 0 ? memory_manager_alloc_aligned(mark, s->manager, arena, &size, r->alignment)
                                      : memory_manager_alloc(mark, s->manager, arena, &size);
    else
        r->result = r->alignment != 0
                        ? memory_manager_realloc_aligned(mark, s->manager, arena, r->source, &size, r->alignment)
                        : memory_manager_realloc(mark, s->manager, arena, r->source, &size);
    if (r->result != NULL)
        r->result_size = size;
    else if (r->source == NULL && s->host != NULL && s->host->allocate != NULL)
    {
        r->result = s->host->allocate(s->host->user, r->size);
        if (r->result != NULL)
            r->result_size = r->size;
    }
    ozv_gheap_hook_pass(self, request);
}

static void gheap_free_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_free_request* r = (ozv_gheap_free_request*)request;
    gheap_setup* s = (gheap_setup*)self->data;
    uint64_t result = memory_manager_free(s->manager, r->block);
    int32_t code = (int32_t)(uint32_t)(result >> 32);
    if (code == (int32_t)0x800B2485)
    {
        if (s->host != NULL && s->host->free != NULL)
            s->host->free(s->host->user, r->block);
        r->result = 0;
    }
    else if (code < 0)
        r->result = code;
    else
    {
        r->result = 0;
        r->block_size = (size_t)result;
    }
    ozv_gheap_hook_pass(self, request);
}

static void gheap_ctl_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_ctl_request* r = (ozv_gheap_ctl_request*)request;
    gheap_setup* s = (gheap_setup*)self->data;
    switch (r->kind)
    {
    case 0:
    {
        uint32_t* block = (uint32_t*)r->argument;
        memory_manager_stat st;
        memory_manager_stats(s->manager, &st);
        if (block != NULL)
        {
            block[0] = st.nr_page * 4096u;
            block[1] = st.free_pages * 4096u;
            block[2] = st.largest_run * 4096u;
        }
        r->result = 0;
        break;
    }
    case 7:
        r->result = (intptr_t)memory_manager_block_size(s->manager, r->argument);
        break;
    case 8:
    {
        int32_t slot;
        memory_manager_trim_arena(s->manager, caller_arena(s, &slot));
        break;
    }
    case 9:
        memory_manager_traverse(s->manager, NULL);
        break;
    default:
        break;
    }
    ozv_gheap_hook_pass(self, request);
}

static void gheap_end(ozv_gheap_hook* self)
{
    (void)self;
    g_setup = NULL;
    g_block_size = NULL;
}

/* ---- Conventional allocator ---- */

static heap_conventional* g_conventional;
static int32_t g_conventional_mutex;

static int conventional_lock(void)
{
    return ozv_mutex_lock(g_conventional_mutex) > 0;
}

static size_t conventional_block_size(void* block)
{
    return heap_conventional_block_size(g_conventional, block);
}

static void conventional_alloc_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_alloc_request* r = (ozv_gheap_alloc_request*)request;
    int locked = conventional_lock();
    if (r->size <= INT32_MAX)
    {
        if (r->source != NULL)
            r->result = heap_conventional_reallocate(g_conventional, r->source, (int32_t)r->size, 1);
        else
            r->result = heap_conventional_alloc(g_conventional, (int32_t)r->size, 0);
    }
    if (r->result != NULL)
        r->result_size = r->size;
    if (locked)
        ozv_mutex_unlock(g_conventional_mutex);
    ozv_gheap_hook_pass(self, request);
}

static void conventional_free_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_free_request* r = (ozv_gheap_free_request*)request;
    int locked = conventional_lock();
    r->block_size = heap_conventional_block_size(g_conventional, r->block);
    r->result = heap_conventional_free(g_conventional, r->block);
    if (locked)
        ozv_mutex_unlock(g_conventional_mutex);
    ozv_gheap_hook_pass(self, request);
}

static void conventional_ctl_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_ctl_request* r = (ozv_gheap_ctl_request*)request;
    if (r->kind == 0 && r->argument != NULL)
    {
        int locked = conventional_lock();
        heap_conventional_stat st;
        heap_conventional_stat* out = &st;
        heap_conventional_ctrl(g_conventional, 0, &out);
        if (locked)
            ozv_mutex_unlock(g_conventional_mutex);
        uint32_t* block = (uint32_t*)r->argument;
        block[0] = st.sz_total;
        block[1] = st.sz_free;
        block[2] = st.sz_max_freeblock;
        r->result = 0;
    }
    else if (r->kind == 7)
    {
        int locked = conventional_lock();
        r->result = (intptr_t)heap_conventional_block_size(g_conventional, r->argument);
        if (locked)
            ozv_mutex_unlock(g_conventional_mutex);
    }
    ozv_gheap_hook_pass(self, request);
}

static void conventional_end(ozv_gheap_hook* self)
{
    (void)self;
    if (g_conventional == NULL)
        return;
    int32_t mutex = g_conventional_mutex;
    g_conventional_mutex = 0;
    if (mutex > 0)
        ozv_mutex_destroy(mutex);
    heap_conventional_fini(g_conventional, 0);
    g_conventional = NULL;
    g_block_size = NULL;
}

/* ---- Statistics ---- */

typedef struct gheap_stat
{
    uint32_t lock;
    uint32_t spin;
    uint32_t lowest_free;
    uint32_t nr_alloc;
    uint32_t nr_release;
    uint32_t largest_request;
} gheap_stat;

static gheap_stat g_stat;

static void stat_lock(void)
{
    for (;;)
    {
        for (uint32_t i = 0; i <= g_stat.spin; ++i)
            if (__atomic_exchange_n(&g_stat.lock, 1u, __ATOMIC_ACQUIRE) == 0)
                return;
        sysdep_thread_delay(0, 0);
    }
}

static void stat_unlock(void)
{
    __atomic_store_n(&g_stat.lock, 0u, __ATOMIC_RELEASE);
}

static void stat_alloc_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_alloc_request* r = (ozv_gheap_alloc_request*)request;
    if (r->result != NULL)
    {
        stat_lock();
        g_stat.nr_alloc += 1;
        if (r->source != NULL)
            g_stat.nr_release += 1;
        if (r->size > g_stat.largest_request)
            g_stat.largest_request = (uint32_t)r->size;
        stat_unlock();
    }
    ozv_gheap_hook_pass(self, request);
}

static void stat_free_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_free_request* r = (ozv_gheap_free_request*)request;
    if (r->result >= 0 && r->block != NULL)
    {
        stat_lock();
        g_stat.nr_release += 1;
        stat_unlock();
    }
    ozv_gheap_hook_pass(self, request);
}

static void stat_ctl_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_ctl_request* r = (ozv_gheap_ctl_request*)request;
    if (r->kind == 0 && r->argument != NULL)
    {
        uint32_t* block = (uint32_t*)r->argument;
        stat_lock();
        if (block[1] < g_stat.lowest_free)
            g_stat.lowest_free = block[1];
        block[3] = g_stat.lowest_free;
        block[4] = g_stat.nr_alloc;
        block[5] = g_stat.nr_release;
        block[6] = g_stat.largest_request;
        stat_unlock();
    }
    else if (r->kind == 1)
    {
        stat_lock();
        g_stat.lowest_free = UINT32_MAX;
        g_stat.nr_alloc = 0;
        g_stat.nr_release = 0;
        g_stat.largest_request = 0;
        stat_unlock();
    }
    ozv_gheap_hook_pass(self, request);
}

/* ---- Allocation logger ---- */

static void log_alloc_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_alloc_request* r = (ozv_gheap_alloc_request*)request;
    if (r->source == NULL)
        ozv_log_info("gheap", "alloc(%u)=(%p,%u)", (uint32_t)r->size, r->result, (uint32_t)r->result_size);
    else
        ozv_log_info("gheap", "realloc(%p,%u)=(%p,%u)", r->source, (uint32_t)r->size, r->result,
                     (uint32_t)r->result_size);
    ozv_gheap_hook_pass(self, request);
}

static void log_free_hook(void* request, ozv_gheap_hook* self)
{
    ozv_gheap_free_request* r = (ozv_gheap_free_request*)request;
    ozv_log_info("gheap", "free(%p,%u)=%08x", r->block, (uint32_t)r->block_size, (uint32_t)r->result);
    ozv_gheap_hook_pass(self, request);
}

/* ---- Boot ---- */

static void init_node(ozv_gheap_hook* node, ozv_gheap_hook_fn hook, ozv_gheap_end_fn end, uint16_t priority,
                      void* data)
{
    memset(node, 0, sizeof *node);
    node->hook = hook;
    node->end = end;
    node->priority = priority;
    node->enabled = 1;
    node->data = data;
}

static void conventional_log(uint32_t level, const char* module, const char* format, va_list args)
{
    ozv_log_vprint(level, module, format, args);
}

int32_t ozv_gheap_boot(const ozv_heap_config* config, void* area, size_t size)
{
    const int32_t too_few = (int32_t)0x800B2481;
    __atomic_store_n(&g_chains_ready, 0, __ATOMIC_RELEASE);
    ensure_chains();
    g_setup = NULL;
    g_conventional = NULL;
    g_block_size = NULL;

    uintptr_t start = ((uintptr_t)area + 7u) & ~(uintptr_t)7u;
    uintptr_t end = (uintptr_t)area + size;
    if (area == NULL || start + sizeof(gheap_setup) > end)
        return too_few;

    int exclusive = 0;
    if (config->type != 0)
    {
        uint32_t nr_arena = (uint32_t)config->nr_thread + 3u;
        uintptr_t arenas = (start + sizeof(gheap_setup) + 15u) & ~(uintptr_t)15u;
        uintptr_t rest = arenas + (size_t)nr_arena * sizeof(mm_arena);
        if (rest >= end)
            return too_few;
        gheap_setup* s = (gheap_setup*)start;
        memset(s, 0, sizeof *s);
        s->start = area;
        s->highest_index = (int32_t)config->nr_thread + 1;
        s->host = config->host;
        s->arenas = (mm_arena*)arenas;
        for (uint32_t i = 0; i < nr_arena; ++i)
            memory_manager_arena_init(&s->arenas[i]);
        s->manager = memory_manager_create((void*)rest, (size_t)(end - rest));
        if (s->manager == NULL)
            return too_few;
        g_setup = s;
        g_block_size = gheap_block_size;
        init_node(&g_heap_alloc, gheap_alloc_hook, gheap_end, PRIORITY_HEAP, s);
        init_node(&g_heap_free, gheap_free_hook, NULL, PRIORITY_HEAP, s);
        init_node(&g_heap_ctl, gheap_ctl_hook, NULL, PRIORITY_HEAP, s);
        insert_hook(&g_alloc_chain, &g_heap_alloc);
        insert_hook(&g_free_chain, &g_heap_free);
        insert_hook(&g_ctl_chain, &g_heap_ctl);
        if (config->force_exclusive || sysdep_nr_processor() <= 1)
        {
            g_lock_mutex = ozv_mutex_create();
            if (g_lock_mutex > 0)
            {
                exclusive = config->force_exclusive ? 1 : 2;
                init_node(&g_lock_alloc, lock_hook, lock_end, PRIORITY_LOCK, NULL);
                init_node(&g_lock_free, lock_hook, NULL, PRIORITY_LOCK, NULL);
                init_node(&g_lock_ctl, lock_hook, NULL, PRIORITY_LOCK, NULL);
                insert_hook(&g_alloc_chain, &g_lock_alloc);
                insert_hook(&g_free_chain, &g_lock_free);
                insert_hook(&g_ctl_chain, &g_lock_ctl);
            }
        }
    }
    else
    {
        g_conventional_mutex = ozv_mutex_create();
        if (g_conventional_mutex <= 0)
            return OZV_RESULT(OZV_FAC_HEAP, SC_NOMEM);
        size_t usable = (size_t)(end - start);
        int32_t n = heap_conventional_init((void*)start, usable > UINT32_MAX ? UINT32_MAX : (uint32_t)usable, 64);
        if (n < 0)
        {
            ozv_mutex_destroy(g_conventional_mutex);
            g_conventional_mutex = 0;
            return n;
        }
        g_conventional = (heap_conventional*)start;
        heap_conventional_ctrl(g_conventional, 2, (void*)conventional_log);
        g_block_size = conventional_block_size;
        init_node(&g_heap_alloc, conventional_alloc_hook, conventional_end, PRIORITY_HEAP, NULL);
        init_node(&g_heap_free, conventional_free_hook, NULL, PRIORITY_HEAP, NULL);
        init_node(&g_heap_ctl, conventional_ctl_hook, NULL, PRIORITY_HEAP, NULL);
        insert_hook(&g_alloc_chain, &g_heap_alloc);
        insert_hook(&g_free_chain, &g_heap_free);
        insert_hook(&g_ctl_chain, &g_heap_ctl);
    }

    if (config->enable_stat)
    {
        memset(&g_stat, 0, sizeof g_stat);
        g_stat.spin = sysdep_nr_processor() > 1 ? 10 : 0;
        g_stat.lowest_free = UINT32_MAX;
        init_node(&g_stat_alloc, stat_alloc_hook, NULL, PRIORITY_STAT, &g_stat);
        init_node(&g_stat_free, stat_free_hook, NULL, PRIORITY_STAT, &g_stat);
        init_node(&g_stat_ctl, stat_ctl_hook, NULL, PRIORITY_STAT, &g_stat);
        insert_hook(&g_alloc_chain, &g_stat_alloc);
        insert_hook(&g_free_chain, &g_stat_free);
        insert_hook(&g_ctl_chain, &g_stat_ctl);
    }
    init_node(&g_zero_alloc, zero_alloc_hook, NULL, PRIORITY_ZERO, NULL);
    insert_hook(&g_alloc_chain, &g_zero_alloc);
    init_node(&g_zero_free, zero_free_hook, NULL, PRIORITY_ZERO, NULL);
    if (config->free_clean)
        insert_hook(&g_free_chain, &g_zero_free);
    if (config->verbose)
    {
        init_node(&g_log_alloc, log_alloc_hook, NULL, PRIORITY_LOGGER, NULL);
        init_node(&g_log_free, log_free_hook, NULL, PRIORITY_LOGGER, NULL);
        insert_hook(&g_alloc_chain, &g_log_alloc);
        insert_hook(&g_free_chain, &g_log_free);
    }
    if (config->debug)
    {
        init_node(&g_trace_alloc, trace_alloc_hook, NULL, PRIORITY_TRACER, NULL);
        init_node(&g_trace_free, trace_free_hook, NULL, PRIORITY_TRACER, NULL);
        insert_hook(&g_alloc_chain, &g_trace_alloc);
        insert_hook(&g_free_chain, &g_trace_free);
    }

    if (exclusive == 1)
        ozv_log_warning("boot", "ozv-gheap: /config/heap/force_exclusive is TRUE, force EXCLUSIVE mode");
    else if (exclusive == 2)
        ozv_log_warning("boot", "ozv-gheap: detect only SINGLE PROCESSOR on Windows XP/7, force EXCLUSIVE mode");
    return 0;
}
