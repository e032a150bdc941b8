/* The name-resolution cache: a few recent answers shared by all threads, re-checked when they
   grow old, with one resolver at a time per name: a thread asking for a name that another thread
   is resolving waits for that answer. Entries are numbered 1 to 16 and linked by number. */
#include <string.h>

#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

enum
{
    ST_RESOLVED = 0,
    ST_REVERSE_FAILED = 1,
    ST_FORWARD_FAILED = 2,
    ST_REVERSE_BUSY = 3,
    ST_FORWARD_BUSY = 4
};

static const char kModule[] = "addrinfo-cache";

static void trace(const addrinfo_cache* cache, const char* format, ...)
{
    if (!cache->trace)
        return;
    va_list args;
    va_start(args, format);
    ozv_log_vprint(OZV_LOG_INFO, kModule, format, args);
    va_end(args);
}

static uint32_t default_now(void)
{
    return (uint32_t)(ozv_time_get_tick() >> 10);
}

uint32_t addrinfo_hash(const char* name)
{
    uint32_t h = 0;
    if (name == NULL)
        return 0;
    for (const signed char* p = (const signed char*)name; *p != 0; ++p)
        h = h * 29u + (uint32_t)(int32_t)*p;
    return h;
}

int addrinfo_parse_dotted(const char* text, uint32_t* addr)
{
    uint8_t bytes[4];
    int parts = 0;
    int32_t current = -1;
    const char* p = text;
    for (;; ++p)
    {
        char c = *p;
        if (c >= '0' && c <= '9')
        {
            current = (current < 0 ? 0 : current * 10) + (c - '0');
            if (current > 255)
                return -1;
        }
        else if (c == '.')
        {
            if (current < 0 || parts == 3)
                return -1;
            bytes[parts++] = (uint8_t)current;
            current = -1;
        }
        else
            break;
    }
    if (*p == '\0')
    {
        if (parts != 3 || current < 0)
            return -1;
        bytes[3] = (uint8_t)current;
        memcpy(addr, bytes, 4);
        return 1;
    }
    return ozv_isalpha((unsigned char)*p) || *p == '-' ? 0 : -1;
}

static addrinfo_entry* at(addrinfo_cache* cache, uint8_t index)
{
    return index != 0 ? &cache->entries[index - 1] : NULL;
}

/* ---- Lists ---- */

static void push_free(addrinfo_cache* cache, addrinfo_entry* e)
{
    e->prev = 0;
    e->next = cache->free_head;
    cache->free_head = e->index;
}

static addrinfo_entry* pop_free(addrinfo_cache* cache)
{
    addrinfo_entry* e = at(cache, cache->free_head);
    if (e != NULL)
        cache->free_head = e->next;
    return e;
}

static void unlink_entry(addrinfo_cache* cache, addrinfo_entry* e, uint8_t* head, uint8_t* tail)
{
    if (e->prev != 0)
        at(cache, e->prev)->next = e->next;
    else
        *head = e->next;
    if (e->next != 0)
        at(cache, e->next)->prev = e->prev;
    else if (tail != NULL)
        *tail = e->prev;
    e->prev = e->next = 0;
}

static void push_head(addrinfo_cache* cache, addrinfo_entry* e, uint8_t* head, uint8_t* tail)
{
    e->prev = 0;
    e->next = *head;
    if (*head != 0)
        at(cache, *head)->prev = e->index;
    else if (tail != NULL)
        *tail = e->index;
    *head = e->index;
}

static void unlink_resolved(addrinfo_cache* cache, addrinfo_entry* e)
{
    unlink_entry(cache, e, &cache->resolved_head, &cache->resolved_tail);
}

static void push_resolved(addrinfo_cache* cache, addrinfo_entry* e)
{
    push_head(cache, e, &cache->resolved_head, &cache->resolved_tail);
}

static void unlink_busy(addrinfo_cache* cache, addrinfo_entry* e)
{
    unlink_entry(cache, e, &cache->busy_head, NULL);
}

int32_t addrinfo_cache_init(addrinfo_cache* cache, uint32_t entries, uint32_t lifetime, uint8_t trace_flag)
{
    memset(cache, 0, sizeof *cache);
    uint32_t n = entries & 0xFFu;
    cache->nr_entry = (uint8_t)(n > ADDRINFO_MAX_ENTRY ? ADDRINFO_MAX_ENTRY : n);
    cache->lifetime = lifetime == 0 ? 1 : (uint16_t)((lifetime * 1000u + 1023u) / 1024u);
    cache->trace = trace_flag;
    cache->now = default_now;
    for (uint8_t i = 1; i <= ADDRINFO_MAX_ENTRY; ++i)
        cache->entries[i - 1].index = i;
    for (uint8_t i = cache->nr_entry; i >= 1; --i)
        push_free(cache, at(cache, i));
    int32_t cs = ozv_cond_state_create();
    if (cs <= 0)
        return NET_E(SC_NOMEM);
    cache->cond_state = cs;
    return 0;
}

void addrinfo_cache_fini(addrinfo_cache* cache)
{
    if (cache->cond_state > 0)
        ozv_cond_state_destroy(cache->cond_state);
    cache->cond_state = 0;
}

/* ---- One lookup ---- */

typedef struct lookup
{
    addrinfo_cache* cache;
    int forward;
    uint32_t addr_in;
    const char* name_in;
    uint32_t hash;
    uint32_t* addr_out;
    char* name_out;
    int32_t name_size;
    addrinfo_resolver resolver;
} lookup;

static int matches(const lookup* k, const addrinfo_entry* e)
{
    if (k->forward)
    {
        if (e->state != ST_RESOLVED && e->state != ST_FORWARD_FAILED && e->state != ST_FORWARD_BUSY)
            return 0;
        return e->hash == k->hash && strncmp(e->name, k->name_in, ADDRINFO_NAME_SIZE) == 0;
    }
    if (e->state != ST_RESOLVED && e->state != ST_REVERSE_FAILED && e->state != ST_REVERSE_BUSY)
        return 0;
    return e->addr == k->addr_in;
}

static void fill_outputs(const lookup* k, const addrinfo_entry* e)
{
    if (k->forward)
        *k->addr_out = e->addr;
    else
        ozv_strlcpy(k->name_out, e->name, k->name_size);
}

/* The resolver with its trace lines; the answer goes to addr or name. */
static int invoke_resolver(const lookup* k, uint32_t* addr, char* name, int32_t size)
{
    if (k->forward)
    {
        int ok = k->resolver(addr, (char*)k->name_in, 0);
        if (ok)
            trace(k->cache, "invoke_resolver(%s)=%{ip4}", k->name_in, *addr);
        else
            trace(k->cache, "invoke_resolver(%s) FAILED", k->name_in);
        return ok;
    }
    uint32_t a = k->addr_in;
    int ok = k->resolver(&a, name, size);
    if (ok)
        trace(k->cache, "invoke_resolver(%{ip4})=%s", k->addr_in, name);
    else
        trace(k->cache, "invoke_resolver(%{ip4}) FAILED", k->addr_in);
    return ok;
}

static int resolve_direct(const lookup* k)
{
    return invoke_resolver(k, k->addr_out, k->name_out, k->name_size);
}

/* Resolves an entry's name again without the cache. */
static int resolve_test(const lookup* k, const addrinfo_entry* e, uint32_t* addr)
{
    int kind = addrinfo_parse_dotted(e->name, addr);
    if (kind != 0)
        return kind > 0;
    char name[ADDRINFO_NAME_SIZE];
    memcpy(name, e->name, sizeof name);
    return k->resolver(addr, name, 0);
}

static void expire_stale(const lookup* k, uint32_t now)
{
    addrinfo_cache* cache = k->cache;
    uint32_t life = cache->lifetime * (k->forward ? 1u : 2u);
    addrinfo_entry* e = at(cache, cache->resolved_head);
    while (e != NULL)
    {
        addrinfo_entry* next = at(cache, e->next);
        if (e->time + life < now)
        {
            uint32_t a = 0;
            if (!resolve_test(k, e, &a))
            {
                trace(cache, "[%02d]: expired, resolve_test(%s) FAILED", e->index, e->name);
                unlink_resolved(cache, e);
                push_free(cache, e);
            }
            else if (a == e->addr)
            {
                trace(cache, "[%02d]: %s, resolve_test(%s)=%{ip4}/entry=%{ip4}", e->index, "revived", e->name, a,
                      e->addr);
                e->time = now;
            }
            else
            {
                trace(cache, "[%02d]: %s, resolve_test(%s)=%{ip4}/entry=%{ip4}", e->index, "expired", e->name, a,
                      e->addr);
                unlink_resolved(cache, e);
                push_free(cache, e);
            }
        }
        e = next;
    }
}

/* Files a finished entry: a duplicate of a resolved pair gives its time to that pair and goes
   back to the free list; otherwise it becomes the newest resolved entry. */
static void validate(addrinfo_cache* cache, addrinfo_entry* e)
{
    for (addrinfo_entry* o = at(cache, cache->resolved_head); o != NULL; o = at(cache, o->next))
    {
        if (o != e && o->addr == e->addr && strncmp(o->name, e->name, ADDRINFO_NAME_SIZE) == 0)
        {
            trace(cache, "[%02d]: redundant [%02d](%s,%{ip4}), invalidated", e->index, o->index, o->name, o->addr);
            o->time = e->time;
            unlink_resolved(cache, o);
            push_resolved(cache, o);
            push_free(cache, e);
            return;
        }
    }
    trace(cache, "[%02d]: validated(%s,%{ip4})", e->index, e->name, e->addr);
    push_resolved(cache, e);
}

/* Waits, under the lock, for another thread's resolution of the entry: 1 with the outputs filled,
   0 when it failed, -1 when this thread cannot wait (the lock is then released). */
static int wait_until_entry_resolved(const lookup* k, addrinfo_entry* e)
{
    addrinfo_cache* cache = k->cache;
    for (;;)
    {
        switch (e->state)
        {
        case ST_REVERSE_BUSY:
        case ST_FORWARD_BUSY:
        {
            if (e->state == ST_REVERSE_BUSY)
                trace(cache, "[%02d]: another thread is resolving(%{ip4})", e->index, e->addr);
            else
                trace(cache, "[%02d]: another thread is resolving(%s)", e->index, e->name);
            e->nr_waiter += 1;
            int32_t woken = ozv_cond_state_wait(cache->cond_state, 0);
            e->nr_waiter -= 1;
            if (woken < 0)
            {
                /* Not a library thread: it cannot wait, so it resolves on its own. */
                ozv_cond_state_unlock(cache->cond_state);
                return -1;
            }
            break;
        }
        case ST_RESOLVED:
            fill_outputs(k, e);
            trace(cache, "[%02d]: another thread resolved(%s,%{ip4})", e->index, e->name, e->addr);
            if (e->nr_waiter == 0)
            {
                unlink_busy(cache, e);
                validate(cache, e);
            }
            return 1;
        case ST_REVERSE_FAILED:
        case ST_FORWARD_FAILED:
            if (e->state == ST_REVERSE_FAILED)
                trace(cache, "[%02d]: another thread failed to resolve(%{ip4})", e->index, e->addr);
            else
                trace(cache, "[%02d]: another thread failed to resolve(%s)", e->index, e->name);
            if (e->nr_waiter == 0)
            {
                unlink_busy(cache, e);
                push_free(cache, e);
            }
            return 0;
        default:
            ozv_assert_fail("net-addrinfo-cache", __LINE__, "cache_wait_until_entry_resolved");
        }
    }
}

int addrinfo_cache_lookup(addrinfo_cache* cache, int use_cache, uint32_t addr_in, const char* name_in,
                          uint32_t* addr_out, char* name_out, int32_t name_size, addrinfo_resolver resolver)
{
    lookup k = {cache, name_in != NULL, addr_in, name_in, 0, addr_out, name_out,
                name_size > ADDRINFO_NAME_SIZE ? ADDRINFO_NAME_SIZE : name_size, resolver};
    if (cache->nr_entry == 0)
    {
        trace(cache, "cache disabled");
        return resolve_direct(&k);
    }
    k.hash = addrinfo_hash(name_in);
    uint32_t now = cache->now();
    ozv_cond_state_lock(cache->cond_state);
    expire_stale(&k, now);

    if (use_cache)
    {
        for (addrinfo_entry* e = at(cache, cache->resolved_head); e != NULL; e = at(cache, e->next))
        {
            if (!matches(&k, e))
                continue;
            fill_outputs(&k, e);
            trace(cache, "[%02d]: cache hit(%s,%{ip4})", e->index, e->name, e->addr);
            unlink_resolved(cache, e);
            push_resolved(cache, e);
            ozv_cond_state_unlock(cache->cond_state);
            return 1;
        }
    }
    for (addrinfo_entry* e = at(cache, cache->busy_head); e != NULL; e = at(cache, e->next))
    {
        if (!matches(&k, e))
            continue;
        int r = wait_until_entry_resolved(&k, e);
        if (r < 0)
            return resolve_direct(&k);
        ozv_cond_state_unlock(cache->cond_state);
        return r;
    }

    addrinfo_entry* e = pop_free(cache);
    if (e != NULL)
        trace(cache, "[%02d]: allocate free entry", e->index);
    else if ((e = at(cache, cache->resolved_tail)) != NULL)
    {
        unlink_resolved(cache, e);
        trace(cache, "[%02d]: reuse oldest entry", e->index);
    }
    else
    {
        trace(cache, "cannot find reusable entry, cache abandoned");
        ozv_cond_state_unlock(cache->cond_state);
        return resolve_direct(&k);
    }

    if (k.forward)
    {
        trace(cache, "[%02d]: begin resolving(%s)", e->index, name_in);
        ozv_strlcpy(e->name, name_in, ADDRINFO_NAME_SIZE);
        e->hash = k.hash;
        e->addr = 0;
        e->state = ST_FORWARD_BUSY;
    }
    else
    {
        trace(cache, "[%02d]: begin resolving(%{ip4})", e->index, addr_in);
        e->addr = addr_in;
        e->name[0] = '\0';
        e->hash = 0;
        e->state = ST_REVERSE_BUSY;
    }
    e->nr_waiter = 0;
    push_head(cache, e, &cache->busy_head, NULL);
    ozv_cond_state_unlock(cache->cond_state);

    uint32_t answer = 0;
    char name[ADDRINFO_NAME_SIZE];
    name[0] = '\0';
    int ok = invoke_resolver(&k, &answer, name, ADDRINFO_NAME_SIZE);

    ozv_cond_state_lock(cache->cond_state);
    if (ok)
    {
        if (k.forward)
            e->addr = answer;
        else
        {
            ozv_strlcpy(e->name, name, ADDRINFO_NAME_SIZE);
            e->hash = addrinfo_hash(e->name);
        }
        e->time = now;
    }
    if (k.forward)
        trace(cache, "[%02d]: end resolving(%s)", e->index, name_in);
    else
        trace(cache, "[%02d]: end resolving(%{ip4})", e->index, addr_in);
    if (e->nr_waiter > 0)
    {
        e->state = ok ? ST_RESOLVED : (k.forward ? ST_FORWARD_FAILED : ST_REVERSE_FAILED);
        ozv_cond_state_broadcast(cache->cond_state);
    }
    else
    {
        unlink_busy(cache, e);
        if (ok)
        {
            e->state = ST_RESOLVED;
            validate(cache, e);
        }
        else
            push_free(cache, e);
    }
    if (ok)
        fill_outputs(&k, e);
    ozv_cond_state_unlock(cache->cond_state);
    return ok;
}
