/* Node values as text: the XML and JSON printers of every element type, and the reader that turns
   the pieces of an XML element's text back into a value, one reader class per element type (the
   pieces come as the lexer delivers them, so a token or a hexadecimal byte may span pieces). */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

#define TOKEN_MAX 515u
#define CLS_UNTYPED 0
#define CLS_VOID 1
#define CLS_BIN 10
#define CLS_STR 11
#define CLS_IP4 12
#define CLS_TIME 13
#define CLS_FLOAT 14
#define CLS_DOUBLE 15
#define CLS_BOOL 16

static int is_space(int c)
{
    return ozv_isspace(c) != 0;
}

static int32_t too_long(property_error* error)
{
    return property_error_set(error, PROP_CODE(PROP_XML_TOOLONG));
}

/* ---- Start ---- */

int32_t prop_value_start(property_error* error, prop_value_reader* r, prop_heap* heap, property_node* node,
                         int32_t type, int32_t count, int32_t preset)
{
    r->heap = heap;
    r->node = node;
    r->position = 0;
    r->token_length = 0;
    r->half = -1;
    r->blank = 1;
    r->spilled = 0;
    r->capacity = -1;
    if (type <= 0)
    {
        r->cls = CLS_UNTYPED;
        r->type = PROPERTY_TYPE_VOID;
        node->type = PROPERTY_TYPE_VOID;
        return prop_value_resize(error, heap, node, 0, 0);
    }
    uint32_t t = (uint32_t)type & 0x3Fu;
    uint32_t base = prop_types[t].base;
    r->cls = base == PROPERTY_TYPE_BOOL ? CLS_BOOL : (int32_t)base;
    r->type = t;
    if (t == PROPERTY_TYPE_BIN || t == PROPERTY_TYPE_STR)
    {
        if (count >= 0)
            return property_error_set(error, PROP_CODE(PROP_XML_TYPE), prop_types[t].name,
                                      (int32_t)strlen(prop_types[t].name));
        node->type = (uint8_t)t;
        if (preset >= 0)
        {
            if (prop_value_resize(error, heap, node, (uint32_t)preset, 0) < 0)
                return property_error_code(error);
            memset(prop_value(node), 0, round4((uint32_t)preset));
            r->capacity = preset;
            return 0;
        }
        uint32_t initial = t == PROPERTY_TYPE_STR ? 1u : 0u;
        if (prop_value_resize(error, heap, node, initial, 0) < 0)
            return property_error_code(error);
        node->value = 0;
        return 0;
    }
    if (t == PROPERTY_TYPE_VOID && count >= 0)
        return property_error_set(error, PROP_CODE(PROP_XML_TYPE), prop_types[t].name,
                                      (int32_t)strlen(prop_types[t].name));
    uint64_t n = count >= 0 ? (uint64_t)(uint32_t)count : 1u;
    uint64_t size = n * prop_types[t].size;
    if (size > PROP_MAX_VALUE)
        return too_long(error);
    if (prop_value_resize(error, heap, node, (uint32_t)size, 0) < 0)
        return property_error_set(error, PROP_CODE(PROP_MEM_NODE));
    memset(prop_value(node), 0, round4((uint32_t)size));
    r->capacity = (int32_t)(n * prop_types[t].count);
    node->type = (uint8_t)(t | (count >= 0 ? PROPERTY_TYPE_ARRAY_FLAG : 0u));
    return 0;
}

/* ---- Bytes (str, bin and spilled untyped text) ---- */

static int32_t append_bytes(property_error* error, prop_value_reader* r, const void* bytes, uint32_t n, int terminate)
{
    if (n == 0)
        return 0;
    uint32_t end = r->position + n;
    uint32_t need = end + (terminate ? 1u : 0u);
    if (r->capacity >= 0)
    {
        if (need > (uint32_t)r->capacity)
            return too_long(error);
    }
    else
    {
        if (need > PROP_MAX_VALUE)
            return too_long(error);
        if (need > prop_size(r->node) && prop_value_resize(error, r->heap, r->node, need, 1) < 0)
            return property_error_code(error);
    }
    uint8_t* v = prop_value(r->node);
    memcpy(v + r->position, bytes, n);
    if (terminate)
        v[end] = 0;
    r->position = end;
    return 0;
}

static int32_t feed_hex(property_error* error, prop_value_reader* r, const char* text, uint32_t length)
{
    uint8_t out[256];
    uint32_t n = 0;
    for (uint32_t i = 0; i < length; ++i)
    {
        int c = (uint8_t)text[i];
        if (is_space(c))
            continue;
        int d = ozv_xdigit_value(c);
        if (d < 0)
            return property_error_set(error, PROP_CODE(PROP_XML_VALUE), text + i, (int32_t)(length - i));
        if (r->half < 0)
        {
            r->half = d;
            continue;
        }
        out[n++] = (uint8_t)((r->half << 4) | d);
        r->half = -1;
        if (n == sizeof out)
        {
            if (append_bytes(error, r, out, n, 0) < 0)
                return property_error_code(error);
            n = 0;
        }
    }
    return append_bytes(error, r, out, n, 0);
}

/* ---- Tokens ---- */

static int parse_ip4(const char* text, uint32_t length, uint8_t out[4])
{
    uint32_t i = 0;
    for (int octet = 0; octet < 4; ++octet)
    {
        uint32_t digits = 0, v = 0;
        while (i < length && text[i] >= '0' && text[i] <= '9' && digits < 3)
        {
            v = v * 10 + (uint32_t)(text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || v > 255)
            return 0;
        out[octet] = (uint8_t)v;
        if (octet < 3)
        {
            if (i >= length || text[i] != '.')
                return 0;
            ++i;
        }
    }
    return i == length;
}

static int integer_in_range(uint32_t cls, int negative, uint64_t magnitude, int64_t value)
{
    switch (cls)
    {
    case PROPERTY_TYPE_S8:
        return value >= -128 && value <= 127 && (negative || magnitude <= 127);
    case PROPERTY_TYPE_S16:
        return value >= -32768 && value <= 32767 && (negative || magnitude <= 32767);
    case PROPERTY_TYPE_S32:
        return negative ? magnitude <= 2147483648u : magnitude <= 2147483647u;
    case PROPERTY_TYPE_S64:
        return negative ? magnitude <= 0x8000000000000000u : magnitude <= 0x7FFFFFFFFFFFFFFFu;
    case PROPERTY_TYPE_U8:
        return (!negative || magnitude == 0) && magnitude <= 0xFFu;
    case PROPERTY_TYPE_U16:
        return (!negative || magnitude == 0) && magnitude <= 0xFFFFu;
    case PROPERTY_TYPE_U32:
    case CLS_TIME:
        return (!negative || magnitude == 0) && magnitude <= 0xFFFFFFFFu;
    case PROPERTY_TYPE_U64:
        return !negative || magnitude == 0;
    case CLS_BOOL:
        return (!negative || magnitude == 0) && magnitude <= 1u;
    default:
        return 0;
    }
}

static uint32_t cls_elem_size(int32_t cls)
{
    if (cls == CLS_BOOL)
        return 1;
    return prop_types[cls].elem_size;
}

static int32_t token_end(property_error* error, prop_value_reader* r)
{
    const char* t = r->token;
    uint32_t n = r->token_length;
    r->token_length = 0;
    if (r->capacity == 0)
        return property_error_set(error, PROP_CODE(PROP_XML_TOOMANY));
    uint8_t element[8];
    uint32_t size = cls_elem_size(r->cls);
    int ok = 0;
    if (r->cls == CLS_FLOAT || r->cls == CLS_DOUBLE)
    {
        char copy[TOKEN_MAX + 1];
        memcpy(copy, t, n);
        copy[n] = '\0';
        char* end = NULL;
        double d = ozv_strtod(copy, &end);
        ok = end != copy && end != NULL && (*end == '\0' || is_space((uint8_t)*end));
        if (r->cls == CLS_FLOAT)
        {
            float f = (float)d;
            memcpy(element, &f, 4);
        }
        else
            memcpy(element, &d, 8);
    }
    else if (r->cls == CLS_IP4)
        ok = parse_ip4(t, n, element);
    else
    {
        int64_t v;
        int negative;
        uint64_t magnitude;
        ok = prop_parse_integer(t, n, &v, &negative, &magnitude) &&
             integer_in_range((uint32_t)r->cls, negative, magnitude, v);
        uint64_t u = negative ? (uint64_t)v : magnitude;
        memcpy(element, &u, 8);
    }
    if (!ok)
        return property_error_set(error, PROP_CODE(PROP_XML_VALUE), t, (int32_t)n);
    memcpy(prop_value(r->node) + r->position, element, size);
    r->position += size;
    --r->capacity;
    return 0;
}

static int32_t feed_tokens(property_error* error, prop_value_reader* r, const char* text, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
    {
        int c = (uint8_t)text[i];
        if (property_token_end(c))
        {
            if (r->token_length > 0 && token_end(error, r) < 0)
                return property_error_code(error);
            continue;
        }
        if (r->token_length >= TOKEN_MAX)
            return property_error_set(error, PROP_CODE(PROP_XML_VALUE), r->token, (int32_t)r->token_length);
        r->token[r->token_length++] = (char)c;
    }
    return 0;
}

/* ---- Untyped text ---- */

static int32_t feed_untyped(property_error* error, prop_value_reader* r, const char* text, uint32_t length)
{
    uint32_t i = 0;
    while (i < length && is_space((uint8_t)text[i]))
        ++i;
    if (i > 0)
    {
        if (!r->spilled && r->token_length + i <= TOKEN_MAX)
        {
            memcpy(r->token + r->token_length, text, i);
            r->token_length += i;
        }
        else
        {
            /* White space beyond the token buffer is kept in the value itself. */
            if (!r->spilled && append_bytes(error, r, r->token, r->token_length, 1) < 0)
                return property_error_code(error);
            r->spilled = 1;
            r->token_length = 0;
            if (append_bytes(error, r, text, i, 1) < 0)
                return property_error_code(error);
        }
    }
    if (i == length)
        return 0;
    r->blank = 0;
    r->cls = CLS_STR;
    r->type = PROPERTY_TYPE_STR;
    r->node->type = PROPERTY_TYPE_STR;
    if (!r->spilled && r->token_length > 0 && append_bytes(error, r, r->token, r->token_length, 1) < 0)
        return property_error_code(error);
    r->token_length = 0;
    return append_bytes(error, r, text + i, length - i, 1);
}

int32_t prop_value_feed(property_error* error, prop_value_reader* r, const char* text, uint32_t length)
{
    switch (r->cls)
    {
    case CLS_UNTYPED:
        return feed_untyped(error, r, text, length);
    case CLS_VOID:
        return 0;
    case CLS_STR:
        return append_bytes(error, r, text, length, 1);
    case CLS_BIN:
        return feed_hex(error, r, text, length);
    default:
        return feed_tokens(error, r, text, length);
    }
}

int32_t prop_value_finish(property_error* error, prop_value_reader* r)
{
    int32_t result = 0;
    if (r->cls == CLS_UNTYPED)
    {
        /* Only white space: a void node without a value. */
        if (prop_value_resize(error, r->heap, r->node, 0, 0) < 0)
            result = property_error_set(error, PROP_CODE(PROP_MEM_NODE));
        r->node->type = PROPERTY_TYPE_VOID;
    }
    else if (r->cls != CLS_STR && r->cls != CLS_BIN && r->cls != CLS_VOID && r->token_length > 0)
        result = token_end(error, r);
    r->token_length = 0;
    r->half = -1;
    return result < 0 ? result : property_error_code(error);
}

/* ---- Printing ---- */

static int32_t add(int32_t* total, int32_t r)
{
    if (r < 0)
        return r;
    *total += r;
    return 0;
}

/* One element: the printer class of the element type. */
static int32_t print_element(property_ostream* out, uint32_t base, const uint8_t* p, int json)
{
    switch (prop_types[base].fmt)
    {
    case 1:
    {
        int32_t v = prop_types[base].elem_size == 1 ? (int8_t)p[0] : 0;
        if (prop_types[base].elem_size == 2)
        {
            int16_t h;
            memcpy(&h, p, 2);
            v = h;
        }
        else if (prop_types[base].elem_size == 4)
            memcpy(&v, p, 4);
        return property_ostream_printf(out, "%d", v);
    }
    case 2:
    {
        uint32_t v = prop_types[base].elem_size == 1 ? p[0] : 0u;
        if (prop_types[base].elem_size == 2)
        {
            uint16_t h;
            memcpy(&h, p, 2);
            v = h;
        }
        else if (prop_types[base].elem_size == 4)
            memcpy(&v, p, 4);
        return property_ostream_printf(out, "%u", v);
    }
    case 3:
    {
        int64_t v;
        memcpy(&v, p, 8);
        return property_ostream_printf(out, "%ld", v);
    }
    case 4:
    {
        uint64_t v;
        memcpy(&v, p, 8);
        return property_ostream_printf(out, "%lu", v);
    }
    case 5:
    {
        float f;
        memcpy(&f, p, 4);
        return property_ostream_printf(out, "%f", (double)f);
    }
    case 6:
    {
        double d;
        memcpy(&d, p, 8);
        return property_ostream_printf(out, "%f", d);
    }
    case 7:
        return property_ostream_printf(out, json ? "\"%u.%u.%u.%u\"" : "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
    case 11:
        if (json)
            return property_ostream_printf(out, "%s", p[0] != 0 ? "true" : "false");
        return property_ostream_putc(out, p[0] != 0 ? '1' : '0');
    default:
        return 0;
    }
}

static int32_t print_hex(property_ostream* out, const uint8_t* p, uint32_t size, int32_t* total)
{
    static const char digits[] = "0123456789abcdef";
    char chunk[256];
    uint32_t n = 0;
    for (uint32_t i = 0; i < size; ++i)
    {
        chunk[n++] = digits[p[i] >> 4];
        chunk[n++] = digits[p[i] & 15u];
        if (n == sizeof chunk || i + 1 == size)
        {
            if (add(total, property_ostream_write(out, chunk, n)) < 0)
                return PROP_CODE(PROP_IO);
            n = 0;
        }
    }
    return 0;
}

static int32_t json_string(property_ostream* out, const uint8_t* p, uint32_t size, int32_t* total)
{
    if (add(total, property_ostream_putc(out, '"')) < 0)
        return PROP_CODE(PROP_IO);
    for (uint32_t i = 0; i < size && p[i] != 0; ++i)
    {
        int c = p[i];
        int32_t r;
        switch (c)
        {
        case '\b':
            r = property_ostream_write(out, "\\b", 2);
            break;
        case '\t':
            r = property_ostream_write(out, "\\t", 2);
            break;
        case '\n':
            r = property_ostream_write(out, "\\n", 2);
            break;
        case '\f':
            r = property_ostream_write(out, "\\f", 2);
            break;
        case '\r':
            r = property_ostream_write(out, "\\r", 2);
            break;
        case '"':
            r = property_ostream_write(out, "\\\"", 2);
            break;
        case '\\':
            r = property_ostream_write(out, "\\\\", 2);
            break;
        default:
            r = c < 0x20 ? property_ostream_printf(out, "\\u00%02x", (uint32_t)c) : property_ostream_putc(out, c);
        }
        if (add(total, r) < 0)
            return PROP_CODE(PROP_IO);
    }
    return add(total, property_ostream_putc(out, '"'));
}

static int32_t value_text(property_error* error, property_node* node, uint32_t type, property_ostream* out, int json)
{
    uint32_t base = type & 0x3Fu;
    uint32_t size = prop_size(node);
    const uint8_t* p = size > 0 ? prop_value(node) : NULL;
    int32_t total = 0;
    int32_t r = 0;
    if (base == PROPERTY_TYPE_VOID)
        return json ? (property_ostream_write(out, "null", 4) < 0 ? property_error_set(error, PROP_CODE(PROP_IO)) : 4)
                    : 0;
    if (base == PROPERTY_TYPE_BIN)
    {
        if (json && (r = add(&total, property_ostream_putc(out, '"'))) < 0)
            return property_error_set(error, r);
        if (size > 0 && (r = print_hex(out, p, size, &total)) < 0)
            return property_error_set(error, r);
        if (json && (r = add(&total, property_ostream_putc(out, '"'))) < 0)
            return property_error_set(error, r);
        return total;
    }
    if (base == PROPERTY_TYPE_STR || base == PROPERTY_TYPE_ATTR)
    {
        if (json)
            r = json_string(out, p, size, &total);
        else if (size > 0)
            r = add(&total, property_ostream_puts(out, (const char*)p, (int32_t)size, base == PROPERTY_TYPE_ATTR));
        return r < 0 ? property_error_set(error, r) : total;
    }
    if (size == 0)
    {
        if (json && (type & PROPERTY_TYPE_ARRAY_FLAG) != 0)
            return property_ostream_write(out, "[]", 2) < 0 ? property_error_set(error, PROP_CODE(PROP_IO)) : 2;
        return 0;
    }
    uint32_t elem_base = prop_types[base].base;
    uint32_t esize = prop_types[base].elem_size;
    uint32_t elements = size / esize;
    uint32_t per_vector = prop_types[base].count;
    int is_array = (type & PROPERTY_TYPE_ARRAY_FLAG) != 0;
    int nested = json && is_array && per_vector > 1;
    int bracket = json && (elements > 1 || is_array);
    if (bracket && (r = add(&total, property_ostream_write(out, nested ? "[[" : "[", nested ? 2 : 1))) < 0)
        return property_error_set(error, r);
    for (uint32_t i = 0; i < elements; ++i)
    {
        if (i > 0)
        {
            const char* sep = !json ? " " : (nested && i % per_vector == 0 ? "], [" : ", ");
            if ((r = add(&total, property_ostream_write(out, sep, (uint32_t)strlen(sep)))) < 0)
                return property_error_set(error, r);
        }
        if ((r = add(&total, print_element(out, elem_base == PROPERTY_TYPE_BOOL ? PROPERTY_TYPE_BOOL : elem_base,
                                           p + i * esize, json))) < 0)
            return property_error_set(error, r);
    }
    if (bracket && (r = add(&total, property_ostream_write(out, nested ? "]]" : "]", nested ? 2 : 1))) < 0)
        return property_error_set(error, r);
    return total;
}

int32_t prop_value_text_xml(property_error* error, property_node* node, uint32_t type, property_ostream* out)
{
    return value_text(error, node, type, out, 0);
}

int32_t prop_value_text_json(property_error* error, property_node* node, uint32_t type, property_ostream* out)
{
    return value_text(error, node, type, out, 1);
}
