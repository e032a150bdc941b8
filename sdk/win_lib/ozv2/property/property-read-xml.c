/* The XML form of a property: one element per node, one XML attribute per attribute node, the
   node's type, size and element count in the reserved attributes "__type", "__size" and
   "__count", and the value as text. The reader builds nodes straight into the property's heap
   from the parser's callbacks; the writer walks the tree. */
#include "sdk/win_lib/ozv2/property/property-xml.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

enum
{
    ATTR_ORDINARY = 0,
    ATTR_TYPE = 1,
    ATTR_SIZE = 2,
    ATTR_COUNT = 3
};

typedef struct xml_reader
{
    property* prop;
    prop_heap* heap;
    int is_long;
    int append;
    property_node* top;
    property_node* open;
    property_node* last_closed;
    /* The name being collected: short names packed, long names in a heap block. */
    prop_name name;
    char short_text[PROP_SHORT_NAME_MAX];
    char* long_block;
    uint32_t long_room;
    property_node* attr;
    int attr_kind;
    uint32_t attr_length;
    int32_t pending_type;
    int64_t pending_size;
    int64_t pending_count;
    prop_value_reader value;
} xml_reader;

static void release_name(xml_reader* r)
{
    if (r->long_block != NULL)
        prop_block_free(r->heap, r->long_block);
    r->long_block = NULL;
    r->long_room = 0;
    r->name.length = 0;
}

static int long_piece_ok(const char* piece, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        if (!prop_long_name_char((uint8_t)piece[i]))
            return 0;
    return 1;
}

/* Collects one piece of a name; failures record the given code with the piece. */
static void collect_name(property_error* error, xml_reader* r, const char* piece, uint32_t length, uint32_t offset,
                         int32_t bad_code)
{
    if (!r->is_long)
    {
        if (offset > 0 || prop_name_make(&r->name, piece, length, 0) < 0)
        {
            property_error_set(error, PROP_CODE(bad_code), piece, (int32_t)length);
            return;
        }
        memcpy(r->short_text, piece, length);
        r->name.text = r->short_text;
        return;
    }
    if (offset == 0)
        release_name(r);
    if (!long_piece_ok(piece, length) || offset + length > PROP_LONG_NAME_MAX)
    {
        property_error_set(error, PROP_CODE(bad_code), piece, (int32_t)length);
        return;
    }
    uint32_t need = offset + length;
    uint32_t room = round4(need) < 8 ? 8 : round4(need);
    if (room > r->long_room)
    {
        char* block = (char*)prop_block_realloc(r->heap, r->long_block, room, 1);
        if (block == NULL)
        {
            property_error_set(error, PROP_CODE(PROP_MEM_NODENAME));
            return;
        }
        r->long_block = block;
        r->long_room = room;
    }
    memcpy(r->long_block + offset, piece, length);
    r->name.text = r->long_block;
    r->name.length = need;
    r->name.is_long = 1;
}

/* Gives the collected name to a node. */
static void give_name(xml_reader* r, property_node* node)
{
    if (!r->is_long)
    {
        memcpy(node->name.b, r->name.packed, 28);
        return;
    }
    node->name.l.off = prop_heap_off(r->heap, r->long_block);
    node->name.l.len = r->name.length;
    node->name.l.marker = PROP_MARKER_LONG;
    r->long_block = NULL;
    r->long_room = 0;
}

static void report_name(property_error* error, xml_reader* r, int32_t code)
{
    uint32_t n = r->name.length < 40 ? r->name.length : 40;
    property_error_set(error, PROP_CODE(code), r->name.text, (int32_t)n);
}

static void on_element_name(property_error* error, void* object, const char* piece, uint32_t length, uint32_t offset,
                            int32_t depth)
{
    (void)depth;
    collect_name(error, (xml_reader*)object, piece, length, offset, PROP_XML_NODENAME);
}

static void on_element_name_end(property_error* error, void* object, uint32_t length, int32_t depth)
{
    (void)length;
    (void)depth;
    xml_reader* r = (xml_reader*)object;
    if (r->name.length == 0)
    {
        property_error_set(error, PROP_CODE(PROP_XML_NODENAME), "", 0);
        return;
    }
    if (r->top != NULL && !r->append)
        for (property_node* c = prop_linked(r->open, LINK_CHILD); c != NULL; c = prop_linked(c, LINK_NEXT))
            if (prop_name_equal(c, &r->name))
            {
                report_name(error, r, PROP_XML_DUPNODE);
                return;
            }
    property_node* node = prop_node_alloc(error, r->heap);
    if (node == NULL)
        return;
    give_name(r, node);
    if (r->top != NULL)
        prop_node_insert(prop_mask_of(node), r->open, node, r->last_closed, NULL);
    else
        r->top = node;
    r->open = node;
    r->last_closed = NULL;
    r->attr = NULL;
    r->pending_type = 0;
    r->pending_size = -1;
    r->pending_count = -1;
}

static void on_attr_name(property_error* error, void* object, const char* piece, uint32_t length, uint32_t offset,
                         int32_t depth)
{
    (void)depth;
    collect_name(error, (xml_reader*)object, piece, length, offset, PROP_XML_ATTRNAME);
}

static void on_attr_name_end(property_error* error, void* object, uint32_t length, int32_t depth)
{
    (void)length;
    (void)depth;
    xml_reader* r = (xml_reader*)object;
    r->attr = NULL;
    r->attr_length = 0;
    r->attr_kind = ATTR_ORDINARY;
    const char* t = r->name.text;
    uint32_t n = r->name.length;
    if (n < 2 || t[0] != '_' || t[1] != '_')
        return;
    if (n == 6 && memcmp(t, "__type", 6) == 0)
        r->attr_kind = ATTR_TYPE;
    else if (n == 6 && memcmp(t, "__size", 6) == 0)
        r->attr_kind = ATTR_SIZE;
    else if (n == 7 && memcmp(t, "__count", 7) == 0)
        r->attr_kind = ATTR_COUNT;
    else
    {
        report_name(error, r, PROP_XML_RESERVED);
        return;
    }
    release_name(r);
}

static void on_attr_value(property_error* error, void* object, const char* piece, uint32_t length, uint32_t offset,
                          int32_t depth)
{
    (void)depth;
    xml_reader* r = (xml_reader*)object;
    if (r->attr_kind != ATTR_ORDINARY)
    {
        static const int32_t codes[] = {0, PROP_XML_TYPE, PROP_XML_SIZE, PROP_XML_COUNT};
        int32_t bad = codes[r->attr_kind];
        if (offset > 0)
        {
            property_error_set(error, PROP_CODE(bad), piece, (int32_t)length);
            return;
        }
        if (r->attr_kind == ATTR_TYPE)
        {
            int type = prop_type_lookup(piece, length);
            if (type == 0)
                property_error_set(error, PROP_CODE(bad), piece, (int32_t)length);
            r->pending_type = type;
            return;
        }
        uint32_t v;
        if (!prop_parse_u32(piece, length, &v))
        {
            property_error_set(error, PROP_CODE(bad), piece, (int32_t)length);
            return;
        }
        if (r->attr_kind == ATTR_SIZE)
            r->pending_size = v;
        else
            r->pending_count = v;
        return;
    }
    if (r->attr == NULL)
    {
        for (property_node* a = prop_linked(r->open, LINK_ATTR); a != NULL; a = prop_linked(a, LINK_NEXT))
            if (prop_name_compare(a, &r->name) == 0)
            {
                report_name(error, r, PROP_XML_DUPNODE);
                return;
            }
        property_node* node = prop_node_alloc(error, r->heap);
        if (node == NULL)
            return;
        give_name(r, node);
        node->type = PROPERTY_TYPE_ATTR;
        prop_attr_insert_sorted(r->open, node);
        r->attr = node;
        r->attr_length = 0;
    }
    uint32_t end = r->attr_length + length;
    if (end + 1 > PROP_MAX_VALUE)
    {
        property_error_set(error, PROP_CODE(PROP_XML_TOOLONG));
        return;
    }
    if (prop_value_resize(error, r->heap, r->attr, end + 1, 1) < 0)
        return;
    uint8_t* v = prop_value(r->attr);
    memcpy(v + r->attr_length, piece, length);
    v[end] = 0;
    r->attr_length = end;
}

static void on_start_tag_end(property_error* error, void* object, uint32_t length, int32_t depth)
{
    (void)length;
    (void)depth;
    xml_reader* r = (xml_reader*)object;
    int32_t type = r->pending_type;
    int32_t count = -1;
    int32_t preset = -1;
    if (type != 0 && r->pending_count >= 0)
    {
        if (r->pending_count > (int64_t)PROP_MAX_VALUE)
        {
            property_error_set(error, PROP_CODE(PROP_XML_TOOLONG));
            return;
        }
        count = (int32_t)r->pending_count;
    }
    if ((type == PROPERTY_TYPE_STR || type == PROPERTY_TYPE_BIN) && r->pending_size >= 0)
    {
        if (r->pending_size > (int64_t)PROP_MAX_VALUE)
        {
            property_error_set(error, PROP_CODE(PROP_XML_TOOLONG));
            return;
        }
        preset = (int32_t)r->pending_size;
    }
    prop_value_start(error, &r->value, r->heap, r->open, type, count, preset);
}

static void on_text(property_error* error, void* object, const char* piece, uint32_t length, uint32_t offset,
                    int32_t depth)
{
    (void)offset;
    (void)depth;
    xml_reader* r = (xml_reader*)object;
    prop_value_feed(error, &r->value, piece, length);
}

static void on_text_end(property_error* error, void* object, uint32_t length, int32_t depth)
{
    (void)length;
    (void)depth;
    prop_value_finish(error, &((xml_reader*)object)->value);
}

static void on_end_name(property_error* error, void* object, const char* piece, uint32_t length, uint32_t offset,
                        int32_t depth)
{
    (void)depth;
    xml_reader* r = (xml_reader*)object;
    property_node* open = r->open;
    if (!r->is_long)
    {
        prop_name name;
        if (offset > 0 || prop_name_make(&name, piece, length, 0) < 0 || !prop_name_equal(open, &name))
            property_error_set(error, PROP_CODE(PROP_XML_TAG));
        return;
    }
    if (offset + length > open->name.l.len || memcmp(prop_long_name(open) + offset, piece, length) != 0)
        property_error_set(error, PROP_CODE(PROP_XML_TAG));
}

static void on_end_name_end(property_error* error, void* object, uint32_t length, int32_t depth)
{
    (void)depth;
    xml_reader* r = (xml_reader*)object;
    if (length != prop_node_name_length(r->open))
    {
        property_error_set(error, PROP_CODE(PROP_XML_TAG));
        return;
    }
    r->last_closed = r->open;
    r->open = r->open == r->top ? NULL : prop_parent(r->open);
}

static const xml_callbacks kReaderCallbacks = {
    on_element_name, on_element_name_end, on_start_tag_end, on_attr_name, on_attr_name_end, on_attr_value,
    NULL,            on_end_name,         on_end_name_end,  on_text,      on_text_end,
};

int property_xml_detect(property_istream* in)
{
    uint8_t b[4];
    int32_t n = prop_in_look_ahead(in, b, 4);
    if (n <= 0)
        return 0;
    uint32_t at = 0;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        at = 3;
    return at < (uint32_t)n && b[at] == '<';
}

property_node* prop_read_xml(property_error* error, property* prop, property_istream* in, int32_t* consumed)
{
    xml_reader r;
    memset(&r, 0, sizeof r);
    r.prop = prop;
    r.heap = &prop->heap;
    r.is_long = (prop->flags & PROPERTY_FLAG_MODE_EXTEND) != 0;
    r.append = (prop->flags & PROPERTY_FLAG_APPEND) != 0;
    r.pending_size = -1;
    r.pending_count = -1;
    xml_parser parser;
    parser.callbacks = &kReaderCallbacks;
    xml_lex_init(&parser.lex, in);
    int32_t result = xml_parse_document(error, &parser, &r);
    if (result < 0 || property_error_code(error) < 0 || r.top == NULL)
    {
        if (property_error_code(error) >= 0)
            property_error_set(error, PROP_CODE(PROP_XML_SYNTAX));
        release_name(&r);
        prop_free_unlinked(prop, r.top);
        return NULL;
    }
    release_name(&r);
    prop_mark_read(prop, parser.lex.encoding, 0);
    if (consumed != NULL)
        *consumed += (int32_t)parser.lex.position;
    return r.top;
}

/* ---- Writing ---- */

typedef struct xml_writer
{
    property_ostream* out;
    uint32_t flags;
    int32_t written;
} xml_writer;

static void put(property_error* error, xml_writer* w, int32_t r)
{
    if (r < 0)
        property_error_set(error, r);
    else
        w->written += r;
}

static void put_name(property_error* error, xml_writer* w, const property_node* node)
{
    if (prop_node_long(node))
    {
        put(error, w, property_ostream_write(w->out, prop_long_name(node), node->name.l.len));
        return;
    }
    char text[PROP_SHORT_NAME_MAX];
    int32_t n = prop_node_name_text(node, text, sizeof text);
    put(error, w, property_ostream_write(w->out, text, (uint32_t)n));
}

static void put_value(property_error* error, xml_writer* w, property_node* node)
{
    int32_t r = prop_value_text_xml(error, node, node->type, w->out);
    if (r >= 0)
        w->written += r;
}

static void write_enter(property_error* error, uint32_t mask, property_node* node, int32_t depth, void* context)
{
    (void)mask;
    (void)depth;
    xml_writer* w = (xml_writer*)context;
    uint32_t base = node->type & 0x3Fu;
    put(error, w, property_ostream_putc(w->out, '<'));
    put_name(error, w, node);
    if (base != PROPERTY_TYPE_VOID && (w->flags & PROPERTY_FLAG_NO_XML_TYPES) == 0)
    {
        put(error, w, property_ostream_printf(w->out, " __type=\"%s\"", prop_types[base].name));
        if (base == PROPERTY_TYPE_BIN)
            put(error, w, property_ostream_printf(w->out, " __size=\"%d\"", (int32_t)prop_size(node)));
        if ((node->type & PROPERTY_TYPE_ARRAY_FLAG) != 0)
            put(error, w, property_ostream_printf(w->out, " __count=\"%d\"",
                                                  (int32_t)(prop_size(node) / prop_types[base].size)));
    }
    if (prop_link(node, LINK_ATTR) == 0 && property_error_code(error) >= 0)
    {
        put(error, w, property_ostream_putc(w->out, '>'));
        if (property_error_code(error) >= 0)
            put_value(error, w, node);
    }
}

static void write_attr(property_error* error, uint32_t mask, property_node* attr, int32_t depth, void* context)
{
    (void)mask;
    (void)depth;
    xml_writer* w = (xml_writer*)context;
    put(error, w, property_ostream_putc(w->out, ' '));
    put_name(error, w, attr);
    put(error, w, property_ostream_write(w->out, "=\"", 2));
    if (property_error_code(error) >= 0 && prop_size(attr) > 0)
        put(error, w, property_ostream_puts(w->out, (const char*)prop_value(attr), (int32_t)prop_size(attr), 1));
    put(error, w, property_ostream_putc(w->out, '"'));
    if (prop_link(attr, LINK_NEXT) == 0 && property_error_code(error) >= 0)
    {
        put(error, w, property_ostream_putc(w->out, '>'));
        if (property_error_code(error) >= 0)
            put_value(error, w, prop_parent(attr));
    }
}

static void write_leave(property_error* error, uint32_t mask, property_node* node, int32_t depth, void* context)
{
    (void)mask;
    (void)depth;
    xml_writer* w = (xml_writer*)context;
    put(error, w, property_ostream_write(w->out, "</", 2));
    put_name(error, w, node);
    put(error, w, property_ostream_putc(w->out, '>'));
}

int32_t property_write_xml(property_error* error, int long_names, property_node* top, property_ostream* out,
                           uint32_t flags)
{
    (void)long_names;
    xml_writer w;
    w.out = out;
    w.flags = flags;
    w.written = 0;
    if ((flags & PROPERTY_FLAG_NO_XML_DECL) == 0)
    {
        put(error, &w, property_ostream_write(out, "<?xml version=\"1.0\"", 19));
        const char* name = prop_encoding_name(property_ostream_encoding(out));
        if (name != NULL)
            put(error, &w, property_ostream_printf(out, " encoding=\"%s\"", name));
        put(error, &w, property_ostream_write(out, "?>", 2));
        if (property_error_code(error) < 0)
            return property_error_code(error);
    }
    node_traverse(error, prop_mask_of(top), top, write_enter, write_attr, write_leave, &w);
    if (property_error_code(error) >= 0)
    {
        int32_t r = property_ostream_flush(out);
        if (r < 0)
            property_error_set(error, r);
    }
    return property_error_code(error) < 0 ? property_error_code(error) : w.written;
}
