/* The two calls the host makes every frame: tfl_update advances every layer by the elapsed time
   at its own frame rate and speed (after the deferred destruction of layers and streams), and
   tfl_draw draws the visible layers in priority order through the host's callbacks, with their clip
   rectangles and frame masks. */
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#define MODULE "tfl-sys"
#define STACK_LAYERS 64

static int32_t g_layers_updated;
static int32_t g_layers_hit_tested;

int32_t tfl_update_layers_updated(void)
{
    return g_layers_updated;
}

int32_t tfl_update_layers_hit_tested(void)
{
    return g_layers_hit_tested;
}

static int live(const tfl_movie_work* layer)
{
    return layer != NULL && layer->stream_id > 0;
}

/* ---- Update of one layer ---- */

static void run_calls(tfl_movie_work* layer)
{
    if (tfl_layer_call_queue_pending(layer))
        tfl_layer_run_call_queue(layer);
}

static void root_pass(tfl_movie_work* layer)
{
    uint32_t take = layer->flags & (TFL_LAYER_PASS_15 | 0x40000u);
    layer->flags &= ~take;
    uint32_t mouse = layer->flags & 0x10000u;
    uint32_t keys = layer->flags & 0x20000u;
    uint16_t before = layer->root->current_frame;
    tfl_play_work* first = layer->root;
    for (tfl_play_work* work = layer->root; work != NULL;)
    {
        tfl_play_work* next = work->next_sibling;
        if (take & 0x40000u)
            tfl_play_work_step_first_frame(work);
        if (work->flags & 0x800u)
            tfl_play_work_step_flags(work, 0x800u);
        if (work->flags & 0x1000u)
            tfl_play_work_step_flags(work, 0x1000u);
        if (take & TFL_LAYER_PASS_15)
            tfl_play_work_step_flags(work, 0x8000u);
        if (mouse)
            tfl_play_work_mouse_events(work);
        if (keys)
            tfl_play_work_key_events(work);
        if (layer->step_direction > 0)
        {
            tfl_play_work_advance(work);
            if ((work->flags & 0x210u) == 0x210u)
                tfl_play_work_button_step(work, work->flags);
            if (work == first)
                tfl_stage_frame_events(layer);
        }
        work = next;
    }
    run_calls(layer);
    if (layer->root != NULL && layer->root->current_frame != before)
        tfl_layer_track_frame(layer, layer->root->current_frame);
}

void tfl_update_layer(tfl_movie_work* layer, float seconds)
{
    float x = seconds * layer->speed;
    float r = (layer->state & TFL_LAYER_STATE_PAUSED) ? 0.0f : fabsf(x);
    layer->flags &= ~(uint32_t)TFL_LAYER_INVALIDATED;
    ++g_layers_updated;
    uint8_t refresh = layer->hit_refresh_pending;
    layer->hit_refresh_pending = 0;
    if (!(r > 0.0f) && !refresh)
        return;
    tfl_set_current_layer_and_stream(layer->layer_id);
    if (refresh)
    {
        layer->hit_refresh_pending = 1;
        tfl_layer_refresh_hit_areas();
        refresh = 1;
        layer->hit_refresh_pending = 0;
    }
    if (layer->flags & TFL_LAYER_LIST_CHANGED)
    {
        tfl_play_work_prepare_root(layer->root);
        layer->flags &= ~(uint32_t)TFL_LAYER_LIST_CHANGED;
    }
    float t = layer->frame_rate != 0.0f ? 1.0f / layer->frame_rate : 1.0f;
    /* The frame-time comparisons allow for the rounding of the repeated float subtractions, so a
       whole second at 30 frames a second gives 30 frames, not 29 and a carried remainder. */
    float eps = t * (1.0f / 65536.0f);
    int8_t direction = x < 0.0f ? -1 : 1;
    int first_pass = 1;
    while (r > 0.0f || (first_pass && refresh))
    {
        float s;
        if (r > t + eps)
        {
            if (layer->accumulator + r >= 2.0f * t - eps)
            {
                s = t;
                r -= t;
            }
            else
            {
                s = r;
                r = 0.0f;
            }
        }
        else
        {
            s = r;
            r = 0.0f;
        }
        layer->elapsed += s;
        if (layer->accumulator + s >= t - eps)
        {
            layer->step_direction = direction;
            layer->accumulator = layer->accumulator + s - t;
            if (layer->accumulator < 0.0f)
                layer->accumulator = 0.0f;
        }
        else
        {
            layer->accumulator += s;
            layer->step_direction = 0;
        }
        tfl_frame_pass_begin(first_pass ? 0 : 1);
        if (layer->drag != NULL)
            tfl_play_work_move_drag(layer->drag);
        if (layer->root != NULL)
            root_pass(layer);
        tfl_services_step(layer);
        first_pass = 0;
        if (layer->flags & TFL_LAYER_STOPPED)
            break;
    }
    if (layer->flags & TFL_LAYER_INVALIDATED)
    {
        for (tfl_play_work* w = layer->root; w != NULL; w = w->next_sibling)
            if (!(w->work_flags & 0x80))
                tfl_play_work_render_event(w);
        run_calls(layer);
    }
    if (layer->flags & TFL_LAYER_LIST_CHANGED)
    {
        tfl_play_work_prepare_root(layer->root);
        layer->flags &= ~(uint32_t)TFL_LAYER_LIST_CHANGED;
    }
    tfl_layer_refresh_hit_areas();
    for (int32_t i = 0; i < layer->deferred_release_count; ++i)
        if (layer->deferred_release[i] != NULL && (layer->deferred_release[i]->flags & 0x4000))
            tfl_play_work_pending_member_apply(layer->deferred_release[i]);
    tfl_free(layer->deferred_release);
    layer->deferred_release = NULL;
    layer->deferred_release_count = 0;
}

/* ---- Global frame ---- */

static void destroy_pending_layers(void)
{
    uint32_t saved = tfl_sys.current_layer_id;
    for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
    {
        tfl_movie_work* layer = tfl_sys.layers[i];
        if (live(layer) && (layer->flags & TFL_LAYER_DESTROY_PENDING))
            tfl_layer_clear(layer);
    }
    tfl_set_current_layer(saved);
    tfl_layer_trim_table();
}

static void take_input(void)
{
    for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
    {
        tfl_movie_work* layer = tfl_sys.layers[i];
        if (!live(layer) || (layer->flags & TFL_LAYER_NO_INPUT))
            continue;
        tfl_set_current_layer_and_stream(layer->layer_id);
        if (layer->flags & TFL_LAYER_HIT_TEST)
            ++g_layers_hit_tested;
        layer->prev_under_mouse = layer->under_mouse;
        layer->under_mouse = NULL;
        if (layer->state & TFL_LAYER_STATE_MOUSE)
        {
            if (layer->flags & TFL_LAYER_HIT_TEST)
            {
                tfl_render_set_hit_matrix(layer->matrix);
                tfl_stage_prepare(layer);
            }
            if (layer->flags & TFL_LAYER_MOUSE_SET)
            {
                if (layer->state & TFL_LAYER_STATE_IGNORE_BUTTONS)
                    layer->mouse_buttons = 0;
            }
            else
            {
                layer->mouse_x = (int16_t)tfl_sys.mouse_x;
                layer->mouse_y = (int16_t)tfl_sys.mouse_y;
                layer->mouse_wheel = (int16_t)tfl_sys.mouse_wheel;
                layer->mouse_buttons =
                    (layer->state & TFL_LAYER_STATE_IGNORE_BUTTONS) ? 0 : (int16_t)tfl_sys.mouse_buttons;
            }
            if ((layer->flags & TFL_LAYER_HIT_TEST) && layer->root != NULL)
            {
                tfl_play_work* last = layer->root;
                while (last->next_sibling != NULL)
                    last = last->next_sibling;
                for (tfl_play_work* w = last; w != NULL && layer->under_mouse == NULL; w = w->prev_sibling)
                {
                    tfl_render_push_matrix();
                    tfl_render_apply_work_matrix(w);
                    layer->under_mouse = tfl_play_work_hit_test(w, (float)layer->mouse_x, (float)layer->mouse_y);
                    tfl_render_pop_matrix();
                }
            }
            layer->flags &= ~(uint32_t)TFL_LAYER_MOUSE_SET;
        }
    }
}

static void update_all(float seconds, int32_t kind, uint32_t id)
{
    for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
    {
        tfl_movie_work* layer = tfl_sys.layers[i];
        if (!live(layer) || (layer->flags & TFL_LAYER_STOPPED))
            continue;
        if (kind == TFL_KIND_GROUP && layer->group != id)
            continue;
        tfl_update_layer(layer, seconds);
    }
}

static void global_frame(float seconds)
{
    g_layers_updated = 0;
    g_layers_hit_tested = 0;
    uint32_t pending = tfl_sys.pending & (TFL_PENDING_STREAMS | TFL_PENDING_LAYERS);
    tfl_sys.pending &= ~pending;
    if (pending & TFL_PENDING_LAYERS)
        destroy_pending_layers();
    if (pending & TFL_PENDING_STREAMS)
        tfl_run_deferred_stream_destruction();
    if (pending)
        tfl_log_forget_warnings();
    tfl_sys.in_update = 1;
    tfl_render_frame_begin();
    uint32_t saved = tfl_sys.current_layer_id;
    uint32_t saved_stream = tfl_sys.current_stream;
    take_input();
    tfl_set_current_layer(saved);
    tfl_sys.current_stream = saved_stream;
    tfl_services_frame();
    update_all(seconds, TFL_KIND_ALL, 0);
    tfl_set_current_layer(0);
    tfl_services_end_frame();
    for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
    {
        tfl_movie_work* layer = tfl_sys.layers[i];
        if (!live(layer))
            continue;
        layer->prev_mouse_x = layer->mouse_x;
        layer->prev_mouse_y = layer->mouse_y;
        layer->prev_mouse_buttons = layer->mouse_buttons;
        layer->mouse_wheel = 0;
    }
    tfl_sys.mouse_wheel = 0;
    tfl_render_frame_end();
    tfl_sys_bump_frame_counter();
    tfl_sys.in_update = 0;
}

void tfl_update(float seconds, int32_t kind, uint32_t id)
{
    if (!(seconds > 0.0f))
        return;
    switch (kind)
    {
    case TFL_KIND_GLOBAL:
        tfl_version_text();
        global_frame(seconds);
        break;
    case TFL_KIND_ALL:
    case TFL_KIND_GROUP:
        update_all(seconds, kind, id);
        break;
    case TFL_KIND_LAYER:
    {
        tfl_movie_work* layer = tfl_layer_from_id(id);
        if (layer == NULL)
            tfl_report_error(MODULE, "\"%s\" layer ID %#x is not layer ID.", "XCd229cc00000e", (unsigned)id);
        else if (!(layer->flags & TFL_LAYER_STOPPED))
            tfl_update_layer(layer, seconds);
        break;
    }
    default:
        tfl_report_fatal(MODULE, "%s unknown type(%d)", "XCd229cc00000e", (int)kind);
        break;
    }
    tfl_set_current_layer(0);
}

/* ---- Drawing ---- */

typedef struct draw_entry
{
    uint16_t priority;
    uint16_t slot;
} draw_entry;

static int compare_priority(const void* a, const void* b)
{
    const draw_entry* x = (const draw_entry*)a;
    const draw_entry* y = (const draw_entry*)b;
    return (int)x->priority - (int)y->priority;
}

static tfl_movie_work* entry_layer(draw_entry e)
{
    if (e.slot & 0x8000u)
        return tfl_sys.once_layers[e.slot & 0x7FFFu];
    return tfl_sys.layers[e.slot];
}

static int drawable(const tfl_movie_work* layer)
{
    return live(layer) && !(layer->flags & TFL_LAYER_ERASED) && (layer->state & TFL_LAYER_STATE_DISPLAYABLE);
}

static void fill_rect(const tfl_movie_work* layer, const int32_t* rect)
{
    float area[4] = {(float)rect[0], (float)(rect[0] + rect[2]), (float)rect[1], (float)(rect[1] + rect[3])};
    float color[4] = {(float)(layer->background & 0xFF) / 255.0f, (float)((layer->background >> 8) & 0xFF) / 255.0f,
                      (float)((layer->background >> 16) & 0xFF) / 255.0f,
                      (float)((layer->background >> 24) & 0xFF) / 255.0f};
    float vertices[8] = {area[0], area[2], area[1], area[2], area[0], area[3], area[1], area[3]};
    tfl_render_set_draw_rect(area);
    tfl_render_set_color(color);
    tfl_render_draw_primitive(vertices, 4, 5, TFL_VERTEX_XY, 0);
}

static void masked_area(const tfl_movie_work* layer, int32_t level, const int32_t* rect)
{
    if (tfl_sys.options & 0x1u)
    {
        tfl_render_set_mask(0, level, rect);
        fill_rect(layer, rect);
        tfl_render_flush();
    }
    tfl_render_set_mask(1, level, rect);
}

static void stage_bounds(const tfl_movie_work* layer, int32_t* out, const int32_t* clip)
{
    float corners[4][2] = {{0, 0},
                           {(float)layer->stage_width, 0},
                           {0, (float)layer->stage_height},
                           {(float)layer->stage_width, (float)layer->stage_height}};
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    const float* m = layer->matrix;
    for (int i = 0; i < 4; ++i)
    {
        float x = corners[i][0], y = corners[i][1];
        float tx = m[0] * x + m[4] * y + m[12];
        float ty = m[1] * x + m[5] * y + m[13];
        if ((layer->flags & TFL_LAYER_AS3) && (layer->flags & TFL_LAYER_3D))
        {
            float w = m[3] * x + m[7] * y + m[15];
            if (w != 0.0f)
            {
                tx /= w;
                ty /= w;
            }
        }
        if (i == 0 || tx < xmin)
            xmin = tx;
        if (i == 0 || tx > xmax)
            xmax = tx;
        if (i == 0 || ty < ymin)
            ymin = ty;
        if (i == 0 || ty > ymax)
            ymax = ty;
    }
    int32_t x0 = (int32_t)rintf(xmin), y0 = (int32_t)rintf(ymin);
    int32_t x1 = (int32_t)rintf(xmax), y1 = (int32_t)rintf(ymax);
    if (clip != NULL)
    {
        if (x0 < clip[0])
            x0 = clip[0];
        if (y0 < clip[1])
            y0 = clip[1];
        if (x1 > clip[0] + clip[2])
            x1 = clip[0] + clip[2];
        if (y1 > clip[1] + clip[3])
            y1 = clip[1] + clip[3];
    }
    out[0] = x0;
    out[1] = y0;
    out[2] = x1 > x0 ? x1 - x0 : 0;
    out[3] = y1 > y0 ? y1 - y0 : 0;
}

static void draw_layer(tfl_movie_work* layer)
{
    tfl_set_current_layer_and_stream(layer->layer_id);
    int clipped = (layer->state & TFL_LAYER_STATE_CLIP) != 0;
    int32_t clip[4] = {0, 0, 0, 0};
    int32_t clip_level = 0;
    if (clipped)
    {
        clip[0] = (int32_t)rintf(layer->clip_rect[0]);
        clip[1] = (int32_t)rintf(layer->clip_rect[2]);
        clip[2] = (int32_t)rintf(layer->clip_rect[1] - layer->clip_rect[0]);
        clip[3] = (int32_t)rintf(layer->clip_rect[3] - layer->clip_rect[2]);
        clip_level = 1;
    }
    if ((layer->state & TFL_LAYER_STATE_FRAME_MASK) && (layer->state & TFL_LAYER_STATE_FRAME_UNMASK))
        tfl_report_warning(MODULE, "frame mask and unmask both set.");
    int frame_mask;
    if (layer->state & TFL_LAYER_STATE_FRAME_MASK)
        frame_mask = 1;
    else if ((layer->state & TFL_LAYER_STATE_FRAME_UNMASK) || (layer->flags & TFL_LAYER_NO_FRAME_MASK))
        frame_mask = 0;
    else
        frame_mask = (tfl_sys.options & 0x10u) != 0;
    int projection = (layer->flags & TFL_LAYER_3D) ||
                     ((layer->state & TFL_LAYER_STATE_BACKGROUND) && (layer->flags & TFL_LAYER_USES_44));
    tfl_render_set_priority(layer->priority);
    if (clipped)
        masked_area(layer, 1, clip);
    if (projection)
        tfl_render_projection_begin(layer->stage_width, layer->stage_height);
    tfl_render_load_matrix(layer->matrix);
    if (layer->color_transform != NULL)
        tfl_render_set_color_transform(layer->color_transform);
    int32_t bounds[4];
    int32_t mask_level = clip_level + 1;
    if (frame_mask)
    {
        stage_bounds(layer, bounds, clipped ? clip : NULL);
        masked_area(layer, mask_level, bounds);
    }
    if (layer->state & TFL_LAYER_STATE_BACKGROUND)
    {
        int32_t stage[4] = {0, 0, layer->stage_width, layer->stage_height};
        fill_rect(layer, stage);
    }
    tfl_stage_prepare(layer);
    tfl_stage_draw(layer);
    for (tfl_play_work* w = layer->root; w != NULL; w = w->next_sibling)
        if (!(w->work_flags & 0x80))
            tfl_play_work_draw(w);
    if (frame_mask)
        tfl_render_set_mask(2, mask_level, bounds);
    if (projection)
        tfl_render_projection_end();
    if (clipped)
        tfl_render_set_mask(2, 1, clip);
}

static int selected(const tfl_movie_work* layer, int32_t kind, uint32_t id)
{
    if (!drawable(layer))
        return 0;
    if (kind == TFL_KIND_GROUP)
        return layer->group == id;
    if (kind == TFL_KIND_LAYER)
        return layer->layer_id == id;
    return 1;
}

int32_t tfl_draw(int32_t kind, uint32_t id)
{
    if (kind != TFL_KIND_ALL && kind != TFL_KIND_GROUP && kind != TFL_KIND_LAYER)
    {
        tfl_report_fatal(MODULE, "%s unknown type(%d)", "XCd229cc000011", (int)kind);
        return 0;
    }
    if (kind == TFL_KIND_LAYER && tfl_layer_from_id(id) == NULL)
    {
        tfl_report_error(MODULE, "\"%s\" layer ID %#x is not layer ID.", "XCd229cc000011", (unsigned)id);
        return 0;
    }
    draw_entry stack_list[STACK_LAYERS];
    draw_entry* list = stack_list;
    int32_t capacity = STACK_LAYERS;
    int32_t total = tfl_sys.layer_count + (tfl_sys.once_in_use < tfl_sys.once_layer_count ? tfl_sys.once_in_use
                                                                                           : tfl_sys.once_layer_count);
    if (total > STACK_LAYERS)
    {
        list = (draw_entry*)tfl_malloc(total * (int32_t)sizeof(draw_entry));
        if (list == NULL)
            return 0;
        capacity = total;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < tfl_sys.layer_count && n < capacity; ++i)
        if (selected(tfl_sys.layers[i], kind, id))
            list[n++] = (draw_entry){tfl_sys.layers[i]->priority, (uint16_t)i};
    int32_t once = tfl_sys.once_in_use < tfl_sys.once_layer_count ? tfl_sys.once_in_use : tfl_sys.once_layer_count;
    for (int32_t i = 0; i < once && n < capacity; ++i)
        if (selected(tfl_sys.once_layers[i], kind, id))
            list[n++] = (draw_entry){tfl_sys.once_layers[i]->priority, (uint16_t)(i | 0x8000)};
    if (n > 0)
    {
        tfl_render_frame_begin();
        tfl_render_init_frame();
        tfl_render_set_blend(0);
        ozv_qsort(list, (size_t)n, sizeof(draw_entry), compare_priority);
        for (int32_t i = 0; i < n; ++i)
            draw_layer(entry_layer(list[i]));
        tfl_render_frame_end();
        tfl_render_finish_frame();
        tfl_set_current_layer(0);
    }
    if (list != stack_list)
        tfl_free(list);
    return 0;
}
