/* The descriptor table: a fixed array of entries carved at boot. A live entry stores its whole id
   {index, type, sequence}, so a stale id never names a newer object; every live entry sits on one
   list per owner and type, so an owner's objects can be released at once. Release functions
   always run outside the table mutex. */
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

static const char kUnit[] = "ozv-desc";

#define NR_OWNER 4
#define NR_TYPE 63
#define HEAD_BITS 18

static struct
{
    ozv_desc_entry* entries;
    uint32_t free_head; /* index + 1, 0 for none */
    /* 4 owners x 63 types of 18-bit heads (index + 1), packed end to end. */
    uint8_t heads[(NR_OWNER * NR_TYPE * HEAD_BITS + 7) / 8 + 4];
    int32_t mutex;
    uint8_t owner;
    uint32_t count;
    uint32_t counter;
} g;

static uint32_t get_head(uint32_t owner, uint32_t type)
{
    uint32_t bit = (owner * NR_TYPE + (type - 1u)) * HEAD_BITS;
    uint32_t v = 0;
    for (uint32_t k = 0; k < HEAD_BITS; ++k)
        if (g.heads[(bit + k) >> 3] & (1u << ((bit + k) & 7u)))
            v |= 1u << k;
    return v;
}

static void set_head(uint32_t owner, uint32_t type, uint32_t value)
{
    uint32_t bit = (owner * NR_TYPE + (type - 1u)) * HEAD_BITS;
    for (uint32_t k = 0; k < HEAD_BITS; ++k)
    {
        uint8_t mask = (uint8_t)(1u << ((bit + k) & 7u));
        if (value & (1u << k))
            g.heads[(bit + k) >> 3] |= mask;
        else
            g.heads[(bit + k) >> 3] &= (uint8_t)~mask;
    }
}

static void lock(void)
{
    if (g.mutex > 0)
        ozv_mutex_lock(g.mutex);
}

static void unlock(void)
{
    if (g.mutex > 0)
        ozv_mutex_unlock(g.mutex);
}

static int32_t release_nothing(void* value)
{
    (void)value;
    return 0;
}

/* Puts entry i at the front of its owner's list for its type. */
static void list_push(uint32_t i)
{
    ozv_desc_entry* e = &g.entries[i];
    uint32_t type = OZV_DESC_TYPE(e->id);
    uint32_t head = get_head(e->owner, type);
    e->prev = 0;
    e->next = head;
    if (head != 0)
        g.entries[head - 1u].prev = i + 1u;
    set_head(e->owner, type, i + 1u);
}

static void list_unlink(uint32_t i)
{
    ozv_desc_entry* e = &g.entries[i];
    uint32_t type = OZV_DESC_TYPE(e->id);
    if (e->prev != 0)
        g.entries[e->prev - 1u].next = e->next;
    else
        set_head(e->owner, type, e->next);
    if (e->next != 0)
        g.entries[e->next - 1u].prev = e->prev;
    e->prev = e->next = 0;
}

uint8_t* ozv_desc_boot(uint8_t* cursor, uint32_t nr_desc)
{
    memset(&g, 0, sizeof g);
    g.count = nr_desc + 4u;
    g.entries = (ozv_desc_entry*)cursor;
    memset(g.entries, 0, (size_t)g.count * sizeof(ozv_desc_entry));
    static const uint32_t kReserved[4] = {OZV_DESC_STDIN, OZV_DESC_STDOUT, OZV_DESC_STDERR, OZV_DESC_ALARM_THREAD};
    for (uint32_t i = 0; i < 4; ++i)
    {
        g.entries[i].id = kReserved[i];
        g.entries[i].release = release_nothing;
        g.entries[i].owner = 0;
        list_push(i);
    }
    for (uint32_t i = 4; i < g.count; ++i)
    {
        g.entries[i].id = i;
        g.entries[i].next = i + 1u < g.count ? i + 2u : 0;
    }
    g.free_head = g.count > 4 ? 5u : 0u;
    ozv_log_info("desc", "boot: nr_desc=%u", nr_desc);
    return cursor + (size_t)g.count * sizeof(ozv_desc_entry);
}

void ozv_desc_start(void)
{
    int32_t m = ozv_mutex_create();
    if (m <= 0)
        ozv_log_fatal("desc", "start: cannot create mutex");
    g.mutex = m;
}

void ozv_desc_shutdown(void)
{
    int32_t m = g.mutex;
    if (m <= 0)
        return;
    if (desc_lookup(m) == NULL)
        ozv_assert_fail(kUnit, __LINE__, "ozv_desc_shutdown");
    g.mutex = 0;
    ozv_mutex_destroy(m);
}

ozv_desc_entry* desc_lookup(int32_t id)
{
    uint32_t i = OZV_DESC_INDEX(id);
    if (g.entries == NULL || i >= g.count)
        return NULL;
    ozv_desc_entry* e = &g.entries[i];
    return e->id == (uint32_t)id ? e : NULL;
}

ozv_desc_entry* ozv_desc_lookup(int32_t id)
{
    return desc_lookup(id);
}

void desc_slot_set(ozv_desc_entry* entry, ozv_desc_release release, void* value)
{
    entry->value = value;
    entry->release = release != NULL ? release : release_nothing;
}

void ozv_desc_entry_init(ozv_desc_entry* entry, ozv_desc_release release, void* value)
{
    desc_slot_set(entry, release, value);
}

int32_t ozv_desc_alloc(int type, ozv_desc_release release, void* value)
{
    if (g.entries == NULL || type < 1 || type > NR_TYPE)
        return 0;
    lock();
    if (g.free_head == 0)
    {
        unlock();
        return 0;
    }
    uint32_t i = g.free_head - 1u;
    ozv_desc_entry* e = &g.entries[i];
    g.free_head = e->next;
    e->releasing = 0;
    g.counter += 1;
    if (g.counter == 0)
        g.counter = 1;
    e->id = i | ((uint32_t)type & 63u) << 17 | (g.counter & 255u) << 23;
    desc_slot_set(e, release, value);
    e->owner = g.owner;
    list_push(i);
    int32_t id = (int32_t)e->id;
    unlock();
    return id;
}

static void push_free(uint32_t i)
{
    ozv_desc_entry* e = &g.entries[i];
    e->id = i;
    e->prev = 0;
    e->next = g.free_head;
    g.free_head = i + 1u;
}

int32_t ozv_desc_free(int32_t id)
{
    lock();
    ozv_desc_entry* e = desc_lookup(id);
    if (e == NULL)
    {
        unlock();
        ozv_log_warning("desc", "free: invalid desc %08x", (uint32_t)id);
        return 0;
    }
    if (e->releasing)
    {
        unlock();
        return 0;
    }
    void* value = e->value;
    ozv_desc_release release = e->release;
    uint32_t i = (uint32_t)(e - g.entries);
    list_unlink(i);
    push_free(i);
    unlock();
    return release(value);
}

int ozv_desc_refer(int32_t id, void** value)
{
    ozv_desc_entry* e = desc_lookup(id);
    if (e == NULL)
        return 0;
    if (value != NULL)
        *value = e->value;
    return 1;
}

int ozv_desc_checked(int32_t id, int type, const char* module, const char* operation, const char* wrong_type_format,
                     const char* unknown_format, void** value)
{
    if (OZV_DESC_TYPE(id) != (uint32_t)type)
    {
        ozv_log_warning(module, wrong_type_format, operation, (uint32_t)id);
        return 0;
    }
    if (!ozv_desc_refer(id, value))
    {
        ozv_log_warning(module, unknown_format, operation, (uint32_t)id);
        return 0;
    }
    return 1;
}

int ozv_desc_bind(int32_t id, ozv_desc_release release, void* value)
{
    lock();
    ozv_desc_entry* e = desc_lookup(id);
    if (e != NULL)
        desc_slot_set(e, release, value);
    unlock();
    return e != NULL;
}

int ozv_desc_pid(int owner)
{
    if (owner < 0 || owner >= NR_OWNER)
        ozv_log_fatal("desc", "pid: bad pid %d", owner);
    lock();
    int previous = g.owner;
    g.owner = (uint8_t)owner;
    unlock();
    return previous;
}

void ozv_desc_kill(int owner)
{
    if (owner < 0 || owner >= NR_OWNER)
        ozv_log_fatal("desc", "kill: bad pid %d", owner);
    /* Detach every list of the owner, highest type first, newest entry first within a type. */
    lock();
    uint32_t chain_head = 0;
    uint32_t chain_tail = 0;
    for (uint32_t type = NR_TYPE; type >= 1; --type)
    {
        uint32_t head = get_head((uint32_t)owner, type);
        if (head == 0)
            continue;
        set_head((uint32_t)owner, type, 0);
        for (uint32_t i = head; i != 0; i = g.entries[i - 1u].next)
            g.entries[i - 1u].releasing = 1;
        if (chain_tail != 0)
        {
            g.entries[chain_tail - 1u].next = head;
            g.entries[head - 1u].prev = chain_tail;
        }
        else
            chain_head = head;
        uint32_t t = head;
        while (g.entries[t - 1u].next != 0)
            t = g.entries[t - 1u].next;
        chain_tail = t;
    }
    unlock();
    for (uint32_t i = chain_head; i != 0; i = g.entries[i - 1u].next)
        g.entries[i - 1u].release(g.entries[i - 1u].value);
    lock();
    for (uint32_t i = chain_head; i != 0;)
    {
        uint32_t next = g.entries[i - 1u].next;
        g.entries[i - 1u].releasing = 0;
        push_free(i - 1u);
        i = next;
    }
    unlock();
}
