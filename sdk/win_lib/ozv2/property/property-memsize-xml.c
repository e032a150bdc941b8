/* The XML sizing pass: the parser runs once over the input with callbacks that build nothing and
   count what the XML reader would take from a property's heap (nodes, value blocks, long-name
   blocks), following the reader's rules closely enough to be an upper bound. */
#include "sdk/win_lib/ozv2/property/property-xml.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

#define UNSET (-1)
/* White space the value reader keeps outside the heap while an untyped text is still blank. */
#define BLANK_HELD 515

enum
{
    KIND_ORDINARY = 0,
    KIND_TYPE = 1,
    KIND_SIZE = 2,
    KIND_COUNT = 3
};

typedef struct memsize_xml
{
    int is_long;
    uint32_t nodes;
    uint64_t values;
    uint64_t names;
    int64_t pending_size;
    int64_t pending_count;
    int64_t text_length;
    int attr_kind;
    int32_t pending_type;
    int blank;
} memsize_xml;

static uint32_t name_room(uint32_t length)
{
    return round4(length) < 8 ? 8 : round4(length);
}

static void add_value(memsize_xml* m, uint64_t size)
{
    if (size > 4)
        m->values += (size + 3) & ~(uint64_t)3;
}

/* Accounts the text of the current element, once. */
static void finish_text(memsize_xml* m)
{
    if (m->text_length == UNSET)
        return;
    int64_t n = m->text_length;
    m->text_length = UNSET;
    switch (m->pending_type)
    {
    case 0:
        if (!m->blank || n - 1 > BLANK_HELD)
            add_value(m, (uint64_t)n);
        return;
    case PROPERTY_TYPE_BIN:
        add_value(m, (uint64_t)((n + 1) / 2));
        return;
    case PROPERTY_TYPE_STR:
        add_value(m, (uint64_t)n);
        return;
    default:
        return;
    }
}

static void on_element_name_end(property_error* error, void* object, uint32_t length, int32_t depth)
{
    (void)error;
    (void)depth;
    memsize_xml* m = (memsize_xml*)object;
    finish_text(m);
    m->nodes += 1;
    if (m->is_long)
        m->names += name_room(length);
    m->pending_type = 0;
    m->pending_size = UNSET;
    m->pending_count = UNSET;
    m->text_length = UNSET;
}

static void on_start_tag_end(property_error* error, void* object, uint32_t length, int32_t depth)
{
    (void)length;
    (void)depth;
    memsize_xml* m = (memsize_xml*)object;
    int32_t t = m->pending_type;
    if (t == 0)
    {
        m->text_length = 1;
        m->blank = 1;
        return;
    }
    if ((t == PROPERTY_TYPE_VOID || t == PROPERTY_TYPE_BIN || t == PROPERTY_TYPE_STR) && m->pending_count != UNSET)
    {
        const char* name = prop_types[t].name;
        property_error_set(error, PROP_CODE(PROP_XML_TYPE), name, (int32_t)strlen(name));
        return;
    }
    if (t == PROPERTY_TYPE_BIN || t == PROPERTY_TYPE_STR)
    {
        if (m->pending_size == UNSET)
            m->text_length = t == PROPERTY_TYPE_BIN ? 0 : 1;
        else if (m->pending_size > (int64_t)PROP_MAX_VALUE)
            property_error_set(error, PROP_CODE(PROP_XML_TOOLONG));
        else
            add_value(m, (uint64_t)m->pending_size);
        return;
    }
    uint64_t size = (uint64_t)prop_types[t].size * (m->pending_count != UNSET ? (uint64_t)m->pending_count : 1u);
    if (size > PROP_MAX_VALUE)
    {
        property_error_set(error, PROP_CODE(PROP_XML_TOOLONG));
        return;
    }
    add_value(m, size);
}

static void on_attr_name(property_error* error, void* object, const char* piece, uint32_t length, uint32_t offset,
                         int32_t depth)
{
    (void)depth;
    memsize_xml* m = (memsize_xml*)object;
    int ok = 1;
    if (!m->is_long)
    {
        prop_name name;
        ok = offset == 0 && prop_name_make(&name, piece, length, 0) == 0;
    }
    else
        for (uint32_t i = 0; i < length && ok; ++i)
            ok = prop_long_name_char((uint8_t)piece[i]);
    if (!ok)
    {
        property_error_set(error, PROP_CODE(PROP_XML_ATTRNAME), piece, (int32_t)length);
        return;
    }
    if (offset > 0)
        return;
    m->attr_kind = KIND_ORDINARY;
    if (length < 2 || piece[0] != '_' || piece[1] != '_')
    {
        m->nodes += 1;
        return;
    }
    if (length == 6 && memcmp(piece, "__type", 6) == 0)
        m->attr_kind = KIND_TYPE;
    else if (length == 6 && memcmp(piece, "__size", 6) == 0)
        m->attr_kind = KIND_SIZE;
    else if (length == 7 && memcmp(piece, "__count", 7) == 0)
        m->attr_kind = KIND_COUNT;
    else
        property_error_set(error, PROP_CODE(PROP_XML_RESERVED), piece, (int32_t)length);
}

static void on_attr_name_end(property_error* error, void* object, uint32_t length, int32_t depth)
{
    (void)error;
    (void)depth;
    memsize_xml* m = (memsize_xml*)object;
    if (m->attr_kind == KIND_ORDINARY && m->is_long)
        m->names += name_room(length);
}

static void memsize_xml_attr_value(property_error* error, void* object, const char* piece, uint32_t length,
                                   uint32_t offset, int32_t depth)
{
    (void)depth;
    memsize_xml* m = (memsize_xml*)object;
    if (m->attr_kind == KIND_ORDINARY)
        return;
    if (offset > 0)
    {
        property_error_set(error, PROP_CODE(PROP_XML_TOOLONG));
        return;
    }
    if (m->attr_kind == KIND_TYPE)
    {
        int type = prop_type_lookup(piece, length);
        if (type == 0)
            property_error_set(error, PROP_CODE(PROP_XML_TYPE), piece, (int32_t)length);
        m->pending_type = type;
        return;
    }
    uint32_t v;
    if (!prop_parse_u32(piece, length, &v))
    {
        property_error_set(error, PROP_CODE(m->attr_kind == KIND_SIZE ? PROP_XML_SIZE : PROP_XML_COUNT), piece,
                           (int32_t)length);
        return;
    }
    if (m->attr_kind == KIND_SIZE)
        m->pending_size = v;
    else
        m->pending_count = v;
}

static void on_attr_value_end(property_error* error, void* object, uint32_t length, int32_t depth)
{
    (void)error;
    (void)depth;
    memsize_xml* m = (memsize_xml*)object;
    if (m->attr_kind == KIND_ORDINARY && length >= 4)
        m->values += (length + 4u) & ~3u;
}

static void on_text(property_error* error, void* object, const char* piece, uint32_t length, uint32_t offset,
                    int32_t depth)
{
    (void)error;
    (void)offset;
    (void)depth;
    memsize_xml* m = (memsize_xml*)object;
    if (m->text_length == UNSET)
        return;
    if (m->pending_type == 0)
    {
        m->text_length += length;
        for (uint32_t i = 0; i < length && m->blank; ++i)
            if (!ozv_isspace((uint8_t)piece[i]))
                m->blank = 0;
    }
    else if (m->pending_type == PROPERTY_TYPE_BIN)
    {
        for (uint32_t i = 0; i < length; ++i)
            if (ozv_xdigit_value((uint8_t)piece[i]) >= 0)
                ++m->text_length;
    }
    else if (m->pending_type == PROPERTY_TYPE_STR)
        m->text_length += length;
}

static void on_text_end(property_error* error, void* object, uint32_t length, int32_t depth)
{
    (void)error;
    (void)length;
    (void)depth;
    finish_text((memsize_xml*)object);
}

static const xml_callbacks kSizingCallbacks = {
    NULL, on_element_name_end, on_start_tag_end, on_attr_name, on_attr_name_end, memsize_xml_attr_value,
    on_attr_value_end, NULL, NULL, on_text, on_text_end,
};

int32_t property_memsize_xml(property_error* error, int long_names, property_istream* in, uint32_t* nodes,
                             uint32_t* values, uint32_t* names)
{
    memsize_xml m;
    memset(&m, 0, sizeof m);
    m.is_long = long_names;
    m.text_length = UNSET;
    m.pending_size = UNSET;
    m.pending_count = UNSET;
    xml_parser parser;
    parser.callbacks = &kSizingCallbacks;
    xml_lex_init(&parser.lex, in);
    int32_t r = xml_parse_document(error, &parser, &m);
    *nodes = m.nodes;
    *values = m.values > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)m.values;
    *names = m.names > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)m.names;
    return r < 0 ? r : property_error_code(error);
}
