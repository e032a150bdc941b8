/* The property object and the whole-property operations; the type table, node names and the
   small rules the serial forms share (tokens, numbers, encodings, the flags a read leaves). */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

_Static_assert(sizeof(struct property) == PROP_HEADER_SIZE, "property header");
_Static_assert(sizeof(struct property_node) == PROP_NODE_SIZE, "node record");
_Static_assert(sizeof(property_istream) <= 536 && sizeof(property_ostream) <= 536, "stream state");

#define T(n, s, c, e, b, v, f) {n, s, c, e, b, v, f}
/* Vector element types in table order: s8 u8 s16 u16 s32 u32 s64 u64 float double. */
#define VEC(k, prefix)                                                                               \
    T(prefix "s8", k * 1, k, 1, 2, 0, 1), T(prefix "u8", k * 1, k, 1, 3, 0, 2),                       \
        T(prefix "s16", k * 2, k, 2, 4, 0, 1), T(prefix "u16", k * 2, k, 2, 5, 0, 2),                 \
        T(prefix "s32", k * 4, k, 4, 6, 0, 1), T(prefix "u32", k * 4, k, 4, 7, 0, 2),                 \
        T(prefix "s64", k * 8, k, 8, 8, 0, 3), T(prefix "u64", k * 8, k, 8, 9, 0, 4),                 \
        T(prefix "f", k * 4, k, 4, 14, 0, 5), T(prefix "d", k * 8, k, 8, 15, 0, 6)

const prop_type_info prop_types[57] = {
    T(NULL, 0, 0, 0, 0, 0, 0),
    T("void", 0, 0, 0, 1, 0, 0),
    T("s8", 1, 1, 1, 2, 0, 1),
    T("u8", 1, 1, 1, 3, 0, 2),
    T("s16", 2, 1, 2, 4, 0, 1),
    T("u16", 2, 1, 2, 5, 0, 2),
    T("s32", 4, 1, 4, 6, 0, 1),
    T("u32", 4, 1, 4, 7, 0, 2),
    T("s64", 8, 1, 8, 8, 0, 3),
    T("u64", 8, 1, 8, 9, 0, 4),
    T("bin", 0, 0, 1, 10, 1, 8),
    T("str", 0, 0, 1, 11, 1, 9),
    T("ip4", 4, 1, 4, 12, 0, 7),
    T("time", 4, 1, 4, 13, 0, 2),
    T("float", 4, 1, 4, 14, 0, 5),
    T("double", 8, 1, 8, 15, 0, 6),
    VEC(2, "2"),
    VEC(3, "3"),
    VEC(4, "4"),
    T("attr", 0, 0, 1, 11, 1, 10),
    T("array", 0, 0, 0, 47, 0, 0),
    T("vs8", 16, 16, 1, 2, 0, 1),
    T("vu8", 16, 16, 1, 3, 0, 2),
    T("vs16", 16, 8, 2, 4, 0, 1),
    T("vu16", 16, 8, 2, 5, 0, 2),
    T("bool", 1, 1, 1, 52, 0, 11),
    T("2b", 2, 2, 1, 52, 0, 11),
    T("3b", 3, 3, 1, 52, 0, 11),
    T("4b", 4, 4, 1, 52, 0, 11),
    T("vb", 16, 16, 1, 52, 0, 11),
};

int prop_type_valid(uint32_t type)
{
    return type >= 1 && type <= 56;
}

const char* prop_type_name(uint32_t type)
{
    type &= 0x3Fu;
    return prop_type_valid(type) ? prop_types[type].name : "?";
}

static const struct
{
    const char* name;
    uint8_t type;
} kTypeAliases[] = {{"b", 52},      {"binary", 10}, {"d", 15},     {"f", 14},     {"string", 11}, {"vd", 25},
                    {"vf", 44},     {"vs32", 40},   {"vs64", 22},  {"vu32", 41},  {"vu64", 23}};

int prop_type_lookup(const char* name, uint32_t length)
{
    for (uint32_t t = 1; t <= 56; ++t)
    {
        if (t == PROPERTY_TYPE_ATTR || t == PROPERTY_TYPE_ARRAY)
            continue;
        const char* n = prop_types[t].name;
        if (strlen(n) == length && memcmp(n, name, length) == 0)
            return (int)t;
    }
    for (size_t i = 0; i < sizeof kTypeAliases / sizeof kTypeAliases[0]; ++i)
        if (strlen(kTypeAliases[i].name) == length && memcmp(kTypeAliases[i].name, name, length) == 0)
            return kTypeAliases[i].type;
    return 0;
}

int prop_value_class(uint32_t type_byte)
{
    uint32_t t = type_byte & 0x3Fu;
    if (!prop_type_valid(t) || t == PROPERTY_TYPE_VOID)
        return PROP_CLASS_NONE;
    if ((type_byte & PROPERTY_TYPE_ARRAY_FLAG) != 0 || prop_types[t].variable)
        return PROP_CLASS_BLOCK;
    if (prop_types[t].size == 1)
        return PROP_CLASS_BYTE;
    if (prop_types[t].size == 2)
        return PROP_CLASS_HALF;
    return PROP_CLASS_BLOCK;
}

uint32_t prop_elem_size(uint32_t type_byte)
{
    uint32_t t = type_byte & 0x3Fu;
    return prop_type_valid(t) ? prop_types[t].elem_size : 0;
}

/* ---- Names ---- */

const char prop_name_alphabet[65] = "0123456789:ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

int prop_name_code(int ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch == ':')
        return 10;
    if (ch >= 'A' && ch <= 'Z')
        return 11 + (ch - 'A');
    if (ch == '_')
        return 37;
    if (ch >= 'a' && ch <= 'z')
        return 38 + (ch - 'a');
    return -1;
}

int prop_long_name_char(int ch)
{
    return prop_name_code(ch) >= 0 || ch == '-' || ch == '.';
}

int prop_name_make(prop_name* name, const char* text, uint32_t length, int is_long)
{
    memset(name->packed, 0, sizeof name->packed);
    name->text = text;
    name->length = length;
    name->is_long = (uint8_t)(is_long != 0);
    if (length == 0)
        return -1;
    if (is_long)
    {
        if (length > PROP_LONG_NAME_MAX)
            return -1;
        for (uint32_t i = 0; i < length; ++i)
            if (!prop_long_name_char((unsigned char)text[i]))
                return -1;
        return 0;
    }
    if (length > PROP_SHORT_NAME_MAX)
        return -1;
    uint32_t bit = 0;
    for (uint32_t i = 0; i < length; ++i, bit += 6)
    {
        int code = prop_name_code((unsigned char)text[i]);
        if (code < 0)
            return -1;
        /* Six bits starting at bit position "bit", most significant first. */
        uint32_t byte = bit >> 3;
        uint32_t shift = bit & 7u;
        uint32_t word = (uint32_t)code << (10 - shift);
        name->packed[byte] |= (uint8_t)(word >> 8);
        if (byte + 1 < 27)
            name->packed[byte + 1] |= (uint8_t)word;
    }
    name->packed[27] = (uint8_t)(6u * length + 1u);
    return 0;
}

const char* prop_long_name(const property_node* node)
{
    prop_heap* heap = prop_heap_of(node);
    return (const char*)prop_heap_ptr(heap, node->name.l.off);
}

uint32_t prop_node_name_length(const property_node* node)
{
    if (prop_node_long(node))
        return node->name.l.len;
    return node->name.b[27] / 6u;
}

int32_t prop_node_name_text(const property_node* node, char* out, uint32_t size)
{
    uint32_t length = prop_node_name_length(node);
    if (length > size)
        return -1;
    if (prop_node_long(node))
    {
        memcpy(out, prop_long_name(node), length);
        return (int32_t)length;
    }
    uint32_t bit = 0;
    for (uint32_t i = 0; i < length; ++i, bit += 6)
    {
        uint32_t byte = bit >> 3;
        uint32_t shift = bit & 7u;
        uint32_t word = ((uint32_t)node->name.b[byte] << 8) | (byte + 1 < 28 ? node->name.b[byte + 1] : 0u);
        out[i] = prop_name_alphabet[(word >> (10 - shift)) & 63u];
    }
    return (int32_t)length;
}

int prop_name_equal(const property_node* node, const prop_name* name)
{
    if (name->is_long)
        return prop_node_long(node) && node->name.l.len == name->length &&
               memcmp(prop_long_name(node), name->text, name->length) == 0;
    return !prop_node_long(node) && memcmp(node->name.b, name->packed, 28) == 0;
}

int prop_names_equal(const property_node* a, const property_node* b)
{
    if (prop_node_long(a) != prop_node_long(b))
        return 0;
    if (!prop_node_long(a))
        return memcmp(a->name.b, b->name.b, 28) == 0;
    return a->name.l.len == b->name.l.len && memcmp(prop_long_name(a), prop_long_name(b), a->name.l.len) == 0;
}

static int compare_texts(const char* a, uint32_t na, const char* b, uint32_t nb)
{
    uint32_t n = na < nb ? na : nb;
    int c = memcmp(a, b, n);
    if (c != 0)
        return c;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

int prop_name_compare(const property_node* node, const prop_name* name)
{
    char text[PROP_SHORT_NAME_MAX];
    if (prop_node_long(node))
        return compare_texts(prop_long_name(node), node->name.l.len, name->text, name->length);
    int32_t n = prop_node_name_text(node, text, sizeof text);
    return compare_texts(text, (uint32_t)n, name->text, name->length);
}

int32_t prop_name_store(property_error* error, prop_heap* heap, property_node* node, const prop_name* name)
{
    if (!name->is_long)
    {
        memcpy(node->name.b, name->packed, 28);
        return 0;
    }
    uint32_t room = round4(name->length);
    if (room < 8)
        room = 8;
    uint8_t* block = (uint8_t*)prop_block_alloc(heap, room);
    if (block == NULL)
        return property_error_set(error, PROP_CODE(PROP_MEM_NODENAME));
    memcpy(block, name->text, name->length);
    prop_name_release(heap, node);
    node->name.l.off = prop_heap_off(heap, block);
    node->name.l.len = name->length;
    node->name.l.marker = PROP_MARKER_LONG;
    return 0;
}

/* ---- Whole properties ---- */

static void log_null(const char* operation, const char* argument)
{
    ozv_log_warning("property", "%s: %s==NULL", operation, argument);
}

property* property_create(uint32_t flags, void* buffer, uint32_t size)
{
    if (buffer == NULL)
        return NULL;
    uint32_t pad = (uint32_t)((0u - (uintptr_t)buffer) & 7u);
    if (size <= pad || size - pad <= PROP_HEADER_SIZE)
        return NULL;
    property* prop = (property*)((uint8_t*)buffer + pad);
    memset(prop, 0, PROP_HEADER_SIZE);
    if (prop_heap_init(&prop->heap, (uint8_t*)prop + PROP_HEADER_SIZE, size - pad - PROP_HEADER_SIZE,
                       (flags & PROPERTY_FLAG_MODE_EXTEND) != 0) < 0)
        return NULL;
    prop->flags = flags;
    prop->error = 0;
    prop->flag_lock = 0;
    prop->pad = (uint8_t)pad;
    return prop;
}

void property_destroy(property* prop)
{
    if (prop == NULL)
        log_null("destroy", "prop");
}

void property_clear(property* prop)
{
    if (prop == NULL)
    {
        log_null("clear", "prop");
        return;
    }
    prop_heap_reset(&prop->heap, (prop->flags & PROPERTY_FLAG_MODE_EXTEND) ? 0xFFFFFFFFu : 0u);
    prop->error = 0;
}

uint32_t property_set_flag(property* prop, uint32_t set, uint32_t clear)
{
    if (prop == NULL)
    {
        log_null("set_flag", "prop");
        return 0;
    }
    set &= ~(uint32_t)PROPERTY_FLAG_MODE_EXTEND;
    clear &= ~(uint32_t)PROPERTY_FLAG_MODE_EXTEND;
    if (prop->flag_lock == 0)
        prop->flags = set | (prop->flags & ~clear);
    return prop->flags;
}

int32_t property_get_error(const property* prop)
{
    if (prop == NULL)
    {
        log_null("get_error", "prop");
        return PROP_MISSING;
    }
    return prop->error;
}

void property_clear_error(property* prop)
{
    if (prop == NULL)
    {
        log_null("clear_error", "prop");
        return;
    }
    prop->error = 0;
}

property_node* property_get_root(property* prop)
{
    return prop != NULL ? prop_linked(prop_root_holder(prop), LINK_CHILD) : NULL;
}

void* property_desc_to_buffer(property* prop)
{
    return prop != NULL ? (uint8_t*)prop - prop->pad : NULL;
}

void prop_mark_read(property* prop, uint32_t encoding, uint32_t form)
{
    if (prop->flag_lock == 0)
        prop->flags = (prop->flags & 0x3FFFFF1Fu) | (encoding & 0xE0u) | form;
}

/* ---- Rules shared by the serial forms ---- */

int property_token_end(int byte)
{
    return byte == 0 || (byte >= 0x09 && byte <= 0x0D) || byte == 0x20;
}

int prop_parse_integer(const char* text, uint32_t length, int64_t* value, int* negative, uint64_t* magnitude)
{
    uint32_t i = 0;
    while (i < length && property_token_end((unsigned char)text[i]) && text[i] != '\0')
        ++i;
    int neg = 0;
    if (i < length && text[i] == '-')
    {
        neg = 1;
        ++i;
    }
    uint32_t base = 10;
    if (i + 1 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
    {
        base = 16;
        i += 2;
    }
    else if (i < length && text[i] == '0')
        base = 8;
    if (i >= length)
        return 0;
    uint64_t v = 0;
    for (; i < length; ++i)
    {
        int d = ozv_xdigit_value((unsigned char)text[i]);
        if (d < 0 || (uint32_t)d >= base)
            return 0;
        if (v > (UINT64_MAX - (uint64_t)d) / base)
            return 0;
        v = v * base + (uint64_t)d;
    }
    *negative = neg;
    *magnitude = v;
    *value = neg ? (int64_t)(0u - v) : (int64_t)v;
    return 1;
}

int prop_parse_u32(const char* text, uint32_t length, uint32_t* value)
{
    int64_t v;
    int neg;
    uint64_t mag;
    if (!prop_parse_integer(text, length, &v, &neg, &mag) || (neg && mag != 0) || mag > 0xFFFFFFFFu)
        return 0;
    *value = (uint32_t)mag;
    return 1;
}

static const struct
{
    const char* name;
    uint8_t code;
} kEncodings[] = {{"ASCII", 0x20},     {"EUC-JP", 0x60},    {"EUCJP", 0x60},     {"EUC_JP", 0x60},
                  {"ISO-8859-1", 0x40}, {"ISO_8859-1", 0x40}, {"SHIFT-JIS", 0x80}, {"SHIFT_JIS", 0x80},
                  {"SJIS", 0x80},       {"UTF-8", 0xA0},     {"UTF8", 0xA0}};

uint32_t prop_encoding_lookup(const char* name, uint32_t length)
{
    uint32_t lo = 0, hi = sizeof kEncodings / sizeof kEncodings[0];
    while (lo < hi)
    {
        uint32_t mid = (lo + hi) / 2;
        const char* n = kEncodings[mid].name;
        uint32_t nl = (uint32_t)strlen(n);
        uint32_t common = nl < length ? nl : length;
        int c = 0;
        for (uint32_t i = 0; i < common && c == 0; ++i)
            c = ozv_tolower((unsigned char)n[i]) - ozv_tolower((unsigned char)name[i]);
        if (c == 0)
            c = nl < length ? -1 : (nl > length ? 1 : 0);
        if (c == 0)
            return kEncodings[mid].code;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return 0;
}

const char* prop_encoding_name(uint32_t code)
{
    switch (code & 0xE0u)
    {
    case 0x20:
        return "ASCII";
    case 0x40:
        return "ISO-8859-1";
    case 0x60:
        return "EUC-JP";
    case 0x80:
        return "SHIFT_JIS";
    case 0xA0:
        return "UTF-8";
    default:
        return NULL;
    }
}
