/* The library's logger: calls name a level and a module and format one or more lines
   "[YYYY/MM/DD hh:mm:ss] L:module: text" that go to the logger's top output. The logger works
   from the first moment of the library boot (lines are collected, then replayed) and a fatal
   line runs the shutdown hooks and the fatal hook and never returns. */
#ifndef OZV_LOG_H
#define OZV_LOG_H

#include <stdarg.h>

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

struct property;
struct property_node;

enum
{
    OZV_LOG_DISABLE = 0,
    OZV_LOG_FATAL = 1,
    OZV_LOG_WARNING = 2,
    OZV_LOG_INFO = 3,
    OZV_LOG_MISC = 4,
    OZV_LOG_ALL = 5
};

/* An output of log lines. Its three operations come first; the kind's own data follows. */
typedef struct logger_appender logger_appender;
struct logger_appender
{
    void (*destroy)(logger_appender* self);
    void (*write)(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length);
    int32_t (*control)(logger_appender* self, int32_t code, void* arg);
};

enum
{
    LOGGER_APPENDER_REPLAY = -1,
    LOGGER_APPENDER_GET_LEVEL = 0,
    LOGGER_APPENDER_SET_LEVEL = 1,
    LOGGER_APPENDER_FLUSH = 2,
    LOGGER_APPENDER_NETLOG = 3
};

/* Writes a header for (time, level, module) into buffer and answers its length. */
typedef uint32_t (*ozv_log_formatter)(char* buffer, uint32_t size, uint32_t time, uint32_t level, const char* module);

typedef struct ozv_logger
{
    uint64_t name; /* up to 8 characters, character i in bits 8i to 8i+7 */
    ozv_log_formatter formatter;
    logger_appender* appender;
    struct ozv_logger* next;
    void* reserved[2];
} ozv_logger;

/* The host's console: receives every finished line (text, length, user). */
typedef void (*ozv_console_fn)(const char* text, uint32_t length, void* user);
typedef void (*ozv_fatal_fn)(void);
typedef void (*ozv_hook_fn)(uintptr_t user);
typedef logger_appender* (*logger_netlog_factory)(void* settings);

OZV_NORETURN void ozv_log_fatal(const char* module, const char* format, ...) OZV_PRINTF_LIKE(2, 3);
void ozv_log_warning(const char* module, const char* format, ...) OZV_PRINTF_LIKE(2, 3);
void ozv_log_info(const char* module, const char* format, ...) OZV_PRINTF_LIKE(2, 3);
void ozv_log_misc(const char* module, const char* format, ...) OZV_PRINTF_LIKE(2, 3);
void ozv_log_body(ozv_logger* logger, uint32_t level, const char* module, const char* format, ...)
    OZV_PRINTF_LIKE(4, 5);
void ozv_log_vbody(ozv_logger* logger, uint32_t level, const char* module, const char* format, va_list args);
/* Writes at any level without entering the fatal path. */
void ozv_log_vprint(uint32_t level, const char* module, const char* format, va_list args);
void ozv_log_print(ozv_logger* logger, uint32_t level, const char* module, const char* format, ...)
    OZV_PRINTF_LIKE(4, 5);

/* Control commands: 0 set level, 1 flush, 2 fatal hook, 3 add shutdown hook (function, user),
   4 remove shutdown hook, 5 and 6 attach and detach the network log, 7 copy the network-log
   transfer settings, 8 register the network-log factory. */
int32_t ozv_log_ctrl(ozv_logger* logger, int command, ...);
int32_t ozv_logger_ctrl(int command, ...);

ozv_logger* logger_default(void);
int32_t logger_level_from_name(const char* name);
int64_t logger_name_pack(const char* name);
const char* logger_basename(void);
int logger_varnel_enabled(void);
int logger_file_enabled(void);
ozv_console_fn logger_console_function(void);
void* logger_console_user(void);

/* Library boot and shutdown steps. */
void ozv_logger_preboot(struct property_node* log_node, ozv_console_fn console, void* user, char* buffer,
                        uint32_t size);
void ozv_logger_boot(struct property_node* config_node);
void ozv_logger_destroy_named(void);
void ozv_logger_shutdown(void);
int ozv_logger_is_booted(void);

/* Pre-boot state, level setting, header formatters and the default fatal hook. */
void logger_system_preboot(ozv_console_fn output, void* context, int32_t level);
int32_t logger_set_level(ozv_logger* logger, int32_t level);
void logger_time_reset(void);
void logger_fatal_trap(void);
uint32_t logger_formatter_header(char* buffer, uint32_t size, uint32_t level, const char* module);
uint32_t logger_formatter_header_preboot(char* buffer, uint32_t size, uint32_t time, uint32_t level,
                                         const char* module);
uint32_t logger_formatter_header_booted(char* buffer, uint32_t size, uint32_t time, uint32_t level,
                                        const char* module);

/* The console output: a record in caller memory over an output callback. */
typedef struct logger_appender_console
{
    logger_appender base;
    ozv_console_fn output;
    void* context;
    uint32_t threshold;
} logger_appender_console;
logger_appender* logger_appender_console_init(logger_appender_console* record, ozv_console_fn output,
                                              void* context);
logger_appender* logger_appender_console_create(struct property_node* log_node, struct property_node* name_node,
                                                int32_t* status);

/* The pre-boot output: collects lines into the boot's buffer, later passes them straight on. */
typedef struct logger_appender_preboot
{
    logger_appender base;
    ozv_console_fn output;
    void* context;
    char* buffer;
    uint32_t capacity;
    uint32_t used;
    uint32_t threshold;
} logger_appender_preboot;
void logger_appender_preboot_init(logger_appender_preboot* record, ozv_console_fn output, void* context,
                                  char* buffer, uint32_t capacity);
void logger_appender_preboot_direct(logger_appender_preboot* record);

logger_appender* logger_appender_buffered_create(logger_appender* child, uint32_t total, uint32_t unit,
                                                 uint32_t delay_ms);
int32_t logger_dispatcher_start(void);
void logger_dispatcher_stop(int keep_buffers);

/* Outputs that combine, protect or write (the network-log stub holds what a factory attaches). */
typedef struct netlog_settings
{
    uint32_t sz_history;
    uint16_t nr_history;
    char name[9];
    uint8_t logging_level;
    uint8_t trigger_level;
    uint8_t history_keep;
} netlog_settings;

void logger_appender_release(logger_appender* appender);
logger_appender* logger_appender_root_configure(struct property_node* log_node, struct property_node* name_node,
                                                int32_t* status);
logger_appender* logger_appender_buffered_configure(struct property_node* log_node,
                                                    struct property_node* name_node, int32_t* status);
typedef logger_appender* (*logger_appender_creator)(struct property_node* log_node, struct property_node* name_node,
                                                    int32_t* status);
logger_appender* logger_appender_build_list(const logger_appender_creator* table, struct property_node* log_node,
                                            struct property_node* name_node, int32_t* status);
logger_appender* logger_appender_multi_create(logger_appender* const* children, uint32_t count);
logger_appender* logger_appender_root_create(logger_appender* child);
logger_appender* logger_appender_root_exclusive_create(logger_appender* child);
logger_appender* logger_appender_dummy_create(void);
logger_appender* logger_appender_varnel_create(struct property_node* log_node, struct property_node* name_node,
                                               int32_t* status);
logger_appender* logger_appender_file_create(struct property_node* log_node, struct property_node* name_node,
                                             int32_t* status);
logger_appender* logger_appender_netlog_stub_create(struct property_node* log_node,
                                                    struct property_node* name_node, int32_t* status);

/* The fixed-size list of hooks that a fatal line runs once. */
typedef struct logger_shutdown_hook logger_shutdown_hook;
typedef struct logger_shutdown_hook_list logger_shutdown_hook_list;
logger_shutdown_hook_list* logger_shutdown_hook_list_create(uint32_t capacity, int32_t mutex);
void logger_shutdown_hook_list_destroy(logger_shutdown_hook_list* list);
int32_t logger_shutdown_hook_add(logger_shutdown_hook_list* list, ozv_hook_fn function, uintptr_t user);
int32_t logger_shutdown_hook_remove(logger_shutdown_hook_list* list, int32_t id);
void logger_shutdown_hook_run(logger_shutdown_hook_list* list);

OZV_EXTERN_C_END

#endif
