/* The parameter-string automaton: characters are classed (ordinary 0, separator 1, blank 2,
   '=' 3, '"' 4, '\\' 5, end of an argument 6, end of input 7, anything else 8) and drive a fixed
   table of states; each parameter is committed to its row's handler, or to the default handler. */
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-parse-param.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#define E_INVAL ((int32_t)0x800A0016)
#define E_SYNTAX ((int32_t)0x800A2400)
#define E_VALUE ((int32_t)0x800A2402)
#define E_TOOLONG ((int32_t)0x800A2403)
#define E_NOMEM ((int32_t)0x800A2404)

static const char kUnit[] = "ozv-parse-param";

enum
{
    C_ORDINARY = 0,
    C_SEPARATOR = 1,
    C_BLANK = 2,
    C_EQUAL = 3,
    C_QUOTE = 4,
    C_BACKSLASH = 5,
    C_END_ARG = 6,
    C_END = 7,
    C_OTHER = 8
};

enum
{
    LOOKUP_UNKNOWN,
    LOOKUP_FLAG,
    LOOKUP_VALUED
};

typedef struct param_reader
{
    const char* const* argv;
    int32_t argc;
    int32_t index;
    size_t position;
    uint8_t map[128]; /* 4 bits per byte value */
} param_reader;

typedef struct param_state
{
    param_reader reader;
    char* buffer;
    uint32_t write;
    uint32_t capacity;
    const char* name;
    const char* value;
    const ozv_param_entry* row;
    int lookup;
    int32_t handled;
    const ozv_param_entry* table;
    const ozv_param_desc* desc;
    void* user;
} param_state;

static void set_class(uint8_t* map, uint8_t c, uint8_t cls)
{
    uint8_t* b = &map[c >> 1];
    if (c & 1u)
        *b = (uint8_t)((*b & 0x0Fu) | (cls << 4));
    else
        *b = (uint8_t)((*b & 0xF0u) | cls);
}

static uint8_t get_class(const uint8_t* map, uint8_t c)
{
    uint8_t b = map[c >> 1];
    return (c & 1u) ? (uint8_t)(b >> 4) : (uint8_t)(b & 0x0Fu);
}

static void build_map(param_reader* r, const ozv_param_desc* desc)
{
    for (int c = 0; c < 256; ++c)
    {
        uint8_t cls = C_OTHER;
        if (c >= 0x21 && c <= 0x7F)
            cls = c == '=' ? C_EQUAL : c == '"' ? C_QUOTE : c == '\\' ? C_BACKSLASH : C_ORDINARY;
        set_class(r->map, (uint8_t)c, cls);
    }
    const char* blanks = desc->blanks != NULL ? desc->blanks : " \n\r\t\f\v";
    for (const char* p = blanks; *p != '\0'; ++p)
        set_class(r->map, (uint8_t)*p, C_BLANK);
    if (desc->separators != NULL)
        for (const char* p = desc->separators; *p != '\0'; ++p)
            set_class(r->map, (uint8_t)*p, C_SEPARATOR);
}

static int param_reader_next(param_reader* r, char* ch)
{
    const char* arg = r->argv[r->index];
    char c = arg[r->position];
    if (c == '\0')
    {
        *ch = '\0';
        if (r->index + 1 < r->argc)
        {
            r->index += 1;
            r->position = 0;
            return C_END_ARG;
        }
        return C_END;
    }
    r->position += 1;
    *ch = c;
    return get_class(r->map, (uint8_t)c);
}

static int32_t append(param_state* s, char c)
{
    if (s->write >= s->capacity)
        return E_TOOLONG;
    s->buffer[s->write++] = c;
    return 0;
}

static int32_t end_name(param_state* s)
{
    int32_t r = append(s, '\0');
    if (r < 0)
        return r;
    s->row = NULL;
    s->lookup = LOOKUP_UNKNOWN;
    for (const ozv_param_entry* e = s->table; e->name != NULL; ++e)
        if (strcmp(e->name, s->name) == 0)
        {
            s->row = e;
            s->lookup = e->type == OZV_PARAM_FLAG ? LOOKUP_FLAG : LOOKUP_VALUED;
            break;
        }
    return 0;
}

static int32_t commit(param_state* s)
{
    int accepted = 1;
    int counted = 0;
    if (s->row != NULL)
    {
        accepted = exec_parse_param_table(s->row, s->user, s->value);
        counted = accepted;
    }
    else if (s->desc->default_handler != NULL)
    {
        accepted = s->desc->default_handler(s->user, s->name, s->value);
        counted = accepted;
    }
    s->name = NULL;
    s->value = NULL;
    s->row = NULL;
    s->lookup = LOOKUP_UNKNOWN;
    s->write = 0;
    if (!accepted)
        return E_VALUE;
    s->handled += counted ? 1 : 0;
    return 0;
}

static int whole_integer(const char* text, int64_t* out)
{
    if (text == NULL || *text == '\0')
        return 0;
    char* end;
    *out = ozv_strtol(text, &end, 0);
    return *end == '\0';
}

static int whole_integer64(const char* text, uint64_t* out)
{
    if (text == NULL || *text == '\0')
        return 0;
    char* end;
    *out = ozv_strtoull(text, &end, 0);
    return *end == '\0';
}

int exec_parse_param_table(const ozv_param_entry* row, void* user, const char* value)
{
    int64_t v32;
    uint64_t v64;
    switch (row->type)
    {
    case OZV_PARAM_FLAG:
        return ((ozv_param_flag_fn)row->handler)(user, row->argument);
    case OZV_PARAM_BOOL:
        return whole_integer(value, &v32) && ((ozv_param_bool_fn)row->handler)(user, row->argument, v32 != 0);
    case OZV_PARAM_INT:
    case OZV_PARAM_INT_ALT:
        return whole_integer(value, &v32) && ((ozv_param_int_fn)row->handler)(user, row->argument, (int32_t)v32);
    case OZV_PARAM_INT64:
    case OZV_PARAM_INT64_ALT:
        return whole_integer64(value, &v64) && ((ozv_param_int64_fn)row->handler)(user, row->argument, (int64_t)v64);
    case OZV_PARAM_STRING:
        return ((ozv_param_string_fn)row->handler)(user, row->argument, value != NULL ? value : "");
    case OZV_PARAM_INT64_LOW:
        return whole_integer64(value, &v64) && ((ozv_param_low_fn)row->handler)(user, row->argument, (uint32_t)v64);
    default:
        ozv_assert_fail(kUnit, __LINE__, "exec_parse_param_table");
    }
}

static int32_t exec_automaton(param_state* s)
{
    int state = 0;
    for (;;)
    {
        char ch;
        int cls = param_reader_next(&s->reader, &ch);
        int32_t r = 0;
        int after = state == 8 ? 5 : state;
        switch (after)
        {
        case 0:
            if (cls == C_ORDINARY)
            {
                s->name = s->buffer + s->write;
                r = append(s, ch);
                state = 1;
            }
            else if (cls == C_SEPARATOR || cls == C_BLANK || cls == C_END_ARG)
                state = 0;
            else if (cls == C_END)
                return s->handled;
            else
                return E_SYNTAX;
            break;
        case 1:
        case 2:
            if (after == 1 && cls == C_ORDINARY)
            {
                r = append(s, ch);
                break;
            }
            if (after == 1 && (cls == C_SEPARATOR || cls == C_BLANK || cls == C_EQUAL || cls == C_END_ARG ||
                               cls == C_END))
            {
                r = end_name(s);
                if (r < 0)
                    return r;
            }
            if (cls == C_SEPARATOR || cls == C_END)
            {
                if (s->lookup == LOOKUP_VALUED)
                    return E_SYNTAX;
                r = commit(s);
                if (r < 0)
                    return r;
                if (cls == C_END)
                    return s->handled;
                state = 0;
            }
            else if (cls == C_BLANK)
                state = 2;
            else if (cls == C_EQUAL)
            {
                if (s->lookup == LOOKUP_FLAG)
                    return E_SYNTAX;
                state = 3;
            }
            else if (cls == C_END_ARG)
            {
                if (s->lookup == LOOKUP_VALUED)
                    state = 3;
                else
                {
                    r = commit(s);
                    state = 0;
                }
            }
            else
                return E_SYNTAX;
            break;
        case 3:
            if (cls == C_ORDINARY)
            {
                s->value = s->buffer + s->write;
                r = append(s, ch);
                state = 4;
            }
            else if (cls == C_BLANK)
                state = 3;
            else if (cls == C_QUOTE)
            {
                s->value = s->buffer + s->write;
                state = 6;
            }
            else
                return E_SYNTAX;
            break;
        case 4:
            if (cls == C_ORDINARY)
                r = append(s, ch);
            else if (cls == C_SEPARATOR || cls == C_END_ARG || cls == C_END)
            {
                r = append(s, '\0');
                if (r < 0)
                    return r;
                r = commit(s);
                if (r < 0)
                    return r;
                if (cls == C_END)
                    return s->handled;
                state = 0;
            }
            else if (cls == C_BLANK)
            {
                r = append(s, '\0');
                state = 5;
            }
            else
                return E_SYNTAX;
            break;
        case 5:
            if (cls == C_SEPARATOR || cls == C_END_ARG || cls == C_END)
            {
                r = commit(s);
                if (r < 0)
                    return r;
                if (cls == C_END)
                    return s->handled;
                state = 0;
            }
            else if (cls == C_BLANK)
                state = state == 8 ? 8 : 5;
            else
                return E_SYNTAX;
            break;
        case 6:
            if (cls == C_QUOTE)
            {
                r = append(s, '\0');
                state = 8;
            }
            else if (cls == C_BACKSLASH)
                state = 7;
            else if (cls == C_END_ARG || cls == C_END)
                return E_SYNTAX;
            else
                r = append(s, ch);
            break;
        case 7:
            if (cls == C_END_ARG || cls == C_END)
                return E_SYNTAX;
            r = append(s, ch);
            state = 6;
            break;
        default:
            return E_SYNTAX;
        }
        if (r < 0)
            return r;
    }
}

int32_t ozv_parse_param(const ozv_param_entry* table, const ozv_param_desc* desc, void* user, int32_t argc,
                        const char* const* argv)
{
    if (table == NULL || desc == NULL)
        return E_INVAL;
    static const char* const kEmpty[1] = {""};
    param_state s;
    memset(&s, 0, sizeof s);
    s.table = table;
    s.desc = desc;
    s.user = user;
    s.capacity = ((uint32_t)desc->token_size + 16u) & ~15u;
    s.buffer = (char*)ozv_gheap_alloc(NULL, s.capacity, 0);
    if (s.buffer == NULL)
        return E_NOMEM;
    if (argc <= 0 || argv == NULL)
    {
        s.reader.argv = kEmpty;
        s.reader.argc = 1;
    }
    else
    {
        s.reader.argv = argv;
        s.reader.argc = argc;
    }
    build_map(&s.reader, desc);
    int32_t result = exec_automaton(&s);
    ozv_gheap_free(s.buffer);
    return result;
}
