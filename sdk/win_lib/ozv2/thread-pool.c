/* Worker threads that run library threads as tasks, the pool that keeps them, the task records
   with their exit code and join, and the table of thread finalizers. A worker waits for a task,
   runs it and, by its expiry count, waits for the next one or ends. */
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

/* ---- Finalizers ---- */

int32_t thread_finalizer_add(thread_finalizers* table, ozv_thread_exit_fn fn)
{
    for (int i = 0; i < 4; ++i)
        if (table->slot[i] == NULL || table->slot[i] == fn)
        {
            table->slot[i] = fn;
            return 0;
        }
    return OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM);
}

int32_t thread_finalizer_remove(thread_finalizers* table, ozv_thread_exit_fn fn)
{
    for (int i = 0; i < 4; ++i)
        if (table->slot[i] == fn && fn != NULL)
        {
            table->slot[i] = NULL;
            return 0;
        }
    return OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM);
}

void thread_finalizer_clear(thread_finalizers* table)
{
    memset(table, 0, sizeof *table);
}

/* ---- Tasks ---- */

int32_t thread_task_init(thread_task* task)
{
    memset(task, 0, sizeof *task);
    return thread_monitor_create(&task->monitor) == 0 ? 0 : OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM);
}

void thread_task_setup(thread_task* task, int32_t tid, ozv_thread_proc proc, void* arg, thread_finalizers* finalizers)
{
    task->tid = tid;
    task->proc = proc;
    task->arg = arg;
    task->finalizers = finalizers;
    task->exit_code = 0;
    task->state = proc == NULL ? TASK_SYSTEM : TASK_MADE;
}

int32_t thread_task_join(thread_task* task)
{
    thread_monitor_lock(&task->monitor);
    while (task->state < TASK_ENDED)
        thread_monitor_wait(&task->monitor, 0);
    int32_t code = task->exit_code;
    thread_monitor_unlock(&task->monitor);
    return code;
}

int thread_task_has_ended(thread_task* task)
{
    thread_monitor_lock(&task->monitor);
    int ended = task->state == TASK_ENDED;
    thread_monitor_unlock(&task->monitor);
    return ended;
}

void thread_task_close(thread_task* task)
{
    thread_monitor_close(&task->monitor);
}

static void finish_task(thread_task* task, int32_t code)
{
    thread_monitor_lock(&task->monitor);
    thread_finalizers* table = task->finalizers;
    task->finalizers = NULL;
    thread_monitor_unlock(&task->monitor);
    if (table != NULL)
    {
        thread_finalizers copy = *table;
        for (int i = 0; i < 4; ++i)
            if (copy.slot[i] != NULL)
                copy.slot[i](task->tid);
    }
    thread_monitor_lock(&task->monitor);
    task->exit_code = code;
    task->state = TASK_ENDED;
    thread_monitor_broadcast(&task->monitor);
    thread_monitor_unlock(&task->monitor);
}

/* ---- Workers ---- */

int32_t thread_worker_init(thread_worker* worker, thread_pool* pool)
{
    memset(worker, 0, sizeof *worker);
    worker->pool = pool;
    if (thread_monitor_create(&worker->monitor) != 0)
        return OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM);
    if (thread_monitor_create(&worker->sleep_monitor) != 0)
    {
        thread_monitor_close(&worker->monitor);
        return OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM);
    }
    if (sem_init(&worker->wait_semaphore, 0, 0) != 0)
    {
        thread_monitor_close(&worker->sleep_monitor);
        thread_monitor_close(&worker->monitor);
        return OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM);
    }
    worker->state = WORKER_STOP;
    worker->cpu = 0xFF;
    return 0;
}

void thread_worker_close(thread_worker* worker)
{
    thread_monitor_close(&worker->monitor);
    thread_monitor_close(&worker->sleep_monitor);
    sem_destroy(&worker->wait_semaphore);
}

static void* worker_main(void* arg)
{
    thread_worker* w = (thread_worker*)arg;
    sysdep_tls_set(w);
    for (;;)
    {
        thread_task* task = NULL;
        thread_monitor_lock(&w->monitor);
        for (;;)
        {
            uint8_t state = w->state;
            if (state == WORKER_STOP)
            {
                thread_monitor_unlock(&w->monitor);
                if (w->pool != NULL)
                    thread_pool_release_worker(w->pool, w, 1);
                sysdep_tls_set(NULL);
                return NULL;
            }
            if (state == WORKER_IDLE || state == WORKER_CLAIMED)
            {
                thread_monitor_wait(&w->monitor, 0);
                continue;
            }
            if (state == WORKER_TASK)
            {
                task = w->task;
                thread_monitor_unlock(&w->monitor);
                break;
            }
            thread_monitor_unlock(&w->monitor);
            sysdep_tls_set(NULL);
            return NULL;
        }

        thread_monitor_lock(&task->monitor);
        task->state = TASK_RUNNING;
        thread_monitor_unlock(&task->monitor);
        int32_t code = task->proc != NULL ? task->proc(task->arg) : 0;
        finish_task(task, code);

        thread_monitor_lock(&w->monitor);
        if (w->state != WORKER_TASK)
        {
            thread_monitor_unlock(&w->monitor);
            continue;
        }
        w->task = NULL;
        if (w->expire != 0)
        {
            uint32_t was = w->expire--;
            if (was == 1)
            {
                w->state = WORKER_STOP;
                thread_monitor_unlock(&w->monitor);
                continue;
            }
        }
        w->state = WORKER_IDLE;
        thread_monitor_unlock(&w->monitor);
        if (w->pool != NULL)
            thread_pool_push_idle(w->pool, w);
    }
}

int32_t thread_worker_start(thread_worker* worker, uint32_t stack_size, uint32_t priority, int32_t processor,
                            uint32_t expire)
{
    worker->stack_size = stack_size;
    worker->priority = (uint8_t)priority;
    worker->cpu = processor >= 0 ? (uint8_t)processor : 0xFF;
    worker->expire = expire;
    worker->state = WORKER_IDLE;
    if (sysdep_thread_create(&worker->os, worker_main, worker, stack_size, priority, processor) != 0)
    {
        worker->state = WORKER_STOP;
        return OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM);
    }
    return 0;
}

void thread_worker_assign(thread_worker* worker, thread_task* task)
{
    thread_monitor_lock(&worker->monitor);
    task->worker = worker;
    worker->task = task;
    worker->state = WORKER_TASK;
    thread_monitor_signal(&worker->monitor);
    thread_monitor_unlock(&worker->monitor);
}

void thread_worker_assign_system(thread_worker* worker, thread_task* task)
{
    thread_monitor_lock(&worker->monitor);
    task->worker = worker;
    worker->task = task;
    worker->state = WORKER_MAIN;
    thread_monitor_unlock(&worker->monitor);
}

void thread_worker_join(thread_worker* worker)
{
    sysdep_thread_join(&worker->os);
    sysdep_thread_close(&worker->os);
}

void thread_worker_stop(thread_worker* worker)
{
    thread_monitor_lock(&worker->monitor);
    worker->state = WORKER_STOP;
    thread_monitor_signal(&worker->monitor);
    thread_monitor_unlock(&worker->monitor);
    thread_worker_join(worker);
    thread_worker_close(worker);
}

int32_t thread_worker_set_cpu(thread_worker* worker, int32_t processor)
{
    int32_t current = worker->cpu == 0xFF ? -1 : worker->cpu;
    if (processor == current)
        return 0;
    int32_t r = sysdep_thread_set_processor(&worker->os, processor);
    if (r != 0)
        return r;
    if (worker->pool != NULL)
        thread_pool_move_cpu(worker->pool, current, processor);
    worker->cpu = processor >= 0 ? (uint8_t)processor : 0xFF;
    return 0;
}

int32_t thread_sleep_wait(thread_worker* worker)
{
    thread_monitor_lock(&worker->sleep_monitor);
    worker->wake = 0;
    while (worker->wake == 0)
        thread_monitor_wait(&worker->sleep_monitor, 0);
    int32_t value = worker->wake;
    thread_monitor_unlock(&worker->sleep_monitor);
    return value;
}

/* ---- Pool ---- */

size_t thread_pool_size(uint32_t nr_worker)
{
    return 16u + sizeof(thread_pool) + 16u + (size_t)nr_worker * sizeof(thread_worker);
}

static thread_worker* pop(thread_worker** list)
{
    thread_worker* w = *list;
    if (w != NULL)
        *list = w->link;
    return w;
}

static void push(thread_worker** list, thread_worker* w)
{
    w->link = *list;
    *list = w;
}

/* Under the pool lock; releases it while ended threads are joined. */
static thread_worker* take_free_record(thread_pool* pool)
{
    if (pool->ended != NULL)
    {
        thread_worker* ended = pool->ended;
        pool->ended = NULL;
        sysdep_cs_leave(&pool->lock);
        for (thread_worker* w = ended; w != NULL; w = w->link)
            thread_worker_join(w);
        sysdep_cs_enter(&pool->lock);
        thread_worker* first = ended;
        thread_worker* rest = first->link;
        while (rest != NULL)
        {
            thread_worker* next = rest->link;
            push(&pool->free, rest);
            rest = next;
        }
        first->link = NULL;
        return first;
    }
    return pop(&pool->free);
}

thread_pool* thread_pool_create(void* memory, size_t size, const thread_pool_settings* s)
{
    uintptr_t start = ((uintptr_t)memory + 15u) & ~(uintptr_t)15u;
    uintptr_t end = ((uintptr_t)memory + size) & ~(uintptr_t)15u;
    size_t need = ((sizeof(thread_pool) + 15u) & ~(size_t)15u) + (size_t)s->nr_worker * sizeof(thread_worker);
    if (s->nr_worker == 0 || end <= start || end - start <= need)
        return NULL;
    thread_pool* pool = (thread_pool*)start;
    memset(pool, 0, sizeof *pool);
    pool->workers = (thread_worker*)(start + ((sizeof(thread_pool) + 15u) & ~(size_t)15u));
    if (sysdep_cs_init(&pool->lock) != 0)
        return NULL;
    uint32_t made = 0;
    for (; made < s->nr_worker; ++made)
    {
        thread_worker* w = &pool->workers[made];
        if (thread_worker_init(w, pool) != 0)
            break;
        w->index = (int32_t)(s->nr_worker + 1u - made);
    }
    int ok = made == s->nr_worker;
    if (ok)
    {
        /* The free list hands out the record with index 2 first. */
        for (uint32_t k = 0; k < s->nr_worker; ++k)
            push(&pool->free, &pool->workers[k]);
        cpu_allocator_init(&pool->cpus, (uint32_t)s->processor_mask, (uint32_t)(s->processor_mask >> 32));
        uint32_t start_count = s->nr_start < s->nr_worker ? s->nr_start : s->nr_worker;
        for (uint32_t k = 0; k < start_count && ok; ++k)
        {
            thread_worker* w = pop(&pool->free);
            int32_t cpu = cpu_allocator_take(&pool->cpus);
            if (thread_worker_start(w, s->default_stack, s->default_priority, cpu, s->expire_count) != 0)
            {
                push(&pool->free, w);
                ok = 0;
                break;
            }
            push(&pool->idle, w);
        }
    }
    if (!ok)
    {
        for (uint32_t k = made; k > 0; --k)
            thread_worker_stop(&pool->workers[k - 1u]);
        sysdep_cs_delete(&pool->lock);
        return NULL;
    }
    pool->nr_worker = s->nr_worker;
    pool->default_stack = s->default_stack;
    pool->default_priority = s->default_priority;
    pool->expire_count = s->default_stack != 0 ? s->expire_count : 1u;
    return pool;
}

void thread_pool_shutdown(thread_pool* pool)
{
    if (pool == NULL)
        return;
    sysdep_cs_enter(&pool->lock);
    pool->free = pool->ended = pool->idle = NULL;
    sysdep_cs_leave(&pool->lock);
    for (uint32_t k = 0; k < pool->nr_worker; ++k)
        thread_worker_stop(&pool->workers[k]);
    sysdep_cs_delete(&pool->lock);
}

static int claim(thread_worker* w)
{
    thread_monitor_lock(&w->monitor);
    int claimed = w->state == WORKER_IDLE;
    if (claimed)
    {
        w->state = WORKER_CLAIMED;
        thread_monitor_signal(&w->monitor);
    }
    thread_monitor_unlock(&w->monitor);
    return claimed;
}

static void restart_worker(thread_worker* w, uint32_t stack, uint32_t priority, int32_t cpu, uint32_t expire,
                           int* ok)
{
    thread_monitor_lock(&w->monitor);
    w->state = WORKER_RESTART;
    thread_monitor_signal(&w->monitor);
    thread_monitor_unlock(&w->monitor);
    thread_worker_join(w);
    *ok = thread_worker_start(w, stack, priority, cpu, expire) == 0;
}

thread_worker* thread_pool_get_worker(thread_pool* pool, uint32_t stack_size, uint32_t priority, uint32_t expire)
{
    if (stack_size == 0)
    {
        stack_size = pool->default_stack;
        priority = pool->default_priority;
        expire = pool->expire_count;
    }
    sysdep_cs_enter(&pool->lock);
    thread_worker* w = NULL;
    if (stack_size <= pool->default_stack)
    {
        thread_worker* idle;
        while ((idle = pop(&pool->idle)) != NULL)
        {
            if (claim(idle))
            {
                sysdep_cs_leave(&pool->lock);
                idle->priority = (uint8_t)priority;
                sysdep_thread_set_priority(&idle->os, priority);
                return idle;
            }
            push(&pool->ended, idle);
        }
        w = take_free_record(pool);
        if (w == NULL)
        {
            sysdep_cs_leave(&pool->lock);
            return NULL;
        }
    }
    else
    {
        expire = 1;
        w = take_free_record(pool);
        if (w == NULL)
        {
            thread_worker* idle = pop(&pool->idle);
            if (idle == NULL)
            {
                sysdep_cs_leave(&pool->lock);
                return NULL;
            }
            if (idle->cpu != 0xFF)
                cpu_allocator_remove(&pool->cpus, idle->cpu);
            int32_t cpu = cpu_allocator_take(&pool->cpus);
            sysdep_cs_leave(&pool->lock);
            int ok;
            restart_worker(idle, stack_size, priority, cpu, 1, &ok);
            return ok ? idle : NULL;
        }
    }
    int32_t cpu = cpu_allocator_take(&pool->cpus);
    sysdep_cs_leave(&pool->lock);
    if (thread_worker_start(w, stack_size, priority, cpu, expire != 0 ? expire : 1u) != 0)
    {
        sysdep_cs_enter(&pool->lock);
        if (cpu >= 0)
            cpu_allocator_remove(&pool->cpus, cpu);
        push(&pool->free, w);
        sysdep_cs_leave(&pool->lock);
        return NULL;
    }
    return w;
}

void thread_pool_push_idle(thread_pool* pool, thread_worker* worker)
{
    sysdep_cs_enter(&pool->lock);
    push(&pool->idle, worker);
    sysdep_cs_leave(&pool->lock);
}

void thread_pool_release_worker(thread_pool* pool, thread_worker* worker, int free_processor)
{
    sysdep_cs_enter(&pool->lock);
    push(&pool->ended, worker);
    if (free_processor && worker->cpu != 0xFF)
        cpu_allocator_remove(&pool->cpus, worker->cpu);
    sysdep_cs_leave(&pool->lock);
}

void thread_pool_move_cpu(thread_pool* pool, int32_t old_cpu, int32_t new_cpu)
{
    sysdep_cs_enter(&pool->lock);
    if (old_cpu >= 0)
        cpu_allocator_remove(&pool->cpus, old_cpu);
    if (new_cpu >= 0)
        cpu_allocator_add(&pool->cpus, new_cpu);
    sysdep_cs_leave(&pool->lock);
}

uint32_t thread_pool_snapshot(thread_pool* pool, thread_snapshot* records, uint32_t length)
{
    uint32_t n = pool->nr_worker < length ? pool->nr_worker : length;
    for (uint32_t k = 0; k < n; ++k)
    {
        thread_worker* w = &pool->workers[k];
        thread_snapshot* s = &records[k];
        memset(s, 0, sizeof *s);
        thread_monitor_lock(&w->monitor);
        s->handle = w->os.handle;
        if (w->task != NULL)
        {
            s->proc = w->task->proc;
            s->arg = w->task->arg;
            s->tid = w->task->tid;
        }
        s->state = w->state;
        s->priority = w->priority;
        s->routine = w->os.routine;
        s->cpu = w->cpu == 0xFF ? -1 : w->cpu;
        s->expire = w->expire;
        thread_monitor_unlock(&w->monitor);
    }
    return n;
}
