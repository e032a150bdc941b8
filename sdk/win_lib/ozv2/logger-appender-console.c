/* The outputs the logger itself relies on: the console output over the host's callback, the
   pre-boot output that collects the lines of the library boot, and the buffered output with the
   dispatching thread that drains it. */
#include <stddef.h>
#include <string.h>

#include "sdk/win_lib/ozv2/logger-internal.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

static void destroy_nothing(logger_appender* self)
{
    (void)self;
}

/* ---- Console ---- */

static void console_write(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length)
{
    (void)time;
    logger_appender_console* c = (logger_appender_console*)self;
    if (level <= c->threshold && c->output != NULL)
        c->output(text, length, c->context);
}

static int32_t console_control(logger_appender* self, int32_t code, void* arg)
{
    logger_appender_console* c = (logger_appender_console*)self;
    if (code == LOGGER_APPENDER_GET_LEVEL)
        return (int32_t)c->threshold;
    if (code == LOGGER_APPENDER_SET_LEVEL)
    {
        c->threshold = (uint32_t)*(const int32_t*)arg;
        return (int32_t)c->threshold;
    }
    return 0;
}

logger_appender* logger_appender_console_init(logger_appender_console* record, ozv_console_fn output,
                                              void* context)
{
    record->base.destroy = destroy_nothing;
    record->base.write = console_write;
    record->base.control = console_control;
    record->output = output;
    record->context = context;
    record->threshold = 5;
    return &record->base;
}

typedef struct console_config
{
    uint8_t enable_console;
} console_config;

logger_appender* logger_appender_console_create(struct property_node* log_node, struct property_node* name_node,
                                                int32_t* status)
{
    *status = 0;
    ozv_console_fn console = logger_console_function();
    if (console == NULL)
        return NULL;
    const property_psmap map[] = {
        {PROPERTY_PSMAP_BOOL, 1, offsetof(console_config, enable_console), 1, "enable_console", name_node == NULL},
        {PROPERTY_PSMAP_END, 0, 0, 0, NULL, 0}};
    console_config config = {0};
    if (!property_psmap_import(NULL, log_node, &config, map))
    {
        *status = (int32_t)0x80000016;
        return NULL;
    }
    if (!config.enable_console)
        return NULL;
    logger_appender_console* c =
        (logger_appender_console*)ozv_gheap_alloc(NULL, sizeof(logger_appender_console), 0);
    if (c == NULL)
    {
        *status = (int32_t)0x8000000C;
        return NULL;
    }
    return logger_appender_console_init(c, console, logger_console_user());
}

/* ---- Pre-boot ---- */

static void preboot_collect(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length)
{
    (void)time;
    logger_appender_preboot* p = (logger_appender_preboot*)self;
    if (level > p->threshold || p->buffer == NULL)
        return;
    uint32_t room = p->capacity - p->used;
    uint32_t n = length < room ? length : room;
    memcpy(p->buffer + p->used, text, n);
    p->used += n;
}

static void preboot_direct(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length)
{
    (void)time;
    logger_appender_preboot* p = (logger_appender_preboot*)self;
    if (level <= p->threshold && p->output != NULL)
        p->output(text, length, p->context);
}

static int32_t preboot_control(logger_appender* self, int32_t code, void* arg)
{
    logger_appender_preboot* p = (logger_appender_preboot*)self;
    switch (code)
    {
    case LOGGER_APPENDER_GET_LEVEL:
        return (int32_t)p->threshold;
    case LOGGER_APPENDER_SET_LEVEL:
        p->threshold = (uint32_t)*(const int32_t*)arg;
        return (int32_t)p->threshold;
    case LOGGER_APPENDER_REPLAY:
        if (p->threshold >= 1 && p->output != NULL && p->buffer != NULL && p->used > 0)
            p->output(p->buffer, p->used, p->context);
        return 0;
    default:
        return 0;
    }
}

void logger_appender_preboot_init(logger_appender_preboot* record, ozv_console_fn output, void* context,
                                  char* buffer, uint32_t capacity)
{
    record->base.destroy = destroy_nothing;
    record->base.write = preboot_collect;
    record->base.control = preboot_control;
    record->output = output;
    record->context = context;
    record->buffer = buffer;
    record->capacity = buffer != NULL ? capacity : 0;
    record->used = 0;
    record->threshold = 5;
}

void logger_appender_preboot_direct(logger_appender_preboot* record)
{
    record->base.write = preboot_direct;
    record->output = logger_console_function();
    record->context = logger_console_user();
}

/* ---- Buffered ---- */

typedef struct logger_appender_buffered
{
    logger_appender base;
    logger_buffer_manager_entry* region;
    logger_appender* child;
    int32_t alarm;
    uint32_t piece;
    uint32_t delay;
    uint32_t threshold;
} logger_appender_buffered;

static void write_pieces(logger_appender_buffered* b, const char* text, uint32_t length, int hold_last)
{
    while (length > 0)
    {
        uint32_t n = length < b->piece ? length : b->piece;
        int last = (n == length);
        ozv_iovec piece = {(void*)text, n};
        if (logger_buffer_manager_write(b->region, &piece, 1, !(last && hold_last)) < 0)
            return;
        text += n;
        length -= n;
    }
}

static void buffered_write_direct(logger_appender* self, uint32_t time, uint32_t level, const char* text,
                                  uint32_t length)
{
    (void)time;
    logger_appender_buffered* b = (logger_appender_buffered*)self;
    if (level <= b->threshold)
        write_pieces(b, text, length, 0);
}

static void buffered_write_delayed(logger_appender* self, uint32_t time, uint32_t level, const char* text,
                                   uint32_t length)
{
    (void)time;
    logger_appender_buffered* b = (logger_appender_buffered*)self;
    if (level > b->threshold)
        return;
    write_pieces(b, text, length, 1);
    ozv_alarm_set_once(b->alarm, b->delay);
}

static int buffered_alarm(void* arg, uint64_t now)
{
    (void)now;
    logger_appender_buffered* b = (logger_appender_buffered*)arg;
    logger_buffer_manager_flush(b->region);
    return 0;
}

static int32_t buffered_control(logger_appender* self, int32_t code, void* arg)
{
    logger_appender_buffered* b = (logger_appender_buffered*)self;
    switch (code)
    {
    case LOGGER_APPENDER_GET_LEVEL:
        return (int32_t)b->threshold;
    case LOGGER_APPENDER_SET_LEVEL:
    {
        b->threshold = (uint32_t)*(const int32_t*)arg;
        int32_t all = 5;
        b->child->control(b->child, LOGGER_APPENDER_SET_LEVEL, &all);
        return (int32_t)b->threshold;
    }
    case LOGGER_APPENDER_FLUSH:
        if (b->delay > 0)
        {
            ozv_alarm_set(b->alarm, 0);
            logger_buffer_manager_flush(b->region);
            ozv_alarm_set_once(b->alarm, b->delay);
        }
        else
            logger_buffer_manager_flush(b->region);
        return 0;
    case LOGGER_APPENDER_NETLOG:
        b->child->control(b->child, LOGGER_APPENDER_NETLOG, arg);
        return 0;
    default:
        return 0;
    }
}

static void buffered_destroy(logger_appender* self)
{
    logger_appender_buffered* b = (logger_appender_buffered*)self;
    if (b->alarm > 0)
        ozv_alarm_destroy(b->alarm);
    b->alarm = 0;
    if (b->region != NULL)
        logger_buffer_manager_close(b->region);
    b->region = NULL;
    logger_appender_release(b->child);
    b->child = NULL;
}

logger_appender* logger_appender_buffered_create(logger_appender* child, uint32_t total, uint32_t unit,
                                                 uint32_t delay_ms)
{
    if (child == NULL || unit == 0)
        return NULL;
    logger_appender_buffered* b =
        (logger_appender_buffered*)ozv_gheap_alloc(NULL, sizeof(logger_appender_buffered), 0);
    if (b == NULL)
        return NULL;
    memset(b, 0, sizeof *b);
    b->base.destroy = buffered_destroy;
    b->base.write = delay_ms > 0 ? buffered_write_delayed : buffered_write_direct;
    b->base.control = buffered_control;
    b->child = child;
    b->delay = delay_ms;
    uint32_t quotient = total / unit;
    uint8_t k = 0;
    while (k < 24 && (2u << k) <= quotient)
        ++k;
    b->piece = unit << k;
    b->region = logger_buffer_manager_add(k, unit, b, NULL);
    if (b->region == NULL)
    {
        ozv_gheap_free(b);
        return NULL;
    }
    int32_t alarm = ozv_alarm_create(buffered_alarm, b);
    if (alarm <= 0)
    {
        logger_buffer_manager_close(b->region);
        ozv_gheap_free(b);
        return NULL;
    }
    b->alarm = alarm;
    b->threshold = 5;
    int32_t all = 5;
    child->control(child, LOGGER_APPENDER_SET_LEVEL, &all);
    return &b->base;
}

/* ---- Dispatcher ---- */

static int32_t g_dispatcher;

static int32_t dispatcher_loop(void* arg)
{
    (void)arg;
    while (logger_buffer_manager_wait() >= 0)
    {
        const ozv_iovec* regions;
        void* user;
        int32_t n;
        while ((n = logger_buffer_manager_next(&regions, &user)) >= 0)
        {
            logger_appender* child = ((logger_appender_buffered*)user)->child;
            for (int32_t i = 0; i < n; ++i)
                child->write(child, 0, OZV_LOG_FATAL, (const char*)regions[i].base, (uint32_t)regions[i].len);
            logger_buffer_manager_pop();
        }
    }
    return 0;
}

int32_t logger_dispatcher_start(void)
{
    int32_t r = logger_buffer_manager_init();
    if (r < 0)
        return r;
    int32_t tid = ozv_thread_create(dispatcher_loop, NULL, 4096, 4);
    if (tid <= 0)
    {
        logger_buffer_manager_fini();
        return tid < 0 ? tid : OZV_RESULT(OZV_FAC_THREAD, SC_NOMEM);
    }
    g_dispatcher = tid;
    return 0;
}

void logger_dispatcher_stop(int keep_buffers)
{
    if (g_dispatcher <= 0)
        return;
    logger_buffer_manager_stop();
    ozv_thread_join(g_dispatcher, NULL);
    ozv_thread_destroy(g_dispatcher);
    g_dispatcher = 0;
    if (!keep_buffers)
        logger_buffer_manager_fini();
}
