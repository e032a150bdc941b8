/* The conventional heap: one region holding a header, one 8-byte descriptor per allocation unit
   and the data area. Blocks are runs of whole units; free blocks form one address-ordered circular
   list and merge with their neighbours when freed. */
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-heap.h"

#define E_NOT_POWER2 ((int32_t)0x800B2480)
#define E_TOO_FEW ((int32_t)0x800B2481)
#define E_TOO_LARGE ((int32_t)0x800B2482)
#define E_LEAK ((int32_t)0x800B2483)
#define E_UNALIGNED ((int32_t)0x800B2484)
#define E_INVALID ((int32_t)0x800B2485)
#define E_UNALLOCATED ((int32_t)0x800B2486)
#define E_INSERT_VALID ((int32_t)0x800B2487)
#define E_INSERT_USED ((int32_t)0x800B2488)
#define E_CURRENT_USED ((int32_t)0x800B2489)
#define E_BAD_INDEX ((int32_t)0x800B248A)

#define MAX_UNITS 0x1FFFFFu

static const char kFiniTag[] = "HCONVFI00b2489";

struct heap_conventional
{
    heap_conventional_log log;
    heap_conventional_stat stat;
    uint32_t mem_offset;
    uint32_t freeblock_head; /* index + 1 of the lowest free block, 0 for none */
    uint32_t max_freeblock;  /* index + 1 of the largest free block, 0 for none */
    uint32_t used_units;
    uint8_t sz_block_shift;
    uint8_t nr_block_high;
    uint16_t nr_block_low;
};

/* Two words per unit: word 0 holds size bits 11-20 (bits 0-9), the in-use bit (bit 10) and the
   previous free index (bits 11-31); word 1 holds size bits 0-10 (bits 0-10) and the next free
   index (bits 11-31). */
typedef struct descriptor
{
    uint32_t w0;
    uint32_t w1;
} descriptor;

static uint32_t nr_block(const heap_conventional* h)
{
    return ((uint32_t)h->nr_block_high << 16) | h->nr_block_low;
}

static descriptor* table(heap_conventional* h)
{
    return (descriptor*)(h + 1);
}

static uint8_t* data(heap_conventional* h)
{
    return (uint8_t*)h + h->mem_offset;
}

static uint32_t d_size(const descriptor* d)
{
    return ((d->w0 & 0x3FFu) << 11) | (d->w1 & 0x7FFu);
}

static int d_used(const descriptor* d)
{
    return (d->w0 & 0x400u) != 0;
}

static uint32_t d_prev(const descriptor* d)
{
    return d->w0 >> 11;
}

static uint32_t d_next(const descriptor* d)
{
    return d->w1 >> 11;
}

static void d_set(descriptor* d, uint32_t size, int used, uint32_t prev, uint32_t next)
{
    d->w0 = ((size >> 11) & 0x3FFu) | (used ? 0x400u : 0u) | (prev << 11);
    d->w1 = (size & 0x7FFu) | (next << 11);
}

static void d_set_size(descriptor* d, uint32_t size)
{
    d_set(d, size, d_used(d), d_prev(d), d_next(d));
}

static void d_set_used(descriptor* d, int used)
{
    d_set(d, d_size(d), used, d_prev(d), d_next(d));
}

static void d_set_prev(descriptor* d, uint32_t prev)
{
    d_set(d, d_size(d), d_used(d), prev, d_next(d));
}

static void d_set_next(descriptor* d, uint32_t next)
{
    d_set(d, d_size(d), d_used(d), d_prev(d), next);
}

static void hlog(heap_conventional* h, uint32_t level, const char* format, ...)
{
    if (h->log == NULL)
        return;
    va_list args;
    va_start(args, format);
    h->log(level, "heap", format, args);
    va_end(args);
}

int32_t heap_conventional_init(void* region, uint32_t size, uint32_t unit)
{
    if (region == NULL || unit == 0 || (unit & (unit - 1u)) != 0)
        return E_NOT_POWER2;
    uint8_t shift = 0;
    while ((1u << shift) < unit)
        ++shift;
    uintptr_t start = (uintptr_t)region;
    uintptr_t end = (start + size) & ~(uintptr_t)(unit - 1u);
    uintptr_t table_start = start + sizeof(heap_conventional);
    if (end < table_start + sizeof(descriptor) + unit)
        return E_TOO_FEW;
    uint64_t n = (end - table_start) / (sizeof(descriptor) + unit);
    while (n > 0)
    {
        uintptr_t table_end = table_start + n * sizeof(descriptor);
        uintptr_t data_start = (table_end + unit - 1u) & ~(uintptr_t)(unit - 1u);
        if (data_start + n * unit <= end)
            break;
        --n;
    }
    if (n == 0)
        return E_TOO_FEW;
    if (n > MAX_UNITS)
        return E_TOO_LARGE;

    heap_conventional* h = (heap_conventional*)region;
    memset(h, 0, sizeof *h);
    uintptr_t data_start = (table_start + n * sizeof(descriptor) + unit - 1u) & ~(uintptr_t)(unit - 1u);
    h->sz_block_shift = shift;
    h->nr_block_high = (uint8_t)(n >> 16);
    h->nr_block_low = (uint16_t)(n & 0xFFFFu);
    h->mem_offset = (uint32_t)(data_start - start);
    h->stat.sz_total = (uint32_t)(n * unit);
    h->stat.nr_freeblock = 1;
    h->stat.sz_free = h->stat.sz_total;
    h->stat.sz_max_freeblock = h->stat.sz_total;
    h->stat.sz_min_max_freeblock = h->stat.sz_total;
    memset(table(h), 0, (size_t)n * sizeof(descriptor));
    d_set(&table(h)[0], (uint32_t)n, 0, 0, 0);
    h->freeblock_head = 1;
    h->max_freeblock = 1;
    return (int32_t)n;
}

/* A free-list entry is valid when it names a block inside the table. */
static int entry_valid(heap_conventional* h, uint32_t i)
{
    uint32_t n = nr_block(h);
    if (i >= n)
        return 0;
    uint32_t s = d_size(&table(h)[i]);
    return s != 0 && i + s <= n;
}

static void rescan_largest(heap_conventional* h)
{
    uint32_t best = 0;
    uint32_t best_size = 0;
    if (h->freeblock_head != 0)
    {
        uint32_t start = h->freeblock_head - 1u;
        uint32_t i = start;
        uint32_t guard = nr_block(h);
        do
        {
            uint32_t s = d_size(&table(h)[i]);
            if (s > best_size)
            {
                best_size = s;
                best = i + 1u;
            }
            i = d_next(&table(h)[i]);
        } while (i != start && guard-- > 0);
    }
    h->max_freeblock = best;
    h->stat.sz_max_freeblock = best_size << h->sz_block_shift;
    if (h->stat.sz_max_freeblock < h->stat.sz_min_max_freeblock)
        h->stat.sz_min_max_freeblock = h->stat.sz_max_freeblock;
}

static void list_unlink(heap_conventional* h, uint32_t i)
{
    descriptor* d = &table(h)[i];
    uint32_t prev = d_prev(d);
    uint32_t next = d_next(d);
    if (next == i)
        h->freeblock_head = 0;
    else
    {
        d_set_next(&table(h)[prev], next);
        d_set_prev(&table(h)[next], prev);
        if (h->freeblock_head == i + 1u)
            h->freeblock_head = next + 1u;
    }
    h->stat.nr_freeblock -= 1;
}

/* Puts descriptor `to` in the list place of `from`. */
static void list_replace(heap_conventional* h, uint32_t from, uint32_t to)
{
    descriptor* d = &table(h)[from];
    uint32_t prev = d_prev(d);
    uint32_t next = d_next(d);
    if (next == from)
    {
        prev = to;
        next = to;
    }
    else
    {
        d_set_next(&table(h)[prev], to);
        d_set_prev(&table(h)[next], to);
    }
    d_set(&table(h)[to], d_size(&table(h)[to]), 0, prev, next);
    if (h->freeblock_head == from + 1u)
        h->freeblock_head = to + 1u;
    if (h->max_freeblock == from + 1u)
        h->max_freeblock = to + 1u;
}

static int64_t take_block(heap_conventional* h, uint32_t n, int from_head, const char* op)
{
    if (h->freeblock_head == 0)
        return -1;
    uint32_t head = h->freeblock_head - 1u;
    uint32_t start = from_head ? head : d_prev(&table(h)[head]);
    uint32_t i = start;
    uint32_t guard = nr_block(h) + 1u;
    do
    {
        if (!entry_valid(h, i))
        {
            hlog(h, 1, "%s: invalid: %p,%p,%d", op, (void*)h, (void*)&table(h)[i], (int)n);
            return -1;
        }
        descriptor* d = &table(h)[i];
        if (d_used(d))
        {
            hlog(h, 1, "%s: used: %p,%p,%d", op, (void*)h, (void*)d, (int)n);
            return -1;
        }
        uint32_t s = d_size(d);
        if (s >= n)
        {
            uint32_t taken_size = s;
            uint32_t block;
            if (s == n)
            {
                list_unlink(h, i);
                block = i;
            }
            else if (from_head)
            {
                block = i;
                uint32_t rest = i + n;
                d_set(&table(h)[rest], s - n, 0, 0, 0);
                list_replace(h, i, rest);
            }
            else
            {
                d_set_size(d, s - n);
                block = i + s - n;
            }
            d_set(&table(h)[block], n, 1, 0, 0);
            h->stat.sz_free -= n << h->sz_block_shift;
            if ((taken_size << h->sz_block_shift) == h->stat.sz_max_freeblock)
                rescan_largest(h);
            return block;
        }
        i = from_head ? d_next(d) : d_prev(d);
    } while (i != start && guard-- > 0);
    return -1;
}

static int32_t insert_block(heap_conventional* h, uint32_t b, const char* op)
{
    uint32_t n = d_size(&table(h)[b]);
    h->stat.sz_free += n << h->sz_block_shift;
    uint32_t result;
    if (h->freeblock_head == 0)
    {
        d_set(&table(h)[b], n, 0, b, b);
        h->freeblock_head = b + 1u;
        h->stat.nr_freeblock += 1;
        result = b;
    }
    else
    {
        uint32_t head = h->freeblock_head - 1u;
        uint32_t i = head;
        int64_t after = -1;
        uint32_t guard = nr_block(h) + 1u;
        do
        {
            if (!entry_valid(h, i))
            {
                hlog(h, 1, "%s: invalid: %p,%p,%p", op, (void*)h, (void*)&table(h)[i], (void*)&table(h)[b]);
                return E_INSERT_VALID;
            }
            if (d_used(&table(h)[i]))
            {
                hlog(h, 1, "%s: used: %p,%p,%p", op, (void*)h, (void*)&table(h)[i], (void*)&table(h)[b]);
                return E_INSERT_USED;
            }
            if (i > b)
            {
                after = i;
                break;
            }
            i = d_next(&table(h)[i]);
        } while (i != head && guard-- > 0);

        uint32_t prev = after >= 0 ? d_prev(&table(h)[after]) : d_prev(&table(h)[head]);
        uint32_t next = after >= 0 ? (uint32_t)after : head;
        descriptor* pd = &table(h)[prev];
        if (prev < b && prev + d_size(pd) == b)
        {
            d_set_size(pd, d_size(pd) + n);
            result = prev;
        }
        else
        {
            d_set(&table(h)[b], n, 0, prev, next);
            d_set_next(pd, b);
            d_set_prev(&table(h)[next], b);
            h->stat.nr_freeblock += 1;
            if (b < head)
                h->freeblock_head = b + 1u;
            result = b;
        }
        descriptor* rd = &table(h)[result];
        uint32_t following = d_next(rd);
        if (following != result && following == result + d_size(rd))
        {
            uint32_t fs = d_size(&table(h)[following]);
            int was_max = h->max_freeblock == following + 1u;
            list_unlink(h, following);
            d_set_size(rd, d_size(rd) + fs);
            if (was_max)
                h->max_freeblock = result + 1u;
        }
    }
    uint32_t rs = d_size(&table(h)[result]);
    uint32_t max_size = h->max_freeblock != 0 ? d_size(&table(h)[h->max_freeblock - 1u]) : 0;
    if (h->max_freeblock == 0 || rs > max_size || h->max_freeblock == result + 1u)
    {
        h->max_freeblock = result + 1u;
        if ((rs << h->sz_block_shift) > h->stat.sz_max_freeblock)
            h->stat.sz_max_freeblock = rs << h->sz_block_shift;
    }
    return 0;
}

static uint32_t units_for(const heap_conventional* h, int32_t size)
{
    uint32_t u = 1u << h->sz_block_shift;
    return ((uint32_t)size + u - 1u) >> h->sz_block_shift;
}

static void note_alloc(heap_conventional* h, uint32_t n, int32_t size)
{
    h->stat.nr_alloc += 1;
    if ((uint32_t)size > h->stat.max_alloc)
        h->stat.max_alloc = (uint32_t)size;
    h->used_units += n;
    uint32_t used = h->used_units << h->sz_block_shift;
    if (used > h->stat.max_used)
        h->stat.max_used = used;
}

void* heap_conventional_alloc(heap_conventional* h, int32_t size, uint8_t from_head)
{
    if (h == NULL || size < 0)
        return NULL;
    if (size == 0)
        size = 1;
    if (h->freeblock_head == 0)
        return NULL;
    uint32_t n = units_for(h, size);
    int64_t b = take_block(h, n, from_head,
                           from_head ? "heapblock_get_freeblock_from_head" : "heapblock_get_freeblock_from_tail");
    if (b < 0)
        return NULL;
    note_alloc(h, n, size);
    return data(h) + ((size_t)b << h->sz_block_shift);
}

/* The descriptor index of a block pointer, or an error after its message. */
static int64_t check_pointer(heap_conventional* h, void* p, const char* op)
{
    uint8_t* a = (uint8_t*)p;
    uint32_t u = 1u << h->sz_block_shift;
    if (a < data(h))
    {
        hlog(h, 1, "%s: invalid memory(%p)", op, p);
        return E_INVALID;
    }
    size_t offset = (size_t)(a - data(h));
    if (offset & (u - 1u))
    {
        hlog(h, 1, "%s: unaligned memory(%p,%u)", op, p, u);
        return E_UNALIGNED;
    }
    size_t i = offset >> h->sz_block_shift;
    if (i >= nr_block(h) || d_size(&table(h)[i]) > nr_block(h))
    {
        hlog(h, 1, "%s: invalid memory(%p)", op, p);
        return E_INVALID;
    }
    if (!d_used(&table(h)[i]))
    {
        hlog(h, 1, "%s: unallocated memory(%p)", op, p);
        return E_UNALLOCATED;
    }
    return (int64_t)i;
}

int32_t heap_conventional_free(heap_conventional* h, void* p)
{
    if (h == NULL || p == NULL)
        return 0;
    int64_t i = check_pointer(h, p, "free");
    if (i < 0)
        return (int32_t)i;
    descriptor* d = &table(h)[i];
    uint32_t n = d_size(d);
    d_set_used(d, 0);
    int32_t r = insert_block(h, (uint32_t)i, "heapblock_insert");
    if (r < 0)
        return r;
    h->stat.nr_free += 1;
    h->used_units -= n;
    return 0;
}

/* The free block that ends exactly at b, or that starts exactly at e: its size, 0 if none. */
static int neighbour_sizes(heap_conventional* h, uint32_t b, uint32_t old, uint32_t* below, uint32_t* above)
{
    *below = 0;
    *above = 0;
    if (h->freeblock_head == 0)
        return 1;
    uint32_t head = h->freeblock_head - 1u;
    uint32_t i = head;
    uint32_t guard = nr_block(h) + 1u;
    do
    {
        if (!entry_valid(h, i))
        {
            hlog(h, 1, "%s: invalid: %p,%p,%p", "heapblock_realloc", (void*)h, (void*)&table(h)[i], (void*)&table(h)[b]);
            return 0;
        }
        if (d_used(&table(h)[i]))
        {
            hlog(h, 1, "%s: used: %p,%p,%p", "heapblock_realloc", (void*)h, (void*)&table(h)[i], (void*)&table(h)[b]);
            return 0;
        }
        uint32_t s = d_size(&table(h)[i]);
        if (i + s == b)
            *below = s;
        if (i == b + old)
            *above = s;
        i = d_next(&table(h)[i]);
    } while (i != head && guard-- > 0);
    return 1;
}

static int64_t heapblock_realloc(heap_conventional* h, uint32_t b, uint32_t old, uint32_t n, int from_head)
{
    const char* op = from_head ? "heapblock_get_freeblock_from_head" : "heapblock_get_freeblock_from_tail";
    if (n > old)
    {
        uint32_t below, above;
        if (!neighbour_sizes(h, b, old, &below, &above))
            return -1;
        if (below + old + above < n)
        {
            uint32_t min_before = h->stat.sz_min_max_freeblock;
            int64_t fresh = take_block(h, n, from_head, op);
            if (fresh < 0)
                return -1;
            d_set_used(&table(h)[b], 0);
            if (insert_block(h, b, "heapblock_insert") < 0)
                return -1;
            h->stat.sz_min_max_freeblock =
                min_before < h->stat.sz_max_freeblock ? min_before : h->stat.sz_max_freeblock;
            return fresh;
        }
    }
    d_set_used(&table(h)[b], 0);
    if (insert_block(h, b, "heapblock_insert") < 0)
        return -1;
    int64_t fresh = take_block(h, n, from_head, op);
    if (fresh < 0)
        hlog(h, 1, "%s: bad newblock is null: %p", "heapblock_realloc", (void*)h);
    return fresh;
}

void* heap_conventional_reallocate(heap_conventional* h, void* p, int32_t size, uint8_t from_head)
{
    if (h == NULL || size < 0)
        return NULL;
    if (size == 0)
        size = 1;
    if (p == NULL)
        return heap_conventional_alloc(h, size, from_head);
    int64_t i = check_pointer(h, p, "reallocate");
    if (i < 0)
        return NULL;
    uint32_t old = d_size(&table(h)[i]);
    uint32_t n = units_for(h, size);
    int64_t b = heapblock_realloc(h, (uint32_t)i, old, n, from_head);
    if (b < 0)
        return NULL;
    uint8_t* fresh = data(h) + ((size_t)b << h->sz_block_shift);
    if (b != i)
        memmove(fresh, p, (size_t)(old < n ? old : n) << h->sz_block_shift);
    h->stat.nr_free += 1;
    h->used_units -= old;
    note_alloc(h, n, size);
    return fresh;
}

int32_t heap_conventional_fini(heap_conventional* h, uint8_t report)
{
    if (h == NULL)
        return 0;
    uint32_t n = nr_block(h);
    if (h->stat.nr_freeblock == 1 && h->freeblock_head != 0 && d_size(&table(h)[h->freeblock_head - 1u]) == n)
    {
        if (h->used_units != 0)
        {
            hlog(h, 1, "%s: current used: %p,%u", kFiniTag, (void*)h, h->used_units);
            return E_CURRENT_USED;
        }
        if (h->freeblock_head != 1)
        {
            hlog(h, 1, "%s: bad index: %p,%u(%p)", kFiniTag, (void*)h, h->freeblock_head - 1u,
                 (void*)&table(h)[h->freeblock_head - 1u]);
            return E_BAD_INDEX;
        }
        return 0;
    }
    uint32_t count = 0, bytes = 0;
    for (uint32_t i = 0; i < n;)
    {
        descriptor* d = &table(h)[i];
        uint32_t s = d_size(d);
        if (s == 0)
            break;
        if (d_used(d))
        {
            hlog(h, 2, "shutdown: used memory: addr=%p, size=%08x", (void*)(data(h) + ((size_t)i << h->sz_block_shift)),
                 s << h->sz_block_shift);
            count += 1;
            bytes += s << h->sz_block_shift;
        }
        i += s;
    }
    hlog(h, 2, "shutdown: nr_leak=%u, sz_leak=%u(%x)", count, bytes, bytes);
    if (report)
        hlog(h, 1, "shutdown: found memory leak");
    return E_LEAK;
}

int32_t heap_conventional_ctrl(heap_conventional* h, int command, void* argument)
{
    if (h == NULL)
        return 0;
    switch (command)
    {
    case 0:
    {
        heap_conventional_stat** out = (heap_conventional_stat**)argument;
        if (out != NULL && *out != NULL)
        {
            memcpy(*out, &h->stat, sizeof h->stat);
            return 0;
        }
    }
        /* a null area resets the peaks */
        __attribute__((fallthrough));
    case 1:
        h->stat.sz_min_max_freeblock = h->stat.sz_total;
        h->stat.max_alloc = 0;
        h->stat.max_used = 0;
        return 0;
    case 2:
        h->log = (heap_conventional_log)argument;
        return 0;
    case 3:
        if (argument != NULL)
            *(heap_conventional_log*)argument = h->log;
        return 0;
    case 4:
    {
        if (h->log == NULL)
            return 0;
        uint32_t n = nr_block(h);
        hlog(h, 3, "head=%p, mem=%p, sz_block=%06x, nr_block=%06x", (void*)h, (void*)data(h), 1u << h->sz_block_shift, n);
        hlog(h, 3, "nr_alloc=%d, nr_free=%d, max_alloc=%08x, max_used=%08x", h->stat.nr_alloc, h->stat.nr_free,
             h->stat.max_alloc, h->stat.max_used);
        for (uint32_t i = 0; i < n;)
        {
            descriptor* d = &table(h)[i];
            uint32_t s = d_size(d);
            if (s == 0)
                break;
            hlog(h, 3, "stat=%s, addr=%p, size=%08x", d_used(d) ? "USED" : "FREE",
                 (void*)(data(h) + ((size_t)i << h->sz_block_shift)), s << h->sz_block_shift);
            i += s;
        }
        return 0;
    }
    default:
        hlog(h, 2, "invalid command %x", (unsigned)command);
        return 0;
    }
}

size_t heap_conventional_block_size(heap_conventional* h, void* p)
{
    if (h == NULL || p == NULL || (uint8_t*)p < data(h))
        return 0;
    size_t offset = (size_t)((uint8_t*)p - data(h));
    size_t i = offset >> h->sz_block_shift;
    if ((offset & ((1u << h->sz_block_shift) - 1u)) || i >= nr_block(h) || !d_used(&table(h)[i]))
        return 0;
    return (size_t)d_size(&table(h)[i]) << h->sz_block_shift;
}
