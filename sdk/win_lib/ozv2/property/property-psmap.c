/* Struct mapping: a static table says, field by field, where a value of a plain record lives in a
   property tree and what type it has there; with it a module fills its configuration record from
   a tree (with defaults), writes a record out as a tree, and prints a record to the log. */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#define MODULE "psmap"

enum
{
    K_TEXT_U32 = 46,
    K_TEXT_S32 = 47,
    K_TEXT_U64 = 48,
    K_TEXT_S64 = 49,
    K_TEXT_BOOL = 54,
    K_ARRAY_FIRST = 'C',
    K_ARRAY_LAST = '{'
};

/* The node type of a single kind (2..65) or the element type of an array kind; 0 for bad kinds. */
static uint32_t kind_type(uint32_t kind)
{
    static const uint8_t kVectorTail[] = {PROPERTY_TYPE_4S32, PROPERTY_TYPE_4U32, PROPERTY_TYPE_2S64,
                                          PROPERTY_TYPE_2U64, PROPERTY_TYPE_4F,   PROPERTY_TYPE_2D};
    if (kind >= 2 && kind <= 9)
        return kind;
    if (kind == 10)
        return PROPERTY_TYPE_STR;
    if (kind >= 11 && kind <= 44)
        return kind + 1;
    if (kind >= 45 && kind <= 49)
        return PROPERTY_TYPE_ATTR;
    if (kind == 50)
        return PROPERTY_TYPE_BOOL;
    if (kind >= 51 && kind <= 53)
        return kind + 2;
    if (kind == 54)
        return PROPERTY_TYPE_ATTR;
    if (kind >= 55 && kind <= 58)
        return kind - 7;
    if (kind >= 59 && kind <= 64)
        return kVectorTail[kind - 59];
    if (kind == 65)
        return PROPERTY_TYPE_VB;
    if (kind >= 67 && kind <= 74)
        return kind - 65;
    if (kind >= 75 && kind <= 78)
        return kind - 63;
    if (kind >= 79 && kind <= 108)
        return kind - 63;
    if (kind == 109)
        return PROPERTY_TYPE_BOOL;
    if (kind >= 110 && kind <= 112)
        return kind - 57;
    if (kind >= 113 && kind <= 116)
        return kind - 65;
    if (kind >= 117 && kind <= 122)
        return kVectorTail[kind - 117];
    if (kind == 123)
        return PROPERTY_TYPE_VB;
    return 0;
}

static int is_array_kind(uint32_t kind)
{
    return kind >= K_ARRAY_FIRST && kind <= K_ARRAY_LAST;
}

static int is_text_kind(uint32_t kind)
{
    return (kind >= K_TEXT_U32 && kind <= K_TEXT_S64) || kind == K_TEXT_BOOL;
}

/* Bytes of the field: the element count times the element size for arrays. */
static uint32_t field_bytes(const property_psmap* e)
{
    if (is_array_kind(e->kind))
        return e->size * prop_types[kind_type(e->kind)].size;
    return e->size;
}

static int bad_kind(const property_psmap* e)
{
    ozv_log_warning(MODULE, "bad handle type %x: %s.", (uint32_t)e->kind, e->path != NULL ? e->path : "");
    return 0;
}

/* ---- Import ---- */

static int store_default(const property_psmap* e, uint8_t* field)
{
    uint32_t kind = e->kind;
    const void* p = (const void*)e->dflt;
    if ((kind >= 2 && kind <= 7) || kind == 12 || kind == K_TEXT_U32 || kind == K_TEXT_S32)
    {
        uint32_t word = (uint32_t)e->dflt;
        memcpy(field, &word, e->size < 4 ? e->size : 4);
        return 1;
    }
    if (kind == 50 || kind == K_TEXT_BOOL)
    {
        *field = e->dflt != 0;
        return 1;
    }
    if (kind == 8 || kind == 9 || kind == K_TEXT_U64 || kind == K_TEXT_S64 || kind == 14 || kind == 11 ||
        kind == 13)
    {
        uint32_t n = (kind == 11 || kind == 13) ? 4 : 8;
        if (p != NULL)
            memcpy(field, p, n);
        else
            memset(field, 0, n);
        return 1;
    }
    if (kind == 10 || kind == 45)
    {
        const char* text = p != NULL ? (const char*)p : "";
        size_t n = strlen(text) + 1u;
        if (n > e->size)
        {
            ozv_log_warning(MODULE, "can't store default value: %s.", e->path);
            return 0;
        }
        memcpy(field, text, n);
        return 1;
    }
    uint32_t bytes = field_bytes(e);
    if (!is_array_kind(kind) && bytes != prop_types[kind_type(kind)].size)
    {
        ozv_log_warning(MODULE, "can't store default value: %s.", e->path);
        return 0;
    }
    if (p != NULL)
        memcpy(field, p, bytes);
    else
        memset(field, 0, bytes);
    return 1;
}

static int import_text(const property_psmap* e, property_node* found, uint8_t* field)
{
    char text[32];
    int32_t r = property_node_read(found, PROPERTY_TYPE_ATTR, text, sizeof text);
    if (r <= 0 || r >= (int32_t)sizeof text)
    {
        ozv_log_warning(MODULE, "failed to read '%s'(%x).", e->path, (uint32_t)r);
        return 0;
    }
    text[sizeof text - 1] = '\0';
    uint32_t stored;
    switch (e->kind)
    {
    case K_TEXT_U32:
    case K_TEXT_S32:
    {
        uint32_t v = e->kind == K_TEXT_U32 ? (uint32_t)ozv_strtoull(text, NULL, 0) : (uint32_t)ozv_strtol(text, NULL, 0);
        stored = 4;
        if (e->size == stored)
            memcpy(field, &v, 4);
        break;
    }
    case K_TEXT_U64:
    case K_TEXT_S64:
    {
        uint64_t v = e->kind == K_TEXT_U64 ? ozv_strtoull(text, NULL, 0) : (uint64_t)ozv_strtoll(text, NULL, 0);
        stored = 8;
        if (e->size == stored)
            memcpy(field, &v, 8);
        break;
    }
    default:
        stored = 1;
        if (e->size == stored)
            *field = ozv_strtoll(text, NULL, 0) != 0;
        break;
    }
    if (stored != e->size)
    {
        ozv_log_warning(MODULE, "failed to read '%s', sz=%d/%d.", e->path, (int32_t)stored, (int32_t)e->size);
        return 0;
    }
    return 1;
}

int property_psmap_import(property* prop, property_node* node, void* record, const property_psmap* map)
{
    if (record == NULL || map == NULL)
        return 0;
    for (const property_psmap* e = map; e->kind != PROPERTY_PSMAP_END; ++e)
    {
        uint8_t* field = (uint8_t*)record + e->offset;
        property_node* found = (prop != NULL || node != NULL) && e->path != NULL ? property_search(prop, node, e->path)
                                                                                 : NULL;
        if (e->kind == PROPERTY_PSMAP_NESTED)
        {
            if (!property_psmap_import(found != NULL ? NULL : prop, found, field, (const property_psmap*)e->dflt))
                return 0;
            continue;
        }
        uint32_t type = kind_type(e->kind);
        if (type == 0)
            return bad_kind(e);
        if (found == NULL)
        {
            if (!e->has_default)
            {
                ozv_log_warning(MODULE, "no %s in property.", e->path);
                return 0;
            }
            if (!store_default(e, field))
                return 0;
            continue;
        }
        if (is_text_kind(e->kind))
        {
            if (!import_text(e, found, field))
                return 0;
            continue;
        }
        uint32_t bytes = field_bytes(e);
        int32_t r = property_node_read(found, (int)type, field, (int32_t)bytes);
        if (r < 0)
        {
            ozv_log_warning(MODULE, "failed to read '%s'(%x).", e->path, (uint32_t)r);
            return 0;
        }
        int shorter_ok = type == PROPERTY_TYPE_STR || type == PROPERTY_TYPE_ATTR || is_array_kind(e->kind);
        if ((uint32_t)r != bytes && !(shorter_ok && (uint32_t)r < bytes))
        {
            ozv_log_warning(MODULE, "failed to read '%s', sz=%d/%d.", e->path, r, (int32_t)bytes);
            return 0;
        }
    }
    return 1;
}

/* ---- Export ---- */

int property_psmap_export(property* prop, property_node* node, const void* record, const property_psmap* map)
{
    if (record == NULL || map == NULL)
        return 0;
    if (prop == NULL && node == NULL)
    {
        ozv_log_warning(MODULE, "bad property context");
        return 0;
    }
    for (const property_psmap* e = map; e->kind != PROPERTY_PSMAP_END; ++e)
    {
        const uint8_t* field = (const uint8_t*)record + e->offset;
        property_node* made = NULL;
        if (e->kind == PROPERTY_PSMAP_NESTED)
        {
            made = property_node_create(prop, node, PROPERTY_TYPE_VOID, e->path);
            if (made == NULL)
            {
                ozv_log_warning(MODULE, "can't create %s.", e->path);
                return 0;
            }
            if (!property_psmap_export(NULL, made, field, (const property_psmap*)e->dflt))
                return 0;
            continue;
        }
        uint32_t kind = e->kind;
        uint32_t type = kind_type(kind);
        if (type == 0)
            return bad_kind(e);
        if ((kind >= 2 && kind <= 7) || kind == 12 || kind == 50)
        {
            int32_t v = 0;
            switch (prop_types[type].size)
            {
            case 1:
                v = type == PROPERTY_TYPE_S8 ? (int8_t)field[0] : field[0];
                break;
            case 2:
            {
                uint16_t h;
                memcpy(&h, field, 2);
                v = type == PROPERTY_TYPE_S16 ? (int16_t)h : h;
                break;
            }
            default:
                memcpy(&v, field, 4);
            }
            made = property_node_create(prop, node, (int)type, e->path, v);
        }
        else if (kind == 8 || kind == 9)
        {
            int64_t v;
            memcpy(&v, field, 8);
            made = property_node_create(prop, node, (int)type, e->path, v);
        }
        else if (is_text_kind(kind))
        {
            char text[32];
            if (kind == K_TEXT_U32 || kind == K_TEXT_S32)
            {
                uint32_t v;
                memcpy(&v, field, 4);
                ozv_snprintf(text, sizeof text, kind == K_TEXT_U32 ? "%u" : "%d", v);
            }
            else if (kind == K_TEXT_U64 || kind == K_TEXT_S64)
            {
                uint64_t v;
                memcpy(&v, field, 8);
                ozv_snprintf(text, sizeof text, kind == K_TEXT_U64 ? "%lu" : "%ld", v);
            }
            else
                ozv_snprintf(text, sizeof text, "%u", (uint32_t)(field[0] != 0));
            made = property_node_create(prop, node, PROPERTY_TYPE_ATTR, e->path, text);
        }
        else if (is_array_kind(kind))
            made = property_node_create(prop, node, PROPERTY_TYPE_ARRAY, e->path, (int)type, (const void*)field,
                                        (int32_t)e->size);
        else if (type == PROPERTY_TYPE_STR || type == PROPERTY_TYPE_ATTR)
            made = property_node_create(prop, node, (int)type, e->path, (const char*)field);
        else
            made = property_node_create(prop, node, (int)type, e->path, (const void*)field);
        if (made == NULL)
        {
            ozv_log_warning(MODULE, "can't create %s.", e->path);
            return 0;
        }
        int sized = type == PROPERTY_TYPE_STR || type == PROPERTY_TYPE_ATTR || is_array_kind(kind);
        if (!sized && prop_size(made) != e->size)
        {
            ozv_log_warning(MODULE, "can't store value %s.", e->path);
            return 0;
        }
    }
    return 1;
}

/* ---- Dump ---- */

typedef struct dump_state
{
    struct ozv_logger* logger;
    const char* module;
    uint32_t attr_width;
    uint32_t path_width;
    int hex;
} dump_state;

/* Splits an entry path into its attribute name (the segment before '@') and its node part. */
static void split_path(const property_psmap* e, const char** attr, uint32_t* attr_length, char* node_part,
                       uint32_t size)
{
    const char* path = e->path != NULL ? e->path : "";
    const char* at = (e->kind == 10 || e->kind == 45 || is_text_kind(e->kind)) ? strchr(path, '@') : NULL;
    *attr = NULL;
    *attr_length = 0;
    if (at == NULL)
    {
        ozv_strlcpy(node_part, path, (int32_t)size);
        return;
    }
    const char* start = at;
    while (start > path && start[-1] != '/')
        --start;
    *attr = start;
    *attr_length = (uint32_t)(at - start);
    uint32_t n = 0;
    for (const char* p = path; *p != '\0' && n + 1 < size; ++p)
        if (p < start || p > at)
            node_part[n++] = *p;
    node_part[n] = '\0';
}

static int measure(const property_psmap* map, uint32_t prefix, dump_state* s)
{
    for (const property_psmap* e = map; e->kind != PROPERTY_PSMAP_END; ++e)
    {
        const char* path = e->path != NULL ? e->path : "";
        if (e->kind == PROPERTY_PSMAP_NESTED)
        {
            uint32_t nested = prefix + (uint32_t)strlen(path) + 1;
            if (nested >= 200 || !measure((const property_psmap*)e->dflt, nested, s))
                return 0;
            continue;
        }
        const char* attr;
        uint32_t attr_length;
        char node_part[200];
        split_path(e, &attr, &attr_length, node_part, sizeof node_part);
        if (attr_length > s->attr_width)
            s->attr_width = attr_length;
        uint32_t width = prefix + (uint32_t)strlen(node_part);
        if (width > s->path_width)
            s->path_width = width;
    }
    return 1;
}

static uint32_t element_format(uint32_t base, int hex, const char** format)
{
    switch (prop_types[base].fmt)
    {
    case 1:
        *format = hex ? "%#x" : "%d";
        return 1;
    case 2:
    case 11:
        *format = hex ? "%#x" : "%u";
        return 1;
    case 3:
        *format = hex ? "%#lx" : "%ld";
        return 3;
    case 4:
        *format = hex ? "%#lx" : "%lu";
        return 3;
    case 5:
    case 6:
        *format = hex ? "%#{hexfloat}" : "%g";
        return 5;
    default:
        return 0;
    }
}

static void dump_value(const property_psmap* e, const uint8_t* field, int hex, char* out, uint32_t size)
{
    uint32_t kind = e->kind;
    uint32_t type = kind_type(kind);
    if (kind == 10 || kind == 45)
    {
        ozv_snprintf(out, (int32_t)size, "\"%s\"", (const char*)field);
        return;
    }
    if (kind == 11)
    {
        uint32_t v;
        memcpy(&v, field, 4);
        ozv_snprintf(out, (int32_t)size, "%{ip4}", v);
        return;
    }
    if (kind == 12)
    {
        uint32_t v;
        memcpy(&v, field, 4);
        ozv_snprintf(out, (int32_t)size, "%{localtime}", v);
        return;
    }
    if (kind == K_TEXT_U32 || kind == K_TEXT_S32)
    {
        uint32_t v;
        memcpy(&v, field, 4);
        ozv_snprintf(out, (int32_t)size, kind == K_TEXT_U32 ? "%u" : "%d", v);
        return;
    }
    if (kind == K_TEXT_U64 || kind == K_TEXT_S64)
    {
        uint64_t v;
        memcpy(&v, field, 8);
        ozv_snprintf(out, (int32_t)size, kind == K_TEXT_U64 ? "%lu" : "%ld", v);
        return;
    }
    if (kind == K_TEXT_BOOL || is_array_kind(kind) || type == 0)
    {
        ozv_snprintf(out, (int32_t)size, "<unsupportted>");
        return;
    }
    uint32_t base = prop_types[type].base;
    uint32_t count = prop_types[type].count;
    uint32_t esize = prop_types[type].elem_size;
    const char* format;
    uint32_t cls = element_format(base, hex, &format);
    int allowed = cls == 1 ? (count <= 4 || count == 8 || count == 16) : (cls != 0 && count <= 4);
    if (!allowed)
    {
        ozv_snprintf(out, (int32_t)size, "<unsupportted>");
        return;
    }
    uint32_t n = 0;
    out[0] = '\0';
    for (uint32_t i = 0; i < count && n + 1 < size; ++i)
    {
        const uint8_t* p = field + i * esize;
        if (i > 0)
            out[n++] = ',';
        char text[64];
        if (cls == 1)
        {
            int32_t v = 0;
            if (esize == 1)
                v = prop_types[base].fmt == 1 ? (int8_t)p[0] : p[0];
            else if (esize == 2)
            {
                uint16_t h;
                memcpy(&h, p, 2);
                v = prop_types[base].fmt == 1 ? (int16_t)h : h;
            }
            else
                memcpy(&v, p, 4);
            ozv_snprintf(text, sizeof text, format, v);
        }
        else if (cls == 3)
        {
            int64_t v;
            memcpy(&v, p, 8);
            ozv_snprintf(text, sizeof text, format, v);
        }
        else
        {
            double d;
            if (esize == 4)
            {
                float f;
                memcpy(&f, p, 4);
                d = f;
            }
            else
                memcpy(&d, p, 8);
            ozv_snprintf(text, sizeof text, format, d);
        }
        n += (uint32_t)ozv_strlcpy(out + n, text, (int32_t)(size - n));
        if (n >= size)
            n = size - 1;
    }
    out[n] = '\0';
}

static int dump(const void* record, const property_psmap* map, const char* prefix, dump_state* s)
{
    for (const property_psmap* e = map; e->kind != PROPERTY_PSMAP_END; ++e)
    {
        const uint8_t* field = (const uint8_t*)record + e->offset;
        const char* path = e->path != NULL ? e->path : "";
        if (e->kind == PROPERTY_PSMAP_NESTED)
        {
            char nested[200];
            if (ozv_snprintf(nested, sizeof nested, "%s%s/", prefix, path) >= (int32_t)sizeof nested - 1 ||
                strlen(prefix) + strlen(path) + 1 >= 200)
                return 0;
            if (!dump(field, (const property_psmap*)e->dflt, nested, s))
                return 0;
            continue;
        }
        const char* attr;
        uint32_t attr_length;
        char node_part[200];
        split_path(e, &attr, &attr_length, node_part, sizeof node_part);
        char line[201];
        uint32_t n = 0;
        if (s->attr_width > 0)
        {
            for (uint32_t i = attr_length; i < s->attr_width && n < 200; ++i)
                line[n++] = ' ';
            for (uint32_t i = 0; i < attr_length && n < 200; ++i)
                line[n++] = attr[i];
            if (n < 200)
                line[n++] = attr != NULL ? '@' : ' ';
        }
        uint32_t path_start = n;
        for (const char* p = prefix; *p != '\0' && n < 200; ++p)
            line[n++] = *p;
        for (const char* p = node_part; *p != '\0' && n < 200; ++p)
            line[n++] = *p;
        while (n - path_start < s->path_width && n < 200)
            line[n++] = ' ';
        line[n] = '\0';
        char value[160];
        dump_value(e, field, s->hex, value, sizeof value);
        ozv_strncat(line, (int32_t)sizeof line, " : ", 3);
        ozv_strncat(line, (int32_t)sizeof line, value, (int32_t)strlen(value));
        ozv_log_print((ozv_logger*)s->logger, OZV_LOG_MISC, s->module, "%s", line);
    }
    return 1;
}

int property_psmap_dump(const void* record, const property_psmap* map, int hex, struct ozv_logger* logger,
                        const char* module)
{
    if (record == NULL || map == NULL)
        return 0;
    dump_state s;
    memset(&s, 0, sizeof s);
    s.logger = logger;
    s.module = module != NULL ? module : "psmap-dump";
    s.hex = hex;
    if (!measure(map, 0, &s))
        return 0;
    return dump(record, map, "", &s);
}
