/* The per-thread general heap engine. The region is cut into 4096-byte pages kept in a page table
   that grows downwards from the manager header; large requests take runs of whole pages (from the
   low end of the untouched "fresh" zone, else first fit on the free lists), small requests take
   units of unit pages (31 units per page) owned by one bin of the caller's arena. Every shared
   structure is guarded by a short spin lock. */
#include <sched.h>
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

static const char kUnit[] = "heap-memory-manager";

#define PAGE 4096u
#define HEADER 64u
#define UNITS 31u

#define ERR_UNALIGNED ((uint64_t)0x800B2484u << 32)
#define ERR_INVALID ((uint64_t)0x800B2485u << 32)
#define ERR_UNALLOCATED ((uint64_t)0x800B2486u << 32)

/* Run lists link runs through their first page: word 0 previous, word 1 next (page index + 1),
   word 2 the run's length, word 3 the list the run is on. */
typedef struct run_list
{
    uint32_t first;
    uint32_t last;
} run_list;

struct memory_manager
{
    uint32_t guard; /* also the table entry "below page 0", so no run merges past the start */
    run_list low;
    run_list high;
    uint32_t fresh_low;  /* first fresh page */
    uint32_t fresh_high; /* page above the last fresh page */
    uint32_t lock;
    uint16_t spin;
    uint8_t stats_valid;
    uint32_t nr_page;
    uint32_t free_pages;
    uint32_t largest_run;
};

_Static_assert(sizeof(struct memory_manager) <= HEADER, "manager header fits its 64 bytes");

struct mm_unit_page
{
    uint32_t start_map; /* bit 31 - u: unit u begins a block; bit 0 guards the end */
    uint32_t end_map;   /* bit 31 - u: unit u ends a block; bit 0 guards the end */
    uint8_t nr_unit;
    uint8_t nr_used;
    uint8_t longest_free;
    uint8_t unit_shift;
    uint32_t nested_map;      /* bit u: unit u belongs to a nested unit page */
    uint32_t nested_head_map; /* bit u: a nested unit page begins at unit u */
    mm_bin* owner;
    mm_unit_page* prev;
    mm_unit_page* next;
    uint32_t first_unit;
};

_Static_assert(sizeof(struct mm_unit_page) <= 64, "unit page header fits a nested header");

/* ---- Spin locks ---- */

static uint16_t default_spin(void)
{
    return sysdep_nr_processor() > 1 ? 10 : 0;
}

static void spin_lock(uint32_t* word, uint16_t spin)
{
    uint32_t budget = spin;
    while (__atomic_exchange_n(word, 1u, __ATOMIC_ACQUIRE) != 0)
    {
        if (budget == 0)
        {
            sched_yield();
            budget = spin;
        }
        else
            --budget;
    }
}

static void spin_unlock(uint32_t* word)
{
    __atomic_store_n(word, 0u, __ATOMIC_RELEASE);
}

/* ---- Page table ---- */

static uint32_t* entry(memory_manager* m, int64_t i)
{
    return (uint32_t*)m - (i + 1);
}

static uint8_t* page_addr(memory_manager* m, uint32_t i)
{
    return (uint8_t*)m + HEADER + (size_t)i * PAGE;
}

static uint32_t* words(memory_manager* m, uint32_t i)
{
    return (uint32_t*)page_addr(m, i);
}

static int in_fresh(const memory_manager* m, uint32_t i)
{
    return i >= m->fresh_low && i < m->fresh_high;
}

static run_list* list_of(memory_manager* m, uint32_t run)
{
    return words(m, run)[3] ? &m->high : &m->low;
}

static void set_run(memory_manager* m, uint32_t first, uint32_t length)
{
    *entry(m, first) = (length - 1u) * 4u;
    *entry(m, first + length - 1u) = (length - 1u) * 4u;
    words(m, first)[2] = length;
}

static void run_append(memory_manager* m, run_list* list, uint32_t run)
{
    uint32_t* w = words(m, run);
    w[0] = list->last;
    w[1] = 0;
    w[3] = list == &m->high;
    if (list->last != 0)
        words(m, list->last - 1u)[1] = run + 1u;
    else
        list->first = run + 1u;
    list->last = run + 1u;
}

static void run_unlink(memory_manager* m, uint32_t run)
{
    run_list* list = list_of(m, run);
    uint32_t* w = words(m, run);
    if (w[0] != 0)
        words(m, w[0] - 1u)[1] = w[1];
    else
        list->first = w[1];
    if (w[1] != 0)
        words(m, w[1] - 1u)[0] = w[0];
    else
        list->last = w[0];
}

/* Moves a run's list node to another first page, keeping its place in the list. */
static void run_move(memory_manager* m, uint32_t from, uint32_t to)
{
    run_list* list = list_of(m, from);
    uint32_t* src = words(m, from);
    uint32_t prev = src[0];
    uint32_t next = src[1];
    uint32_t which = src[3];
    uint32_t* dst = words(m, to);
    dst[0] = prev;
    dst[1] = next;
    dst[3] = which;
    if (prev != 0)
        words(m, prev - 1u)[1] = to + 1u;
    else
        list->first = to + 1u;
    if (next != 0)
        words(m, next - 1u)[0] = to + 1u;
    else
        list->last = to + 1u;
}

/* The free run that ends at page i, or none. */
static int run_ending_at(memory_manager* m, int64_t i, uint32_t* first, uint32_t* length)
{
    if (i < 0 || in_fresh(m, (uint32_t)i))
        return 0;
    uint32_t e = *entry(m, i);
    if ((e & 3u) != 0)
        return 0;
    *length = e / 4u + 1u;
    *first = (uint32_t)i + 1u - *length;
    return 1;
}

/* The free run that starts at page i, or none. */
static int run_starting_at(memory_manager* m, uint32_t i, uint32_t* length)
{
    if (i >= m->nr_page || in_fresh(m, i))
        return 0;
    if ((*entry(m, i) & 3u) != 0)
        return 0;
    *length = words(m, i)[2];
    return 1;
}

memory_manager* memory_manager_create(void* region, size_t size)
{
    if (region == NULL)
        return NULL;
    uintptr_t start = (uintptr_t)region;
    uintptr_t end = start + size;
    uintptr_t first = (start + PAGE - 1u) & ~(uintptr_t)(PAGE - 1u);
    for (;;)
    {
        if (first >= end || end - first < PAGE)
            return NULL;
        uint64_t n = (end - first) / PAGE;
        uint64_t below = HEADER + 4u * (n + 1u);
        if (first >= start + below)
            break;
        first += PAGE;
    }
    uint32_t n = (uint32_t)((end - first) / PAGE);
    memory_manager* m = (memory_manager*)(first - HEADER);
    memset((void*)first, 0, (size_t)n * PAGE);
    memset(m, 0, HEADER);
    for (uint32_t i = 0; i < n; ++i)
        *entry(m, i) = 3;
    m->guard = 3;
    *entry(m, n) = 3;
    m->nr_page = n;
    m->spin = default_spin();
    m->fresh_low = 0;
    m->fresh_high = n;
    *entry(m, 0) = 0;
    *entry(m, n - 1u) = (n - 1u) * 4u;
    words(m, 0)[2] = n;
    m->stats_valid = 1;
    m->free_pages = n;
    m->largest_run = n;
    return m;
}

static void note_fresh_length(memory_manager* m)
{
    if (m->fresh_low < m->fresh_high)
    {
        *entry(m, m->fresh_low) = 0;
        words(m, m->fresh_low)[2] = m->fresh_high - m->fresh_low;
    }
}

static int64_t pages_alloc(memory_manager* m, uint32_t n)
{
    spin_lock(&m->lock, m->spin);
    int64_t result = -1;
    if (m->fresh_high - m->fresh_low >= n)
    {
        result = m->fresh_low;
        m->fresh_low += n;
        note_fresh_length(m);
    }
    else
    {
        run_list* lists[2] = {&m->low, &m->high};
        for (int l = 0; l < 2 && result < 0; ++l)
            for (uint32_t r = lists[l]->first; r != 0; r = words(m, r - 1u)[1])
            {
                uint32_t run = r - 1u;
                uint32_t length = words(m, run)[2];
                if (length < n)
                    continue;
                if (length == n)
                    run_unlink(m, run);
                else
                    set_run(m, run, length - n);
                result = run + length - n;
                break;
            }
    }
    if (result >= 0)
    {
        /* Every page but the first is marked 3, so no stale tag inside the block is ever taken
           for the start of something. */
        for (uint32_t k = 1; k < n; ++k)
            *entry(m, result + k) = 3;
        *entry(m, result) = n * 4u + 1u;
        m->stats_valid = 0;
    }
    spin_unlock(&m->lock);
    return result;
}

static int64_t take_last_page(memory_manager* m, run_list* list)
{
    if (list->first == 0)
        return -1;
    uint32_t run = list->first - 1u;
    uint32_t length = words(m, run)[2];
    if (length == 1)
        run_unlink(m, run);
    else
        set_run(m, run, length - 1u);
    return run + length - 1u;
}

static int64_t page_alloc(memory_manager* m)
{
    spin_lock(&m->lock, m->spin);
    int64_t result;
    if (m->fresh_low < m->fresh_high)
    {
        result = m->fresh_high - 1u;
        m->fresh_high -= 1u;
        note_fresh_length(m);
    }
    else
    {
        result = take_last_page(m, &m->high);
        if (result < 0)
            result = take_last_page(m, &m->low);
    }
    if (result >= 0)
    {
        *entry(m, result) = 3;
        m->stats_valid = 0;
    }
    spin_unlock(&m->lock);
    return result;
}

/* Returns pages [i, i + n) to the free pages, joining the fresh zone or neighbouring runs. */
static void free_run_locked(memory_manager* m, uint32_t i, uint32_t n)
{
    uint32_t before_first = 0, before_length = 0, after_length = 0;
    for (uint32_t k = i; k < i + n; ++k)
        *entry(m, k) = 3;
    if (m->fresh_low < m->fresh_high && i + n == m->fresh_low)
    {
        uint32_t start = i;
        if (run_ending_at(m, (int64_t)i - 1, &before_first, &before_length))
        {
            run_unlink(m, before_first);
            start = before_first;
        }
        m->fresh_low = start;
        note_fresh_length(m);
    }
    else if (m->fresh_low < m->fresh_high && i == m->fresh_high)
    {
        uint32_t end = i + n;
        if (run_starting_at(m, end, &after_length))
        {
            run_unlink(m, end);
            end += after_length;
        }
        for (uint32_t k = i; k < end; ++k)
            *entry(m, k) = 3;
        m->fresh_high = end;
        note_fresh_length(m);
    }
    else
    {
        int before = run_ending_at(m, (int64_t)i - 1, &before_first, &before_length);
        int after = run_starting_at(m, i + n, &after_length);
        if (before && after)
        {
            run_unlink(m, before_first);
            run_move(m, i + n, before_first);
            set_run(m, before_first, before_length + n + after_length);
        }
        else if (before)
            set_run(m, before_first, before_length + n);
        else if (after)
        {
            run_move(m, i + n, i);
            set_run(m, i, n + after_length);
        }
        else
        {
            set_run(m, i, n);
            run_append(m, i + n > m->fresh_low ? &m->high : &m->low, i);
        }
    }
    m->stats_valid = 0;
}

static uint64_t pages_free(memory_manager* m, uint32_t i, uint8_t* address)
{
    if (((uintptr_t)address & (PAGE - 1u)) != 0)
        return ERR_UNALIGNED;
    spin_lock(&m->lock, m->spin);
    uint32_t e = *entry(m, i);
    if ((e & 3u) != 1u)
    {
        spin_unlock(&m->lock);
        return ERR_UNALLOCATED;
    }
    uint32_t n = e >> 2;
    free_run_locked(m, i, n);
    spin_unlock(&m->lock);
    return (uint64_t)n * PAGE;
}

static void page_free(memory_manager* m, uint32_t i)
{
    spin_lock(&m->lock, m->spin);
    free_run_locked(m, i, 1);
    spin_unlock(&m->lock);
}

/* ---- Unit pages ---- */

static uint32_t unit_bit(uint32_t u)
{
    return 1u << (31u - u);
}

/* Units covered by blocks, in the maps' own order (bit 31 - u for unit u, bit 0 the guard).
   Blocks are disjoint runs, so the covered bits are the sum of the runs' masks: each run from
   start bit S down to end bit E is (S << 1) - E, and the sums can be taken over whole maps. */
static uint32_t used_map(const mm_unit_page* p)
{
    return (uint32_t)((((uint64_t)p->start_map) << 1) - p->end_map);
}

/* Bits of units at which c free units begin (bit 31 - u for unit u). */
static uint32_t run_starts(uint32_t free_map, uint32_t c)
{
    uint32_t m = free_map;
    for (uint32_t i = 1; i < c && m != 0; ++i)
        m &= free_map << i;
    return m;
}

static uint8_t compute_longest(const mm_unit_page* p)
{
    uint32_t free_map = ~used_map(p) & ~1u;
    uint8_t n = 0;
    while (free_map != 0)
    {
        free_map &= free_map << 1;
        ++n;
    }
    return n;
}

/* The lowest unit where c free units start with the alignment; -1 when none. */
static int32_t find_run(const mm_unit_page* p, uint32_t c, size_t alignment)
{
    uint32_t starts = run_starts(~used_map(p) & ~1u, c);
    uint32_t granule = 1u << p->unit_shift;
    if (alignment > granule && starts != 0)
    {
        /* Keep only the units whose address meets the alignment. */
        uintptr_t base = (uintptr_t)p + p->first_unit;
        uint32_t allowed = 0;
        for (uint32_t u = 0; u < UNITS; ++u)
            if (((base + ((uintptr_t)u << p->unit_shift)) & (alignment - 1u)) == 0)
                allowed |= unit_bit(u);
        starts &= allowed;
    }
    if (starts == 0)
        return -1;
    return (int32_t)__builtin_clz(starts);
}

static void place_block(mm_unit_page* p, uint32_t at, uint32_t c)
{
    p->start_map |= unit_bit(at);
    p->end_map |= unit_bit(at + c - 1u);
    p->nr_used = (uint8_t)(p->nr_used + c);
    p->longest_free = compute_longest(p);
}

static void list_add(mm_bin* bin, mm_unit_page* p)
{
    uint32_t k = p->longest_free;
    mm_unit_page* head = bin->lists[k];
    if (head == NULL)
    {
        p->next = p;
        p->prev = p;
        bin->lists[k] = p;
        bin->nonempty |= 1u << (31u - k);
    }
    else
    {
        p->next = head;
        p->prev = head->prev;
        head->prev->next = p;
        head->prev = p;
    }
}

static void list_remove(mm_bin* bin, mm_unit_page* p, uint32_t k)
{
    if (p->next == p)
    {
        bin->lists[k] = NULL;
        bin->nonempty &= ~(1u << (31u - k));
    }
    else
    {
        p->prev->next = p->next;
        p->next->prev = p->prev;
        if (bin->lists[k] == p)
            bin->lists[k] = p->next;
    }
    p->next = p->prev = NULL;
}

/* A page of the bin with room for c units (and the alignment); null when none. */
static mm_unit_page* bin_find(mm_bin* bin, uint32_t c, size_t alignment, int32_t* at)
{
    for (uint32_t k = c; k < 32; ++k)
    {
        if (!(bin->nonempty & (1u << (31u - k))))
            continue;
        mm_unit_page* head = bin->lists[k];
        mm_unit_page* p = head;
        do
        {
            int32_t found = find_run(p, c, alignment);
            if (found >= 0)
            {
                *at = found;
                return p;
            }
            p = p->next;
        } while (p != head && alignment > (1u << bin->unit_shift));
    }
    return NULL;
}

static void init_unit_page(mm_unit_page* p, uint32_t shift, uint32_t first_unit, mm_bin* owner)
{
    memset(p, 0, sizeof *p);
    p->start_map = 1u;
    p->end_map = 1u;
    p->nr_unit = UNITS;
    p->unit_shift = (uint8_t)shift;
    p->first_unit = first_unit;
    p->owner = owner;
    p->longest_free = UNITS;
}

static void reclaim(memory_manager* m, mm_arena* arena);

static uint8_t* alloc_units7(int32_t thread_index, memory_manager* m, mm_arena* arena, uint32_t c, size_t alignment)
{
    mm_bin* bin = &arena->bins[7];
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        spin_lock(&bin->lock, bin->spin);
        int32_t at;
        mm_unit_page* p = bin_find(bin, c, alignment, &at);
        if (p != NULL)
        {
            list_remove(bin, p, p->longest_free);
            place_block(p, (uint32_t)at, c);
            list_add(bin, p);
            spin_unlock(&bin->lock);
            return (uint8_t*)p + p->first_unit + ((size_t)at << 7);
        }
        int64_t page = page_alloc(m);
        if (page >= 0)
        {
            p = (mm_unit_page*)page_addr(m, (uint32_t)page);
            init_unit_page(p, 7, 128, bin);
            at = find_run(p, c, alignment);
            place_block(p, (uint32_t)at, c);
            *entry(m, page) = (uint32_t)thread_index * 4u + 2u;
            list_add(bin, p);
            spin_unlock(&bin->lock);
            return (uint8_t*)p + 128 + ((size_t)at << 7);
        }
        spin_unlock(&bin->lock);
        if (attempt == 0)
            reclaim(m, arena);
    }
    return NULL;
}

static uint32_t host_units(uint32_t shift)
{
    return ((31u << shift) + 191u) >> 7;
}

static uint8_t* alloc_nested(int32_t thread_index, memory_manager* m, mm_arena* arena, uint32_t shift, uint32_t c)
{
    mm_bin* bin = &arena->bins[shift];
    mm_bin* host_bin = &arena->bins[7];
    uint32_t h = host_units(shift);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        spin_lock(&bin->lock, bin->spin);
        int32_t at;
        mm_unit_page* p = bin_find(bin, c, 0, &at);
        if (p != NULL)
        {
            list_remove(bin, p, p->longest_free);
            place_block(p, (uint32_t)at, c);
            list_add(bin, p);
            spin_unlock(&bin->lock);
            return (uint8_t*)p + 64 + ((size_t)at << shift);
        }
        spin_lock(&host_bin->lock, host_bin->spin);
        int32_t hat;
        mm_unit_page* host = bin_find(host_bin, h, 0, &hat);
        if (host != NULL)
            list_remove(host_bin, host, host->longest_free);
        else
        {
            int64_t page = page_alloc(m);
            if (page >= 0)
            {
                host = (mm_unit_page*)page_addr(m, (uint32_t)page);
                init_unit_page(host, 7, 128, host_bin);
                *entry(m, page) = (uint32_t)thread_index * 4u + 2u;
                hat = 0;
            }
        }
        if (host != NULL)
        {
            place_block(host, (uint32_t)hat, h);
            uint32_t bits = ((h == 32) ? 0xFFFFFFFFu : ((1u << h) - 1u)) << hat;
            host->nested_map |= bits;
            host->nested_head_map |= 1u << hat;
            mm_unit_page* nested = (mm_unit_page*)((uint8_t*)host + 128 + ((size_t)hat << 7));
            init_unit_page(nested, shift, 64, bin);
            place_block(nested, 0, c);
            list_add(bin, nested);
            list_add(host_bin, host);
            spin_unlock(&host_bin->lock);
            spin_unlock(&bin->lock);
            return (uint8_t*)nested + 64;
        }
        spin_unlock(&host_bin->lock);
        spin_unlock(&bin->lock);
        if (attempt == 0)
            reclaim(m, arena);
    }
    return NULL;
}

/* Gives an empty nested page back to its host page; bin 7's lock is held. */
static void return_nested(mm_bin* host_bin, mm_unit_page* nested)
{
    mm_unit_page* host = (mm_unit_page*)((uintptr_t)nested & ~(uintptr_t)(PAGE - 1u));
    uint32_t at = (uint32_t)(((uint8_t*)nested - (uint8_t*)host - 128) >> 7);
    uint32_t h = host_units(nested->unit_shift);
    list_remove(host_bin, host, host->longest_free);
    host->start_map &= ~unit_bit(at);
    host->end_map &= ~unit_bit(at + h - 1u);
    host->nr_used = (uint8_t)(host->nr_used - h);
    uint32_t bits = ((h == 32) ? 0xFFFFFFFFu : ((1u << h) - 1u)) << at;
    host->nested_map &= ~bits;
    host->nested_head_map &= ~(1u << at);
    host->longest_free = compute_longest(host);
    list_add(host_bin, host);
}

static void reclaim(memory_manager* m, mm_arena* arena)
{
    mm_bin* host_bin = &arena->bins[7];
    for (uint32_t s = 0; s < 7; ++s)
    {
        mm_bin* bin = &arena->bins[s];
        spin_lock(&bin->lock, bin->spin);
        mm_unit_page* chain = bin->lists[31];
        if (chain != NULL)
        {
            bin->lists[31] = NULL;
            bin->nonempty &= ~1u;
        }
        spin_unlock(&bin->lock);
        if (chain == NULL)
            continue;
        spin_lock(&host_bin->lock, host_bin->spin);
        mm_unit_page* p = chain;
        do
        {
            mm_unit_page* next = p->next;
            return_nested(host_bin, p);
            p = next;
        } while (p != chain);
        spin_unlock(&host_bin->lock);
    }
    spin_lock(&host_bin->lock, host_bin->spin);
    mm_unit_page* hosts = host_bin->lists[31];
    if (hosts != NULL)
    {
        host_bin->lists[31] = NULL;
        host_bin->nonempty &= ~1u;
    }
    spin_unlock(&host_bin->lock);
    if (hosts == NULL)
        return;
    mm_unit_page* p = hosts;
    do
    {
        mm_unit_page* next = p->next;
        uint32_t page = (uint32_t)(((uint8_t*)p - page_addr(m, 0)) / PAGE);
        page_free(m, page);
        p = next;
    } while (p != hosts);
}

void memory_manager_trim_arena(memory_manager* m, mm_arena* arena)
{
    if (m != NULL && arena != NULL)
        reclaim(m, arena);
}

void memory_manager_arena_init(mm_arena* arena)
{
    memset(arena, 0, sizeof *arena);
    uint16_t spin = default_spin();
    for (uint16_t k = 0; k < 8; ++k)
    {
        arena->bins[k].spin = spin;
        arena->bins[k].unit_shift = k;
    }
}

/* ---- Size classes ---- */

typedef struct size_class
{
    int32_t shift; /* unit shift, or -1 for whole pages */
    uint32_t count;
} size_class;

static size_class plain_class(size_t size)
{
    size_class c;
    if (size <= 4)
    {
        c.shift = 2;
        c.count = 1;
    }
    else if (size <= 120)
    {
        c.shift = 3;
        c.count = (uint32_t)((size + 7u) / 8u);
    }
    else if (size <= 3968)
    {
        c.shift = 7;
        c.count = (uint32_t)((size + 127u) / 128u);
    }
    else
    {
        c.shift = -1;
        c.count = (uint32_t)((size + PAGE - 1u) / PAGE);
    }
    return c;
}

static uint32_t floor_log2(size_t v)
{
    uint32_t r = 0;
    while (v >>= 1)
        ++r;
    return r;
}

static uint32_t ceil_log2(size_t v)
{
    uint32_t r = floor_log2(v);
    return ((size_t)1 << r) < v ? r + 1u : r;
}

static size_class aligned_class(size_t size, size_t alignment)
{
    size_class c;
    if (size == 0)
        size = 1;
    if (alignment == 0)
        alignment = 1;
    int32_t by_size = (int32_t)floor_log2(size) - 4;
    int32_t by_align = (int32_t)ceil_log2(alignment);
    uint32_t i = (uint32_t)(by_size > by_align ? by_size : by_align);
    if (i >= 40)
    {
        c.shift = -1;
        c.count = (uint32_t)((size + PAGE - 1u) / PAGE);
        return c;
    }
    uint64_t f = (size + ((size_t)1 << i) - 1u) >> i;
    while (f > 0 && (f & 1u) == 0)
    {
        f >>= 1;
        ++i;
    }
    if (i >= 7)
    {
        uint32_t k = i - 7;
        if (k < 5 && (f << k) + ((uint64_t)1 << k) - 1u <= 31u)
        {
            c.shift = 7;
            c.count = (uint32_t)(f << k);
        }
        else
        {
            c.shift = -1;
            c.count = (uint32_t)((size + PAGE - 1u) / PAGE);
        }
    }
    else
    {
        c.shift = (int32_t)i;
        c.count = (uint32_t)f;
    }
    return c;
}

static size_t class_bytes(size_class c)
{
    return c.shift < 0 ? (size_t)c.count * PAGE : (size_t)c.count << c.shift;
}

static void* alloc_class(int32_t thread_index, memory_manager* m, mm_arena* arena, size_class c, size_t alignment)
{
    if (c.shift < 0)
    {
        /* Whole pages are 4096-aligned; larger alignments are not served here. */
        if (alignment > PAGE)
            return NULL;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            int64_t page = pages_alloc(m, c.count);
            if (page >= 0)
                return page_addr(m, (uint32_t)page);
            if (attempt == 0 && arena != NULL)
                reclaim(m, arena);
        }
        return NULL;
    }
    if (arena == NULL)
        return NULL;
    if (c.shift == 7)
        return alloc_units7(thread_index, m, arena, c.count, alignment);
    return alloc_nested(thread_index, m, arena, (uint32_t)c.shift, c.count);
}

void* memory_manager_alloc(int32_t thread_index, memory_manager* m, mm_arena* arena, size_t* size)
{
    if (m == NULL || size == NULL)
        return NULL;
    size_class c = plain_class(*size);
    void* p = alloc_class(thread_index, m, arena, c, 0);
    if (p != NULL)
        *size = class_bytes(c);
    return p;
}

void* memory_manager_alloc_aligned(int32_t thread_index, memory_manager* m, mm_arena* arena, size_t* size,
                                   size_t alignment)
{
    if (m == NULL || size == NULL)
        return NULL;
    size_class c = aligned_class(*size, alignment);
    void* p = alloc_class(thread_index, m, arena, c, alignment);
    if (p != NULL)
        *size = class_bytes(c);
    return p;
}

/* ---- Freeing and sizing ---- */

typedef struct block_ref
{
    mm_unit_page* page; /* the unit page holding the block, or null for a large block */
    uint32_t page_index;
    int32_t unit;
} block_ref;

/* Finds what an address designates: 0 and the reference, or a result code. */
static uint64_t locate(memory_manager* m, void* block, block_ref* ref)
{
    uint8_t* a = (uint8_t*)block;
    uint8_t* first = page_addr(m, 0);
    if (a < first || a >= first + (size_t)m->nr_page * PAGE)
        return ERR_INVALID;
    uint32_t i = (uint32_t)((size_t)(a - first) / PAGE);
    ref->page_index = i;
    ref->page = NULL;
    uint32_t e = *entry(m, i);
    if ((e & 3u) == 1u && !in_fresh(m, i))
        return 0;
    if ((e & 3u) != 2u || in_fresh(m, i))
        return ERR_UNALLOCATED;
    mm_unit_page* p = (mm_unit_page*)page_addr(m, i);
    if (a < (uint8_t*)p + p->first_unit)
        return ERR_UNALIGNED;
    uint32_t host_unit = (uint32_t)((size_t)(a - (uint8_t*)p - p->first_unit) >> 7);
    if (host_unit < UNITS && (p->nested_map & (1u << host_unit)))
    {
        uint32_t heads = p->nested_head_map & ((host_unit == 31 ? 0xFFFFFFFFu : ((2u << host_unit) - 1u)));
        if (heads == 0)
            return ERR_UNALLOCATED;
        uint32_t head = 31u - (uint32_t)__builtin_clz(heads);
        p = (mm_unit_page*)((uint8_t*)p + 128 + ((size_t)head << 7));
        if (a < (uint8_t*)p + p->first_unit)
            return ERR_UNALIGNED;
    }
    size_t offset = (size_t)(a - (uint8_t*)p - p->first_unit);
    if (offset & (((size_t)1 << p->unit_shift) - 1u))
        return ERR_UNALIGNED;
    ref->page = p;
    ref->unit = (int32_t)(offset >> p->unit_shift);
    return 0;
}

/* Length in units of the block starting at unit u, 0 when none starts there. */
static uint32_t block_units(const mm_unit_page* p, uint32_t u)
{
    if (u >= UNITS || !(p->start_map & unit_bit(u)))
        return 0;
    for (uint32_t v = u; v < UNITS; ++v)
        if (p->end_map & unit_bit(v))
            return v - u + 1u;
    return 0;
}

uint64_t memory_manager_free(memory_manager* m, void* block)
{
    if (m == NULL || block == NULL)
        return 0;
    block_ref ref;
    uint64_t r = locate(m, block, &ref);
    if (r != 0)
        return r;
    if (ref.page == NULL)
        return pages_free(m, ref.page_index, (uint8_t*)block);
    mm_unit_page* p = ref.page;
    mm_bin* bin = p->owner;
    spin_lock(&bin->lock, bin->spin);
    uint32_t length = block_units(p, (uint32_t)ref.unit);
    if (length == 0)
    {
        spin_unlock(&bin->lock);
        return ERR_UNALLOCATED;
    }
    list_remove(bin, p, p->longest_free);
    p->start_map &= ~unit_bit((uint32_t)ref.unit);
    p->end_map &= ~unit_bit((uint32_t)ref.unit + length - 1u);
    p->nr_used = (uint8_t)(p->nr_used - length);
    p->longest_free = compute_longest(p);
    list_add(bin, p);
    spin_unlock(&bin->lock);
    return (uint64_t)length << p->unit_shift;
}

size_t memory_manager_block_size(memory_manager* m, void* block)
{
    if (m == NULL || block == NULL)
        return 0;
    block_ref ref;
    if (locate(m, block, &ref) != 0)
        return 0;
    if (ref.page == NULL)
    {
        if (((uintptr_t)block & (PAGE - 1u)) != 0)
            return 0;
        return (size_t)(*entry(m, ref.page_index) >> 2) * PAGE;
    }
    mm_bin* bin = ref.page->owner;
    spin_lock(&bin->lock, bin->spin);
    size_t size = (size_t)block_units(ref.page, (uint32_t)ref.unit) << ref.page->unit_shift;
    spin_unlock(&bin->lock);
    return size;
}

static void* resize(int32_t thread_index, memory_manager* m, mm_arena* arena, void* old, size_t* size,
                    size_t alignment, int aligned)
{
    if (m == NULL || size == NULL)
        return NULL;
    if (old == NULL)
        return aligned ? memory_manager_alloc_aligned(thread_index, m, arena, size, alignment)
                       : memory_manager_alloc(thread_index, m, arena, size);
    size_t granted = memory_manager_block_size(m, old);
    if (granted == 0)
        return NULL;
    size_class c = aligned ? aligned_class(*size, alignment) : plain_class(*size);
    size_t wanted = class_bytes(c);
    if (wanted == granted)
        return old;
    void* fresh = alloc_class(thread_index, m, arena, c, aligned ? alignment : 0);
    if (fresh == NULL)
        return wanted > granted ? NULL : old;
    memcpy(fresh, old, granted < wanted ? granted : wanted);
    memory_manager_free(m, old);
    *size = wanted;
    return fresh;
}

void* memory_manager_realloc(int32_t thread_index, memory_manager* m, mm_arena* arena, void* old, size_t* size)
{
    return resize(thread_index, m, arena, old, size, 0, 0);
}

void* memory_manager_realloc_aligned(int32_t thread_index, memory_manager* m, mm_arena* arena, void* old,
                                     size_t* size, size_t alignment)
{
    return resize(thread_index, m, arena, old, size, alignment, 1);
}

/* ---- Statistics and the map ---- */

static void stats_locked(memory_manager* m)
{
    if (m->stats_valid)
        return;
    uint32_t fresh = m->fresh_high - m->fresh_low;
    uint32_t total = fresh;
    uint32_t largest = fresh;
    run_list* lists[2] = {&m->low, &m->high};
    for (int l = 0; l < 2; ++l)
        for (uint32_t r = lists[l]->first; r != 0; r = words(m, r - 1u)[1])
        {
            uint32_t length = words(m, r - 1u)[2];
            total += length;
            if (length > largest)
                largest = length;
        }
    m->free_pages = total;
    m->largest_run = largest;
    m->stats_valid = 1;
}

void memory_manager_stats(memory_manager* m, memory_manager_stat* out)
{
    if (m == NULL || out == NULL)
        return;
    spin_lock(&m->lock, m->spin);
    stats_locked(m);
    out->nr_page = m->nr_page;
    out->free_pages = m->free_pages;
    out->largest_run = m->largest_run;
    spin_unlock(&m->lock);
}

static void unit_map(const mm_unit_page* p, char out[32], int host)
{
    int inside = 0;
    for (uint32_t u = 0; u < UNITS; ++u)
    {
        int starts = (p->start_map & unit_bit(u)) != 0;
        int ends = (p->end_map & unit_bit(u)) != 0;
        int nested = host && (p->nested_map & (1u << u));
        char c;
        if (starts && ends)
            c = nested ? 'o' : 'O';
        else if (starts)
            c = nested ? '<' : '[';
        else if (ends)
            c = nested ? '>' : ']';
        else if (inside)
            c = nested ? '=' : '#';
        else
            c = '-';
        if (starts)
            inside = 1;
        if (ends)
            inside = 0;
        out[u] = c;
    }
    out[UNITS] = '\0';
}

static uint32_t free_units_bytes(const mm_unit_page* p)
{
    return (uint32_t)(UNITS - p->nr_used) << p->unit_shift;
}

void memory_manager_traverse(memory_manager* m, struct ozv_logger* logger)
{
    if (m == NULL)
        return;
    static const char kRule[] = "=============================================================================";
    static const char kDash[] = "-----------------------------------------------------------------------------";
    spin_lock(&m->lock, m->spin);
    uint64_t used = 0, free_bytes = 0;
    uint8_t* base = page_addr(m, 0);
    ozv_log_body(logger, OZV_LOG_INFO, "gheap", "%s", kRule);
    for (uint32_t i = 0; i < m->nr_page;)
    {
        uint8_t* a = page_addr(m, i);
        uint64_t offset = (uint64_t)(a - base);
        uint32_t e = *entry(m, i);
        int fresh = i == m->fresh_low && m->fresh_low < m->fresh_high;
        if (fresh || (e & 3u) == 1u || (e & 3u) == 0u)
        {
            /* A run of whole pages: the fresh zone, a large block or a listed free run. */
            int is_used = !fresh && (e & 3u) == 1u;
            uint32_t n = fresh ? m->fresh_high - m->fresh_low : is_used ? e >> 2 : words(m, i)[2];
            if (n == 0)
            {
                spin_unlock(&m->lock);
                ozv_assert_fail(kUnit, __LINE__, "memory_manager_traverse");
            }
            uint32_t bytes = n * PAGE;
            ozv_log_body(logger, OZV_LOG_INFO, "gheap", "%p:%012lx [%s] %08x / %10u", (void*)a, offset,
                         is_used ? "USED" : "FREE", bytes, bytes);
            if (is_used)
                used += bytes;
            else
                free_bytes += bytes;
            i += n;
        }
        else if ((e & 3u) == 2u)
        {
            mm_unit_page* p = (mm_unit_page*)a;
            char map[32];
            unit_map(p, map, 1);
            ozv_log_body(logger, OZV_LOG_INFO, "gheap", "%p:%012lx [%4u][%4u] %s", (void*)a, offset, 1u << p->unit_shift,
                         e >> 2, map);
            uint32_t nested_units = 0;
            for (uint32_t u = 0; u < UNITS; ++u)
            {
                if (!(p->nested_head_map & (1u << u)))
                    continue;
                mm_unit_page* n = (mm_unit_page*)(a + 128 + ((size_t)u << 7));
                char nmap[32];
                unit_map(n, nmap, 0);
                ozv_log_body(logger, OZV_LOG_INFO, "gheap", "%p:%012lx  +-[%2u]@[%2u] %s", (void*)n,
                             (uint64_t)((uint8_t*)n - base), 1u << n->unit_shift, u, nmap);
                used += (uint64_t)n->nr_used << n->unit_shift;
                free_bytes += free_units_bytes(n);
                nested_units += host_units(n->unit_shift);
            }
            used += (uint64_t)(p->nr_used - nested_units) << 7;
            free_bytes += free_units_bytes(p);
            i += 1;
        }
        else
            i += 1;
    }
    uint64_t total = (uint64_t)m->nr_page * PAGE;
    ozv_log_body(logger, OZV_LOG_INFO, "gheap",
                 "%s\ntotal bytes : %16lu\nfree bytes  : %16lu\nused bytes  : %16lu\nmeta bytes  : %16lu\n%s", kDash,
                 total, free_bytes, used, total - used - free_bytes, kRule);
    spin_unlock(&m->lock);
}
