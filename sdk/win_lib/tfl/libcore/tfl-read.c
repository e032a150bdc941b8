/* Making a movie data block usable: conversion of a block written in the other byte order, in
   place, from the layout codes the host supplies with it, with the restore of the scrambled string
   buffer; and the resolution of imported assets against the exports of other movies, searching the
   sources' own imports depth first when the direct source lacks an asset. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <string.h>

#define MODULE "tfl-read"

static uint16_t rd16(const uint8_t* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

static uint32_t rd32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static uint32_t rd32_swapped(const uint8_t* p)
{
    return (uint32_t)p[3] | ((uint32_t)p[2] << 8) | ((uint32_t)p[1] << 16) | ((uint32_t)p[0] << 24);
}

static int native_magic(const uint8_t* d)
{
    return tfl_is_data(d);
}

static void reverse(uint8_t* p, uint32_t width)
{
    for (uint32_t i = 0; i < width / 2; ++i)
    {
        uint8_t t = p[i];
        p[i] = p[width - 1 - i];
        p[width - 1 - i] = t;
    }
}

static void restore_strings(uint8_t* d, uint32_t size)
{
    if (size < TFL_HEADER_SIZE || (rd32(d) & TFL_MAGIC_V2_MASK) != TFL_MAGIC_V2 || rd16(d + 8) == 1)
        return;
    uint32_t offset = rd32(d + 48);
    uint32_t length = rd32(d + 52);
    if (offset == 0 || length == 0 || offset > size || length > size - offset)
        return;
    uint8_t* s = d + offset;
    if (s[0] == 0)
        return;
    if (s[0] != TFL_STRING_SCRAMBLE_BASE)
        tfl_report_fatal(MODULE, "tfl data string buffer unusual");
    for (uint32_t i = 0; i < length; ++i)
        s[i] = (uint8_t)(s[i] - (uint8_t)(TFL_STRING_SCRAMBLE_BASE + i));
}

int32_t tfl_data_change_byte_order_sized(void* data, uint32_t size, const uint16_t* info)
{
    uint8_t* d = (uint8_t*)data;
    int32_t result = 0;
    if (d == NULL || size < 8)
    {
        tfl_log_warning(MODULE, "??? this is not tfl data");
        return TFL_ERR_NOT_DATA;
    }
    if (!native_magic(d))
    {
        if ((rd32_swapped(d) & TFL_MAGIC_V2_MASK) != TFL_MAGIC_V2)
        {
            tfl_log_warning(MODULE, "??? this is not tfl data");
            result = TFL_ERR_NOT_DATA;
        }
        else if (info == NULL)
        {
            tfl_report_fatal(MODULE, "no change byte order info");
            result = TFL_ERR_NOT_DATA;
        }
        else
        {
            uint64_t cursor = 0;
            for (const uint16_t* code = info; *code != 0; ++code)
            {
                uint32_t type = *code >> 13;
                if (type == 0)
                {
                    cursor += 2u * (*code & 0x1FFFu);
                    continue;
                }
                cursor += 2u * (*code & 0x7Fu);
                uint32_t n = ((*code >> 7) & 0x3Fu) + 1u;
                if (type > 3)
                {
                    tfl_report_fatal(MODULE, "unknown byte order data type(%d).", (int)type);
                    continue;
                }
                uint32_t width = 1u << type;
                for (uint32_t i = 0; i < n; ++i, cursor += width)
                    if (cursor + width <= size)
                        reverse(d + cursor, width);
            }
        }
    }
    restore_strings(d, size);
    return result;
}

int32_t tfl_data_change_byte_order(void* data, const uint16_t* info)
{
    const uint8_t* d = (const uint8_t*)data;
    if (d == NULL)
    {
        tfl_log_warning(MODULE, "??? this is not tfl data");
        return TFL_ERR_NOT_DATA;
    }
    /* The block's size stands in its header word at offset 4, in the block's own byte order. */
    uint32_t size = native_magic(d) ? rd32(d + 4) : rd32_swapped(d + 4);
    return tfl_data_change_byte_order_sized(data, size, info);
}

/* ---- Import resolution ---- */

static int32_t script_kind(const tfl_data* ctx)
{
    return tfl_data_is_as3(ctx) ? 3 : 2;
}

/* The stream of an import source: none for a reserved library name, else the stream of that name
   (one more holder) or one loaded through the host. */
static uint32_t resolve_source(const tfl_data* ctx, const char* name)
{
    if (name == NULL)
        return 0;
    int32_t kind = script_kind(ctx);
    if (tfl_string_def_is_library_name(name, 0, kind))
        return 0;
    int32_t found = tfl_stream_find_by_name(name);
    if (found > 0)
    {
        tfl_stream_share((uint32_t)found);
        return (uint32_t)found;
    }
    return tfl_stream_load_by_name(name, kind);
}

static const uint8_t* import_table(const tfl_data* ctx)
{
    return ctx->raw + rd32(ctx->raw + 44);
}

static const tfl_tag* lookup(const tfl_data* source, const char* name)
{
    uint32_t id = tfl_find_id_by_name(source, name);
    if (id == 0xFFFF)
        return NULL;
    return tfl_find_tag_by_id(source, id);
}

static void copy_tag(tfl_import_entry* entry, const tfl_tag* tag, int32_t stream)
{
    entry->tag = *tag;
    entry->tag.word |= TFL_TAG_IN_USE;
    entry->stream_id = stream;
}

int32_t tfl_set_import_asset(tfl_data* ctx)
{
    const uint8_t* table = import_table(ctx);
    const uint8_t* asset = table + 4u * ctx->import_sources;
    uint32_t next_free = 0;
    for (uint16_t s = 0; s < ctx->import_sources; ++s)
    {
        ctx->source_ids[s] = 0;
        const char* source_name = tfl_data_string(ctx, rd16(table + 4u * s));
        uint32_t source = resolve_source(ctx, source_name);
        ctx->source_ids[s] = (int32_t)source;
        tfl_data* source_ctx = source != 0 ? tfl_stream_get_data(source, "tfl_set_import_asset") : NULL;
        uint16_t assets = rd16(table + 4u * s + 2);
        for (uint16_t a = 0; a < assets; ++a, asset += 4)
        {
            while (next_free < ctx->import_assets &&
                   ((ctx->imports[next_free].tag.word & TFL_TAG_IN_USE) || TFL_TAG_CODE(&ctx->imports[next_free].tag)))
                ++next_free;
            if (next_free >= ctx->import_assets)
            {
                tfl_report_fatal(MODULE, "tfl data can not get free tag %d", (int)ctx->import_assets);
                continue;
            }
            tfl_import_entry* entry = &ctx->imports[next_free];
            memset(entry, 0, sizeof *entry);
            const char* export_name = tfl_data_string(ctx, rd16(asset + 2));
            if (source_ctx != NULL && export_name != NULL)
            {
                const tfl_tag* tag = lookup(source_ctx, export_name);
                if (tag != NULL)
                    entry->tag = *tag;
            }
            entry->tag.word |= TFL_TAG_IN_USE;
            entry->stream_id = source != 0 ? (int32_t)source : TFL_ERR_NOT_FOUND;
            entry->local_id = rd16(asset);
            if (source != 0 && source == ctx->stream_id)
                tfl_report_error(MODULE, "import assets appoint own data[%s]", export_name != NULL ? export_name : "");
        }
    }
    return 0;
}

/* One level of the search: each source of the stream, looked up once per search (visited flags),
   then its own sources; the last hit in depth-first order wins. */
static int32_t search_sources(uint32_t stream, const char* name, const tfl_tag** out_tag, uint32_t* out_stream,
                              const char* caller, int depth)
{
    tfl_data* ctx = tfl_stream_get_data(stream, caller);
    if (ctx == NULL || ctx->import_assets == 0 || ctx->source_ids == NULL || depth > 64)
        return TFL_ERR_NOT_FOUND;
    int32_t result = TFL_ERR_NOT_FOUND;
    const uint8_t* table = import_table(ctx);
    for (uint16_t s = 0; s < ctx->import_sources; ++s)
    {
        if (ctx->source_ids[s] <= 0)
            ctx->source_ids[s] = (int32_t)resolve_source(ctx, tfl_data_string(ctx, rd16(table + 4u * s)));
        uint32_t source = (uint32_t)ctx->source_ids[s];
        if (ctx->source_ids[s] <= 0 || source == stream)
            continue;
        tfl_data* source_ctx = tfl_stream_get_data(source, "tfl_import_assets_search_tag_recursion_core 2");
        if (source_ctx == NULL || (source_ctx->flags & TFL_DATA_VISITED))
            continue;
        source_ctx->flags |= TFL_DATA_VISITED;
        const tfl_tag* tag = lookup(source_ctx, name);
        if (tag != NULL && TFL_TAG_CODE(tag) != 0)
        {
            *out_tag = tag;
            *out_stream = source;
            result = 0;
        }
        else if (search_sources(source, name, out_tag, out_stream,
                                "tfl_import_assets_search_tag_recursion_core 1", depth + 1) == 0)
            result = 0;
    }
    return result;
}

int32_t tfl_import_assets_search_tag_recursion_core(uint32_t stream_id, const char* name, const tfl_tag** out_tag,
                                                    uint32_t* out_stream)
{
    return search_sources(stream_id, name, out_tag, out_stream, "tfl_import_assets_search_tag_recursion_core 1", 0);
}

int32_t tfl_import_assets_search_tag(uint32_t stream_id, const char* name, const tfl_tag** out_tag,
                                     uint32_t* out_stream)
{
    tfl_stream_clear_visited();
    int32_t result = search_sources(stream_id, name, out_tag, out_stream,
                                    "tfl_import_assets_search_tag_recursion_core 1", 0);
    tfl_stream_clear_visited();
    return result;
}

int32_t tfl_recheck_import_asset(uint32_t stream_id, const tfl_tag* tag)
{
    tfl_data* ctx = tfl_stream_get_data(stream_id, "tfl_recheck_import_asset 1");
    if (ctx == NULL || ctx->imports == NULL)
        return 0;
    tfl_import_entry* entry = NULL;
    for (uint16_t j = 0; j < ctx->import_assets; ++j)
        if (&ctx->imports[j].tag == tag)
            entry = &ctx->imports[j];
    if (entry == NULL)
        return 0;
    const uint8_t* table = import_table(ctx);
    const uint8_t* asset = table + 4u * ctx->import_sources;
    int32_t source_index = -1;
    const char* export_name = NULL;
    for (uint16_t s = 0; s < ctx->import_sources && source_index < 0; ++s)
    {
        uint16_t assets = rd16(table + 4u * s + 2);
        for (uint16_t a = 0; a < assets; ++a, asset += 4)
        {
            if (rd16(asset) == entry->local_id && source_index < 0)
            {
                source_index = s;
                export_name = tfl_data_string(ctx, rd16(asset + 2));
            }
        }
    }
    if (source_index < 0)
        return TFL_ERR_NOT_FOUND;
    if (export_name == NULL)
        return 0;
    const char* source_name = tfl_data_string(ctx, rd16(table + 4u * (uint32_t)source_index));
    if (ctx->source_ids != NULL && ctx->source_ids[source_index] <= 0)
        ctx->source_ids[source_index] = (int32_t)resolve_source(ctx, source_name);
    int32_t source = ctx->source_ids != NULL ? ctx->source_ids[source_index] : 0;
    if (source > 0)
    {
        tfl_data* source_ctx = tfl_stream_get_data((uint32_t)source, "tfl_recheck_import_asset 2");
        const tfl_tag* found = source_ctx != NULL ? lookup(source_ctx, export_name) : NULL;
        if (found == tag)
            tfl_report_error(MODULE, "import assets appoint own data[%s][%s]", source_name != NULL ? source_name : "",
                             export_name);
        else if (found != NULL)
        {
            copy_tag(entry, found, source);
            return 0;
        }
    }
    const tfl_tag* candidate = NULL;
    uint32_t candidate_stream = 0;
    tfl_stream_clear_visited();
    for (uint16_t s = 0; s < ctx->import_sources; ++s)
    {
        if (ctx->source_ids[s] <= 0)
            ctx->source_ids[s] = (int32_t)resolve_source(ctx, tfl_data_string(ctx, rd16(table + 4u * s)));
        uint32_t src = (uint32_t)ctx->source_ids[s];
        if (ctx->source_ids[s] <= 0 || src == stream_id)
            continue;
        tfl_data* src_ctx = tfl_stream_get_data(src, "tfl_import_assets_search_tag_recursion_core 2");
        if (src_ctx == NULL || (src_ctx->flags & TFL_DATA_VISITED))
            continue;
        src_ctx->flags |= TFL_DATA_VISITED;
        const tfl_tag* hit = lookup(src_ctx, export_name);
        if (hit != NULL && TFL_TAG_CODE(hit) != 0)
        {
            candidate = hit;
            candidate_stream = src;
        }
        else
            search_sources(src, export_name, &candidate, &candidate_stream,
                           "tfl_import_assets_search_tag_recursion_core 1", 1);
    }
    tfl_stream_clear_visited();
    if (candidate == NULL)
        return 0;
    tfl_report_error(MODULE, "import assets appoint indirectly[%s][%s]->[%s][%s]",
                     source_name != NULL ? source_name : "", export_name,
                     tfl_stream_get_name(candidate_stream) != NULL ? tfl_stream_get_name(candidate_stream) : "",
                     export_name);
    copy_tag(entry, candidate, (int32_t)candidate_stream);
    return 0;
}
