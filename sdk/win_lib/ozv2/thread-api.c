/* The thread interface: the thread system's boot and shutdown, the system thread, creation,
   release, join, delay, sleep and attributes of library threads, and the usage report. */
#include <stdarg.h>
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

#define E_PERM OZV_RESULT(OZV_FAC_THREAD, SC_PERM)
#define E_BADF OZV_RESULT(OZV_FAC_THREAD, SC_BADF)
#define E_NOMEM OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM)
#define E_INVAL OZV_RESULT(OZV_FAC_THREAD, SC_INVAL)

static struct
{
    uint32_t min_stack;
    uint32_t max_stack;
    sysdep_cs lock;
    object_pool records;
    thread_pool* pool;
    thread_finalizers exit_table;
    thread_worker main_worker;
    thread_task main_task;
    uint32_t nr_thread;
    uint8_t started;
} g;

/* Pools the library reserves for conditions, events and semaphores; nothing draws from them. */
static object_pool g_cond_pool;
static object_pool g_event_pool;
static object_pool g_semaphore_pool;

size_t cond_state_element_size(void);
uint8_t* cond_state_pool_boot(uint8_t* memory, uint32_t count);
void cond_state_pool_fini(void);
void cond_state_pool_stat(ozv_pool_stat* stat);

static uint32_t round_stack(uint32_t size)
{
    return (uint32_t)(((uint64_t)size + 4095u) & ~(uint64_t)4095u);
}

static uint32_t clamp_stack(const char* name, uint32_t size)
{
    if (size < g.min_stack)
    {
        ozv_log_warning("thread", "%s: raise sz_stack(%u) to min_stack(%u)", name, size, g.min_stack);
        return g.min_stack;
    }
    if (size > g.max_stack)
    {
        ozv_log_warning("thread", "%s: reduce sz_stack(%u) to max_stack(%u)", name, size, g.max_stack);
        return g.max_stack;
    }
    return size;
}

thread_worker* thread_self_quiet(void)
{
    return (thread_worker*)sysdep_tls_get();
}

thread_worker* thread_get_self(const char* module, const char* operation)
{
    (void)module;
    thread_worker* w = thread_self_quiet();
    if (w == NULL)
    {
        ozv_thread_print_stat();
        ozv_log_warning("thread", "thread_get_self(from %s): unknown native thread, HANDLE=%p", operation,
                        (void*)pthread_self());
    }
    return w;
}

int ozv_thread_is_library(void)
{
    return thread_self_quiet() != NULL;
}

int32_t ozv_thread_index(void)
{
    thread_worker* w = thread_self_quiet();
    return w != NULL ? w->index : -1;
}

uint32_t threads_nr_thread(void)
{
    return g.nr_thread;
}

uint8_t* ozv_thread_boot(uint8_t* cursor, const ozv_thread_config* config)
{
    if (config->nr_thread == 0)
        ozv_log_fatal("thread", "boot: nr_thread is 0");
    g.min_stack = round_stack(config->min_stack);
    g.max_stack = round_stack(config->max_stack);
    if (g.min_stack == 0)
        ozv_log_fatal("thread", "boot: min_stack is 0");
    if (g.max_stack == 0)
        ozv_log_fatal("thread", "boot: max_stack is 0");
    if (g.max_stack < g.min_stack)
        ozv_log_fatal("thread", "boot: min_stack(%u) is greater than max_stack(%u)", g.min_stack, g.max_stack);
    if (sysdep_cs_init(&g.lock) != 0)
        ozv_log_fatal("thread", "boot: cannot initialize thread system lock");
    thread_finalizer_clear(&g.exit_table);
    cursor = object_pool_init(&g.records, cursor, sizeof(thread_task), config->nr_thread);
    if (cursor == NULL)
        ozv_log_fatal("thread", "boot: cannot create task pool");

    uint32_t nproc = sysdep_nr_processor();
    uint64_t all = nproc >= 64 ? ~(uint64_t)0 : (((uint64_t)1 << nproc) - 1u);
    thread_pool_settings s;
    memset(&s, 0, sizeof s);
    s.processor_mask = config->pool_affinity_mask & all & sysdep_process_affinity();
    s.nr_worker = config->nr_thread;
    s.nr_start = config->pool_init_thread;
    if (s.nr_start > config->nr_thread)
    {
        ozv_log_warning("thread", "boot: pool.init_thread(%u) is greater than nr_thread(%u)", s.nr_start,
                        (uint32_t)config->nr_thread);
        s.nr_start = config->nr_thread;
    }
    s.expire_count = config->pool_expire_count;
    if (s.expire_count == 1)
        ozv_log_warning("thread", "boot: thread pool is disabled because pool.expire_count is 1");
    s.default_stack = config->pool_stack_size != 0 ? clamp_stack("boot", round_stack(config->pool_stack_size)) : 0;
    s.default_priority = 2;
    cursor = (uint8_t*)(((uintptr_t)cursor + 15u) & ~(uintptr_t)15u);
    size_t size = thread_pool_size(config->nr_thread);
    g.pool = thread_pool_create(cursor, size, &s);
    if (g.pool == NULL)
        ozv_log_fatal("thread", "boot: cannot create thread pool");
    g.nr_thread = config->nr_thread;
    return cursor + size;
}

static int32_t system_release(void* value)
{
    (void)value;
    return 0;
}

void ozv_thread_shutdown(void)
{
    thread_pool_shutdown(g.pool);
    g.pool = NULL;
    if (g.started)
    {
        int32_t tid = g.main_task.tid;
        g.started = 0;
        if (tid > 0)
            ozv_desc_free(tid);
        thread_task_close(&g.main_task);
        thread_worker_close(&g.main_worker);
        sysdep_tls_set(NULL);
    }
    object_pool_fini(&g.records);
    sysdep_cs_delete(&g.lock);
}

void ozv_thread_start(uint32_t priority)
{
    if (priority > 4)
        ozv_log_fatal("thread", "start: bad priority %u", priority);
    thread_worker* w = &g.main_worker;
    if (thread_worker_init(w, NULL) != 0 || sysdep_thread_adopt(&w->os) != 0 || thread_task_init(&g.main_task) != 0)
        ozv_log_fatal("thread", "start: cannot start system thread");
    w->index = 0;
    w->priority = (uint8_t)priority;
    sysdep_tls_set(w);
    int32_t tid = ozv_desc_alloc(OZV_DTYPE_THREAD, system_release, &g.main_task);
    if (tid <= 0)
        ozv_log_fatal("thread", "start: cannot start system thread");
    thread_task_setup(&g.main_task, tid, NULL, NULL, NULL);
    thread_worker_assign_system(w, &g.main_task);
    sysdep_thread_set_priority(&w->os, priority);
    g.started = 1;
}

static int32_t thread_release(void* value)
{
    thread_task* task = (thread_task*)value;
    if (!thread_task_has_ended(task))
        ozv_log_warning("thread", "destroy: the thread has not terminated yet.");
    thread_task_join(task);
    thread_task_close(task);
    object_pool_free(&g.records, task);
    return 0;
}

int32_t ozv_thread_create(ozv_thread_proc proc, void* arg, int32_t stack_size, uint32_t priority)
{
    if (proc == NULL)
    {
        ozv_log_warning("thread", "create: proc==NULL");
        return E_INVAL;
    }
    if (stack_size <= 0 || (stack_size % 4096) != 0)
    {
        ozv_log_warning("thread", "create: bad sz_stack %d", stack_size);
        return E_INVAL;
    }
    if (priority >= 5)
    {
        ozv_log_warning("thread", "create: bad priority %u", priority);
        return E_INVAL;
    }
    uint32_t stack = clamp_stack("create", (uint32_t)stack_size);
    thread_task* task = g.pool != NULL ? (thread_task*)object_pool_alloc(&g.records) : NULL;
    if (task != NULL)
    {
        if (thread_task_init(task) == 0)
        {
            thread_worker* w = thread_pool_get_worker(g.pool, stack, priority, g.pool->expire_count);
            if (w != NULL)
            {
                int32_t tid = ozv_desc_alloc(OZV_DTYPE_THREAD, thread_release, task);
                if (tid > 0)
                {
                    thread_task_setup(task, tid, proc, arg, &g.exit_table);
                    thread_worker_assign(w, task);
                    return tid;
                }
                /* The worker was claimed and waits: put it back as it was. */
                thread_monitor_lock(&w->monitor);
                w->state = WORKER_IDLE;
                thread_monitor_unlock(&w->monitor);
                thread_pool_push_idle(g.pool, w);
            }
            thread_task_close(task);
        }
        object_pool_free(&g.records, task);
    }
    ozv_log_warning("thread", "create: cannot create thread");
    return E_NOMEM;
}

static thread_task* thread_of(int32_t tid)
{
    if (OZV_DESC_TYPE(tid) != OZV_DTYPE_THREAD)
        return NULL;
    void* value = NULL;
    if (!ozv_desc_refer(tid, &value))
        return NULL;
    return (thread_task*)value;
}

void ozv_thread_destroy(int32_t tid)
{
    if (thread_of(tid) == NULL)
    {
        ozv_log_warning("thread", "destroy: invalid tid %08x", (uint32_t)tid);
        return;
    }
    ozv_desc_free(tid);
}

int32_t ozv_thread_join(int32_t tid, int32_t* exit_value)
{
    thread_task* task = thread_of(tid);
    if (task == NULL || task->proc == NULL)
        return E_BADF;
    int32_t code = thread_task_join(task);
    if (exit_value != NULL)
        *exit_value = code;
    return 0;
}

int32_t ozv_thread_selfid(void)
{
    thread_worker* w = thread_get_self("thread", "selfid");
    if (w == NULL)
        return E_PERM;
    return w->task != NULL ? w->task->tid : E_PERM;
}

int32_t ozv_thread_delay(uint64_t milliseconds, int flag)
{
    if (thread_get_self("thread", "delay") == NULL)
        return E_PERM;
    sysdep_thread_delay(milliseconds, flag);
    return 0;
}

int32_t ozv_thread_sleep(void)
{
    thread_worker* w = thread_get_self("thread", "sleep");
    if (w == NULL)
        return E_PERM;
    return thread_sleep_wait(w);
}

int32_t ozv_thread_attr(int option, ...)
{
    va_list args;
    va_start(args, option);
    int32_t result = 0;
    switch (option)
    {
    case OZV_THREAD_ATTR_NR_PROCESSOR:
        result = (int32_t)sysdep_nr_processor();
        break;
    case OZV_THREAD_ATTR_SELF_PROCESSOR:
        result = thread_get_self("thread", "attr") != NULL ? sysdep_current_processor() : E_PERM;
        break;
    case OZV_THREAD_ATTR_SET_PROCESSOR:
    {
        int32_t tid = va_arg(args, int32_t);
        int32_t cpu = va_arg(args, int32_t);
        thread_task* task = thread_of(tid);
        result = (task == NULL || task->worker == NULL) ? E_BADF : thread_worker_set_cpu(task->worker, cpu);
        break;
    }
    case OZV_THREAD_ATTR_SET_PRIORITY:
    {
        int32_t tid = va_arg(args, int32_t);
        uint32_t priority = va_arg(args, uint32_t);
        thread_task* task = thread_of(tid);
        if (task == NULL || task->worker == NULL)
            result = E_BADF;
        else
        {
            result = sysdep_thread_set_priority(&task->worker->os, priority);
            if (result == 0)
                task->worker->priority = (uint8_t)priority;
        }
        break;
    }
    case OZV_THREAD_ATTR_GET_PRIORITY:
    {
        thread_task* task = thread_of(va_arg(args, int32_t));
        result = (task == NULL || task->worker == NULL) ? E_BADF : task->worker->priority;
        break;
    }
    case OZV_THREAD_ATTR_ADD_EXIT:
    case OZV_THREAD_ATTR_REMOVE_EXIT:
    {
        ozv_thread_exit_fn fn = va_arg(args, ozv_thread_exit_fn);
        sysdep_cs_enter(&g.lock);
        result = option == OZV_THREAD_ATTR_ADD_EXIT ? thread_finalizer_add(&g.exit_table, fn)
                                                    : thread_finalizer_remove(&g.exit_table, fn);
        sysdep_cs_leave(&g.lock);
        break;
    }
    case OZV_THREAD_ATTR_EXCEPTION_HOOK:
        sysdep_cs_enter(&g.lock);
        sysdep_set_exception_hook(va_arg(args, ozv_exception_hook));
        sysdep_cs_leave(&g.lock);
        break;
    case OZV_THREAD_ATTR_NATIVE_HANDLE:
    {
        void** out = va_arg(args, void**);
        if (out != NULL)
            *out = (void*)pthread_self();
        break;
    }
    default:
        ozv_log_warning("thread", "attr: unknown optname %u", (uint32_t)option);
        result = E_INVAL;
        break;
    }
    va_end(args);
    return result;
}

void threads_get_stat(ozv_pool_stat* stat)
{
    object_pool_stat(&g.records, stat);
}

uint32_t threads_snapshot(thread_snapshot* records, uint32_t length)
{
    uint32_t n = 0;
    if (length > 0 && g.started)
    {
        thread_snapshot* s = &records[n++];
        memset(s, 0, sizeof *s);
        s->handle = g.main_worker.os.handle;
        s->tid = g.main_task.tid;
        s->state = WORKER_MAIN;
        s->priority = g.main_worker.priority;
        s->cpu = -1;
    }
    if (g.pool != NULL && n < length)
        n += thread_pool_snapshot(g.pool, records + n, length - n);
    return n;
}

/* ---- The whole thread system ---- */

static uint8_t* reserved_pool_boot(object_pool* pool, uint8_t* memory, uint32_t size, uint32_t count,
                                   const char* name)
{
    if (count == 0)
        ozv_log_fatal("thread", "boot: nr_%s is 0", name);
    uint8_t* next = object_pool_init(pool, memory, size, count);
    if (next == NULL)
        ozv_log_fatal("thread", "boot: cannot create %s pool", name);
    return next;
}

uint8_t* ozv_thread_sys_boot(uint8_t* cursor, const ozv_thread_config* config)
{
    sysdep_thread_boot(config->nr_thread);
    cursor = ozv_thread_boot(cursor, config);
    cursor = ozv_mutex_boot(cursor, config);
    cursor = reserved_pool_boot(&g_cond_pool, cursor, 20, config->nr_cond, "cond");
    cursor = reserved_pool_boot(&g_event_pool, cursor, 24, config->nr_event, "event");
    cursor = reserved_pool_boot(&g_semaphore_pool, cursor, 4, config->nr_semaphore, "semaphore");
    cursor = cond_state_pool_boot(cursor, config->nr_cond_state);
    cursor = alarm_boot(cursor, config);
    return cursor;
}

void ozv_thread_sys_shutdown(void)
{
    alarm_shutdown();
    cond_state_pool_fini();
    object_pool_fini(&g_semaphore_pool);
    object_pool_fini(&g_event_pool);
    object_pool_fini(&g_cond_pool);
    ozv_mutex_shutdown();
    ozv_thread_shutdown();
    sysdep_thread_shutdown();
}

static const char* priority_name(uint8_t priority)
{
    static const char* const kNames[5] = {"HIGHEST", "HIGH", "NORMAL", "LOW", "LOWEST"};
    return priority < 5 ? kNames[priority] : "unknown";
}

void ozv_thread_print_stat(void)
{
    static const char* const kPools[7] = {"thread", "mutex", "cond", "event", "semaphore", "cond_state", "alarm"};
    ozv_pool_stat stats[7];
    memset(stats, 0, sizeof stats);
    threads_get_stat(&stats[0]);
    mutex_pool_stat(&stats[1]);
    object_pool_stat(&g_cond_pool, &stats[2]);
    object_pool_stat(&g_event_pool, &stats[3]);
    object_pool_stat(&g_semaphore_pool, &stats[4]);
    cond_state_pool_stat(&stats[5]);
    alarm_get_stat(&stats[6]);
    for (int i = 0; i < 7; ++i)
        ozv_log_info("thread", "nr_%s=%u, total_%s=%u, max_used_%s=%u", kPools[i], stats[i].nr_used, kPools[i],
                     stats[i].total, kPools[i], stats[i].max_used);
    ozv_log_info("thread", " [ desc ] [apri ] [sys-id] [spri] [cpu] [entry ] [ arg  ]");
    thread_snapshot records[64];
    uint32_t n = threads_snapshot(records, 64);
    for (uint32_t i = 0; i < n; ++i)
    {
        thread_snapshot* s = &records[i];
        if (s->state != WORKER_TASK && s->state != WORKER_MAIN)
            continue;
        ozv_log_info("thread", "%c%08x %7s %08x %6d %5d %08x %08x", s->state == WORKER_MAIN ? '*' : ' ',
                     (uint32_t)s->tid, priority_name(s->priority), (uint32_t)(uintptr_t)s->handle,
                     sysdep_native_priority(s->priority), s->cpu, (uint32_t)(uintptr_t)s->proc,
                     (uint32_t)(uintptr_t)s->arg);
    }
}
