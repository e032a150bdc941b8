/* The library's own printf engine with named conversions ("%{name}"). It keeps no state: every
   call works on its own output state, so any number of threads may format at once.
   Differences from the C library: "%ld"/"%lu" take 64-bit values and "%ll" is not a length;
   floating values print at most 17 significant digits, rounded half up, within the
   single-precision exponent range; "%p" prints "0x" and at least eight hexadecimal digits. */
#ifndef OZV_PRINTF_H
#define OZV_PRINTF_H

#include <stdarg.h>

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

enum
{
    OZV_FMT_ALT = 0x001,      /* '#' */
    OZV_FMT_ZERO = 0x002,     /* '0' */
    OZV_FMT_LEFT = 0x004,     /* '-' */
    OZV_FMT_BLANK = 0x008,    /* ' ' */
    OZV_FMT_PLUS = 0x010,     /* '+' */
    OZV_FMT_SHORT = 0x020,    /* 'h' */
    OZV_FMT_LONG = 0x040,     /* 'l' */
    OZV_FMT_POINTER = 0x080,  /* alternate prefix even for zero */
    OZV_FMT_ABBR_HEAD = 0x100,
    OZV_FMT_ABBR_MIDDLE = 0x200,
    OZV_FMT_ABBR_TAIL = 0x400,
    OZV_FMT_ABBR_EVEN = 0x800
};

typedef struct ozv_format_spec
{
    uint32_t flags;
    int32_t width;     /* -1 when absent */
    int32_t precision; /* -1 when absent */
} ozv_format_spec;

/* Writes one character; a positive result is the number of characters accepted, 0 drops it,
   a negative result stops the whole format. */
typedef int32_t (*ozv_format_put)(void* context, int ch);

typedef struct ozv_format_out
{
    ozv_format_put put;
    void* context;
    int32_t total; /* characters accepted so far */
    int32_t mark;  /* total at the start of the current conversion */
} ozv_format_out;

/* The argument a handler receives, fetched by the kind of its table entry. */
typedef union ozv_format_arg
{
    int32_t i32;
    int64_t i64;
    const void* p;
    double d;
    uint8_t b4[4];
} ozv_format_arg;

typedef int32_t (*ozv_format_handler)(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg);

typedef struct ozv_format_entry
{
    const char* name;
    ozv_format_handler handler;
    uint8_t kind; /* 0 none, 1 int or long, 2 int32, 3 int64, 4 pointer, 5 double, 6 4-byte value */
} ozv_format_entry;

int32_t ozv_vformat(ozv_format_put put, void* context, const char* format, va_list args);
int32_t ozv_printf_cb(ozv_format_put put, void* context, const char* format, va_list args);
/* Bounded printers: the result is the number of characters stored, equal to size when the text
   was cut; the buffer is always terminated; a size of 0 or less writes nothing. */
int32_t ozv_vsnprintf(char* buffer, int32_t size, const char* format, va_list args);
int32_t ozv_snprintf(char* buffer, int32_t size, const char* format, ...) OZV_PRINTF_LIKE(3, 4);

/* Shared by the conversion handlers. */
int32_t ozv_format_putc(ozv_format_out* out, int ch);
int32_t ozv_format_puts(ozv_format_out* out, const char* text);
int32_t ozv_format_print_string(ozv_format_out* out, const ozv_format_spec* spec, const char* text);
const ozv_format_entry* ozv_format_lookup_char(int ch);
const ozv_format_entry* ozv_format_lookup_name(const char* name, size_t length);

/* Names of result-code facilities and codes (null when unnamed). */
const char* ozv_result_facility_name(uint32_t facility);
const char* ozv_result_code_name(uint32_t code);

OZV_EXTERN_C_END

#endif
