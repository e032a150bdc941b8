/* Property trees: typed trees of named nodes that live entirely inside one block of caller memory,
   read from and written to a binary, an XML and a JSON form through caller callbacks, and mapped
   onto plain records (psmap). */
#ifndef OZV_PROPERTY_H
#define OZV_PROPERTY_H

#include <stdarg.h>

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

typedef struct property property;
typedef struct property_node property_node;

/* Node type codes; an array node carries its element type with PROPERTY_TYPE_ARRAY_FLAG. */
enum
{
    PROPERTY_TYPE_VOID = 1,
    PROPERTY_TYPE_S8 = 2,
    PROPERTY_TYPE_U8 = 3,
    PROPERTY_TYPE_S16 = 4,
    PROPERTY_TYPE_U16 = 5,
    PROPERTY_TYPE_S32 = 6,
    PROPERTY_TYPE_U32 = 7,
    PROPERTY_TYPE_S64 = 8,
    PROPERTY_TYPE_U64 = 9,
    PROPERTY_TYPE_BIN = 10,
    PROPERTY_TYPE_STR = 11,
    PROPERTY_TYPE_IP4 = 12,
    PROPERTY_TYPE_TIME = 13,
    PROPERTY_TYPE_FLOAT = 14,
    PROPERTY_TYPE_DOUBLE = 15,
    PROPERTY_TYPE_2S8 = 16,
    PROPERTY_TYPE_2U8 = 17,
    PROPERTY_TYPE_2S16 = 18,
    PROPERTY_TYPE_2U16 = 19,
    PROPERTY_TYPE_2S32 = 20,
    PROPERTY_TYPE_2U32 = 21,
    PROPERTY_TYPE_2S64 = 22,
    PROPERTY_TYPE_2U64 = 23,
    PROPERTY_TYPE_2F = 24,
    PROPERTY_TYPE_2D = 25,
    PROPERTY_TYPE_3S8 = 26,
    PROPERTY_TYPE_3S32 = 30,
    PROPERTY_TYPE_3D = 35,
    PROPERTY_TYPE_4S8 = 36,
    PROPERTY_TYPE_4S32 = 40,
    PROPERTY_TYPE_4U32 = 41,
    PROPERTY_TYPE_4F = 44,
    PROPERTY_TYPE_4D = 45,
    PROPERTY_TYPE_ATTR = 46,
    PROPERTY_TYPE_ARRAY = 47,
    PROPERTY_TYPE_VS8 = 48,
    PROPERTY_TYPE_VU8 = 49,
    PROPERTY_TYPE_VS16 = 50,
    PROPERTY_TYPE_VU16 = 51,
    PROPERTY_TYPE_BOOL = 52,
    PROPERTY_TYPE_2B = 53,
    PROPERTY_TYPE_3B = 54,
    PROPERTY_TYPE_4B = 55,
    PROPERTY_TYPE_VB = 56,
    PROPERTY_TYPE_ARRAY_FLAG = 0x40
};

/* Property flags. */
enum
{
    PROPERTY_FLAG_READ = 0x0001,
    PROPERTY_FLAG_WRITE = 0x0002,
    PROPERTY_FLAG_CREATE = 0x0004,
    PROPERTY_FLAG_BINARY = 0x0008,
    PROPERTY_FLAG_APPEND = 0x0010,
    PROPERTY_FLAG_ENCODING_MASK = 0x00E0,
    PROPERTY_FLAG_NO_XML_DECL = 0x0100,
    PROPERTY_FLAG_NO_XML_TYPES = 0x0200,
    PROPERTY_FLAG_LOG_ERRORS = 0x0400,
    PROPERTY_FLAG_JSON = 0x0800,
    PROPERTY_FLAG_MODE_EXTEND = 0x1000,
    PROPERTY_FLAG_READ_BINARY = (int32_t)0x80000000u,
    PROPERTY_FLAG_READ_JSON = 0x40000000
};

/* Text encodings of the serial forms (flag bits 0x00E0). */
enum
{
    PROPERTY_ENCODING_NONE = 0x00,
    PROPERTY_ENCODING_ASCII = 0x20,
    PROPERTY_ENCODING_ISO8859_1 = 0x40,
    PROPERTY_ENCODING_EUC_JP = 0x60,
    PROPERTY_ENCODING_SHIFT_JIS = 0x80,
    PROPERTY_ENCODING_UTF8 = 0xA0
};

/* Pulls up to size bytes into buf: the count read, 0 at the end, negative on failure. */
typedef int32_t (*property_read_fn)(void* context, void* buf, int32_t size);
/* Takes size bytes: the count taken, negative on failure. */
typedef int32_t (*property_write_fn)(void* context, const void* data, int32_t size);

/* ---- Whole properties ---- */

property* property_create(uint32_t flags, void* buffer, uint32_t size);
void property_destroy(property* prop);
void property_clear(property* prop);
uint32_t property_set_flag(property* prop, uint32_t set, uint32_t clear);
int32_t property_get_error(const property* prop);
void property_clear_error(property* prop);
property_node* property_get_root(property* prop);
/* The caller's buffer address of a property, null for none. */
void* property_desc_to_buffer(property* prop);

/* ---- Nodes ---- */

/* Statistics of a subtree: nodes, value-block bytes, long-name bytes, and the sizes of the name
   and data sections of its binary form. */
typedef struct property_stat
{
    uint32_t nr_node;
    uint32_t value_bytes;
    uint32_t name_bytes;
    uint32_t binary_names;
    uint32_t binary_data;
} property_stat;

/* Creates (or overwrites) the node at path with a value: the arguments follow the type (numbers up
   to 32 bits and bool as int, 64-bit numbers as int64_t, text as const char*, bin as pointer and
   length, vectors and float/double/ip4 as a pointer to the value, PROPERTY_TYPE_ARRAY as element
   type, pointer and count). */
property_node* property_node_create(property* prop, property_node* parent, int type, const char* path, ...);
property_node* property_node_vcreate(property* prop, property_node* parent, int type, const char* path, va_list args);
property_node* property_search(property* prop, property_node* node, const char* path);
int32_t property_node_refer(property* prop, property_node* node, const char* path, int type, void* buffer,
                            int32_t size);
property_node* property_node_remove(property_node* node);
property_node* property_node_clone(property* prop, property_node* parent, property_node* source, int deep);
int32_t property_node_read(property_node* node, int type, void* buffer, int32_t size);
int32_t property_node_write(property_node* node, int type, ...);
void* property_node_refdata(property_node* node);
property_node* property_traversal(property_node* node, int direction);
property* property_node_get_desc(property_node* node);
int32_t property_node_name(property_node* node, char* buffer, int32_t size);
int32_t property_node_type(property_node* node);
int property_node_is_array(property_node* node);
int32_t property_node_datasize(property_node* node);
int32_t property_node_has(property_node* node, int mode);
int32_t property_node_query_stat(property* prop, property_node* node, property_stat* stat);
int32_t property_node_absolute_path(property_node* node, char* buffer, int32_t size, int with_index);
/* 0 for a live node, else the missing-argument code; kept for callers that check a creation. */
int32_t property_node_finish(property_node* node);
/* Whether a read may not replace this node (attributes may not be read into). */
int property_node_is_protected(property_node* node);

enum
{
    PROPERTY_TRAVERSE_PARENT = 0,
    PROPERTY_TRAVERSE_CHILD = 1,
    PROPERTY_TRAVERSE_ATTR = 2,
    PROPERTY_TRAVERSE_FIRST = 3,
    PROPERTY_TRAVERSE_NEXT = 4,
    PROPERTY_TRAVERSE_PREV = 5,
    PROPERTY_TRAVERSE_LAST = 6,
    PROPERTY_TRAVERSE_NEXT_SAME = 7,
    PROPERTY_TRAVERSE_PREV_SAME = 8
};

/* ---- Errors ---- */

/* Error context of one property operation: its site tag, the code of the failure and its
   arguments (two words, or a text copied into the area). */
typedef struct property_error
{
    const char* site;
    int32_t code;
    uintptr_t reserved[2];
    union
    {
        uintptr_t words[2];
        char text[40];
    } args;
} property_error;

/* Argument kinds of the message table: 0 none, 1 text, 2 two texts, 3 text and number, 4 number,
   5 two numbers, 6 a node (its name is kept as text), 7 text with its length (copied). */
typedef struct property_message
{
    const char* message;
    int32_t code;
    uint8_t kind;
} property_message;
const property_message* property_error_lookup(int32_t code);
/* The symbolic name of a module code (PROP_OTHER for any other), by the low 16 bits. */
const char* property_error_name(int32_t code);

int32_t property_set_error(property_error* error, int32_t code, ...);
int32_t property_error_set(property_error* error, int32_t code, ...);
int32_t property_error_code(const property_error* error);
/* Reports a failure through the property: its error word keeps the first code, which is logged
   with flag 0x0400. Answers the context's code. */
int32_t property_error_report(const property_error* error, property* prop);
int32_t property_record_error(const property_error* error, property* prop);
/* Formats the context's message (at most size - 1 characters): its full length. */
int32_t property_error_format(const property_error* error, char* buffer, int32_t size);

/* ---- Reading, sizing, writing and files ---- */

/* Reads a tree from a stream. Without a node pointer the whole tree is replaced; with one, that
   node is replaced in place and the new node stored through it. Answers the bytes consumed. */
int32_t property_read(property* prop, property_node** node, property_read_fn read, void* context);
int32_t property_read_into(property_error* error, property* prop, property_node* target, property_read_fn read,
                           void* context, uint32_t flags, property_node** slot);
int32_t property_insert_read(property_error* error, property* prop, property_node** node, property_read_fn read,
                             void* context, uint32_t binary_only);
/* The buffer size property_create needs for what the stream delivers. */
int32_t property_read_query_memsize(property_read_fn read, void* context, uint32_t* nodes, uint32_t* bytes);
int32_t property_read_query_memsize_long(property_read_fn read, void* context, uint32_t* nodes, uint32_t* bytes);
/* Writes the tree (node null) or a subtree in the form the flags choose; a null callback measures. */
int32_t property_part_write(property* prop, property_node* node, property_write_fn write, void* context);
property* property_load_file(const char* path, uint32_t flags, void* buffer, uint32_t size);
int32_t property_save_file(property* prop, const char* path);

/* The pieces of a read that belong to the tree layer (the read dispatch calls them). */
void property_stream_open(property* prop, property_read_fn read, void* context);
int property_is_binary(property* prop, uint32_t flags);
int property_is_xml(property* prop);
int property_is_json(property* prop);
property_node* property_read_binary(property_error* error, property* prop, property_node* parent, uint32_t flags,
                                    int32_t* status);
property_node* property_read_xml(property_error* error, property* prop, property_node* parent, uint32_t flags,
                                 int32_t* status);
property_node* property_read_json(property_error* error, property* prop, property_node* parent, uint32_t flags,
                                  int32_t* status);
typedef struct property_links
{
    property_node* parent;
    property_node* prev;
    property_node* next;
} property_links;
void property_node_save_links(property* prop, property_node* node, property_links* links);
/* Unlinks the node and frees it with its subtree. */
void property_node_detach(property* prop, property_node* node);
/* Links a node where the saved links say (the root when they are empty). */
void property_node_restore_links(property* prop, property_node* node, const property_links* links);

/* ---- Struct mapping ---- */

/* Map kinds: 2..65 single values, 'C'..'{' arrays (see the mapping table of property-psmap). */
enum
{
    PROPERTY_PSMAP_NESTED = 1,
    PROPERTY_PSMAP_S8 = 2,
    PROPERTY_PSMAP_U8 = 3,
    PROPERTY_PSMAP_S16 = 4,
    PROPERTY_PSMAP_U16 = 5,
    PROPERTY_PSMAP_S32 = 6,
    PROPERTY_PSMAP_U32 = 7,
    PROPERTY_PSMAP_S64 = 8,
    PROPERTY_PSMAP_U64 = 9,
    PROPERTY_PSMAP_STR = 10,
    PROPERTY_PSMAP_IP4 = 11,
    PROPERTY_PSMAP_TIME = 12,
    PROPERTY_PSMAP_FLOAT = 13,
    PROPERTY_PSMAP_DOUBLE = 14,
    PROPERTY_PSMAP_ATTR = 45,
    PROPERTY_PSMAP_ATTR_U32 = 46,
    PROPERTY_PSMAP_ATTR_S32 = 47,
    PROPERTY_PSMAP_ATTR_U64 = 48,
    PROPERTY_PSMAP_ATTR_S64 = 49,
    PROPERTY_PSMAP_BOOL = 50,
    PROPERTY_PSMAP_ATTR_BOOL = 54,
    PROPERTY_PSMAP_ARRAY_S8 = 'C',
    PROPERTY_PSMAP_ARRAY_U8 = 'D',
    PROPERTY_PSMAP_ARRAY_S32 = 'G',
    PROPERTY_PSMAP_ARRAY_U32 = 'H',
    PROPERTY_PSMAP_ARRAY_BOOL = 'm',
    PROPERTY_PSMAP_END = 0xFF
};

typedef struct property_psmap
{
    uint8_t kind;
    uint8_t has_default;
    uint16_t offset;
    uint32_t size;
    const char* path;
    /* The default: the value itself for the kinds passed by value, else a pointer to its bytes or
       text; a nested map for kind 1. */
    uintptr_t dflt;
} property_psmap;

struct ozv_logger;
int property_psmap_import(property* prop, property_node* node, void* record, const property_psmap* map);
int property_psmap_export(property* prop, property_node* node, const void* record, const property_psmap* map);
int property_psmap_dump(const void* record, const property_psmap* map, int hex, struct ozv_logger* logger,
                        const char* module);

OZV_EXTERN_C_END

#endif
