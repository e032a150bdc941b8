/* The JSON sizing pass: the parser runs over the input with callbacks that build nothing and keep
   a stack of (nodes, value bytes) counters, one pair per open container. */
#include "sdk/win_lib/ozv2/property/property-json.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"

#define PAIRS 64

typedef struct memsize_json
{
    int is_long;
    uint32_t top; /* index of the top pair */
    uint64_t nodes[PAIRS];
    uint64_t bytes[PAIRS];
    uint64_t names;
} memsize_json;

static uint32_t name_room(const memsize_json* m, uint32_t length)
{
    if (!m->is_long)
        return 0;
    return round4(length) < 8 ? 8 : round4(length);
}

static const char* on_name(property_error* error, int32_t depth, const char* name, const char* chunk,
                           uint32_t length_so_far, uint32_t* total, int* kind, void* user)
{
    memsize_json* m = (memsize_json*)user;
    uint32_t chunk_length = *total;
    if (json_check_name(error, depth, name, chunk, length_so_far, chunk_length, m->is_long, kind) < 0)
        return NULL;
    uint32_t skip = length_so_far == 0 && *kind == JSON_NAME_ATTR ? 1u : 0u;
    *total = *kind == JSON_NAME_VALUE ? chunk_length : length_so_far + chunk_length - skip;
    return chunk + skip;
}

static const char* on_element_name(property_error* error, int32_t depth, const char* array_name, uint32_t length,
                                   void* user)
{
    (void)error;
    (void)depth;
    (void)length;
    (void)user;
    return array_name != NULL ? array_name : "";
}

static void on_name_free(property_error* error, const char* name, void* user)
{
    (void)error;
    (void)name;
    (void)user;
}

/* Room for a complete string of t bytes and its terminator, when it does not fit in the node. */
static uint64_t string_room(uint64_t t)
{
    return t >= 4 ? (t & ~(uint64_t)3) + 4 : 0;
}

static int count_node(memsize_json* m, int32_t depth, uint32_t length, int kind)
{
    if (kind != JSON_NAME_VALUE)
    {
        m->nodes[m->top] += 1;
        if (depth >= 0)
            m->names += name_room(m, length);
    }
    return 1;
}

static int parse_json_value(property_error* error, int32_t depth, const char* name, uint32_t length, int kind,
                            int event, const void* value, void* user)
{
    (void)name;
    memsize_json* m = (memsize_json*)user;
    switch (event)
    {
    case JSON_EV_OBJECT_BEGIN:
    case JSON_EV_ARRAY_BEGIN:
        if (kind != JSON_NAME_NODE)
        {
            property_error_set(error, PROP_CODE(PROP_JSON_LITERAL));
            return 0;
        }
        if (m->top + 1 >= PAIRS)
        {
            property_error_set(error, PROP_CODE(PROP_JSON_TOODEEP));
            return 0;
        }
        if (depth >= 0)
            m->names += name_room(m, length);
        ++m->top;
        m->nodes[m->top] = event == JSON_EV_OBJECT_BEGIN ? 1 : 0;
        m->bytes[m->top] = 0;
        return 1;
    case JSON_EV_OBJECT_END:
        m->nodes[m->top - 1] += m->nodes[m->top];
        m->bytes[m->top - 1] += m->bytes[m->top];
        --m->top;
        return 1;
    case JSON_EV_ARRAY_END:
    {
        const json_array_class* c = (const json_array_class*)value;
        uint64_t n = m->nodes[m->top], b = m->bytes[m->top];
        --m->top;
        /* The reader holds the array's own node beside its elements until the array ends (then
           it becomes the packed value or goes), so every array counts one node more than its
           elements. */
        m->nodes[m->top] += n + 1;
        m->bytes[m->top] += b;
        if (n > 0 && c->cls != 0)
            m->bytes[m->top] += ((uint64_t)c->count * (uint64_t)c->size + 3) & ~(uint64_t)3;
        return 1;
    }
    case JSON_EV_NULL:
    case JSON_EV_BOOL:
    case JSON_EV_S32:
    case JSON_EV_S64:
    case JSON_EV_U64:
    case JSON_EV_DOUBLE:
        if (kind == JSON_NAME_ATTR && event != JSON_EV_NULL && event != JSON_EV_BOOL)
        {
            char text[64];
            int32_t t;
            if (event == JSON_EV_S32)
                t = ozv_snprintf(text, sizeof text, "%d", *(const int32_t*)value);
            else if (event == JSON_EV_S64)
                t = ozv_snprintf(text, sizeof text, "%ld", *(const int64_t*)value);
            else if (event == JSON_EV_U64)
                t = ozv_snprintf(text, sizeof text, "%lu", *(const uint64_t*)value);
            else
                t = ozv_snprintf(text, sizeof text, "%f", *(const double*)value);
            m->bytes[m->top] += string_room((uint64_t)t);
        }
        else if (kind != JSON_NAME_ATTR && (event == JSON_EV_S64 || event == JSON_EV_U64 || event == JSON_EV_DOUBLE))
            m->bytes[m->top] += 8;
        return count_node(m, depth, length, kind);
    case JSON_EV_STRING:
        count_node(m, depth, length, kind);
        /* fall through */
    case JSON_EV_STRING_MORE:
    {
        const json_string_piece* p = (const json_string_piece*)value;
        if (p->total >= 0)
            m->bytes[m->top] += string_room((uint64_t)p->total);
        return 1;
    }
    default:
        return 1;
    }
}

int32_t json_query_memsize(property_error* error, int long_names, property_istream* in, uint32_t* nodes,
                           uint32_t* values, uint32_t* names)
{
    memsize_json m;
    memset(&m, 0, sizeof m);
    m.is_long = long_names;
    json_read_ops ops = {on_name, on_element_name, on_name_free, parse_json_value, parse_json_value, in};
    int32_t r = json_parse_document(error, &ops, &m);
    if (r < 0)
        return r;
    uint64_t n = m.nodes[0] > 0 ? m.nodes[0] - 1 : 0;
    *nodes = n > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)n;
    *values = m.bytes[0] > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)m.bytes[0];
    *names = m.names > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)m.names;
    return r;
}
