/* The host's parameters of a movie clip by code: reads, writes and copies through one table entry
   per code, each inside the access frame. */
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <math.h>
#include <stdarg.h>
#include <string.h>

#define MODULE "tfl-access"
#define PI_F 3.1415927f
#define TWO_PI_F 6.2831855f

enum
{
    GET = 1,
    SET = 2,
    COPY = 4
};

float tfl_normalize_angle(float a)
{
    if (a >= 0.0f)
    {
        a -= roundf(a / TWO_PI_F) * TWO_PI_F;
        if (a > PI_F)
            a -= TWO_PI_F;
    }
    else
    {
        a += roundf(-a / TWO_PI_F) * TWO_PI_F;
        if (a < -PI_F)
            a += TWO_PI_F;
    }
    return a;
}

/* Every transform write: the timeline leaves the clip's matrix alone from now on. */
static void transform_written(tfl_play_work* w, uint16_t mark, int clears_identity)
{
    w->flags |= TFL_PW_PROGRAM_TRANSFORM;
    w->work_flags |= mark;
    w->matrix_set = 1;
    if (clears_identity)
        w->matrix_identity = 0;
    tfl_sys_bump_frame_counter();
}

static void set_position(tfl_play_work* w, float x, float y)
{
    w->matrix[12] = x;
    w->matrix[13] = y;
    transform_written(w, TFL_PW_MARK_POSITION, 1);
}

static void set_rotation(tfl_play_work* w, float angle)
{
    w->rotation_z = tfl_normalize_angle(angle);
    tfl_play_work_rebuild_matrix(w);
    transform_written(w, TFL_PW_MARK_ROTATION, 1);
}

static void set_scale(tfl_play_work* w, float x, float y)
{
    w->scale_x = x;
    w->scale_y = y;
    tfl_play_work_rebuild_matrix(w);
    transform_written(w, TFL_PW_MARK_SCALE, 1);
}

static void set_pivot(tfl_play_work* w, float x, float y)
{
    w->pivot[0] = x;
    w->pivot[1] = y;
    w->has_pivot = 1;
    transform_written(w, 0, 0);
}

static void set_flag(uint32_t* word, uint32_t bit, int on)
{
    if (on)
        *word |= bit;
    else
        *word &= ~bit;
}

static void set_matrix44(tfl_play_work* w, const tfl_matrix44* m, int three_d)
{
    float sx = w->scale_x, sy = w->scale_y, rz = w->rotation_z, tx = w->matrix[12], ty = w->matrix[13];
    if (three_d)
        tfl_play_work_set_matrix44(w, m);
    else
    {
        tfl_transform3d t;
        tfl_transform3d_init(&t);
        t.matrix = *m;
        t.flags[0] = 0;
        tfl_play_work_set_matrix(w, &t);
    }
    uint16_t marks = 0;
    float dx = w->scale_x - sx, dy = w->scale_y - sy;
    if (dx * dx + dy * dy >= 1e-7f)
        marks |= TFL_PW_MARK_SCALE;
    if (fabsf(w->rotation_z - rz) >= 1e-7f)
        marks |= TFL_PW_MARK_ROTATION;
    dx = w->matrix[12] - tx;
    dy = w->matrix[13] - ty;
    if (dx * dx + dy * dy >= 1e-7f)
        marks |= TFL_PW_MARK_POSITION;
    transform_written(w, marks, 0);
}

/* The clip-to-stage matrix of a clip's parent, or of the layer for a clip without one. */
static void parent_matrix44(tfl_matrix44* out, const tfl_play_work* w)
{
    if (w->parent != NULL)
        tfl_play_work_world_matrix44(out, w->parent);
    else
        tfl_layer_get_root_matrix44(out->m);
}

static int32_t label_by_index(tfl_play_work* w, va_list* args, int script, const char* name)
{
    int32_t index = va_arg(*args, int32_t);
    const char** text = va_arg(*args, const char**);
    int32_t* frame = va_arg(*args, int32_t*);
    tfl_data* ctx = tfl_stream_get_data((uint32_t)w->stream, name);
    const tfl_tag_table* table = tfl_play_work_get_tags(w);
    int32_t r = ctx == NULL || table == NULL ? TFL_ERR_NOT_FOUND
                : script                     ? tfl_get_script_label_by_index(text, frame, ctx, table, index)
                                             : tfl_get_label_by_index(text, frame, ctx, table, index);
    if (r != 0)
        tfl_report_error(MODULE, "%s %d failed", name, (int)index);
    return r;
}

static int32_t label_frame(tfl_play_work* w, va_list* args, int script, const char* name)
{
    const char* label = va_arg(*args, const char*);
    int32_t* out = va_arg(*args, int32_t*);
    if (label == NULL || out == NULL)
        return TFL_ERR_NO_OUTPUT;
    int32_t r;
    if (script)
    {
        tfl_data* ctx = tfl_stream_get_data((uint32_t)w->stream, name);
        const tfl_tag_table* table = tfl_play_work_get_tags(w);
        _Alignas(4) char stack[32];
        int owned = 0;
        const char* padded = tfl_str32_prepare(label, stack, sizeof stack, &owned);
        r = ctx == NULL || table == NULL || padded == NULL
                ? TFL_ERR_NOT_FOUND
                : tfl_find_script_label_frame(out, ctx, table, padded, 0, 65536);
        if (owned)
            tfl_free((void*)padded);
    }
    else
        r = tfl_mc_find_label(w, label, out, name);
    if (r != 0)
        tfl_report_error(MODULE, "%s no label[%s]", name, label);
    return r;
}

static int32_t label_count(tfl_play_work* w, int script)
{
    const tfl_tag_table* table = tfl_play_work_get_tags(w);
    if (table == NULL || table->block == NULL)
        return 0;
    const uint8_t* b = table->block;
    int32_t frames = b[2] | (b[3] << 8);
    if (!script)
        return frames;
    if ((b[0] & 0x4) == 0)
        return 0;
    int32_t s = ((b[0] >> 1) & 1) + 2 * (b[0] & 1);
    const uint8_t* p = b + 24 + 4 * s;
    int32_t count = (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
    return count > 0 ? count : 0;
}

static int is_as3_clip(const tfl_play_work* w)
{
    return (w->flags & TFL_PW_AS3) != 0;
}

/* ActionScript 2 script depths are stored with 16384 added; an ActionScript 3 depth is the index
   among the parent's children. */
static int32_t get_depth(tfl_play_work* w, int32_t* out)
{
    if (!is_as3_clip(w))
    {
        *out = w->depth - TFL_DEPTH_SCRIPT_BASE;
        return 0;
    }
    if (w->parent == NULL)
    {
        tfl_report_error(MODULE, "%s unknown parent[%s]", "tfl_mc_get_depth", "null");
        return 0;
    }
    int32_t index = 0;
    for (const tfl_play_work* c = w->parent->first_child; c != NULL && c != w; c = c->next_sibling)
        ++index;
    *out = index;
    return 0;
}

static int32_t set_depth(tfl_play_work* w, int32_t depth)
{
    if (is_as3_clip(w))
    {
        /* Moving a child to an index is the display containers' part. */
        tfl_report_warning(MODULE, "%s %s[%#x] is not supported now.", "tfl_mc_set_depth", "mode",
                           (unsigned)TFL_MC_PARAM_DEPTH);
        return TFL_ERR_UNSUPPORTED;
    }
    int32_t stored = depth + TFL_DEPTH_SCRIPT_BASE;
    tfl_play_work* other = tfl_play_work_find_child_by_depth(w->parent, stored);
    if (other == w)
        return 0;
    int32_t old = w->depth;
    tfl_play_work_set_depth(w, stored);
    w->flags |= TFL_PW_PROGRAM_TRANSFORM;
    if (other != NULL)
    {
        tfl_play_work_set_depth(other, old);
        other->flags |= TFL_PW_PROGRAM_TRANSFORM;
    }
    return 0;
}

static int32_t get_name(tfl_play_work* w, va_list* args)
{
    char* buffer = va_arg(*args, char*);
    int32_t size = va_arg(*args, int32_t);
    if (buffer == NULL || size <= 0)
        return TFL_ERR_NO_OUTPUT;
    char number[32];
    const char* name = tfl_play_work_name_text(w, number, sizeof number);
    int32_t n = (int32_t)strlen(name);
    if (n >= size)
    {
        memcpy(buffer, name, (size_t)(size - 1));
        buffer[size - 1] = 0;
        return size;
    }
    memcpy(buffer, name, (size_t)n + 1);
    return n;
}

/* Reads; the out pointer is checked by the caller for the codes that have one. */
static int32_t get_param(tfl_play_work* w, int32_t code, va_list* args)
{
    switch (code)
    {
    case TFL_MC_PARAM_LABEL_FRAME:
        return label_frame(w, args, 0, "tfl_mc_get_label_frame");
    case TFL_MC_PARAM_SCRIPT_LABEL_FRAME:
        return label_frame(w, args, 1, "pw_get_script_label_frame");
    case TFL_MC_PARAM_LABEL:
        return label_by_index(w, args, 0, "pw_get_label_name");
    case TFL_MC_PARAM_SCRIPT_LABEL:
        return label_by_index(w, args, 1, "pw_get_script_label_name");
    case TFL_MC_PARAM_NAME:
        return get_name(w, args);
    default:
        break;
    }
    void* out = va_arg(*args, void*);
    if (out == NULL)
        return TFL_ERR_NO_OUTPUT;
    float* f = (float*)out;
    int32_t* n = (int32_t*)out;
    uint8_t* b = (uint8_t*)out;
    switch (code)
    {
    case TFL_MC_PARAM_POSITION:
        f[0] = w->matrix[12];
        f[1] = w->matrix[13];
        return 0;
    case TFL_MC_PARAM_ROTATION:
        *f = w->rotation_z;
        return 0;
    case TFL_MC_PARAM_SCALE:
        f[0] = w->scale_x;
        f[1] = w->scale_y;
        return 0;
    case TFL_MC_PARAM_COLOR_MUL:
        memcpy(f, w->color_transform, 4 * sizeof(float));
        return 0;
    case TFL_MC_PARAM_COLOR_ADD:
        memcpy(f, w->color_transform + 4, 4 * sizeof(float));
        return 0;
    case TFL_MC_PARAM_BLEND_MODE:
        *n = w->blend_mode;
        return 0;
    case TFL_MC_PARAM_DEPTH:
        return get_depth(w, n);
    case TFL_MC_PARAM_VISIBLE:
        *b = (w->flags & TFL_PW_HIDDEN) == 0;
        return 0;
    case TFL_MC_PARAM_GLOBAL_POSITION:
    {
        tfl_matrix44 world;
        tfl_play_work_world_matrix44(&world, w);
        tfl_matrix m;
        tfl_matrix44_to_matrix(&world, &m);
        if (w->has_pivot)
        {
            tfl_point p = {w->pivot[0], w->pivot[1]}, q;
            tfl_matrix_transform_point(&q, &m, &p);
            f[0] = q.x;
            f[1] = q.y;
        }
        else
        {
            f[0] = m.tx;
            f[1] = m.ty;
        }
        return 0;
    }
    case TFL_MC_PARAM_MATRIX:
    {
        tfl_matrix44 local;
        memcpy(local.m, w->matrix, sizeof local.m);
        tfl_matrix44_to_matrix(&local, (tfl_matrix*)out);
        return 0;
    }
    case TFL_MC_PARAM_GLOBAL_MATRIX:
    {
        tfl_matrix44 world;
        tfl_play_work_world_matrix44(&world, w);
        tfl_matrix44_to_matrix(&world, (tfl_matrix*)out);
        return 0;
    }
    case TFL_MC_PARAM_MATRIX44:
        memcpy(out, w->matrix, sizeof w->matrix);
        if (w->has_pivot)
        {
            tfl_matrix44 local;
            memcpy(local.m, w->matrix, sizeof local.m);
            const float row[4] = {-w->pivot[0], -w->pivot[1], -w->pivot[2], 1.0f};
            tfl_matrix44_transform_row((tfl_matrix44*)out, &local, row);
        }
        return 0;
    case TFL_MC_PARAM_CURRENT_FRAME:
        *n = w->current_frame;
        return 0;
    case TFL_MC_PARAM_FRAME_COUNT:
        *n = tfl_play_work_frame_count(w);
        if (*n < 1)
            *n = 1;
        return 0;
    case TFL_MC_PARAM_LOOP_COUNT:
        *n = w->loop_count;
        return 0;
    case TFL_MC_PARAM_FRAME_RATE:
        *f = tfl_sys.current_layer != NULL ? tfl_layer_get_frame_rate() : 1.0f;
        return 0;
    case TFL_MC_PARAM_PLACEMENT_SPAN:
        *n = (int32_t)w->until_frame - (int32_t)w->placed_frame;
        return 0;
    case TFL_MC_PARAM_UPDATE_ENABLED:
        *b = (w->flags & TFL_PW_UPDATE_DISABLED) == 0;
        return 0;
    case TFL_MC_PARAM_PIVOT:
        f[0] = w->pivot[0];
        f[1] = w->pivot[1];
        return 0;
    case TFL_MC_PARAM_HOLD_AT_END:
        *b = (w->flags2 & TFL_PW2_HOLD_AT_END) != 0;
        return 0;
    case TFL_MC_PARAM_PLAY_ONCE:
        *b = (w->flags2 & TFL_PW2_PLAY_ONCE) != 0;
        return 0;
    case TFL_MC_PARAM_FORCE_LOOP:
        *b = (w->flags2 & TFL_PW2_FORCE_LOOP) != 0;
        return 0;
    case TFL_MC_PARAM_TIMELINE_TRANSFORM:
        *b = (w->flags & TFL_PW_PROGRAM_TRANSFORM) == 0;
        return 0;
    case TFL_MC_PARAM_LABEL_COUNT:
        *n = label_count(w, 0);
        return 0;
    case TFL_MC_PARAM_SCRIPT_LABEL_COUNT:
        *n = label_count(w, 1);
        return 0;
    case TFL_MC_PARAM_CHILD_COUNT:
    {
        int32_t count = 0;
        for (const tfl_play_work* c = w->first_child; c != NULL; c = c->next_sibling)
            ++count;
        *n = count;
        return 0;
    }
    case TFL_MC_PARAM_CURRENT_LABEL:
    {
        const char** text = (const char**)out;
        *text = NULL;
        tfl_data* ctx = tfl_stream_get_data((uint32_t)w->stream, "tfl_mc_get_param");
        const tfl_tag_table* table = tfl_play_work_get_tags(w);
        tfl_label_result label;
        if (ctx != NULL && table != NULL &&
            (tfl_data_is_as3(ctx) ? tfl_get_label_at_frame_sorted(ctx, table, w->current_frame, &label)
                                  : tfl_get_label_at_frame(ctx, table, w->current_frame, &label)) == 0)
            *text = label.name;
        return 0;
    }
    case TFL_MC_PARAM_PLAYING:
        *b = (w->flags & TFL_PW_STOPPED) == 0 && (w->flags2 & TFL_PW2_ONE_FRAME) == 0;
        return 0;
    default:
        return TFL_ERR_UNSUPPORTED;
    }
}

static int32_t set_param(tfl_play_work* w, int32_t code, va_list* args)
{
    switch (code)
    {
    case TFL_MC_PARAM_ROTATION:
        set_rotation(w, (float)va_arg(*args, double));
        return 0;
    case TFL_MC_PARAM_BLEND_MODE:
        w->blend_mode = (uint8_t)va_arg(*args, int32_t);
        return 0;
    case TFL_MC_PARAM_DEPTH:
        return set_depth(w, va_arg(*args, int32_t));
    case TFL_MC_PARAM_NAME:
    {
        const char* name = va_arg(*args, const char*);
        if (name == NULL)
            return TFL_ERR_NO_OUTPUT;
        tfl_play_work_set_name(w, name, 1);
        return 0;
    }
    case TFL_MC_PARAM_VISIBLE:
        set_flag(&w->flags, TFL_PW_HIDDEN, va_arg(*args, int32_t) == 0);
        return 0;
    case TFL_MC_PARAM_UPDATE_ENABLED:
        set_flag(&w->flags, TFL_PW_UPDATE_DISABLED, va_arg(*args, int32_t) == 0);
        return 0;
    case TFL_MC_PARAM_TIMELINE_TRANSFORM:
        set_flag(&w->flags, TFL_PW_PROGRAM_TRANSFORM, va_arg(*args, int32_t) == 0);
        return 0;
    case TFL_MC_PARAM_HOLD_AT_END:
        set_flag(&w->flags2, TFL_PW2_HOLD_AT_END, va_arg(*args, int32_t) != 0);
        return 0;
    case TFL_MC_PARAM_PLAY_ONCE:
        set_flag(&w->flags2, TFL_PW2_PLAY_ONCE, va_arg(*args, int32_t) != 0);
        return 0;
    case TFL_MC_PARAM_FORCE_LOOP:
        set_flag(&w->flags2, TFL_PW2_FORCE_LOOP, va_arg(*args, int32_t) != 0);
        return 0;
    default:
        break;
    }
    const void* in = va_arg(*args, const void*);
    if (in == NULL)
        return TFL_ERR_NO_OUTPUT;
    const float* f = (const float*)in;
    switch (code)
    {
    case TFL_MC_PARAM_POSITION:
        set_position(w, f[0], f[1]);
        return 0;
    case TFL_MC_PARAM_SCALE:
        set_scale(w, f[0], f[1]);
        return 0;
    case TFL_MC_PARAM_PIVOT:
        set_pivot(w, f[0], f[1]);
        return 0;
    case TFL_MC_PARAM_COLOR_MUL:
        memcpy(w->color_transform, f, 4 * sizeof(float));
        w->work_flags |= TFL_PW_MARK_COLOR;
        return 0;
    case TFL_MC_PARAM_COLOR_ADD:
        memcpy(w->color_transform + 4, f, 4 * sizeof(float));
        w->work_flags |= TFL_PW_MARK_COLOR;
        return 0;
    case TFL_MC_PARAM_GLOBAL_POSITION:
    {
        tfl_matrix44 parent;
        parent_matrix44(&parent, w);
        tfl_matrix p2;
        tfl_matrix44_to_matrix(&parent, &p2);
        tfl_point p = {f[0], f[1]}, q;
        tfl_matrix_inverse_transform_point(&q, &p2, &p);
        set_position(w, q.x, q.y);
        return 0;
    }
    case TFL_MC_PARAM_MATRIX:
    {
        tfl_matrix44 m;
        tfl_matrix_to_matrix44(&m, (const tfl_matrix*)in);
        set_matrix44(w, &m, 0);
        return 0;
    }
    case TFL_MC_PARAM_GLOBAL_MATRIX:
    {
        tfl_matrix44 parent;
        parent_matrix44(&parent, w);
        tfl_matrix p2, inverse, local;
        tfl_matrix44_to_matrix(&parent, &p2);
        tfl_matrix_invert(&inverse, &p2);
        tfl_matrix_concat(&local, &inverse, (const tfl_matrix*)in);
        tfl_matrix44 m;
        tfl_matrix_to_matrix44(&m, &local);
        set_matrix44(w, &m, 0);
        return 0;
    }
    case TFL_MC_PARAM_MATRIX44:
        set_matrix44(w, (const tfl_matrix44*)in, 1);
        return 0;
    default:
        return TFL_ERR_NO_OUTPUT;
    }
}

static uint8_t abilities(int32_t code)
{
    switch (code)
    {
    case TFL_MC_PARAM_POSITION:
    case TFL_MC_PARAM_ROTATION:
    case TFL_MC_PARAM_SCALE:
    case TFL_MC_PARAM_COLOR_MUL:
    case TFL_MC_PARAM_COLOR_ADD:
    case TFL_MC_PARAM_BLEND_MODE:
    case TFL_MC_PARAM_VISIBLE:
    case TFL_MC_PARAM_UPDATE_ENABLED:
    case TFL_MC_PARAM_PIVOT:
    case TFL_MC_PARAM_DEPTH:
        return GET | SET | COPY;
    case TFL_MC_PARAM_NAME:
        return GET | SET;
    case TFL_MC_PARAM_GLOBAL_POSITION:
    case TFL_MC_PARAM_MATRIX:
    case TFL_MC_PARAM_GLOBAL_MATRIX:
    case TFL_MC_PARAM_HOLD_AT_END:
    case TFL_MC_PARAM_PLAY_ONCE:
    case TFL_MC_PARAM_TIMELINE_TRANSFORM:
    case TFL_MC_PARAM_FORCE_LOOP:
    case TFL_MC_PARAM_MATRIX44:
        return GET | SET;
    case TFL_MC_PARAM_CURRENT_FRAME:
    case TFL_MC_PARAM_FRAME_COUNT:
    case TFL_MC_PARAM_LABEL_FRAME:
    case TFL_MC_PARAM_LOOP_COUNT:
    case TFL_MC_PARAM_FRAME_RATE:
    case TFL_MC_PARAM_PLACEMENT_SPAN:
    case TFL_MC_PARAM_LABEL_COUNT:
    case TFL_MC_PARAM_LABEL:
    case TFL_MC_PARAM_CHILD_COUNT:
    case TFL_MC_PARAM_SCRIPT_LABEL_FRAME:
    case TFL_MC_PARAM_SCRIPT_LABEL_COUNT:
    case TFL_MC_PARAM_SCRIPT_LABEL:
    case TFL_MC_PARAM_CURRENT_LABEL:
    case TFL_MC_PARAM_PLAYING:
        return GET;
    default:
        return 0; /* codes whose parts are not built: refused as unsupported */
    }
}

static int32_t refuse(const char* caller, int32_t code)
{
    tfl_report_warning(MODULE, "%s %s[%#x] is not supported now.", caller, "mode", (unsigned)code);
    return TFL_ERR_UNSUPPORTED;
}

int32_t tfl_mc_get_param(tfl_mc_id id, int32_t code, ...)
{
    if (code < 0x1000 || code > 0x1033 || (abilities(code) & GET) == 0)
        return refuse("XCd229cc000072", code);
    tfl_play_work* w = tfl_mc_from_id(id, NULL);
    if (w == NULL)
        return TFL_ERR_NOT_FOUND;
    tfl_access_frame f;
    tfl_access_enter(&f, w->layer_id);
    va_list args;
    va_start(args, code);
    int32_t r = get_param(w, code, &args);
    va_end(args);
    tfl_access_leave(&f);
    return r;
}

int32_t tfl_mc_set_param(tfl_mc_id id, int32_t code, ...)
{
    if (code < 0x1000 || code > 0x1033)
        return refuse("tfl_mc_set_param", code);
    if ((abilities(code) & SET) == 0)
        return abilities(code) != 0 ? TFL_ERR_NO_OUTPUT : refuse("tfl_mc_set_param", code);
    tfl_play_work* w = tfl_mc_from_id(id, NULL);
    if (w == NULL)
        return TFL_ERR_NOT_FOUND;
    tfl_access_frame f;
    tfl_access_enter(&f, w->layer_id);
    va_list args;
    va_start(args, code);
    int32_t r = set_param(w, code, &args);
    va_end(args);
    tfl_access_leave(&f);
    return r;
}

int32_t tfl_mc_copy_param(tfl_mc_id dst_id, tfl_mc_id src_id, int32_t code)
{
    if ((abilities(code) & COPY) == 0)
        return TFL_ERR_NO_OUTPUT;
    tfl_play_work* dst = tfl_mc_from_id(dst_id, NULL);
    tfl_play_work* src = tfl_mc_from_id(src_id, NULL);
    if (dst == NULL || src == NULL)
        return TFL_ERR_NOT_FOUND;
    if (code == TFL_MC_PARAM_DEPTH && dst->parent == src->parent)
    {
        tfl_report_warning(MODULE, "%s two mc have same parent.", "tfl_mc_copy_param");
        return -18;
    }
    tfl_access_frame f;
    tfl_access_enter(&f, src->layer_id);
    int32_t depth = 0;
    if (code == TFL_MC_PARAM_DEPTH)
        get_depth(src, &depth);
    tfl_set_current_layer_and_stream(dst->layer_id);
    int32_t result = 0;
    switch (code)
    {
    case TFL_MC_PARAM_DEPTH:
        result = set_depth(dst, depth);
        break;
    case TFL_MC_PARAM_POSITION:
        set_position(dst, src->matrix[12], src->matrix[13]);
        break;
    case TFL_MC_PARAM_ROTATION:
        set_rotation(dst, src->rotation_z);
        break;
    case TFL_MC_PARAM_SCALE:
        set_scale(dst, src->scale_x, src->scale_y);
        break;
    case TFL_MC_PARAM_COLOR_MUL:
        memcpy(dst->color_transform, src->color_transform, 4 * sizeof(float));
        dst->work_flags |= TFL_PW_MARK_COLOR;
        break;
    case TFL_MC_PARAM_COLOR_ADD:
        memcpy(dst->color_transform + 4, src->color_transform + 4, 4 * sizeof(float));
        dst->work_flags |= TFL_PW_MARK_COLOR;
        break;
    case TFL_MC_PARAM_BLEND_MODE:
        dst->blend_mode = src->blend_mode;
        break;
    case TFL_MC_PARAM_VISIBLE:
        set_flag(&dst->flags, TFL_PW_HIDDEN, (src->flags & TFL_PW_HIDDEN) != 0);
        break;
    case TFL_MC_PARAM_UPDATE_ENABLED:
        set_flag(&dst->flags, TFL_PW_UPDATE_DISABLED, (src->flags & TFL_PW_UPDATE_DISABLED) != 0);
        break;
    case TFL_MC_PARAM_PIVOT:
        set_pivot(dst, src->pivot[0], src->pivot[1]);
        break;
    default:
        break;
    }
    tfl_access_leave(&f);
    return result;
}
