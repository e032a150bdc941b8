/* The engine beneath the thread interface: the platform layer (native threads, monitors,
   critical sections, the recursive lock), the processor allocator, object pools, worker threads
   with their tasks, the thread pool and the alarm records. */
#ifndef OZV_THREAD_INTERNAL_H
#define OZV_THREAD_INTERNAL_H

#include <pthread.h>
#include <semaphore.h>
#include <sys/types.h>

#include "sdk/win_lib/ozv2/ozv-thread.h"

OZV_EXTERN_C_BEGIN

/* ---- Platform layer ---- */

typedef struct ozv_sysdep_thread
{
    void* (*routine)(void*);
    void* arg;
    pthread_t handle;
    uint8_t has_handle;
    int8_t native_priority; /* +2 (highest) to -2 (lowest) */
    volatile pid_t system_id;
} ozv_sysdep_thread;

void sysdep_thread_boot(uint32_t semaphore_max);
void sysdep_thread_shutdown(void);
uint32_t sysdep_nr_processor(void);
uint64_t sysdep_process_affinity(void);
int sysdep_thread_create(ozv_sysdep_thread* record, void* (*routine)(void*), void* arg, uint32_t stack_size,
                         uint32_t priority, int32_t processor);
int sysdep_thread_adopt(ozv_sysdep_thread* record);
void sysdep_thread_close(ozv_sysdep_thread* record);
void sysdep_thread_join(ozv_sysdep_thread* record);
int32_t sysdep_thread_set_priority(ozv_sysdep_thread* record, uint32_t priority);
int32_t sysdep_thread_set_processor(ozv_sysdep_thread* record, int32_t processor);
void sysdep_thread_delay(uint64_t milliseconds, int flag);
void* sysdep_tls_get(void);
void sysdep_tls_set(void* value);
int sysdep_current_processor(void);
int8_t sysdep_native_priority(uint32_t priority);
typedef int (*ozv_exception_hook)(void* info);
void sysdep_set_exception_hook(ozv_exception_hook hook);
uint32_t sysdep_spin_count(void);

/* A mutex, a counting semaphore and the number of threads inside a wait. */
typedef struct thread_monitor
{
    pthread_mutex_t mutex;
    sem_t semaphore;
    uint32_t waiting;
    uint8_t valid;
} thread_monitor;

int32_t thread_monitor_create(thread_monitor* m);
void thread_monitor_close(thread_monitor* m);
void thread_monitor_lock(thread_monitor* m);
void thread_monitor_unlock(thread_monitor* m);
/* 1 when the semaphore was obtained, 0 on time-out; 0 ms waits without limit. */
int thread_monitor_wait(thread_monitor* m, uint64_t timeout_ms);
void thread_monitor_signal(thread_monitor* m);
int thread_monitor_broadcast(thread_monitor* m);
/* Waits on a semaphore for at most timeout_ms (0: without limit); 1 when it was obtained. */
int sysdep_semaphore_wait(sem_t* semaphore, uint64_t timeout_ms);

typedef struct sysdep_cs
{
    pthread_mutex_t mutex;
} sysdep_cs;

int sysdep_cs_init(sysdep_cs* cs);
void sysdep_cs_enter(sysdep_cs* cs);
void sysdep_cs_leave(sysdep_cs* cs);
void sysdep_cs_delete(sysdep_cs* cs);

struct thread_worker;

/* The body of a library mutex: uncontended lock and unlock make no system call. */
typedef struct ozv_sysdep_rlock
{
    struct thread_worker* owner;
    uint32_t state; /* 0 free, 1 locked, 2 locked and contended */
    uint32_t count;
} ozv_sysdep_rlock;

int32_t sysdep_rlock_create(ozv_sysdep_rlock* lock);
void sysdep_rlock_close(ozv_sysdep_rlock* lock);
void sysdep_rlock_lock(ozv_sysdep_rlock* lock, struct thread_worker* owner);
void sysdep_rlock_unlock(ozv_sysdep_rlock* lock);

/* Waits on a 32-bit word while it holds the expected value; wakes waiters of a word. */
void sysdep_futex_wait(uint32_t* word, uint32_t expected);
void sysdep_futex_wake(uint32_t* word, int count);

/* ---- Processor allocator ---- */

typedef struct cpu_allocator
{
    struct
    {
        uint16_t load;
        int8_t next;
        int8_t prev;
    } cpu[64];
    int32_t head;
} cpu_allocator;

void cpu_allocator_init(cpu_allocator* a, uint32_t mask_low, uint32_t mask_high);
int32_t cpu_allocator_take(cpu_allocator* a);
int cpu_allocator_add(cpu_allocator* a, int32_t processor);
int cpu_allocator_remove(cpu_allocator* a, int32_t processor);

/* ---- Object pools ---- */

typedef struct object_pool
{
    sysdep_cs lock;
    int32_t array;
} object_pool;

size_t object_pool_size(uint32_t element_size, uint32_t count);
uint8_t* object_pool_init(object_pool* pool, uint8_t* memory, uint32_t element_size, uint32_t count);
void object_pool_fini(object_pool* pool);
void* object_pool_alloc(object_pool* pool);
void object_pool_free(object_pool* pool, void* element);
void object_pool_stat(object_pool* pool, ozv_pool_stat* stat);

/* ---- Tasks, workers and the thread pool ---- */

typedef struct thread_finalizers
{
    ozv_thread_exit_fn slot[4];
} thread_finalizers;

int32_t thread_finalizer_add(thread_finalizers* table, ozv_thread_exit_fn fn);
int32_t thread_finalizer_remove(thread_finalizers* table, ozv_thread_exit_fn fn);
void thread_finalizer_clear(thread_finalizers* table);

enum
{
    TASK_MADE = 0,
    TASK_RUNNING = 1,
    TASK_ENDED = 2,
    TASK_SYSTEM = 3
};

typedef struct thread_task
{
    struct thread_worker* worker;
    ozv_thread_proc proc;
    void* arg;
    int32_t exit_code;
    thread_finalizers* finalizers;
    thread_monitor monitor;
    int32_t tid;
    uint32_t state;
} thread_task;

enum
{
    WORKER_STOP = 0,
    WORKER_IDLE = 1,
    WORKER_CLAIMED = 2,
    WORKER_TASK = 3,
    WORKER_RESTART = 4,
    WORKER_MAIN = 5
};

struct thread_pool;

typedef struct thread_worker
{
    struct thread_pool* pool;
    struct thread_worker* wait_prev;
    struct thread_worker* link;
    thread_task* task;
    thread_monitor monitor;
    thread_monitor sleep_monitor;
    ozv_sysdep_thread os;
    sem_t wait_semaphore; /* wakes this thread out of a cond_state wait */
    int32_t wait_value;
    int32_t wake;
    int32_t index;
    uint32_t stack_size;
    uint32_t expire;
    uint8_t cpu;
    uint8_t state;
    uint8_t priority;
} thread_worker;

typedef struct thread_pool_settings
{
    uint64_t processor_mask;
    uint32_t nr_worker;
    uint32_t nr_start;
    uint32_t expire_count;
    uint32_t default_stack;
    uint32_t default_priority;
} thread_pool_settings;

typedef struct thread_pool
{
    thread_worker* workers;
    thread_worker* free;
    thread_worker* ended;
    thread_worker* idle;
    sysdep_cs lock;
    cpu_allocator cpus;
    uint32_t nr_worker;
    uint32_t expire_count;
    uint32_t default_stack;
    uint32_t default_priority;
} thread_pool;

typedef struct thread_snapshot
{
    pthread_t handle;
    ozv_thread_proc proc;
    void* arg;
    int32_t tid;
    uint8_t state;
    uint8_t priority;
    void* (*routine)(void*);
    int32_t cpu;
    uint32_t expire;
} thread_snapshot;

size_t thread_pool_size(uint32_t nr_worker);
thread_pool* thread_pool_create(void* memory, size_t size, const thread_pool_settings* settings);
void thread_pool_shutdown(thread_pool* pool);
thread_worker* thread_pool_get_worker(thread_pool* pool, uint32_t stack_size, uint32_t priority, uint32_t expire);
void thread_pool_push_idle(thread_pool* pool, thread_worker* worker);
void thread_pool_release_worker(thread_pool* pool, thread_worker* worker, int free_processor);
void thread_pool_move_cpu(thread_pool* pool, int32_t old_cpu, int32_t new_cpu);
uint32_t thread_pool_snapshot(thread_pool* pool, thread_snapshot* records, uint32_t length);

int32_t thread_worker_init(thread_worker* worker, thread_pool* pool);
int32_t thread_worker_start(thread_worker* worker, uint32_t stack_size, uint32_t priority, int32_t processor,
                            uint32_t expire);
void thread_worker_assign(thread_worker* worker, thread_task* task);
void thread_worker_assign_system(thread_worker* worker, thread_task* task);
void thread_worker_stop(thread_worker* worker);
void thread_worker_join(thread_worker* worker);
int32_t thread_worker_set_cpu(thread_worker* worker, int32_t processor);
int32_t thread_sleep_wait(thread_worker* worker);
void thread_worker_close(thread_worker* worker);

int32_t thread_task_init(thread_task* task);
void thread_task_setup(thread_task* task, int32_t tid, ozv_thread_proc proc, void* arg, thread_finalizers* finalizers);
int32_t thread_task_join(thread_task* task);
int thread_task_has_ended(thread_task* task);
void thread_task_close(thread_task* task);

/* The calling thread's worker record; for a thread the library did not start it prints the
   thread statistics and warns with the module and operation names, and answers null. */
thread_worker* thread_get_self(const char* module, const char* operation);
/* The same without a report. */
thread_worker* thread_self_quiet(void);

/* ---- Alarm records ---- */

typedef int (*alarm_proc)(void* arg, uint64_t now);

typedef struct alarm_record
{
    uint64_t expire;
    uint64_t period;
    struct alarm_record* prev;
    struct alarm_record* next;
    struct alarm_record* fired_next;
    alarm_proc proc;
    void* arg;
    uint8_t auto_release;
    uint8_t linked;
    uint8_t release_pending;
    uint8_t armed_by_other; /* armed by another thread while its callback ran */
} alarm_record;

uint8_t* alarm_boot(uint8_t* memory, const ozv_thread_config* config);
void alarm_shutdown(void);
alarm_record* alarm_alloc(alarm_proc proc, void* arg, uint8_t auto_release);
int32_t alarm_release(alarm_record* record);
int alarm_arm(alarm_record* record, uint64_t delay_ms, uint8_t only_if_idle);
int alarm_cancel(alarm_record* record);
void alarm_get_stat(ozv_pool_stat* stat);

/* Usage of the thread records and the mutex pool, for the statistics print. */
void threads_get_stat(ozv_pool_stat* stat);
void mutex_pool_stat(ozv_pool_stat* stat);
uint32_t threads_snapshot(thread_snapshot* records, uint32_t length);
uint32_t threads_nr_thread(void);

OZV_EXTERN_C_END

#endif
