/* Threads, mutexes, condition states and alarms, each named by a descriptor id and drawn from a
   pool whose size is fixed at boot. Priorities 0 (highest) to 4 (lowest). */
#ifndef OZV_THREAD_H
#define OZV_THREAD_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

/* The "thread/" section of the boot configuration. */
typedef struct ozv_thread_config
{
    uint16_t nr_thread;
    uint16_t nr_mutex;
    uint16_t nr_cond;
    uint16_t nr_event;
    uint16_t nr_semaphore;
    uint16_t nr_cond_state;
    uint16_t nr_alarm;
    uint16_t mutex_delay;
    uint32_t min_stack;
    uint32_t max_stack;
    uint32_t priority;
    uint64_t pool_affinity_mask;
    uint32_t pool_stack_size;
    uint32_t pool_expire_count;
    uint16_t pool_init_thread;
} ozv_thread_config;

typedef int32_t (*ozv_thread_proc)(void* arg);
typedef void (*ozv_thread_exit_fn)(int32_t tid);

/* The whole thread system: the threads, the mutex pool, the cond, event, semaphore and
   cond_state pools and the alarms, in that order. */
uint8_t* ozv_thread_sys_boot(uint8_t* cursor, const ozv_thread_config* config);
void ozv_thread_sys_shutdown(void);
void ozv_thread_print_stat(void);

uint8_t* ozv_thread_boot(uint8_t* cursor, const ozv_thread_config* config);
void ozv_thread_shutdown(void);
void ozv_thread_start(uint32_t priority);
int32_t ozv_thread_create(ozv_thread_proc proc, void* arg, int32_t stack_size, uint32_t priority);
void ozv_thread_destroy(int32_t tid);
int32_t ozv_thread_join(int32_t tid, int32_t* exit_value);
int32_t ozv_thread_selfid(void);
int32_t ozv_thread_delay(uint64_t milliseconds, int flag);
int32_t ozv_thread_sleep(void);
int32_t ozv_thread_attr(int option, ...);
/* Whether the calling thread is one the library started or adopted. */
int ozv_thread_is_library(void);
/* The calling library thread's heap index, or -1 for any other thread. */
int32_t ozv_thread_index(void);

enum
{
    OZV_THREAD_ATTR_NR_PROCESSOR = 0,
    OZV_THREAD_ATTR_SELF_PROCESSOR = 1,
    OZV_THREAD_ATTR_SET_PROCESSOR = 2,
    OZV_THREAD_ATTR_SET_PRIORITY = 3,
    OZV_THREAD_ATTR_GET_PRIORITY = 4,
    OZV_THREAD_ATTR_ADD_EXIT = 5,
    OZV_THREAD_ATTR_REMOVE_EXIT = 6,
    OZV_THREAD_ATTR_EXCEPTION_HOOK = 7,
    OZV_THREAD_ATTR_NATIVE_HANDLE = 8
};

uint8_t* ozv_mutex_boot(uint8_t* cursor, const ozv_thread_config* config);
void ozv_mutex_shutdown(void);
int32_t ozv_mutex_create(void);
int32_t ozv_mutex_destroy(int32_t mid);
int32_t ozv_mutex_lock(int32_t mid);
int32_t ozv_mutex_unlock(int32_t mid);

/* A monitor whose waiters are queued first in, first out; the waker hands each woken waiter a
   non-zero value (its own thread id). The caller holds the lock around wait, signal and
   broadcast. */
int32_t ozv_cond_state_create(void);
void ozv_cond_state_destroy(int32_t csid);
int32_t ozv_cond_state_lock(int32_t csid);
int32_t ozv_cond_state_unlock(int32_t csid);
int32_t ozv_cond_state_wait(int32_t csid, uint64_t timeout_ms);
int32_t ozv_cond_state_signal(int32_t csid);
int32_t ozv_cond_state_broadcast(int32_t csid);

/* Alarms run their handler on the alarm thread; a true result keeps a periodic alarm armed. */
typedef int (*ozv_alarm_proc)(void* arg, uint64_t now);
int32_t ozv_alarm_create(ozv_alarm_proc proc, void* arg);
void ozv_alarm_destroy(int32_t aid);
int32_t ozv_alarm_set(int32_t aid, uint64_t milliseconds);
int32_t ozv_alarm_set_once(int32_t aid, uint64_t milliseconds);

/* Usage figures of one pool. */
typedef struct ozv_pool_stat
{
    uint32_t total;
    uint32_t max_used;
    uint32_t nr_used;
} ozv_pool_stat;

OZV_EXTERN_C_END

#endif
