/* Geometry, colour and record helpers, in 32-bit floats. "Zero" means an absolute value below
   1e-7 throughout. */
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <math.h>
#include <string.h>

#define PI_F 3.1415927f
#define HALF_PI_F 1.5707964f
#define EPS 1e-7f

static int is_zero(float v)
{
    return fabsf(v) < EPS;
}

static float len2(float a, float b)
{
    return sqrtf(a * a + b * b);
}

static float atan2_or_zero(float y, float x)
{
    return (y == 0.0f && x == 0.0f) ? 0.0f : atan2f(y, x);
}

/* ---- Colour ---- */

void tfl_color_lerp(uint8_t* out, uint32_t from, uint32_t to, float t)
{
    for (int i = 0; i < 4; ++i)
    {
        float a = (float)((from >> (8 * i)) & 0xFF);
        float b = (float)((to >> (8 * i)) & 0xFF);
        float v = nearbyintf(a + (b - a) * t);
        out[i] = (uint8_t)(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
    }
}

void tfl_color_transform_identity(tfl_color_transform* ct)
{
    for (int i = 0; i < 4; ++i)
    {
        ct->mul[i] = 1.0f;
        ct->add[i] = 0.0f;
    }
}

void tfl_color_transform_tint(tfl_color_transform* ct, uint32_t rgb, float amount)
{
    for (int i = 0; i < 3; ++i)
    {
        float channel = (float)((rgb >> (16 - 8 * i)) & 0xFF);
        ct->mul[i] = 1.0f - amount;
        ct->add[i] = channel * amount * (1.0f / 256.0f);
    }
}

int tfl_color_transform_is_identity(const tfl_color_transform* ct)
{
    for (int i = 0; i < 4; ++i)
    {
        uint32_t bits;
        memcpy(&bits, &ct->add[i], sizeof bits);
        if (bits != 0 || ct->mul[i] != 1.0f)
            return 0;
    }
    return 1;
}

int tfl_color_transform_check_unit(const tfl_color_transform* ct)
{
    for (int i = 0; i < 4; ++i)
        if (fabsf(ct->mul[i] - 1.0f) >= EPS)
            return 0;
    return fabsf(ct->add[3] - 1.0f) < EPS;
}

int tfl_color_transform_has_offset(const tfl_color_transform* ct)
{
    return ct->add[0] != 0.0f || ct->add[1] != 0.0f || ct->add[2] != 0.0f;
}

void tfl_color_transform_copy(tfl_color_transform* dst, const tfl_color_transform* src)
{
    if (dst != NULL && src != NULL)
        *dst = *src;
}

void tfl_color_transform_concat(tfl_color_transform* out, const tfl_color_transform* a, const tfl_color_transform* b)
{
    tfl_color_transform r;
    for (int i = 0; i < 4; ++i)
    {
        r.mul[i] = a->mul[i] * b->mul[i];
        r.add[i] = a->mul[i] * b->add[i] + a->add[i];
    }
    *out = r;
}

void tfl_color_matrix_identity(tfl_color_matrix* cm)
{
    memset(cm, 0, sizeof *cm);
    cm->m[0] = cm->m[6] = cm->m[12] = cm->m[18] = 1.0f;
}

void tfl_color_matrix_concat(tfl_color_matrix* out, const tfl_color_matrix* a, const tfl_color_matrix* b)
{
    tfl_color_matrix r;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 5; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a->m[i * 5 + k] * b->m[k * 5 + j];
            if (j == 4)
                sum += a->m[i * 5 + 4];
            r.m[i * 5 + j] = sum;
        }
    }
    *out = r;
}

void tfl_color_matrix_apply_transform(tfl_color_matrix* out, const tfl_color_matrix* cm,
                                      const tfl_color_transform* ct)
{
    tfl_color_matrix r;
    for (int i = 0; i < 4; ++i)
    {
        float offset = cm->m[i * 5 + 4];
        for (int j = 0; j < 4; ++j)
        {
            r.m[i * 5 + j] = cm->m[i * 5 + j] * ct->mul[j];
            offset += cm->m[i * 5 + j] * ct->add[j];
        }
        r.m[i * 5 + 4] = offset;
    }
    *out = r;
}

/* ---- 2D matrices ---- */

void tfl_matrix_identity(tfl_matrix* m)
{
    m->a = m->d = 1.0f;
    m->b = m->c = m->tx = m->ty = 0.0f;
}

void tfl_matrix_concat(tfl_matrix* out, const tfl_matrix* a, const tfl_matrix* b)
{
    tfl_matrix r;
    r.a = a->a * b->a + a->c * b->b;
    r.b = a->b * b->a + a->d * b->b;
    r.c = a->a * b->c + a->c * b->d;
    r.d = a->b * b->c + a->d * b->d;
    r.tx = a->a * b->tx + a->c * b->ty + a->tx;
    r.ty = a->b * b->tx + a->d * b->ty + a->ty;
    *out = r;
}

int32_t tfl_matrix_scale(tfl_matrix* out, const tfl_matrix* m, float sx, float sy)
{
    tfl_matrix r = *m;
    r.a *= sx;
    r.b *= sx;
    r.c *= sy;
    r.d *= sy;
    *out = r;
    return 0;
}

void tfl_matrix_set_scale(tfl_matrix* out, const tfl_matrix* m, float sx, float sy)
{
    tfl_matrix r = *m;
    float lx = len2(m->a, m->b);
    float ly = len2(m->c, m->d);
    float fx = lx < EPS ? sx : sx / lx;
    float fy = ly < EPS ? sy : sy / ly;
    r.a *= fx;
    r.b *= fx;
    r.c *= fy;
    r.d *= fy;
    *out = r;
}

void tfl_matrix_set_rotation(tfl_matrix* out, const tfl_matrix* m, float angle)
{
    tfl_matrix r = *m;
    float lx = len2(m->a, m->b);
    float ly = len2(m->c, m->d);
    float c = cosf(angle), s = sinf(angle);
    r.a = lx * c;
    r.b = lx * s;
    r.c = -ly * s;
    r.d = ly * c;
    *out = r;
}

void tfl_matrix_from_angles(tfl_matrix* out, const tfl_matrix* m, float ay, float ax)
{
    tfl_matrix r;
    r.a = cosf(ax);
    r.b = -sinf(ay);
    r.c = sinf(ax);
    r.d = cosf(ay);
    r.tx = m->tx;
    r.ty = m->ty;
    *out = r;
}

void tfl_matrix_set_translation(tfl_matrix* out, const tfl_matrix* m, const tfl_point* p)
{
    tfl_matrix r = *m;
    r.tx = p->x;
    r.ty = p->y;
    *out = r;
}

int32_t tfl_matrix_invert(tfl_matrix* out, const tfl_matrix* m)
{
    float det = m->a * m->d - m->c * m->b;
    tfl_matrix r;
    if (det == 0.0f)
    {
        tfl_matrix_identity(&r);
        r.tx = -m->tx;
        r.ty = -m->ty;
    }
    else
    {
        r.a = m->d / det;
        r.b = -m->b / det;
        r.c = -m->c / det;
        r.d = m->a / det;
        r.tx = (m->c * m->ty - m->d * m->tx) / det;
        r.ty = (m->b * m->tx - m->a * m->ty) / det;
    }
    *out = r;
    return 0;
}

int32_t tfl_matrix_transform_point(tfl_point* out, const tfl_matrix* m, const tfl_point* p)
{
    tfl_point r = {m->a * p->x + m->c * p->y + m->tx, m->b * p->x + m->d * p->y + m->ty};
    *out = r;
    return 0;
}

int32_t tfl_matrix_inverse_transform_point(tfl_point* out, const tfl_matrix* m, const tfl_point* p)
{
    float det = m->a * m->d - m->c * m->b;
    if (fabsf(det) < EPS)
    {
        tfl_point_setXY(out, 0.0f, 0.0f);
        return TFL_ERR_SINGULAR;
    }
    float x = p->x - m->tx, y = p->y - m->ty;
    tfl_point_setXY(out, (m->d * x - m->c * y) / det, (m->a * y - m->b * x) / det);
    return 0;
}

void tfl_matrix_get_scale(const tfl_matrix* m, tfl_point* out)
{
    out->x = len2(m->a, m->b);
    out->y = len2(m->c, m->d);
}

static int near_one(float v)
{
    return fabsf(v - 1.0f) <= 1.0f / 1024.0f;
}

void tfl_matrix_decompose(const tfl_matrix* m, tfl_point* scale, float* angle)
{
    float sx = len2(m->a, m->b);
    float sy = len2(m->c, m->d);
    float r;
    if (is_zero(m->a) && is_zero(m->b))
    {
        r = (is_zero(m->c) && is_zero(m->d)) ? 0.0f : atan2f(-m->c, m->d);
        scale->x = sx;
        scale->y = sy;
        *angle = r;
        return;
    }
    r = atan2f(m->b, m->a);
    int negative;
    if (!is_zero(m->a))
        negative = (m->a >= 0.0f && m->d < 0.0f) || (m->a < 0.0f && m->d > 0.0f);
    else
        negative = !is_zero(m->b) && !is_zero(m->c) && ((m->b > 0.0f) == (m->c > 0.0f));
    if (negative)
    {
        int negate_x;
        if (near_one(sx))
            negate_x = near_one(sy) && fabsf(r) > HALF_PI_F;
        else if (near_one(sy))
            negate_x = 1;
        else
            negate_x = is_zero(sx) || fabsf(r) > HALF_PI_F;
        if (negate_x)
        {
            sx = -sx;
            r = r < 0.0f ? r + PI_F : r - PI_F;
        }
        else
            sy = -sy;
    }
    scale->x = sx;
    scale->y = sy;
    *angle = r;
}

void tfl_matrix_compose(tfl_transform3d* record, float sx, float sy, float rotation, float skew, float tx, float ty)
{
    tfl_matrix44_identity(&record->matrix);
    float* m = record->matrix.m;
    m[0] = cosf(rotation) * sx;
    m[1] = sinf(rotation) * sx;
    if (fabsf(skew) < EPS)
    {
        m[4] = -sinf(rotation) * sy;
        m[5] = cosf(rotation) * sy;
    }
    else
    {
        m[4] = -sinf(rotation + skew) * sy;
        m[5] = cosf(rotation + skew) * sy;
    }
    m[12] = tx;
    m[13] = ty;
    record->flags[2] = 1;
    record->flags[0] = 0;
}

void tfl_matrix_to_matrix44(tfl_matrix44* out, const tfl_matrix* m)
{
    tfl_matrix44_identity(out);
    out->m[0] = m->a;
    out->m[1] = m->b;
    out->m[4] = m->c;
    out->m[5] = m->d;
    out->m[12] = m->tx;
    out->m[13] = m->ty;
}

void tfl_matrix44_to_matrix(const tfl_matrix44* m44, tfl_matrix* out)
{
    out->a = m44->m[0];
    out->b = m44->m[1];
    out->c = m44->m[4];
    out->d = m44->m[5];
    out->tx = m44->m[12];
    out->ty = m44->m[13];
}

/* ---- 4x4 matrices ---- */

static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

int32_t tfl_matrix44_identity(tfl_matrix44* m)
{
    if (m != NULL)
        memcpy(m->m, kIdentity, sizeof kIdentity);
    return 0;
}

/* Row vectors: applying B first and then A is the product B x A. */
void tfl_matrix44_concat(tfl_matrix44* out, const tfl_matrix44* a, const tfl_matrix44* b)
{
    tfl_matrix44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += b->m[i * 4 + k] * a->m[k * 4 + j];
            r.m[i * 4 + j] = sum;
        }
    *out = r;
}

void tfl_matrix44_multiply(tfl_matrix44* out, const tfl_matrix44* a, const tfl_matrix44* b)
{
    tfl_matrix44_concat(out, a, b);
}

void tfl_matrix44_concat_matrix(tfl_matrix44* out, const tfl_matrix44* a, const tfl_matrix* m)
{
    tfl_matrix44 b;
    tfl_matrix_to_matrix44(&b, m);
    tfl_matrix44_concat(out, a, &b);
}

void tfl_matrix44_translate_concat(tfl_matrix44* out, const tfl_matrix44* a, const tfl_matrix44* b, float x, float y,
                                   float z)
{
    tfl_matrix44 t;
    tfl_matrix44_identity(&t);
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    tfl_matrix44 bt;
    tfl_matrix44_concat(&bt, b, &t);
    tfl_matrix44_concat(out, a, &bt);
}

void tfl_matrix44_concat_2d(tfl_matrix44* out, const tfl_matrix44* a, const tfl_matrix44* b)
{
    tfl_matrix ma, mb, r;
    tfl_matrix44_to_matrix(a, &ma);
    tfl_matrix44_to_matrix(b, &mb);
    tfl_matrix_concat(&r, &ma, &mb);
    tfl_matrix44 keep = *a;
    *out = keep;
    out->m[0] = r.a;
    out->m[1] = r.b;
    out->m[4] = r.c;
    out->m[5] = r.d;
    out->m[12] = r.tx;
    out->m[13] = r.ty;
}

void tfl_matrix44_invert_2d(tfl_matrix44* out, const tfl_matrix44* m)
{
    tfl_matrix mm, r;
    tfl_matrix44_to_matrix(m, &mm);
    float det = mm.a * mm.d - mm.c * mm.b;
    if (det == 0.0f)
    {
        tfl_matrix44_identity(out);
        out->m[12] = -mm.tx;
        out->m[13] = -mm.ty;
        return;
    }
    tfl_matrix_invert(&r, &mm);
    tfl_matrix44 keep = *m;
    *out = keep;
    out->m[0] = r.a;
    out->m[1] = r.b;
    out->m[4] = r.c;
    out->m[5] = r.d;
    out->m[12] = r.tx;
    out->m[13] = r.ty;
}

void tfl_matrix44_transform_point_2d(tfl_point* out, const tfl_matrix44* m, const tfl_point* p)
{
    tfl_matrix mm;
    tfl_matrix44_to_matrix(m, &mm);
    tfl_matrix_transform_point(out, &mm, p);
}

void tfl_matrix44_rotate_2d(tfl_matrix44* out, const tfl_matrix44* m, float angle)
{
    tfl_matrix44 r = *m;
    float c = cosf(angle), s = sinf(angle);
    for (int row = 0; row < 2; ++row)
    {
        float x = m->m[row * 4], y = m->m[row * 4 + 1];
        r.m[row * 4] = x * c - y * s;
        r.m[row * 4 + 1] = x * s + y * c;
    }
    *out = r;
}

int32_t tfl_matrix44_invert(tfl_matrix44* out, const tfl_matrix44* mat)
{
    const float* m = mat->m;
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (fabsf(det) < EPS)
        return TFL_ERR_INVALID;
    for (int i = 0; i < 16; ++i)
        out->m[i] = inv[i] / det;
    return 0;
}

int32_t tfl_matrix44_inverse(tfl_matrix44* out, const tfl_matrix44* m)
{
    return tfl_matrix44_invert(out, m);
}

static void row_transform(float* out4, const float* m, float x, float y, float z, float w)
{
    for (int j = 0; j < 4; ++j)
        out4[j] = x * m[j] + y * m[4 + j] + z * m[8 + j] + w * m[12 + j];
}

void tfl_matrix44_transform_point(float* x, float* y, float* z, float* w, const tfl_matrix44* m, const float* p)
{
    float r[4];
    row_transform(r, m->m, p[0], p[1], p[2], 1.0f);
    *x = r[0];
    *y = r[1];
    *z = r[2];
    *w = r[3];
}

void tfl_matrix44_inverse_transform_point(float* x, float* y, float* z, float* w, const tfl_matrix44* m,
                                          const float* p)
{
    tfl_matrix44 inv;
    if (tfl_matrix44_invert(&inv, m) != 0)
        tfl_matrix44_identity(&inv);
    tfl_matrix44_transform_point(x, y, z, w, &inv, p);
}

int tfl_matrix44_is_3d(const tfl_matrix44* m)
{
    if (m == NULL)
        return 0;
    return !is_zero(m->m[2]) || !is_zero(m->m[6]) || !is_zero(m->m[8]) || !is_zero(m->m[9]) || !is_zero(m->m[14]);
}

int tfl_matrix44_is_identity_2d(const tfl_matrix44* m)
{
    const float zero_bits[4] = {m->m[1], m->m[4], m->m[12], m->m[13]};
    for (int i = 0; i < 4; ++i)
    {
        uint32_t bits;
        memcpy(&bits, &zero_bits[i], sizeof bits);
        if (bits != 0)
            return 0;
    }
    return m->m[0] == 1.0f && m->m[5] == 1.0f;
}

void tfl_matrix44_translate(tfl_matrix44* out, const tfl_matrix44* m, float x, float y, float z)
{
    tfl_matrix44 r = *m;
    r.m[12] += x;
    r.m[13] += y;
    r.m[14] += z;
    *out = r;
}

void tfl_matrix44_translate_local(tfl_matrix44* out, const tfl_matrix44* m, float x, float y, float z)
{
    tfl_matrix44 r = *m;
    for (int j = 0; j < 4; ++j)
        r.m[12 + j] = x * m->m[j] + y * m->m[4 + j] + z * m->m[8 + j] + m->m[12 + j];
    *out = r;
}

void tfl_matrix44_translate_local_2d(tfl_matrix44* out, const tfl_matrix44* m, float x, float y)
{
    tfl_matrix44_translate_local(out, m, x, y, 0.0f);
}

int32_t tfl_matrix44_transform_row(tfl_matrix44* out, const tfl_matrix44* m, const float* v)
{
    tfl_matrix44 r = *m;
    row_transform(&r.m[12], m->m, v[0], v[1], v[2], v[3]);
    *out = r;
    return 0;
}

void tfl_matrix44_scale(tfl_matrix44* out, const tfl_matrix44* m, float sx, float sy, float sz)
{
    tfl_matrix44 r = *m;
    for (int row = 0; row < 4; ++row)
    {
        r.m[row * 4] *= sx;
        r.m[row * 4 + 1] *= sy;
        r.m[row * 4 + 2] *= sz;
    }
    *out = r;
}

void tfl_matrix44_scale_axes(tfl_matrix44* out, const tfl_matrix44* m, float sx, float sy, float sz)
{
    tfl_matrix44 r = *m;
    for (int row = 0; row < 3; ++row)
    {
        r.m[row * 4] *= sx;
        r.m[row * 4 + 1] *= sy;
        r.m[row * 4 + 2] *= sz;
    }
    *out = r;
}

void tfl_matrix44_normalize_axes(tfl_matrix44* out, const tfl_matrix44* m)
{
    tfl_matrix44 r = *m;
    for (int row = 0; row < 3; ++row)
    {
        float* v = &r.m[row * 4];
        float sq = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (sq < EPS || sq == 0.0f)
            continue;
        float l = sqrtf(sq);
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
    *out = r;
}

static void report_missing(const char* tag, const char* what)
{
    tfl_report_fatal("tfl-types", "%s %s is NULL", tag, what);
}

void tfl_matrix44_get_scale(const tfl_matrix44* m, float* out)
{
    if (m == NULL || out == NULL)
    {
        report_missing("YZi055ox467381", m == NULL ? "mat" : "scale");
        return;
    }
    for (int row = 0; row < 3; ++row)
    {
        const float* v = &m->m[row * 4];
        out[row] = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
}

void tfl_matrix44_to_euler(float* out, const tfl_matrix44* mat)
{
    tfl_matrix44 n;
    tfl_matrix44_normalize_axes(&n, mat);
    const float* m = n.m;
    float s = m[2];
    if (s <= -1.0f)
    {
        out[1] = HALF_PI_F;
        out[0] = -atan2_or_zero(m[9], m[5]);
        out[2] = 0.0f;
    }
    else if (s >= 1.0f)
    {
        out[1] = -HALF_PI_F;
        out[0] = -atan2_or_zero(m[9], m[5]);
        out[2] = 0.0f;
    }
    else
    {
        out[0] = atan2_or_zero(m[6], m[10]);
        out[1] = asinf(-s);
        out[2] = atan2_or_zero(m[1], m[0]);
    }
}

void tfl_matrix44_get_rotation(const tfl_matrix44* m, float* x, float* y, float* z)
{
    if (m == NULL || x == NULL || y == NULL || z == NULL)
    {
        report_missing("VJo500sd475581", m == NULL ? "mat" : "rot");
        return;
    }
    float r[3];
    tfl_matrix44_to_euler(r, m);
    *x = r[0];
    *y = r[1];
    *z = r[2];
}

void tfl_matrix44_from_euler(tfl_matrix44* out, const tfl_matrix44* m, float x, float y, float z)
{
    float cx = cosf(x), sx = sinf(x), cy = cosf(y), sy = sinf(y), cz = cosf(z), sz = sinf(z);
    tfl_matrix44 r;
    float rows[12] = {cy * cz,
                      cy * sz,
                      -sy,
                      0,
                      sx * sy * cz - cx * sz,
                      sx * sy * sz + cx * cz,
                      sx * cy,
                      0,
                      cx * sy * cz + sx * sz,
                      cx * sy * sz - sx * cz,
                      cx * cy,
                      0};
    memcpy(r.m, rows, sizeof rows);
    memcpy(&r.m[12], &m->m[12], 4 * sizeof(float));
    *out = r;
}

void tfl_matrix44_rotation_axis(tfl_matrix44* out, const float* axis, float angle)
{
    float x = axis[0], y = axis[1], z = axis[2];
    float sq = x * x + y * y + z * z;
    if (sq != 0.0f)
    {
        float l = sqrtf(sq);
        x /= l;
        y /= l;
        z /= l;
    }
    tfl_matrix44_identity(out);
    float c = cosf(angle), s = sinf(angle), t = 1.0f - c;
    float* m = out->m;
    m[0] = x * x * t + c;
    m[1] = x * y * t + z * s;
    m[2] = x * z * t - y * s;
    m[4] = x * y * t - z * s;
    m[5] = y * y * t + c;
    m[6] = y * z * t + x * s;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = z * z * t + c;
}

static void rows3(tfl_matrix44* out, const float* r)
{
    memcpy(out->m, r, 12 * sizeof(float));
}

void tfl_matrix44_rotation_x(tfl_matrix44* out, float angle)
{
    float c = cosf(angle), s = sinf(angle);
    float r[12] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0};
    rows3(out, r);
}

void tfl_matrix44_rotation_y(tfl_matrix44* out, float angle)
{
    float c = cosf(angle), s = sinf(angle);
    float r[12] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0};
    rows3(out, r);
}

void tfl_matrix44_rotation_z(tfl_matrix44* out, float angle)
{
    float c = cosf(angle), s = sinf(angle);
    float r[12] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0};
    rows3(out, r);
}

void tfl_matrix44_transpose(tfl_matrix44* out, const tfl_matrix44* m)
{
    tfl_matrix44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i * 4 + j] = m->m[j * 4 + i];
    *out = r;
}

/* ---- Rectangles ---- */

void tfl_rect_offset(tfl_rect* out, const tfl_rect* r, float dx, float dy)
{
    tfl_rect v = {r->xmin + dx, r->xmax + dx, r->ymin + dy, r->ymax + dy};
    *out = v;
}

void tfl_rect_to_points(const tfl_rect* r, float* out)
{
    float p[12] = {r->xmin, r->ymin, 0, r->xmin, r->ymax, 0, r->xmax, r->ymin, 0, r->xmax, r->ymax, 0};
    memcpy(out, p, sizeof p);
}

void tfl_rect_union(tfl_rect* out, const tfl_rect* a, const tfl_rect* b)
{
    tfl_rect v = {fminf(a->xmin, b->xmin), fmaxf(a->xmax, b->xmax), fminf(a->ymin, b->ymin), fmaxf(a->ymax, b->ymax)};
    *out = v;
}

void tfl_rect_intersect(tfl_rect* out, const tfl_rect* a, const tfl_rect* b)
{
    tfl_rect v = {fmaxf(a->xmin, b->xmin), fminf(a->xmax, b->xmax), fmaxf(a->ymin, b->ymin), fminf(a->ymax, b->ymax)};
    *out = v;
}

void tfl_rect_grow_transformed(tfl_rect* bounds, const tfl_rect* r, const float* col0, const float* col1,
                               const float* offset)
{
    float a = col0[0], b = col0[1], c = col1[0], d = col1[1];
    float xmin = offset[0] + (a >= 0 ? a * r->xmin : a * r->xmax) + (c >= 0 ? c * r->ymin : c * r->ymax);
    float xmax = offset[0] + (a >= 0 ? a * r->xmax : a * r->xmin) + (c >= 0 ? c * r->ymax : c * r->ymin);
    float ymin = offset[1] + (b >= 0 ? b * r->xmin : b * r->xmax) + (d >= 0 ? d * r->ymin : d * r->ymax);
    float ymax = offset[1] + (b >= 0 ? b * r->xmax : b * r->xmin) + (d >= 0 ? d * r->ymax : d * r->ymin);
    bounds->xmin = fminf(bounds->xmin, xmin);
    bounds->xmax = fmaxf(bounds->xmax, xmax);
    bounds->ymin = fminf(bounds->ymin, ymin);
    bounds->ymax = fmaxf(bounds->ymax, ymax);
}

/* The camera of the current layer: its first root work's camera when it has one, else the default
   made from the stage size. */
static void current_camera(float* cx, float* cy, float* focal, const tfl_play_work** owner)
{
    tfl_movie_work* layer = tfl_sys.current_layer;
    *owner = NULL;
    for (const tfl_play_work* w = layer != NULL ? layer->root : NULL; w != NULL; w = w->next_sibling)
    {
        if ((w->flags & 0x4) == 0 && w->cameras != NULL)
        {
            const tfl_perspective* cam = (const tfl_perspective*)w->cameras;
            *cx = cam->center_x;
            *cy = cam->center_y;
            *focal = cam->focal;
            *owner = w;
            return;
        }
    }
    float width = layer != NULL ? (float)layer->stage_width : 0.0f;
    float height = layer != NULL ? (float)layer->stage_height : 0.0f;
    *cx = width / 2.0f;
    *cy = height / 2.0f;
    *focal = (width / 2.0f) * cosf(0.47996554f) / sinf(0.47996554f);
}

void tfl_rect_grow_projected(tfl_view_bounds* view, const tfl_rect* r, const tfl_matrix44* m44)
{
    float cx, cy, f;
    const tfl_play_work* owner;
    current_camera(&cx, &cy, &f, &owner);
    float tx = view->matrix.m[12], ty = view->matrix.m[13];
    if (owner != NULL)
    {
        tfl_matrix44 world, inv;
        tfl_play_work_world_matrix44(&world, owner);
        if (tfl_matrix44_invert(&inv, &world) == 0)
        {
            float p[3] = {tx, ty, view->matrix.m[14]}, x, y, z, w;
            tfl_matrix44_transform_point(&x, &y, &z, &w, &inv, p);
            tx = x;
            ty = y;
        }
    }
    float a = cx - tx, b = cy - ty;
    const float* m = m44->m;
    float corners[4][2] = {{r->xmin, r->ymin}, {r->xmax, r->ymin}, {r->xmin, r->ymax}, {r->xmax, r->ymax}};
    for (int i = 0; i < 4; ++i)
    {
        float x = corners[i][0], y = corners[i][1];
        float px = m[0] * x + m[4] * y + m[12];
        float py = m[1] * x + m[5] * y + m[13];
        float pz = m[2] * x + m[6] * y + m[14];
        float k = (pz + f) != 0.0f ? f / (pz + f) : 1.0f;
        float sx = a + (px - a) * k, sy = b + (py - b) * k;
        view->bounds.xmin = fminf(view->bounds.xmin, sx);
        view->bounds.xmax = fmaxf(view->bounds.xmax, sx);
        view->bounds.ymin = fminf(view->bounds.ymin, sy);
        view->bounds.ymax = fmaxf(view->bounds.ymax, sy);
    }
}

int32_t tfl_point_unproject(tfl_point* out, const tfl_matrix44* m44, const tfl_point* p)
{
    const float* m = m44->m;
    if (is_zero(m[2]) && is_zero(m[6]) && is_zero(m[8]) && is_zero(m[9]) && is_zero(m[14]))
    {
        tfl_matrix44 inv;
        if (tfl_matrix44_invert(&inv, m44) != 0)
            tfl_matrix44_identity(&inv);
        tfl_matrix44_transform_point_2d(out, &inv, p);
        return 1;
    }
    float cx, cy, f;
    const tfl_play_work* owner;
    current_camera(&cx, &cy, &f, &owner);
    float a = cx, b = cy;
    if (owner != NULL)
    {
        tfl_matrix44 world;
        tfl_play_work_world_matrix44(&world, owner);
        a += world.m[12];
        b += world.m[13];
    }
    if (is_zero(m[1]) && is_zero(m[2]) && is_zero(m[4]) && is_zero(m[6]) && is_zero(m[8]) && is_zero(m[9]))
    {
        out->x = (a - m[12] + (p->x - a) * (m[14] + f) / f) / m[0];
        out->y = (b - m[13] + (p->y - b) * (m[14] + f) / f) / m[5];
        return 1;
    }
    /* The ray from the eye (a, b, -f) through (px, py, 0) meets the plane of the matrix's x and y axes
       through its origin; the meeting point is taken back through the inverse. */
    float ex = a, ey = b, ez = -f;
    float dx = p->x - ex, dy = p->y - ey, dz = 0.0f - ez;
    float ux = m[0], uy = m[1], uz = m[2], vx = m[4], vy = m[5], vz = m[6];
    float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    float denom = nx * dx + ny * dy + nz * dz;
    float t = denom != 0.0f ? (nx * (m[12] - ex) + ny * (m[13] - ey) + nz * (m[14] - ez)) / denom : 0.0f;
    float hit[3] = {ex + dx * t, ey + dy * t, ez + dz * t}, x, y, z, w;
    tfl_matrix44_inverse_transform_point(&x, &y, &z, &w, m44, hit);
    out->x = x;
    out->y = y;
    return 1;
}

/* ---- Cameras and texture rectangles ---- */

void tfl_perspective_clear(tfl_perspective* cam)
{
    memset(cam, 0, sizeof *cam);
}

void tfl_perspective_update_focal(tfl_perspective* cam)
{
    float s = sinf(cam->fov / 2.0f);
    if (s != 0.0f)
        cam->focal = cam->width / 2.0f * cosf(cam->fov / 2.0f) / s;
}

void tfl_perspective_update_fov(tfl_perspective* cam)
{
    float half = cam->width / 2.0f;
    cam->fov = (half == 0.0f && cam->focal == 0.0f) ? 0.0f : 2.0f * atan2f(half, cam->focal);
}

void tfl_perspective_set_size(tfl_perspective* cam, float width, float height)
{
    cam->width = width;
    cam->height = height;
    tfl_perspective_update_focal(cam);
}

void tfl_perspective_init(tfl_perspective* cam, float width, float height)
{
    uint32_t bits = 0x3F75BE0Bu;
    memcpy(&cam->fov, &bits, sizeof bits);
    cam->center_x = width / 2.0f;
    cam->center_y = height / 2.0f;
    tfl_perspective_set_size(cam, width, height);
}

void tfl_perspective_init_default(tfl_perspective* cam)
{
    tfl_perspective_init(cam, 500.0f, 500.0f);
}

void tfl_perspective_free_chain(tfl_perspective* cam)
{
    if (cam == NULL)
        return;
    tfl_perspective* next = cam->next;
    while (next != NULL)
    {
        tfl_perspective* after = next->next;
        tfl_free(next);
        next = after;
    }
    memset(cam, 0, sizeof *cam);
}

void tfl_perspective_projection(const tfl_perspective* cam, tfl_matrix44* out, const tfl_matrix44* view)
{
    float eye[3] = {cam->center_x, cam->center_y, cam->reserved_z - cam->focal};
    float ex, ey, ez, ew;
    tfl_matrix44_transform_point(&ex, &ey, &ez, &ew, view, eye);
    int32_t sx = 0, sy = 0, w = 0, h = 0;
    tfl_render_get_screen_size(&sx, &sy, &w, &h);
    float n = 1.0f, f = 1000.0f;
    tfl_render_get_near_far(&n, &f);
    float W = (float)w, H = (float)h;
    float F = (f - n) != 0.0f ? 1.0f / (f - n) : 0.0f;
    memset(out->m, 0, sizeof out->m);
    out->m[0] = W != 0.0f ? 2.0f * cam->focal / W : 0.0f;
    out->m[5] = H != 0.0f ? -2.0f * cam->focal / H : 0.0f;
    out->m[8] = W != 0.0f ? -(W - 2.0f * ex) / W : 0.0f;
    out->m[9] = H != 0.0f ? (H - 2.0f * ey) / H : 0.0f;
    out->m[10] = (f + n) * F;
    out->m[11] = 1.0f;
    out->m[12] = -out->m[0] * ex - out->m[8] * ez;
    out->m[13] = -out->m[5] * ey - out->m[9] * ez;
    out->m[14] = -2.0f * f * n * F - ez;
    out->m[15] = -ez;
}

void tfl_uv_rect_to_float(tfl_uv_rect_float* out, const tfl_uv_rect_pixels* in)
{
    float w = in->width != 0 ? (float)in->width : 1.0f;
    float h = in->height != 0 ? (float)in->height : 1.0f;
    out->id = in->id;
    out->width = in->width;
    out->height = in->height;
    out->u0 = (float)in->u0 / (2.0f * w);
    out->u1 = (float)in->u1 / (2.0f * w);
    out->v0 = (float)in->v0 / (2.0f * h);
    out->v1 = (float)in->v1 / (2.0f * h);
}

void tfl_uv_rect_to_pixels(tfl_uv_rect_pixels* out, const tfl_uv_rect_float* in)
{
    float w = in->width != 0 ? (float)in->width : 1.0f;
    float h = in->height != 0 ? (float)in->height : 1.0f;
    out->id = in->id;
    out->width = (uint16_t)in->width;
    out->height = (uint16_t)in->height;
    out->u0 = (uint16_t)lrintf(in->u0 * w * 2.0f);
    out->u1 = (uint16_t)lrintf(in->u1 * w * 2.0f);
    out->v0 = (uint16_t)lrintf(in->v0 * h * 2.0f);
    out->v1 = (uint16_t)lrintf(in->v1 * h * 2.0f);
}

int tfl_uv_rect_compare(const void* a, const void* b)
{
    const uint32_t* x = (const uint32_t*)a;
    const uint32_t* y = (const uint32_t*)b;
    return (x[0] == y[0] && x[2] == y[2] && x[3] == y[3]) ? 0 : 1;
}

void tfl_transform3d_init(tfl_transform3d* t)
{
    memset(t, 0, sizeof *t);
    t->flags[0] = 1;
    t->flags[1] = 0;
    t->flags[2] = 1;
    t->flags[3] = 1;
    tfl_matrix44_identity(&t->matrix);
}

tfl_transform3d* tfl_transform3d_new(void)
{
    tfl_transform3d* t = (tfl_transform3d*)tfl_malloc((int32_t)sizeof(tfl_transform3d));
    if (t != NULL)
        tfl_transform3d_init(t);
    return t;
}

void tfl_free_if(void* p)
{
    if (p != NULL)
        tfl_free(p);
}

void tfl_clear32(void* p)
{
    if (p != NULL)
        memset(p, 0, 32);
}

void tfl_copy32(void* dst, const void* src)
{
    memcpy(dst, src, 32);
}

/* ---- Shape and bitmap records ---- */

void tfl_shape_pool_init(void)
{
    tfl_allocator_create(tfl_pool(TFL_POOL_SHAPE), (int32_t)sizeof(tfl_shape), 128, 16, "shape");
}

void tfl_shape_pool_destroy(void)
{
    tfl_allocator_destroy(tfl_pool(TFL_POOL_SHAPE));
}

tfl_shape* tfl_shape_new(void)
{
    tfl_shape* shape = (tfl_shape*)tfl_allocator_alloc(tfl_pool(TFL_POOL_SHAPE));
    if (shape != NULL)
        shape->host_id = -1;
    return shape;
}

void tfl_shape_release(void* shape)
{
    if (shape == NULL)
        return;
    tfl_shape_sub_release(((tfl_shape*)shape)->sub);
    tfl_allocator_free(tfl_pool(TFL_POOL_SHAPE), shape);
}

void tfl_shape_copy(tfl_shape* dst, const tfl_shape* src)
{
    memset(dst, 0, sizeof *dst);
    dst->character_id = src->character_id;
    dst->flags = src->flags;
    dst->host_id = src->host_id;
    dst->sub = tfl_shape_sub_copy(src->sub);
    memcpy(dst->bounds, src->bounds, sizeof dst->bounds);
}

void tfl_bitmap_pool_init(void)
{
    tfl_allocator_create(tfl_pool(TFL_POOL_BITMAP), (int32_t)sizeof(tfl_bitmap), 128, 16, "bitmap");
}

void tfl_bitmap_pool_destroy(void)
{
    tfl_allocator_destroy(tfl_pool(TFL_POOL_BITMAP));
}

tfl_bitmap* tfl_bitmap_new(void)
{
    return (tfl_bitmap*)tfl_allocator_alloc(tfl_pool(TFL_POOL_BITMAP));
}

void tfl_bitmap_release(void* record)
{
    tfl_bitmap* bitmap = (tfl_bitmap*)record;
    if (bitmap == NULL)
        return;
    if (bitmap->hold != 0)
    {
        --bitmap->hold;
        return;
    }
    tfl_free(bitmap->name);
    tfl_allocator_free(tfl_pool(TFL_POOL_BITMAP), bitmap);
}

void tfl_bitmap_copy(tfl_bitmap* dst, const tfl_bitmap* src)
{
    *dst = *src;
    dst->name = tfl_strdup(src->name);
    dst->hold = 0;
}

int32_t tfl_draw_stage_quad(uint16_t width, uint16_t height)
{
    static const float kColor[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    float w = (float)width, h = (float)height;
    float vertices[8] = {0, 0, w, 0, 0, h, w, h};
    tfl_render_set_color(kColor);
    tfl_render_draw_primitive(vertices, 4, 5, TFL_VERTEX_XY, 0);
    return 0;
}

/* ---- Tag and table records ---- */

void tfl_tag_clear(tfl_tag* tag)
{
    memset(tag, 0, sizeof *tag);
}

void tfl_tag_array_clear(tfl_tag* tags, uint32_t count)
{
    if (tags != NULL)
        memset(tags, 0, count * sizeof *tags);
}

void tfl_import_entry_clear(tfl_import_entry* entry)
{
    memset(entry, 0, sizeof *entry);
}

void tfl_tag_table_clear(tfl_tag_table* table)
{
    memset(table, 0, sizeof *table);
}

/* ---- Play work helpers ---- */

int32_t tfl_play_work_check_as_version(tfl_play_work* pw)
{
    pw->flags &= ~(uint32_t)TFL_PW_AS3;
    tfl_data* ctx = tfl_stream_get_data((uint32_t)pw->stream, "tfl_play_work_check_as_version");
    if (tfl_data_is_as3(ctx))
        pw->flags |= TFL_PW_AS3;
    return 0;
}

void tfl_play_work_follow_parent_stream(tfl_play_work* pw)
{
    if (!(pw->flags & TFL_PW_LOADED_STREAM))
        return;
    int32_t stream = pw->parent != NULL ? pw->parent->stream : (int32_t)tfl_sys.current_stream;
    if (stream != pw->stream)
    {
        tfl_stream_destroy_sys((uint32_t)pw->stream);
        pw->stream = stream;
    }
    pw->flags &= ~(uint32_t)(TFL_PW_LOADED_STREAM | TFL_PW_AS3);
    tfl_play_work_check_as_version(pw);
    pw->clip_depth = 0;
}

static void derive_parts(tfl_play_work* pw)
{
    const float* m = pw->matrix;
    float a = m[0], b = m[1], c = m[4], d = m[5];
    pw->scale_x = len2(a, b);
    pw->scale_y = len2(c, d);
    float g = (c == 0.0f && d == 0.0f) ? 0.0f : atan2f(-c, d);
    float rotation = (a == 0.0f && b == 0.0f) ? g : atan2f(b, a);
    pw->rotation_z = rotation;
    pw->skew = g - rotation;
}

void tfl_play_work_set_matrix(tfl_play_work* pw, const tfl_transform3d* t)
{
    memcpy(pw->matrix, t->matrix.m, sizeof pw->matrix);
    pw->matrix_identity = t->flags[0];
    pw->matrix_set = 1;
    pw->rotations_stale = 1;
    derive_parts(pw);
}

void tfl_play_work_rebuild_matrix(tfl_play_work* pw)
{
    tfl_transform3d t;
    tfl_transform3d_init(&t);
    tfl_matrix_compose(&t, pw->scale_x, pw->scale_y, pw->rotation_z, pw->skew, pw->matrix[12], pw->matrix[13]);
    memcpy(pw->matrix, t.matrix.m, sizeof pw->matrix);
    pw->matrix_set = 1;
    pw->matrix_identity = 0;
}

void tfl_play_work_reset_color(tfl_play_work* pw)
{
    for (int i = 0; i < 4; ++i)
    {
        pw->color_transform[i] = 1.0f;
        pw->color_transform[4 + i] = 0.0f;
    }
    pw->flags2 &= ~(uint32_t)TFL_PW2_COLOR;
}

void tfl_play_work_set_matrix44_flag(tfl_play_work* pw)
{
    if (pw == NULL || (pw->flags2 & TFL_PW2_3D))
        return;
    pw->flags2 |= TFL_PW2_3D;
    tfl_layer_set_3d(1);
}

void tfl_play_work_clear_matrix44_flag(tfl_play_work* pw)
{
    if (pw != NULL)
        pw->flags2 &= ~(uint32_t)TFL_PW2_3D;
}

void tfl_play_work_set_matrix44(tfl_play_work* pw, const tfl_matrix44* m)
{
    tfl_play_work_set_matrix44_flag(pw);
    memcpy(pw->matrix, m->m, sizeof pw->matrix);
    pw->matrix_set = 1;
    pw->rotations_stale = 1;
    pw->matrix_identity = 0;
    pw->flags |= TFL_PW_PROGRAM_TRANSFORM;
}

tfl_perspective* tfl_play_work_camera(tfl_play_work* pw)
{
    if (pw->cameras == NULL)
    {
        tfl_perspective* cam = (tfl_perspective*)tfl_malloc((int32_t)sizeof(tfl_perspective));
        if (cam == NULL)
            return NULL;
        tfl_perspective_clear(cam);
        pw->cameras = cam;
    }
    return (tfl_perspective*)pw->cameras;
}

tfl_perspective* tfl_play_work_camera_for_key(tfl_play_work* pw, uint16_t key)
{
    tfl_perspective* cam = tfl_play_work_camera(pw);
    if (cam == NULL)
        return NULL;
    while (cam->key != key && cam->next != NULL && cam->next->key <= key)
        cam = cam->next;
    if (cam->key == key)
        return cam;
    tfl_perspective* made = (tfl_perspective*)tfl_malloc((int32_t)sizeof(tfl_perspective));
    if (made == NULL)
        return NULL;
    tfl_perspective_clear(made);
    made->key = key;
    made->prev = cam;
    made->next = cam->next;
    if (cam->next != NULL)
        cam->next->prev = made;
    cam->next = made;
    return made;
}

void tfl_play_work_release_cameras(tfl_play_work* pw)
{
    if (pw->cameras == NULL)
        return;
    tfl_perspective_free_chain((tfl_perspective*)pw->cameras);
    tfl_free(pw->cameras);
    pw->cameras = NULL;
}

tfl_play_work* tfl_play_work_new_sprite(void)
{
    tfl_play_work* pw = tfl_play_work_new();
    if (pw == NULL)
        return NULL;
    pw->type = 82;
    pw->class_type = 248;
    pw->flags |= TFL_PW_SPRITE;
    tfl_play_work_register(pw);
    return pw;
}

/* ---- Graphics record helpers ---- */

void tfl_graphics_level_truncate(tfl_graphics_level_list* list, int16_t level)
{
    int32_t keep = 0;
    for (int32_t i = 0; i < list->count; ++i)
    {
        tfl_graphics_level_entry* e = &list->entries[i];
        if (e->level >= level)
        {
            tfl_free(e->pointer);
            memset(e, 0, sizeof *e);
        }
        else
            keep = i + 1;
    }
    list->count = keep;
    if (keep == 0)
    {
        tfl_free(list->entries);
        list->entries = NULL;
    }
}

void tfl_graphics_level_set(tfl_graphics_level_list* list, int16_t new_level, int16_t old_level)
{
    for (int32_t i = 0; i < list->count; ++i)
        if (old_level < 0 || list->entries[i].level == old_level)
            list->entries[i].level = new_level;
}
