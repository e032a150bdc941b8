/* The JSON parser: recursive descent over the input stream (one frame per open container, at most
   65 of them), reporting every value as an event with its depth, member name and name kind;
   strings of any length arrive in 512-byte pieces, arrays report whether their elements form a
   typed array. Member names are checked here (property-json-name). */
#include "sdk/win_lib/ozv2/property/property-json.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

typedef struct json_ctx
{
    property_error* error;
    const json_read_ops* ops;
    void* user;
    property_istream* in;
    int32_t consumed;
} json_ctx;

static int32_t fail(json_ctx* c, int32_t code)
{
    return property_error_set(c->error, code);
}

static int32_t next_raw(json_ctx* c)
{
    int32_t b = prop_in_read_byte(c->in);
    if (b < 0)
        return fail(c, b);
    ++c->consumed;
    return b;
}

static int32_t peek_raw(json_ctx* c)
{
    int32_t b = prop_in_peek(c->in, 0);
    return b < 0 ? fail(c, b) : b;
}

static int is_ws(int b)
{
    return b == '\t' || b == '\n' || b == '\r' || b == ' ';
}

static int32_t json_next_token(json_ctx* c)
{
    for (;;)
    {
        int32_t b = next_raw(c);
        if (b < 0 || !is_ws(b))
            return b;
    }
}

/* ---- Names ---- */

int32_t json_check_name(property_error* error, int32_t depth, const char* name_so_far, const char* chunk,
                        uint32_t length_so_far, uint32_t chunk_length, int long_names, int* kind)
{
    const char* text = chunk;
    uint32_t n = chunk_length;
    uint32_t before = length_so_far;
    if (length_so_far == 0)
    {
        *kind = JSON_NAME_NODE;
        if (chunk_length == 0)
            return property_error_set(error, PROP_CODE(PROP_JSON_OBJNAME), chunk, 0);
        if (chunk[0] == '@')
        {
            if (chunk_length >= 3 && chunk[1] == '_' && chunk[2] == '_')
                return property_error_set(error, PROP_CODE(PROP_JSON_ATTRNAME), chunk + 1, (int32_t)chunk_length - 1);
            if (depth == 0)
                return property_error_set(error, PROP_CODE(PROP_JSON_OBJNAME), chunk, (int32_t)chunk_length);
            *kind = JSON_NAME_ATTR;
            ++text;
            --n;
            if (n == 0)
                return property_error_set(error, PROP_CODE(PROP_JSON_OBJNAME), chunk, (int32_t)chunk_length);
        }
        else if (chunk[0] == '<')
        {
            if (depth != 0 && chunk_length == 7 && memcmp(chunk, "<value>", 7) == 0)
            {
                *kind = JSON_NAME_VALUE;
                return 0;
            }
            return property_error_set(error, PROP_CODE(PROP_JSON_OBJNAME), chunk, (int32_t)chunk_length);
        }
    }
    else if (*kind == JSON_NAME_VALUE)
        return property_error_set(error, PROP_CODE(PROP_JSON_OBJNAME), name_so_far, (int32_t)length_so_far);
    uint32_t total = before + n;
    uint32_t limit = long_names ? PROP_LONG_NAME_MAX : PROP_SHORT_NAME_MAX;
    if (total > limit)
    {
        const char* shown = length_so_far == 0 ? text : name_so_far;
        uint32_t shown_length = length_so_far == 0 ? n : length_so_far;
        return property_error_set(error, PROP_CODE(PROP_JSON_TOOLONG), shown, (int32_t)shown_length);
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        int ok = long_names ? prop_long_name_char((uint8_t)text[i]) : prop_name_code((uint8_t)text[i]) >= 0;
        if (!ok)
            return property_error_set(error, PROP_CODE(PROP_JSON_OBJNAME), text, (int32_t)n);
    }
    return 0;
}

/* ---- Strings ---- */

typedef struct carry
{
    uint8_t bytes[3];
    uint32_t count;
} carry;

static uint32_t encode_utf8(uint32_t unit, uint8_t out[3])
{
    if (unit < 0x80)
    {
        out[0] = (uint8_t)unit;
        return 1;
    }
    if (unit < 0x800)
    {
        out[0] = (uint8_t)(0xC0 | (unit >> 6));
        out[1] = (uint8_t)(0x80 | (unit & 0x3F));
        return 2;
    }
    out[0] = (uint8_t)(0xE0 | (unit >> 12));
    out[1] = (uint8_t)(0x80 | ((unit >> 6) & 0x3F));
    out[2] = (uint8_t)(0x80 | (unit & 0x3F));
    return 3;
}

/* Reads string bytes (after the opening quote) into buf, at most cap of them: the count, with
   *complete set once the closing quote has been consumed. */
static int32_t json_read_string(json_ctx* c, char* buf, uint32_t cap, carry* pending, int* complete)
{
    uint32_t n = 0;
    *complete = 0;
    while (pending->count > 0 && n < cap)
    {
        buf[n++] = (char)pending->bytes[0];
        memmove(pending->bytes, pending->bytes + 1, --pending->count);
    }
    while (n < cap)
    {
        int32_t b = next_raw(c);
        if (b < 0)
            return b;
        if (b == '"')
        {
            *complete = 1;
            buf[n] = '\0';
            return (int32_t)n;
        }
        if (b < 0x20)
            return fail(c, PROP_CODE(PROP_JSON_STRING));
        if (b != '\\')
        {
            buf[n++] = (char)b;
            continue;
        }
        b = next_raw(c);
        if (b < 0)
            return b;
        switch (b)
        {
        case '"':
        case '\\':
        case '/':
            buf[n++] = (char)b;
            break;
        case 'b':
            buf[n++] = '\b';
            break;
        case 'f':
            buf[n++] = '\f';
            break;
        case 'n':
            buf[n++] = '\n';
            break;
        case 'r':
            buf[n++] = '\r';
            break;
        case 't':
            buf[n++] = '\t';
            break;
        case 'u':
        {
            uint32_t unit = 0;
            for (int i = 0; i < 4; ++i)
            {
                int32_t h = next_raw(c);
                if (h < 0)
                    return h;
                int d = ozv_xdigit_value(h);
                if (d < 0)
                    return fail(c, PROP_CODE(PROP_JSON_STRING));
                unit = unit * 16 + (uint32_t)d;
            }
            uint8_t bytes[3];
            uint32_t k = encode_utf8(unit, bytes);
            if (n + k > cap)
            {
                /* The sequence goes whole to the next piece. */
                memcpy(pending->bytes, bytes, k);
                pending->count = k;
                buf[n] = '\0';
                return (int32_t)n;
            }
            memcpy(buf + n, bytes, k);
            n += k;
            break;
        }
        default:
            return fail(c, PROP_CODE(PROP_JSON_STRING));
        }
    }
    if (pending->count == 0)
    {
        int32_t b = peek_raw(c);
        if (b < 0)
            return b;
        if (b == '"')
        {
            next_raw(c);
            *complete = 1;
        }
    }
    buf[n] = '\0';
    return (int32_t)n;
}

/* ---- Values ---- */

static int32_t emit(json_ctx* c, json_event_fn cb, int32_t depth, const char* name, uint32_t name_length, int kind,
                    int event, const void* value)
{
    if (!cb(c->error, depth, name, name_length, kind, event, value, c->user))
    {
        if (property_error_code(c->error) >= 0)
            fail(c, PROP_CODE(PROP_JSON_SYNTAX));
        return property_error_code(c->error);
    }
    return 0;
}

static int32_t parse_string_value(json_ctx* c, int32_t depth, const char* name, uint32_t nl, int kind,
                                  json_event_fn cb)
{
    char buf[JSON_TEXT_PIECE + 1];
    carry pending = {{0, 0, 0}, 0};
    uint32_t offset = 0;
    int first = 1;
    for (;;)
    {
        int complete;
        int32_t n = json_read_string(c, buf, JSON_TEXT_PIECE, &pending, &complete);
        if (n < 0)
            return n;
        json_string_piece piece = {buf, offset, (uint32_t)n, complete ? (int32_t)(offset + (uint32_t)n) : -1};
        int32_t r = emit(c, cb, depth, name, nl, kind, first ? JSON_EV_STRING : JSON_EV_STRING_MORE, &piece);
        if (r < 0)
            return r;
        first = 0;
        offset += (uint32_t)n;
        if (complete)
            return JSON_EV_STRING;
    }
}

static int32_t parse_number(json_ctx* c, int first_char, int32_t depth, const char* name, uint32_t nl, int kind,
                            json_event_fn cb)
{
    char token[512];
    uint32_t n = 0;
    token[n++] = (char)first_char;
    for (;;)
    {
        int32_t b = peek_raw(c);
        if (b < 0)
            return b;
        if (is_ws(b) || b == ',' || b == ']' || b == '}')
            break;
        if (n >= 511)
            return fail(c, PROP_CODE(PROP_JSON_NUMBER));
        token[n++] = (char)b;
        next_raw(c);
    }
    token[n] = '\0';
    int event;
    union
    {
        int32_t s32;
        int64_t s64;
        uint64_t u64;
        double d;
    } v;
    if (memchr(token, '.', n) != NULL || memchr(token, 'e', n) != NULL || memchr(token, 'E', n) != NULL)
    {
        char* end = NULL;
        v.d = ozv_strtod(token, &end);
        if (end != token + n || end == token)
            return fail(c, PROP_CODE(PROP_JSON_NUMBER));
        event = JSON_EV_DOUBLE;
    }
    else
    {
        int64_t value;
        int negative;
        uint64_t magnitude;
        if (!prop_parse_integer(token, n, &value, &negative, &magnitude))
            return fail(c, PROP_CODE(PROP_JSON_NUMBER));
        if (negative ? magnitude <= 2147483648u : magnitude <= 2147483647u)
        {
            v.s32 = (int32_t)value;
            event = JSON_EV_S32;
        }
        else if (negative ? magnitude <= 0x8000000000000000u : magnitude <= 0x7FFFFFFFFFFFFFFFu)
        {
            v.s64 = value;
            event = JSON_EV_S64;
        }
        else if (!negative)
        {
            v.u64 = magnitude;
            event = JSON_EV_U64;
        }
        else
            return fail(c, PROP_CODE(PROP_JSON_NUMBER));
    }
    int32_t r = emit(c, cb, depth, name, nl, kind, event, &v);
    return r < 0 ? r : event;
}

static int32_t parse_literal(json_ctx* c, int first_char, int32_t depth, const char* name, uint32_t nl, int kind,
                             json_event_fn cb)
{
    const char* rest = first_char == 't' ? "rue" : (first_char == 'f' ? "alse" : "ull");
    for (const char* p = rest; *p != '\0'; ++p)
    {
        int32_t b = next_raw(c);
        if (b < 0)
            return b;
        if (b != *p)
            return fail(c, PROP_CODE(PROP_JSON_LITERAL));
    }
    uint8_t flag = first_char == 't';
    int event = first_char == 'n' ? JSON_EV_NULL : JSON_EV_BOOL;
    int32_t r = emit(c, cb, depth, name, nl, kind, event, event == JSON_EV_BOOL ? &flag : NULL);
    return r < 0 ? r : event;
}

static int32_t json_parse_object(json_ctx* c, int32_t depth, const char* name, uint32_t nl, int kind,
                                 json_event_fn cb);
static int32_t json_parse_array(json_ctx* c, int32_t depth, const char* name, uint32_t nl, int kind,
                                json_event_fn cb, json_array_class* result);

/* Any value whose first character has been read: its event code (scalars), its class (arrays), or
   0 for objects; negative on failure. */
static int32_t json_parse_value(json_ctx* c, int ch, int32_t depth, const char* name, uint32_t nl, int kind,
                                json_event_fn cb, int32_t* nested)
{
    *nested = 0;
    if (ch == '{')
    {
        int32_t r = json_parse_object(c, depth, name, nl, kind, cb);
        return r < 0 ? r : 0;
    }
    if (ch == '[')
    {
        json_array_class result;
        int32_t r = json_parse_array(c, depth, name, nl, kind, cb, &result);
        if (r < 0)
            return r;
        *nested = result.count;
        return result.cls;
    }
    if (ch == '"')
        return parse_string_value(c, depth, name, nl, kind, cb);
    if (ch == '-' || (ch >= '0' && ch <= '9'))
        return parse_number(c, ch, depth, name, nl, kind, cb);
    if (ch == 't' || ch == 'f' || ch == 'n')
        return parse_literal(c, ch, depth, name, nl, kind, cb);
    return fail(c, PROP_CODE(PROP_JSON_LITERAL));
}

static int32_t json_parse_object(json_ctx* c, int32_t depth, const char* name, uint32_t nl, int kind,
                                 json_event_fn cb)
{
    if (depth >= JSON_MAX_DEPTH)
        return fail(c, PROP_CODE(PROP_JSON_TOODEEP));
    int32_t r = emit(c, cb, depth, name, nl, kind, JSON_EV_OBJECT_BEGIN, NULL);
    if (r < 0)
        return r;
    char chunk[JSON_NAME_CHUNK + 1];
    int32_t t = json_next_token(c);
    if (t < 0)
        return t;
    if (t == '}')
        return emit(c, cb, depth, name, nl, kind, JSON_EV_OBJECT_END, NULL);
    for (;;)
    {
        if (t != '"')
            return fail(c, PROP_CODE(PROP_JSON_SYNTAX));
        /* The member name, 64 bytes at a time. */
        const char* member = NULL;
        uint32_t length = 0;
        int member_kind = JSON_NAME_NODE;
        carry pending = {{0, 0, 0}, 0};
        for (;;)
        {
            int complete;
            int32_t n = json_read_string(c, chunk, JSON_NAME_CHUNK, &pending, &complete);
            if (n < 0)
                break;
            uint32_t total = (uint32_t)n; /* in: the chunk's length; out: the name's */
            const char* at =
                c->ops->on_name(c->error, depth + 1, member, chunk, length, &total, &member_kind, c->user);
            if (at == NULL)
                break;
            member = at;
            length = total;
            if (complete)
                break;
        }
        if (property_error_code(c->error) < 0)
        {
            if (member != NULL)
                c->ops->on_name_free(c->error, member, c->user);
            return property_error_code(c->error);
        }
        t = json_next_token(c);
        if (t >= 0 && t != ':')
            t = fail(c, PROP_CODE(PROP_JSON_SYNTAX));
        if (t >= 0)
            t = json_next_token(c);
        if (t >= 0)
        {
            int32_t nested;
            t = json_parse_value(c, t, depth + 1, member, length, member_kind, c->ops->on_object_event, &nested);
        }
        if (t >= 0)
        {
            t = json_next_token(c);
            if (t >= 0 && t != ',' && t != '}')
                t = fail(c, PROP_CODE(PROP_JSON_SYNTAX));
        }
        c->ops->on_name_free(c->error, member, c->user);
        if (t < 0)
            return t;
        if (t == '}')
            return emit(c, cb, depth, name, nl, kind, JSON_EV_OBJECT_END, NULL);
        t = json_next_token(c);
        if (t < 0)
            return t;
    }
}

void json_array_mapping(int32_t element_class, int32_t nested, json_array_class* out)
{
    static const struct
    {
        int32_t element;
        int32_t nested; /* 0: any */
        int32_t cls;
        int32_t type;
        int32_t size;
    } kMap[] = {
        {1, 0, 13, 0x74, 1},   {5, 0, 18, 0x46, 4},   {6, 0, 22, 0x48, 8},   {7, 0, 26, 0x49, 8},
        {8, 0, 30, 0x4F, 8},   {13, 2, 14, 0x75, 2},  {13, 3, 15, 0x76, 3},  {13, 4, 16, 0x77, 4},
        {13, 16, 17, 0x78, 16}, {18, 2, 19, 0x54, 8}, {18, 3, 20, 0x5E, 12}, {18, 4, 21, 0x68, 16},
        {22, 2, 23, 0x56, 16}, {22, 3, 24, 0x60, 24}, {22, 4, 25, 0x6A, 32}, {26, 2, 27, 0x57, 16},
        {26, 3, 28, 0x61, 24}, {26, 4, 29, 0x6B, 32}, {30, 2, 31, 0x59, 16}, {30, 3, 32, 0x63, 24},
        {30, 4, 33, 0x6D, 32},
    };
    out->cls = 0;
    out->type = 0;
    out->size = 0;
    for (size_t i = 0; i < sizeof kMap / sizeof kMap[0]; ++i)
        if (kMap[i].element == element_class && (kMap[i].nested == 0 || kMap[i].nested == nested))
        {
            out->cls = kMap[i].cls;
            out->type = kMap[i].type;
            out->size = kMap[i].size;
            return;
        }
}

static int32_t json_parse_array(json_ctx* c, int32_t depth, const char* name, uint32_t nl, int kind,
                                json_event_fn cb, json_array_class* result)
{
    if (depth >= JSON_MAX_DEPTH)
        return fail(c, PROP_CODE(PROP_JSON_TOODEEP));
    int32_t r = emit(c, cb, depth, name, nl, kind, JSON_EV_ARRAY_BEGIN, NULL);
    if (r < 0)
        return r;
    int32_t count = 0, cls = 0, nested_length = 0;
    int32_t t = json_next_token(c);
    if (t < 0)
        return t;
    if (t != ']')
        for (;;)
        {
            const char* element = c->ops->on_element_name(c->error, depth + 1, name, nl, c->user);
            if (element == NULL)
                return property_error_code(c->error) < 0 ? property_error_code(c->error)
                                                          : fail(c, PROP_CODE(PROP_JSON_SYNTAX));
            int32_t nested;
            int32_t klass = json_parse_value(c, t, depth + 1, element, nl, JSON_NAME_NODE, c->ops->on_array_event,
                                             &nested);
            c->ops->on_name_free(c->error, element, c->user);
            if (klass < 0)
                return klass;
            if (count == 0)
            {
                cls = klass;
                nested_length = nested;
            }
            else
            {
                if (klass != cls)
                    cls = 0;
                if (nested != nested_length)
                    nested_length = 0;
            }
            ++count;
            t = json_next_token(c);
            if (t < 0)
                return t;
            if (t == ']')
                break;
            if (t != ',')
                return fail(c, PROP_CODE(PROP_JSON_SYNTAX));
            t = json_next_token(c);
            if (t < 0)
                return t;
        }
    json_array_mapping(cls, nested_length, result);
    result->count = count;
    if (count == 0)
        result->cls = 0;
    return emit(c, cb, depth, name, nl, kind, JSON_EV_ARRAY_END, result);
}

int32_t json_parse_document(property_error* error, const json_read_ops* ops, void* user)
{
    json_ctx c;
    c.error = error;
    c.ops = ops;
    c.user = user;
    c.in = ops->in;
    c.consumed = 0;
    int32_t t = json_next_token(&c);
    if (t < 0)
        return t;
    int32_t r;
    if (t == '{')
        r = json_parse_object(&c, -1, NULL, 0, JSON_NAME_NODE, ops->on_object_event);
    else if (t == '[')
    {
        json_array_class result;
        r = json_parse_array(&c, -1, NULL, 0, JSON_NAME_NODE, ops->on_object_event, &result);
    }
    else
        r = fail(&c, PROP_CODE(PROP_JSON_SYNTAX));
    if (r < 0 || property_error_code(error) < 0)
        return property_error_code(error) < 0 ? property_error_code(error) : r;
    return c.consumed;
}
