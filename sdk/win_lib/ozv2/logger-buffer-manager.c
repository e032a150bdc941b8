/* The logger buffer manager: the one coordinator between the buffered outputs, whose logging
   threads only copy into ring buffers, and the flusher thread, which writes the buffered regions
   to the real outputs. It keeps the list of buffered outputs, wakes the flusher when data is
   pending, hands it each output's pending regions, and takes part in closing an output and in
   stopping the flusher. */
#include <string.h>

#include "sdk/win_lib/ozv2/logger-internal.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

struct logger_buffer_manager_entry
{
    logger_buffer_manager* manager;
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

static logger_buffer_manager g_manager;

int32_t logger_buffer_manager_init_on(logger_buffer_manager* m)
{
    memset(m, 0, sizeof *m);
    m->condition = ozv_cond_state_create();
    if (m->condition <= 0)
    {
        m->condition = 0;
        return OZV_RESULT(OZV_FAC_COND_STATE, SC_NOMEM);
    }
    return 0;
}

static void wake(logger_buffer_manager* m)
{
    ozv_cond_state_lock(m->condition);
    ozv_cond_state_signal(m->condition);
    ozv_cond_state_unlock(m->condition);
}

logger_buffer_manager_entry* logger_buffer_manager_add_on(logger_buffer_manager* m, uint8_t shift, uint32_t nr_block,
                                                          void* user, void (*release)(void* user))
{
    if (nr_block > 0xFFFFu)
        return NULL;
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
    e->manager = m;
    e->user = user;
    e->release = release;
    e->capacity = (uint16_t)nr_block;
    ozv_cond_state_lock(m->condition);
    e->next = m->entries;
    m->entries = e;
    ozv_cond_state_signal(m->condition);
    ozv_cond_state_unlock(m->condition);
    return e;
}

int32_t logger_buffer_manager_write(logger_buffer_manager_entry* e, const ozv_iovec* pieces, uint32_t count,
                                    int flush)
{
    int32_t r = logger_buffer_write(e->buffer, pieces, count, flush);
    if (r > 0)
        wake(e->manager);
    return r;
}

void logger_buffer_manager_flush(logger_buffer_manager_entry* e)
{
    if (logger_buffer_flush(e->buffer) > 0)
        wake(e->manager);
}

/* Under the condition lock: collects every entry's pending regions, lets closed and drained
   entries go, and builds the ready list in the order the entries were added. */
static int scan(logger_buffer_manager* m)
{
    logger_buffer_manager_entry** link = &m->entries;
    m->ready = NULL;
    while (*link != NULL)
    {
        logger_buffer_manager_entry* e = *link;
        int32_t n = logger_buffer_read(e->buffer, e->regions, e->capacity);
        if (n < 0 && !e->closing)
            n = 0;
        e->pending = n;
        if (n < 0)
        {
            /* Its closer waits in the ring buffer's destruction until this release. */
            *link = e->next;
            logger_buffer_finish(e->buffer);
            continue;
        }
        if (n > 0)
        {
            e->next_ready = m->ready;
            m->ready = e;
        }
        link = &e->next;
    }
    return m->ready != NULL;
}

int32_t logger_buffer_manager_wait_on(logger_buffer_manager* m)
{
    int32_t result;
    ozv_cond_state_lock(m->condition);
    for (;;)
    {
        if (scan(m))
        {
            result = 1;
            break;
        }
        if (m->exit)
        {
            result = -1;
            break;
        }
        ozv_cond_state_wait(m->condition, 0);
    }
    ozv_cond_state_unlock(m->condition);
    return result;
}

int32_t logger_buffer_manager_next_on(logger_buffer_manager* m, const ozv_iovec** regions, void** user)
{
    logger_buffer_manager_entry* e = m->ready;
    if (e == NULL)
    {
        *regions = NULL;
        *user = NULL;
        return -1;
    }
    *regions = e->regions;
    *user = e->user;
    return e->pending;
}

void logger_buffer_manager_pop_on(logger_buffer_manager* m)
{
    logger_buffer_manager_entry* e = m->ready;
    if (e == NULL)
        return;
    logger_buffer_release(e->buffer, e->regions, (uint32_t)e->pending);
    m->ready = e->next_ready;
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
    wake(e->manager);
    destroy_entry(e);
}

void logger_buffer_manager_stop_on(logger_buffer_manager* m)
{
    /* The entries stay listed (not closing), so that the finish destroys them. */
    ozv_cond_state_lock(m->condition);
    for (logger_buffer_manager_entry* e = m->entries; e != NULL; e = e->next)
    {
        logger_buffer_flush(e->buffer);
        logger_buffer_close(e->buffer);
    }
    m->exit = 1;
    ozv_cond_state_signal(m->condition);
    ozv_cond_state_unlock(m->condition);
}

void logger_buffer_manager_fini_on(logger_buffer_manager* m)
{
    logger_buffer_manager_entry* e = m->entries;
    m->entries = NULL;
    m->ready = NULL;
    while (e != NULL)
    {
        logger_buffer_manager_entry* next = e->next;
        logger_buffer_finish(e->buffer);
        destroy_entry(e);
        e = next;
    }
    if (m->condition > 0)
        ozv_cond_state_destroy(m->condition);
    m->condition = 0;
}

/* ---- The process-wide manager ---- */

int32_t logger_buffer_manager_init(void)
{
    return logger_buffer_manager_init_on(&g_manager);
}

void logger_buffer_manager_fini(void)
{
    logger_buffer_manager_fini_on(&g_manager);
}

logger_buffer_manager_entry* logger_buffer_manager_add(uint8_t shift, uint32_t nr_block, void* user,
                                                       void (*release)(void* user))
{
    return logger_buffer_manager_add_on(&g_manager, shift, nr_block, user, release);
}

void logger_buffer_manager_stop(void)
{
    logger_buffer_manager_stop_on(&g_manager);
}

int32_t logger_buffer_manager_wait(void)
{
    return logger_buffer_manager_wait_on(&g_manager);
}

int32_t logger_buffer_manager_next(const ozv_iovec** regions, void** user)
{
    return logger_buffer_manager_next_on(&g_manager, regions, user);
}

void logger_buffer_manager_pop(void)
{
    logger_buffer_manager_pop_on(&g_manager);
}
