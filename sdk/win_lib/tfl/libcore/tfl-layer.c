/* Layers: one running movie each, created on a stream and bound to its movie, placed, coloured,
   clipped and destroyed by the host through its id; and the player's current stream and layer
   with the two texts cached from them (the source name of reports and the memory owner tag). */
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#include <math.h>
#include <string.h>

#define MODULE "tfl-sys"
#define GROUP 8
#define MAX_LAYERS 32760

static const float kIdentity44[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

/* ---- Ids and the current context ---- */

tfl_movie_work* tfl_layer_from_id(uint32_t id)
{
    uint32_t kind = TFL_ID_KIND(id);
    tfl_movie_work** table;
    int32_t count;
    if (kind == TFL_ID_KIND_LAYER)
    {
        table = tfl_sys.layers;
        count = tfl_sys.layer_count;
    }
    else if (kind == TFL_ID_KIND_ONCE_LAYER)
    {
        table = tfl_sys.once_layers;
        count = tfl_sys.once_layer_count;
    }
    else
        return NULL;
    uint32_t slot = TFL_ID_SLOT(id);
    if (table == NULL || (int32_t)slot >= count)
        return NULL;
    tfl_movie_work* layer = table[slot];
    if (layer == NULL || layer->stream_id <= 0 || layer->layer_id != id)
        return NULL;
    return layer;
}

int32_t tfl_layer_check_id_core(uint32_t id)
{
    return tfl_layer_from_id(id) != NULL ? 0 : TFL_ERR_INVALID_ID;
}

static tfl_movie_work* checked(uint32_t id, const char* tag)
{
    tfl_movie_work* layer = tfl_layer_from_id(id);
    if (layer == NULL && tag != NULL)
        tfl_report_error(MODULE, "\"%s\" layer ID %#x is not layer ID.", tag, (unsigned)id);
    return layer;
}

int32_t tfl_layer_check_id(uint32_t id, const char* caller)
{
    return checked(id, caller) != NULL ? 0 : TFL_ERR_INVALID_ID;
}

int32_t tfl_check_id(int32_t kind, uint32_t id)
{
    switch (kind)
    {
    case TFL_KIND_STREAM:
        return tfl_stream_slot_of(id) != NULL ? 0 : TFL_ERR_INVALID_ID;
    case TFL_KIND_LAYER:
        return tfl_layer_check_id_core(id);
    case TFL_KIND_MOVIE_CLIP:
        return tfl_mc_from_id(id, NULL) != NULL ? 0 : TFL_ERR_INVALID;
    default:
        tfl_report_fatal(MODULE, "%s unknown type(%d)", "XCd229cc000015", (int)kind);
        return TFL_ERR_INVALID;
    }
}

static void clear_caches(void)
{
    tfl_sys.owner_cache = -1;
    tfl_sys.source_name[0] = 0;
}

void tfl_set_current_layer(uint32_t id)
{
    tfl_movie_work* layer = id != 0 ? tfl_layer_from_id(id) : NULL;
    tfl_sys.current_layer_id = layer != NULL ? id : 0;
    tfl_sys.current_layer = layer;
    clear_caches();
    tfl_log_apply_layer_mask(layer != NULL ? layer->verbose_state : 0);
}

void tfl_set_current_layer_and_stream(uint32_t id)
{
    tfl_set_current_layer(id);
    tfl_sys.current_stream = tfl_sys.current_layer != NULL ? (uint32_t)tfl_sys.current_layer->stream_id : 0;
}

uint32_t tfl_get_current_layer(void)
{
    return tfl_sys.current_layer_id;
}


const char* tfl_current_source_name(void)
{
    if (tfl_sys.source_name[0] != 0)
        return tfl_sys.source_name;
    char* out = tfl_sys.source_name;
    int32_t size = (int32_t)sizeof tfl_sys.source_name;
    int32_t n = 0;
    if ((int32_t)tfl_sys.current_stream >= 1)
    {
        const char* name = tfl_stream_report_name(tfl_sys.current_stream);
        n = ozv_snprintf(out, size, "stream[%#x%s%s]", (unsigned)tfl_sys.current_stream, name != NULL ? ":" : "",
                         name != NULL ? name : "");
        if (n >= size)
            n = size - 1;
    }
    if ((int32_t)tfl_sys.current_layer_id > 0 && n < size - 1)
    {
        const char* name = tfl_sys.current_layer != NULL ? tfl_sys.current_layer->name : NULL;
        ozv_snprintf(out + n, size - n, " layer[%#x%s%s]", (unsigned)tfl_sys.current_layer_id,
                     name != NULL ? ":" : "", name != NULL ? name : "");
    }
    out[size - 1] = 0;
    return out;
}

int32_t tfl_mem_owner_current(void)
{
    if (tfl_sys.owner_cache >= 0)
        return tfl_sys.owner_cache;
    int32_t index = tfl_mem_owner_find(tfl_sys.current_stream, tfl_sys.current_layer_id);
    if (index < 0)
    {
        tfl_mem_owner owner;
        memset(&owner, 0, sizeof owner);
        owner.stream_id = tfl_sys.current_stream;
        owner.layer_id = tfl_sys.current_layer_id;
        const char* stream_name = tfl_stream_report_name(tfl_sys.current_stream);
        const char* layer_name = tfl_sys.current_layer != NULL ? tfl_sys.current_layer->name : NULL;
        int32_t used = 0;
        if (stream_name != NULL)
        {
            ozv_strlcpy(owner.names, stream_name, 22);
            used = (int32_t)strlen(owner.names);
        }
        if (layer_name != NULL)
            ozv_strlcpy(owner.names + used + 1, layer_name, 23 - used);
        index = tfl_mem_owner_add(&owner);
    }
    if (index < 0)
        index = 0;
    tfl_sys.owner_cache = index;
    return index;
}

/* ---- Records ---- */

void tfl_layer_reset_record(tfl_movie_work* layer)
{
    memset(layer, 0, sizeof *layer);
    if (tfl_sys.options & 0x4)
        layer->render_flags |= 0x20;
    if (tfl_sys.options & 0x10)
        layer->render_flags |= 0x1;
    layer->state = TFL_LAYER_STATE_DEFAULT;
    layer->priority = 0;
    layer->speed = 1.0f;
    memcpy(layer->matrix, kIdentity44, sizeof kIdentity44);
    layer->background = 0xFF000000u;
    layer->quality = TFL_STR_HIGH;
    layer->stage_align = 0;
    layer->scale_mode = TFL_STR_NO_SCALE;
    layer->random_seed = 0x58AF230Du;
}

void tfl_layer_free_record(tfl_movie_work* layer)
{
    tfl_free(layer);
}

static void release_roots(tfl_movie_work* layer)
{
    tfl_play_work* work = layer->root;
    layer->root = NULL;
    while (work != NULL)
    {
        tfl_play_work* next = work->next_sibling;
        work->next_sibling = NULL;
        work->prev_sibling = NULL;
        tfl_play_work_release(work);
        work = next;
    }
}

void tfl_layer_teardown_services(tfl_movie_work* layer)
{
    tfl_layer_emanager_free(layer->emanager);
    tfl_free(layer->emanager);
    layer->emanager = NULL;
    tfl_layer_call_queue_release(layer);
    memcpy(layer->matrix, kIdentity44, sizeof kIdentity44);
    tfl_free(layer->color_transform);
    layer->color_transform = NULL;
    memset(layer->clip_rect, 0, sizeof layer->clip_rect);
    release_roots(layer);
    layer->background = 0;
    tfl_free(layer->object_class);
    layer->object_class = NULL;
    for (int16_t i = 0; i < layer->class_object_count; ++i)
        tfl_free(layer->class_objects[i]);
    tfl_free(layer->class_objects);
    layer->class_objects = NULL;
    layer->class_object_count = 0;
    tfl_free(layer->singleton_366);
    layer->singleton_366 = NULL;
    tfl_free(layer->name);
    layer->name = NULL;
    tfl_free(layer->second_text);
    layer->second_text = NULL;
    tfl_free(layer->last_error);
    layer->last_error = NULL;
    tfl_free(layer->last_error_stack);
    layer->last_error_stack = NULL;
    tfl_services_release_layer(layer);
    void** records[] = {&layer->stage,    &layer->timer,          &layer->motion,     &layer->filters,
                        &layer->loader_info, &layer->xml_controller, &layer->tweener, &layer->text_work,
                        &layer->xml_loader};
    for (size_t i = 0; i < sizeof records / sizeof records[0]; ++i)
    {
        tfl_free(*records[i]);
        *records[i] = NULL;
    }
    layer->app_domain.stream_id = 0;
    tfl_free(layer->app_domain.record);
    layer->app_domain.record = NULL;
    tfl_free(layer->pending_graphics);
    layer->pending_graphics = NULL;
    tfl_free(layer->deferred_release);
    layer->deferred_release = NULL;
}

void tfl_layer_clear(tfl_movie_work* layer)
{
    tfl_set_current_layer(layer->layer_id);
    layer->flags |= TFL_LAYER_CLEARING;
    tfl_layer_teardown_services(layer);
    tfl_layer_reset_record(layer);
}

/* ---- Creation and binding ---- */

static int32_t take_slot(void)
{
    for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
    {
        if (tfl_sys.layers[i] == NULL)
        {
            tfl_sys.layers[i] = (tfl_movie_work*)tfl_malloc((int32_t)sizeof(tfl_movie_work));
            return tfl_sys.layers[i] != NULL ? i : -1;
        }
        if (tfl_sys.layers[i]->stream_id <= 0)
            return i;
    }
    int32_t old = tfl_sys.layer_count;
    int32_t count = (old / GROUP + 1) * GROUP;
    if (count > MAX_LAYERS)
        return -1;
    tfl_movie_work** table =
        (tfl_movie_work**)tfl_realloc(tfl_sys.layers, (int32_t)(count * (int32_t)sizeof(tfl_movie_work*)));
    if (table == NULL)
        return -1;
    for (int32_t i = old; i < count; ++i)
        table[i] = NULL;
    tfl_sys.layers = table;
    tfl_sys.layer_count = (int16_t)count;
    table[old] = (tfl_movie_work*)tfl_malloc((int32_t)sizeof(tfl_movie_work));
    return table[old] != NULL ? old : -1;
}

static void movie_work_set_data(tfl_movie_work* layer, uint32_t stream_id)
{
    uint32_t saved_stream = tfl_sys.current_stream;
    uint32_t saved_layer = tfl_sys.current_layer_id;
    layer->stream_id = (int32_t)stream_id;
    layer->stream_group = tfl_sys.new_group;
    tfl_set_current_layer_and_stream(layer->layer_id);
    tfl_data* ctx = tfl_stream_get_data(stream_id, "XCd229cc000045");
    if (ctx != NULL)
    {
        layer->stage_width = (uint16_t)(ctx->stage[1] - ctx->stage[0]);
        layer->stage_height = (uint16_t)(ctx->stage[3] - ctx->stage[2]);
        layer->frame_rate = ctx->frame_rate;
        layer->frame_count = ctx->frame_count;
    }
    layer->app_domain.stream_id = stream_id;
    ctx = tfl_stream_get_data(stream_id, "tfl_movie_work_set_data");
    if (ctx != NULL)
    {
        if (ctx->header_flags & TFL_HEADER_BACKGROUND)
            layer->background = ctx->background;
        if (ctx->header_flags & TFL_HEADER_AS3)
            layer->flags |= TFL_LAYER_AS3;
    }
    tfl_play_work* root = layer->root;
    if (root != NULL)
    {
        root->stream = (int32_t)stream_id;
        root->layer_id = layer->layer_id;
        root->depth = 0;
        root->level = 0;
        root->flags |= TFL_PW_LOADED_ROOT;
        tfl_play_work_check_as_version(root);
        tfl_play_work_init_root(root);
    }
    tfl_layer_check_draw();
    tfl_set_current_layer(saved_layer);
    tfl_sys.current_stream = saved_stream;
    tfl_sys.owner_cache = -1;
    tfl_sys.source_name[0] = 0;
}

int32_t tfl_layer_create(uint32_t stream_id, const char* name, struct property* tree, struct property_node* node)
{
    if (tree != NULL)
        node = property_search(tree, NULL, "/");
    else if (node != NULL)
        tree = property_node_get_desc(node);
    if (TFL_ID_KIND(stream_id) == 5 || TFL_ID_KIND(stream_id) == 6)
        return TFL_ERR_INVALID_ID;
    if (tfl_stream_check_id(stream_id, "XCd229cc00001e") != 0)
        return TFL_ERR_INVALID_ID;
    tfl_render_frame_begin();
    int32_t slot = take_slot();
    if (slot < 0)
    {
        tfl_render_frame_end();
        tfl_report_fatal(MODULE, "no work to create layer.");
        return TFL_ERR_INVALID_ID;
    }
    tfl_movie_work* layer = tfl_sys.layers[slot];
    tfl_layer_reset_record(layer);
    layer->flags |= TFL_LAYER_CONSTRUCTING;
    layer->layer_id = TFL_ID_MAKE(TFL_ID_KIND_LAYER, tfl_sys_next_serial(), slot);
    layer->name = name != NULL ? tfl_strdup(name) : NULL;
    layer->tree = tree;
    layer->root_node = node;
    layer->creation_time = clock_get(0);
    /* The root is made while the layer is current, so it is owned by the layer's memory. */
    uint32_t saved_stream = tfl_sys.current_stream;
    uint32_t saved_layer = tfl_sys.current_layer_id;
    layer->stream_id = (int32_t)stream_id;
    tfl_set_current_layer_and_stream(layer->layer_id);
    layer->root = tfl_play_work_new();
    tfl_set_current_layer(saved_layer);
    tfl_sys.current_stream = saved_stream;
    movie_work_set_data(layer, stream_id);
    layer->flags &= ~(uint32_t)TFL_LAYER_CONSTRUCTING;
    tfl_render_frame_end();
    return (int32_t)layer->layer_id;
}

/* ---- Destruction ---- */

void tfl_layer_trim_table(void)
{
    int32_t last = -1;
    for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
        if (tfl_sys.layers[i] != NULL && tfl_sys.layers[i]->stream_id > 0)
            last = i;
    int32_t count = (last + GROUP) / GROUP * GROUP;
    if (count >= tfl_sys.layer_count)
        return;
    for (int32_t i = count; i < tfl_sys.layer_count; ++i)
        tfl_free(tfl_sys.layers[i]);
    if (count == 0)
    {
        tfl_free(tfl_sys.layers);
        tfl_sys.layers = NULL;
    }
    else
    {
        tfl_movie_work** table =
            (tfl_movie_work**)tfl_realloc(tfl_sys.layers, (int32_t)(count * (int32_t)sizeof(tfl_movie_work*)));
        if (table != NULL)
            tfl_sys.layers = table;
    }
    tfl_sys.layer_count = (int16_t)count;
}

static void clear_pending_layers(void)
{
    for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
    {
        tfl_movie_work* layer = tfl_sys.layers[i];
        if (layer != NULL && layer->stream_id > 0 && (layer->flags & TFL_LAYER_DESTROY_PENDING))
            tfl_layer_clear(layer);
    }
}

static int group_matches(const tfl_movie_work* layer, int32_t kind, int8_t group)
{
    if (kind == TFL_KIND_ALL)
        return 1;
    if (kind == TFL_KIND_GROUP_AT_LEAST)
        return layer->stream_group >= group;
    return layer->stream_group == group;
}

int32_t tfl_layer_destroy(int32_t kind, uint32_t id_or_group, uint8_t defer)
{
    int32_t result = 0;
    if (kind == TFL_KIND_LAYER)
    {
        tfl_movie_work* layer = checked(id_or_group, "XCd229cc000020");
        if (layer == NULL)
            result = TFL_ERR_INVALID_ID;
        else if (defer)
        {
            layer->flags |= TFL_LAYER_DESTROY_PENDING;
            tfl_sys.pending |= TFL_PENDING_LAYERS;
            return 0;
        }
        else
            tfl_layer_clear(layer);
    }
    else if (kind == TFL_KIND_ALL || kind == TFL_KIND_GROUP_AT_LEAST || kind == TFL_KIND_GROUP_EQUAL)
    {
        for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
        {
            tfl_movie_work* layer = tfl_sys.layers[i];
            if (layer == NULL || layer->stream_id <= 0 || !group_matches(layer, kind, (int8_t)id_or_group))
                continue;
            if (defer)
            {
                layer->flags |= TFL_LAYER_DESTROY_PENDING;
                tfl_sys.pending |= TFL_PENDING_LAYERS;
            }
            else
                tfl_layer_clear(layer);
        }
        if (defer)
            return 0;
    }
    else
    {
        tfl_report_fatal(MODULE, "%s unknown type(%d)", "XCd229cc000020", (int)kind);
        if (defer)
            return 0;
    }
    if (defer)
        return result;
    tfl_set_current_layer(0);
    tfl_sys.current_stream = 0;
    clear_pending_layers();
    tfl_set_current_layer(0);
    tfl_layer_trim_table();
    tfl_log_forget_warnings();
    tfl_mem_compact();
    return result;
}

void tfl_layer_shutdown(void)
{
    if (tfl_sys.layer_count <= 0)
        return;
    tfl_log_warning(MODULE, "remain tfl layer entry.");
    for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
    {
        tfl_movie_work* layer = tfl_sys.layers[i];
        if (layer == NULL)
            continue;
        if (layer->stream_id > 0)
        {
            tfl_set_current_layer(layer->layer_id);
            tfl_log_warning(MODULE, "remain tfl layer [id=%#x:%s].", (unsigned)layer->layer_id,
                            layer->name != NULL ? layer->name : "");
            tfl_layer_clear(layer);
        }
        tfl_layer_free_record(layer);
        tfl_sys.layers[i] = NULL;
    }
    tfl_free(tfl_sys.layers);
    tfl_sys.layers = NULL;
    tfl_sys.layer_count = 0;
}

void tfl_layer_set_verbose_state(uint32_t id, uint32_t clear_bits, uint32_t set_bits, int32_t* result)
{
    if (id == TFL_ALL_LAYERS)
    {
        tfl_log_set_mask(clear_bits, set_bits);
        if (tfl_sys.current_layer != NULL)
            tfl_log_apply_layer_mask(tfl_sys.current_layer->verbose_state);
        return;
    }
    tfl_movie_work* layer = checked(id, "tfl_layer_set_verbose_state");
    if (layer == NULL)
    {
        *result = TFL_ERR_INVALID_ID;
        return;
    }
    layer->verbose_state = (layer->verbose_state & ~clear_bits) | set_bits;
    if (layer == tfl_sys.current_layer)
        tfl_log_apply_layer_mask(layer->verbose_state);
}

/* ---- Host setters and getters ---- */

int32_t tfl_layer_set_matrix(uint32_t id, const float* m6)
{
    tfl_movie_work* layer = checked(id, "XCd229cc00002c");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    if (m6 == NULL)
    {
        tfl_report_error(MODULE, "%s %s is NULL", "XCd229cc00002c", "mat");
        return TFL_ERR_INVALID_ID;
    }
    memcpy(layer->matrix, kIdentity44, sizeof kIdentity44);
    layer->matrix[0] = m6[0];
    layer->matrix[1] = m6[1];
    layer->matrix[4] = m6[2];
    layer->matrix[5] = m6[3];
    layer->matrix[12] = m6[4];
    layer->matrix[13] = m6[5];
    return 0;
}

int32_t tfl_layer_set_matrix44(uint32_t id, const float* m16)
{
    tfl_movie_work* layer = checked(id, "XCd229cc000081");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    if (m16 == NULL)
    {
        tfl_report_error(MODULE, "%s %s is NULL", "XCd229cc000081", "mat");
        return TFL_ERR_INVALID_ID;
    }
    memcpy(layer->matrix, m16, sizeof layer->matrix);
    tfl_matrix44 m;
    memcpy(m.m, m16, sizeof m.m);
    if (tfl_matrix44_is_3d(&m))
        layer->flags |= TFL_LAYER_3D;
    else
        layer->flags &= ~(uint32_t)TFL_LAYER_3D;
    return 0;
}

int32_t tfl_layer_get_matrix44(uint32_t id, float* m16)
{
    tfl_movie_work* layer = checked(id, "XCd229cc000080");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    if (m16 == NULL)
    {
        tfl_report_fatal(MODULE, "%s mat=NULL.", "XCd229cc000080");
        return TFL_ERR_INVALID_ID;
    }
    memcpy(m16, layer->matrix, sizeof layer->matrix);
    return 0;
}

int32_t tfl_layer_set_position(uint32_t id, float x, float y)
{
    tfl_movie_work* layer = checked(id, "XCd229cc00002e");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    layer->matrix[12] = x;
    layer->matrix[13] = y;
    return 0;
}

static tfl_color_transform* layer_color(tfl_movie_work* layer)
{
    if (layer->color_transform == NULL)
    {
        layer->color_transform = (tfl_color_transform*)tfl_malloc((int32_t)sizeof(tfl_color_transform));
        if (layer->color_transform != NULL)
            tfl_color_transform_identity(layer->color_transform);
    }
    return layer->color_transform;
}

int32_t tfl_layer_set_color_mul(uint32_t id, float r, float g, float b, float a)
{
    tfl_movie_work* layer = checked(id, "XCd229cc000030");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    tfl_color_transform* ct = layer_color(layer);
    if (ct == NULL)
        return 0;
    ct->mul[0] = r;
    ct->mul[1] = g;
    ct->mul[2] = b;
    ct->mul[3] = a;
    if (r == 1.0f && g == 1.0f && b == 1.0f && a == 1.0f)
        layer->render_flags &= ~0x2u;
    else
        layer->render_flags |= 0x2u;
    return 0;
}

int32_t tfl_layer_set_color_add(uint32_t id, float r, float g, float b, float a)
{
    tfl_movie_work* layer = checked(id, "XCd229cc000031");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    tfl_color_transform* ct = layer_color(layer);
    if (ct == NULL)
        return 0;
    ct->add[0] = r;
    ct->add[1] = g;
    ct->add[2] = b;
    ct->add[3] = a;
    if (r == 0.0f && g == 0.0f && b == 0.0f && a == 0.0f)
        layer->render_flags &= ~0x4u;
    else
        layer->render_flags |= 0x4u;
    return 0;
}

int32_t tfl_layer_set_speed(uint32_t id, float speed)
{
    tfl_movie_work* layer = checked(id, "XCd229cc00002a");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    layer->speed = speed;
    layer->flags &= ~(uint32_t)TFL_LAYER_STOPPED;
    return 0;
}

static void mirror_clip_flag(tfl_movie_work* layer)
{
    if (layer->state & 0x820u)
        layer->render_flags |= 0x1u;
    else
        layer->render_flags &= ~0x1u;
}

int32_t tfl_layer_set_state(uint32_t id, uint32_t mask, uint32_t value)
{
    tfl_movie_work* layer = checked(id, "XCd229cc000037");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    layer->state = value | (layer->state & ~mask);
    mirror_clip_flag(layer);
    return 0;
}

int32_t tfl_layer_set_clip_rect(uint32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
{
    tfl_movie_work* layer = checked(id, "XCd229cc00002f");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    layer->clip_rect[0] = (float)x;
    layer->clip_rect[1] = (float)x + (float)width;
    layer->clip_rect[2] = (float)y;
    layer->clip_rect[3] = (float)y + (float)height;
    layer->render_flags |= 0x1u;
    layer->state |= TFL_LAYER_STATE_CLIP;
    return 0;
}

int32_t tfl_layer_set_priority(uint32_t id, uint16_t priority)
{
    tfl_movie_work* layer = checked(id, "XCd229cc000033");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    layer->priority = priority;
    return 0;
}

int32_t tfl_layer_set_group(uint32_t id, uint16_t group)
{
    tfl_movie_work* layer = checked(id, "XCd229cc000034");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    layer->group = group;
    return 0;
}

int32_t tfl_layer_get_info(uint32_t id, tfl_layer_info* info)
{
    if (info == NULL)
    {
        tfl_report_fatal(MODULE, "info work error.");
        return 0;
    }
    memset(info, 0, sizeof *info);
    info->matrix[0] = 1.0f;
    info->matrix[3] = 1.0f;
    tfl_movie_work* layer = checked(id, "XCd229cc000046");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    info->stream_id = (uint32_t)layer->stream_id;
    info->state = layer->state;
    info->speed = layer->speed;
    info->priority = layer->priority;
    info->group = layer->group;
    info->stage_width = layer->stage_width;
    info->stage_height = layer->stage_height;
    info->frame_rate = layer->frame_rate;
    info->frame_count = layer->frame_count;
    info->matrix[0] = layer->matrix[0];
    info->matrix[1] = layer->matrix[1];
    info->matrix[2] = layer->matrix[4];
    info->matrix[3] = layer->matrix[5];
    info->matrix[4] = layer->matrix[12];
    info->matrix[5] = layer->matrix[13];
    info->absolute_frame = layer->absolute_frame;
    info->frame_changes = layer->frame_changes;
    return 0;
}

/* ---- Operations on the current layer ---- */

int32_t tfl_layer_get_property(uint32_t id, struct property** tree, struct property_node** root)
{
    tfl_movie_work* layer = tfl_layer_from_id(id);
    if (layer == NULL)
        return TFL_ERR_NOT_FOUND;
    if (layer->tree != NULL && layer->root_node == NULL)
    {
        layer->root_node = property_search(layer->tree, NULL, "/");
        if (layer->root_node == NULL)
            tfl_report_fatal(MODULE, "%s property have not root node.", "tfl_layer_get_property");
    }
    if (tree != NULL)
        *tree = layer->tree;
    if (root != NULL)
        *root = layer->root_node;
    return 0;
}

static int32_t current_matrix(float* m16, const char* tag)
{
    if (tfl_sys.current_layer == NULL)
        return TFL_ERR_INVALID_ID;
    if (m16 == NULL)
    {
        tfl_report_fatal(MODULE, "%s mat=NULL.", tag);
        return TFL_ERR_INVALID_ID;
    }
    memcpy(m16, tfl_sys.current_layer->matrix, 16 * sizeof(float));
    return 0;
}

int32_t tfl_layer_get_matrix44_local(float* m16)
{
    return current_matrix(m16, "tfl_layer_get_matrix44_local");
}

/* The stage record of a layer may carry a matrix that is applied below the layer's own. */

static int32_t root_matrix(float* m16, const char* tag, int full)
{
    int32_t r = current_matrix(m16, tag);
    if (r != 0)
        return r;
    const float* stage = tfl_stage_matrix(tfl_sys.current_layer);
    if (stage == NULL)
        return 0;
    tfl_matrix44 a, b, out;
    memcpy(a.m, tfl_sys.current_layer->matrix, sizeof a.m);
    memcpy(b.m, stage, sizeof b.m);
    if (full)
        tfl_matrix44_concat(&out, &a, &b);
    else
        tfl_matrix44_concat_2d(&out, &a, &b);
    memcpy(m16, out.m, sizeof out.m);
    return 0;
}

int32_t tfl_layer_get_root_matrix_in44(float* m16)
{
    return root_matrix(m16, "tfl_layer_get_root_matrix_in44", 0);
}

int32_t tfl_layer_get_root_matrix44(float* m16)
{
    return root_matrix(m16, "tfl_layer_get_root_matrix44", 1);
}

int32_t tfl_set_complete(uint32_t id, uint16_t action_id, const char* action_text)
{
    tfl_movie_work* layer = tfl_layer_from_id(id);
    if (layer == NULL)
        return 0;
    if (action_id == 0)
    {
        action_id = action_text != NULL ? tfl_const_string_id(action_text) : 0;
        if (action_id == 0)
            action_id = 1;
    }
    layer->state |= TFL_LAYER_STATE_COMPLETE;
    if (action_id == TFL_STR_PLAY)
        return 0;
    if (action_id == TFL_STR_STOP)
        layer->flags |= TFL_LAYER_STOPPED;
    else if (action_id == TFL_STR_ERASE)
        layer->flags |= TFL_LAYER_STOPPED | TFL_LAYER_ERASED;
    else
    {
        const char* text = action_id >= 256 ? tfl_string_def_get(action_id) : NULL;
        tfl_report_error(MODULE, "%s unknown level[%#x:%s]", "tfl_set_complete", (unsigned)action_id,
                         text != NULL ? text : "???");
    }
    return 0;
}

int32_t tfl_layer_set_frame_end(uint32_t id)
{
    tfl_movie_work* layer = checked(id, "tfl_layer_set_frame_end");
    if (layer == NULL)
        return TFL_ERR_INVALID_ID;
    layer->absolute_frame = layer->frame_count;
    return layer->absolute_frame;
}

int32_t tfl_layer_detach_root(tfl_play_work* work)
{
    if (work == NULL)
        return TFL_ERR_NOT_FOUND;
    tfl_movie_work* layer = tfl_sys.current_layer;
    if (layer == NULL || layer->root != work)
    {
        char text[64];
        tfl_report_error(MODULE, "%s %s is not root", "tfl_layer_detach_root",
                         tfl_play_work_name_text(work, text, sizeof text));
        return TFL_ERR_NOT_FOUND;
    }
    layer->root = work->next_sibling;
    if (layer->root != NULL)
        layer->root->prev_sibling = NULL;
    work->next_sibling = NULL;
    work->prev_sibling = NULL;
    return 0;
}

float tfl_layer_random(void)
{
    tfl_movie_work* layer = tfl_sys.current_layer;
    if (layer == NULL)
        return 0.5f;
    layer->random_seed = layer->random_seed * 574745649u + 932334431u;
    return (float)(layer->random_seed >> 16) / 65536.0f;
}

int32_t tfl_layer_add_graphics_pending(tfl_play_work* work)
{
    tfl_movie_work* layer = tfl_sys.current_layer;
    if (layer == NULL)
        return -1;
    for (int16_t i = 0; i < layer->pending_graphics_count; ++i)
        if (layer->pending_graphics[i] == work)
            return i;
    tfl_play_work** list = (tfl_play_work**)tfl_realloc(
        layer->pending_graphics, (int32_t)((layer->pending_graphics_count + 1) * (int32_t)sizeof(tfl_play_work*)));
    if (list == NULL)
        return -1;
    layer->pending_graphics = list;
    list[layer->pending_graphics_count] = work;
    return layer->pending_graphics_count++;
}

void tfl_layer_check_draw(void)
{
    tfl_movie_work* layer = tfl_sys.current_layer;
    if (layer == NULL)
    {
        tfl_report_fatal(MODULE, "%s %s", "tfl_layer_check_draw", "movie_work is NULL");
        return;
    }
    for (int16_t i = 0; i < layer->pending_graphics_count; ++i)
        if (layer->pending_graphics[i] != NULL && (layer->pending_graphics[i]->flags & 0x4000))
            tfl_play_work_pending_member_apply(layer->pending_graphics[i]);
    tfl_free(layer->pending_graphics);
    layer->pending_graphics = NULL;
    layer->pending_graphics_count = 0;
}

tfl_play_work* tfl_layer_make_level(int32_t level)
{
    if (level <= 0)
    {
        tfl_report_fatal(MODULE, "??? _level%d can not make", (int)level);
        return NULL;
    }
    tfl_movie_work* layer = tfl_sys.current_layer;
    if (layer == NULL)
        return NULL;
    if (layer->root == NULL)
    {
        tfl_report_fatal(MODULE, "??? movie not exist");
        return NULL;
    }
    if (layer->root->level != 0)
    {
        tfl_report_fatal(MODULE, "??? _level0 not exist");
        return NULL;
    }
    tfl_play_work* before = NULL;
    tfl_play_work* last = NULL;
    for (tfl_play_work* w = layer->root; w != NULL; w = w->next_sibling)
    {
        if (w->level == level)
            tfl_report_fatal(MODULE, "_level%d already exist", (int)level);
        if (w->level > level && (before == NULL || w->level < before->level))
            before = w;
        last = w;
    }
    tfl_play_work* made = tfl_play_work_new();
    if (made == NULL)
        return NULL;
    made->level = (int16_t)level;
    made->stream = layer->root->stream;
    made->layer_id = layer->root->layer_id;
    made->flags |= TFL_PW_LOADED_ROOT;
    if (before != NULL)
    {
        made->next_sibling = before;
        made->prev_sibling = before->prev_sibling;
        if (before->prev_sibling != NULL)
            before->prev_sibling->next_sibling = made;
        else
            layer->root = made;
        before->prev_sibling = made;
    }
    else
    {
        made->prev_sibling = last;
        last->next_sibling = made;
    }
    layer->flags |= TFL_LAYER_LIST_CHANGED;
    return made;
}
