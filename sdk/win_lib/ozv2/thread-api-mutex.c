/* Library mutexes: recursive locks drawn from a pool and named by descriptor ids of type 3. */
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

static object_pool g_pool;
static uint32_t g_delay;

uint8_t* ozv_mutex_boot(uint8_t* cursor, const ozv_thread_config* config)
{
    if (config->nr_mutex == 0)
        ozv_log_fatal("thread", "boot: nr_mutex is 0");
    uint8_t* next = object_pool_init(&g_pool, cursor, sizeof(ozv_sysdep_rlock), config->nr_mutex);
    if (next == NULL)
        ozv_log_fatal("thread", "boot: cannot create mutex pool");
    g_delay = config->mutex_delay;
    if (g_delay != 0)
        ozv_log_info("thread", "enable mutex delay(%umsec)", g_delay);
    return next;
}

void ozv_mutex_shutdown(void)
{
    object_pool_fini(&g_pool);
    g_delay = 0;
}

void mutex_pool_stat(ozv_pool_stat* stat)
{
    object_pool_stat(&g_pool, stat);
}

static int32_t mutex_release(void* value)
{
    ozv_sysdep_rlock* lock = (ozv_sysdep_rlock*)value;
    sysdep_rlock_close(lock);
    object_pool_free(&g_pool, lock);
    return 0;
}

int32_t ozv_mutex_create(void)
{
    ozv_sysdep_rlock* lock = (ozv_sysdep_rlock*)object_pool_alloc(&g_pool);
    if (lock != NULL)
    {
        if (sysdep_rlock_create(lock) == 0)
        {
            int32_t id = ozv_desc_alloc(OZV_DTYPE_MUTEX, mutex_release, lock);
            if (id > 0)
                return id;
            sysdep_rlock_close(lock);
        }
        object_pool_free(&g_pool, lock);
    }
    ozv_log_warning("mutex", "create: cannot create mutex");
    return 0;
}

static ozv_sysdep_rlock* check_id(int32_t mid, const char* op)
{
    void* value = NULL;
    if (!ozv_desc_checked(mid, OZV_DTYPE_MUTEX, "mutex", op, "%s: mid %08x != OZV_DTYPE_MUTEX",
                          "%s: invalid mid %08x", &value))
        return NULL;
    return (ozv_sysdep_rlock*)value;
}

int32_t ozv_mutex_destroy(int32_t mid)
{
    if (check_id(mid, "destroy") == NULL)
        return 0;
    ozv_desc_free(mid);
    return 1;
}

int32_t ozv_mutex_lock(int32_t mid)
{
    ozv_sysdep_rlock* lock = check_id(mid, "lock");
    if (lock == NULL)
        return 0;
    thread_worker* self = thread_get_self("mutex", "lock");
    if (self == NULL)
        return 0;
    sysdep_rlock_lock(lock, self);
    if (g_delay != 0)
        sysdep_thread_delay(g_delay, 1);
    return 1;
}

int32_t ozv_mutex_unlock(int32_t mid)
{
    ozv_sysdep_rlock* lock = check_id(mid, "unlock");
    if (lock == NULL)
        return 0;
    sysdep_rlock_unlock(lock);
    return 1;
}
