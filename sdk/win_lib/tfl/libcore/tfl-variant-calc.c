/* Arithmetic of script values: numbers kept in the narrowest of integer, s64, float and double,
   NaN and Infinity as their own value types, and the script + that joins texts. Both operands are
   read completely before the result is written, so the result may be either operand. */
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"

#include <math.h>
#include <string.h>

#define JOIN_BUFFER 128

/* A copy for the infinity rules: owned blocks duplicated; an object is held as a pointer. */
void tfl_variant_copy_clone(tfl_variant* dst, const tfl_variant* src)
{
    if (dst == src)
        return;
    switch (src->type)
    {
    case TFL_VARIANT_S64:
        tfl_variant_set_s64(dst, *src->value.s64);
        break;
    case TFL_VARIANT_DOUBLE:
        tfl_variant_set_double(dst, *src->value.d);
        break;
    case TFL_VARIANT_STRING:
        tfl_variant_set_string_aligned(dst, src->value.string);
        break;
    case TFL_VARIANT_OBJECT:
        tfl_variant_set_pointer(dst, src->subtype, src->value.p);
        break;
    default:
        tfl_variant_release(dst);
        *dst = *src;
        break;
    }
}

static void set_float_result(tfl_variant* r, float f)
{
    tfl_variant_set_float(r, f);
}

static void set_integer_or_s64(tfl_variant* r, int64_t n)
{
    if (n >= INT32_MIN && n <= INT32_MAX)
        tfl_variant_set_integer(r, (int32_t)n);
    else
        tfl_variant_set_s64(r, n);
}

/* Division by zero of a left whose sign decides: zero NaN, positive +Infinity, else -Infinity. */
static void divide_by_zero(tfl_variant* r, int left_sign)
{
    if (left_sign == 0)
        tfl_variant_set_nan(r);
    else
        tfl_variant_set_infinity(r, left_sign > 0 ? 1 : -1);
}

static void calc_infinity(tfl_variant* r, const tfl_variant* l, const tfl_variant* rt, int32_t op)
{
    int32_t sl = tfl_variant_sign(l), sr = tfl_variant_sign(rt);
    int left_inf = l->type == TFL_VARIANT_INFINITY, right_inf = rt->type == TFL_VARIANT_INFINITY;
    switch (op)
    {
    case TFL_CALC_ADD:
        if (!left_inf)
            tfl_variant_copy_clone(r, rt);
        else if (right_inf && l->value.i != rt->value.i)
            tfl_variant_set_nan(r);
        else
            tfl_variant_copy_clone(r, l);
        break;
    case TFL_CALC_SUB:
        if (!left_inf)
        {
            tfl_variant_copy_clone(r, rt);
            if (r->type == TFL_VARIANT_INFINITY)
                r->value.i = -r->value.i;
        }
        else if (right_inf && l->value.i == rt->value.i)
            tfl_variant_set_nan(r);
        else
            tfl_variant_copy_clone(r, l);
        break;
    case TFL_CALC_MUL:
        if (sl * sr != 0)
            tfl_variant_set_infinity(r, sl * sr > 0 ? 1 : -1);
        else
            tfl_variant_set_nan(r);
        break;
    case TFL_CALC_DIV:
        if (sr == 0)
            tfl_variant_set_infinity(r, sl <= 0 ? -1 : 1);
        else if (sl == 0)
            tfl_variant_copy_clone(r, l);
        else if (!left_inf)
            tfl_variant_set_integer(r, 0);
        else if (right_inf)
            tfl_variant_set_nan(r);
        else
            tfl_variant_set_infinity(r, sl * sr > 0 ? 1 : -1);
        break;
    case TFL_CALC_MOD:
        if (sl == 0)
            tfl_variant_copy_clone(r, l);
        else
            tfl_variant_set_nan(r);
        break;
    default:
        tfl_report_fatal("tfl-variant", "unknown calc infinity func(%d)", (int)op);
        break;
    }
}

static void calc_double(tfl_variant* r, double a, double b, int32_t op)
{
    switch (op)
    {
    case TFL_CALC_ADD:
        tfl_variant_set_double(r, a + b);
        break;
    case TFL_CALC_SUB:
        tfl_variant_set_double(r, a - b);
        break;
    case TFL_CALC_MUL:
        tfl_variant_set_double(r, a * b);
        break;
    case TFL_CALC_DIV:
        if (b == 0.0)
            divide_by_zero(r, a == 0.0 ? 0 : a > 0.0 ? 1 : -1);
        else
            tfl_variant_set_double(r, a / b);
        break;
    case TFL_CALC_MOD:
        if (b == 0.0)
            tfl_variant_set_nan(r);
        else
            tfl_variant_set_double(r, fmod(a, b));
        break;
    default:
        tfl_report_fatal("tfl-variant", "unknown calc func(%d)", (int)op);
        break;
    }
}

static void calc_float(tfl_variant* r, float a, float b, int32_t op)
{
    switch (op)
    {
    case TFL_CALC_ADD:
        set_float_result(r, a + b);
        break;
    case TFL_CALC_SUB:
        set_float_result(r, a - b);
        break;
    case TFL_CALC_MUL:
        set_float_result(r, a * b);
        break;
    case TFL_CALC_DIV:
        if (b == 0.0f)
            divide_by_zero(r, a == 0.0f ? 0 : a > 0.0f ? 1 : -1);
        else
            set_float_result(r, a / b);
        break;
    case TFL_CALC_MOD:
        if (b == 0.0f)
            tfl_variant_set_nan(r);
        else
            set_float_result(r, (float)fmod((double)a, (double)b));
        break;
    default:
        tfl_report_fatal("tfl-variant", "unknown calc func(%d)", (int)op);
        break;
    }
}

static void calc_s64(tfl_variant* r, int64_t a, int64_t b, int32_t op)
{
    uint64_t ua = (uint64_t)a, ub = (uint64_t)b;
    switch (op)
    {
    case TFL_CALC_ADD:
        tfl_variant_set_s64(r, (int64_t)(ua + ub));
        break;
    case TFL_CALC_SUB:
        tfl_variant_set_s64(r, (int64_t)(ua - ub));
        break;
    case TFL_CALC_MUL:
        tfl_variant_set_s64(r, (int64_t)(ua * ub));
        break;
    case TFL_CALC_DIV:
        if (b == 0)
            divide_by_zero(r, a == 0 ? 0 : a > 0 ? 1 : -1);
        else if (b == -1)
            tfl_variant_set_s64(r, (int64_t)(0 - ua)); /* the one quotient that would trap */
        else if ((a / b) * b == a)
            tfl_variant_set_s64(r, a / b);
        else
            tfl_variant_set_double(r, (double)a / (double)b);
        break;
    case TFL_CALC_MOD:
        if (b == 0)
            tfl_variant_set_nan(r);
        else
            set_integer_or_s64(r, b == -1 ? 0 : a % b);
        break;
    default:
        tfl_report_fatal("tfl-variant", "unknown calc func(%d)", (int)op);
        break;
    }
}

static void calc_integer(tfl_variant* r, int64_t a, int64_t b, int32_t op)
{
    switch (op)
    {
    case TFL_CALC_ADD:
        set_integer_or_s64(r, a + b);
        break;
    case TFL_CALC_SUB:
        set_integer_or_s64(r, a - b);
        break;
    case TFL_CALC_MUL:
        set_integer_or_s64(r, a * b);
        break;
    case TFL_CALC_DIV:
    {
        if (b == 0)
        {
            divide_by_zero(r, a == 0 ? 0 : a > 0 ? 1 : -1);
            break;
        }
        int64_t q = a / b; /* 64-bit: -2147483648 / -1 does not trap */
        if (q * b == a)
            set_integer_or_s64(r, q);
        else if (q < -0x400000 || q > 0x400000)
            tfl_variant_set_double(r, (double)a / (double)b);
        else
            set_float_result(r, (float)a / (float)b);
        break;
    }
    case TFL_CALC_MOD:
        if (b == 0)
            tfl_variant_set_nan(r);
        else
            tfl_variant_set_integer(r, (int32_t)(a % b));
        break;
    default:
        tfl_report_fatal("tfl-variant", "unknown calc func(%d)", (int)op);
        tfl_variant_set_integer(r, 0);
        break;
    }
}

static void calc_numbers(tfl_variant* r, const tfl_variant* l, const tfl_variant* rt, int32_t nl, int32_t nr,
                         int32_t op, int32_t infinity_op)
{
    if (nl == TFL_VARIANT_NAN || nr == TFL_VARIANT_NAN)
        tfl_variant_set_nan(r);
    else if (nl == TFL_VARIANT_INFINITY || nr == TFL_VARIANT_INFINITY)
    {
        /* The infinity rules read the operands' signs: a copy keeps them when r is an operand. */
        tfl_variant left = *l, right = *rt;
        int aliased = r == l || r == rt;
        if (aliased)
        {
            tfl_variant_init(&left);
            tfl_variant_init(&right);
            tfl_variant_copy_clone(&left, l);
            tfl_variant_copy_clone(&right, rt);
        }
        calc_infinity(r, &left, &right, infinity_op);
        if (aliased)
        {
            tfl_variant_free(&left);
            tfl_variant_free(&right);
        }
    }
    else if (nl == TFL_VARIANT_DOUBLE || nr == TFL_VARIANT_DOUBLE || (nl == TFL_VARIANT_S64 && nr == TFL_VARIANT_FLOAT) ||
             (nl == TFL_VARIANT_FLOAT && nr == TFL_VARIANT_S64))
        calc_double(r, tfl_variant_to_double(l), tfl_variant_to_double(rt), op);
    else if (nl == TFL_VARIANT_FLOAT || nr == TFL_VARIANT_FLOAT)
        calc_float(r, tfl_variant_to_f(l), tfl_variant_to_f(rt), op);
    else if (nl == TFL_VARIANT_S64 || nr == TFL_VARIANT_S64)
        calc_s64(r, tfl_variant_to_s64(l), tfl_variant_to_s64(rt), op);
    else
        calc_integer(r, tfl_variant_to_integer(l), tfl_variant_to_integer(rt), op);
}

void tfl_variant_calc(tfl_variant* result, const tfl_variant* left, const tfl_variant* right, int32_t op)
{
    calc_numbers(result, left, right, tfl_variant_numeric_type(left), tfl_variant_numeric_type(right), op, op);
}

static int is_text(const tfl_variant* v)
{
    return v->type == TFL_VARIANT_STRING || v->type == TFL_VARIANT_CONST_STRING ||
           ((v->type == TFL_VARIANT_POINTER || v->type == TFL_VARIANT_OBJECT) && v->subtype == TFL_OBJ_STRING);
}

static void join(tfl_variant* result, const tfl_variant* left, const tfl_variant* right, int32_t generation,
                 void* context)
{
    _Alignas(4) char left_buffer[JOIN_BUFFER];
    _Alignas(4) char right_buffer[JOIN_BUFFER];
    const uint32_t flags = TFL_TO_STRING_ALLOW_ALLOC | TFL_TO_STRING_WARN_TRUNCATE;
    char* a = tfl_variant_to_string(left, context, generation, left_buffer, JOIN_BUFFER, flags);
    char* b = tfl_variant_to_string(right, context, generation, right_buffer, JOIN_BUFFER, flags);
    int32_t size = (tfl_str32_len(a) + tfl_str32_len(b) + 4) & ~3;
    if (size < JOIN_BUFFER)
    {
        if (a != left_buffer)
            tfl_str32_copy(left_buffer, a, JOIN_BUFFER, NULL);
        tfl_str32_append_at(left_buffer, tfl_str32_len(left_buffer), b, JOIN_BUFFER);
        tfl_variant_set_string(result, left_buffer);
    }
    else
    {
        char* block = (char*)tfl_malloc(size);
        if (block != NULL)
        {
            memset(block, 0, (size_t)size);
            ozv_snprintf(block, size, "%s%s", a, b);
            tfl_variant_set_string_ref(result, block);
        }
    }
    if (a != left_buffer)
        tfl_free(a);
    if (b != right_buffer)
        tfl_free(b);
}

void tfl_variant_calc2(tfl_variant* result, const tfl_variant* left, const tfl_variant* right, int32_t generation,
                       int32_t op, void* context)
{
    if (op != TFL_CALC_ADD)
        tfl_report_fatal("tfl-variant", "unknown calc2 func(%d)", (int)op);
    if (is_text(left) || is_text(right))
    {
        join(result, left, right, generation, context);
        return;
    }
    calc_numbers(result, left, right, tfl_variant_numeric_type(left), tfl_variant_numeric_type(right), TFL_CALC_ADD,
                 op);
}
