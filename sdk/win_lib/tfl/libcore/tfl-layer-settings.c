/* Settings and queries of the current layer that the display list, the interpreters and the
   built-in classes ask for: its root list, per-layer records made on first use, the mouse state,
   stage settings and the frame tracking of its root clip. */
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <math.h>
#include <string.h>

#define MODULE "tfl-sys"

typedef struct object_work
{
    uint32_t layer_id;
    uint16_t size;
    uint16_t reserved;
    uint16_t object_type;
    uint16_t super_class;
    uint16_t class_id;
    uint8_t rest[18];
} object_work;


static tfl_movie_work* current(void)
{
    return tfl_sys.current_layer;
}

/* ---- Root list ---- */

int32_t tfl_layer_play_work_count(void)
{
    int32_t n = 0;
    for (tfl_play_work* w = current() != NULL ? current()->root : NULL; w != NULL; w = w->next_sibling)
        ++n;
    return n;
}

static void as_root(tfl_play_work* work, int32_t depth)
{
    work->depth = depth;
    work->parent = NULL;
    tfl_play_work_register(work);
}

void tfl_layer_play_work_push_front(tfl_play_work* work)
{
    tfl_movie_work* layer = current();
    if (layer == NULL || work == NULL)
        return;
    work->prev_sibling = NULL;
    work->next_sibling = layer->root;
    if (layer->root != NULL)
        layer->root->prev_sibling = work;
    layer->root = work;
    as_root(work, TFL_DEPTH_APPENDED);
}

int32_t tfl_layer_play_work_push_back(tfl_play_work* work)
{
    tfl_movie_work* layer = current();
    if (layer == NULL || work == NULL)
        return 0;
    tfl_play_work* last = layer->root;
    while (last != NULL && last->next_sibling != NULL)
        last = last->next_sibling;
    work->next_sibling = NULL;
    work->prev_sibling = last;
    if (last != NULL)
        last->next_sibling = work;
    else
        layer->root = work;
    as_root(work, TFL_DEPTH_APPENDED);
    return 0;
}

int32_t tfl_layer_play_work_add_root(tfl_play_work* work)
{
    tfl_movie_work* layer = current();
    if (layer == NULL || work == NULL)
        return 0;
    if (layer->root == NULL || layer->root->depth == TFL_DEPTH_REMOVED)
    {
        work->prev_sibling = NULL;
        work->next_sibling = layer->root;
        if (layer->root != NULL)
            layer->root->prev_sibling = work;
        layer->root = work;
    }
    else
    {
        tfl_play_work* last = layer->root;
        while (last->next_sibling != NULL)
            last = last->next_sibling;
        work->prev_sibling = last;
        work->next_sibling = NULL;
        last->next_sibling = work;
    }
    work->work_flags |= 0x80;
    as_root(work, TFL_DEPTH_REMOVED);
    return 0;
}

/* ---- Per-layer records ---- */

static void* zeroed(int32_t size)
{
    void* block = tfl_malloc(size);
    if (block != NULL)
        memset(block, 0, (size_t)size);
    return block;
}

void* tfl_layer_get_object_class(uint32_t id)
{
    tfl_movie_work* layer = tfl_layer_from_id(id);
    if (layer == NULL)
    {
        tfl_report_error(MODULE, "\"%s\" layer ID %#x is not layer ID.", "tfl_layer_get_object_class", (unsigned)id);
        return NULL;
    }
    return layer->object_class;
}

void* tfl_layer_get_object_class_real(uint32_t id)
{
    tfl_movie_work* layer = tfl_layer_from_id(id);
    if (layer == NULL)
    {
        tfl_report_error(MODULE, "\"%s\" layer ID %#x is not layer ID.", "tfl_layer_get_object_class_real",
                         (unsigned)id);
        return NULL;
    }
    if (layer->object_class == NULL)
        layer->object_class = zeroed(64);
    return layer->object_class;
}

static void fill_object(object_work* o, int32_t class_id, int32_t version)
{
    memset(o, 0, sizeof *o);
    o->layer_id = tfl_sys.current_layer_id;
    o->size = 32;
    o->object_type = 48;
    o->super_class = (uint16_t)tfl_class_data_super_class(class_id, version);
    o->class_id = (uint16_t)class_id;
}

void* tfl_layer_get_class_object(int32_t class_id, int32_t version, int create)
{
    tfl_movie_work* layer = current();
    if (layer == NULL || class_id < 193 || class_id > 358)
        return NULL;
    for (int16_t i = 0; i < layer->class_object_count; ++i)
    {
        object_work* o = (object_work*)layer->class_objects[i];
        if (o != NULL && o->class_id == class_id)
            return o;
    }
    if (!create)
        return NULL;
    object_work* o = (object_work*)tfl_malloc((int32_t)sizeof(object_work));
    void** list = (void**)tfl_realloc(layer->class_objects,
                                      (int32_t)((layer->class_object_count + 1) * (int32_t)sizeof(void*)));
    if (o == NULL || list == NULL)
    {
        tfl_free(o);
        if (list != NULL)
            layer->class_objects = list;
        return NULL;
    }
    fill_object(o, class_id, version);
    layer->class_objects = list;
    list[layer->class_object_count++] = o;
    return o;
}

void* tfl_layer_make_class_object(int32_t class_id, int32_t version, void* temporary)
{
    if (class_id < 193 || class_id > 358)
        return NULL;
    void* existing = tfl_layer_get_class_object(class_id, version, 0);
    if (existing != NULL)
        return existing;
    fill_object((object_work*)temporary, class_id, version);
    return temporary;
}

void* tfl_layer_get_global_object(int create)
{
    tfl_movie_work* layer = current();
    if (layer == NULL)
        return NULL;
    if (layer->singleton_366 == NULL && create)
    {
        object_work* o = (object_work*)zeroed((int32_t)sizeof(object_work));
        if (o != NULL)
        {
            o->layer_id = tfl_sys.current_layer_id;
            o->size = 32;
            o->object_type = 366;
        }
        layer->singleton_366 = o;
    }
    return layer->singleton_366;
}

void* tfl_layer_get_emanager(int create)
{
    tfl_movie_work* layer = current();
    if (layer == NULL)
        return NULL;
    if (layer->emanager == NULL && create)
        layer->emanager = tfl_layer_emanager_new();
    return layer->emanager;
}

void* tfl_layer_get_xml_controller(int create)
{
    tfl_movie_work* layer = current();
    if (layer == NULL)
        return NULL;
    if (layer->xml_controller == NULL && (create || tfl_sys.xml_controller_default))
    {
        layer->xml_controller = tfl_xml_controller_new();
        tfl_xml_controller_set(layer->xml_controller, tfl_sys.xml_controller_default);
    }
    return layer->xml_controller;
}

void* tfl_layer_get_text_work(void)
{
    tfl_movie_work* layer = current();
    if (layer == NULL)
        return NULL;
    if (layer->text_work == NULL)
        layer->text_work = zeroed(32);
    return layer->text_work;
}

void tfl_layer_detach_object(tfl_play_work* object)
{
    tfl_movie_work* layer = current();
    if (layer == NULL || object == NULL)
        return;
    if (layer->under_mouse == object)
        layer->under_mouse = NULL;
    if (layer->prev_under_mouse == object)
        layer->prev_under_mouse = NULL;
    if (layer->drag == object)
        layer->drag = NULL;
}

int32_t tfl_layer_layer_check_attribute(uint32_t id, uint32_t mask)
{
    tfl_movie_work* layer = tfl_layer_from_id(id);
    if (layer == NULL)
    {
        tfl_report_error(MODULE, "\"%s\" layer ID %#x is not layer ID.", "tfl_layer_layer_check_attribute",
                         (unsigned)id);
        return 0;
    }
    return (layer->state & mask) != 0 ? 1 : 0;
}

/* ---- Input state ---- */

int32_t tfl_layer_get_mouse(int32_t* x, int32_t* y, int32_t* buttons)
{
    tfl_movie_work* layer = current();
    if (layer == NULL)
        return 0;
    int32_t mx = layer->mouse_x, my = layer->mouse_y, mb = layer->mouse_buttons;
    if (mx == 0 && my == 0 && mb == 0 && layer->prev_mouse_buttons != 0)
    {
        mx = layer->prev_mouse_x;
        my = layer->prev_mouse_y;
    }
    if (x != NULL)
        *x = mx;
    if (y != NULL)
        *y = my;
    if (buttons != NULL)
        *buttons = mb;
    return mb;
}

void tfl_layer_get_mouse_change(int32_t* dx, int32_t* dy, int32_t* pressed, int32_t* released, int32_t* wheel)
{
    tfl_movie_work* layer = current();
    if (layer == NULL)
        return;
    if (dx != NULL)
        *dx = layer->mouse_x - layer->prev_mouse_x;
    if (dy != NULL)
        *dy = layer->mouse_y - layer->prev_mouse_y;
    if (pressed != NULL)
        *pressed = layer->mouse_buttons & ~layer->prev_mouse_buttons;
    if (released != NULL)
        *released = layer->prev_mouse_buttons & ~layer->mouse_buttons;
    if (wheel != NULL)
        *wheel = layer->mouse_wheel;
}

void tfl_layer_get_mouse_local(tfl_point* out)
{
    tfl_movie_work* layer = current();
    int32_t x = 0, y = 0;
    tfl_layer_get_mouse(&x, &y, NULL);
    tfl_point p = {(float)x, (float)y};
    tfl_point q = {0, 0};
    if (layer != NULL)
    {
        tfl_matrix m = {layer->matrix[0], layer->matrix[1], layer->matrix[4],
                        layer->matrix[5], layer->matrix[12], layer->matrix[13]};
        tfl_matrix_inverse_transform_point(&q, &m, &p);
    }
    tfl_point_setXY(out, q.x, q.y);
}

int tfl_layer_is_mouse_in_stage(void)
{
    tfl_movie_work* layer = current();
    if (layer == NULL)
        return 0;
    tfl_point p;
    tfl_layer_get_mouse_local(&p);
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= (float)layer->stage_width && p.y <= (float)layer->stage_height;
}

tfl_play_work* tfl_layer_hit_test_mouse(tfl_play_work* object)
{
    (void)object;
    tfl_movie_work* layer = current();
    if (layer == NULL || layer->root == NULL)
        return NULL;
    tfl_play_work* last = layer->root;
    while (last->next_sibling != NULL)
        last = last->next_sibling;
    for (tfl_play_work* w = last; w != NULL; w = w->prev_sibling)
    {
        tfl_play_work* hit = tfl_play_work_hit_test(w, (float)layer->mouse_x, (float)layer->mouse_y);
        if (hit != NULL)
            return hit;
    }
    return NULL;
}

/* ---- Settings ---- */

int16_t tfl_layer_get_stage_width(void)
{
    return current() != NULL ? (int16_t)current()->stage_width : 0;
}

int16_t tfl_layer_get_stage_height(void)
{
    return current() != NULL ? (int16_t)current()->stage_height : 0;
}

float tfl_layer_get_frame_rate(void)
{
    return current() != NULL ? current()->frame_rate : 0.0f;
}

void tfl_layer_set_frame_rate(float rate)
{
    if (current() != NULL)
        current()->frame_rate = rate;
}

uint16_t tfl_layer_get_stage_align(void)
{
    return current() != NULL ? current()->stage_align : 0;
}

void tfl_layer_set_stage_align(uint16_t id)
{
    if (current() != NULL)
        current()->stage_align = id;
}

uint16_t tfl_layer_get_stage_scale_mode(void)
{
    return current() != NULL ? current()->scale_mode : 0;
}

void tfl_layer_set_stage_scale_mode(uint16_t id)
{
    if (current() != NULL)
        current()->scale_mode = id;
}

void tfl_layer_set_3d(int on)
{
    tfl_movie_work* layer = current();
    if (layer == NULL)
        return;
    if (on)
        layer->flags |= TFL_LAYER_USES_44;
    else
        layer->flags &= ~(uint32_t)TFL_LAYER_USES_44;
}

void tfl_layer_invalidate(void)
{
    if (current() != NULL)
        current()->flags |= TFL_LAYER_INVALIDATED;
}

int tfl_layer_is_invalidated(void)
{
    return current() != NULL && (current()->flags & TFL_LAYER_INVALIDATED) != 0;
}

int tfl_layer_is_under_construction(void)
{
    return current() != NULL && (current()->flags & TFL_LAYER_CONSTRUCTING) != 0;
}

int tfl_layer_is_being_cleared(void)
{
    return current() != NULL && (current()->flags & TFL_LAYER_CLEARING) != 0;
}

int tfl_layer_is_as3(void)
{
    if (current() == NULL)
    {
        tfl_report_fatal("tfl_layer_is_as3", "movie_work is NULL");
        return 0;
    }
    return (current()->flags & TFL_LAYER_AS3) != 0;
}

void tfl_layer_refresh_hit_areas(void)
{
    tfl_movie_work* layer = current();
    if (layer == NULL || !layer->hit_refresh_pending)
        return;
    layer->hit_refresh_pending = 0;
    tfl_play_work_refresh_hit_areas(layer->root);
}

void tfl_layer_track_frame(tfl_movie_work* layer, uint16_t frame)
{
    if (layer == NULL)
        return;
    int32_t n = layer->frame_count > 0 ? layer->frame_count : 1;
    uint32_t a = (uint32_t)layer->absolute_frame;
    if (frame == a % (uint32_t)n)
        return;
    ++layer->frame_changes;
    uint32_t base = a / (uint32_t)n * (uint32_t)n;
    if (frame != 0)
    {
        layer->absolute_frame = (int32_t)(base + frame);
        return;
    }
    layer->absolute_frame = (int32_t)(base + (uint32_t)n);
    tfl_movie_work* again = tfl_layer_from_id(layer->layer_id);
    if (again == NULL)
    {
        tfl_report_error(MODULE, "\"%s\" layer ID %#x is not layer ID.", "XCd229cc000037", (unsigned)layer->layer_id);
        return;
    }
    again->state |= TFL_LAYER_STATE_LOOPED;
    if (again->state & 0x820u)
        again->render_flags |= 0x1u;
    else
        again->render_flags &= ~0x1u;
}

void tfl_layer_set_error(const char* text)
{
    tfl_movie_work* layer = current();
    if (layer == NULL)
        return;
    tfl_free(layer->last_error);
    layer->last_error = tfl_strdup_padded(text);
    tfl_free(layer->last_error_stack);
    layer->last_error_stack = tfl_error_stack_text();
}
