/* The platform layer of the thread system over POSIX threads: native threads with a processor
   binding and a recorded priority, thread-local storage, monitors (a mutex and a counting
   semaphore), critical sections and the futex-based recursive lock of library mutexes.
   An unprivileged process cannot raise thread priorities: the requested priority is recorded and
   only a lowering is applied. */
#define _GNU_SOURCE
#include <errno.h>
#include <linux/futex.h>
#include <sched.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

/* Native stacks never go below this: the C library and the sanitizers need room that a
   4096-byte thread of the original platform did not. */
#define NATIVE_STACK_FLOOR (256u * 1024u)

static pthread_key_t g_tls;
static int g_tls_ready;
static uint32_t g_spin_count;
static ozv_exception_hook g_exception_hook;

static int default_exception_hook(void* info)
{
    (void)info;
    return 1;
}

uint32_t sysdep_nr_processor(void)
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    int n = CPU_COUNT(&set);
    return n > 0 ? (uint32_t)n : 1u;
}

uint64_t sysdep_process_affinity(void)
{
    cpu_set_t set;
    uint64_t mask = 0;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    for (int i = 0; i < 64; ++i)
        if (CPU_ISSET(i, &set))
            mask |= (uint64_t)1 << i;
    return mask;
}

uint32_t sysdep_spin_count(void)
{
    return g_spin_count;
}

void sysdep_thread_boot(uint32_t semaphore_max)
{
    (void)semaphore_max; /* POSIX semaphores have no maximum count */
    g_spin_count = sysdep_nr_processor() >= 2 ? 4000u : 0u;
    if (!g_tls_ready)
    {
        if (pthread_key_create(&g_tls, NULL) != 0)
            ozv_log_fatal("thread", "cannot allocate TLS to refer thread work");
        g_tls_ready = 1;
    }
    g_exception_hook = default_exception_hook;
}

void sysdep_thread_shutdown(void)
{
    if (g_tls_ready)
    {
        pthread_setspecific(g_tls, NULL);
        pthread_key_delete(g_tls);
        g_tls_ready = 0;
    }
}

void* sysdep_tls_get(void)
{
    return g_tls_ready ? pthread_getspecific(g_tls) : NULL;
}

void sysdep_tls_set(void* value)
{
    if (g_tls_ready)
        pthread_setspecific(g_tls, value);
}

int8_t sysdep_native_priority(uint32_t priority)
{
    static const int8_t kNative[5] = {2, 1, 0, -1, -2};
    return priority <= 4 ? kNative[priority] : 0;
}

/* Lowers the calling thread's scheduling priority for a below-normal class; raising is not
   permitted to an unprivileged process, so it stays recorded only. */
static void apply_lowering(int8_t native)
{
    if (native < 0)
        setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), native == -1 ? 5 : 10);
}


static void* thread_start(void* arg)
{
    ozv_sysdep_thread* record = (ozv_sysdep_thread*)arg;
    record->system_id = (pid_t)syscall(SYS_gettid);
    apply_lowering(record->native_priority);
    return record->routine(record->arg);
}

static int bind_attr(pthread_attr_t* attr, int32_t processor)
{
    if (processor < 0)
        return 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor % 64, &set);
    return pthread_attr_setaffinity_np(attr, sizeof set, &set);
}

int sysdep_thread_create(ozv_sysdep_thread* record, void* (*routine)(void*), void* arg, uint32_t stack_size,
                         uint32_t priority, int32_t processor)
{
    record->routine = routine;
    record->arg = arg;
    record->has_handle = 0;
    record->native_priority = sysdep_native_priority(priority);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return -1;
    size_t stack = stack_size < NATIVE_STACK_FLOOR ? NATIVE_STACK_FLOOR : stack_size;
    pthread_attr_setstacksize(&attr, stack);
    bind_attr(&attr, processor);
    int r = pthread_create(&record->handle, &attr, thread_start, record);
    pthread_attr_destroy(&attr);
    if (r != 0)
        return -1;
    record->has_handle = 1;
    return 0;
}

int sysdep_thread_adopt(ozv_sysdep_thread* record)
{
    record->handle = pthread_self();
    record->has_handle = 0; /* an adopted thread is never joined here */
    record->system_id = (pid_t)syscall(SYS_gettid);
    return 0;
}

void sysdep_thread_close(ozv_sysdep_thread* record)
{
    record->has_handle = 0;
}

void sysdep_thread_join(ozv_sysdep_thread* record)
{
    if (record->has_handle)
    {
        pthread_join(record->handle, NULL);
        record->has_handle = 0;
    }
}

int32_t sysdep_thread_set_priority(ozv_sysdep_thread* record, uint32_t priority)
{
    if (priority > 4)
        return OZV_RESULT(OZV_FAC_THREAD, SC_INVAL);
    int8_t native = sysdep_native_priority(priority);
    if (native != record->native_priority)
    {
        record->native_priority = native;
        if (native < 0 && record->system_id != 0)
            setpriority(PRIO_PROCESS, (id_t)record->system_id, native == -1 ? 5 : 10);
    }
    return 0;
}

int32_t sysdep_thread_set_processor(ozv_sysdep_thread* record, int32_t processor)
{
    if (processor < 0)
        return 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor % 64, &set);
    pthread_t handle = record->handle;
    return pthread_setaffinity_np(handle, sizeof set, &set) == 0 ? 0 : OZV_RESULT(OZV_FAC_THREAD, SC_INVAL);
}

void sysdep_thread_delay(uint64_t milliseconds, int flag)
{
    if (milliseconds == 0 && flag == 0)
    {
        sched_yield();
        return;
    }
    struct timespec ts = {(time_t)(milliseconds / 1000u), (long)(milliseconds % 1000u) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}

int sysdep_current_processor(void)
{
    return sched_getcpu();
}

void sysdep_set_exception_hook(ozv_exception_hook hook)
{
    g_exception_hook = hook != NULL ? hook : default_exception_hook;
}

/* ---- Monitors ---- */

int32_t thread_monitor_create(thread_monitor* m)
{
    memset(m, 0, sizeof *m);
    if (pthread_mutex_init(&m->mutex, NULL) != 0)
        return OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM);
    if (sem_init(&m->semaphore, 0, 0) != 0)
    {
        pthread_mutex_destroy(&m->mutex);
        return OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM);
    }
    m->valid = 1;
    return 0;
}

void thread_monitor_close(thread_monitor* m)
{
    if (!m->valid)
        return;
    sem_destroy(&m->semaphore);
    pthread_mutex_destroy(&m->mutex);
    m->valid = 0;
}

void thread_monitor_lock(thread_monitor* m)
{
    pthread_mutex_lock(&m->mutex);
}

void thread_monitor_unlock(thread_monitor* m)
{
    pthread_mutex_unlock(&m->mutex);
}

/* Waits on a semaphore for at most timeout_ms (0: without limit); 1 when it was obtained. */
static int semaphore_wait(sem_t* semaphore, uint64_t timeout_ms)
{
    if (timeout_ms == 0)
    {
        while (sem_wait(semaphore) != 0)
            if (errno != EINTR)
                return 0;
        return 1;
    }
    /* The longest finite wait; a caller that needs more simply waits again. */
    if (timeout_ms > 0x7FFFFFFFull)
        timeout_ms = 0x7FFFFFFFull;
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += (time_t)(timeout_ms / 1000u);
    deadline.tv_nsec += (long)(timeout_ms % 1000u) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    for (;;)
    {
        if (sem_clockwait(semaphore, CLOCK_MONOTONIC, &deadline) == 0)
            return 1;
        if (errno != EINTR)
            return 0;
    }
}

int sysdep_semaphore_wait(sem_t* semaphore, uint64_t timeout_ms)
{
    return semaphore_wait(semaphore, timeout_ms);
}

int thread_monitor_wait(thread_monitor* m, uint64_t timeout_ms)
{
    m->waiting += 1;
    pthread_mutex_unlock(&m->mutex);
    int got = semaphore_wait(&m->semaphore, timeout_ms);
    pthread_mutex_lock(&m->mutex);
    m->waiting -= 1;
    return got;
}

void thread_monitor_signal(thread_monitor* m)
{
    sem_post(&m->semaphore);
}

int thread_monitor_broadcast(thread_monitor* m)
{
    uint32_t n = m->waiting;
    for (uint32_t i = 0; i < n; ++i)
        sem_post(&m->semaphore);
    return n > 0;
}

/* ---- Critical sections ---- */

int sysdep_cs_init(sysdep_cs* cs)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    if (g_spin_count > 0)
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
    int r = pthread_mutex_init(&cs->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    return r == 0 ? 0 : -1;
}

void sysdep_cs_enter(sysdep_cs* cs)
{
    pthread_mutex_lock(&cs->mutex);
}

void sysdep_cs_leave(sysdep_cs* cs)
{
    pthread_mutex_unlock(&cs->mutex);
}

void sysdep_cs_delete(sysdep_cs* cs)
{
    pthread_mutex_destroy(&cs->mutex);
}

/* ---- Recursive lock ---- */

void sysdep_futex_wait(uint32_t* word, uint32_t expected)
{
    syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, expected, NULL, NULL, 0);
}

void sysdep_futex_wake(uint32_t* word, int count)
{
    syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, count, NULL, NULL, 0);
}

int32_t sysdep_rlock_create(ozv_sysdep_rlock* lock)
{
    memset(lock, 0, sizeof *lock);
    return 0;
}

void sysdep_rlock_close(ozv_sysdep_rlock* lock)
{
    memset(lock, 0, sizeof *lock);
}

void sysdep_rlock_lock(ozv_sysdep_rlock* lock, struct thread_worker* owner)
{
    uint32_t expected = 0;
    if (!__atomic_compare_exchange_n(&lock->state, &expected, 1u, 0, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
    {
        if (__atomic_load_n(&lock->owner, __ATOMIC_RELAXED) == owner)
        {
            lock->count += 1;
            return;
        }
        while (__atomic_exchange_n(&lock->state, 2u, __ATOMIC_ACQUIRE) != 0)
            sysdep_futex_wait(&lock->state, 2u);
    }
    lock->count = 1;
    __atomic_store_n(&lock->owner, owner, __ATOMIC_RELAXED);
}

void sysdep_rlock_unlock(ozv_sysdep_rlock* lock)
{
    if (lock->count == 0)
        return;
    if (--lock->count != 0)
        return;
    __atomic_store_n(&lock->owner, NULL, __ATOMIC_RELAXED);
    if (__atomic_exchange_n(&lock->state, 0u, __ATOMIC_RELEASE) == 2u)
        sysdep_futex_wake(&lock->state, 1);
}
