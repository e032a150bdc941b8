/* Stand-in for the shapes, text and bitmaps code: the "play" pool with the table that turns
   movie-clip ids into play works, the set-up of image and host-shape tags (asking the host for the
   named bitmaps and shapes), and empty font, shape-body and text records. Bitmaps and shapes are
   not drawn. */
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"

#include <string.h>

#define MIP "tfl-mip"
#define TABLE_STEP 128
#define TABLE_MAX 65536

static struct
{
    tfl_play_work** table;
    int32_t size;
    uint16_t serial;
} g_play;

static uint16_t rd16(const uint8_t* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

static uint32_t rd32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void tfl_play_pool_init(void)
{
    tfl_allocator_create(tfl_pool(TFL_POOL_PLAY), (int32_t)sizeof(tfl_play_work), 128, 64, "play");
    memset(&g_play, 0, sizeof g_play);
}

void tfl_play_pool_destroy(void)
{
    tfl_free(g_play.table);
    memset(&g_play, 0, sizeof g_play);
    tfl_allocator_destroy(tfl_pool(TFL_POOL_PLAY));
}

const void* tfl_play_resolve_table(void)
{
    return g_play.table;
}

static int32_t free_handle(void)
{
    for (int32_t i = 0; i < g_play.size; ++i)
        if (g_play.table[i] == NULL)
            return i;
    if (g_play.size >= TABLE_MAX)
        return -1;
    int32_t grown = g_play.size + TABLE_STEP;
    tfl_play_work** table = (tfl_play_work**)tfl_realloc(g_play.table, grown * (int32_t)sizeof(tfl_play_work*));
    if (table == NULL)
        return -1;
    memset(table + g_play.size, 0, TABLE_STEP * sizeof(tfl_play_work*));
    g_play.table = table;
    int32_t index = g_play.size;
    g_play.size = grown;
    return index;
}

tfl_play_work* tfl_play_work_new(void)
{
    int32_t index = free_handle();
    if (index < 0)
        return NULL;
    tfl_play_work* work = (tfl_play_work*)tfl_allocator_alloc(tfl_pool(TFL_POOL_PLAY));
    if (work == NULL)
        return NULL;
    work->flags = 0x401000u;
    work->flags2 = 0x540000u;
    work->level = -100;
    work->clip_depth = -1;
    work->wildcard_slot = -1;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    memcpy(work->matrix, kIdentity, sizeof kIdentity);
    work->matrix_identity = 1;
    for (int i = 0; i < 4; ++i)
        work->color_transform[i] = 1.0f;
    work->scale_x = work->scale_y = 1.0f;
    work->type = 28;
    work->class_type = 194;
    work->work_flags = 0x20;
    work->name_hash = 0xFFFF;
    work->stream = (int32_t)tfl_sys.current_stream;
    work->layer_id = tfl_sys.current_layer_id;
    work->handle = TFL_ID_MAKE(TFL_ID_KIND_MOVIE_CLIP, g_play.serial++, index);
    g_play.table[index] = work;
    return work;
}

tfl_play_work* tfl_play_work_from_id(uint32_t id)
{
    if (TFL_ID_KIND(id) != TFL_ID_KIND_MOVIE_CLIP)
        return NULL;
    int32_t index = (int32_t)TFL_ID_SLOT(id);
    if (index >= g_play.size || g_play.table[index] == NULL || g_play.table[index]->handle != id)
        return NULL;
    return g_play.table[index];
}

void tfl_play_work_destroy_in_pool(tfl_play_work* work)
{
    int32_t index = (int32_t)TFL_ID_SLOT(work->handle);
    if (index < g_play.size && g_play.table[index] == work)
        g_play.table[index] = NULL;
    tfl_allocator_free(tfl_pool(TFL_POOL_PLAY), work);
}

void tfl_play_work_attach_bitmap(tfl_play_work* clip, const void* bitmap16, const tfl_rect* fit)
{
    (void)clip;
    (void)bitmap16;
    (void)fit;
}

void tfl_font_work_release(tfl_font_work* font)
{
    if (font == NULL)
        return;
    tfl_free(font->glyphs);
    font->glyphs = NULL;
    font->glyph_count = 0;
}

void* tfl_shape_sub_copy(const void* sub)
{
    (void)sub;
    return NULL;
}

void tfl_shape_sub_release(void* sub)
{
    (void)sub;
}

void tfl_data_shape_work_release(void* work)
{
    (void)work;
}

/* The host's answer to get_bitmap_info: texture, width, height, then the rectangle in half pixels. */
static int ask_bitmap(tfl_bitmap* bitmap, const char* name, int dashes)
{
    uint8_t info[16];
    memset(info, 0, sizeof info);
    if (!tfl_render_get_bitmap_info(info, name, dashes))
    {
        tfl_report_error(MIP, "can not find image src [%s]", name);
        return 0;
    }
    bitmap->texture = rd32(info);
    bitmap->alpha_texture = bitmap->texture;
    bitmap->width = (int16_t)rd16(info + 4);
    bitmap->height = (int16_t)rd16(info + 6);
    bitmap->left = rd16(info + 8);
    bitmap->right = rd16(info + 10);
    bitmap->top = rd16(info + 12);
    bitmap->bottom = rd16(info + 14);
    bitmap->scale_x = bitmap->width != 0 ? 0.5f / (float)bitmap->width : 0.5f;
    bitmap->scale_y = bitmap->height != 0 ? 0.5f / (float)bitmap->height : 0.5f;
    return 1;
}

void tfl_image_tag_setup(tfl_data* ctx, tfl_tag* tag)
{
    const uint8_t* d = tag->data;
    uint32_t flags = rd32(d);
    if (!(flags & 0x4u) || ctx == NULL)
        return;
    const char* name = tfl_data_string(ctx, rd16(d + 6));
    if (name == NULL)
        return;
    tfl_bitmap* bitmap = tfl_bitmap_new();
    if (bitmap == NULL)
        return;
    bitmap->name = tfl_strdup(name);
    bitmap->id = rd16(d + 4);
    if (flags & 0x1u)
        bitmap->flags |= 0x1u;
    int dashes = tfl_data_is_as3(ctx);
    ask_bitmap(bitmap, name, dashes);
    if (flags & 0x2u)
    {
        char alpha_name[256];
        ozv_snprintf(alpha_name, sizeof alpha_name, "%s%s", "SWFA-", name);
        tfl_bitmap alpha;
        memset(&alpha, 0, sizeof alpha);
        if (ask_bitmap(&alpha, alpha_name, dashes))
        {
            bitmap->alpha_texture = alpha.texture;
            bitmap->flags |= 0x2u;
        }
    }
    tag->work = bitmap;
}

void tfl_shape_tag_setup(tfl_data* ctx, tfl_tag* tag)
{
    tfl_shape* shape = tfl_shape_new();
    if (shape == NULL)
        return;
    shape->character_id = rd16(tag->data + 2);
    tag->work = shape;
    if (ctx == NULL)
        return;
    const char* movie = tfl_data_string(ctx, rd16(ctx->raw + 10));
    char name[256];
    ozv_snprintf(name, sizeof name, "%s_shape%d", movie != NULL ? movie : "", (int)shape->character_id);
    uint32_t id = 0;
    if (!tfl_render_cb.get_shape_id(&id, name))
    {
        tfl_report_error(MIP, "can not find geo id [%s]", name);
        return;
    }
    shape->host_id = (int32_t)id;
    float rect[4] = {0, 0, 0, 0};
    if (tfl_render_cb.get_shape_rect(id, rect))
        memcpy(shape->bounds, rect, sizeof rect);
}
