/* The format scanner, the conversion tables, the string printer and the bounded printers. */
#include "sdk/win_lib/ozv2/ozv-printf-internal.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#include <string.h>

static const char kUnit[] = "ozv-printf-core";

/* Single-character conversions, 'A' to 'z'. */
static const ozv_format_entry kCharTable['z' - 'A' + 1] = {
    ['B' - 'A'] = {"B", ozv_fmt_BIN, 1},
    ['E' - 'A'] = {"E", ozv_fmt_EXP, 5},
    ['G' - 'A'] = {"G", ozv_fmt_GENERAL, 5},
    ['R' - 'A'] = {"R", ozv_fmt_RAW, 5},
    ['X' - 'A'] = {"X", ozv_fmt_HEX, 1},
    ['b' - 'A'] = {"b", ozv_fmt_bin, 1},
    ['c' - 'A'] = {"c", ozv_fmt_char, 2},
    ['d' - 'A'] = {"d", ozv_fmt_signed, 1},
    ['e' - 'A'] = {"e", ozv_fmt_exp, 5},
    ['f' - 'A'] = {"f", ozv_fmt_fixed, 5},
    ['g' - 'A'] = {"g", ozv_fmt_general, 5},
    ['i' - 'A'] = {"i", ozv_fmt_signed, 1},
    ['n' - 'A'] = {"n", ozv_fmt_count, 4},
    ['o' - 'A'] = {"o", ozv_fmt_octal, 1},
    ['p' - 'A'] = {"p", ozv_fmt_pointer, 4},
    ['r' - 'A'] = {"r", ozv_fmt_raw, 5},
    ['s' - 'A'] = {"s", ozv_fmt_string, 4},
    ['u' - 'A'] = {"u", ozv_fmt_unsigned, 1},
    ['x' - 'A'] = {"x", ozv_fmt_hex, 1},
};

/* Named conversions, sorted by byte value for the binary search. */
static const ozv_format_entry kNamedTable[] = {
    {"BIN", ozv_fmt_BIN, 1},
    {"HEXFLOAT", ozv_fmt_RAW, 5},
    {"MAC", ozv_fmt_MAC, 4},
    {"MD5", ozv_fmt_MD5, 4},
    {"SHA1", ozv_fmt_SHA1, 4},
    {"SHA224", ozv_fmt_SHA224, 4},
    {"SHA256", ozv_fmt_SHA256, 4},
    {"SHA384", ozv_fmt_SHA384, 4},
    {"SHA512", ozv_fmt_SHA512, 4},
    {"STR", ozv_fmt_STR, 4},
    {"bin", ozv_fmt_bin, 1},
    {"desc", ozv_fmt_desc, 2},
    {"err", ozv_fmt_err, 2},
    {"errstr", ozv_fmt_errstr, 2},
    {"gmttime", ozv_fmt_gmttime, 2},
    {"hexfloat", ozv_fmt_raw, 5},
    {"hstr", ozv_fmt_hstr, 4},
    {"ip4", ozv_fmt_ip4, 6},
    {"localtime", ozv_fmt_localtime, 2},
    {"mac", ozv_fmt_mac, 4},
    {"md5", ozv_fmt_md5, 4},
    {"rfc1123", ozv_fmt_rfc1123, 2},
    {"sha1", ozv_fmt_sha1, 4},
    {"sha224", ozv_fmt_sha224, 4},
    {"sha256", ozv_fmt_sha256, 4},
    {"sha384", ozv_fmt_sha384, 4},
    {"sha512", ozv_fmt_sha512, 4},
    {"size", ozv_fmt_size, 1},
    {"sizeb", ozv_fmt_sizeb, 1},
    {"str", ozv_fmt_str, 4},
    {"timestamp", ozv_fmt_timestamp, 2},
    {"tstr", ozv_fmt_tstr, 4},
    {"vec_3f", ozv_fmt_vec_3f, 4},
    {"vec_3u8", ozv_fmt_vec_3u8, 4},
    {"vec_3u8x", ozv_fmt_vec_3u8x, 4},
    {"vec_4f", ozv_fmt_vec_4f, 4},
    {"vec_4u8", ozv_fmt_vec_4u8, 4},
    {"vec_4u8x", ozv_fmt_vec_4u8x, 4},
    {"vector_float", ozv_fmt_vec_4f, 4},
};

const ozv_format_entry* ozv_format_lookup_char(int ch)
{
    if (ch < 'A' || ch > 'z')
        return NULL;
    const ozv_format_entry* entry = &kCharTable[ch - 'A'];
    return entry->handler != NULL ? entry : NULL;
}

const ozv_format_entry* ozv_format_lookup_name(const char* name, size_t length)
{
    size_t lo = 0;
    size_t hi = sizeof kNamedTable / sizeof kNamedTable[0];
    while (lo < hi)
    {
        size_t mid = lo + (hi - lo) / 2;
        const char* candidate = kNamedTable[mid].name;
        int cmp = strncmp(candidate, name, length);
        if (cmp == 0)
        {
            if (candidate[length] == '\0')
                return &kNamedTable[mid];
            cmp = 1; /* the candidate is longer, so it sorts after the name */
        }
        if (cmp < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return NULL;
}

int32_t ozv_format_putc(ozv_format_out* out, int ch)
{
    int32_t r = out->put(out->context, ch);
    if (r > 0)
        out->total += r;
    return r;
}

int32_t ozv_format_puts(ozv_format_out* out, const char* text)
{
    int32_t n = 0;
    for (; text[n] != '\0'; ++n)
        ozv_format_putc(out, (unsigned char)text[n]);
    return n;
}

void ozv_format_put_text(ozv_format_out* out, const char* text, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        ozv_format_putc(out, (unsigned char)text[i]);
}

void ozv_format_put_repeat(ozv_format_out* out, int ch, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        ozv_format_putc(out, ch);
}

int32_t ozv_format_print_string(ozv_format_out* out, const ozv_format_spec* spec, const char* text)
{
    out->mark = out->total;
    /* The lowest page is never a valid text. */
    if ((uintptr_t)text <= 4095u)
        return -1;
    int32_t n = (int32_t)strlen(text);
    uint32_t flags = spec->flags;
    int32_t width = spec->width;
    int32_t precision = spec->precision;
    char pad_char = (flags & OZV_FMT_ZERO) ? '0' : ' ';

    if ((flags & (OZV_FMT_ABBR_HEAD | OZV_FMT_ABBR_MIDDLE | OZV_FMT_ABBR_TAIL)) && width >= 0 && n > width &&
        precision < 0)
    {
        int32_t k = width - 3;
        if (flags & OZV_FMT_ABBR_MIDDLE)
        {
            if (k < 2)
                k = 2;
            int32_t head = k / 2;
            int32_t tail = k - head;
            if (!(flags & OZV_FMT_ABBR_EVEN) || head == tail)
            {
                ozv_format_put_text(out, text, head);
                ozv_format_puts(out, "...");
                ozv_format_put_text(out, text + n - tail, tail);
            }
            else
            {
                if (!(flags & OZV_FMT_LEFT))
                    ozv_format_putc(out, pad_char);
                ozv_format_put_text(out, text, head);
                ozv_format_puts(out, "...");
                ozv_format_put_text(out, text + n - head, head);
                if (flags & OZV_FMT_LEFT)
                    ozv_format_putc(out, ' ');
            }
        }
        else
        {
            if (k < 1)
                k = 1;
            if (flags & OZV_FMT_ABBR_HEAD)
            {
                ozv_format_puts(out, "...");
                ozv_format_put_text(out, text + n - k, k);
            }
            else
            {
                ozv_format_put_text(out, text, k);
                ozv_format_puts(out, "...");
            }
        }
        return out->total - out->mark;
    }

    int32_t m = (precision >= 0 && precision < n) ? precision : n;
    int32_t pad = width - m;
    if (flags & OZV_FMT_LEFT)
    {
        ozv_format_put_text(out, text, m);
        ozv_format_put_repeat(out, ' ', pad);
    }
    else
    {
        ozv_format_put_repeat(out, pad_char, pad);
        ozv_format_put_text(out, text, m);
    }
    return out->total - out->mark;
}

int32_t ozv_fmt_invalid_pointer(ozv_format_out* out, const ozv_format_spec* spec, const void* p)
{
    int32_t start = out->total;
    if (p == NULL)
        ozv_format_puts(out, "(NULL)");
    else
    {
        ozv_format_puts(out, "(INV:");
        ozv_format_spec pointer = {spec->flags & OZV_FMT_LEFT, spec->width, -1};
        ozv_format_arg arg;
        arg.p = p;
        ozv_fmt_pointer(out, &pointer, &arg);
        ozv_format_putc(out, ')');
    }
    out->mark = start;
    return out->total - start;
}

int32_t ozv_fmt_string(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    int32_t r = ozv_format_print_string(out, spec, (const char*)arg->p);
    if (r == -1)
        return ozv_fmt_invalid_pointer(out, spec, arg->p);
    return r;
}

static int32_t print_abbreviated(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg, uint32_t bits)
{
    spec->flags |= bits;
    return ozv_fmt_string(out, spec, arg);
}

int32_t ozv_fmt_str(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_abbreviated(out, spec, arg, OZV_FMT_ABBR_MIDDLE);
}

int32_t ozv_fmt_STR(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_abbreviated(out, spec, arg, OZV_FMT_ABBR_MIDDLE | OZV_FMT_ABBR_EVEN);
}

int32_t ozv_fmt_hstr(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_abbreviated(out, spec, arg, OZV_FMT_ABBR_TAIL);
}

int32_t ozv_fmt_tstr(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_abbreviated(out, spec, arg, OZV_FMT_ABBR_HEAD);
}

int32_t ozv_fmt_char(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    char text[2] = {(char)(arg->i32 & 0xFF), '\0'};
    return ozv_format_print_string(out, spec, text);
}

int32_t ozv_fmt_count(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    (void)spec;
    out->mark = out->total;
    if ((uintptr_t)arg->p > 4095u)
        *(int32_t*)arg->p = out->total;
    return 0;
}

int32_t ozv_vformat(ozv_format_put put, void* context, const char* format, va_list args)
{
    ozv_format_out out = {put, context, 0, 0};
    if (put == NULL || format == NULL)
        return 0;
    va_list ap;
    va_copy(ap, args);
    const char* p = format;
    int32_t result = 0;
    while (*p != '\0')
    {
        if (*p != '%')
        {
            int32_t r = ozv_format_putc(&out, (unsigned char)*p++);
            if (r < 0)
            {
                result = r;
                goto done;
            }
            continue;
        }
        ++p;
        ozv_format_spec spec = {0, -1, -1};
        for (;; ++p)
        {
            if (*p == ' ')
                spec.flags |= OZV_FMT_BLANK;
            else if (*p == '#')
                spec.flags |= OZV_FMT_ALT;
            else if (*p == '+')
                spec.flags |= OZV_FMT_PLUS;
            else if (*p == '-')
                spec.flags |= OZV_FMT_LEFT;
            else if (*p == '0')
                spec.flags |= OZV_FMT_ZERO;
            else
                break;
        }
        if (*p == '*')
        {
            int w = va_arg(ap, int);
            spec.width = w < 0 ? 0 : w;
            ++p;
        }
        else if (ozv_isdigit(*p))
        {
            int32_t w = 0;
            while (ozv_isdigit(*p))
                w = w * 10 + (*p++ - '0');
            spec.width = w;
        }
        if (*p == '.')
        {
            ++p;
            if (*p == '*')
            {
                int pr = va_arg(ap, int);
                spec.precision = pr < 0 ? 0 : pr;
                ++p;
            }
            else
            {
                int32_t pr = 0;
                while (ozv_isdigit(*p))
                    pr = pr * 10 + (*p++ - '0');
                spec.precision = pr;
            }
        }
        if (*p == 'h')
        {
            spec.flags |= OZV_FMT_SHORT;
            ++p;
        }
        else if (*p == 'l')
        {
            spec.flags |= OZV_FMT_LONG;
            ++p;
        }
        else if (*p == 'L' || *p == 't' || *p == 'z')
            ++p;

        /* A format that ends inside a conversion prints nothing more. */
        if (*p == '\0')
            break;

        const ozv_format_entry* entry = NULL;
        if (*p == '{')
        {
            const char* name = p + 1;
            const char* close = strchr(name, '}');
            if (close != NULL)
                entry = ozv_format_lookup_name(name, (size_t)(close - name));
            if (entry == NULL)
            {
                /* Unknown or unterminated: the character before the brace, then the rest as text. */
                int32_t r = ozv_format_putc(&out, (unsigned char)p[-1]);
                if (r < 0)
                {
                    result = r;
                    goto done;
                }
                continue;
            }
            p = close + 1;
        }
        else
        {
            int ch = (unsigned char)*p++;
            entry = ozv_format_lookup_char(ch);
            if (entry == NULL)
            {
                int32_t r = ozv_format_putc(&out, ch);
                if (r < 0)
                {
                    result = r;
                    goto done;
                }
                continue;
            }
        }

        ozv_format_arg arg;
        memset(&arg, 0, sizeof arg);
        switch (entry->kind)
        {
        case 0:
            break;
        case 1:
            if (spec.flags & OZV_FMT_LONG)
                arg.i64 = va_arg(ap, int64_t);
            else
                arg.i32 = va_arg(ap, int32_t);
            break;
        case 2:
            arg.i32 = va_arg(ap, int32_t);
            break;
        case 3:
            arg.i64 = va_arg(ap, int64_t);
            break;
        case 4:
            arg.p = va_arg(ap, const void*);
            break;
        case 5:
            arg.d = va_arg(ap, double);
            break;
        case 6:
        {
            uint32_t v = va_arg(ap, uint32_t);
            memcpy(arg.b4, &v, sizeof v);
            break;
        }
        default:
            ozv_assert_fail(kUnit, 439, "ozv_vformat");
        }
        int32_t r = entry->handler(&out, &spec, &arg);
        if (r < 0)
        {
            result = r;
            goto done;
        }
    }
    result = out.total;
done:
    va_end(ap);
    return result;
}

int32_t ozv_printf_cb(ozv_format_put put, void* context, const char* format, va_list args)
{
    return ozv_vformat(put, context, format, args);
}

typedef struct buffer_sink
{
    char* buffer;
    int32_t size;
    int32_t position;
} buffer_sink;

static int32_t buffer_put(void* context, int ch)
{
    buffer_sink* sink = (buffer_sink*)context;
    if (sink->position >= sink->size)
        return 0;
    sink->buffer[sink->position++] = (char)ch;
    return 1;
}

int32_t ozv_vsnprintf(char* buffer, int32_t size, const char* format, va_list args)
{
    if (buffer == NULL || size <= 0)
        return 0;
    buffer_sink sink = {buffer, size, 0};
    int32_t r = ozv_vformat(buffer_put, &sink, format, args);
    int32_t n = sink.position;
    buffer[n < size ? n : size - 1] = '\0';
    if (r < 0)
    {
        ozv_log_warning("vsnprintf", "unknown state(%d)", r);
        return size;
    }
    return n;
}

int32_t ozv_snprintf(char* buffer, int32_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t n = ozv_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}
