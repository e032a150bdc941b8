/* Numbers out of script values: the per-type conversions to integer, s64, float and double, the
   numeric type and sign, the number judgements, and the conversion into a number value. Values are
   read in place; only an ActionScript 3 text that ends in blanks is trimmed on a private copy. */
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

#include <math.h>
#include <string.h>

float tfl_nan_f(void)
{
    uint32_t bits = TFL_NAN_BITS_F;
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

double tfl_nan_d(void)
{
    uint64_t bits = TFL_NAN_BITS_D;
    double d;
    memcpy(&d, &bits, 8);
    return d;
}

static int is_player_nan_f(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, 4);
    return bits == TFL_NAN_BITS_F;
}

static int is_player_nan_d(double d)
{
    uint64_t bits;
    memcpy(&bits, &d, 8);
    return bits == TFL_NAN_BITS_D;
}

/* ---- Text tests --------------------------------------------------------------------------- */

static int is_digit(char c)
{
    return c >= '0' && c <= '9';
}

int tfl_string_is_integer(const char* text)
{
    if (text == NULL)
        return 0;
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    if (!is_digit(*p))
        return 0;
    const char* first = p;
    while (is_digit(*p))
        ++p;
    if (*p != 0)
        return 0;
    return (*first == '0' && p - first > 1) ? 2 : 1;
}

int tfl_string_is_number(const char* text, int allow_exponent_minus)
{
    if (text == NULL || *text == 0)
        return 0;
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0, points = 0;
    for (; *p != 0 && *p != 'e' && *p != 'E'; ++p)
    {
        if (is_digit(*p))
            ++digits;
        else if (*p == '.' && points == 0)
            ++points;
        else
            return 0;
    }
    if (digits == 0)
        return 0;
    if (*p == 0)
        return 1;
    ++p; /* the exponent mark */
    if (*p == 0)
        return 1;
    if (*p == '+' || *p == '-')
    {
        char sign = *p++;
        if (*p == 0)
            return sign == '+' || allow_exponent_minus;
    }
    if (!is_digit(*p))
        return 0;
    while (is_digit(*p))
        ++p;
    return *p == 0;
}

/* ---- Reading texts ------------------------------------------------------------------------ */

enum
{
    TEXT_NONE,
    TEXT_INTEGER,
    TEXT_NUMBER
};

typedef struct text_read
{
    const char* text;
    char* copy;
    int kind;
    int leading_zero;
    int skipped;
} text_read;

/* The text a value carries for number purposes; *has is 0 when the value carries none. */
static const char* value_text(const tfl_variant* v, int* has)
{
    *has = 1;
    if (v->type == TFL_VARIANT_STRING)
        return v->value.string;
    if (v->type == TFL_VARIANT_CONST_STRING && (uint16_t)v->subtype < 256)
        return v->value.text != NULL ? v->value.text : tfl_string_def_get((uint16_t)v->subtype);
    if ((v->type == TFL_VARIANT_POINTER || v->type == TFL_VARIANT_OBJECT) && v->subtype == TFL_OBJ_STRING &&
        v->value.p != NULL)
        return tfl_string_object_value(v->value.p);
    *has = 0;
    return NULL;
}

/* Classifies a text; with trim (the integer and float conversions) leading blanks are skipped and,
   under ActionScript 3, trailing blanks cut on a private copy. */
static void read_text(text_read* r, const char* text, int trim, int as3)
{
    memset(r, 0, sizeof *r);
    r->text = text;
    if (text == NULL)
        return;
    int flag = !as3;
    if (trim)
    {
        while (*r->text == ' ')
        {
            ++r->text;
            r->skipped = 1;
        }
        size_t n = strlen(r->text);
        if (as3 && n >= 2 && r->text[n - 1] == ' ')
        {
            r->copy = tfl_strdup(r->text);
            if (r->copy != NULL)
            {
                while (n > 0 && r->copy[n - 1] == ' ')
                    r->copy[--n] = 0;
                r->text = r->copy;
            }
            flag = 1;
        }
    }
    int integer = tfl_string_is_integer(r->text);
    if (integer != 0)
    {
        r->kind = TEXT_INTEGER;
        r->leading_zero = integer == 2;
    }
    else if (tfl_string_is_number(r->text, flag))
        r->kind = TEXT_NUMBER;
}

static void read_done(text_read* r)
{
    if (r->copy != NULL)
        tfl_free(r->copy);
}

static int is_as3(void)
{
    return tfl_layer_is_as3();
}

/* Nearest 64-bit integer, ties to even; *ok is 0 outside the 64-bit range or for NaN. */
static int64_t round_even(double d, int* ok)
{
    double r = nearbyint(d);
    *ok = r >= -9223372036854775808.0 && r < 9223372036854775808.0;
    return *ok ? (int64_t)r : 0;
}

static int is_object(const tfl_variant* v)
{
    return v->type == TFL_VARIANT_POINTER || v->type == TFL_VARIANT_OBJECT;
}

/* ---- Conversions -------------------------------------------------------------------------- */

int32_t tfl_variant_to_integer(const tfl_variant* v)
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
    case TFL_VARIANT_ARRAY_INDEX:
        return v->value.i;
    case TFL_VARIANT_S64:
        return (int32_t)(uint32_t)(uint64_t)*v->value.s64;
    case TFL_VARIANT_FLOAT:
    {
        float f = v->value.f;
        if (is_player_nan_f(f))
            return 0;
        if (f >= -2147483648.0f && f < 2147483648.0f)
            return (int32_t)f;
        return INT32_MIN;
    }
    case TFL_VARIANT_DOUBLE:
    {
        double d = *v->value.d;
        if (is_player_nan_d(d))
            return 0;
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return (int32_t)(uint32_t)(uint64_t)(int64_t)d;
        return 0;
    }
    case TFL_VARIANT_STRING:
    case TFL_VARIANT_CONST_STRING:
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        break;
    default:
        tfl_report_error("tfl-variant", "unknown variant type(%d) to make integer.", (int)v->type);
        return 0;
    }
    int has;
    const char* text = value_text(v, &has);
    if (has)
    {
        text_read r;
        read_text(&r, text, 1, is_as3());
        int32_t result = 0;
        if (r.kind == TEXT_INTEGER)
            result = ozv_strtol(r.text, NULL, 10);
        else if (r.kind == TEXT_NUMBER)
        {
            int ok;
            result = (int32_t)(uint32_t)(uint64_t)round_even(ozv_strtod(r.text, NULL), &ok);
        }
        read_done(&r);
        return result;
    }
    if (!is_object(v) || v->value.p == NULL)
        return 0;
    if (v->subtype == TFL_OBJ_NUMBER)
    {
        const tfl_variant* inner = tfl_number_object_value(v->value.p);
        return inner != NULL ? tfl_variant_to_integer(inner) : 0;
    }
    if (v->subtype == TFL_OBJ_BOOLEAN)
        return tfl_boolean_object_value(v->value.p) ? 1 : 0;
    tfl_report_error("tfl-variant", "unknown variant type(%d:%d) to make integer.", (int)v->type, (int)v->subtype);
    return 0;
}

#define S64_NOT_A_NUMBER ((int64_t)TFL_NAN_BITS_D)

int64_t tfl_variant_to_s64(const tfl_variant* v)
{
    switch (v->type)
    {
    case TFL_VARIANT_UNDEFINED:
        return 0;
    case TFL_VARIANT_BOOLEAN:
        return v->value.b != 0;
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_ARRAY_INDEX:
        return v->value.i;
    case TFL_VARIANT_UINT:
        return v->value.u;
    case TFL_VARIANT_S64:
        return *v->value.s64;
    case TFL_VARIANT_FLOAT:
    case TFL_VARIANT_DOUBLE:
    {
        int ok;
        int64_t r = round_even(v->type == TFL_VARIANT_FLOAT ? (double)v->value.f : *v->value.d, &ok);
        return ok ? r : INT64_MIN;
    }
    case TFL_VARIANT_STRING:
    case TFL_VARIANT_CONST_STRING:
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        break;
    default:
        tfl_report_fatal("tfl-variant", "unknown variant type(%d) to make s64.", (int)v->type);
        return 0;
    }
    int has;
    const char* text = value_text(v, &has);
    if (has)
    {
        text_read r;
        read_text(&r, text, 0, is_as3());
        if (r.kind == TEXT_INTEGER)
            return ozv_strtoll(r.text, NULL, 10);
        if (r.kind == TEXT_NUMBER)
        {
            int ok;
            int64_t n = round_even((double)(float)ozv_strtod(r.text, NULL), &ok);
            return ok ? n : INT64_MIN;
        }
        return S64_NOT_A_NUMBER;
    }
    if (v->type == TFL_VARIANT_CONST_STRING)
        return S64_NOT_A_NUMBER;
    if (v->value.p == NULL)
        return 0;
    if (v->subtype == TFL_OBJ_NUMBER)
    {
        const tfl_variant* inner = tfl_number_object_value(v->value.p);
        return inner != NULL ? tfl_variant_to_s64(inner) : 0;
    }
    if (v->subtype == TFL_OBJ_BOOLEAN)
        return tfl_boolean_object_value(v->value.p) ? 1 : 0;
    return 0;
}

/* The float or double of a text by the rules both conversions share. */
static double text_to_double(const char* text, int trim, int64_t (*integer_read)(const char*), int* is_nan)
{
    text_read r;
    read_text(&r, text, trim, is_as3());
    double d = 0.0;
    *is_nan = 0;
    if (r.kind == TEXT_INTEGER)
        d = (double)integer_read(r.text);
    else if (r.kind == TEXT_NUMBER)
        d = ozv_strtod(r.text, NULL);
    else
        *is_nan = 1;
    read_done(&r);
    return d;
}

static int64_t read_long(const char* text)
{
    return ozv_strtol(text, NULL, 10);
}

static int64_t read_long_long(const char* text)
{
    return ozv_strtoll(text, NULL, 10);
}

float tfl_variant_to_f(const tfl_variant* v)
{
    switch (v->type)
    {
    case TFL_VARIANT_UNDEFINED:
        return 0.0f;
    case TFL_VARIANT_BOOLEAN:
        return v->value.b != 0 ? 1.0f : 0.0f;
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_ARRAY_INDEX:
        return (float)v->value.i;
    case TFL_VARIANT_UINT:
        return (float)v->value.u;
    case TFL_VARIANT_S64:
        return (float)*v->value.s64;
    case TFL_VARIANT_FLOAT:
        return v->value.f;
    case TFL_VARIANT_DOUBLE:
        return (float)*v->value.d;
    case TFL_VARIANT_INFINITY:
        return v->value.i < 0 ? -INFINITY : INFINITY;
    case TFL_VARIANT_STRING:
    case TFL_VARIANT_CONST_STRING:
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        break;
    default:
        return tfl_nan_f();
    }
    int has;
    const char* text = value_text(v, &has);
    if (has)
    {
        int is_nan;
        double d = text_to_double(text, 1, read_long, &is_nan);
        return is_nan || text == NULL ? tfl_nan_f() : (float)d;
    }
    if (v->type == TFL_VARIANT_CONST_STRING)
        return tfl_nan_f();
    if (v->value.p == NULL)
        return 0.0f;
    if (v->subtype == TFL_OBJ_NUMBER)
    {
        const tfl_variant* inner = tfl_number_object_value(v->value.p);
        return inner != NULL ? tfl_variant_to_f(inner) : 0.0f;
    }
    if (v->subtype == TFL_OBJ_BOOLEAN)
        return tfl_boolean_object_value(v->value.p) ? 1.0f : 0.0f;
    tfl_report_fatal("tfl-variant", "unknown variant type(%s) to make tfl_f.", tfl_variant_debug_name(v));
    return 0.0f;
}

double tfl_variant_to_double(const tfl_variant* v)
{
    switch (v->type)
    {
    case TFL_VARIANT_UNDEFINED:
        return 0.0;
    case TFL_VARIANT_BOOLEAN:
        return v->value.b != 0 ? 1.0 : 0.0;
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_ARRAY_INDEX:
        return v->value.i;
    case TFL_VARIANT_UINT:
        return v->value.u;
    case TFL_VARIANT_S64:
        return (double)*v->value.s64;
    case TFL_VARIANT_FLOAT:
        return v->value.f;
    case TFL_VARIANT_DOUBLE:
        return *v->value.d;
    case TFL_VARIANT_STRING:
    case TFL_VARIANT_CONST_STRING:
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        break;
    default:
    {
        tfl_report_fatal("tfl-variant", "unknown variant type(%s) to make double.", tfl_variant_debug_name(v));
        return 0.0;
    }
    }
    int has;
    const char* text = value_text(v, &has);
    if (has)
    {
        int is_nan;
        double d = text_to_double(text, 0, read_long_long, &is_nan);
        return is_nan || text == NULL ? tfl_nan_d() : d;
    }
    if (v->type == TFL_VARIANT_CONST_STRING)
        return tfl_nan_d();
    if (v->value.p == NULL)
        return 0.0;
    if (v->subtype == TFL_OBJ_NUMBER)
    {
        const tfl_variant* inner = tfl_number_object_value(v->value.p);
        return inner != NULL ? tfl_variant_to_double(inner) : 0.0;
    }
    if (v->subtype == TFL_OBJ_BOOLEAN)
        return tfl_boolean_object_value(v->value.p) ? 1.0 : 0.0;
    tfl_report_fatal("tfl-variant", "unknown variant type(%s) to make double.", tfl_variant_debug_name(v));
    return 0.0;
}

int32_t tfl_variant_numeric_type(const tfl_variant* v)
{
    switch (v->type)
    {
    case TFL_VARIANT_UNDEFINED:
    case TFL_VARIANT_NAN:
    case TFL_VARIANT_BUILT_IN_FUNCTION:
    case TFL_VARIANT_ACTIVATION:
    case TFL_VARIANT_CATCH:
        return TFL_VARIANT_NAN;
    case TFL_VARIANT_BOOLEAN:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_ARRAY_INDEX:
        return TFL_VARIANT_INTEGER;
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_S64:
    case TFL_VARIANT_FLOAT:
    case TFL_VARIANT_DOUBLE:
        return v->type;
    case TFL_VARIANT_UINT:
        return v->value.u <= 0x7FFFFFFFu ? TFL_VARIANT_INTEGER : TFL_VARIANT_S64;
    case TFL_VARIANT_INFINITY:
        return TFL_VARIANT_INFINITY;
    case TFL_VARIANT_STRING:
    case TFL_VARIANT_CONST_STRING:
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        break;
    default:
        tfl_report_fatal("tfl-variant", "unknown target type to get numeric type(%d)", (int)v->type);
        return TFL_VARIANT_NAN;
    }
    int has;
    const char* text = value_text(v, &has);
    if (has)
    {
        text_read r;
        read_text(&r, text, 0, is_as3());
        if (r.kind == TEXT_INTEGER)
        {
            int64_t n = ozv_strtoll(r.text, NULL, 10);
            return n >= INT32_MIN && n <= INT32_MAX ? TFL_VARIANT_INTEGER : TFL_VARIANT_S64;
        }
        return r.kind == TEXT_NUMBER ? TFL_VARIANT_DOUBLE : TFL_VARIANT_NAN;
    }
    if (v->type == TFL_VARIANT_CONST_STRING || v->value.p == NULL)
        return TFL_VARIANT_NAN;
    if (v->subtype == TFL_OBJ_NUMBER)
    {
        const tfl_variant* inner = tfl_number_object_value(v->value.p);
        return inner != NULL ? tfl_variant_numeric_type(inner) : TFL_VARIANT_NAN;
    }
    return v->subtype == TFL_OBJ_BOOLEAN ? TFL_VARIANT_INTEGER : TFL_VARIANT_NAN;
}

static int32_t sign_of(double d)
{
    if (d != d)
        return -1;
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

int32_t tfl_variant_sign(const tfl_variant* v)
{
    switch (v->type)
    {
    case TFL_VARIANT_BOOLEAN:
        return v->value.b != 0;
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_ARRAY_INDEX:
        return v->value.i > 0 ? 1 : v->value.i < 0 ? -1 : 0;
    case TFL_VARIANT_S64:
        return *v->value.s64 > 0 ? 1 : *v->value.s64 < 0 ? -1 : 0;
    case TFL_VARIANT_UINT:
        return v->value.u != 0;
    case TFL_VARIANT_FLOAT:
        return sign_of(v->value.f);
    case TFL_VARIANT_DOUBLE:
        return sign_of(*v->value.d);
    case TFL_VARIANT_INFINITY:
        return v->value.i < 0 ? -1 : 1;
    case TFL_VARIANT_STRING:
    case TFL_VARIANT_CONST_STRING:
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        break;
    default:
        return 0;
    }
    int has;
    const char* text = value_text(v, &has);
    if (has)
    {
        text_read r;
        read_text(&r, text, 0, is_as3());
        if (r.kind == TEXT_INTEGER)
        {
            int64_t n = ozv_strtoll(r.text, NULL, 10);
            return n > 0 ? 1 : n < 0 ? -1 : 0;
        }
        if (r.kind == TEXT_NUMBER)
        {
            float f = (float)ozv_strtod(r.text, NULL);
            return f > 0 ? 1 : f < 0 ? -1 : 0;
        }
        return 0;
    }
    if (v->type == TFL_VARIANT_CONST_STRING || v->value.p == NULL)
        return 0;
    if (v->subtype == TFL_OBJ_NUMBER)
    {
        const tfl_variant* inner = tfl_number_object_value(v->value.p);
        return inner != NULL ? tfl_variant_sign(inner) : 0;
    }
    if (v->subtype == TFL_OBJ_BOOLEAN)
        return tfl_boolean_object_value(v->value.p) ? 1 : 0;
    return 0;
}

/* ---- Judgements --------------------------------------------------------------------------- */

int tfl_variant_is_number_type(const tfl_variant* v)
{
    switch (v->type)
    {
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_S64:
    case TFL_VARIANT_FLOAT:
    case TFL_VARIANT_DOUBLE:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_UINT:
        return 1;
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        return v->subtype == TFL_OBJ_NUMBER;
    case TFL_VARIANT_UNDEFINED:
    case TFL_VARIANT_NAN:
    case TFL_VARIANT_BOOLEAN:
    case TFL_VARIANT_STRING:
    case TFL_VARIANT_INFINITY:
    case TFL_VARIANT_CONST_STRING:
    case TFL_VARIANT_BUILT_IN_FUNCTION:
    case TFL_VARIANT_ACTIVATION:
    case TFL_VARIANT_CATCH:
    case TFL_VARIANT_CLASS_BASE:
        return 0;
    default:
        tfl_report_fatal("tfl-variant", "unknown target type to judge is number(%d)", (int)v->type);
        return 0;
    }
}

static int text_is_integral(const char* text, int32_t generation)
{
    if (text == NULL || *text == 0)
        return generation == 3;
    return tfl_string_is_integer(text) != 0;
}

int tfl_variant_is_integral(const tfl_variant* v, int32_t generation)
{
    switch (v->type)
    {
    case TFL_VARIANT_BOOLEAN:
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_S64:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_UINT:
        return 1;
    case TFL_VARIANT_UNDEFINED:
    case TFL_VARIANT_NAN:
    case TFL_VARIANT_FLOAT:
    case TFL_VARIANT_DOUBLE:
    case TFL_VARIANT_INFINITY:
        return 0;
    case TFL_VARIANT_STRING:
        return text_is_integral(v->value.string, generation);
    case TFL_VARIANT_CONST_STRING:
        if (v->subtype == TFL_CONST_EMPTY)
            return generation == 3;
        if ((uint16_t)v->subtype >= 256)
            return 0;
        return text_is_integral(v->value.text, generation);
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        if (v->subtype == TFL_OBJ_STRING)
            return text_is_integral(v->value.p != NULL ? tfl_string_object_value(v->value.p) : NULL, generation);
        return v->subtype == TFL_OBJ_BOOLEAN;
    default:
        tfl_report_fatal("tfl-variant", "unknown target type to judge is valid for number(%d)", (int)v->type);
        return 0;
    }
}

static int text_is_numeric(const char* text, int32_t generation)
{
    if (text == NULL || *text == 0)
        return generation == 3;
    if (tfl_string_is_integer(text) != 0)
        return 1;
    return tfl_string_is_number(text, !is_as3());
}

int tfl_variant_is_numeric(const tfl_variant* v, int32_t generation)
{
    switch (v->type)
    {
    case TFL_VARIANT_BOOLEAN:
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_S64:
    case TFL_VARIANT_FLOAT:
    case TFL_VARIANT_DOUBLE:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_UINT:
        return 1;
    case TFL_VARIANT_STRING:
        return text_is_numeric(v->value.string, generation);
    case TFL_VARIANT_CONST_STRING:
        if ((uint16_t)v->subtype >= 256)
            return v->subtype == TFL_CONST_EMPTY && generation == 3;
        return text_is_numeric(v->value.text, generation);
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        if (v->value.p == NULL)
            return generation == 3;
        if (v->subtype == TFL_OBJ_STRING)
            return text_is_numeric(tfl_string_object_value(v->value.p), generation);
        if (v->subtype == TFL_OBJ_BOOLEAN)
            return 1;
        if (v->subtype == TFL_OBJ_NUMBER)
        {
            const tfl_variant* inner = tfl_number_object_value(v->value.p);
            return inner != NULL && inner->type != TFL_VARIANT_NAN;
        }
        return 0;
    default:
        return 0;
    }
}

/* ---- Conversion into a number value ------------------------------------------------------- */

void tfl_variant_set_number_from_text(tfl_variant* dst, const char* text, int32_t generation)
{
    if (text == NULL)
    {
        if (generation == 3)
            tfl_variant_set_integer(dst, 0);
        else
            tfl_variant_set_nan(dst);
        return;
    }
    int skipped = 0;
    while (*text == ' ')
    {
        ++text;
        skipped = 1;
    }
    char* copy = NULL;
    int flag = generation != 3;
    size_t n = strlen(text);
    if (generation == 3 && n >= 2 && text[n - 1] == ' ')
    {
        copy = tfl_strdup(text);
        if (copy != NULL)
        {
            while (n > 0 && copy[n - 1] == ' ')
                copy[--n] = 0;
            text = copy;
        }
        flag = 1;
    }
    int integer = tfl_string_is_integer(text);
    if (*text == 0)
    {
        if (generation == 3)
            tfl_variant_set_integer(dst, 0);
        else
            tfl_variant_set_nan(dst);
    }
    else if (integer != 0)
    {
        int base = generation != 3 && integer == 2 && !skipped ? 8 : 10;
        int64_t number = ozv_strtoll(text, NULL, base);
        if (number >= INT32_MIN && number <= INT32_MAX)
            tfl_variant_set_integer(dst, (int32_t)number);
        else
            tfl_variant_set_s64(dst, number);
    }
    else if (tfl_string_is_number(text, flag))
        tfl_variant_set_float(dst, (float)ozv_strtod(text, NULL));
    else
        tfl_variant_set_nan(dst);
    if (copy != NULL)
        tfl_free(copy);
}

/* Mode-2 copy of a number into the destination: int becomes integer, uint integer or s64, owned
   blocks duplicated. */
static void copy_number(tfl_variant* dst, const tfl_variant* src)
{
    if (dst == src)
    {
        if (src->type == TFL_VARIANT_INT)
            dst->type = TFL_VARIANT_INTEGER;
        else if (src->type == TFL_VARIANT_UINT && src->value.u > 0x7FFFFFFFu)
            tfl_variant_set_s64(dst, (int64_t)src->value.u);
        else if (src->type == TFL_VARIANT_UINT)
            dst->type = TFL_VARIANT_INTEGER;
        return;
    }
    switch (src->type)
    {
    case TFL_VARIANT_NAN:
        tfl_variant_release(dst);
        *dst = *src;
        break;
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_INT:
        tfl_variant_set_integer(dst, src->value.i);
        break;
    case TFL_VARIANT_UINT:
        if (src->value.u > 0x7FFFFFFFu)
            tfl_variant_set_s64(dst, (int64_t)src->value.u);
        else
            tfl_variant_set_integer(dst, (int32_t)src->value.u);
        break;
    case TFL_VARIANT_S64:
        tfl_variant_set_s64(dst, *src->value.s64);
        break;
    case TFL_VARIANT_FLOAT:
        tfl_variant_release(dst);
        *dst = *src;
        break;
    case TFL_VARIANT_DOUBLE:
        tfl_variant_set_double(dst, *src->value.d);
        break;
    case TFL_VARIANT_INFINITY:
        tfl_variant_set_infinity(dst, src->value.i);
        break;
    default:
        break;
    }
}

void tfl_variant_to_number(tfl_variant* dst, const tfl_variant* src, int32_t generation)
{
    switch (src->type)
    {
    case TFL_VARIANT_NAN:
    case TFL_VARIANT_INTEGER:
    case TFL_VARIANT_S64:
    case TFL_VARIANT_FLOAT:
    case TFL_VARIANT_DOUBLE:
    case TFL_VARIANT_INFINITY:
    case TFL_VARIANT_INT:
    case TFL_VARIANT_UINT:
        copy_number(dst, src);
        return;
    case TFL_VARIANT_BOOLEAN:
        tfl_variant_set_integer(dst, src->value.b != 0);
        return;
    case TFL_VARIANT_STRING:
    {
        /* The destination may be the source: its text is read before it is released. */
        char* owned = NULL;
        const char* text = src->value.string;
        if (dst == src && text != NULL)
        {
            owned = dst->value.string;
            dst->value.string = NULL;
            text = owned;
        }
        tfl_variant_set_number_from_text(dst, text, generation);
        if (owned != NULL)
            tfl_free(owned);
        return;
    }
    case TFL_VARIANT_CONST_STRING:
        if (src->subtype == TFL_CONST_EMPTY && generation == 3)
            tfl_variant_set_integer(dst, 0);
        else if ((uint16_t)src->subtype >= 256)
            tfl_variant_set_nan(dst);
        else
        {
            const char* text = src->value.text != NULL ? src->value.text : tfl_string_def_get((uint16_t)src->subtype);
            tfl_variant_set_number_from_text(dst, text, generation);
        }
        return;
    case TFL_VARIANT_POINTER:
    case TFL_VARIANT_OBJECT:
        break;
    default:
        tfl_variant_set_nan(dst);
        return;
    }
    void* object = src->value.p;
    if (object == NULL)
    {
        if (generation == 3)
            tfl_variant_set_integer(dst, 0);
        else
            tfl_variant_set_nan(dst);
        return;
    }
    /* An object given as its own destination is held until the result is stored. */
    tfl_variant held = *src;
    if (dst == src)
        dst->type = TFL_VARIANT_UNDEFINED;
    switch (held.subtype)
    {
    case TFL_OBJ_STRING:
        tfl_variant_set_number_from_text(dst, tfl_string_object_value(object), generation);
        break;
    case TFL_OBJ_NUMBER:
    {
        const tfl_variant* inner = tfl_number_object_value(object);
        if (inner != NULL)
            tfl_variant_to_number(dst, inner, generation);
        else
            tfl_variant_set_nan(dst);
        break;
    }
    case TFL_OBJ_BOOLEAN:
        tfl_variant_set_integer(dst, tfl_boolean_object_value(object) ? 1 : 0);
        break;
    default:
        /* The value-of of other objects is the object itself: not a number. */
        tfl_variant_set_nan(dst);
        break;
    }
    if (dst == src)
        tfl_variant_release(&held);
}
