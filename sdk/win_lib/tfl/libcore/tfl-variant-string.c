/* The text of a script value in both presentation generations, delivered into the caller's buffer
   or as a new heap text, and the fixed texts every conversion shares. */
#include "sdk/win_lib/tfl/libcore/tfl-play.h"
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"

#include <string.h>

#define SCRATCH_SIZE 256

enum
{
    FIX_UNDEFINED,
    FIX_NULL,
    FIX_TRUE,
    FIX_FALSE,
    FIX_NAN,
    FIX_INFINITY,
    FIX_MINUS_INFINITY,
    FIX_TYPE_OBJECT,
    FIX_OBJECT_OBJECT,
    FIX_OBJECT_STAGE,
    FIX_TYPE_FUNCTION,
    FIX_FUNCTION_FUNCTION,
    FIX_ACTIVATION,
    FIX_CATCH,
    FIX_METHOD_CLOSURE,
    FIX_CLASS_BASE,
    FIX_COUNT
};

static const char* g_fixed[FIX_COUNT];

/* Literals as padded texts: word-aligned and zero-filled to their word end. */
#define PADDED(name, text)                                                                                            \
    static const union                                                                                                \
    {                                                                                                                 \
        uint32_t align;                                                                                               \
        char bytes[(sizeof text + 3) & ~3u];                                                                          \
    } name = {.bytes = text}

PADDED(kMinusInfinity, "-Infinity");
PADDED(kTypeObject, "[type Object]");
PADDED(kObjectObject, "[object Object]");
PADDED(kObjectStage, "[object Stage] ");
PADDED(kTypeFunction, "[type Function]");
PADDED(kFunctionFunction, "function Function() {}");
PADDED(kActivation, "[Activation]");
PADDED(kCatch, "[Catch]");
PADDED(kMethodClosure, "builtin.as$0::MethodClosure");
PADDED(kClassBase, "[ClassBase]");

void tfl_variant_fixed_strings_init(void)
{
    g_fixed[FIX_UNDEFINED] = tfl_string_def_get(524);
    g_fixed[FIX_NULL] = tfl_string_def_get(523);
    g_fixed[FIX_TRUE] = tfl_string_def_get(656);
    g_fixed[FIX_FALSE] = tfl_string_def_get(657);
    g_fixed[FIX_NAN] = tfl_string_def_get(516);
    g_fixed[FIX_INFINITY] = tfl_string_def_get(517);
    const char* const literals[] = {kMinusInfinity.bytes, kTypeObject.bytes,       kObjectObject.bytes,
                                    kObjectStage.bytes,   kTypeFunction.bytes,     kFunctionFunction.bytes,
                                    kActivation.bytes,    kCatch.bytes,            kMethodClosure.bytes,
                                    kClassBase.bytes};
    for (int i = 0; i < 10; ++i)
        g_fixed[FIX_MINUS_INFINITY + i] = tfl_str32_get_from_str(literals[i]);
}

const char* tfl_variant_fixed_string(int32_t which)
{
    return which >= 0 && which < FIX_COUNT ? g_fixed[which] : NULL;
}

/* The text chosen for a value: borrowed (fixed, the value's own, the scratch) or a heap text this
   conversion owns; a null text means none. */
typedef struct chosen
{
    const char* text;
    char* own;
} chosen;

static void format_double(char* out, double d)
{
    ozv_snprintf(out, SCRATCH_SIZE, "%g", d);
    if (strchr(out, 'e') == NULL)
        return;
    ozv_snprintf(out, SCRATCH_SIZE, "%f", d);
    char* point = strchr(out, '.');
    if (point == NULL)
        return;
    const char* p = point + 1;
    while (*p == '0')
        ++p;
    if (*p == 0)
        *point = 0;
}

static const char* class_text(char* scratch, const char* format, int32_t id)
{
    ozv_snprintf(scratch, SCRATCH_SIZE, format, tfl_string_def_get(tfl_class_data_name_of_class(id, 3)));
    return scratch;
}

static void unsupported(const tfl_variant* v)
{
    tfl_report_error("tfl-variant", "unknown variant (%#x:%#x:%#x) to make string.", (unsigned)v->type,
                     (unsigned)(uint16_t)v->subtype, (unsigned)v->value.u);
}

/* The generation 3 "[object Name]" of an object by the class its record says it is. */
static const char* class_name_form(const tfl_variant* v, char* scratch)
{
    int32_t type = v->subtype;
    if (tfl_variant_object_kind(type) == 2)
        type = ((const tfl_play_work*)v->value.p)->type;
    int32_t id = type + TFL_INSTANCE_CLASS_OFFSET;
    if ((id >= TFL_OBJ_CLASS_FIRST && id <= TFL_OBJ_CLASS_LAST) || id == 359)
        return class_text(scratch, "[object %s]", id);
    return NULL;
}

static int in_list(int32_t s, const uint16_t* list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (list[i] == s)
            return 1;
    return 0;
}

static void member_call_text(chosen* c, const tfl_variant* v, void* context, char* scratch)
{
    tfl_variant result;
    tfl_variant_init(&result);
    if (tfl_object_call_member(v->value.p, context, 1152, &result, tfl_layer_is_as3()) != 0)
        tfl_report_error("tfl-variant", "%s fail to make object string", tfl_variant_debug_name(v));
    if (result.type == TFL_VARIANT_POINTER || result.type == TFL_VARIANT_OBJECT)
        c->text = g_fixed[FIX_OBJECT_OBJECT];
    else if (result.type == TFL_VARIANT_STRING)
    {
        c->own = result.value.string;
        c->text = c->own;
        tfl_variant_init(&result);
    }
    else
        c->text = tfl_variant_to_string(&result, context, 2, scratch, SCRATCH_SIZE, TFL_TO_STRING_WARN_TRUNCATE);
    tfl_variant_free(&result);
}

static void object_text(chosen* c, const tfl_variant* v, void* context, int32_t generation, uint32_t flags,
                        char* scratch)
{
    int32_t s = v->subtype;
    if (s >= TFL_OBJ_CLASS_FIRST && s <= TFL_OBJ_CLASS_LAST)
    {
        c->text = generation == 3 ? class_text(scratch, "[class %s]", s) : g_fixed[FIX_TYPE_FUNCTION];
        return;
    }
    if (s == 366)
    {
        c->text = g_fixed[FIX_OBJECT_OBJECT];
        return;
    }
    if (s >= TFL_OBJ_SINGLETON_FIRST && s <= TFL_OBJ_LAST)
    {
        if (generation != 3)
            c->text = g_fixed[FIX_TYPE_OBJECT];
        else
            c->text = s == 359 ? g_fixed[FIX_OBJECT_STAGE] : class_text(scratch, "[class %s]", s);
        return;
    }
    if (v->value.p == NULL)
    {
        c->text = g_fixed[FIX_NULL];
        return;
    }
    static const uint16_t kMemberCall[] = {27, 32, 33, 41, 42, 44, 47, 52, 53, 64, 65, 66,
                                           72, 75, 77, 83, 84, 85, 87, 88, 128, 135, 161};
    static const uint16_t kDisplay[] = {28, 38, 82, 108, 109, 110, 169, 170};
    static const uint16_t kTypeObjectOnly[] = {29,  30,  35,  36,  37,  40,  43,  48,  49,  51,  58,  60,  61,
                                               67,  70,  76,  79,  80,  81,  86,  99,  100, 101, 102, 103, 104,
                                               105, 114, 115, 119, 120, 121, 133, 136, 141, 149, 158, 164, 165,
                                               168, 172, 173};
    switch (s)
    {
    case TFL_OBJ_FUNCTION_WITH_PROTOTYPE:
        c->text = g_fixed[FIX_TYPE_FUNCTION];
        return;
    case 39:
        c->text = g_fixed[FIX_OBJECT_OBJECT];
        return;
    case TFL_OBJ_CLOSURE:
        c->text = g_fixed[FIX_FUNCTION_FUNCTION];
        return;
    case TFL_OBJ_BOOLEAN:
        c->text = g_fixed[tfl_boolean_object_value(v->value.p) ? FIX_TRUE : FIX_FALSE];
        return;
    default:
        break;
    }
    if (in_list(s, kMemberCall, sizeof kMemberCall / sizeof kMemberCall[0]))
    {
        member_call_text(c, v, context, scratch);
        return;
    }
    if (in_list(s, kDisplay, sizeof kDisplay / sizeof kDisplay[0]))
    {
        const char* text = generation == 3 ? class_name_form(v, scratch) : NULL;
        if (text != NULL)
            c->text = text;
        else if ((flags & TFL_TO_STRING_AS_METHOD) != 0)
            c->text = g_fixed[FIX_TYPE_OBJECT];
        else if (((const tfl_play_work*)v->value.p)->type == s)
            c->text = tfl_play_work_path((const tfl_play_work*)v->value.p, scratch, SCRATCH_SIZE);
        else
            c->text = g_fixed[FIX_NULL];
        return;
    }
    if (in_list(s, kTypeObjectOnly, sizeof kTypeObjectOnly / sizeof kTypeObjectOnly[0]))
    {
        const char* text = generation == 3 ? class_name_form(v, scratch) : NULL;
        c->text = text != NULL ? text : g_fixed[FIX_TYPE_OBJECT];
        return;
    }
    /* Dates, regular expressions, XML, namespaces, qualified names, errors, proxies and movie
       classes have no records yet: no value can hold one. */
    unsupported(v);
}

static int choose(chosen* c, const tfl_variant* v, void* context, int32_t generation, char* buffer, int32_t size,
                  uint32_t flags, char* scratch, char** nested)
{
    c->text = NULL;
    c->own = NULL;
    switch (v->type)
    {
    case TFL_VARIANT_UNDEFINED:
        c->text = g_fixed[FIX_UNDEFINED];
        break;
    case TFL_VARIANT_NAN:
        c->text = g_fixed[FIX_NAN];
        break;
    case TFL_VARIANT_BOOLEAN:
        c->text = g_fixed[v->value.b != 0 ? FIX_TRUE : FIX_FALSE];
        break;
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_ARRAY_INDEX:
        ozv_snprintf(scratch, SCRATCH_SIZE, "%d", (int)v->value.i);
        c->text = scratch;
        break;
    case TFL_VARIANT_UINT:
        ozv_snprintf(scratch, SCRATCH_SIZE, "%u", (unsigned)v->value.u);
        c->text = scratch;
        break;
    case TFL_VARIANT_S64:
        ozv_snprintf(scratch, SCRATCH_SIZE, "%ld", (long)*v->value.s64); /* the formatter's %ld is 64-bit */
        c->text = scratch;
        break;
    case TFL_VARIANT_FLOAT:
        tfl_str32_format_float(scratch, SCRATCH_SIZE, v->value.f);
        c->text = scratch;
        break;
    case TFL_VARIANT_DOUBLE:
        format_double(scratch, *v->value.d);
        c->text = scratch;
        break;
    case TFL_VARIANT_STRING:
        c->text = v->value.string;
        break;
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        if (v->subtype == TFL_OBJ_NUMBER && v->value.p != NULL)
        {
            /* The wrapped value's text, delivered by the nested conversion, is the answer as it stands. */
            static const tfl_variant kUndefined = {0};
            const tfl_variant* inner = tfl_number_object_value(v->value.p);
            *nested = tfl_variant_to_string(inner != NULL ? inner : &kUndefined, context, generation, buffer, size,
                                            TFL_TO_STRING_WARN_TRUNCATE);
            return 1;
        }
        object_text(c, v, context, generation, flags, scratch);
        break;
    case TFL_VARIANT_INFINITY:
        c->text = g_fixed[v->value.i < 0 ? FIX_MINUS_INFINITY : FIX_INFINITY];
        break;
    case TFL_VARIANT_CONST_STRING:
        c->text = v->value.text != NULL ? v->value.text : tfl_string_def_get((uint16_t)v->subtype);
        break;
    case TFL_VARIANT_BUILT_IN_FUNCTION:
        c->text = g_fixed[generation == 3 ? FIX_FUNCTION_FUNCTION : FIX_TYPE_FUNCTION];
        break;
    case TFL_VARIANT_ACTIVATION:
        c->text = g_fixed[FIX_ACTIVATION];
        break;
    case TFL_VARIANT_CATCH:
        c->text = g_fixed[FIX_CATCH];
        break;
    case TFL_VARIANT_CLASS_BASE:
        c->text = g_fixed[FIX_CLASS_BASE];
        break;
    default:
        unsupported(v);
        break;
    }
    return 0;
}

static int32_t padded_size(const char* text)
{
    return ((int32_t)strlen(text) + 4) & ~3;
}

char* tfl_variant_to_string(const tfl_variant* v, void* context, int32_t generation, char* buffer, int32_t size,
                            uint32_t flags)
{
    char scratch[SCRATCH_SIZE];
    chosen c;
    char* nested = NULL;
    if (choose(&c, v, context, generation, buffer, size, flags, scratch, &nested))
        return nested;
    if (c.text == NULL)
    {
        if (buffer == NULL)
            return NULL;
        if (size >= 4)
            memset(buffer, 0, 4);
        else if (size > 0)
            buffer[0] = 0;
        return buffer;
    }
    if (buffer == NULL)
    {
        if (c.own != NULL)
        {
            tfl_str32_pad(c.own);
            return c.own;
        }
        return tfl_strdup(c.text);
    }
    if ((flags & TFL_TO_STRING_ALLOW_ALLOC) != 0)
    {
        if (c.own != NULL)
        {
            tfl_str32_pad(c.own);
            return c.own;
        }
        if (padded_size(c.text) >= size)
            return tfl_strdup(c.text);
    }
    if (c.text != buffer)
    {
        int32_t filled = tfl_str32_copy(buffer, c.text, size, NULL);
        if ((flags & TFL_TO_STRING_WARN_TRUNCATE) != 0 && filled >= size)
            tfl_report_warning("tfl-variant", "string is too long(%d/%d) to copy [%s]\n", (int)padded_size(c.text),
                               (int)size, c.text);
    }
    if (c.own != NULL)
        tfl_free(c.own);
    return buffer;
}
