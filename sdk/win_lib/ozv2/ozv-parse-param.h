/* Parameter strings such as mount options ("posix=1,vf=0"), parsed against a table of named,
   typed parameters whose handlers receive the converted values. */
#ifndef OZV_PARSE_PARAM_H
#define OZV_PARSE_PARAM_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

enum
{
    OZV_PARAM_FLAG = 0,      /* handler (user, argument) */
    OZV_PARAM_BOOL = 1,      /* handler (user, argument, int) */
    OZV_PARAM_INT = 2,       /* handler (user, argument, int32_t) */
    OZV_PARAM_INT_ALT = 3,   /* as OZV_PARAM_INT */
    OZV_PARAM_INT64 = 4,     /* handler (user, argument, int64_t) */
    OZV_PARAM_INT64_ALT = 5, /* as OZV_PARAM_INT64 */
    OZV_PARAM_STRING = 6,    /* handler (user, argument, const char*) */
    OZV_PARAM_INT64_LOW = 7  /* handler (user, argument, uint32_t): the low 32 bits */
};

typedef int (*ozv_param_flag_fn)(void* user, uint32_t argument);
typedef int (*ozv_param_bool_fn)(void* user, uint32_t argument, int value);
typedef int (*ozv_param_int_fn)(void* user, uint32_t argument, int32_t value);
typedef int (*ozv_param_int64_fn)(void* user, uint32_t argument, int64_t value);
typedef int (*ozv_param_string_fn)(void* user, uint32_t argument, const char* value);
typedef int (*ozv_param_low_fn)(void* user, uint32_t argument, uint32_t value);

/* One table row; the table ends with a row whose name is null. The handler is one of the
   function types above, chosen by the type. */
typedef struct ozv_param_entry
{
    const char* name;
    void (*handler)(void);
    uint32_t type;
    uint32_t argument;
} ozv_param_entry;

typedef struct ozv_param_desc
{
    int (*default_handler)(void* user, const char* name, const char* value);
    uint16_t token_size;
    const char* separators; /* may be empty */
    const char* blanks;     /* null: " \n\r\t\f\v" */
} ozv_param_desc;

/* The number of parameters handled, or 0x800A0016 (null table or descriptor), 0x800A2400
   (syntax), 0x800A2402 (value rejected), 0x800A2403 (token too long), 0x800A2404 (no memory). */
int32_t ozv_parse_param(const ozv_param_entry* table, const ozv_param_desc* desc, void* user, int32_t argc,
                        const char* const* argv);
int exec_parse_param_table(const ozv_param_entry* row, void* user, const char* value);

OZV_EXTERN_C_END

#endif
