/* Alarm records and the alarm thread: the thread sleeps until the earliest expiry, fires every
   record that is due (oldest first), re-arms it for its period, and runs the callbacks with the
   alarm lock released, so a callback may arm, cancel, create or release alarms. */
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-time.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

static struct
{
    thread_monitor condition;
    uint8_t shutdown;
    uint8_t in_callbacks;
    uint64_t earliest;
    alarm_record* free;
    alarm_record* active;
    ozv_pool_stat stat;
    thread_task task;
    thread_worker worker;
    uint8_t running;
} g;

static void lock(void)
{
    thread_monitor_lock(&g.condition);
}

static void unlock(void)
{
    thread_monitor_unlock(&g.condition);
}

static void unlink_active(alarm_record* r)
{
    if (r->prev != NULL)
        r->prev->next = r->next;
    else
        g.active = r->next;
    if (r->next != NULL)
        r->next->prev = r->prev;
    r->prev = r->next = NULL;
    r->linked = 0;
}

static void link_active(alarm_record* r)
{
    r->prev = NULL;
    r->next = g.active;
    if (g.active != NULL)
        g.active->prev = r;
    g.active = r;
    r->linked = 1;
}

static void push_free(alarm_record* r)
{
    r->next = g.free;
    r->prev = NULL;
    g.free = r;
    g.stat.nr_used -= 1;
}

static int32_t alarm_loop(void* arg)
{
    (void)arg;
    lock();
    for (;;)
    {
        if (g.shutdown)
            break;
        g.in_callbacks = 0;
        g.earliest = 0;
        for (alarm_record* r = g.active; r != NULL;)
        {
            alarm_record* next = r->next;
            if (r->release_pending)
            {
                unlink_active(r);
                r->release_pending = 0;
                push_free(r);
            }
            else if (r->expire == 0)
                unlink_active(r);
            else if (g.earliest == 0 || r->expire < g.earliest)
                g.earliest = r->expire;
            r = next;
        }
        if (g.earliest == 0)
            thread_monitor_wait(&g.condition, 0);
        else
        {
            uint64_t tick = ozv_time_get_tick();
            if (g.earliest > tick)
                thread_monitor_wait(&g.condition, g.earliest - tick);
        }
        if (g.shutdown)
            break;
        uint64_t now = ozv_time_get_tick();
        alarm_record* fired = NULL;
        for (alarm_record* r = g.active; r != NULL; r = r->next)
        {
            if (r->expire == 0 || r->expire > now)
                continue;
            if (r->auto_release)
                r->release_pending = 1;
            else
                r->expire = now + r->period;
            r->armed_by_other = 0;
            r->fired_next = fired;
            fired = r;
        }
        /* The active list is newest first, so the fired list holds the records oldest first. */
        g.in_callbacks = 1;
        unlock();
        for (alarm_record* r = fired; r != NULL; r = r->fired_next)
        {
            if (__atomic_load_n(&g.shutdown, __ATOMIC_ACQUIRE))
                break;
            int keep = (uint8_t)r->proc(r->arg, now);
            lock();
            /* A false result disarms the alarm, unless another thread armed it meanwhile: that
               request (a writer asking for a flush, say) must not be lost. */
            if (!keep && !r->armed_by_other)
                r->expire = 0;
            r->armed_by_other = 0;
            unlock();
        }
        lock();
    }
    unlock();
    return 0;
}

uint8_t* alarm_boot(uint8_t* memory, const ozv_thread_config* config)
{
    if (config->nr_alarm == 0)
        ozv_log_fatal("alarm", "boot: nr_alarm is 0");
    memset(&g, 0, sizeof g);
    if (thread_monitor_create(&g.condition) != 0)
        ozv_log_fatal("alarm", "boot: cannot create alarm thread");
    alarm_record* records = (alarm_record*)(((uintptr_t)memory + 15u) & ~(uintptr_t)15u);
    for (uint32_t i = 0; i < config->nr_alarm; ++i)
    {
        memset(&records[i], 0, sizeof records[i]);
        records[i].next = g.free;
        g.free = &records[i];
    }
    g.stat.total = config->nr_alarm;
    if (thread_task_init(&g.task) != 0)
        ozv_log_fatal("alarm", "boot: cannot initialize alarm task");
    if (thread_worker_init(&g.worker, NULL) != 0)
        ozv_log_fatal("alarm", "boot: cannot initialize alarm thread");
    g.worker.index = 1;
    if (thread_worker_start(&g.worker, 4096, 0, -1, 1) != 0)
        ozv_log_fatal("alarm", "boot: cannot start alarm thread");
    thread_task_setup(&g.task, OZV_DESC_ALARM_THREAD, alarm_loop, NULL, NULL);
    thread_worker_assign(&g.worker, &g.task);
    g.running = 1;
    return (uint8_t*)(records + config->nr_alarm);
}

void alarm_shutdown(void)
{
    if (!g.running)
        return;
    lock();
    __atomic_store_n(&g.shutdown, 1, __ATOMIC_RELEASE);
    thread_monitor_signal(&g.condition);
    unlock();
    thread_task_join(&g.task);
    thread_worker_join(&g.worker);
    thread_worker_stop(&g.worker);
    thread_task_close(&g.task);
    thread_monitor_close(&g.condition);
    g.running = 0;
}

alarm_record* alarm_alloc(alarm_proc proc, void* arg, uint8_t auto_release)
{
    if (!g.running)
        return NULL;
    lock();
    alarm_record* r = g.free;
    if (r != NULL)
    {
        g.free = r->next;
        g.stat.nr_used += 1;
        if (g.stat.nr_used > g.stat.max_used)
            g.stat.max_used = g.stat.nr_used;
        memset(r, 0, sizeof *r);
        r->proc = proc;
        r->arg = arg;
        r->auto_release = auto_release ? 1 : 0;
    }
    unlock();
    return r;
}

int32_t alarm_release(alarm_record* r)
{
    lock();
    if (g.in_callbacks)
    {
        /* The thread frees marked records from its active list; an unlinked one joins it so that
           it is not lost from the pool. */
        r->release_pending = 1;
        if (!r->linked)
            link_active(r);
    }
    else
    {
        if (r->linked)
            unlink_active(r);
        push_free(r);
    }
    unlock();
    return 0;
}

int alarm_arm(alarm_record* r, uint64_t delay_ms, uint8_t only_if_idle)
{
    uint64_t now = ozv_time_get_tick();
    lock();
    if (!r->linked)
        link_active(r);
    int was_armed = r->expire != 0;
    if (g.in_callbacks && thread_self_quiet() != &g.worker)
        r->armed_by_other = 1;
    if (!(only_if_idle && was_armed))
    {
        r->expire = now + delay_ms;
        r->period = delay_ms;
        if (!g.in_callbacks && (g.earliest == 0 || r->expire < g.earliest))
        {
            g.earliest = r->expire;
            thread_monitor_signal(&g.condition);
        }
    }
    unlock();
    return was_armed;
}

int alarm_cancel(alarm_record* r)
{
    lock();
    int was_armed = r->expire != 0;
    r->expire = 0;
    unlock();
    return was_armed;
}

void alarm_get_stat(ozv_pool_stat* stat)
{
    if (!g.running)
    {
        stat->total = stat->max_used = stat->nr_used = 0;
        return;
    }
    lock();
    *stat = g.stat;
    unlock();
}

/* ---- Public alarms ---- */

static int32_t alarm_desc_release(void* value)
{
    return alarm_release((alarm_record*)value);
}

int32_t ozv_alarm_create(ozv_alarm_proc proc, void* arg)
{
    if (proc == NULL)
    {
        ozv_log_warning("alarm", "create: proc==NULL");
        return OZV_RESULT(OZV_FAC_ALARM, SC_INVAL);
    }
    alarm_record* r = alarm_alloc(proc, arg, 0);
    if (r != NULL)
    {
        int32_t id = ozv_desc_alloc(OZV_DTYPE_ALARM, alarm_desc_release, r);
        if (id > 0)
            return id;
        alarm_release(r);
    }
    ozv_log_warning("alarm", "create: cannot create alarm");
    return OZV_RESULT(OZV_FAC_ALARM, SC_NOMEM);
}

static alarm_record* check_id(int32_t aid, const char* op)
{
    void* value = NULL;
    if (!ozv_desc_checked(aid, OZV_DTYPE_ALARM, "alarm", op, "%s: aid %08x != OZV_DTYPE_ALARM",
                          "%s: invalid aid %08x", &value))
        return NULL;
    return (alarm_record*)value;
}

void ozv_alarm_destroy(int32_t aid)
{
    if (check_id(aid, "destroy") != NULL)
        ozv_desc_free(aid);
}

int32_t ozv_alarm_set(int32_t aid, uint64_t milliseconds)
{
    alarm_record* r = check_id(aid, "set");
    if (r == NULL)
        return OZV_RESULT(OZV_FAC_ALARM, SC_BADF);
    return milliseconds != 0 ? alarm_arm(r, milliseconds, 0) : alarm_cancel(r);
}

int32_t ozv_alarm_set_once(int32_t aid, uint64_t milliseconds)
{
    if (milliseconds == 0)
    {
        ozv_log_warning("alarm", "set_once: msec==0");
        return OZV_RESULT(OZV_FAC_ALARM, SC_INVAL);
    }
    alarm_record* r = check_id(aid, "set_once");
    if (r == NULL)
        return OZV_RESULT(OZV_FAC_ALARM, SC_BADF);
    return alarm_arm(r, milliseconds, 1);
}
