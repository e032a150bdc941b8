/* The script value record both interpreters, the built-in classes and the host interface share: a
   type code, a subtype (object type, constant string id or NaN serial) and a payload. A value owns
   at most one thing: the heap block of an s64, double or string, or one counted reference of an
   object value. */
#ifndef TFL_VARIANT_H
#define TFL_VARIANT_H

#include "sdk/win_lib/tfl/libcore/tfl-internal.h"

OZV_EXTERN_C_BEGIN

enum
{
    TFL_VARIANT_UNDEFINED = 0,
    TFL_VARIANT_NAN = 1,
    TFL_VARIANT_BOOLEAN = 2,
    TFL_VARIANT_INTEGER = 3,
    TFL_VARIANT_S64 = 4,
    TFL_VARIANT_FLOAT = 5,
    TFL_VARIANT_DOUBLE = 6,
    TFL_VARIANT_STRING = 7,
    TFL_VARIANT_POINTER = 8,
    TFL_VARIANT_OBJECT = 9,
    TFL_VARIANT_INFINITY = 10,
    TFL_VARIANT_CONST_STRING = 11,
    TFL_VARIANT_BUILT_IN_FUNCTION = 12,
    TFL_VARIANT_ACTIVATION = 13,
    TFL_VARIANT_CATCH = 14,
    TFL_VARIANT_INT = 15,
    TFL_VARIANT_UINT = 16,
    TFL_VARIANT_CLASS_BASE = 17,
    TFL_VARIANT_ARRAY_INDEX = 18,
    TFL_VARIANT_TYPE_COUNT = 19
};

/* Type codes whose payload is a heap block the value owns (s64, double, string). */
#define TFL_VARIANT_OWNS_BLOCK_MASK 0xD0u

/* Object types of pointer and object values (a few the value model itself names). */
enum
{
    TFL_OBJ_NONE = 0,
    TFL_OBJ_TEXT = 1,
    TFL_OBJ_RECT = 2,
    TFL_OBJ_SHAPE = 3,
    TFL_OBJ_DRAG = 4,
    TFL_OBJ_MATRIX = 5,
    TFL_OBJ_POINT = 6,
    TFL_OBJ_GETTER_SETTER = 7,
    TFL_OBJ_FUNCTION_WITH_PROTOTYPE = 8,
    TFL_OBJ_COLOR_TRANSFORM = 9,
    TFL_OBJ_EVENT_LISTENER_LIST = 10,
    TFL_OBJ_ABC_GETTER_SETTER = 11,
    TFL_OBJ_MATRIX44 = 12,
    TFL_OBJ_POINT4 = 13,
    TFL_OBJ_PERSPECTIVE = 14,
    TFL_OBJ_EDIT_TEXT = 17,
    TFL_OBJ_ACTION_STACK = 18,
    TFL_OBJ_UNNAMED_NATIVE = 26,
    TFL_OBJ_STRING = 44,
    TFL_OBJ_BOOLEAN = 45,
    TFL_OBJ_NUMBER = 46,
    TFL_OBJ_FUNCTION = 47,
    TFL_OBJ_AS3_CLASS = 74,
    TFL_OBJ_CLOSURE = 78,
    TFL_OBJ_REGEXP = 126,
    TFL_OBJ_CLASS_FIRST = 193,
    TFL_OBJ_VECTOR_CLASS = 230,
    TFL_OBJ_CLASS_LAST = 358,
    TFL_OBJ_SINGLETON_FIRST = 359,
    TFL_OBJ_PACKAGE_FIRST = 368,
    TFL_OBJ_LAST = 371
};

/* The difference between an instance's object type and its class id. */
#define TFL_INSTANCE_CLASS_OFFSET 166
#define TFL_CONST_EMPTY 595

typedef struct tfl_variant
{
    int16_t type;
    int16_t subtype;
    union
    {
        uint32_t u;
        int32_t i;
        float f;
        uint8_t b;
        void* p;
        const char* text;
        char* string;
        int64_t* s64;
        double* d;
    } value;
} tfl_variant;

/* The common head of objects with a counted release: references beyond the first. */
typedef struct tfl_counted_object
{
    int16_t object_type;
    int16_t ref_count;
} tfl_counted_object;

/* A text and its constant-string id: 0 for any other text, 1 for a text made for the receiver to
   take over; a null text with an id stands for that constant string. */
typedef struct tfl_string_ref
{
    const char* text;
    uint16_t id;
    uint8_t flag;
} tfl_string_ref;

static inline void tfl_variant_init(tfl_variant* v)
{
    if (v == NULL)
        tfl_assert_fail("libcore/tfl-variant", __LINE__, "tfl_variant_init");
    v->type = TFL_VARIANT_UNDEFINED;
    v->subtype = 0;
    v->value.p = NULL;
}

void tfl_variant_free(tfl_variant* v);
/* Releases what the value owns without clearing it; 0, or -1 for a type code it does not know. */
int32_t tfl_variant_release(tfl_variant* v);
uint16_t tfl_variant_next_nan_serial(void);
void tfl_variant_set_nan(tfl_variant* v);
void tfl_variant_set_s64(tfl_variant* v, int64_t number);
void tfl_variant_set_float(tfl_variant* v, float number);
void tfl_variant_set_double(tfl_variant* v, double number);
void tfl_variant_set_string(tfl_variant* v, const char* text);
void tfl_variant_set_string_aligned(tfl_variant* v, const char* padded);
void tfl_variant_set_string_ref(tfl_variant* v, char* heap_padded);
void tfl_variant_set_const_string(tfl_variant* v, uint16_t id, const char* text);
void tfl_variant_set_const_string_ref(tfl_variant* v, const tfl_string_ref* ref);
/* The immediate stores, each releasing the previous content first. */
void tfl_variant_set_undefined(tfl_variant* v);
void tfl_variant_set_null(tfl_variant* v);
void tfl_variant_set_boolean(tfl_variant* v, int on);
void tfl_variant_set_integer(tfl_variant* v, int32_t number);
void tfl_variant_set_int(tfl_variant* v, int32_t number);
void tfl_variant_set_uint(tfl_variant* v, uint32_t number);
void tfl_variant_set_infinity(tfl_variant* v, int32_t sign);
void tfl_variant_set_pointer(tfl_variant* v, int16_t object_type, void* object);
/* Takes over one reference the caller holds. */
void tfl_variant_set_object(tfl_variant* v, int16_t object_type, void* object);

/* What a pointer or object value's pointer leads to: 2 a play work, 1 another native record,
   3 anything else (0 outside the object types). */
int32_t tfl_variant_object_kind(int32_t object_type);
/* Releases an object by its object type; 1 when the value should then free the object's block. */
int tfl_variant_release_object(int16_t object_type, void* object);

/* Releases of object types owned by parts not built yet (the seam says once what it does not do). */
void tfl_text_record_release(void* record);
void tfl_text_record_copy(void* out, const void* record);
void tfl_getter_setter_release(void* record, int as3);
void tfl_action_stack_release(void* record);
void tfl_edit_text_release(void* record);
void tfl_closure_release(void* record);
/* -6 after dropping one of several references, 0 when the last went and the contents were released. */
int32_t tfl_counted_object_release(int16_t object_type, void* object);

/* ---- Numbers ------------------------------------------------------------------------------ */

/* The player's NaN patterns: the only stored floats and doubles the conversions take as NaN. */
#define TFL_NAN_BITS_F 0x7FC00000u
#define TFL_NAN_BITS_D 0x7FF8000000000000ull

/* 0 not an integer text, 1 an integer text, 2 one with a leading zero. */
int tfl_string_is_integer(const char* text);
int tfl_string_is_number(const char* text, int allow_exponent_minus);
float tfl_nan_f(void);
double tfl_nan_d(void);
int32_t tfl_variant_to_integer(const tfl_variant* v);
int64_t tfl_variant_to_s64(const tfl_variant* v);
float tfl_variant_to_f(const tfl_variant* v);
double tfl_variant_to_double(const tfl_variant* v);
int32_t tfl_variant_numeric_type(const tfl_variant* v);
int32_t tfl_variant_sign(const tfl_variant* v);
int tfl_variant_is_number_type(const tfl_variant* v);
int tfl_variant_is_integral(const tfl_variant* v, int32_t generation);
int tfl_variant_is_numeric(const tfl_variant* v, int32_t generation);
void tfl_variant_to_number(tfl_variant* dst, const tfl_variant* src, int32_t generation);
void tfl_variant_set_number_from_text(tfl_variant* dst, const char* text, int32_t generation);
/* Diagnostic names in a ring of eight 64-byte buffers (valid until the ring comes round). */
const char* tfl_variant_debug_name(const tfl_variant* v);
const char* tfl_variant_type_name(int32_t type, int32_t subtype);
const char* tfl_object_debug_name(const void* play_work);
/* The display name of a type code 0..18, null for others. */
const char* tfl_variant_display_name(int32_t type);

/* Instances of String, Boolean and Number (the classes' part): their primitive values. */
void* tfl_primitive_object_new(int16_t object_type, const tfl_variant* value);
const tfl_variant* tfl_number_object_value(void* object);
const char* tfl_string_object_value(void* object);
int tfl_boolean_object_value(void* object);
/* The String instance's toString (member 1152); -1 for any other object or member. */
int32_t tfl_primitive_object_call_member(void* object, uint16_t member_id, tfl_variant* result);

/* ---- Class data --------------------------------------------------------------------------- */

/* kind 2 or 3: that generation's name id; 0: generation 3's, else generation 2's (warned when none). */
uint16_t tfl_class_data_name_of_class(int32_t id, int32_t kind);
/* The name id for a generation without warnings; 0 when it has none. */
uint16_t tfl_class_data_name_id(int32_t id, int32_t generation);
int32_t tfl_class_data_class_of_name(uint32_t name_id, int qualified);
int32_t tfl_class_data_super_class(int32_t id, int32_t generation);
int tfl_class_data_is_subclass(int32_t ancestor, int32_t id, int32_t generation);
uint16_t tfl_class_data_package_of(int32_t id);
/* Bits 1 MovieClip, 2 Sprite, 4 containers, 8 interactive, 16 display objects. */
uint32_t tfl_class_data_flags(int32_t object_type, uint32_t mask);
/* The text id an Event constant name stands for, or -4 for a name that is no such constant. */
int32_t tfl_event_constant_text_id(uint16_t name_id);

/* ---- Texts -------------------------------------------------------------------------------- */

enum
{
    TFL_TO_STRING_ALLOW_ALLOC = 0x1,
    TFL_TO_STRING_WARN_TRUNCATE = 0x2,
    TFL_TO_STRING_LOCALE = 0x4,
    TFL_TO_STRING_AS_METHOD = 0x8
};

void tfl_variant_fixed_strings_init(void);
/* The padded text of a value: the buffer (cut to size), or a heap text the caller frees (no buffer,
   or with TFL_TO_STRING_ALLOW_ALLOC one that does not fit); null without a buffer and a text. */
char* tfl_variant_to_string(const tfl_variant* v, void* context, int32_t generation, char* buffer, int32_t size,
                            uint32_t flags);

/* ---- Arithmetic and comparison ------------------------------------------------------------ */

enum
{
    TFL_CALC_ADD = 1,
    TFL_CALC_SUB = 2,
    TFL_CALC_MUL = 3,
    TFL_CALC_DIV = 4,
    TFL_CALC_MOD = 5
};

/* A copy whose owned blocks are duplicated; an object value is held as a pointer. */
void tfl_variant_copy_clone(tfl_variant* dst, const tfl_variant* src);
void tfl_variant_calc(tfl_variant* result, const tfl_variant* left, const tfl_variant* right, int32_t op);
/* The script +: joins texts when either operand is a text, else adds. */
void tfl_variant_calc2(tfl_variant* result, const tfl_variant* left, const tfl_variant* right, int32_t generation,
                       int32_t op, void* context);

enum
{
    TFL_CMP_EQUALS = 0,
    TFL_CMP_STRICT_EQUALS = 1,
    TFL_CMP_LESS = 2,
    TFL_CMP_LESS_EQUALS = 3,
    TFL_CMP_GREATER = 4,
    TFL_CMP_GREATER_EQUALS = 5,
    TFL_CMP_NUMBER_EQUALS = 6
};

/* Writes an ordering number; returns 0, or -18 when a relational kind finds no ordering. */
int32_t tfl_variant_compare(int32_t* ordering, const tfl_variant* left, const tfl_variant* right, int32_t kind,
                            int32_t generation);
int tfl_variant_strict_equals(const tfl_variant* left, const tfl_variant* right, int32_t generation);
int32_t tfl_variant_compare_double(const tfl_variant* left, const tfl_variant* right);

/* ---- Truth values and text access -------------------------------------------------------- */

int tfl_variant_to_boolean(const tfl_variant* v);
int32_t tfl_variant_to_int_rounded(const tfl_variant* v);
const char* tfl_variant_get_text(const tfl_variant* v);
void tfl_variant_get_string_ref(const tfl_variant* v, tfl_string_ref* ref);
void tfl_variant_to_string_ref(const tfl_variant* v, int32_t generation, tfl_string_ref* ref, char* buffer,
                               int32_t size);
/* As above; a text too long for the buffer goes to a new heap block the caller frees. */
void tfl_variant_to_string_ref_alloc(const tfl_variant* v, int32_t generation, tfl_string_ref* ref, char* buffer,
                                     int32_t size);
char* tfl_variant_to_string_with_radix(const tfl_variant* v, char* buffer, int32_t size, int32_t radix);
int32_t tfl_variant_object_string(const tfl_variant* v, char* buffer, int32_t size);

OZV_EXTERN_C_END

#endif
