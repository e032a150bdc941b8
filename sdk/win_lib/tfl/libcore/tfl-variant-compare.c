/* Ordering and equality of script values: an ordering number and a result code that says whether
   the values have an ordering at all (-18 when they do not, for the relational kinds). */
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include <string.h>

#define NO_ORDERING_CODE (-18)
#define CONST_INFINITY 517

static const int16_t kNoOrdering[7] = {1, 1, 1, 1, -1, -1, 1};

static int is_object(const tfl_variant* v)
{
    return v->type == TFL_VARIANT_POINTER || v->type == TFL_VARIANT_OBJECT;
}

static int is_nullish(const tfl_variant* v)
{
    if (v->type == TFL_VARIANT_UNDEFINED)
        return 1;
    return is_object(v) && v->value.p == NULL && (v->subtype < TFL_OBJ_CLASS_FIRST || v->subtype > TFL_OBJ_LAST);
}

static int is_number(int32_t numeric)
{
    return numeric != TFL_VARIANT_NAN;
}

static int is_const_infinity(const tfl_variant* v)
{
    return v->type == TFL_VARIANT_CONST_STRING && v->subtype == CONST_INFINITY;
}

/* The primitive value of an object: the String, Boolean and Number instances' values; any other
   object is its own value. */
static void value_of(tfl_variant* dst, const tfl_variant* src)
{
    const tfl_variant* inner;
    switch (src->subtype)
    {
    case TFL_OBJ_STRING:
        tfl_variant_set_string(dst, tfl_string_object_value(src->value.p));
        return;
    case TFL_OBJ_BOOLEAN:
        tfl_variant_set_boolean(dst, tfl_boolean_object_value(src->value.p));
        return;
    case TFL_OBJ_NUMBER:
        inner = tfl_number_object_value(src->value.p);
        if (inner != NULL)
        {
            tfl_variant_copy_clone(dst, inner);
            return;
        }
        break;
    default:
        break;
    }
    tfl_variant_set_pointer(dst, src->subtype, src->value.p);
}

static int32_t compare_numbers(const tfl_variant* l, const tfl_variant* r)
{
    double d = tfl_variant_to_double(l) - tfl_variant_to_double(r);
    return d > 0.0 ? 1 : d == 0.0 ? 0 : -1;
}

int32_t tfl_variant_compare_double(const tfl_variant* left, const tfl_variant* right)
{
    return compare_numbers(left, right);
}

static int32_t compare_texts(const tfl_variant* l, const tfl_variant* r)
{
    _Alignas(4) char lb[32];
    _Alignas(4) char rb[32];
    const uint32_t flags = TFL_TO_STRING_ALLOW_ALLOC | TFL_TO_STRING_WARN_TRUNCATE;
    char* a = tfl_variant_to_string(l, NULL, 3, lb, sizeof lb, flags);
    char* b = tfl_variant_to_string(r, NULL, 3, rb, sizeof rb, flags);
    int32_t order;
    if (a == NULL || b == NULL)
        order = a == b ? 0 : a == NULL ? -1 : 1;
    else
    {
        /* Big-endian words of padded texts: the unsigned byte order. */
        order = 0;
        for (int32_t i = 0;; i += 4)
        {
            uint32_t wa = ((uint32_t)(uint8_t)a[i] << 24) | ((uint32_t)(uint8_t)a[i + 1] << 16) |
                          ((uint32_t)(uint8_t)a[i + 2] << 8) | (uint8_t)a[i + 3];
            uint32_t wb = ((uint32_t)(uint8_t)b[i] << 24) | ((uint32_t)(uint8_t)b[i + 1] << 16) |
                          ((uint32_t)(uint8_t)b[i + 2] << 8) | (uint8_t)b[i + 3];
            if (wa != wb)
            {
                order = wa < wb ? -1 : 1;
                break;
            }
            if ((wa & 0xFFu) == 0)
                break;
        }
    }
    if (a != NULL && a != lb)
        tfl_free(a);
    if (b != NULL && b != rb)
        tfl_free(b);
    return order;
}

static int32_t infinity_sign(const tfl_variant* v)
{
    return is_const_infinity(v) ? 1 : tfl_variant_sign(v);
}

static int32_t compare_infinity(const tfl_variant* l, const tfl_variant* r, int32_t nl, int32_t nr)
{
    if (nl == TFL_VARIANT_INFINITY && nr != TFL_VARIANT_INFINITY)
    {
        int32_t sl = tfl_variant_sign(l);
        if (is_const_infinity(r))
            return sl < 0 ? sl : 0;
        return l->type == TFL_VARIANT_INFINITY ? sl : 0;
    }
    if (nl != TFL_VARIANT_INFINITY && nr == TFL_VARIANT_INFINITY)
    {
        int32_t sr = is_const_infinity(r) ? 0 : tfl_variant_sign(r);
        if (is_const_infinity(l))
            return sr > 0 ? 0 : -sr;
        return -sr;
    }
    int32_t sl = infinity_sign(l), sr = infinity_sign(r);
    return sl == sr ? 0 : sl - sr;
}

static int32_t compare_by_type(const tfl_variant* l, const tfl_variant* r, int32_t nl, int32_t nr)
{
    return nl == TFL_VARIANT_INFINITY || nr == TFL_VARIANT_INFINITY ? compare_infinity(l, r, nl, nr)
                                                                     : compare_numbers(l, r);
}

/* The numeric type of an object's text, with the text as a value in *text. */
static int32_t text_number(tfl_variant* text, const tfl_variant* object)
{
    char* t = tfl_variant_to_string(object, NULL, 3, NULL, 0, 0);
    if (t == NULL)
    {
        tfl_variant_set_undefined(text);
        return TFL_VARIANT_NAN;
    }
    tfl_variant_set_string_ref(text, t);
    return tfl_variant_numeric_type(text);
}

typedef struct side
{
    const tfl_variant* v;
    tfl_variant temp;
    tfl_variant temp2;
    int32_t numeric;
    int32_t primitive;
    int nullish;
    int16_t type;
} side;

static int16_t normal_type(int16_t type)
{
    if (type == TFL_VARIANT_POINTER)
        return TFL_VARIANT_OBJECT;
    if (type == TFL_VARIANT_CONST_STRING)
        return TFL_VARIANT_STRING;
    return type;
}

static void side_refresh(side* s)
{
    s->numeric = tfl_variant_numeric_type(s->v);
    s->nullish = is_nullish(s->v);
    s->type = normal_type(s->v->type);
}

static int no_ordering_flag(const side* l, const side* r)
{
    if (l->nullish && r->type != TFL_VARIANT_OBJECT)
        return 1;
    if (r->nullish)
        return l->type != TFL_VARIANT_OBJECT;
    if (l->type == TFL_VARIANT_OBJECT || r->type == TFL_VARIANT_OBJECT)
        return 0;
    if (is_number(l->numeric) || is_number(r->numeric))
        return 1;
    return l->v->type == TFL_VARIANT_NAN || r->v->type == TFL_VARIANT_NAN;
}

static int32_t object_rules(side* l, side* r, int32_t kind, int32_t generation, int* flag, int16_t no_order)
{
    if (l->nullish)
    {
        if (r->nullish)
        {
            *flag = generation != 3;
            return 0;
        }
        *flag = is_number(r->primitive);
        return no_order;
    }
    if (r->nullish)
    {
        *flag = is_number(l->primitive);
        return no_order;
    }
    int relational = kind >= 2 && kind <= 6;
    if (relational && is_number(l->primitive) && is_number(r->primitive))
        return compare_numbers(&l->temp, &r->temp);
    if (l->v->subtype == r->v->subtype && l->v->value.p == r->v->value.p)
        return 0;
    if (generation == 3 && relational)
    {
        if (is_number(l->primitive) != is_number(r->primitive))
        {
            side* textual = is_number(l->primitive) ? r : l;
            int32_t n = text_number(&textual->temp2, textual->v);
            if (n == TFL_VARIANT_NAN)
                return no_order;
            return textual == r ? compare_numbers(&l->temp, &r->temp2) : compare_numbers(&l->temp2, &r->temp);
        }
        if (!is_number(l->primitive))
            return compare_texts(l->v, r->v);
    }
    return no_order;
}

int32_t tfl_variant_compare(int32_t* ordering, const tfl_variant* left, const tfl_variant* right, int32_t kind,
                            int32_t generation)
{
    int16_t no_order = kNoOrdering[kind >= 0 && kind <= 6 ? kind : 0];
    side l, r;
    memset(&l, 0, sizeof l);
    memset(&r, 0, sizeof r);
    l.v = left;
    r.v = right;
    tfl_variant_init(&l.temp);
    tfl_variant_init(&r.temp);
    tfl_variant_init(&l.temp2);
    tfl_variant_init(&r.temp2);
    int flag = 0;
    int32_t order = 0;
    if (kind == TFL_CMP_NUMBER_EQUALS)
    {
        tfl_variant_to_number(&l.temp2, left, generation);
        tfl_variant_to_number(&r.temp2, right, generation);
        if (l.temp2.type == TFL_VARIANT_NAN)
            tfl_variant_set_integer(&l.temp2, 0);
        if (r.temp2.type == TFL_VARIANT_NAN)
            tfl_variant_set_integer(&r.temp2, 0);
        l.v = &l.temp2;
        r.v = &r.temp2;
    }
    side_refresh(&l);
    side_refresh(&r);
    if (l.v->type == TFL_VARIANT_CONST_STRING && r.v->type == TFL_VARIANT_CONST_STRING && l.v->subtype == r.v->subtype &&
        (uint16_t)l.v->subtype >= 256)
    {
        order = 0;
        goto done;
    }
    l.primitive = r.primitive = TFL_VARIANT_NAN;
    if (kind != TFL_CMP_STRICT_EQUALS)
    {
        for (int i = 0; i < 2; ++i)
        {
            side* s = i == 0 ? &l : &r;
            side* other = i == 0 ? &r : &l;
            if (s->v->type == TFL_VARIANT_OBJECT || s->v->type == TFL_VARIANT_POINTER)
                if (s->v->value.p != NULL)
                {
                    value_of(&s->temp, s->v);
                    s->primitive = tfl_variant_numeric_type(&s->temp);
                    if (is_number(s->primitive) && other->nullish)
                    {
                        s->v = &s->temp;
                        side_refresh(s);
                    }
                }
        }
    }
    if (generation == 3)
    {
        if (l.type == TFL_VARIANT_STRING && r.type == TFL_VARIANT_OBJECT && !r.nullish && !is_number(r.primitive))
            r.type = TFL_VARIANT_STRING;
        if (r.type == TFL_VARIANT_STRING && l.type == TFL_VARIANT_OBJECT && !l.nullish && !is_number(l.primitive))
            l.type = TFL_VARIANT_STRING;
    }
    if (l.type == r.type)
    {
        switch (l.type)
        {
        case TFL_VARIANT_UNDEFINED:
            flag = 1;
            break;
        case TFL_VARIANT_NAN:
            order = no_order;
            if (generation == 2 && l.v->subtype == r.v->subtype)
                order = 0;
            flag = 1;
            break;
        case TFL_VARIANT_STRING:
            order = compare_texts(l.v, r.v);
            break;
        case TFL_VARIANT_INFINITY:
            order = l.v->value.i == r.v->value.i ? 0 : l.v->value.i - r.v->value.i;
            break;
        case TFL_VARIANT_OBJECT:
            order = object_rules(&l, &r, kind, generation, &flag, no_order);
            break;
        default:
            order = compare_numbers(l.v, r.v);
            break;
        }
        goto done;
    }
    /* Mixed types. */
    for (int i = 0; i < 2; ++i)
    {
        side* s = i == 0 ? &l : &r;
        if (!is_number(s->numeric) && is_number(s->primitive))
        {
            s->v = &s->temp;
            side_refresh(s);
        }
    }
    if (generation == 3)
    {
        if (is_number(l.numeric))
        {
            if (!r.nullish || r.v->type == TFL_VARIANT_UNDEFINED)
            {
                if (kind == TFL_CMP_STRICT_EQUALS && !is_number(r.numeric))
                    goto no_ordering;
                if (is_const_infinity(r.v))
                    r.numeric = TFL_VARIANT_INFINITY;
                else if (!is_number(r.numeric))
                {
                    if (r.type != TFL_VARIANT_OBJECT)
                        goto no_ordering;
                    r.numeric = text_number(&r.temp2, r.v);
                    if (!is_number(r.numeric))
                        goto no_ordering;
                    r.v = &r.temp2;
                }
            }
            else
                r.numeric = TFL_VARIANT_INTEGER;
            order = compare_by_type(l.v, r.v, l.numeric, r.numeric);
            goto done;
        }
        if (is_number(r.numeric))
        {
            if (l.nullish && l.v->type != TFL_VARIANT_UNDEFINED)
            {
                order = compare_by_type(l.v, r.v, TFL_VARIANT_INTEGER, r.numeric);
                goto done;
            }
            if (kind != TFL_CMP_STRICT_EQUALS)
            {
                if (is_const_infinity(l.v))
                {
                    order = compare_infinity(l.v, r.v, TFL_VARIANT_INFINITY, r.numeric);
                    goto done;
                }
                if (l.type == TFL_VARIANT_OBJECT && !l.nullish)
                {
                    l.numeric = text_number(&l.temp2, l.v);
                    if (is_number(l.numeric))
                    {
                        order = compare_by_type(&l.temp2, r.v, l.numeric, r.numeric);
                        goto done;
                    }
                }
            }
        }
        goto no_ordering;
    }
    if (is_number(l.numeric) && is_number(r.numeric))
    {
        order = compare_by_type(l.v, r.v, l.numeric, r.numeric);
        goto done;
    }
no_ordering:
    if (l.nullish && r.nullish)
    {
        order = 0;
        flag = 1;
    }
    else
    {
        order = no_order;
        flag = no_ordering_flag(&l, &r);
    }
done:
    tfl_variant_free(&l.temp);
    tfl_variant_free(&r.temp);
    tfl_variant_free(&l.temp2);
    tfl_variant_free(&r.temp2);
    *ordering = order;
    return flag && kind >= 2 && kind <= 6 ? NO_ORDERING_CODE : 0;
}

int tfl_variant_strict_equals(const tfl_variant* left, const tfl_variant* right, int32_t generation)
{
    if (normal_type(left->type == TFL_VARIANT_CONST_STRING ? TFL_VARIANT_STRING : left->type) ==
            normal_type(right->type == TFL_VARIANT_CONST_STRING ? TFL_VARIANT_STRING : right->type) &&
        (left->type == TFL_VARIANT_POINTER) == (right->type == TFL_VARIANT_POINTER))
    {
        int32_t order = 1;
        return tfl_variant_compare(&order, left, right, TFL_CMP_STRICT_EQUALS, generation) == 0 && order == 0;
    }
    if (tfl_variant_is_number_type(left) && tfl_variant_is_number_type(right))
    {
        int32_t order = 1;
        return tfl_variant_compare(&order, left, right, TFL_CMP_STRICT_EQUALS, generation) == 0 && order == 0;
    }
    return 0;
}
