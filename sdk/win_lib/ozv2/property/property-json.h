/* The JSON form's two layers: a recursive-descent parser that knows only JSON and reports events,
   and the users of its events (the tree builder and the sizing pass). */
#ifndef OZV_PROPERTY_JSON_H
#define OZV_PROPERTY_JSON_H

#include "sdk/win_lib/ozv2/property/property-internal.h"

OZV_EXTERN_C_BEGIN

enum
{
    JSON_EV_NULL = 0,
    JSON_EV_BOOL = 1,
    JSON_EV_STRING = 2,
    JSON_EV_STRING_MORE = 3,
    JSON_EV_S32 = 5,
    JSON_EV_S64 = 6,
    JSON_EV_U64 = 7,
    JSON_EV_DOUBLE = 8,
    JSON_EV_OBJECT_BEGIN = 9,
    JSON_EV_OBJECT_END = 10,
    JSON_EV_ARRAY_BEGIN = 11,
    JSON_EV_ARRAY_END = 12
};

enum
{
    JSON_NAME_NODE = 0,
    JSON_NAME_ATTR = 1,
    JSON_NAME_VALUE = 2
};

#define JSON_NAME_CHUNK 64u
#define JSON_TEXT_PIECE 512u
#define JSON_MAX_DEPTH 64

typedef struct json_string_piece
{
    const char* bytes;
    uint32_t offset;
    uint32_t length;
    int32_t total; /* -1 while more pieces follow */
} json_string_piece;

typedef struct json_array_class
{
    int32_t cls;
    int32_t count;
    int32_t type;
    int32_t size;
} json_array_class;

typedef int (*json_event_fn)(property_error* error, int32_t depth, const char* name, uint32_t name_length, int kind,
                             int event, const void* value, void* user);

/* on_name receives the chunk's length in *total and leaves the name's total length there. */
typedef struct json_read_ops
{
    const char* (*on_name)(property_error* error, int32_t depth, const char* name, const char* chunk,
                           uint32_t length_so_far, uint32_t* total, int* kind, void* user);
    const char* (*on_element_name)(property_error* error, int32_t depth, const char* array_name, uint32_t length,
                                   void* user);
    void (*on_name_free)(property_error* error, const char* name, void* user);
    json_event_fn on_object_event;
    json_event_fn on_array_event;
    property_istream* in;
} json_read_ops;

/* Characters consumed, or a negative code. */
int32_t json_parse_document(property_error* error, const json_read_ops* ops, void* user);
/* Checks a member name chunk (see the rules of the form); 0 or a code. */
int32_t json_check_name(property_error* error, int32_t depth, const char* name_so_far, const char* chunk,
                        uint32_t length_so_far, uint32_t chunk_length, int long_names, int* kind);
/* The typed-array class of (element class, nested length); 0 when the elements stay nodes. */
void json_array_mapping(int32_t element_class, int32_t nested, json_array_class* out);

OZV_EXTERN_C_END

#endif
