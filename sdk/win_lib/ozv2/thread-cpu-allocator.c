/* Spreads pool threads over the processors of the affinity mask: the processors form a ring
   ordered by load, smallest first from head ("prev" leads to larger loads, "next" to smaller);
   a processor that gains a thread goes behind every processor of the same load, one that loses
   a thread goes ahead of them, so takes rotate through processors of equal load. */
#include "sdk/win_lib/ozv2/thread-internal.h"

static int in_mask(const cpu_allocator* a, int32_t p)
{
    return p >= 0 && p < 64 && a->cpu[p].next != -1;
}

void cpu_allocator_init(cpu_allocator* a, uint32_t mask_low, uint32_t mask_high)
{
    uint64_t mask = ((uint64_t)mask_high << 32) | mask_low;
    for (int i = 0; i < 64; ++i)
    {
        a->cpu[i].next = -1;
        a->cpu[i].prev = -1;
    }
    a->head = -1;
    int32_t higher = -1; /* the next higher processor found so far, scanning down */
    int32_t highest = -1;
    for (int32_t i = 63; i >= 0; --i)
    {
        if (!(mask & ((uint64_t)1 << i)))
            continue;
        if (highest < 0)
            highest = i;
        a->cpu[i].prev = (int8_t)(higher >= 0 ? higher : i);
        if (higher >= 0)
            a->cpu[higher].next = (int8_t)i;
        higher = i;
    }
    if (higher < 0)
        return;
    a->head = higher;
    a->cpu[highest].prev = (int8_t)higher;
    a->cpu[higher].next = (int8_t)highest;
}

static void unlink_cpu(cpu_allocator* a, int32_t p)
{
    int32_t up = a->cpu[p].prev;
    int32_t down = a->cpu[p].next;
    if (up == p)
        return; /* the only element */
    a->cpu[down].prev = (int8_t)up;
    a->cpu[up].next = (int8_t)down;
    if (a->head == p)
        a->head = up;
}

/* Puts p into the ring just below `above` (p then leads up to `above`). */
static void link_below(cpu_allocator* a, int32_t p, int32_t above)
{
    int32_t down = a->cpu[above].next;
    a->cpu[p].prev = (int8_t)above;
    a->cpu[p].next = (int8_t)down;
    a->cpu[down].prev = (int8_t)p;
    a->cpu[above].next = (int8_t)p;
}

/* Re-sorts p: after every processor whose load is below its own (ties_before: also equal). */
static void resort(cpu_allocator* a, int32_t p, int ties_before)
{
    int32_t count = 0;
    for (int i = 0; i < 64; ++i)
        count += a->cpu[i].next != -1;
    if (count <= 1)
        return;
    unlink_cpu(a, p);
    int32_t head = a->head;
    int32_t x = head;
    uint16_t load = a->cpu[p].load;
    /* Walk up from head past the processors that stay ahead of p. */
    for (int32_t steps = 0; steps < count - 1; ++steps)
    {
        uint16_t l = a->cpu[x].load;
        int ahead = ties_before ? l <= load : l < load;
        if (!ahead)
            break;
        x = a->cpu[x].prev;
        if (x == head)
        {
            x = -1;
            break;
        }
    }
    if (x == -1)
    {
        /* p is the largest: it goes between the last element and head. */
        link_below(a, p, head);
        return;
    }
    link_below(a, p, x);
    if (x == head)
        a->head = p;
}

int32_t cpu_allocator_take(cpu_allocator* a)
{
    int32_t p = a->head;
    if (p < 0)
        return -1;
    a->cpu[p].load += 1;
    resort(a, p, 1);
    return p;
}

int cpu_allocator_add(cpu_allocator* a, int32_t processor)
{
    if (!in_mask(a, processor))
        return 0;
    a->cpu[processor].load += 1;
    resort(a, processor, 1);
    return 1;
}

int cpu_allocator_remove(cpu_allocator* a, int32_t processor)
{
    if (!in_mask(a, processor))
        return 0;
    if (a->cpu[processor].load > 0)
        a->cpu[processor].load -= 1;
    resort(a, processor, 0);
    return 1;
}
