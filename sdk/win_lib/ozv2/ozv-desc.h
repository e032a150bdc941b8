/* The descriptor table: every object the library hands out is named by a positive 32-bit id
   {entry index: bits 0-16, type: bits 17-22, sequence: bits 23-30} that is checked for staleness,
   and belongs to one of four owners so that an owner's objects can be released at once. */
#ifndef OZV_DESC_H
#define OZV_DESC_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

enum
{
    OZV_DTYPE_ARRAY = 1,
    OZV_DTYPE_THREAD = 2,
    OZV_DTYPE_MUTEX = 3,
    OZV_DTYPE_COND_STATE = 5,
    OZV_DTYPE_ALARM = 8,
    OZV_DTYPE_FILESYS = 9,
    OZV_DTYPE_MOUNTPOINT = 10,
    OZV_DTYPE_MOUNTTABLE = 11,
    OZV_DTYPE_FS = 12, /* an open file; the standard streams are 0x180000 to 0x180002 */
    OZV_DTYPE_DIR = 13,
    OZV_DTYPE_MEMFS = 14,
    OZV_DTYPE_SOCKET = 15,
    OZV_DTYPE_IMAGE_TREE = 21
};

#define OZV_DESC_INDEX(id) ((uint32_t)(id) & 0x1FFFFu)
#define OZV_DESC_TYPE(id) (((uint32_t)(id) >> 17) & 63u)
#define OZV_DESC_SEQUENCE(id) (((uint32_t)(id) >> 23) & 0xFFu)

/* The reserved ids: the standard streams and the alarm thread. */
#define OZV_DESC_STDIN 0x180000
#define OZV_DESC_STDOUT 0x180001
#define OZV_DESC_STDERR 0x180002
#define OZV_DESC_ALARM_THREAD 0x40003

typedef int32_t (*ozv_desc_release)(void* value);

typedef struct ozv_desc_entry
{
    void* value;
    ozv_desc_release release;
    uint32_t prev; /* entry index + 1 of its list neighbours, 0 for none */
    uint32_t next;
    uint32_t id; /* a free entry's id is its bare index */
    uint8_t owner;
    uint8_t releasing;
} ozv_desc_entry;

uint8_t* ozv_desc_boot(uint8_t* cursor, uint32_t nr_desc);
void ozv_desc_start(void);
void ozv_desc_shutdown(void);
int32_t ozv_desc_alloc(int type, ozv_desc_release release, void* value);
int32_t ozv_desc_free(int32_t id);
int ozv_desc_refer(int32_t id, void** value);
/* The entry of a live id, or null; the caller holds the table mutex. */
ozv_desc_entry* ozv_desc_lookup(int32_t id);
ozv_desc_entry* desc_lookup(int32_t id);
void desc_slot_set(ozv_desc_entry* entry, ozv_desc_release release, void* value);
void ozv_desc_entry_init(ozv_desc_entry* entry, ozv_desc_release release, void* value);
int ozv_desc_bind(int32_t id, ozv_desc_release release, void* value);
/* Checks an id given to a public operation: a live descriptor of the type gives 1 and its value;
   otherwise a warning under the module, with the operation and the id in the wrong-type or the
   unknown-id format, and 0. */
int ozv_desc_checked(int32_t id, int type, const char* module, const char* operation, const char* wrong_type_format,
                     const char* unknown_format, void** value);
int ozv_desc_pid(int owner);
void ozv_desc_kill(int owner);

OZV_EXTERN_C_END

#endif
