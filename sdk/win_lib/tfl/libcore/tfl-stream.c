/* Streams: one movie data block each, handed over by the host or fetched by name, with the data
   context built over it on first use. Ids, names, shares and destruction, which refuses while a
   layer still plays the stream. The player never copies or frees the block itself. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

#include <string.h>

#define MODULE "tfl-sys"
#define GROUP 8
#define MAX_SLOTS 32760
/* Movies that import movies that import movies: set-ups nest at most this deep. */
#define MAX_SETUP_NESTING 16

static int g_setup_nesting;

static int kind_refused_silently(uint32_t id)
{
    uint32_t kind = TFL_ID_KIND(id);
    return kind == 5 || kind == 6;
}

tfl_stream_slot* tfl_stream_slot_of(uint32_t id)
{
    if (id == 0 || TFL_ID_KIND(id) != TFL_ID_KIND_STREAM || tfl_sys.streams == NULL)
        return NULL;
    uint32_t slot = TFL_ID_SLOT(id);
    if ((int32_t)slot >= tfl_sys.stream_count)
        return NULL;
    tfl_stream_slot* s = tfl_sys.streams[slot];
    return (s != NULL && s->id == id) ? s : NULL;
}

static void report_invalid(const char* caller, uint32_t id)
{
    if (caller != NULL && !kind_refused_silently(id))
        tfl_report_error(MODULE, "\"%s\" stream ID %#x is invalid.", caller, (unsigned)id);
}

/* Builds the data context of a slot with the stream current, so reports and tracked blocks name it. */
static void build_context(tfl_stream_slot* slot)
{
    slot->state |= TFL_SLOT_CONSTRUCTING;
    if (slot->ctx == NULL)
        slot->ctx = (tfl_data*)tfl_malloc((int32_t)sizeof(tfl_data));
    if (slot->ctx != NULL)
    {
        uint32_t saved_stream = tfl_sys.current_stream;
        uint32_t saved_layer = tfl_sys.current_layer_id;
        tfl_data_init(slot->ctx);
        slot->ctx->stream_id = slot->id;
        slot->ctx->size = slot->size;
        tfl_sys.current_stream = slot->id;
        tfl_sys.owner_cache = -1;
        tfl_sys.source_name[0] = 0;
        if (g_setup_nesting >= MAX_SETUP_NESTING)
            tfl_report_fatal("tfl-read", "tfl data imports nest too deep(%d)", g_setup_nesting);
        else
        {
            ++g_setup_nesting;
            tfl_data_setup(slot->ctx, slot->data);
            --g_setup_nesting;
        }
        tfl_set_current_layer(saved_layer);
        tfl_sys.current_stream = saved_stream;
        tfl_sys.owner_cache = -1;
        tfl_sys.source_name[0] = 0;
        slot->ctx->group = slot->group;
    }
    slot->state &= (uint8_t)~TFL_SLOT_CONSTRUCTING;
}

static int context_valid(const tfl_stream_slot* slot)
{
    return slot->ctx != NULL && tfl_is_data(slot->ctx);
}

static void take_over_name(tfl_stream_slot* slot)
{
    if (slot->pending_name == NULL)
        return;
    tfl_data* ctx = slot->ctx;
    if (ctx->name == NULL || strcmp(ctx->name, slot->pending_name) != 0)
    {
        if (ctx->name != NULL)
        {
            tfl_report_warning(MODULE, "stream name changed from %s to %s", ctx->name, slot->pending_name);
            tfl_free(ctx->name);
        }
        ctx->name = tfl_strdup(slot->pending_name);
        if (ctx->flags & TFL_DATA_WARNINGS)
            tfl_log_warning(MODULE, "stream[%#x:%s] have warnings in stream_create", (unsigned)slot->id,
                            ctx->name != NULL ? ctx->name : "");
    }
    slot->pending_name = NULL;
}

tfl_data* tfl_stream_get_data(uint32_t id, const char* caller)
{
    if (kind_refused_silently(id))
        return NULL;
    tfl_stream_slot* slot = tfl_stream_slot_of(id);
    if (slot == NULL)
    {
        report_invalid(caller, id);
        return NULL;
    }
    if (slot->ctx == NULL)
        build_context(slot);
    if (!context_valid(slot))
    {
        if (!(slot->state & TFL_SLOT_CONSTRUCTING))
            tfl_log_warning(MODULE, "\"%s\" stream ID %#x data error.", caller != NULL ? caller : "", (unsigned)id);
        return NULL;
    }
    take_over_name(slot);
    return slot->ctx;
}

void tfl_stream_refresh_current(void)
{
    tfl_stream_slot* slot = tfl_stream_slot_of(tfl_sys.current_stream);
    if (slot == NULL)
        return;
    if (slot->ctx == NULL)
        build_context(slot);
    if (!context_valid(slot))
    {
        if (!(slot->state & TFL_SLOT_CONSTRUCTING))
            tfl_log_warning(MODULE, "\"%s\" stream ID %#x data error.", "", (unsigned)slot->id);
        return;
    }
    take_over_name(slot);
    if (slot->ctx->name == NULL)
        slot->ctx->flags |= TFL_DATA_WARNINGS;
}

/* ---- Table ---- */

void tfl_stream_table_create(void)
{
    tfl_sys.streams = (tfl_stream_slot**)tfl_malloc((int32_t)(GROUP * sizeof(tfl_stream_slot*)));
    tfl_stream_slot* block = (tfl_stream_slot*)tfl_malloc((int32_t)(GROUP * sizeof(tfl_stream_slot)));
    if (tfl_sys.streams == NULL || block == NULL)
    {
        tfl_free(tfl_sys.streams);
        tfl_free(block);
        tfl_sys.streams = NULL;
        tfl_sys.stream_count = 0;
        return;
    }
    memset(block, 0, GROUP * sizeof(tfl_stream_slot));
    for (int i = 0; i < GROUP; ++i)
        tfl_sys.streams[i] = &block[i];
    tfl_sys.stream_count = GROUP;
}

/* Resizes the table to count slots (a multiple of 8): whole blocks of eight come and go. */
static int resize_table(int32_t count)
{
    int32_t old = tfl_sys.stream_count;
    if (count == old)
        return 1;
    if (count < old)
    {
        for (int32_t g = count; g < old; g += GROUP)
            tfl_free(tfl_sys.streams[g]);
        if (count == 0)
        {
            tfl_free(tfl_sys.streams);
            tfl_sys.streams = NULL;
        }
        else
        {
            tfl_stream_slot** table =
                (tfl_stream_slot**)tfl_realloc(tfl_sys.streams, (int32_t)(count * (int32_t)sizeof(tfl_stream_slot*)));
            if (table != NULL)
                tfl_sys.streams = table;
        }
        tfl_sys.stream_count = (int16_t)count;
        return 1;
    }
    if (count > MAX_SLOTS)
        return 0;
    tfl_stream_slot** table =
        (tfl_stream_slot**)tfl_realloc(tfl_sys.streams, (int32_t)(count * (int32_t)sizeof(tfl_stream_slot*)));
    if (table == NULL)
        return 0;
    tfl_sys.streams = table;
    for (int32_t g = old; g < count; g += GROUP)
    {
        tfl_stream_slot* block = (tfl_stream_slot*)tfl_malloc((int32_t)(GROUP * sizeof(tfl_stream_slot)));
        if (block == NULL)
        {
            for (int32_t i = g; i < count; ++i)
                table[i] = NULL;
            tfl_sys.stream_count = (int16_t)count;
            return g > old;
        }
        memset(block, 0, GROUP * sizeof(tfl_stream_slot));
        for (int i = 0; i < GROUP; ++i)
            table[g + i] = &block[i];
    }
    tfl_sys.stream_count = (int16_t)count;
    return 1;
}

static int32_t free_slot(int growth)
{
    for (int32_t i = 0; i < tfl_sys.stream_count; ++i)
        if (tfl_sys.streams[i] != NULL && tfl_sys.streams[i]->id == 0)
            return i;
    for (int32_t i = 0; i < tfl_sys.stream_count; ++i)
    {
        if (tfl_sys.streams[i] != NULL)
            continue;
        if (!growth)
            break;
        /* A group whose block could not be made earlier: make it now. */
        int32_t g = i - i % GROUP;
        tfl_stream_slot* block = (tfl_stream_slot*)tfl_malloc((int32_t)(GROUP * sizeof(tfl_stream_slot)));
        if (block == NULL)
            return -1;
        memset(block, 0, GROUP * sizeof(tfl_stream_slot));
        for (int k = 0; k < GROUP; ++k)
            tfl_sys.streams[g + k] = &block[k];
        return i;
    }
    if (!growth)
    {
        tfl_report_fatal(MODULE, "no work to create streams.");
        return -1;
    }
    int32_t old = tfl_sys.stream_count;
    int32_t count = (old / GROUP + 1) * GROUP;
    if (!resize_table(count) || tfl_sys.streams[old] == NULL)
    {
        tfl_report_fatal(MODULE, "no work to create stream.");
        return -1;
    }
    return old;
}

static void check_magic(const uint8_t* d, uint32_t size)
{
    if (d == NULL || (size != 0 && size < 4))
    {
        tfl_report_fatal(MODULE, "This is not tfl data.");
        return;
    }
    if ((d[0] == 'C' || d[0] == 'F') && d[1] == 'W' && d[2] == 'S')
        tfl_report_fatal(MODULE, "swf data is not supported.");
    int lft = (d[0] == 'L' && d[1] == 'F' && d[2] == 'T') ||
              (d[0] == ('L' | 0x80) && d[1] == ('F' | 0x80) && d[2] == ('T' | 0x80));
    int v2 = (d[1] & 0x7F) == '2' && (d[2] & 0x7F) == 'L' && (d[3] & 0x7F) == 'T';
    if (!lft && !v2)
        tfl_report_fatal(MODULE, "This is not tfl data.");
}

uint32_t tfl_stream_create(const void* data, uint32_t size, uint8_t defer)
{
    const uint8_t* d = (const uint8_t*)data;
    check_magic(d, size);
    if (tfl_sys.streams == NULL)
        return 0;
    int growth = defer == 0 && (tfl_sys.pending & TFL_PENDING_KEEP_TABLE) == 0;
    int32_t index = free_slot(growth);
    if (index < 0)
        return 0;
    tfl_stream_slot* slot = tfl_sys.streams[index];
    tfl_data* keep = slot->ctx;
    memset(slot, 0, sizeof *slot);
    slot->ctx = keep;
    slot->data = d;
    slot->size = size;
    slot->id = TFL_ID_MAKE(TFL_ID_KIND_STREAM, tfl_sys_next_serial(), index);
    if (defer)
        return slot->id;
    slot->group = tfl_sys.new_group;
    if (slot->ctx != NULL)
    {
        tfl_free(slot->ctx);
        slot->ctx = NULL;
    }
    build_context(slot);
    return slot->id;
}

uint32_t tfl_stream_create_share(const void* data)
{
    uint32_t id = tfl_stream_create(data, 0, 0);
    tfl_data* ctx = id != 0 ? tfl_stream_get_data(id, "tfl_stream_create_share") : NULL;
    if (ctx != NULL)
        ctx->flags |= TFL_DATA_REMOVE_REQUESTED;
    return id;
}

uint32_t tfl_stream_load_by_name(const char* name, int32_t script_kind)
{
    if (name == NULL)
        return 0;
    char buffer[256];
    if (strlen(name) > 255)
        tfl_report_fatal("tfl-mip", "flash name(%s) too long", name);
    ozv_strlcpy(buffer, name, sizeof buffer);
    int32_t found = tfl_stream_find_by_name(buffer);
    if (found > 0)
    {
        tfl_stream_share((uint32_t)found);
        return (uint32_t)found;
    }
    const void* data = tfl_render_cb.get_tfl_source(buffer);
    if (data != NULL)
    {
        /* Named before its set-up runs, so movies that import each other find it instead of
           loading it again. */
        uint32_t id = tfl_stream_create(data, 0, 1);
        if (id == 0)
            return 0;
        tfl_stream_set_name(id, buffer, 1);
        tfl_stream_slot_of(id)->group = tfl_sys.new_group;
        tfl_data* ctx = tfl_stream_get_data(id, "tfl_stream_create_share");
        if (ctx != NULL)
            ctx->flags |= TFL_DATA_REMOVE_REQUESTED;
        tfl_stream_slot* slot = tfl_stream_slot_of(id);
        if (slot != NULL)
            slot->pending_name = NULL;
        return id;
    }
    if (tfl_string_def_is_library_name(buffer, 0, script_kind))
        return 0;
    tfl_log_warning("tfl-mip", "can not get flash data(%s)", buffer);
    return 0;
}

int32_t tfl_stream_share(uint32_t id)
{
    tfl_data* ctx = tfl_stream_get_data(id, "tfl_stream_share");
    if (ctx == NULL)
        return TFL_ERR_INVALID_ID;
    ++ctx->share_count;
    return 0;
}

int32_t tfl_stream_set_name(uint32_t id, const char* name, uint8_t defer)
{
    tfl_mem_owner_rename_stream(id, name);
    if (defer)
    {
        tfl_stream_slot* slot = tfl_stream_slot_of(id);
        if (slot == NULL)
            return TFL_ERR_INVALID_ID;
        slot->pending_name = name;
        return 0;
    }
    if (name == NULL || id == 0)
        return 0;
    tfl_data* ctx = tfl_stream_get_data(id, "CYs083is887360");
    if (ctx == NULL)
        return TFL_ERR_INVALID_ID;
    tfl_stream_slot* slot = tfl_stream_slot_of(id);
    slot->pending_name = name;
    take_over_name(slot);
    return 0;
}

const char* tfl_stream_get_name(uint32_t id)
{
    tfl_data* ctx = tfl_stream_get_data(id, "XCd229cc00001a");
    return ctx != NULL ? ctx->name : NULL;
}

int32_t tfl_stream_find_by_name(const char* name)
{
    if (name == NULL)
        return TFL_ERR_NOT_FOUND;
    char buffer[64];
    tfl_path_module_name(buffer, sizeof buffer, name);
    for (int32_t i = 0; i < tfl_sys.stream_count; ++i)
    {
        tfl_stream_slot* slot = tfl_sys.streams[i];
        if (slot == NULL || slot->id == 0 || (slot->state & TFL_SLOT_MARKED))
            continue;
        if (slot->pending_name != NULL && strcmp(slot->pending_name, buffer) == 0)
            return (int32_t)slot->id;
        if (context_valid(slot) && slot->ctx->name != NULL && tfl_str32_equal(slot->ctx->name, buffer))
            return (int32_t)slot->ctx->stream_id;
    }
    return TFL_ERR_NOT_FOUND;
}

int32_t tfl_stream_get_info(uint32_t id, tfl_stream_info* info)
{
    if (info == NULL)
    {
        tfl_report_fatal(MODULE, "info work error.");
        return 0;
    }
    memset(info, 0, sizeof *info);
    tfl_data* ctx = tfl_stream_get_data(id, "XCd229cc000045");
    if (ctx == NULL)
        return TFL_ERR_INVALID_ID;
    info->data_version = ctx->magic[3];
    info->format_version = ctx->version;
    info->header_word = ctx->header_word;
    info->stage_width = (uint16_t)(ctx->stage[1] - ctx->stage[0]);
    info->stage_height = (uint16_t)(ctx->stage[3] - ctx->stage[2]);
    info->frame_rate = ctx->frame_rate;
    info->frame_count = ctx->frame_count;
    return 0;
}

uint8_t tfl_get_data_version(uint32_t id)
{
    tfl_data* ctx = tfl_stream_get_data(id, "tfl_get_data_version");
    return ctx != NULL ? ctx->magic[3] : 0;
}

int32_t tfl_stream_check_id(uint32_t id, const char* caller)
{
    if (tfl_stream_slot_of(id) != NULL)
        return 0;
    report_invalid(caller, id);
    return TFL_ERR_INVALID_ID;
}

int32_t tfl_stream_clear_visited(void)
{
    for (int32_t i = 0; i < tfl_sys.stream_count; ++i)
    {
        tfl_stream_slot* slot = tfl_sys.streams[i];
        if (slot != NULL && slot->id != 0 && context_valid(slot))
            slot->ctx->flags &= (uint8_t)~TFL_DATA_VISITED;
    }
    return 0;
}

/* ---- References and destruction ---- */

static int tree_refers(const tfl_play_work* work, int32_t stream)
{
    for (; work != NULL; work = work->next_sibling)
    {
        if (work->flags & TFL_PW_REMOVED)
            return 0;
        if (work->stream == stream)
            return 1;
        if (tree_refers(work->first_child, stream))
            return 1;
    }
    return 0;
}

tfl_movie_work* tfl_stream_find_referrer(uint32_t id, uint32_t skip_layer)
{
    for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
    {
        tfl_movie_work* layer = tfl_sys.layers[i];
        if (layer == NULL || layer->stream_id <= 0 || (layer->flags & TFL_LAYER_DESTROY_PENDING))
            continue;
        if (skip_layer != 0 && layer->layer_id == skip_layer)
            continue;
        if ((uint32_t)layer->stream_id == id || tree_refers(layer->root, (int32_t)id))
            return layer;
    }
    return NULL;
}

static int referenced(tfl_stream_slot* slot, const char* caller, uint32_t skip_layer)
{
    tfl_movie_work* layer = tfl_stream_find_referrer(slot->id, skip_layer);
    if (layer == NULL)
        return 0;
    const char* name = slot->ctx != NULL && slot->ctx->name != NULL ? slot->ctx->name : "";
    tfl_report_fatal(MODULE, "%s can not execute because stream[%#x:%s] is still referenced at layer[%#x:%s]",
                     caller, (unsigned)slot->id, name, (unsigned)layer->layer_id,
                     layer->name != NULL ? layer->name : "");
    return 1;
}

static void after_destroy(void)
{
    if (tfl_sys.pending & TFL_PENDING_BATCH)
        return;
    tfl_check_stream_work();
    tfl_log_forget_warnings();
    tfl_mem_compact();
}

void tfl_check_stream_work(void)
{
    uint32_t had_batch = tfl_sys.pending & TFL_PENDING_BATCH;
    tfl_sys.pending |= TFL_PENDING_BATCH;
    int32_t end = 0;
    for (int32_t i = 0; i < tfl_sys.stream_count; ++i)
    {
        tfl_stream_slot* slot = tfl_sys.streams[i];
        if (slot == NULL || slot->id == 0)
            continue;
        if (!(slot->state & TFL_SLOT_MARKED))
        {
            end = i + 1;
            continue;
        }
        if (context_valid(slot))
        {
            if (slot->ctx->share_count > 0)
            {
                --slot->ctx->share_count;
                end = i + 1;
                continue;
            }
            if (referenced(slot, "tfl_check_stream_work", 0))
            {
                end = i + 1;
                continue;
            }
            tfl_data_release(slot->ctx);
        }
        tfl_free(slot->ctx);
        memset(slot, 0, sizeof *slot);
    }
    if (!had_batch)
        tfl_sys.pending &= ~(uint32_t)TFL_PENDING_BATCH;
    if (!(tfl_sys.pending & TFL_PENDING_KEEP_TABLE))
    {
        int32_t count = (end + GROUP - 1) / GROUP * GROUP;
        if (count < GROUP)
            count = GROUP;
        if (count < tfl_sys.stream_count)
            resize_table(count);
    }
}

void tfl_run_deferred_stream_destruction(void)
{
    tfl_check_stream_work();
}

static void destroy_one_now(tfl_stream_slot* slot)
{
    if (slot->ctx != NULL)
    {
        if (slot->ctx->flags & TFL_DATA_REMOVE_REQUESTED)
            tfl_report_fatal(MODULE, "delete stream id=%#x is deleted twice.", (unsigned)slot->id);
        slot->ctx->flags |= TFL_DATA_REMOVE_REQUESTED;
        if (slot->ctx->share_count > 0)
        {
            --slot->ctx->share_count;
            return;
        }
    }
    if (referenced(slot, "XCd229cc00001b", 0))
        return;
    if (slot->ctx != NULL)
        tfl_data_release(slot->ctx);
    slot->state |= TFL_SLOT_MARKED;
    after_destroy();
}

static int32_t destroy_one(uint32_t id, uint8_t defer)
{
    if (kind_refused_silently(id))
        return TFL_ERR_INVALID_ID;
    tfl_stream_slot* slot = tfl_stream_slot_of(id);
    if (slot == NULL)
    {
        tfl_report_error(MODULE, "\"%s\" stream ID %#x is invalid.", "XCd229cc00001b", (unsigned)id);
        return TFL_ERR_INVALID_ID;
    }
    if (tfl_sys.pending & TFL_PENDING_ALL_STREAMS)
        return 0;
    if (!defer)
    {
        destroy_one_now(slot);
        return 0;
    }
    if (slot->ctx == NULL)
    {
        if (slot->state & TFL_SLOT_CONSTRUCTING)
            return TFL_ERR_UNDER_CONSTRUCTION;
        slot->data = NULL;
    }
    slot->state |= TFL_SLOT_MARKED;
    tfl_sys.pending |= TFL_PENDING_STREAMS;
    return 0;
}

static void destroy_all(uint8_t defer)
{
    if (!defer)
        tfl_sys.pending |= TFL_PENDING_ALL_STREAMS;
    for (int32_t i = 0; i < tfl_sys.stream_count; ++i)
    {
        tfl_stream_slot* slot = tfl_sys.streams[i];
        if (slot == NULL || slot->id == 0)
            continue;
        if (!defer && context_valid(slot))
        {
            if (referenced(slot, "XCd229cc00001b", 0))
                continue;
            tfl_data_release(slot->ctx);
        }
        slot->state |= TFL_SLOT_MARKED;
    }
    if (defer)
    {
        tfl_sys.pending |= TFL_PENDING_STREAMS;
        return;
    }
    tfl_check_stream_work();
    tfl_sys.pending &= ~(uint32_t)TFL_PENDING_ALL_STREAMS;
    tfl_log_forget_warnings();
}

static void destroy_group(int8_t group, int at_least, uint8_t defer)
{
    if (!defer)
        tfl_sys.pending |= TFL_PENDING_BATCH;
    for (int32_t i = 0; i < tfl_sys.stream_count; ++i)
    {
        tfl_stream_slot* slot = tfl_sys.streams[i];
        if (slot == NULL || slot->id == 0)
            continue;
        if (at_least ? slot->group < group : slot->group != group)
            continue;
        if (defer)
        {
            slot->state |= TFL_SLOT_MARKED;
            continue;
        }
        if (!context_valid(slot) || (slot->ctx->flags & TFL_DATA_REMOVE_REQUESTED))
        {
            slot->state |= TFL_SLOT_MARKED;
            continue;
        }
        slot->ctx->flags |= TFL_DATA_REMOVE_REQUESTED;
        if (slot->ctx->share_count > 0)
        {
            --slot->ctx->share_count;
            continue;
        }
        if (referenced(slot, "XCd229cc00001b", 0))
            continue;
        tfl_data_release(slot->ctx);
        slot->state |= TFL_SLOT_MARKED;
    }
    if (defer)
    {
        tfl_sys.pending |= TFL_PENDING_STREAMS;
        return;
    }
    tfl_check_stream_work();
    tfl_sys.pending &= ~(uint32_t)TFL_PENDING_BATCH;
    tfl_log_forget_warnings();
}

int32_t tfl_stream_destroy(int32_t kind, uint32_t id_or_group, uint8_t defer)
{
    switch (kind)
    {
    case TFL_KIND_STREAM:
        return destroy_one(id_or_group, defer);
    case TFL_KIND_ALL:
        destroy_all(defer);
        return 0;
    case TFL_KIND_GROUP_AT_LEAST:
    case TFL_KIND_GROUP_EQUAL:
        destroy_group((int8_t)id_or_group, kind == TFL_KIND_GROUP_AT_LEAST, defer);
        return 0;
    default:
        tfl_report_fatal(MODULE, "%s unknown type(%d)", "XCd229cc00001b", (int)kind);
        return 0;
    }
}

int32_t tfl_stream_destroy_sys(uint32_t id)
{
    if (id == 0 || kind_refused_silently(id))
        return 0;
    tfl_stream_slot* slot = tfl_stream_slot_of(id);
    if (slot == NULL)
    {
        tfl_report_error(MODULE, "\"%s\" stream ID %#x is invalid.", "tfl_stream_destroy_core", (unsigned)id);
        return 0;
    }
    if (tfl_sys.pending & TFL_PENDING_ALL_STREAMS)
        return 0;
    if (slot->ctx != NULL && slot->ctx->share_count > 0)
    {
        --slot->ctx->share_count;
        return 0;
    }
    if (referenced(slot, "tfl_stream_destroy_sys", tfl_sys.current_layer_id))
        return 0;
    if (slot->ctx != NULL)
        tfl_data_release(slot->ctx);
    slot->state |= TFL_SLOT_MARKED;
    after_destroy();
    return 0;
}

void tfl_stream_shutdown(void)
{
    if (tfl_sys.stream_count <= 0 || tfl_sys.streams == NULL)
        return;
    tfl_sys.pending |= TFL_PENDING_ALL_STREAMS;
    int first = 1;
    for (int32_t i = 0; i < tfl_sys.stream_count; ++i)
    {
        tfl_stream_slot* slot = tfl_sys.streams[i];
        if (slot == NULL || slot->id == 0)
            continue;
        if (first)
        {
            tfl_log_warning(MODULE, "remain tfl stream entry.");
            first = 0;
        }
        const char* name = slot->ctx != NULL && slot->ctx->name != NULL ? slot->ctx->name : "";
        tfl_log_warning(MODULE, "remain tfl stream [id=%#x:%s].", (unsigned)slot->id, name);
        if (slot->ctx != NULL && tfl_is_data(slot->ctx))
            tfl_data_release(slot->ctx);
        tfl_free(slot->ctx);
        memset(slot, 0, sizeof *slot);
    }
    for (int32_t g = 0; g < tfl_sys.stream_count; g += GROUP)
        tfl_free(tfl_sys.streams[g]);
    tfl_free(tfl_sys.streams);
    tfl_sys.streams = NULL;
    tfl_sys.stream_count = 0;
    tfl_sys.pending &= ~(uint32_t)TFL_PENDING_ALL_STREAMS;
}

/* ---- Label search comparison ---- */

static const char* g_label_base;

int32_t tfl_label_compare_base(const char* base)
{
    g_label_base = base;
    return 0;
}

int tfl_label_compare(const void* name, const void* element)
{
    uint16_t offset;
    memcpy(&offset, element, sizeof offset);
    const char* text = g_label_base != NULL ? g_label_base + offset : NULL;
    return ozv_strcasecmp((const char*)name, text);
}

/* The name of a stream for reports and owner records: its data context is built when missing,
   the name read only from a context that holds movie data. */
const char* tfl_stream_report_name(uint32_t id)
{
    tfl_stream_slot* slot = tfl_stream_slot_of(id);
    if (slot == NULL)
        return NULL;
    if (slot->ctx == NULL)
        build_context(slot);
    return context_valid(slot) ? slot->ctx->name : NULL;
}
