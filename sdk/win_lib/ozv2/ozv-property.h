/* Property trees: typed trees of named nodes inside caller memory, read from byte streams through
   a read callback, and mapped onto plain records (psmap). */
#ifndef OZV_PROPERTY_H
#define OZV_PROPERTY_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

typedef struct property property;
typedef struct property_node property_node;

/* Node type codes. */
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
    PROPERTY_TYPE_ATTR = 46,
    PROPERTY_TYPE_BOOL = 52
};

/* Property flags. */
enum
{
    PROPERTY_FLAG_READ = 0x0001,
    PROPERTY_FLAG_WRITE = 0x0002,
    PROPERTY_FLAG_CREATE = 0x0004,
    PROPERTY_FLAG_APPEND = 0x0010
};

/* Pulls up to size bytes into buf: the count read, 0 at the end, negative on failure. */
typedef int32_t (*property_read_fn)(void* context, void* buf, int32_t size);

property* property_create(uint32_t flags, void* buffer, uint32_t size);
void property_destroy(property* prop);
void property_clear(property* prop);
int32_t property_get_error(const property* prop);
property_node* property_get_root(property* prop);
/* The caller's buffer address of a property, null for none. */
void* property_desc_to_buffer(property* prop);

/* Creates (or overwrites) the node at path with a value: numbers up to 32 bits and bool as int,
   64-bit numbers as int64_t, text as const char*, void nodes take none. */
property_node* property_node_create(property* prop, property_node* parent, int type, const char* path, ...);
int32_t property_node_finish(property_node* node);
property_node* property_search(property* prop, property_node* node, const char* path);
/* The neighbouring node in a direction (0 parent, 1 first child, 3 first sibling, 4 next, 5 previous,
   6 last sibling, 7 and 8 next and previous of the same name), or null. */
property_node* property_node_traversal(property_node* node, int direction);
int32_t property_node_read(property_node* node, int type, void* buffer, int32_t size);
int32_t property_node_name(property_node* node, char* buffer, int32_t size);
int32_t property_node_type(property_node* node);
property* property_node_get_desc(property_node* node);
/* Whether a read may replace this node (attributes may not be read into). */
int property_node_is_protected(property_node* node);

/* Error context of one property operation: the code of the first failure and its arguments. */
typedef struct property_error
{
    const char* site;
    int32_t code;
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

int32_t property_set_error(property_error* error, int32_t code, ...);
int32_t property_error_set(property_error* error, int32_t code, ...);
int32_t property_error_code(const property_error* error);
/* Copies a failure into the property's error word when that is still 0. */
int32_t property_record_error(const property_error* error, property* prop);

/* Reading a tree from a stream. Without a target node the whole tree is replaced; with one, the
   node is replaced in place and the new node stored through slot. */
int32_t property_read(property* prop, property_node** node, property_read_fn read, void* context);
int32_t property_read_into(property_error* error, property* prop, property_node* target, property_read_fn read,
                           void* context, uint32_t flags, property_node** slot);
int32_t property_insert_read(property_error* error, property* prop, property_node** node, property_read_fn read,
                             void* context, uint32_t binary_only);
int32_t property_read_query_memsize(property_read_fn read, void* context, uint32_t* nodes, uint32_t* bytes);
property* property_load_file(const char* path, uint32_t flags, void* buffer, uint32_t size);
int32_t property_save_file(property* prop, const char* path);

/* The pieces of a read that belong to the tree layer. */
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
void property_node_detach(property* prop, property_node* node);
void property_node_restore_links(property* prop, property_node* node, const property_links* links);

/* Struct mapping: one entry per record field, ended by kind PROPERTY_PSMAP_END. */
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
    PROPERTY_PSMAP_BOOL = 50,
    PROPERTY_PSMAP_END = 0xFF
};

typedef struct property_psmap
{
    uint8_t kind;
    uint8_t has_default;
    uint16_t offset;
    uint32_t size;
    const char* path;
    /* The default: the value itself for kinds up to 32 bits and bool, else a pointer to its bytes
       or text; a nested map for kind 1. */
    uintptr_t dflt;
} property_psmap;

int property_psmap_import(property* prop, property_node* node, void* record, const property_psmap* map);
int property_psmap_export(property* prop, property_node* node, const void* record, const property_psmap* map);

OZV_EXTERN_C_END

#endif
