/* Calendar time: 32-bit unsigned seconds since 1970-01-01 00:00:00 UTC broken down and back, in
   UTC or local time (UTC plus the time service's gmt offset), and written and read as text. */
#ifndef OZV_TM_H
#define OZV_TM_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

typedef struct ozv_tm
{
    int32_t gmtoff; /* offset from UTC that was applied, seconds */
    uint16_t year;  /* years since 1900 */
    uint16_t yday;  /* 0 = 1 January */
    uint8_t sec;
    uint8_t min;
    uint8_t hour;
    uint8_t mday; /* 1..31 */
    uint8_t mon;  /* 0 = January */
    uint8_t wday; /* 0 = Sunday */
} ozv_tm;

void ozv_gmtime(ozv_tm* tm, uint32_t seconds);
int32_t ozv_localtime(ozv_tm* tm, uint32_t seconds);
uint32_t ozv_timegm(const ozv_tm* tm);
uint32_t ozv_mktime(const ozv_tm* tm);

int ozv_format_iso8601(char* buffer, int32_t size, uint32_t seconds, int utc);
uint8_t ozv_format_rfc1123(char* buffer, int32_t size, uint32_t seconds);
int ozv_format_timestamp(char* buffer, int32_t size, uint32_t seconds);

int ozv_parse_iso8601(ozv_tm* tm, const char* text, int32_t* offset);
int ozv_parse_rfc1123(ozv_tm* tm, const char* text);
int ozv_parse_rfc850(ozv_tm* tm, const char* text);
int ozv_parse_asctime(ozv_tm* tm, const char* text);

/* The readers in the order ISO, RFC 1123, RFC 850, asctime; the ISO reader's offset is not
   taken through this table. */
typedef int (*ozv_date_reader)(ozv_tm* tm, const char* text);
extern const ozv_date_reader ozv_date_readers[4];

extern const char* const ozv_date_names[26];

OZV_EXTERN_C_END

#endif
