/* The JSON tree builder: turns the parser's events into nodes of the property's heap. Members
   become child nodes, "@name" members attributes and "<value>" the object's own value; arrays of
   one scalar class (or of equal vectors) collapse into one typed array value, any other array
   becomes a run of same-name sibling nodes. Names are checked here too (property-json-name). */
#include "sdk/win_lib/ozv2/property/property-json.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"

typedef struct json_read_ctx
{
    property* prop;
    prop_heap* heap;
    uint32_t mask;
    int is_long;
    property_node* root;
    property_node* current;
    property_node* last;
    /* The member name being collected with long names, until a node takes it. */
    char* owned;
    uint32_t owned_room;
    /* The last child made at each depth under the container open at the depth above. */
    property_node* last_child[JSON_MAX_DEPTH + 3];
} json_read_ctx;

static property_node** slot(json_read_ctx* x, int32_t depth)
{
    return &x->last_child[depth + 1];
}

/* ---- Names ---- */

static const char* on_name(property_error* error, int32_t depth, const char* name, const char* chunk,
                           uint32_t length_so_far, uint32_t* total, int* kind, void* user)
{
    (void)name;
    json_read_ctx* x = (json_read_ctx*)user;
    uint32_t chunk_length = *total;
    if (json_check_name(error, depth, x->owned, chunk, length_so_far, chunk_length, x->is_long, kind) < 0)
        return NULL;
    if (*kind == JSON_NAME_VALUE)
    {
        *total = chunk_length;
        return chunk;
    }
    const char* text = chunk;
    uint32_t n = chunk_length;
    if (length_so_far == 0 && *kind == JSON_NAME_ATTR)
    {
        ++text;
        --n;
    }
    *total = length_so_far + n;
    if (!x->is_long)
        return text;
    uint32_t room = round4(*total) < 8 ? 8 : round4(*total);
    if (length_so_far == 0 || room > x->owned_room)
    {
        char* block = (char*)prop_block_realloc(x->heap, length_so_far == 0 ? NULL : x->owned, room, 1);
        if (block == NULL)
        {
            property_error_set(error, PROP_CODE(PROP_MEM_NODENAME));
            return NULL;
        }
        if (length_so_far == 0 && x->owned != NULL)
            prop_block_free(x->heap, x->owned);
        x->owned = block;
        x->owned_room = room;
    }
    memcpy(x->owned + length_so_far, text, n);
    return x->owned;
}

static const char* on_element_name(property_error* error, int32_t depth, const char* array_name, uint32_t length,
                                   void* user)
{
    (void)error;
    (void)depth;
    (void)length;
    (void)user;
    return array_name;
}

static void on_name_free(property_error* error, const char* name, void* user)
{
    (void)error;
    json_read_ctx* x = (json_read_ctx*)user;
    if (name != NULL && name == x->owned)
    {
        prop_block_free(x->heap, x->owned);
        x->owned = NULL;
        x->owned_room = 0;
    }
}

/* ---- Nodes ---- */

static int32_t give_name(property_error* error, json_read_ctx* x, property_node* node, const char* name,
                         uint32_t length)
{
    if (x->is_long && name == x->owned)
    {
        node->name.l.off = prop_heap_off(x->heap, x->owned);
        node->name.l.len = length;
        node->name.l.marker = PROP_MARKER_LONG;
        x->owned = NULL;
        x->owned_room = 0;
        return 0;
    }
    prop_name record;
    if (prop_name_make(&record, name, length, x->is_long) < 0)
        return property_error_set(error, PROP_CODE(PROP_JSON_OBJNAME), name, (int32_t)length);
    return prop_name_store(error, x->heap, node, &record);
}

static property_node* create_node(property_error* error, json_read_ctx* x, int32_t depth, const char* name,
                                  uint32_t length, uint32_t type, const void* value, uint32_t size, int append)
{
    if (x->root != NULL && prop_is_root_holder(x->current))
    {
        property_error_set(error, PROP_CODE(PROP_JSON_DUPROOT), name, (int32_t)length);
        return NULL;
    }
    int is_attr = type == PROPERTY_TYPE_ATTR;
    prop_name record;
    if (x->root != NULL && (is_attr || !append) && prop_name_make(&record, name, length, x->is_long) == 0)
    {
        if (is_attr && length >= 2 && name[0] == '_' && name[1] == '_')
        {
            property_error_set(error, PROP_CODE(PROP_JSON_ATTRNAME), name, (int32_t)length);
            return NULL;
        }
        for (property_node* c = prop_linked(x->current, is_attr ? LINK_ATTR : LINK_CHILD); c != NULL;
             c = prop_linked(c, LINK_NEXT))
            if (prop_name_equal(c, &record))
            {
                property_error_set(error, PROP_CODE(PROP_JSON_DUPNAME), name, (int32_t)length);
                return NULL;
            }
    }
    property_node* node = prop_node_alloc(error, x->heap);
    if (node == NULL)
        return NULL;
    if (give_name(error, x, node, name, length) < 0)
    {
        prop_node_record_free(x->heap, node);
        return NULL;
    }
    node->type = (uint8_t)type;
    if (prop_value_store(error, x->heap, node, value, size) < 0)
    {
        prop_node_free(x->mask, x->heap, node);
        return NULL;
    }
    x->last = node;
    if (x->root == NULL)
    {
        x->root = x->current = node;
        *slot(x, depth) = node;
        return node;
    }
    if (is_attr)
    {
        prop_attr_insert_sorted(x->current, node);
        return node;
    }
    property_node* prev = *slot(x, depth);
    if (prev == NULL || prop_parent(prev) != x->current)
        prev = prop_last_in_list(prop_linked(x->current, LINK_CHILD));
    prop_node_insert(x->mask, x->current, node, prev, NULL);
    *slot(x, depth) = node;
    x->current = node;
    return node;
}

static void json_pop_node(json_read_ctx* x)
{
    x->current = prop_parent(x->current);
}

static int32_t extend_string(property_error* error, json_read_ctx* x, const json_string_piece* piece)
{
    property_node* node = x->last;
    uint64_t end = (uint64_t)piece->offset + piece->length + 1u;
    if (end > 0xFFFFFFFFu)
        end = 0xFFFFFFFFu;
    if (prop_value_resize(error, x->heap, node, (uint32_t)end, 1) < 0)
        return property_error_code(error);
    uint8_t* v = prop_value(node);
    memcpy(v + piece->offset, piece->bytes, piece->length);
    v[piece->offset + piece->length] = 0;
    return 0;
}

/* A scalar event's type, bytes and size. */
static int scalar_value(int event, const void* value, uint32_t* type, const void** data, uint32_t* size)
{
    switch (event)
    {
    case JSON_EV_NULL:
        *type = PROPERTY_TYPE_VOID;
        *data = NULL;
        *size = 0;
        return 1;
    case JSON_EV_BOOL:
        *type = PROPERTY_TYPE_BOOL;
        *data = value;
        *size = 1;
        return 1;
    case JSON_EV_STRING:
    {
        const json_string_piece* p = (const json_string_piece*)value;
        *type = PROPERTY_TYPE_STR;
        *data = p->bytes;
        *size = p->length + 1;
        return 1;
    }
    case JSON_EV_S32:
        *type = PROPERTY_TYPE_S32;
        *data = value;
        *size = 4;
        return 1;
    case JSON_EV_S64:
        *type = PROPERTY_TYPE_S64;
        *data = value;
        *size = 8;
        return 1;
    case JSON_EV_U64:
        *type = PROPERTY_TYPE_U64;
        *data = value;
        *size = 8;
        return 1;
    case JSON_EV_DOUBLE:
        *type = PROPERTY_TYPE_DOUBLE;
        *data = value;
        *size = 8;
        return 1;
    default:
        return 0;
    }
}

/* The text an attribute keeps for a scalar event. */
static uint32_t attr_text(int event, const void* value, char* buffer)
{
    switch (event)
    {
    case JSON_EV_NULL:
        buffer[0] = '\0';
        return 0;
    case JSON_EV_BOOL:
        return (uint32_t)ozv_snprintf(buffer, 64, "%s", *(const uint8_t*)value ? "1" : "0");
    case JSON_EV_S32:
        return (uint32_t)ozv_snprintf(buffer, 64, "%d", *(const int32_t*)value);
    case JSON_EV_S64:
        return (uint32_t)ozv_snprintf(buffer, 64, "%ld", *(const int64_t*)value);
    case JSON_EV_U64:
        return (uint32_t)ozv_snprintf(buffer, 64, "%lu", *(const uint64_t*)value);
    case JSON_EV_DOUBLE:
        return (uint32_t)ozv_snprintf(buffer, 64, "%f", *(const double*)value);
    default:
        return 0;
    }
}

static int32_t json_finish_array(property_error* error, json_read_ctx* x, int32_t depth, const json_array_class* c)
{
    property_node* holder = x->current;
    property_node* first = prop_linked(holder, LINK_CHILD);
    if (first == NULL)
    {
        json_pop_node(x);
        return 0;
    }
    if (c->cls != 0)
    {
        uint32_t bytes = (uint32_t)c->count * (uint32_t)c->size;
        if (prop_value_resize(error, x->heap, holder, bytes, 0) < 0)
            return property_error_set(error, PROP_CODE(PROP_MEM_VALUE));
        uint8_t* v = prop_value(holder);
        uint32_t at = 0;
        for (property_node* e = first; e != NULL && at + (uint32_t)c->size <= bytes; e = prop_linked(e, LINK_NEXT))
        {
            uint32_t n = prop_size(e) < (uint32_t)c->size ? prop_size(e) : (uint32_t)c->size;
            memcpy(v + at, prop_value(e), n);
            memset(v + at + n, 0, (uint32_t)c->size - n);
            at += (uint32_t)c->size;
        }
        memset(v + at, 0, round4(bytes) - at);
        prop_set_link(holder, LINK_CHILD, 0);
        for (property_node* e = first; e != NULL;)
        {
            property_node* next = prop_linked(e, LINK_NEXT);
            prop_node_free(x->mask, x->heap, e);
            e = next;
        }
        holder->type = (uint8_t)c->type;
        json_pop_node(x);
        return 0;
    }
    if (holder == x->root)
        return property_error_set(error, PROP_CODE(PROP_JSON_ARRAYROOT), holder);
    /* The elements take the holder's place among its siblings, in their order. */
    property_node* parent = prop_parent(holder);
    property_node* prev = prop_linked(holder, LINK_PREV);
    property_node* next = prop_linked(holder, LINK_NEXT);
    prop_node_unlink(x->mask, holder);
    prop_set_link(holder, LINK_CHILD, 0);
    for (property_node* e = first; e != NULL;)
    {
        property_node* after = prop_linked(e, LINK_NEXT);
        prop_node_insert(x->mask, parent, e, prev, next);
        prev = e;
        e = after;
    }
    prop_node_free(x->mask, x->heap, holder);
    *slot(x, depth) = prev;
    x->current = parent;
    return 0;
}

static int parse_object_value(property_error* error, int32_t depth, const char* name, uint32_t length, int kind,
                              int event, const void* value, void* user)
{
    json_read_ctx* x = (json_read_ctx*)user;
    if (depth == -1)
    {
        if (event == JSON_EV_OBJECT_BEGIN)
        {
            *slot(x, 0) = NULL;
            return 1;
        }
        if (event == JSON_EV_OBJECT_END)
            return x->root != NULL ? 1 : (property_error_set(error, PROP_CODE(PROP_JSON_EMPTYOBJ)), 0);
        property_error_set(error, PROP_CODE(PROP_JSON_NOTOBJ));
        return 0;
    }
    if (event == JSON_EV_STRING_MORE)
        return extend_string(error, x, (const json_string_piece*)value) >= 0;
    uint32_t type, size;
    const void* data;
    if (kind == JSON_NAME_ATTR)
    {
        if (event == JSON_EV_STRING)
        {
            scalar_value(event, value, &type, &data, &size);
            return create_node(error, x, depth, name, length, PROPERTY_TYPE_ATTR, data, size, 0) != NULL;
        }
        if (event >= JSON_EV_OBJECT_BEGIN)
        {
            property_error_set(error, PROP_CODE(PROP_JSON_LITERAL));
            return 0;
        }
        char text[64];
        uint32_t n = attr_text(event, value, text);
        return create_node(error, x, depth, name, length, PROPERTY_TYPE_ATTR, text, n + 1, 0) != NULL;
    }
    if (kind == JSON_NAME_VALUE)
    {
        if (!scalar_value(event, value, &type, &data, &size))
        {
            property_error_set(error, PROP_CODE(PROP_JSON_LITERAL));
            return 0;
        }
        property_node* node = x->current;
        node->type = (uint8_t)type;
        x->last = node;
        return prop_value_store(error, x->heap, node, data, size) >= 0;
    }
    switch (event)
    {
    case JSON_EV_OBJECT_BEGIN:
    case JSON_EV_ARRAY_BEGIN:
        if (create_node(error, x, depth, name, length, PROPERTY_TYPE_VOID, NULL, 0, 0) == NULL)
            return 0;
        *slot(x, depth + 1) = NULL;
        return 1;
    case JSON_EV_OBJECT_END:
        json_pop_node(x);
        return 1;
    case JSON_EV_ARRAY_END:
        return json_finish_array(error, x, depth, (const json_array_class*)value) >= 0;
    default:
        if (!scalar_value(event, value, &type, &data, &size))
            return 0;
        if (create_node(error, x, depth, name, length, type, data, size, 0) == NULL)
            return 0;
        json_pop_node(x);
        return 1;
    }
}

static int parse_array_value(property_error* error, int32_t depth, const char* name, uint32_t length, int kind,
                             int event, const void* value, void* user)
{
    (void)kind;
    json_read_ctx* x = (json_read_ctx*)user;
    uint32_t type, size;
    const void* data;
    switch (event)
    {
    case JSON_EV_STRING_MORE:
        return extend_string(error, x, (const json_string_piece*)value) >= 0;
    case JSON_EV_OBJECT_BEGIN:
    case JSON_EV_ARRAY_BEGIN:
        if (create_node(error, x, depth, name, length, PROPERTY_TYPE_VOID, NULL, 0, 1) == NULL)
            return 0;
        *slot(x, depth + 1) = NULL;
        return 1;
    case JSON_EV_OBJECT_END:
        json_pop_node(x);
        return 1;
    case JSON_EV_ARRAY_END:
        return json_finish_array(error, x, depth, (const json_array_class*)value) >= 0;
    default:
        if (!scalar_value(event, value, &type, &data, &size))
            return 0;
        if (create_node(error, x, depth, name, length, type, data, size, 1) == NULL)
            return 0;
        json_pop_node(x);
        return 1;
    }
}

int property_json_detect(property_istream* in)
{
    uint8_t window[PROP_STREAM_RING];
    int32_t n = prop_in_look_ahead(in, window, sizeof window);
    for (int32_t i = 0; i < n; ++i)
    {
        uint8_t c = window[i];
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ')
            continue;
        return c == '{' || c == '[';
    }
    return 0;
}

property_node* prop_read_json(property_error* error, property* prop, property_istream* in, int32_t* consumed)
{
    json_read_ctx x;
    memset(&x, 0, sizeof x);
    x.prop = prop;
    x.heap = &prop->heap;
    x.is_long = (prop->flags & PROPERTY_FLAG_MODE_EXTEND) != 0;
    x.mask = x.is_long ? 0xFFFFFFFFu : 0u;
    x.current = prop_root_holder(prop);
    json_read_ops ops = {on_name, on_element_name, on_name_free, parse_object_value, parse_array_value, in};
    int32_t r = json_parse_document(error, &ops, &x);
    if (x.owned != NULL)
        prop_block_free(x.heap, x.owned);
    if (r < 0 || property_error_code(error) < 0 || x.root == NULL)
    {
        if (property_error_code(error) >= 0)
            property_error_set(error, PROP_CODE(PROP_JSON_EMPTYOBJ));
        prop_free_unlinked(prop, x.root);
        return NULL;
    }
    prop_mark_read(prop, PROPERTY_ENCODING_UTF8, 0x40000000u);
    if (consumed != NULL)
        *consumed += r;
    return x.root;
}
