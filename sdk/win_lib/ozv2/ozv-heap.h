/* The library's general heap and its two engines. Every library allocation passes through the
   entry points, whose requests travel along chains of hooks (lock, tracer, zero fill, allocator,
   statistics, logger) set up at boot. */
#ifndef OZV_HEAP_H
#define OZV_HEAP_H

#include <stdarg.h>

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

void* ozv_gheap_alloc(void* old_block, size_t size, size_t alignment);
int32_t ozv_gheap_free(void* block);
/* Control kinds: 0 statistics into seven 32-bit words, 1 reset statistics, 2 statistics hooks,
   3 (refused), 4 zero-fill free hook, 5 allocation logger, 6 allocation tracer, 7 block size,
   8 trim the caller's arena, 9 print the map. */
int32_t ozv_gheap_ctl(int kind, ...);
void ozv_gheap_release_hooks(void);

/* The host's allocation callbacks; the heap falls back to them when its own area is exhausted. */
typedef struct ozv_host_callbacks
{
    void* (*allocate)(void* user, size_t size);
    void (*free)(void* user, void* block);
    void* user;
} ozv_host_callbacks;

/* The "heap/" section of the boot configuration. */
typedef struct ozv_heap_config
{
    uint8_t enable_stat;
    uint8_t free_clean;
    uint8_t verbose;
    uint8_t debug;
    uint8_t type; /* 0 conventional, else per-thread */
    uint8_t force_exclusive;
    uint8_t clear_on_alloc;
    uint16_t nr_thread;
    const ozv_host_callbacks* host;
} ozv_heap_config;

int32_t ozv_gheap_boot(const ozv_heap_config* config, void* area, size_t size);

/* ---- Hook chains ---- */

typedef struct ozv_gheap_hook ozv_gheap_hook;
typedef void (*ozv_gheap_hook_fn)(void* request, ozv_gheap_hook* self);
typedef void (*ozv_gheap_end_fn)(ozv_gheap_hook* self);

struct ozv_gheap_hook
{
    ozv_gheap_hook* next;
    ozv_gheap_hook_fn hook;
    ozv_gheap_end_fn end;
    uint16_t priority;
    uint8_t enabled;
    uint8_t inserted;
    void* data;
};

typedef struct ozv_gheap_alloc_request
{
    uint8_t has_position;
    const char* file;
    const char* function;
    int32_t line;
    void* source;
    size_t size;
    size_t alignment;
    void* result;
    size_t result_size;
} ozv_gheap_alloc_request;

typedef struct ozv_gheap_free_request
{
    uint8_t has_position;
    const char* file;
    const char* function;
    int32_t line;
    void* block;
    int32_t result;
    size_t block_size;
} ozv_gheap_free_request;

typedef struct ozv_gheap_ctl_request
{
    uint8_t has_position;
    const char* file;
    const char* function;
    int32_t line;
    int32_t kind;
    intptr_t result;
    void* argument;
} ozv_gheap_ctl_request;

/* Passes a request to the next enabled hook after self. */
void ozv_gheap_hook_pass(ozv_gheap_hook* self, void* request);

/* ---- Conventional heap: one region, a unit table and an address-ordered free list ---- */

typedef void (*heap_conventional_log)(uint32_t level, const char* module, const char* format, va_list args);
typedef struct heap_conventional heap_conventional;

int32_t heap_conventional_init(void* region, uint32_t size, uint32_t unit);
int32_t heap_conventional_fini(heap_conventional* heap, uint8_t report);
void* heap_conventional_alloc(heap_conventional* heap, int32_t size, uint8_t from_head);
void* heap_conventional_reallocate(heap_conventional* heap, void* p, int32_t size, uint8_t from_head);
int32_t heap_conventional_free(heap_conventional* heap, void* p);
int32_t heap_conventional_ctrl(heap_conventional* heap, int command, void* argument);
/* The bytes of an allocated block, 0 for anything else. */
size_t heap_conventional_block_size(heap_conventional* heap, void* p);

typedef struct heap_conventional_stat
{
    uint32_t sz_total;
    uint32_t nr_freeblock;
    uint32_t sz_free;
    uint32_t sz_max_freeblock;
    uint32_t sz_min_max_freeblock;
    uint32_t nr_alloc;
    uint32_t nr_free;
    uint32_t max_alloc;
    uint32_t max_used;
} heap_conventional_stat;

/* ---- Memory manager: 4096-byte pages, unit pages and per-thread arenas of 8 bins ---- */

typedef struct memory_manager memory_manager;
typedef struct mm_unit_page mm_unit_page;

typedef struct mm_bin
{
    mm_unit_page* lists[32];
    uint32_t nonempty;
    uint32_t lock;
    uint16_t spin;
    uint16_t unit_shift;
} mm_bin;

typedef struct mm_arena
{
    mm_bin bins[8];
} mm_arena;

typedef struct memory_manager_stat
{
    uint32_t nr_page;
    uint32_t free_pages;
    uint32_t largest_run;
} memory_manager_stat;

memory_manager* memory_manager_create(void* region, size_t size);
void memory_manager_arena_init(mm_arena* arena);
void* memory_manager_alloc(int32_t thread_index, memory_manager* m, mm_arena* arena, size_t* size);
void* memory_manager_alloc_aligned(int32_t thread_index, memory_manager* m, mm_arena* arena, size_t* size,
                                   size_t alignment);
void* memory_manager_realloc(int32_t thread_index, memory_manager* m, mm_arena* arena, void* old, size_t* size);
void* memory_manager_realloc_aligned(int32_t thread_index, memory_manager* m, mm_arena* arena, void* old,
                                     size_t* size, size_t alignment);
/* The bytes freed, or a result code in the upper 32 bits. */
uint64_t memory_manager_free(memory_manager* m, void* block);
size_t memory_manager_block_size(memory_manager* m, void* block);
void memory_manager_stats(memory_manager* m, memory_manager_stat* out);
void memory_manager_trim_arena(memory_manager* m, mm_arena* arena);
struct ozv_logger;
void memory_manager_traverse(memory_manager* m, struct ozv_logger* logger);

OZV_EXTERN_C_END

#endif
