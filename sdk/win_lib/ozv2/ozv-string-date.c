/* Date texts: the ISO 8601-like form with its zone offset, the RFC 1123 form of HTTP, a compact
   fourteen-digit stamp, and readers of the ISO form and the three HTTP date forms. */
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-tm.h"

const char* const ozv_date_names[26] = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

int ozv_format_iso8601(char* buffer, int32_t size, uint32_t seconds, int utc)
{
    ozv_tm tm;
    if (utc)
        ozv_gmtime(&tm, seconds);
    else
        ozv_localtime(&tm, seconds);
    uint32_t o = tm.gmtoff < 0 ? (uint32_t)0 - (uint32_t)tm.gmtoff : (uint32_t)tm.gmtoff;
    char sign = tm.gmtoff < 0 ? '-' : '+';
    int32_t n;
    if (o % 3600u < 60u)
        n = ozv_snprintf(buffer, size, "%04u-%02u-%02u %02u:%02u:%02u%c%u", tm.year + 1900u, tm.mon + 1u,
                         (uint32_t)tm.mday, (uint32_t)tm.hour, (uint32_t)tm.min, (uint32_t)tm.sec, sign, o / 3600u);
    else
        n = ozv_snprintf(buffer, size, "%04u-%02u-%02u %02u:%02u:%02u%c%02u:%02u", tm.year + 1900u, tm.mon + 1u,
                         (uint32_t)tm.mday, (uint32_t)tm.hour, (uint32_t)tm.min, (uint32_t)tm.sec, sign, o / 3600u,
                         (o % 3600u) / 60u);
    return n < size ? 1 : 0;
}

uint8_t ozv_format_rfc1123(char* buffer, int32_t size, uint32_t seconds)
{
    ozv_tm tm;
    ozv_gmtime(&tm, seconds);
    int32_t n = ozv_snprintf(buffer, size, "%s, %02u %s %04u %02u:%02u:%02u GMT", ozv_date_names[12 + tm.wday],
                             (uint32_t)tm.mday, ozv_date_names[tm.mon], tm.year + 1900u, (uint32_t)tm.hour,
                             (uint32_t)tm.min, (uint32_t)tm.sec);
    return (uint8_t)n;
}

int ozv_format_timestamp(char* buffer, int32_t size, uint32_t seconds)
{
    ozv_tm tm;
    ozv_localtime(&tm, seconds);
    int32_t n = ozv_snprintf(buffer, size, "%04u%02u%02u%02u%02u%02u", tm.year + 1900u, tm.mon + 1u,
                             (uint32_t)tm.mday, (uint32_t)tm.hour, (uint32_t)tm.min, (uint32_t)tm.sec);
    return (n == 14 && n < size) ? 1 : 0;
}

/* A field of exactly n decimal digits at most max; advances the text. */
static int read_digits(const char** text, int n, uint32_t max, uint32_t* value)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
    {
        char c = (*text)[i];
        if (!ozv_isdigit(c))
            return 0;
        v = v * 10u + (uint32_t)(c - '0');
    }
    if (v > max)
        return 0;
    *text += n;
    *value = v;
    return 1;
}

static int expect(const char** text, const char* literal)
{
    int32_t n = ozv_strlen(literal);
    if (ozv_strncmp(*text, literal, n) != 0)
        return 0;
    *text += n;
    return 1;
}

/* Index of the name of the table range [first, first + count) that the text starts with. */
static int read_name(const char** text, int first, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const char* name = ozv_date_names[first + i];
        int32_t n = ozv_strlen(name);
        if (ozv_strncasecmp(*text, name, n) == 0)
        {
            *text += n;
            return i;
        }
    }
    return -1;
}

static int at_end(const char* text)
{
    return *text == '\0' || ozv_isspace(*text);
}

static int read_clock(ozv_tm* tm, const char** p)
{
    uint32_t v;
    if (!read_digits(p, 2, 24, &v))
        return 0;
    tm->hour = (uint8_t)v;
    if (!expect(p, ":") || !read_digits(p, 2, 60, &v))
        return 0;
    tm->min = (uint8_t)v;
    if (!expect(p, ":") || !read_digits(p, 2, 60, &v))
        return 0;
    tm->sec = (uint8_t)v;
    return 1;
}

int ozv_parse_iso8601(ozv_tm* tm, const char* text, int32_t* offset)
{
    if (tm == NULL || text == NULL)
        return 0;
    const char* p = text;
    uint32_t v;
    if (!read_digits(&p, 4, 2999, &v))
        return 0;
    tm->year = (uint16_t)(v - 1900u);
    char separator = *p;
    if (separator != '-' && separator != '/')
        return 0;
    ++p;
    if (!read_digits(&p, 2, 12, &v))
        return 0;
    tm->mon = (uint8_t)(v - 1u);
    if (*p != separator)
        return 0;
    ++p;
    if (!read_digits(&p, 2, 31, &v))
        return 0;
    tm->mday = (uint8_t)v;
    if (!expect(&p, " ") || !read_clock(tm, &p))
        return 0;
    if (*p == '\0')
        return 1;
    if (*p != '+' && *p != '-')
        return 0;
    int negative = *p == '-';
    ++p;
    uint32_t hours = 0;
    for (int i = 0; i < 2 && ozv_isdigit(*p); ++i)
        hours = hours * 10u + (uint32_t)(*p++ - '0');
    if (hours > 24)
        return 0;
    uint32_t minutes = 0;
    if (*p == ':')
    {
        ++p;
        if (!read_digits(&p, 2, 60, &minutes))
            return 0;
    }
    int32_t seconds = (int32_t)(hours * 3600u + minutes * 60u);
    if (offset != NULL)
        *offset = negative ? -seconds : seconds;
    return 1;
}

int ozv_parse_rfc1123(ozv_tm* tm, const char* text)
{
    if (tm == NULL || text == NULL)
        return 0;
    const char* p = text;
    uint32_t v;
    int day = read_name(&p, 12, 7);
    if (day < 0 || !expect(&p, ", ") || !read_digits(&p, 2, 31, &v))
        return 0;
    tm->wday = (uint8_t)day;
    tm->mday = (uint8_t)v;
    if (!expect(&p, " "))
        return 0;
    int mon = read_name(&p, 0, 12);
    if (mon < 0 || !expect(&p, " ") || !read_digits(&p, 4, 2999, &v))
        return 0;
    tm->mon = (uint8_t)mon;
    tm->year = (uint16_t)(v - 1900u);
    if (!expect(&p, " ") || !read_clock(tm, &p) || !expect(&p, " GMT"))
        return 0;
    return at_end(p);
}

int ozv_parse_rfc850(ozv_tm* tm, const char* text)
{
    if (tm == NULL || text == NULL)
        return 0;
    const char* p = text;
    uint32_t v;
    int day = read_name(&p, 19, 7);
    if (day < 0 || !expect(&p, ", ") || !read_digits(&p, 2, 31, &v))
        return 0;
    tm->wday = (uint8_t)day;
    tm->mday = (uint8_t)v;
    if (!expect(&p, "-"))
        return 0;
    int mon = read_name(&p, 0, 12);
    if (mon < 0 || !expect(&p, "-") || !read_digits(&p, 2, 100, &v))
        return 0;
    tm->mon = (uint8_t)mon;
    tm->year = (uint16_t)v;
    if (!expect(&p, " ") || !read_clock(tm, &p) || !expect(&p, " GMT"))
        return 0;
    return at_end(p);
}

int ozv_parse_asctime(ozv_tm* tm, const char* text)
{
    if (tm == NULL || text == NULL)
        return 0;
    const char* p = text;
    uint32_t v;
    int day = read_name(&p, 12, 7);
    if (day < 0 || !expect(&p, " "))
        return 0;
    tm->wday = (uint8_t)day;
    int mon = read_name(&p, 0, 12);
    if (mon < 0 || !expect(&p, " "))
        return 0;
    tm->mon = (uint8_t)mon;
    if (*p == ' ')
    {
        ++p;
        if (!read_digits(&p, 1, 31, &v))
            return 0;
    }
    else if (!read_digits(&p, 2, 31, &v))
        return 0;
    tm->mday = (uint8_t)v;
    if (!expect(&p, " ") || !read_clock(tm, &p) || !expect(&p, " ") || !read_digits(&p, 4, 2999, &v))
        return 0;
    tm->year = (uint16_t)(v - 1900u);
    return at_end(p);
}

static int parse_iso8601_plain(ozv_tm* tm, const char* text)
{
    return ozv_parse_iso8601(tm, text, NULL);
}

const ozv_date_reader ozv_date_readers[4] = {parse_iso8601_plain, ozv_parse_rfc1123, ozv_parse_rfc850,
                                             ozv_parse_asctime};
