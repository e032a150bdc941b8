/* Stand-in for the logger buffer manager of the property-tree and file-system subsystem, which is
   not built yet: the least it must do for the buffered output and its dispatching thread. It keeps
   the buffered outputs in a list, wakes the dispatcher when one has readable data, hands the
   dispatcher each output's readable regions and releases them once written. */
#include <string.h>

#include "sdk/win_lib/ozv2/logger-internal.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

struct logger_buffer_manager_entry
{
    logger_buffer* buffer;
    logger_buffer_manager_entry* next;
    logger_buffer_manager_entry* next_ready;
    void* user;
    void (*release)(void* user);
    int32_t pending;
    uint16_t capacity;
    uint8_t closing;
    ozv_iovec regions[];
};

static struct
{
    logger_buffer_manager_entry* entries;
    logger_buffer_manager_entry* ready;
    int32_t cond_state;
    uint8_t exit;
} g;

int32_t logger_buffer_manager_init(void)
{
    memset(&g, 0, sizeof g);
    g.cond_state = ozv_cond_state_create();
    return g.cond_state > 0 ? 0 : OZV_RESULT(OZV_FAC_COND_STATE, SC_NOMEM);
}

static void signal_flusher(void)
{
    ozv_cond_state_lock(g.cond_state);
    ozv_cond_state_signal(g.cond_state);
    ozv_cond_state_unlock(g.cond_state);
}

logger_buffer_manager_entry* logger_buffer_manager_add(uint8_t shift, uint32_t nr_block, void* user,
                                                       void (*release)(void* user))
{
    size_t size = sizeof(logger_buffer_manager_entry) + (size_t)nr_block * sizeof(ozv_iovec);
    logger_buffer_manager_entry* e = (logger_buffer_manager_entry*)ozv_gheap_alloc(NULL, size, 0);
    if (e == NULL)
        return NULL;
    memset(e, 0, size);
    e->buffer = logger_buffer_create(shift, nr_block);
    if (e->buffer == NULL)
    {
        ozv_gheap_free(e);
        return NULL;
    }
    e->user = user;
    e->release = release;
    e->capacity = (uint16_t)nr_block;
    ozv_cond_state_lock(g.cond_state);
    e->next = g.entries;
    g.entries = e;
    ozv_cond_state_signal(g.cond_state);
    ozv_cond_state_unlock(g.cond_state);
    return e;
}

int32_t logger_buffer_manager_write(logger_buffer_manager_entry* e, const ozv_iovec* pieces, uint32_t count,
                                    int flush)
{
    int32_t r = logger_buffer_write(e->buffer, pieces, count, flush);
    if (r > 0)
        signal_flusher();
    return r;
}

void logger_buffer_manager_flush(logger_buffer_manager_entry* e)
{
    if (logger_buffer_flush(e->buffer) > 0)
        signal_flusher();
}

/* Collects each entry's readable regions; entries whose buffer is closed and drained leave. */
static int scan(void)
{
    logger_buffer_manager_entry** link = &g.entries;
    g.ready = NULL;
    while (*link != NULL)
    {
        logger_buffer_manager_entry* e = *link;
        int32_t n = logger_buffer_read(e->buffer, e->regions, e->capacity);
        if (n < 0 && !e->closing)
            n = 0;
        e->pending = n;
        if (n < 0)
        {
            *link = e->next;
            logger_buffer_finish(e->buffer);
            continue;
        }
        if (n > 0)
        {
            e->next_ready = g.ready;
            g.ready = e;
        }
        link = &e->next;
    }
    return g.ready != NULL;
}

int32_t logger_buffer_manager_wait(void)
{
    int32_t result;
    ozv_cond_state_lock(g.cond_state);
    for (;;)
    {
        if (scan())
        {
            result = 1;
            break;
        }
        if (g.exit)
        {
            result = -1;
            break;
        }
        ozv_cond_state_wait(g.cond_state, 0);
    }
    ozv_cond_state_unlock(g.cond_state);
    return result;
}

int32_t logger_buffer_manager_next(const ozv_iovec** regions, void** user)
{
    logger_buffer_manager_entry* e = g.ready;
    if (e == NULL)
        return -1;
    *regions = e->regions;
    *user = e->user;
    return e->pending;
}

void logger_buffer_manager_pop(void)
{
    logger_buffer_manager_entry* e = g.ready;
    if (e == NULL)
        return;
    logger_buffer_release(e->buffer, e->regions, (uint32_t)e->pending);
    g.ready = e->next_ready;
}

static void destroy_entry(logger_buffer_manager_entry* e)
{
    logger_buffer_destroy(e->buffer);
    if (e->release != NULL)
        e->release(e->user);
    ozv_gheap_free(e);
}

void logger_buffer_manager_close(logger_buffer_manager_entry* e)
{
    if (e == NULL)
        return;
    e->closing = 1;
    logger_buffer_flush(e->buffer);
    logger_buffer_close(e->buffer);
    signal_flusher();
    destroy_entry(e);
}

void logger_buffer_manager_stop(void)
{
    ozv_cond_state_lock(g.cond_state);
    for (logger_buffer_manager_entry* e = g.entries; e != NULL; e = e->next)
    {
        e->closing = 1;
        logger_buffer_flush(e->buffer);
        logger_buffer_close(e->buffer);
    }
    g.exit = 1;
    ozv_cond_state_signal(g.cond_state);
    ozv_cond_state_unlock(g.cond_state);
}

void logger_buffer_manager_fini(void)
{
    logger_buffer_manager_entry* e = g.entries;
    g.entries = NULL;
    while (e != NULL)
    {
        logger_buffer_manager_entry* next = e->next;
        logger_buffer_finish(e->buffer);
        destroy_entry(e);
        e = next;
    }
    if (g.cond_state > 0)
        ozv_cond_state_destroy(g.cond_state);
    g.cond_state = 0;
}
