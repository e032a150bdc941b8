/* The property module's own layout and the services its units share: the property header, the
   48-byte node record with its packed names and relative links, the heap inside the caller's
   buffer, the type table, the buffered input and output streams and the subtree walker. */
#ifndef OZV_PROPERTY_INTERNAL_H
#define OZV_PROPERTY_INTERNAL_H

#include <stdarg.h>
#include <stddef.h>
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-property.h"

OZV_EXTERN_C_BEGIN

#define PROP_HEADER_SIZE 576u
#define PROP_NODE_SIZE 48u
#define PROP_MAX_VALUE 0xFFFFFFu
#define PROP_SHORT_NAME_MAX 36u
#define PROP_LONG_NAME_MAX 4096u
#define PROP_STREAM_RING 512u
#define PROP_CODE(c) ((int32_t)(0x80090000u | (uint32_t)(c)))
#define PROP_MISSING ((int32_t)0x80090009)
#define PROP_ARGUMENT ((int32_t)0x80090016)

/* ---- Streams (both live in the property's stream state) ---- */

typedef struct property_istream
{
    property_read_fn read;
    void* context;
    uint16_t start; /* index of the oldest buffered byte */
    uint16_t end;   /* where the next fetch writes */
    uint16_t count;
    uint8_t ring[PROP_STREAM_RING];
} property_istream;

typedef struct property_ostream
{
    property_write_fn write;
    void* context;
    uint16_t count;
    uint8_t encoding;
    uint8_t attribute; /* escape set: 0 text, 1 attribute values */
    uint8_t buffer[PROP_STREAM_RING];
} property_ostream;

/* Heap descriptor: six offsets measured from the descriptor itself. */
typedef struct prop_heap
{
    uint32_t root;      /* the root holder */
    uint32_t base;      /* start of the region */
    uint32_t brk;       /* end of the block area */
    uint32_t bottom;    /* lowest node record in use or free */
    uint32_t free_head; /* free-block list, 1 = empty */
    uint32_t free_tail;
} prop_heap;

struct property
{
    union
    {
        property_istream in;
        property_ostream out;
        uint8_t raw[536];
    } stream;
    prop_heap heap;
    uint32_t flags;
    int32_t error;
    uint32_t flag_lock;
    uint8_t pad;
    uint8_t reserved[3];
};

/* The node record. Short names are 6-bit codes packed most significant bits first into bytes 0 to
   26 with the marker 6n + 1 in byte 27; long names keep the offset of their heap block, their
   length, the free-list word and the high halves of the six links, with the marker 0xFE. */
struct property_node
{
    union
    {
        uint8_t b[28];
        struct
        {
            uint32_t off;
            uint32_t len;
            uint32_t free_word;
            uint16_t high[6];
            uint8_t unused[3];
            uint8_t marker;
        } l;
    } name;
    uint32_t value; /* the value (up to 4 bytes) or the distance from its block up to the node */
    uint16_t link[6];
    uint16_t size_lo;
    uint8_t size_hi;
    uint8_t type;
};

enum
{
    LINK_SELF = 0,
    LINK_PREV = 1,
    LINK_NEXT = 2,
    LINK_PARENT = 3,
    LINK_CHILD = 4,
    LINK_ATTR = 5
};

#define PROP_TYPE_FREE 0xFFu
#define PROP_MARKER_LONG 0xFEu

static inline int prop_node_long(const property_node* n)
{
    return (n->name.b[27] & 1u) == 0;
}

static inline uint32_t prop_mask_of(const property_node* n)
{
    return prop_node_long(n) ? 0xFFFFFFFFu : 0u;
}

static inline uint32_t prop_link(const property_node* n, int k)
{
    uint32_t v = n->link[k];
    if (prop_node_long(n))
        v |= (uint32_t)n->name.l.high[k] << 16;
    return v;
}

static inline void prop_set_link(property_node* n, int k, uint32_t index)
{
    n->link[k] = (uint16_t)index;
    if (prop_node_long(n))
        n->name.l.high[k] = (uint16_t)(index >> 16);
}

static inline property_node* prop_root_of(const property_node* n)
{
    return (property_node*)((uint8_t*)n + (size_t)prop_link(n, LINK_SELF) * PROP_NODE_SIZE);
}

static inline property_node* prop_node_at(property_node* root, uint32_t index)
{
    return (property_node*)((uint8_t*)root - (size_t)index * PROP_NODE_SIZE);
}

/* The node a link names, null for "none". */
static inline property_node* prop_linked(const property_node* n, int k)
{
    uint32_t index = prop_link(n, k);
    return index == 0 ? NULL : prop_node_at(prop_root_of(n), index);
}

/* The parent of a node: the root holder for the root node. */
static inline property_node* prop_parent(const property_node* n)
{
    return prop_node_at(prop_root_of(n), prop_link(n, LINK_PARENT));
}

/* The root holder keeps its distance from the heap descriptor in its first word. */
static inline prop_heap* prop_heap_of_root(const property_node* root)
{
    return (prop_heap*)((uint8_t*)root - root->name.l.off);
}

static inline property* prop_of_root(const property_node* root)
{
    return (property*)((uint8_t*)prop_heap_of_root(root) - offsetof(struct property, heap));
}

static inline property* prop_of(const property_node* n)
{
    return prop_of_root(prop_root_of(n));
}

static inline prop_heap* prop_heap_of(const property_node* n)
{
    return prop_heap_of_root(prop_root_of(n));
}

static inline property_node* prop_root_holder(property* p)
{
    return (property_node*)((uint8_t*)&p->heap + p->heap.root);
}

static inline int prop_is_root_holder(const property_node* n)
{
    return prop_link(n, LINK_SELF) == 0;
}

static inline uint32_t prop_size(const property_node* n)
{
    return (uint32_t)n->size_lo | ((uint32_t)n->size_hi << 16);
}

static inline void prop_set_size(property_node* n, uint32_t size)
{
    n->size_lo = (uint16_t)size;
    n->size_hi = (uint8_t)(size >> 16);
}

static inline uint8_t* prop_value(property_node* n)
{
    return prop_size(n) <= 4 ? (uint8_t*)&n->value : (uint8_t*)n - n->value;
}

static inline int prop_is_attr(const property_node* n)
{
    return (n->type & 0x3Fu) == PROPERTY_TYPE_ATTR;
}

static inline uint8_t* prop_heap_ptr(prop_heap* h, uint32_t offset)
{
    return (uint8_t*)h + offset;
}

static inline uint32_t prop_heap_off(prop_heap* h, const void* p)
{
    return (uint32_t)((const uint8_t*)p - (const uint8_t*)h);
}

static inline uint32_t round4(uint32_t n)
{
    return (n + 3u) & ~3u;
}

/* ---- Types ---- */

typedef struct prop_type_info
{
    const char* name;
    uint8_t size;      /* fixed size in bytes; 0 for void, array and the variable types */
    uint8_t count;     /* element count */
    uint8_t elem_size; /* element size */
    uint8_t base;      /* element type */
    uint8_t variable;  /* bin, str, attr */
    uint8_t fmt;       /* printer class: 0 none, 1 signed, 2 unsigned, 3 s64, 4 u64, 5 float, 6 double,
                          7 ip4, 8 bin, 9 str, 10 attr, 11 bool */
} prop_type_info;

extern const prop_type_info prop_types[57];

enum
{
    PROP_CLASS_NONE = 0,
    PROP_CLASS_BYTE = 1,
    PROP_CLASS_HALF = 2,
    PROP_CLASS_BLOCK = 3
};

/* A type code is valid when it is 1 to 56 (the low six bits of a type byte, bit 7 clear). */
int prop_type_valid(uint32_t type);
const char* prop_type_name(uint32_t type);
/* Type code of a text type name (with aliases), 0 when unknown. */
int prop_type_lookup(const char* name, uint32_t length);
/* The binary form's value class of a type byte (array flag included). */
int prop_value_class(uint32_t type_byte);
/* The element size of a type byte. */
uint32_t prop_elem_size(uint32_t type_byte);

/* ---- Names ---- */

extern const char prop_name_alphabet[65];
/* 6-bit code of a character, or -1. */
int prop_name_code(int ch);
/* Whether a character may appear in a long name. */
int prop_long_name_char(int ch);

/* A name being looked up or given to a node. */
typedef struct prop_name
{
    uint8_t packed[28];
    const char* text;
    uint32_t length;
    uint8_t is_long;
} prop_name;

/* Builds the record of a name: 0, or -1 when it breaks the rules of its form. */
int prop_name_make(prop_name* name, const char* text, uint32_t length, int is_long);
int prop_name_equal(const property_node* node, const prop_name* name);
/* Byte order with a prefix first; negative when the node's name sorts first. */
int prop_name_compare(const property_node* node, const prop_name* name);
/* Stores a name in a node: long names get a heap block. 0 or the allocation code. */
int32_t prop_name_store(property_error* error, prop_heap* heap, property_node* node, const prop_name* name);
/* Copies a node's name as text (no terminator); the length, or -1 when it exceeds size. */
int32_t prop_node_name_text(const property_node* node, char* out, uint32_t size);
uint32_t prop_node_name_length(const property_node* node);
/* Equality of two nodes' names (same form). */
int prop_names_equal(const property_node* a, const property_node* b);
/* The long name bytes of a node. */
const char* prop_long_name(const property_node* node);

/* ---- Heap ---- */

int prop_heap_init(prop_heap* heap, void* start, uint32_t size, int extend);
void prop_heap_reset(prop_heap* heap, uint32_t mask);
property_node* prop_node_alloc(property_error* error, prop_heap* heap);
void prop_node_record_free(prop_heap* heap, property_node* node);
void* prop_block_alloc(prop_heap* heap, uint32_t size);
void* prop_block_realloc(prop_heap* heap, void* payload, uint32_t size, int keep);
void prop_block_free(prop_heap* heap, void* payload);
int32_t prop_value_resize(property_error* error, prop_heap* heap, property_node* node, uint32_t size, int keep);
int32_t prop_value_store(property_error* error, prop_heap* heap, property_node* node, const void* data, uint32_t size);
int32_t prop_name_copy(property_error* error, uint32_t mask, prop_heap* dst, property_node* node,
                       const property_node* source);
void prop_node_insert(uint32_t mask, property_node* parent, property_node* node, property_node* prev,
                      property_node* next);
property_node* prop_node_unlink(uint32_t mask, property_node* node);
void prop_node_free(uint32_t mask, prop_heap* heap, property_node* node);
property_node* prop_node_copy(property_error* error, uint32_t mask, prop_heap* dst, property_node* source);
/* Releases a long name's block (nothing for short names). */
void prop_name_release(prop_heap* heap, property_node* node);
/* The last child or attribute of a list head (the link k of the parent). */
property_node* prop_last_in_list(property_node* first);
/* Inserts an attribute at its sorted place; the existing one of that name, if any, is returned
   instead (and nothing is inserted). */
property_node* prop_attr_insert_sorted(property_node* parent, property_node* attr);

/* ---- Traversal ---- */

typedef void (*prop_visit_fn)(property_error* error, uint32_t mask, property_node* node, int32_t depth, void* context);
int32_t node_traverse(property_error* error, uint32_t mask, property_node* top, prop_visit_fn enter,
                      prop_visit_fn attribute, prop_visit_fn leave, void* context);

/* ---- Errors ---- */

void prop_error_init(property_error* error, const char* site);

/* ---- Input stream ---- */

void prop_in_init(property_istream* in, property_read_fn read, void* context);
int32_t prop_in_fill(property_istream* in);
int32_t prop_in_peek(property_istream* in, uint32_t k);
int32_t prop_in_look_ahead(property_istream* in, void* buffer, uint32_t n);
uint32_t prop_in_copy_buffered(property_istream* in, void* buffer, uint32_t n);
uint32_t prop_in_consume(property_istream* in, uint32_t n);
int32_t prop_in_read_byte(property_istream* in);
int32_t prop_in_read_exact(property_istream* in, void* buffer, uint32_t n);
int32_t prop_in_skip(property_istream* in, uint32_t n);
int32_t prop_in_read_u32(property_istream* in, uint32_t* value);

/* ---- Output stream ---- */

uint8_t property_ostream_init(property_ostream* out, uint8_t encoding, property_write_fn write, void* context);
int32_t property_ostream_putc(property_ostream* out, int byte);
int32_t property_ostream_write(property_ostream* out, const void* data, uint32_t size);
int32_t property_ostream_put_u16(property_ostream* out, uint16_t value);
int32_t property_ostream_put_u32(property_ostream* out, uint32_t value);
int32_t property_ostream_put_zeros(property_ostream* out, int32_t n);
int32_t property_ostream_printf(property_ostream* out, const char* format, ...);
int32_t property_ostream_puts(property_ostream* out, const char* text, int32_t max_length, int attribute);
int32_t property_ostream_putc_escaped(property_ostream* out, int byte);
int32_t property_ostream_flush(property_ostream* out);
uint8_t property_ostream_encoding(const property_ostream* out);

/* ---- Shared helpers of the serial forms ---- */

/* Whether a byte ends a value token: the zero byte or white space. */
int property_token_end(int byte);
/* The text-number rule: optional '-', "0x" hexadecimal, leading '0' octal, else decimal; the
   whole token must be used. 1 with the value (negative when signed), 0 on failure. */
int prop_parse_integer(const char* text, uint32_t length, int64_t* value, int* negative, uint64_t* magnitude);
/* An unsigned number up to 4,294,967,295 in the same rule: 1 and the value, else 0. */
int prop_parse_u32(const char* text, uint32_t length, uint32_t* value);
/* Flags after a successful read: the encoding bits and the two form bits replaced. */
void prop_mark_read(property* prop, uint32_t encoding, uint32_t form);
/* Frees a subtree that a failed read built and has not linked. */
void prop_free_unlinked(property* prop, property_node* top);
/* Encoding code of a name in an XML declaration, 0 when unknown; the name of a code or null. */
uint32_t prop_encoding_lookup(const char* name, uint32_t length);
const char* prop_encoding_name(uint32_t code);

/* Binary form. */
int format_binary_check(property_istream* in, int variant, int long_names);
int32_t format_binary_read_magic(property_error* error, int variant, property_istream* in, int long_names, int peek);
property_node* prop_read_binary(property_error* error, property* prop, int long_names, property_istream* in,
                                int variant, int32_t* consumed);
int32_t property_write_binary(property_error* error, int long_names, property_node* top, property_ostream* out,
                              uint32_t flags, int variant);
int32_t binary_fingerprint(property_error* error, int long_names, property_node* top, uint8_t* out, int32_t size);
int32_t binary_fingerprint_check(property_error* error, int long_names, property_node* top, const uint8_t* expected,
                                 int32_t size);
int32_t property_memsize_binary(property_error* error, property_istream* in, int long_names, uint32_t* nodes,
                                uint32_t* values, uint32_t* names);

/* The write core: a binary variant (0 full, 1 structure, 2 finger-print and data) and an optional
   expected finger-print of 16 bytes. */
int32_t prop_part_write_core(property* prop, property_node* node, property_write_fn write, void* context, int variant,
                             const uint8_t* fingerprint);

/* Value text (XML reading side). */
typedef struct prop_value_reader
{
    int32_t cls; /* reader class: 0 untyped, 1..15 the base types, 16 the boolean types */
    prop_heap* heap;
    property_node* node;
    int32_t capacity; /* bytes or elements still free, -1 when growing */
    uint32_t position;
    uint32_t token_length;
    int32_t half;    /* pending half byte of a bin value, -1 none */
    uint32_t type;   /* the node's element type */
    uint8_t blank;   /* untyped: only white space so far */
    uint8_t spilled; /* untyped: white space too long for the token buffer went into the value */
    char token[516];
} prop_value_reader;
int32_t prop_value_start(property_error* error, prop_value_reader* reader, prop_heap* heap, property_node* node,
                         int32_t type, int32_t count, int32_t preset);
int32_t prop_value_feed(property_error* error, prop_value_reader* reader, const char* text, uint32_t length);
int32_t prop_value_finish(property_error* error, prop_value_reader* reader);
int32_t prop_value_text_xml(property_error* error, property_node* node, uint32_t type, property_ostream* out);
int32_t prop_value_text_json(property_error* error, property_node* node, uint32_t type, property_ostream* out);

/* XML form. */
int property_xml_detect(property_istream* in);
property_node* prop_read_xml(property_error* error, property* prop, property_istream* in, int32_t* consumed);
int32_t property_write_xml(property_error* error, int long_names, property_node* top, property_ostream* out,
                           uint32_t flags);
int32_t property_memsize_xml(property_error* error, int long_names, property_istream* in, uint32_t* nodes,
                             uint32_t* values, uint32_t* names);

/* JSON form. */
int property_json_detect(property_istream* in);
property_node* prop_read_json(property_error* error, property* prop, property_istream* in, int32_t* consumed);
int32_t property_write_json(property_error* error, property_ostream* out, property_node* node);
int32_t json_query_memsize(property_error* error, int long_names, property_istream* in, uint32_t* nodes,
                           uint32_t* values, uint32_t* names);

OZV_EXTERN_C_END

#endif
