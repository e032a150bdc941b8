/* Short texts that tell a script value's type and, for objects, which object it is; made for the
   player's messages in a ring of eight 64-byte buffers. */
#include "sdk/win_lib/tfl/libcore/tfl-play.h"
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"

#include <string.h>

#define RING_SIZE 8
#define NAME_SIZE 64

static char g_ring[RING_SIZE][NAME_SIZE];
static uint32_t g_ring_index;

static char* next_buffer(void)
{
    char* buffer = g_ring[g_ring_index & (RING_SIZE - 1)];
    g_ring_index = (g_ring_index + 1) & (RING_SIZE - 1);
    return buffer;
}

static const char* const kDisplayNames[TFL_VARIANT_TYPE_COUNT] = {
    "undefined", "NaN",    "boolean",  "integer",  "s64",       "float",           "double",
    "string",    "pointer", "object",  "Infinity", "constString", "builtInFunction", "activation",
    "catch",     "int",    "uint",     "ClassBase", "int(arrayindex)",
};

/* Object types 0..25, then the packages 368..371. */
static const char* const kObjectNames[30] = {
    "undefined",  "tflText",  "tflRect",  "tflShape",  "tflDrag",  "tflMatrix",
    "tflPoint",   "tflGetterSetterFunction", "tflFunctionWithPrototype", "tflColorTransform",
    "tflEventListenerList", "tflABCGetterSetterFunction", "tflMatrix44", "tflPoint4",
    "tflPerspectiveProjection", "tflColorMatrix", "tflUserParams", "tflEditText", "tflActionStack",
    "tflDropShadow", "tflBevel", "tflTextMaxData", "tflBlur", "tflBitmapInfo", "tflGlow",
    "tflDisplacementMap", "display_P", "geom_P", "filtesr_P", "external_P",
};

const char* tfl_variant_display_name(int32_t type)
{
    return type >= 0 && type < TFL_VARIANT_TYPE_COUNT ? kDisplayNames[type] : NULL;
}

/* The name of an object type; code is the type code printed for unknown ones. */
static const char* object_type_name(int32_t code, int32_t type)
{
    if (type >= 0 && type <= 25)
        return kObjectNames[type];
    if (type >= TFL_OBJ_PACKAGE_FIRST && type <= TFL_OBJ_LAST)
        return kObjectNames[type - 342];
    const char* suffix = NULL;
    int32_t id = 0;
    if (type >= 27 && type <= 192)
    {
        id = type + TFL_INSTANCE_CLASS_OFFSET;
        suffix = "W";
    }
    else if (type >= TFL_OBJ_CLASS_FIRST && type <= TFL_OBJ_CLASS_LAST)
    {
        id = type;
        suffix = "C";
    }
    else if (type >= TFL_OBJ_SINGLETON_FIRST && type < TFL_OBJ_PACKAGE_FIRST)
    {
        id = type;
        suffix = "O";
    }
    char* out = next_buffer();
    uint16_t name_id = suffix != NULL ? tfl_class_data_name_id(id, tfl_layer_is_as3() ? 3 : 2) : 0;
    if (name_id != 0)
        ozv_snprintf(out, NAME_SIZE, "%s_%s", tfl_string_def_get(name_id), suffix);
    else
        ozv_snprintf(out, NAME_SIZE, "(???:%d:%d)", (int)code, (int)type);
    return out;
}

const char* tfl_variant_type_name(int32_t type, int32_t subtype)
{
    if (type == TFL_VARIANT_POINTER || type == TFL_VARIANT_OBJECT)
        return object_type_name(type, subtype);
    if (type >= 0 && type < TFL_VARIANT_TYPE_COUNT)
        return kDisplayNames[type];
    char* out = next_buffer();
    ozv_snprintf(out, NAME_SIZE, "(???:%d:%d)", (int)type, (int)subtype);
    return out;
}

/* The play work text; value_type < 0 for a record on its own, mark 'P', 'O' or '-'. */
static const char* play_work_name(const tfl_play_work* work, int32_t value_type, char mark)
{
    char* out = next_buffer();
    int differs = value_type >= 0 && work->type != value_type;
    const char* name = object_type_name(8, work->type);
    int n = ozv_snprintf(out, NAME_SIZE, "%s%s(%c:%d:%p)", differs ? "???" : "", name, mark, (int)work->type,
                         (const void*)work);
    if (differs || work->depth < 0 || n <= 0 || n >= NAME_SIZE)
        return out;
    if (work->type >= 27 && work->type <= 192 && tfl_class_data_flags(work->type, 16) != 0)
    {
        char number[32];
        const char* instance = (work->flags & TFL_PW_NAMED) != 0 || work->depth != 0
                                   ? tfl_play_work_name_text(work, number, sizeof number)
                                   : "_root";
        ozv_snprintf(out + n - 1, NAME_SIZE - (n - 1), ":%d:%s)", (int)work->depth, instance);
    }
    return out;
}

const char* tfl_object_debug_name(const void* record)
{
    if (record == NULL)
        return "NullVariant";
    return play_work_name((const tfl_play_work*)record, -1, '-');
}

const char* tfl_variant_debug_name(const tfl_variant* v)
{
    if (v == NULL)
        return "NullVariant";
    char* out;
    switch (v->type)
    {
    case TFL_VARIANT_UNDEFINED:
    case TFL_VARIANT_NAN:
        return kDisplayNames[v->type];
    case TFL_VARIANT_INFINITY:
        if (v->value.i == 0)
            break;
        return v->value.i < 0 ? "-Infinity" : "Infinity";
    case TFL_VARIANT_BUILT_IN_FUNCTION:
    {
        const char* owner = object_type_name(8, (int32_t)(v->value.u >> 16));
        out = next_buffer();
        ozv_snprintf(out, NAME_SIZE, "%s.%s", owner, tfl_string_def_get((uint16_t)(v->value.u & 0xFFFFu)));
        return out;
    }
    case TFL_VARIANT_CLASS_BASE:
    {
        out = next_buffer();
        uint16_t name_id = v->value.i >= TFL_OBJ_CLASS_FIRST && v->value.i <= TFL_OBJ_CLASS_LAST
                               ? tfl_class_data_name_id(v->value.i, tfl_layer_is_as3() ? 3 : 2)
                               : 0;
        if (v->value.i >= TFL_OBJ_CLASS_FIRST && v->value.i <= TFL_OBJ_CLASS_LAST)
            ozv_snprintf(out, NAME_SIZE, "%s(%s:%d)", "ClassBase", name_id != 0 ? tfl_string_def_get(name_id) : "",
                         (int)v->value.i);
        else
            ozv_snprintf(out, NAME_SIZE, "%s(???:%d)", "ClassBase", (int)v->value.i);
        return out;
    }
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
    {
        char mark = v->type == TFL_VARIANT_POINTER ? 'P' : 'O';
        if (v->subtype == 0 && v->value.p == NULL)
            return "null";
        if (tfl_variant_object_kind(v->subtype) == 2 && v->value.p != NULL)
            return play_work_name((const tfl_play_work*)v->value.p, v->subtype, mark);
        const char* name = object_type_name(v->type, v->subtype);
        if (v->value.p == NULL && strncmp(name, "(???", 4) == 0)
            return "null";
        if ((v->subtype < TFL_OBJ_CLASS_FIRST && v->subtype != TFL_OBJ_AS3_CLASS) || v->subtype > TFL_OBJ_LAST)
        {
            out = next_buffer();
            ozv_snprintf(out, NAME_SIZE, "%s(%c:%d:%p)", name, mark, (int)v->subtype, v->value.p);
            return out;
        }
        return name;
    }
    default:
        if (v->type < 0 || v->type >= TFL_VARIANT_TYPE_COUNT)
        {
            out = next_buffer();
            ozv_snprintf(out, NAME_SIZE, "(???:%d:%d:%#x)", (int)v->type, (int)v->subtype, (unsigned)v->value.u);
            return out;
        }
        break;
    }
    out = next_buffer();
    char* text = next_buffer();
    tfl_variant_to_string(v, NULL, tfl_layer_is_as3() ? 3 : 2, text, NAME_SIZE, 0);
    ozv_snprintf(out, NAME_SIZE, "%s(%s)", kDisplayNames[v->type], text);
    return out;
}
