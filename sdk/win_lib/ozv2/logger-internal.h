/* The memory behind the logger's buffered output: the log block ring buffer and the manager
   that coordinates every buffered output with the dispatching thread. */
#ifndef OZV_LOGGER_INTERNAL_H
#define OZV_LOGGER_INTERNAL_H

#include "sdk/win_lib/ozv2/ozv-log.h"

OZV_EXTERN_C_BEGIN

typedef struct logbuf_block
{
    uint32_t state;
    uint32_t room;
    uint32_t nr_reader;
    uint32_t nr_writer;
} logbuf_block;

enum
{
    LOGBUF_EMPTY = 0,
    LOGBUF_OPEN_WRITING = 1,
    LOGBUF_CLOSED_WRITING = 2,
    LOGBUF_OPEN_DONE = 3,
    LOGBUF_CLOSED_DONE = 4,
    LOGBUF_READABLE = 5,
    LOGBUF_HANDED_OUT = 6
};

typedef struct logger_buffer
{
    int32_t cond_state;
    uint32_t nr_block;
    uint16_t read_index;
    uint16_t write_index;
    uint8_t shift;
    uint8_t flags; /* bit 0 closed, bit 1 finished */
    logbuf_block* blocks;
    uint8_t* data;
} logger_buffer;

logger_buffer* logger_buffer_create(uint8_t shift, uint32_t nr_block);
int32_t logger_buffer_write(logger_buffer* buffer, const ozv_iovec* pieces, uint32_t count, int flush);
int32_t logger_buffer_flush(logger_buffer* buffer);
int32_t logger_buffer_read(logger_buffer* buffer, ozv_iovec* out, uint32_t room);
int32_t logger_buffer_release(logger_buffer* buffer, const ozv_iovec* entries, uint32_t count);
void logger_buffer_close(logger_buffer* buffer);
void logger_buffer_finish(logger_buffer* buffer);
void logger_buffer_destroy(logger_buffer* buffer);

typedef struct logger_buffer_manager_entry logger_buffer_manager_entry;

/* The coordinator of the buffered outputs: the list of entries (newest first), the entries the last
   scan found with output (oldest first), the condition state guarding both and the exit flag. */
typedef struct logger_buffer_manager
{
    logger_buffer_manager_entry* entries;
    logger_buffer_manager_entry* ready;
    int32_t condition;
    uint8_t exit;
} logger_buffer_manager;

/* The manager's operations on one instance; the logger_buffer_manager_* functions below work on the
   process-wide one. An entry remembers its manager. */
int32_t logger_buffer_manager_init_on(logger_buffer_manager* m);
void logger_buffer_manager_fini_on(logger_buffer_manager* m);
logger_buffer_manager_entry* logger_buffer_manager_add_on(logger_buffer_manager* m, uint8_t shift, uint32_t nr_block,
                                                          void* user, void (*release)(void* user));
void logger_buffer_manager_stop_on(logger_buffer_manager* m);
int32_t logger_buffer_manager_wait_on(logger_buffer_manager* m);
int32_t logger_buffer_manager_next_on(logger_buffer_manager* m, const ozv_iovec** regions, void** user);
void logger_buffer_manager_pop_on(logger_buffer_manager* m);

int32_t logger_buffer_manager_init(void);
void logger_buffer_manager_fini(void);
logger_buffer_manager_entry* logger_buffer_manager_add(uint8_t shift, uint32_t nr_block, void* user,
                                                       void (*release)(void* user));
int32_t logger_buffer_manager_write(logger_buffer_manager_entry* entry, const ozv_iovec* pieces, uint32_t count,
                                    int flush);
void logger_buffer_manager_flush(logger_buffer_manager_entry* entry);
void logger_buffer_manager_close(logger_buffer_manager_entry* entry);
void logger_buffer_manager_stop(void);
int32_t logger_buffer_manager_wait(void);
int32_t logger_buffer_manager_next(const ozv_iovec** regions, void** user);
void logger_buffer_manager_pop(void);

OZV_EXTERN_C_END

#endif
