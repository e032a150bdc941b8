/* The logger front end: level gates, line formatting, the fatal path, control commands and the
   logger's pre-boot, boot and shutdown steps. */
#include <pthread.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

#include "sdk/win_lib/ozv2/logger-internal.h"
#include "sdk/win_lib/ozv2/ozv-fs.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"
#include "sdk/win_lib/ozv2/ozv-time.h"
#include "sdk/win_lib/ozv2/ozv-tm.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

enum
{
    BIT_FATAL = 1,
    BIT_DISPATCHER = 2,
    BIT_SHUTDOWN = 4
};

#define LINE_SIZE 512
#define HEADER_SIZE 64

static const char kNoStamp[] = "[----/--/-- --:--:--]";

typedef uint32_t (*logger_time_fn)(void);

static struct
{
    int32_t mutex;
    logger_shutdown_hook_list* hooks;
    uint8_t varnel_enabled;
    uint8_t file_enabled;
    uint32_t bits;
    pthread_t fatal_thread;
    ozv_fatal_fn fatal_hook;
    logger_netlog_factory factory;
    logger_time_fn time_fn;
    logger_appender* early;
    logger_appender_console early_record;
    logger_appender_preboot preboot;
    logger_appender* root;
    ozv_logger deflt;
    ozv_logger* named;
    char basename[256];
    struct
    {
        uint32_t sz_buf;
        uint32_t retry_time;
        uint16_t retry_count;
    } netlog;
    ozv_console_fn console;
    void* console_user;
} g;

/* The cached time-stamp text; rebuilt at most once a second, under a small spin lock. */
static struct
{
    uint32_t lock;
    uint32_t second;
    uint8_t valid;
    char text[24];
} g_stamp;

static uint32_t time_zero(void)
{
    return 0;
}

static uint32_t time_booted(void)
{
    return (uint32_t)(clock_get(2) / 1000u);
}

static void stamp_lock(void)
{
    while (__atomic_exchange_n(&g_stamp.lock, 1u, __ATOMIC_ACQUIRE) != 0)
        sched_yield();
}

static void stamp_unlock(void)
{
    __atomic_store_n(&g_stamp.lock, 0u, __ATOMIC_RELEASE);
}

static void stamp_reset(void)
{
    stamp_lock();
    ozv_snprintf(g_stamp.text, sizeof g_stamp.text, "%s", kNoStamp);
    g_stamp.valid = 0;
    stamp_unlock();
}

static void noop_console(const char* text, uint32_t length, void* user)
{
    (void)text;
    (void)length;
    (void)user;
}

ozv_logger* logger_default(void)
{
    return &g.deflt;
}

static int logger_booted(void)
{
    return g.time_fn == time_booted;
}

int ozv_logger_is_booted(void)
{
    return logger_booted();
}

void logger_time_reset(void)
{
    g.time_fn = time_zero;
}

void logger_fatal_trap(void)
{
    /* A breakpoint: under a debugger the thread stops here, otherwise the process ends. */
    __asm__ volatile("int3");
}

static const char kLetters[] = "DFWIMA";

uint32_t logger_formatter_header(char* buffer, uint32_t size, uint32_t level, const char* module)
{
    int32_t limit = (int32_t)(size < HEADER_SIZE ? size : HEADER_SIZE);
    if (buffer == NULL || limit <= 0)
        return 0;
    char letter = level <= 5 ? kLetters[level] : '?';
    stamp_lock();
    int32_t n = ozv_snprintf(buffer, limit, "%s %c:%s: ", g_stamp.text, letter, module != NULL ? module : "--");
    stamp_unlock();
    if (n >= limit)
    {
        if (limit >= 2)
            buffer[limit - 2] = ' ';
        return (uint32_t)(limit - 1);
    }
    return (uint32_t)n;
}

uint32_t logger_formatter_header_preboot(char* buffer, uint32_t size, uint32_t time, uint32_t level,
                                         const char* module)
{
    (void)time;
    return logger_formatter_header(buffer, size, level, module);
}

uint32_t logger_formatter_header_booted(char* buffer, uint32_t size, uint32_t time, uint32_t level,
                                        const char* module)
{
    stamp_lock();
    int keep = g_stamp.valid && (time == g_stamp.second || time + 1u == g_stamp.second);
    if (!keep)
    {
        ozv_tm tm;
        ozv_localtime(&tm, time);
        ozv_snprintf(g_stamp.text, sizeof g_stamp.text, "[%04d/%02d/%02d %02d:%02d:%02d]", tm.year + 1900,
                     tm.mon + 1, tm.mday, tm.hour, tm.min, tm.sec);
        g_stamp.second = time;
        g_stamp.valid = 1;
    }
    stamp_unlock();
    return logger_formatter_header(buffer, size, level, module);
}

int32_t logger_set_level(ozv_logger* logger, int32_t level)
{
    if (logger == NULL)
        logger = &g.deflt;
    if (level > 5)
        level = 5;
    int32_t value = level;
    if (logger->appender == NULL)
        return 0;
    return logger->appender->control(logger->appender, LOGGER_APPENDER_SET_LEVEL, &value);
}

void logger_system_preboot(ozv_console_fn output, void* context, int32_t level)
{
    if (g.early == NULL)
    {
        g.mutex = 0;
        g.hooks = NULL;
        g.varnel_enabled = 0;
        g.file_enabled = 0;
        g.bits = 0;
        memset(&g.fatal_thread, 0, sizeof g.fatal_thread);
        g.fatal_hook = logger_fatal_trap;
        g.factory = NULL;
        logger_time_reset();
        stamp_reset();
        g.early = logger_appender_console_init(&g.early_record, output != NULL ? output : noop_console, context);
        g.deflt.formatter = logger_formatter_header_preboot;
        g.deflt.appender = g.early;
        g.deflt.next = NULL;
        g.deflt.reserved[0] = NULL;
        g.deflt.reserved[1] = NULL;
    }
    uint32_t unsigned_level = (uint32_t)level;
    if (unsigned_level >= 5)
        unsigned_level = 5;
    logger_set_level(&g.deflt, (int32_t)unsigned_level);
}

int32_t logger_level_from_name(const char* name)
{
    static const struct
    {
        const char* name;
        int32_t level;
    } kLevels[] = {{"all", 5}, {"disable", 0}, {"fatal", 1}, {"info", 3}, {"misc", 4}, {"warning", 2}};
    if (name == NULL)
        return -1;
    size_t lo = 0;
    size_t hi = sizeof kLevels / sizeof kLevels[0];
    while (lo < hi)
    {
        size_t mid = lo + (hi - lo) / 2;
        int32_t cmp = ozv_strcasecmp(name, kLevels[mid].name);
        if (cmp == 0)
            return kLevels[mid].level;
        if (cmp < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return -1;
}

int64_t logger_name_pack(const char* name)
{
    if (name == NULL)
        return -1;
    uint64_t packed = 0;
    int i = 0;
    for (; name[i] != '\0'; ++i)
    {
        if (i >= 8)
            return -1;
        char c = name[i];
        if (!ozv_isalnum(c) && c != '_')
            return -1;
        packed |= (uint64_t)(uint8_t)c << (8 * i);
    }
    return i == 0 ? -1 : (int64_t)packed;
}

const char* logger_basename(void)
{
    return g.basename;
}

int logger_varnel_enabled(void)
{
    return g.varnel_enabled;
}

int logger_file_enabled(void)
{
    return g.file_enabled;
}

ozv_console_fn logger_console_function(void)
{
    return g.console;
}

void* logger_console_user(void)
{
    return g.console_user;
}

static int is_fatal_thread(void)
{
    return pthread_equal(g.fatal_thread, pthread_self());
}

static OZV_NORETURN void park_forever(void)
{
    thread_worker* self = thread_self_quiet();
    for (;;)
    {
        if (self != NULL)
            thread_sleep_wait(self);
        else
            pause();
    }
}

/* Steps 1 to 4 of a log call; answers the logger to write to, or null. */
static ozv_logger* gate(ozv_logger* logger, uint32_t level, const char* format)
{
    if (level >= 5 || format == NULL)
        return NULL;
    if (logger_booted() && !ozv_thread_is_library())
        return NULL;
    if ((__atomic_load_n(&g.bits, __ATOMIC_ACQUIRE) & BIT_FATAL) && !is_fatal_thread())
        park_forever();
    return logger != NULL ? logger : &g.deflt;
}

static void emit_lines(ozv_logger* logger, uint32_t level, const char* module, const char* format, va_list args)
{
    logger_appender* out = logger->appender;
    if (out == NULL)
        return;
    uint32_t threshold = (uint32_t)out->control(out, LOGGER_APPENDER_GET_LEVEL, NULL);
    if (level < 1 || level > threshold)
        return;

    char buffer[LINE_SIZE];
    uint32_t time = g.time_fn();
    ozv_log_formatter formatter = logger->formatter != NULL ? logger->formatter : logger_formatter_header_preboot;
    uint32_t h = formatter(buffer, HEADER_SIZE, time, level, module);
    int32_t room = LINE_SIZE - (int32_t)h;
    va_list copy;
    va_copy(copy, args);
    int32_t n = ozv_vsnprintf(buffer + h, room, format, copy);
    va_end(copy);
    if (n >= room)
        n = room - 1;
    else if (n > 0 && buffer[h + (uint32_t)n - 1] == '\n')
        buffer[h + (uint32_t)--n] = '\0';

    int32_t start = 0;
    for (;;)
    {
        int32_t end = start;
        while (end < n && buffer[h + (uint32_t)end] != '\n')
            ++end;
        int32_t len = end - start;
        if (start != 0)
            memmove(buffer + h, buffer + h + start, (size_t)len);
        buffer[h + (uint32_t)len] = '\n';
        out->write(out, time, level, buffer, h + (uint32_t)len + 1u);
        if (end >= n)
            break;
        start = end + 1;
    }
}

static void fatal_path(void)
{
    if (!logger_booted())
    {
        if (g.preboot.used > 0 && g.deflt.appender == &g.preboot.base)
            g.preboot.base.control(&g.preboot.base, LOGGER_APPENDER_REPLAY, NULL);
    }
    else
    {
        if (g.mutex > 0)
            ozv_mutex_lock(g.mutex);
        uint32_t before = __atomic_fetch_or(&g.bits, BIT_FATAL, __ATOMIC_ACQ_REL);
        if (before & BIT_FATAL)
        {
            if (g.mutex > 0)
                ozv_mutex_unlock(g.mutex);
            return;
        }
        g.fatal_thread = pthread_self();
        if (g.mutex > 0)
            ozv_mutex_unlock(g.mutex);
        logger_shutdown_hook_run(g.hooks);
        for (ozv_logger* l = g.named; l != NULL; l = l->next)
            if (l->appender != NULL)
                l->appender->destroy(l->appender);
        __atomic_fetch_or(&g.bits, BIT_SHUTDOWN, __ATOMIC_ACQ_REL);
        if (g.root != NULL)
            g.root->destroy(g.root);
        if (__atomic_load_n(&g.bits, __ATOMIC_ACQUIRE) & BIT_DISPATCHER)
            logger_dispatcher_stop(1);
    }
    ozv_fatal_fn hook = g.fatal_hook != NULL ? g.fatal_hook : logger_fatal_trap;
    hook();
}

void ozv_log_vbody(ozv_logger* logger, uint32_t level, const char* module, const char* format, va_list args)
{
    ozv_logger* target = gate(logger, level, format);
    if (target == NULL)
        return;
    emit_lines(target, level, module, format, args);
    if (level == OZV_LOG_FATAL)
        fatal_path();
}

void ozv_log_vprint(uint32_t level, const char* module, const char* format, va_list args)
{
    ozv_logger* target = gate(NULL, level, format);
    if (target != NULL)
        emit_lines(target, level, module, format, args);
}

void ozv_log_body(ozv_logger* logger, uint32_t level, const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ozv_log_vbody(logger, level, module, format, args);
    va_end(args);
}

void ozv_log_print(ozv_logger* logger, uint32_t level, const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ozv_log_vbody(logger, level, module, format, args);
    va_end(args);
}

void ozv_log_fatal(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ozv_log_vbody(NULL, OZV_LOG_FATAL, module, format, args);
    va_end(args);
    park_forever();
}

#define LOG_AT(name, level)                                         \
    void name(const char* module, const char* format, ...)          \
    {                                                               \
        va_list args;                                               \
        va_start(args, format);                                     \
        ozv_log_vbody(NULL, level, module, format, args);           \
        va_end(args);                                               \
    }

LOG_AT(ozv_log_warning, OZV_LOG_WARNING)
LOG_AT(ozv_log_info, OZV_LOG_INFO)
LOG_AT(ozv_log_misc, OZV_LOG_MISC)

void ozv_assert_fail(const char* file, int line, const char* function)
{
    ozv_log_fatal("assert", "%s:%d: function `%s'", file, line, function);
}

/* Passes the network-log factory (or null) to the root output and every named logger's output. */
static void pass_netlog(logger_netlog_factory factory)
{
    if (g.root != NULL)
        g.root->control(g.root, LOGGER_APPENDER_NETLOG, (void*)factory);
    for (ozv_logger* l = g.named; l != NULL; l = l->next)
        if (l->appender != NULL)
            l->appender->control(l->appender, LOGGER_APPENDER_NETLOG, (void*)factory);
}

static int32_t log_vctrl(ozv_logger* logger, int command, va_list args)
{
    int is_default = logger == NULL || logger == &g.deflt;
    if (logger == NULL)
        logger = &g.deflt;
    if (command >= 2 && command <= 8 && !is_default)
        return -1;
    switch (command)
    {
    case 0:
        logger_set_level(logger, va_arg(args, int32_t));
        return 0;
    case 1:
        if (logger->appender != NULL)
            logger->appender->control(logger->appender, LOGGER_APPENDER_FLUSH, NULL);
        return 0;
    case 2:
    {
        ozv_fatal_fn hook = va_arg(args, ozv_fatal_fn);
        if (g.mutex > 0)
            ozv_mutex_lock(g.mutex);
        g.fatal_hook = hook;
        if (g.mutex > 0)
            ozv_mutex_unlock(g.mutex);
        return 0;
    }
    case 3:
    {
        ozv_hook_fn fn = va_arg(args, ozv_hook_fn);
        uintptr_t user = va_arg(args, uintptr_t);
        return logger_shutdown_hook_add(g.hooks, fn, user);
    }
    case 4:
        return logger_shutdown_hook_remove(g.hooks, va_arg(args, int32_t));
    case 5:
    case 6:
    case 8:
    {
        logger_netlog_factory factory = NULL;
        if (command == 8)
            factory = va_arg(args, logger_netlog_factory);
        if (g.mutex > 0)
            ozv_mutex_lock(g.mutex);
        if (command == 8)
            g.factory = factory;
        pass_netlog(command == 6 ? NULL : g.factory);
        if (g.mutex > 0)
            ozv_mutex_unlock(g.mutex);
        return 0;
    }
    case 7:
    {
        uint8_t* out = va_arg(args, uint8_t*);
        if (out != NULL)
        {
            memcpy(out, &g.netlog.sz_buf, 4);
            memcpy(out + 4, &g.netlog.retry_time, 4);
            memcpy(out + 8, &g.netlog.retry_count, 2);
            memset(out + 10, 0, 2);
        }
        return 0;
    }
    default:
        return -1;
    }
}

int32_t ozv_log_ctrl(ozv_logger* logger, int command, ...)
{
    va_list args;
    va_start(args, command);
    int32_t r = log_vctrl(logger, command, args);
    va_end(args);
    return r;
}

int32_t ozv_logger_ctrl(int command, ...)
{
    va_list args;
    va_start(args, command);
    int32_t r = log_vctrl(NULL, command, args);
    va_end(args);
    return r;
}

/* "level" of a log node: 5 when absent, -1 when it cannot be read or names no level. */
static int32_t read_level(struct property_node* log_node)
{
    property_node* node = log_node != NULL ? property_search(NULL, log_node, "level") : NULL;
    if (node == NULL)
        return 5;
    char text[8];
    if (property_node_read(node, PROPERTY_TYPE_STR, text, sizeof text) < 0)
        return -1;
    return logger_level_from_name(text);
}

typedef struct preboot_config
{
    uint8_t enable_console;
} preboot_config;

static const property_psmap kPrebootMap[] = {
    {PROPERTY_PSMAP_BOOL, 1, offsetof(preboot_config, enable_console), 1, "enable_console", 1},
    {PROPERTY_PSMAP_END, 0, 0, 0, NULL, 0}};

void ozv_logger_preboot(struct property_node* log_node, ozv_console_fn console, void* user, char* buffer,
                        uint32_t size)
{
    logger_system_preboot(console != NULL ? console : noop_console, user, 1);
    g.console = console;
    g.console_user = user;
    preboot_config config;
    memset(&config, 0, sizeof config);
    if (!property_psmap_import(NULL, log_node, &config, kPrebootMap))
        ozv_log_fatal("logger", "preboot:invalid default logger configuration");
    logger_appender_preboot_init(&g.preboot, config.enable_console ? console : NULL, user, buffer, size);
    g.deflt.appender = &g.preboot.base;
    g.deflt.name = (uint64_t)logger_name_pack("default");
    int32_t level = read_level(log_node);
    if (level < 0)
        ozv_log_fatal("logger", "preboot:invalid default logger configuration");
    logger_set_level(&g.deflt, level);
}

typedef struct logger_boot_config
{
    uint8_t varnel_enable;
    uint8_t file_enable;
    uint32_t nr_shutdown_hook;
    char basename[256];
    uint32_t netlog_sz_buf;
    uint16_t netlog_retry_count;
    uint32_t netlog_retry_time;
} logger_boot_config;

static const property_psmap kBootMap[] = {
    {PROPERTY_PSMAP_BOOL, 1, offsetof(logger_boot_config, varnel_enable), 1, "varnel/enable", 1},
    {PROPERTY_PSMAP_BOOL, 1, offsetof(logger_boot_config, file_enable), 1, "file/enable", 1},
    {PROPERTY_PSMAP_U32, 1, offsetof(logger_boot_config, nr_shutdown_hook), 4, "nr_shutdown_hook", 8},
    {PROPERTY_PSMAP_STR, 1, offsetof(logger_boot_config, basename), 256, "basename", (uintptr_t) "/dev/raw/log/"},
    {PROPERTY_PSMAP_U32, 1, offsetof(logger_boot_config, netlog_sz_buf), 4, "netlog_xrpc_szbuf", 0},
    {PROPERTY_PSMAP_U16, 1, offsetof(logger_boot_config, netlog_retry_count), 2, "netlog_xrpc_retry_count", 3},
    {PROPERTY_PSMAP_U32, 1, offsetof(logger_boot_config, netlog_retry_time), 4, "netlog_xrpc_retry_time", 1000},
    {PROPERTY_PSMAP_END, 0, 0, 0, NULL, 0}};

static void fatal_config(void)
{
    ozv_log_fatal("logger", "boot:invalid default logger configuration");
}

/* Makes sure the directory of the log files exists; none of this stops the boot. */
static void prepare_log_directory(void)
{
    char dir[256];
    ozv_strlcpy(dir, g.basename, sizeof dir);
    char* slash = ozv_strrchr(dir, '/');
    if (slash != NULL)
        *slash = '\0';
    if (dir[0] == '\0')
        ozv_strlcpy(dir, "/", sizeof dir);
    int ok = 1;
    ozv_stat st;
    memset(&st, 0, sizeof st);
    if (ozv_fs_lstat(dir, &st) > 0)
    {
        if (st.type == OZV_STAT_DIRECTORY)
            ozv_log_info("boot", "logger: %s exits", dir);
        else
        {
            ozv_log_warning("boot", "logger: %s is not a directory", dir);
            ok = 0;
        }
    }
    else
    {
        ozv_log_warning("boot", "logger: %s does not exist", dir);
        if (ozv_fs_makedir(dir, 0755) >= 0)
            ozv_log_info("boot", "logger: %s has created", dir);
        else
        {
            ozv_log_warning("boot", "logger: cannot create %s", dir);
            ok = 0;
        }
    }
    if (ok)
        ozv_log_info("boot", "logger: create log file as %s*", g.basename);
    else
        ozv_log_warning("boot", "logger: cannot create log file");
}

void ozv_logger_boot(struct property_node* config_node)
{
    property_node* log_node = config_node != NULL ? property_search(NULL, config_node, "log") : NULL;

    if (logger_dispatcher_start() < 0)
        ozv_log_fatal("logger", "boot:cannot invoke log buffer dispatcher");
    __atomic_fetch_or(&g.bits, BIT_DISPATCHER, __ATOMIC_ACQ_REL);

    g.mutex = ozv_mutex_create();
    if (g.mutex <= 0)
        ozv_log_fatal("logger", "boot:cannot create mutex");
    g.named = NULL;

    logger_boot_config config;
    memset(&config, 0, sizeof config);
    if (!property_psmap_import(NULL, log_node, &config, kBootMap))
        fatal_config();

    if (config.basename[0] == '\0')
        fatal_config();
    size_t len = strlen(config.basename);
    int32_t n = ozv_fs_normalize_path(config.basename, g.basename, sizeof g.basename, 0);
    if (n < 0)
        fatal_config();
    if (config.basename[len - 1] == '/' && (size_t)n + 1 < sizeof g.basename && g.basename[n - 1] != '/')
    {
        g.basename[n] = '/';
        g.basename[n + 1] = '\0';
    }
    char probe[256];
    if (ozv_snprintf(probe, 248, "%s.log.%u", g.basename, 1000u) >= 248)
        fatal_config();

    if (config.file_enable)
        prepare_log_directory();

    g.hooks = logger_shutdown_hook_list_create(config.nr_shutdown_hook, g.mutex);
    if (g.hooks == NULL)
        ozv_log_fatal("logger", "boot:cannot initialize shutdown hook");
    if (config.nr_shutdown_hook == 0)
        ozv_log_warning("logger", "boot:cannot use netlog, because nr_shutdown_hook is 0");

    g.varnel_enabled = config.varnel_enable;
    g.file_enabled = config.file_enable;
    g.netlog.sz_buf = config.netlog_sz_buf;
    g.netlog.retry_count = config.netlog_retry_count;
    g.netlog.retry_time = config.netlog_retry_time;

    int32_t level = read_level(log_node);
    if (level < 0)
        fatal_config();

    int32_t status = 0;
    logger_appender* root = logger_appender_root_configure(log_node, NULL, &status);
    if (root == NULL)
    {
        if (status == (int32_t)0x80000016)
            fatal_config();
        ozv_log_fatal("logger", "boot:cannot create default logger");
    }

    g.time_fn = time_booted;
    stamp_lock();
    g_stamp.valid = 0;
    stamp_unlock();
    g.deflt.formatter = logger_formatter_header_booted;
    g.root = root;
    g.deflt.appender = root;
    logger_set_level(&g.deflt, level);
    if (g.preboot.used > 0)
        root->write(root, 0, (uint32_t)level, g.preboot.buffer, g.preboot.used);
    g.preboot.used = 0;
    g.preboot.buffer = NULL;
    g.preboot.capacity = 0;
}

void ozv_logger_destroy_named(void)
{
    if (!logger_booted())
        return;
    ozv_logger* list = g.named;
    g.named = NULL;
    while (list != NULL)
    {
        ozv_logger* next = list->next;
        logger_appender_release(list->appender);
        ozv_gheap_free(list);
        list = next;
    }
}

void ozv_logger_shutdown(void)
{
    if (g.mutex > 0)
        ozv_mutex_lock(g.mutex);
    uint32_t before = __atomic_fetch_or(&g.bits, BIT_SHUTDOWN, __ATOMIC_ACQ_REL);
    if (g.mutex > 0)
        ozv_mutex_unlock(g.mutex);
    if (before & BIT_SHUTDOWN)
        return;

    logger_appender_preboot_direct(&g.preboot);
    stamp_reset();
    logger_time_reset();
    g.deflt.formatter = logger_formatter_header_preboot;
    g.deflt.appender = &g.preboot.base;

    logger_appender* root = g.root;
    g.root = NULL;
    logger_appender_release(root);
    if (__atomic_load_n(&g.bits, __ATOMIC_ACQUIRE) & BIT_DISPATCHER)
    {
        logger_dispatcher_stop(0);
        __atomic_fetch_and(&g.bits, ~(uint32_t)BIT_DISPATCHER, __ATOMIC_ACQ_REL);
    }
    logger_shutdown_hook_list_destroy(g.hooks);
    g.hooks = NULL;
    int32_t mutex = g.mutex;
    g.mutex = 0;
    if (mutex > 0)
        ozv_mutex_destroy(mutex);
    /* Back to the pre-boot state, so that a later boot in this process starts afresh. */
    g.early = NULL;
}
