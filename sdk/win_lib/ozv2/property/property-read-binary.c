/* The binary form, reading side: the check that recognises a document, the reader that builds the
   tree straight into the property's heap (nothing is linked until the whole document has been
   read), and the sizing pass behind property_read_query_memsize. All numbers are big-endian. */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

static uint32_t expected_magic(int variant, int long_names)
{
    switch (variant)
    {
    case 0:
        return long_names ? 0xA045u : 0xA042u;
    case 1:
        return long_names ? 0xA046u : 0xA043u;
    case 2:
        return 0xA044u;
    default:
        ozv_assert_fail("property-read-binary", __LINE__, "format_binary_read_magic");
    }
}

int32_t format_binary_read_magic(property_error* error, int variant, property_istream* in, int long_names, int peek)
{
    uint8_t b[4];
    int32_t r = peek ? prop_in_look_ahead(in, b, 4) : prop_in_read_exact(in, b, 4);
    if (r >= 0 && r < 4)
        r = PROP_CODE(PROP_EOF);
    if (r < 0)
        return property_error_set(error, r);
    uint32_t high = ((uint32_t)b[0] << 8) | b[1];
    if (high != expected_magic(variant, long_names) || (uint8_t)(b[2] ^ b[3]) != 0xFF)
        return property_error_set(error, PROP_CODE(PROP_BIN_MAGIC));
    return b[2];
}

int format_binary_check(property_istream* in, int variant, int long_names)
{
    property_error local;
    prop_error_init(&local, "format_binary_check");
    return format_binary_read_magic(&local, variant, in, long_names, 1) >= 0;
}

/* ---- Names ---- */

/* Reads a packed name into the node's name area; the bytes consumed or a code. */
static int32_t read_packed_name(property_error* error, property_istream* in, property_node* node)
{
    int32_t n = prop_in_read_byte(in);
    if (n < 0)
        return property_error_set(error, n);
    if (n == 0 || n > (int32_t)PROP_SHORT_NAME_MAX)
        return property_error_set(error, PROP_CODE(PROP_BIN_NODENAME));
    uint32_t bytes = (6u * (uint32_t)n + 7u) / 8u;
    memset(node->name.b, 0, 27);
    int32_t r = prop_in_read_exact(in, node->name.b, bytes);
    if (r < 0)
        return property_error_set(error, r);
    /* Bits beyond the last character stay zero so that names compare byte for byte. */
    uint32_t used = 6u * (uint32_t)n;
    if ((used & 7u) != 0)
        node->name.b[bytes - 1] &= (uint8_t)(0xFFu << (8 - (used & 7u)));
    node->name.b[27] = (uint8_t)(6 * n + 1);
    return (int32_t)(1 + bytes);
}

/* The length of a long name from its one or two length bytes; 0 after recording a failure. */
static uint32_t read_long_length(property_error* error, property_istream* in, uint32_t* used)
{
    int32_t b = prop_in_read_byte(in);
    if (b < 0)
    {
        property_error_set(error, b);
        return 0;
    }
    if (b < 0x40)
    {
        property_error_set(error, PROP_CODE(PROP_BIN_NODENAME));
        return 0;
    }
    *used = 1;
    if (b <= 0x7F)
        return (uint32_t)b - 63u;
    int32_t b2 = prop_in_read_byte(in);
    if (b2 < 0)
    {
        property_error_set(error, b2);
        return 0;
    }
    *used = 2;
    uint32_t n = (uint32_t)b * 256u + (uint32_t)b2 - 0x7FBFu;
    if (n > PROP_LONG_NAME_MAX)
    {
        property_error_set(error, PROP_CODE(PROP_BIN_NODENAME));
        return 0;
    }
    return n;
}

static int32_t read_long_name(property_error* error, property_istream* in, prop_heap* heap, property_node* node)
{
    uint32_t used = 0;
    uint32_t n = read_long_length(error, in, &used);
    if (n == 0)
        return property_error_code(error) < 0 ? property_error_code(error)
                                               : property_error_set(error, PROP_CODE(PROP_BIN_NODENAME));
    uint32_t room = round4(n) < 8 ? 8 : round4(n);
    uint8_t* block = (uint8_t*)prop_block_alloc(heap, room);
    if (block == NULL)
        return property_error_set(error, PROP_CODE(PROP_MEM_NODENAME));
    int32_t r = prop_in_read_exact(in, block, n);
    if (r < 0)
    {
        prop_block_free(heap, block);
        return property_error_set(error, r);
    }
    node->name.l.off = prop_heap_off(heap, block);
    node->name.l.len = n;
    node->name.l.marker = PROP_MARKER_LONG;
    return (int32_t)(used + n);
}

static int has_reserved_prefix(const property_node* node)
{
    char text[2];
    if (prop_node_name_length(node) < 2)
        return 0;
    if (prop_node_long(node))
    {
        const char* name = prop_long_name(node);
        return name[0] == '_' && name[1] == '_';
    }
    /* The first two characters of a packed name. */
    uint32_t w = ((uint32_t)node->name.b[0] << 8) | node->name.b[1];
    text[0] = prop_name_alphabet[(w >> 10) & 63u];
    text[1] = prop_name_alphabet[(w >> 4) & 63u];
    return text[0] == '_' && text[1] == '_';
}

static property_node* find_same_name(property_node* first, const property_node* node)
{
    for (property_node* c = first; c != NULL; c = prop_linked(c, LINK_NEXT))
        if (c != node && prop_names_equal(c, node))
            return c;
    return NULL;
}

/* A type byte that no node may carry. */
static int bad_type_byte(uint32_t t)
{
    uint32_t base = t & 0x3Fu;
    if ((t & 0x80u) != 0 || !prop_type_valid(base))
        return 1;
    /* Types that cannot be arrays are refused with the array flag. */
    return (t & PROPERTY_TYPE_ARRAY_FLAG) != 0 &&
           (base == PROPERTY_TYPE_VOID || base == PROPERTY_TYPE_ARRAY || prop_types[base].variable);
}

/* ---- Metadata ---- */

static property_node* read_metadata(property_error* error, property* prop, int long_names, property_istream* in,
                                    int variant, uint32_t* taken)
{
    prop_heap* heap = &prop->heap;
    uint32_t mask = long_names ? 0xFFFFFFFFu : 0u;
    uint32_t length;
    int32_t r = prop_in_read_u32(in, &length);
    if (r < 0)
    {
        property_error_set(error, r);
        return NULL;
    }
    uint32_t c = 0;
    property_node* open = NULL;
    property_node* top = NULL;
    property_node* last_closed = NULL;
    property_node* loose = NULL;
    for (;;)
    {
        int32_t t = prop_in_read_byte(in);
        if (t < 0)
        {
            property_error_set(error, t);
            break;
        }
        ++c;
        if (t == 0xFE)
        {
            if (open == NULL)
            {
                property_error_set(error, PROP_CODE(PROP_BIN_METADATA));
                break;
            }
            last_closed = open;
            open = open == top ? NULL : prop_parent(open);
            continue;
        }
        if (t == 0xFF)
        {
            if (open != NULL || top == NULL)
                property_error_set(error, PROP_CODE(PROP_BIN_METADATA));
            break;
        }
        if (top != NULL && open == NULL)
        {
            property_error_set(error, PROP_CODE(PROP_BIN_METADATA));
            break;
        }
        if (bad_type_byte((uint32_t)t))
        {
            property_error_set(error, PROP_CODE(PROP_BIN_TYPE), t);
            break;
        }
        property_node* node = prop_node_alloc(error, heap);
        if (node == NULL)
            break;
        loose = node;
        r = long_names ? read_long_name(error, in, heap, node) : read_packed_name(error, in, node);
        if (r < 0)
            break;
        c += (uint32_t)r;
        node->type = (uint8_t)(t & 0x7F);
        if (t == PROPERTY_TYPE_ATTR)
        {
            if (open == NULL || has_reserved_prefix(node))
            {
                property_error_set(error, PROP_CODE(PROP_BIN_METADATA));
                break;
            }
            if (prop_attr_insert_sorted(open, node) != NULL)
            {
                property_error_set(error, PROP_CODE(PROP_BIN_DUPNODE), node);
                break;
            }
        }
        else if (top == NULL)
            top = open = node;
        else
        {
            if ((prop->flags & PROPERTY_FLAG_APPEND) == 0 && find_same_name(prop_linked(open, LINK_CHILD), node))
            {
                property_error_set(error, PROP_CODE(PROP_BIN_DUPNODE), node);
                break;
            }
            prop_node_insert(mask, open, node, last_closed, NULL);
            open = node;
            last_closed = NULL;
        }
        loose = NULL;
        if (variant == 1)
        {
            uint32_t base = (uint32_t)t & 0x3Fu;
            uint32_t size = prop_types[base].size;
            if ((t & PROPERTY_TYPE_ARRAY_FLAG) != 0 || prop_types[base].variable)
                size = base == PROPERTY_TYPE_BIN ? 0 : 1;
            if (prop_value_store(error, heap, node, NULL, size) < 0)
                break;
        }
    }
    if (property_error_code(error) >= 0)
    {
        uint32_t pad = (0u - c) & 3u;
        c += pad;
        if (c != length)
            property_error_set(error, PROP_CODE(PROP_BIN_METADATA));
        else if (pad > 0 && (r = prop_in_skip(in, pad)) < 0)
            property_error_set(error, r);
    }
    if (property_error_code(error) < 0)
    {
        if (loose != NULL)
            prop_free_unlinked(prop, loose);
        prop_free_unlinked(prop, top);
        return NULL;
    }
    *taken = 4 + length;
    return top;
}

/* ---- Databody ---- */

typedef struct body_state
{
    property_istream* in;
    prop_heap* heap;
    uint32_t consumed;
    uint32_t byte_word;
    uint32_t byte_bits;
    uint32_t half_word;
    uint32_t half_bits;
} body_state;

static void from_big_endian(uint8_t* p, uint32_t size, uint32_t elem)
{
    if (elem != 2 && elem != 4 && elem != 8)
        return;
    for (uint32_t at = 0; at + elem <= size; at += elem)
        for (uint32_t i = 0; i < elem / 2; ++i)
        {
            uint8_t t = p[at + i];
            p[at + i] = p[at + elem - 1 - i];
            p[at + elem - 1 - i] = t;
        }
}

static void read_node_data(property_error* error, uint32_t mask, property_node* node, int32_t depth, void* context)
{
    (void)mask;
    (void)depth;
    body_state* s = (body_state*)context;
    uint32_t t = node->type;
    int32_t r;
    switch (prop_value_class(t))
    {
    case PROP_CLASS_NONE:
        return;
    case PROP_CLASS_BYTE:
        if (s->byte_bits == 0)
        {
            if ((r = prop_in_read_u32(s->in, &s->byte_word)) < 0)
            {
                property_error_set(error, r);
                return;
            }
            s->consumed += 4;
            s->byte_bits = 32;
        }
        prop_value_resize(error, s->heap, node, 1, 0);
        node->value = (s->byte_word >> (s->byte_bits - 8)) & 0xFFu;
        s->byte_bits -= 8;
        return;
    case PROP_CLASS_HALF:
    {
        if (s->half_bits == 0)
        {
            if ((r = prop_in_read_u32(s->in, &s->half_word)) < 0)
            {
                property_error_set(error, r);
                return;
            }
            s->consumed += 4;
            s->half_bits = 32;
        }
        uint32_t v = (s->half_word >> (s->half_bits - 16)) & 0xFFFFu;
        s->half_bits -= 16;
        prop_value_resize(error, s->heap, node, 2, 0);
        uint8_t* p = (uint8_t*)&node->value;
        node->value = 0;
        if (prop_elem_size(t) == 2)
        {
            uint16_t h = (uint16_t)v;
            memcpy(p, &h, 2);
        }
        else
        {
            p[0] = (uint8_t)(v >> 8);
            p[1] = (uint8_t)v;
        }
        return;
    }
    default:
    {
        uint32_t base = t & 0x3Fu;
        uint32_t n = prop_types[base].size;
        if ((t & PROPERTY_TYPE_ARRAY_FLAG) != 0 || prop_types[base].variable)
        {
            if ((r = prop_in_read_u32(s->in, &n)) < 0)
            {
                property_error_set(error, r);
                return;
            }
            s->consumed += 4;
        }
        if (n > PROP_MAX_VALUE)
        {
            property_error_set(error, PROP_CODE(PROP_BIN_SIZE), (int32_t)n, (int32_t)PROP_MAX_VALUE);
            return;
        }
        if (prop_value_resize(error, s->heap, node, n, 0) < 0 || n == 0)
            return;
        uint8_t* p = prop_value(node);
        if ((r = prop_in_read_exact(s->in, p, round4(n))) < 0)
        {
            property_error_set(error, r);
            return;
        }
        s->consumed += round4(n);
        if (base != PROPERTY_TYPE_IP4)
            from_big_endian(p, n, prop_elem_size(t));
        return;
    }
    }
}

static int32_t read_databody(property_error* error, property_istream* in, prop_heap* heap, uint32_t mask,
                             property_node* top, uint32_t* taken)
{
    uint32_t length;
    int32_t r = prop_in_read_u32(in, &length);
    if (r < 0)
        return property_error_set(error, r);
    body_state s;
    memset(&s, 0, sizeof s);
    s.in = in;
    s.heap = heap;
    s.consumed = 4;
    r = node_traverse(error, mask, top, read_node_data, read_node_data, NULL, &s);
    if (r < 0)
        return r;
    if ((uint64_t)s.consumed != (uint64_t)length + 4u)
        return property_error_set(error, PROP_CODE(PROP_BIN_DATABODY));
    *taken = length + 4;
    return 0;
}

property_node* prop_read_binary(property_error* error, property* prop, int long_names, property_istream* in,
                                int variant, int32_t* consumed)
{
    int32_t encoding = format_binary_read_magic(error, variant, in, long_names, 0);
    if (encoding < 0)
        return NULL;
    uint32_t meta = 0;
    property_node* top = read_metadata(error, prop, long_names, in, variant, &meta);
    if (top == NULL)
        return NULL;
    uint32_t body = 0;
    if (variant == 0 &&
        read_databody(error, in, &prop->heap, long_names ? 0xFFFFFFFFu : 0u, top, &body) < 0)
    {
        prop_free_unlinked(prop, top);
        return NULL;
    }
    if (consumed != NULL)
        *consumed += (int32_t)(4 + meta + body);
    prop_mark_read(prop, (uint32_t)encoding, 0x80000000u);
    return top;
}

/* ---- Sizing ---- */

int32_t property_memsize_binary(property_error* error, property_istream* in, int long_names, uint32_t* nodes,
                                uint32_t* values, uint32_t* names)
{
    int32_t r = format_binary_read_magic(error, 0, in, long_names, 0);
    if (r < 0)
        return r;
    uint32_t length;
    if ((r = prop_in_read_u32(in, &length)) < 0)
        return property_error_set(error, r);
    uint32_t c = 0, depth = 0, count = 0, name_bytes = 0, bytes1 = 0, bytes2 = 0, fixed = 0;
    int seen_top = 0;
    for (;;)
    {
        int32_t t = prop_in_read_byte(in);
        if (t < 0)
            return property_error_set(error, t);
        ++c;
        if (t == 0xFE)
        {
            if (depth == 0)
                return property_error_set(error, PROP_CODE(PROP_BIN_METADATA));
            --depth;
            continue;
        }
        if (t == 0xFF)
        {
            if (depth != 0 || !seen_top)
                return property_error_set(error, PROP_CODE(PROP_BIN_METADATA));
            break;
        }
        if (bad_type_byte((uint32_t)t))
            return property_error_set(error, PROP_CODE(PROP_BIN_TYPE), t);
        uint32_t n;
        if (long_names)
        {
            uint32_t used = 0;
            n = read_long_length(error, in, &used);
            if (n == 0)
                return property_error_code(error) < 0 ? property_error_code(error)
                                                       : property_error_set(error, PROP_CODE(PROP_BIN_NODENAME));
            name_bytes += round4(n) < 8 ? 8 : round4(n);
            c += used;
        }
        else
        {
            int32_t b = prop_in_read_byte(in);
            if (b < 0)
                return property_error_set(error, b);
            if (b == 0 || b > (int32_t)PROP_SHORT_NAME_MAX)
                return property_error_set(error, PROP_CODE(PROP_BIN_NODENAME));
            n = (6u * (uint32_t)b + 7u) / 8u;
            c += 1;
        }
        if ((r = prop_in_skip(in, n)) < 0)
            return property_error_set(error, r);
        if ((uint32_t)r < n)
            return property_error_set(error, PROP_CODE(PROP_EOF));
        c += n;
        ++count;
        if (t != PROPERTY_TYPE_ATTR)
        {
            if (depth == 0 && seen_top)
                return property_error_set(error, PROP_CODE(PROP_BIN_METADATA));
            seen_top = 1;
            ++depth;
        }
        uint32_t base = (uint32_t)t & 0x3Fu;
        if ((t & PROPERTY_TYPE_ARRAY_FLAG) != 0 || prop_types[base].variable)
            fixed += 4;
        else if (prop_types[base].size == 1)
            bytes1 += 1;
        else if (prop_types[base].size == 2)
            bytes2 += 2;
        else if (prop_types[base].size == 3 || prop_types[base].size == 4)
            fixed += 4;
    }
    uint32_t pad = (0u - c) & 3u;
    if (c + pad != length)
        return property_error_set(error, PROP_CODE(PROP_BIN_METADATA));
    if (pad > 0 && (r = prop_in_skip(in, pad)) < 0)
        return property_error_set(error, r);
    uint32_t body;
    if ((r = prop_in_read_u32(in, &body)) < 0)
        return property_error_set(error, r);
    uint64_t held = (uint64_t)round4(bytes1) + round4(bytes2) + fixed;
    if (body < held)
        return property_error_set(error, PROP_CODE(PROP_BIN_DATABODY));
    /* The databody must really be there: a size taken on trust could ask for any amount of memory. */
    for (uint32_t left = body; left > 0;)
    {
        uint32_t piece = left > 0x10000u ? 0x10000u : left;
        r = prop_in_skip(in, piece);
        if (r < 0)
            return property_error_set(error, r);
        if ((uint32_t)r < piece)
            return property_error_set(error, PROP_CODE(PROP_EOF));
        left -= piece;
    }
    *nodes = count;
    *values = body - (uint32_t)held;
    *names = name_bytes;
    return 0;
}
