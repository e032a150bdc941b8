/* cond_state: a monitor whose waiters queue first in, first out; a waker takes waiters off the
   queue and hands each its thread id as the wait result. Every waiter waits on its own
   semaphore, so a wake-up meant for one thread can never be taken by another. */
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

typedef struct cond_state
{
    thread_worker* first_waiter;
    thread_worker* last_waiter;
    thread_monitor monitor;
} cond_state;

static object_pool g_pool;

size_t cond_state_element_size(void)
{
    return sizeof(cond_state);
}

uint8_t* cond_state_pool_boot(uint8_t* memory, uint32_t count)
{
    if (count == 0)
        ozv_log_fatal("thread", "boot: nr_cond_state is 0");
    uint8_t* next = object_pool_init(&g_pool, memory, sizeof(cond_state), count);
    if (next == NULL)
        ozv_log_fatal("thread", "boot: cannot create cond_state pool");
    return next;
}

void cond_state_pool_fini(void)
{
    object_pool_fini(&g_pool);
}

void cond_state_pool_stat(ozv_pool_stat* stat)
{
    object_pool_stat(&g_pool, stat);
}

static int32_t cond_state_release(void* value)
{
    cond_state* cs = (cond_state*)value;
    thread_monitor_close(&cs->monitor);
    object_pool_free(&g_pool, cs);
    return 0;
}

int32_t ozv_cond_state_create(void)
{
    cond_state* cs = (cond_state*)object_pool_alloc(&g_pool);
    if (cs != NULL)
    {
        if (thread_monitor_create(&cs->monitor) == 0)
        {
            cs->first_waiter = cs->last_waiter = NULL;
            int32_t id = ozv_desc_alloc(OZV_DTYPE_COND_STATE, cond_state_release, cs);
            if (id > 0)
                return id;
            thread_monitor_close(&cs->monitor);
        }
        object_pool_free(&g_pool, cs);
    }
    ozv_log_warning("cond_state", "create: cannot create cond_state");
    return OZV_RESULT(OZV_FAC_COND_STATE, SC_NOMEM);
}

static cond_state* check_id(int32_t id, const char* op)
{
    void* value = NULL;
    if (!ozv_desc_checked(id, OZV_DTYPE_COND_STATE, "cond_state", op, "%s: csid %08x != OZV_DTYPE_COND_STATE",
                          "%s: invalid csid %08x", &value))
        return NULL;
    return (cond_state*)value;
}

void ozv_cond_state_destroy(int32_t id)
{
    if (check_id(id, "destroy") != NULL)
        ozv_desc_free(id);
}

int32_t ozv_cond_state_lock(int32_t id)
{
    cond_state* cs = check_id(id, "lock");
    if (cs == NULL)
        return 0;
    thread_monitor_lock(&cs->monitor);
    return 0;
}

int32_t ozv_cond_state_unlock(int32_t id)
{
    cond_state* cs = check_id(id, "unlock");
    if (cs == NULL)
        return 0;
    thread_monitor_unlock(&cs->monitor);
    return 1;
}

static void unlink_waiter(cond_state* cs, thread_worker* w)
{
    if (w->wait_prev != NULL)
        w->wait_prev->link = w->link;
    else
        cs->first_waiter = w->link;
    if (w->link != NULL)
        w->link->wait_prev = w->wait_prev;
    else
        cs->last_waiter = w->wait_prev;
    w->wait_prev = w->link = NULL;
}

int32_t ozv_cond_state_wait(int32_t id, uint64_t timeout_ms)
{
    thread_worker* self = thread_get_self("cond_state", "wait");
    if (self == NULL)
        return OZV_RESULT(OZV_FAC_COND_STATE, SC_PERM);
    cond_state* cs = check_id(id, "wait");
    if (cs == NULL)
        return OZV_RESULT(OZV_FAC_COND_STATE, SC_BADF);
    self->wait_value = 0;
    self->link = NULL;
    self->wait_prev = cs->last_waiter;
    if (cs->last_waiter != NULL)
        cs->last_waiter->link = self;
    else
        cs->first_waiter = self;
    cs->last_waiter = self;

    cs->monitor.waiting += 1;
    thread_monitor_unlock(&cs->monitor);
    int woken = sysdep_semaphore_wait(&self->wait_semaphore, timeout_ms);
    thread_monitor_lock(&cs->monitor);
    cs->monitor.waiting -= 1;
    if (woken)
        return self->wait_value;
    if (self->wait_value != 0)
    {
        /* Dequeued while the time ran out: take the wake-up that was posted under the lock. */
        sysdep_semaphore_wait(&self->wait_semaphore, 0);
        return self->wait_value;
    }
    unlink_waiter(cs, self);
    return 0;
}

/* Takes a waiter off the queue and hands it the value; the caller holds the lock. */
static void wake(cond_state* cs, thread_worker* w, int32_t value)
{
    unlink_waiter(cs, w);
    w->wait_value = value;
    sem_post(&w->wait_semaphore);
}

static int32_t waker_id(void)
{
    thread_worker* w = thread_self_quiet();
    if (w == NULL || w->task == NULL)
        return 0x40001;
    return w->task->tid;
}

int32_t ozv_cond_state_signal(int32_t id)
{
    cond_state* cs = check_id(id, "signal");
    if (cs == NULL)
        return 0;
    thread_worker* w = cs->first_waiter;
    if (w == NULL)
        return 0;
    wake(cs, w, waker_id());
    return 1;
}

int32_t ozv_cond_state_broadcast(int32_t id)
{
    cond_state* cs = check_id(id, "broadcast");
    if (cs == NULL)
        return 0;
    int32_t value = waker_id();
    int32_t woken = 0;
    while (cs->first_waiter != NULL)
    {
        wake(cs, cs->first_waiter, value);
        ++woken;
    }
    return woken > 0;
}
