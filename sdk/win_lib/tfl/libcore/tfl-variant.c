/* The script value record: release by type, the NaN serial and the set operations. */
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include "sdk/win_lib/tfl/libcore/tfl-geom.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <string.h>

static uint16_t g_nan_serial;

uint16_t tfl_variant_next_nan_serial(void)
{
    uint16_t serial = g_nan_serial;
    g_nan_serial = (uint16_t)(serial + 2);
    return serial;
}

/* One byte per object type 0..371: 2 play work, 1 native record, 3 other. */
static uint8_t g_kinds[TFL_OBJ_LAST + 1];

static void kinds_init(void)
{
    static const uint16_t kPlayWork[] = {27, 28, 29, 32, 33, 34, 38, 41, 42, 43, 44, 45, 46, 47, 48, 51, 52, 53,
                                         57, 58, 64, 65, 66, 67, 70, 72, 74, 75, 76, 77, 79, 80, 81, 82, 83, 84,
                                         85, 86, 87, 88, 108, 109, 110, 121, 128, 135, 141, 143, 144, 145, 149, 152,
                                         153, 156, 158, 161, 164, 169, 170, 172, 173, 192, 360, 369};
    static const uint16_t kNative[] = {0,  1,  2,  3,  4,  5,  6,  7,  9,   10,  11,  12,  13,  14,  15,  17,
                                       19, 20, 22, 24, 25, 26, 30, 31, 35,  40,  60,  61,  78,  99,  101, 102,
                                       104, 105, 114, 116, 120, 126, 133, 136, 137, 168};
    memset(g_kinds, 3, sizeof g_kinds);
    for (size_t i = 0; i < sizeof kPlayWork / sizeof kPlayWork[0]; ++i)
        g_kinds[kPlayWork[i]] = 2;
    for (size_t i = 0; i < sizeof kNative / sizeof kNative[0]; ++i)
        g_kinds[kNative[i]] = 1;
}

int32_t tfl_variant_object_kind(int32_t object_type)
{
    if (object_type < 0 || object_type > TFL_OBJ_LAST)
        return 0;
    if (g_kinds[0] == 0)
        kinds_init();
    return g_kinds[object_type];
}

static int in_list(int32_t type, const uint16_t* list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (list[i] == type)
            return 1;
    return 0;
}
#define IN(type, list) in_list(type, list, sizeof list / sizeof list[0])

int tfl_variant_release_object(int16_t type, void* object)
{
    static const uint16_t kCounted[] = {8,   10,  30,  31,  35,  40,  60,  61,  99,  101, 102, 103, 104,
                                        105, 114, 115, 116, 120, 124, 125, 126, 133, 136, 137, 168};
    static const uint16_t kPlayWork[] = {27,  28,  29,  32,  33,  34,  36,  38,  39,  41,  42,  43,  44,  45,  46,
                                         47,  48,  51,  52,  53,  57,  58,  64,  65,  66,  67,  70,  72,  74,  75,
                                         76,  77,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  108, 109, 110,
                                         121, 128, 135, 138, 141, 142, 143, 144, 145, 149, 152, 153, 156, 158, 161,
                                         164, 169, 170, 172, 173, 179, 192};
    switch (type)
    {
    case TFL_OBJ_RECT:
    case TFL_OBJ_POINT4:
        memset(object, 0, 16);
        return 1;
    case TFL_OBJ_DRAG:
        tfl_clear32(object);
        return 1;
    case TFL_OBJ_MATRIX:
        tfl_matrix_identity((tfl_matrix*)object);
        return 1;
    case TFL_OBJ_POINT:
        tfl_point_setXY((tfl_point*)object, 0.0f, 0.0f);
        return 1;
    case TFL_OBJ_COLOR_TRANSFORM:
        tfl_color_transform_identity((tfl_color_transform*)object);
        return 1;
    case TFL_OBJ_MATRIX44:
        tfl_matrix44_identity((tfl_matrix44*)object);
        return 1;
    case TFL_OBJ_PERSPECTIVE:
        tfl_perspective_free_chain((tfl_perspective*)object);
        return 1;
    case 15: case 16: case 19: case 20: case 21: case 22: case 23: case 24: case 25:
        return 1;
    case TFL_OBJ_TEXT:
        tfl_text_record_release(object);
        return 1;
    case TFL_OBJ_GETTER_SETTER:
    case TFL_OBJ_ABC_GETTER_SETTER:
        tfl_getter_setter_release(object, type == TFL_OBJ_ABC_GETTER_SETTER);
        return 1;
    case TFL_OBJ_EDIT_TEXT:
        tfl_edit_text_release(object);
        return 1;
    case TFL_OBJ_ACTION_STACK:
        tfl_action_stack_release(object);
        return 1;
    case TFL_OBJ_VECTOR_CLASS:
        tfl_variant_free((tfl_variant*)object);
        return 1;
    case TFL_OBJ_SHAPE:
        tfl_shape_release(object);
        return 0;
    case TFL_OBJ_UNNAMED_NATIVE:
        tfl_free_if(object);
        return 0;
    case TFL_OBJ_CLOSURE:
        tfl_closure_release(object);
        return 0;
    default:
        break;
    }
    if (IN(type, kCounted))
        return tfl_counted_object_release(type, object) == 0;
    if (IN(type, kPlayWork))
    {
        tfl_play_work_release((tfl_play_work*)object);
        return 0;
    }
    tfl_report_fatal("tfl-variant", "unknown variant object type(%d) to free.", (int)type);
    return 1;
}

int32_t tfl_variant_release(tfl_variant* v)
{
    switch (v->type)
    {
    case TFL_VARIANT_UNDEFINED:
    case TFL_VARIANT_POINTER:
        return 0;
    case TFL_VARIANT_OBJECT:
        if (v->value.p != NULL && tfl_variant_release_object(v->subtype, v->value.p))
            tfl_free(v->value.p);
        return 0;
    case TFL_VARIANT_S64:
    case TFL_VARIANT_DOUBLE:
    case TFL_VARIANT_STRING:
        if (v->value.p != NULL)
            tfl_free(v->value.p);
        return 0;
    default:
        if (v->type < 0 || v->type >= TFL_VARIANT_TYPE_COUNT)
        {
            tfl_report_fatal("tfl-variant", "unknown variant type(%d) to free.", (int)v->type);
            return -1;
        }
        return 0;
    }
}

void tfl_variant_free(tfl_variant* v)
{
    if (tfl_variant_release(v) != 0)
        return;
    tfl_variant_init(v);
}

static void store(tfl_variant* v, int16_t type, int16_t subtype)
{
    v->type = type;
    v->subtype = subtype;
    v->value.p = NULL;
}

/* Release of the old content unless it already has the type. */
static void retype(tfl_variant* v, int16_t type)
{
    if (v->type != type)
    {
        tfl_variant_release(v);
        store(v, type, 0);
    }
}

void tfl_variant_set_nan(tfl_variant* v)
{
    retype(v, TFL_VARIANT_NAN);
    v->subtype = (int16_t)tfl_variant_next_nan_serial();
    v->value.p = NULL;
}

void tfl_variant_set_s64(tfl_variant* v, int64_t number)
{
    if (v->type != TFL_VARIANT_S64 || v->value.s64 == NULL)
    {
        retype(v, TFL_VARIANT_S64);
        v->value.s64 = (int64_t*)tfl_malloc(8);
        if (v->value.s64 == NULL)
        {
            store(v, TFL_VARIANT_UNDEFINED, 0);
            return;
        }
    }
    *v->value.s64 = number;
}

void tfl_variant_set_double(tfl_variant* v, double number)
{
    if (v->type != TFL_VARIANT_DOUBLE || v->value.d == NULL)
    {
        retype(v, TFL_VARIANT_DOUBLE);
        v->value.d = (double*)tfl_malloc(8);
        if (v->value.d == NULL)
        {
            store(v, TFL_VARIANT_UNDEFINED, 0);
            return;
        }
    }
    *v->value.d = number;
}

void tfl_variant_set_float(tfl_variant* v, float number)
{
    uint32_t bits;
    memcpy(&bits, &number, 4);
    if (bits == 0x7FC00000u)
    {
        tfl_variant_set_nan(v);
        return;
    }
    if (bits == 0x7F800000u || bits == 0xFF800000u)
    {
        tfl_variant_set_infinity(v, bits == 0x7F800000u ? 1 : -1);
        return;
    }
    retype(v, TFL_VARIANT_FLOAT);
    v->subtype = 0;
    v->value.p = NULL;
    v->value.f = number;
}

static void set_text(tfl_variant* v, const char* text, int padded)
{
    if (v->type == TFL_VARIANT_STRING && v->value.string != NULL && text != NULL)
    {
        if (padded ? tfl_str32_equal(v->value.string, text) : strcmp(v->value.string, text) == 0)
            return;
    }
    tfl_variant_release(v);
    store(v, TFL_VARIANT_STRING, 0);
    if (text != NULL)
        v->value.string = padded ? tfl_strdup_padded(text) : tfl_strdup(text);
}

void tfl_variant_set_string(tfl_variant* v, const char* text)
{
    set_text(v, text, 0);
}

void tfl_variant_set_string_aligned(tfl_variant* v, const char* padded)
{
    set_text(v, padded, 1);
}

void tfl_variant_set_string_ref(tfl_variant* v, char* heap_padded)
{
    if (((uintptr_t)heap_padded & 3u) != 0)
        tfl_report_fatal("tfl-variant", "tfl_variant_set_string_ref(%#lx:%s) address err.",
                         (unsigned long)(uintptr_t)heap_padded, heap_padded);
    tfl_variant_release(v);
    store(v, TFL_VARIANT_STRING, 0);
    v->value.string = heap_padded;
}

void tfl_variant_set_const_string(tfl_variant* v, uint16_t id, const char* text)
{
    tfl_variant_release(v);
    store(v, TFL_VARIANT_CONST_STRING, (int16_t)id);
    v->value.text = text;
}

void tfl_variant_set_const_string_ref(tfl_variant* v, const tfl_string_ref* ref)
{
    tfl_variant_set_const_string(v, ref->id, ref->text);
}

static void set_immediate(tfl_variant* v, int16_t type, int16_t subtype)
{
    tfl_variant_release(v);
    store(v, type, subtype);
}

void tfl_variant_set_undefined(tfl_variant* v)
{
    set_immediate(v, TFL_VARIANT_UNDEFINED, 0);
}

void tfl_variant_set_null(tfl_variant* v)
{
    set_immediate(v, TFL_VARIANT_POINTER, TFL_OBJ_NONE);
}

void tfl_variant_set_boolean(tfl_variant* v, int on)
{
    set_immediate(v, TFL_VARIANT_BOOLEAN, 0);
    v->value.u = on ? 1u : 0u;
}

void tfl_variant_set_integer(tfl_variant* v, int32_t number)
{
    set_immediate(v, TFL_VARIANT_INTEGER, 0);
    v->value.i = number;
}

void tfl_variant_set_int(tfl_variant* v, int32_t number)
{
    set_immediate(v, TFL_VARIANT_INT, 0);
    v->value.i = number;
}

void tfl_variant_set_uint(tfl_variant* v, uint32_t number)
{
    set_immediate(v, TFL_VARIANT_UINT, 0);
    v->value.u = number;
}

void tfl_variant_set_infinity(tfl_variant* v, int32_t sign)
{
    set_immediate(v, TFL_VARIANT_INFINITY, 0);
    v->value.i = sign < 0 ? -1 : 1;
}

void tfl_variant_set_pointer(tfl_variant* v, int16_t object_type, void* object)
{
    set_immediate(v, TFL_VARIANT_POINTER, object_type);
    v->value.p = object;
}

void tfl_variant_set_object(tfl_variant* v, int16_t object_type, void* object)
{
    set_immediate(v, TFL_VARIANT_OBJECT, object_type);
    v->value.p = object;
}
