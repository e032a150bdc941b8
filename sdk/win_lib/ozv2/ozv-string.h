/* Memory and string routines, character classes, number readers, sorts and the assertion.
   Every routine accepts null pointers and non-positive lengths and answers a defined value. */
#ifndef OZV_STRING_H
#define OZV_STRING_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

void* ozv_memcpy(void* dst, const void* src, int32_t len);
void* ozv_memmove(void* dst, const void* src, int32_t len);
void* ozv_memset(void* dst, int byte, uint32_t len);
int32_t ozv_memcmp(const void* a, const void* b, int32_t len);

int32_t ozv_strlen(const char* text);
int32_t ozv_strcmp(const char* a, const char* b);
int32_t ozv_strncmp(const char* a, const char* b, int32_t n);
int32_t ozv_strcasecmp(const char* a, const char* b);
int32_t ozv_strncasecmp(const char* a, const char* b, int32_t n);
char* ozv_strchr(const char* text, int ch);
char* ozv_strrchr(const char* text, int ch);
char* ozv_strstr(const char* text, const char* sought);
int32_t ozv_strlcpy(char* dst, const char* src, int32_t size);
char* ozv_strncat(char* dst, int32_t size, const char* src, int32_t count);

/* Character classes of the low byte; codes 128 to 255 have none. */
enum
{
    OZV_CT_CONTROL = 0x01,
    OZV_CT_SPACE = 0x02,
    OZV_CT_ALPHA = 0x04,
    OZV_CT_PRINT = 0x08,
    OZV_CT_LOWER = 0x10,
    OZV_CT_UPPER = 0x20,
    OZV_CT_DIGIT = 0x40,
    OZV_CT_XDIGIT = 0x80
};
extern const uint8_t ozv_ctype_table[256];

int ozv_isalnum(int ch);
int ozv_isspace(int ch);
int ozv_isxdigit(int ch);
int ozv_isalpha(int ch);
int ozv_isdigit(int ch);
int ozv_tolower(int ch);
/* Value of a decimal or hexadecimal digit character, or -1. */
int ozv_digit_value(int ch);
int ozv_xdigit_value(int ch);

/* Number readers; the text must not be null. */
int32_t ozv_strtol(const char* text, char** end, int base);
int64_t ozv_strtoll(const char* text, char** end, int base);
uint64_t ozv_strtoull(const char* text, char** end, int base);
double ozv_strtod(const char* text, char** end);
/* Dotted IPv4 text with an optional ":port": the address in network byte order, the port or -1. */
int ozv_parse_ip4(uint32_t* addr, int32_t* port, const char* text);
int ozv_inet_parse(uint32_t* addr, int32_t* port, const char* text);

/* Sorts in place (not stable). */
typedef int (*ozv_compare_fn)(const void* a, const void* b);
typedef int (*ozv_compare_r_fn)(void* context, const void* a, const void* b);
void ozv_selection_sort(void* base, size_t n, size_t size, ozv_compare_fn compare);
void ozv_qsort(void* base, size_t n, size_t size, ozv_compare_fn compare);
void ozv_qsort_r(void* base, size_t n, size_t size, ozv_compare_r_fn compare, void* context);

/* Reports a broken internal invariant through the logger's fatal entry; never returns. */
OZV_NORETURN void ozv_assert_fail(const char* file, int line, const char* function);

OZV_EXTERN_C_END

#endif
