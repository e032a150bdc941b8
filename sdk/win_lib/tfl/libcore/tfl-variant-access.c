/* Small conversions the interpreters call all the time: truth values, rounded integers, the text of
   string-like values without converting, texts as string references, digits in a radix and the
   object text of an object. */
#include "sdk/win_lib/tfl/libcore/tfl-play.h"
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#include <math.h>
#include <string.h>

static int is_object(const tfl_variant* v)
{
    return v->type == TFL_VARIANT_POINTER || v->type == TFL_VARIANT_OBJECT;
}

static const char* const_text(const tfl_variant* v)
{
    return v->value.text != NULL ? v->value.text : tfl_string_def_get((uint16_t)v->subtype);
}

int tfl_variant_to_boolean(const tfl_variant* v)
{
    switch (v->type)
    {
    case TFL_VARIANT_BOOLEAN:
        return v->value.b != 0;
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_UINT:
        return v->value.i != 0;
    case TFL_VARIANT_S64:
        return *v->value.s64 != 0;
    case TFL_VARIANT_FLOAT:
        return v->value.f != 0.0f || v->value.f != v->value.f;
    case TFL_VARIANT_DOUBLE:
        return *v->value.d != 0.0 || *v->value.d != *v->value.d;
    case TFL_VARIANT_STRING:
        return v->value.string != NULL && v->value.string[0] != 0;
    case TFL_VARIANT_CONST_STRING:
        if (v->subtype == TFL_CONST_EMPTY)
            return 0;
        if ((uint16_t)v->subtype >= 256)
            return 1;
        return v->value.text != NULL && v->value.text[0] != 0;
    case TFL_VARIANT_INFINITY:
    case TFL_VARIANT_BUILT_IN_FUNCTION:
    case TFL_VARIANT_ACTIVATION:
    case TFL_VARIANT_CATCH:
        return 1;
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
    {
        if (v->subtype >= TFL_OBJ_CLASS_FIRST && v->subtype <= TFL_OBJ_LAST)
            return 1;
        if (v->value.p == NULL)
            return 0;
        if (v->subtype == TFL_OBJ_STRING)
        {
            const char* text = tfl_string_object_value(v->value.p);
            return text != NULL && text[0] != 0;
        }
        if (v->subtype == TFL_OBJ_BOOLEAN)
            return tfl_boolean_object_value(v->value.p);
        if (v->subtype == TFL_OBJ_NUMBER)
        {
            const tfl_variant* inner = tfl_number_object_value(v->value.p);
            return inner != NULL && tfl_variant_to_boolean(inner);
        }
        return 1;
    }
    default:
        return 0;
    }
}

static int32_t low32(int64_t n)
{
    return (int32_t)(uint32_t)(uint64_t)n;
}

static int32_t rounded(double d)
{
    double r = nearbyint(d);
    return r >= -9223372036854775808.0 && r < 9223372036854775808.0 ? low32((int64_t)r) : 0;
}

static int32_t text_rounded(const char* text)
{
    if (text == NULL)
        return 0;
    if (tfl_string_is_integer(text))
        return low32(ozv_strtoll(text, NULL, 10));
    if (tfl_string_is_number(text, !tfl_layer_is_as3()))
        return rounded((double)(float)ozv_strtod(text, NULL));
    return 0;
}

int32_t tfl_variant_to_int_rounded(const tfl_variant* v)
{
    switch (v->type)
    {
    case TFL_VARIANT_UNDEFINED:
    case TFL_VARIANT_NAN:
    case TFL_VARIANT_INFINITY:
        return 0;
    case TFL_VARIANT_BOOLEAN:
        return v->value.b != 0;
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_UINT:
        return v->value.i;
    case TFL_VARIANT_S64:
        return low32(*v->value.s64);
    case TFL_VARIANT_FLOAT:
        return rounded(v->value.f);
    case TFL_VARIANT_DOUBLE:
        return rounded(*v->value.d);
    case TFL_VARIANT_STRING:
        return text_rounded(v->value.string);
    case TFL_VARIANT_CONST_STRING:
        return (uint16_t)v->subtype >= 256 ? 0 : text_rounded(const_text(v));
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        if (v->value.p == NULL)
            return 0;
        if (v->subtype == TFL_OBJ_STRING)
            return text_rounded(tfl_string_object_value(v->value.p));
        if (v->subtype == TFL_OBJ_BOOLEAN)
            return tfl_boolean_object_value(v->value.p) ? 1 : 0;
        if (v->subtype == TFL_OBJ_NUMBER)
        {
            const tfl_variant* inner = tfl_number_object_value(v->value.p);
            return inner != NULL ? low32(tfl_variant_to_s64(inner)) : 0;
        }
        return 0;
    default:
        tfl_report_fatal("tfl-variant", "unknown variant type(%d) to make s64.", (int)v->type);
        return 0;
    }
}

const char* tfl_variant_get_text(const tfl_variant* v)
{
    if (v->type == TFL_VARIANT_STRING)
        return v->value.string;
    if (v->type == TFL_VARIANT_CONST_STRING)
        return const_text(v);
    if (is_object(v) && v->subtype == TFL_OBJ_STRING && v->value.p != NULL)
        return tfl_string_object_value(v->value.p);
    return NULL;
}

void tfl_variant_get_string_ref(const tfl_variant* v, tfl_string_ref* ref)
{
    ref->text = tfl_variant_get_text(v);
    ref->id = v->type == TFL_VARIANT_CONST_STRING ? (uint16_t)v->subtype : 0;
    ref->flag = 0;
}

/* Copies a text for a string reference: into the buffer, or with alloc into a heap block when its
   padded size is not below the buffer's. */
static const char* copy_text(const char* text, char* buffer, int32_t size, int alloc)
{
    int32_t padded = ((int32_t)strlen(text) + 4) & ~3;
    if (alloc && padded >= size)
        return tfl_strdup(text);
    tfl_str32_copy(buffer, text, size, NULL);
    return buffer;
}

static void to_string_ref(const tfl_variant* v, int32_t generation, tfl_string_ref* ref, char* buffer, int32_t size,
                          int alloc)
{
    if (v->type == TFL_VARIANT_CONST_STRING)
    {
        ref->id = (uint16_t)v->subtype;
        if (v->value.text != NULL)
            ref->text = copy_text(v->value.text, buffer, size, alloc);
        else if (alloc)
            ref->text = NULL;
        return;
    }
    ref->id = 0;
    const char* text = NULL;
    if (v->type == TFL_VARIANT_STRING)
        text = v->value.string != NULL ? v->value.string : "";
    else if (is_object(v) && v->subtype == TFL_OBJ_STRING && v->value.p != NULL)
        text = tfl_string_object_value(v->value.p);
    if (text != NULL)
    {
        ref->text = copy_text(text, buffer, size, alloc);
        return;
    }
    uint32_t flags = TFL_TO_STRING_WARN_TRUNCATE | (alloc ? TFL_TO_STRING_ALLOW_ALLOC : 0u);
    ref->text = tfl_variant_to_string(v, NULL, generation, buffer, size, flags);
}

void tfl_variant_to_string_ref(const tfl_variant* v, int32_t generation, tfl_string_ref* ref, char* buffer,
                               int32_t size)
{
    if (((uintptr_t)buffer & 3u) != 0)
        ozv_log_fatal("tfl-variant", "%s %p", tfl_variant_debug_name(v), (void*)buffer);
    to_string_ref(v, generation, ref, buffer, size, 0);
}

void tfl_variant_to_string_ref_alloc(const tfl_variant* v, int32_t generation, tfl_string_ref* ref, char* buffer,
                                     int32_t size)
{
    to_string_ref(v, generation, ref, buffer, size, 1);
}

static int number_of(const tfl_variant* v, int64_t* magnitude, int* negative, uint64_t* unsigned_value)
{
    *negative = 0;
    *unsigned_value = 0;
    switch (v->type)
    {
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_INT:
        *magnitude = v->value.i;
        return 1;
    case TFL_VARIANT_UINT:
        *magnitude = v->value.u;
        return 1;
    case TFL_VARIANT_S64:
        *magnitude = *v->value.s64;
        return 1;
    case TFL_VARIANT_FLOAT:
    case TFL_VARIANT_DOUBLE:
    {
        float f = v->type == TFL_VARIANT_FLOAT ? v->value.f : (float)*v->value.d;
        double m = floor(fabs((double)f));
        int64_t n = m < 9223372036854775808.0 ? (int64_t)m : INT64_MAX;
        *magnitude = f < 0 ? -n : n;
        return 1;
    }
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        if (v->subtype == TFL_OBJ_NUMBER && v->value.p != NULL)
        {
            const tfl_variant* inner = tfl_number_object_value(v->value.p);
            return inner != NULL && number_of(inner, magnitude, negative, unsigned_value);
        }
        return 0;
    default:
        return 0;
    }
}

char* tfl_variant_to_string_with_radix(const tfl_variant* v, char* buffer, int32_t size, int32_t radix)
{
    int64_t n;
    int negative;
    uint64_t unused;
    if (!number_of(v, &n, &negative, &unused))
        return NULL;
    _Alignas(4) char work[260];
    memset(work, 0, sizeof work);
    if (radix < 2)
        radix = 2; /* a radix below 2 would never end */
    if (n == 0)
        work[0] = '0';
    else
    {
        uint64_t m = n < 0 ? (uint64_t)0 - (uint64_t)n : (uint64_t)n;
        char digits[70];
        int count = 0;
        while (m != 0 && count < 70)
        {
            uint32_t d = (uint32_t)(m % (uint64_t)radix);
            digits[count++] = (char)(d < 10 ? '0' + d : 'a' + (d - 10));
            m /= (uint64_t)radix;
        }
        int k = 0;
        if (n < 0)
            work[k++] = '-';
        while (count > 0 && k < 255)
            work[k++] = digits[--count];
    }
    if (buffer == NULL)
        return tfl_strdup(work);
    int32_t needed = (int32_t)strlen(work) + 1;
    if (tfl_str32_copy(buffer, work, size, NULL) >= size && needed > size)
        tfl_report_warning("tfl-variant", "tfl_variant_to_string_with_radix work size error(%d/%d)", (int)needed,
                           (int)size);
    return buffer;
}

int32_t tfl_variant_object_string(const tfl_variant* v, char* buffer, int32_t size)
{
    int32_t id = 0;
    if (is_object(v))
    {
        int32_t type = v->subtype;
        if (tfl_variant_object_kind(type) == 2 && v->value.p != NULL)
            type = ((const tfl_play_work*)v->value.p)->type;
        id = type >= TFL_OBJ_CLASS_FIRST ? type : type + TFL_INSTANCE_CLASS_OFFSET;
    }
    if (!((id >= TFL_OBJ_CLASS_FIRST && id <= TFL_OBJ_CLASS_LAST) || id == 359))
        return TFL_ERR_NOT_FOUND;
    _Alignas(4) char text[256];
    ozv_snprintf(text, sizeof text, "[object %s]", tfl_string_def_get(tfl_class_data_name_id(id, 3)));
    tfl_str32_copy(buffer, text, size, NULL);
    return 0;
}
