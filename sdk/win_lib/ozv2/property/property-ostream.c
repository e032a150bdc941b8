/* The one byte sink of the serial forms: a 512-byte buffer in front of the caller's write callback,
   which receives whole 512-byte pieces except at a flush, and escaped text that turns every byte
   that must not appear literally into a character reference without breaking the multi-byte
   characters of the document's encoding. */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#define BUF PROP_STREAM_RING

uint8_t property_ostream_init(property_ostream* out, uint8_t encoding, property_write_fn write, void* context)
{
    memset(out, 0, 536);
    out->write = write;
    out->context = context;
    out->encoding = encoding;
    return encoding;
}

uint8_t property_ostream_encoding(const property_ostream* out)
{
    return out->encoding;
}

static int32_t hand(property_ostream* out, const void* data, uint32_t size)
{
    int32_t r = out->write(out->context, data, (int32_t)size);
    return r == (int32_t)size ? 0 : PROP_CODE(PROP_IO);
}

int32_t property_ostream_putc(property_ostream* out, int byte)
{
    if (out->count == BUF)
    {
        if (hand(out, out->buffer, BUF) < 0)
            return PROP_CODE(PROP_IO);
        out->count = 0;
    }
    out->buffer[out->count++] = (uint8_t)byte;
    return 1;
}

int32_t property_ostream_write(property_ostream* out, const void* data, uint32_t size)
{
    const uint8_t* p = (const uint8_t*)data;
    uint32_t rest = size;
    if (out->count > 0 && rest > BUF - out->count)
    {
        uint32_t fill = BUF - out->count;
        memcpy(out->buffer + out->count, p, fill);
        out->count = BUF;
        if (hand(out, out->buffer, BUF) < 0)
            return PROP_CODE(PROP_IO);
        out->count = 0;
        p += fill;
        rest -= fill;
    }
    /* The buffer is empty here whenever a whole piece remains. */
    while (rest >= BUF)
    {
        if (hand(out, p, BUF) < 0)
            return PROP_CODE(PROP_IO);
        p += BUF;
        rest -= BUF;
    }
    memcpy(out->buffer + out->count, p, rest);
    out->count = (uint16_t)(out->count + rest);
    return (int32_t)size;
}

int32_t property_ostream_put_u16(property_ostream* out, uint16_t value)
{
    uint8_t b[2] = {(uint8_t)(value >> 8), (uint8_t)value};
    return property_ostream_write(out, b, 2) < 0 ? PROP_CODE(PROP_IO) : 2;
}

int32_t property_ostream_put_u32(property_ostream* out, uint32_t value)
{
    uint8_t b[4] = {(uint8_t)(value >> 24), (uint8_t)(value >> 16), (uint8_t)(value >> 8), (uint8_t)value};
    return property_ostream_write(out, b, 4) < 0 ? PROP_CODE(PROP_IO) : 4;
}

int32_t property_ostream_put_zeros(property_ostream* out, int32_t n)
{
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    if (n <= 0)
        return n;
    if (n > 4)
        n = 4;
    return property_ostream_write(out, zeros, (uint32_t)n) < 0 ? PROP_CODE(PROP_IO) : n;
}

static int32_t put_format_char(void* context, int ch)
{
    return property_ostream_putc((property_ostream*)context, ch) < 0 ? -1 : 1;
}

int32_t property_ostream_printf(property_ostream* out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t n = ozv_vformat(put_format_char, out, format, args);
    va_end(args);
    return n < 0 ? PROP_CODE(PROP_IO) : n;
}

static int escaped(const property_ostream* out, int byte)
{
    if (byte < 0x20)
        return byte != 0x0A && byte != 0x0D;
    if (byte >= 0x7F)
        return 1;
    if (byte == '&' || byte == '<' || byte == '>' || byte == ']')
        return 1;
    return out->attribute && (byte == '"' || byte == '\'');
}

int32_t property_ostream_putc_escaped(property_ostream* out, int byte)
{
    byte &= 0xFF;
    if (!escaped(out, byte))
        return property_ostream_putc(out, byte);
    char text[8];
    int32_t n = ozv_snprintf(text, sizeof text, "&#%u;", (uint32_t)byte);
    return property_ostream_write(out, text, (uint32_t)n) < 0 ? PROP_CODE(PROP_IO) : n;
}

/* Writes the collected bytes of a rejected sequence escaped. */
static int32_t put_all_escaped(property_ostream* out, const uint8_t* bytes, uint32_t n, int32_t* total)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        int32_t r = property_ostream_putc_escaped(out, bytes[i]);
        if (r < 0)
            return r;
        *total += r;
    }
    return 0;
}

static int32_t put_all_raw(property_ostream* out, const uint8_t* bytes, uint32_t n, int32_t* total)
{
    for (uint32_t i = 0; i < n; ++i)
        if (property_ostream_putc(out, bytes[i]) < 0)
            return PROP_CODE(PROP_IO);
    *total += (int32_t)n;
    return 0;
}

static int in_range(int b, int lo, int hi)
{
    return b >= lo && b <= hi;
}

int32_t property_ostream_puts(property_ostream* out, const char* text, int32_t max_length, int attribute)
{
    out->attribute = (uint8_t)(attribute != 0);
    int32_t total = 0;
    uint8_t pending[4];
    uint32_t npending = 0;
    uint32_t expect = 0;
    int32_t r = 0;
    for (int32_t i = 0; i < max_length && text[i] != '\0' && r >= 0; ++i)
    {
        int b = (uint8_t)text[i];
        switch (out->encoding)
        {
        case 0x00:
        case 0x20:
        case 0x40:
        {
            int32_t n = property_ostream_putc_escaped(out, b);
            if (n < 0)
                return n;
            total += n;
            break;
        }
        case 0x60: /* EUC-JP */
            if (npending == 0)
            {
                if (in_range(b, 0xA1, 0xFE) || b == 0x8E || b == 0x8F)
                    pending[npending++] = (uint8_t)b;
                else
                    r = put_all_escaped(out, (const uint8_t*)&text[i], 1, &total);
            }
            else if (pending[0] == 0x8F && npending == 1)
            {
                if (in_range(b, 0xA1, 0xFE))
                    pending[npending++] = (uint8_t)b;
                else
                {
                    pending[npending++] = (uint8_t)b;
                    r = put_all_escaped(out, pending, npending, &total);
                    npending = 0;
                }
            }
            else
            {
                int ok = pending[0] == 0x8E ? in_range(b, 0xA1, 0xDF) : in_range(b, 0xA1, 0xFE);
                pending[npending++] = (uint8_t)b;
                r = ok ? put_all_raw(out, pending, npending, &total) : put_all_escaped(out, pending, npending, &total);
                npending = 0;
            }
            break;
        case 0x80: /* SHIFT_JIS */
            if (npending == 0)
            {
                if (in_range(b, 0xA1, 0xDF))
                    r = put_all_raw(out, (const uint8_t*)&text[i], 1, &total);
                else if (in_range(b, 0x81, 0x9F) || in_range(b, 0xE0, 0xEF))
                    pending[npending++] = (uint8_t)b;
                else
                    r = put_all_escaped(out, (const uint8_t*)&text[i], 1, &total);
            }
            else
            {
                pending[npending++] = (uint8_t)b;
                r = (in_range(b, 0x40, 0xFC) && b != 0x7F) ? put_all_raw(out, pending, npending, &total)
                                                           : put_all_escaped(out, pending, npending, &total);
                npending = 0;
            }
            break;
        case 0xA0: /* UTF-8 */
            if (expect == 0)
            {
                if (b >= 0xF0)
                    expect = 3;
                else if (b >= 0xE0)
                    expect = 2;
                else if (b >= 0xC0)
                    expect = 1;
                if (expect != 0)
                    pending[npending++] = (uint8_t)b;
                else
                    r = put_all_escaped(out, (const uint8_t*)&text[i], 1, &total);
            }
            else
            {
                pending[npending++] = (uint8_t)b;
                if ((b & 0xC0) == 0x80)
                {
                    if (--expect == 0)
                    {
                        r = put_all_raw(out, pending, npending, &total);
                        npending = 0;
                    }
                }
                else
                {
                    r = put_all_escaped(out, pending, npending, &total);
                    npending = 0;
                    expect = 0;
                }
            }
            break;
        default:
            ozv_assert_fail("property-ostream", __LINE__, "property_ostream_puts");
        }
    }
    if (r < 0)
        return r;
    if (npending > 0)
    {
        r = put_all_escaped(out, pending, npending, &total);
        if (r < 0)
            return r;
    }
    return total;
}

int32_t property_ostream_flush(property_ostream* out)
{
    if (hand(out, out->buffer, out->count) < 0)
        return PROP_CODE(PROP_IO);
    out->count = 0;
    return 0;
}
