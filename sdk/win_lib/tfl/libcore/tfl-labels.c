/* Lookups over a tag block's frame and script labels and over a movie's export names, read in place
   (the tables were bounds-checked when the block was indexed); index access sorts a copy by frame,
   cached in the data context. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

#include <stdlib.h>
#include <string.h>

#define MODULE "tfl-sub"

static uint16_t rd16(const uint8_t* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

static uint32_t rd32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

typedef struct label_table
{
    const uint8_t* entries;
    int32_t count;
} label_table;

static label_table frame_labels(const tfl_tag_table* table)
{
    label_table t = {NULL, 0};
    if (table == NULL || table->block == NULL)
        return t;
    t.count = rd16(table->block + 2);
    t.entries = table->block + rd32(table->block + 12);
    return t;
}

static label_table script_labels(const tfl_tag_table* table)
{
    label_table t = {NULL, 0};
    if (table == NULL || table->block == NULL)
        return t;
    uint16_t flags = rd16(table->block);
    if ((flags & 0x4) == 0)
        return t;
    label_table f = frame_labels(table);
    int32_t s = ((flags >> 1) & 1) + 2 * (flags & 1);
    int32_t count = (int32_t)rd32(table->block + 24 + 4 * s);
    if (count <= 0)
        return t;
    t.entries = f.entries + 4 * f.count;
    t.count = count;
    return t;
}

const char* tfl_get_tag_name_by_index(const tfl_data* ctx, int32_t index)
{
    if (ctx == NULL)
    {
        tfl_report_fatal(MODULE, "tfl_get_tag_name_by_index failed because tfl is null");
        return NULL;
    }
    if (index < 0)
        return NULL;
    int32_t count = (int16_t)rd16(ctx->raw + 32);
    if (index >= count)
    {
        tfl_report_fatal(MODULE, "tfl_get_tag_name_by_index index overflow(ver=%#x|%d>=%d)", (unsigned)ctx->version,
                         (int)index, (int)count);
        return NULL;
    }
    const uint8_t* entry = ctx->raw + rd32(ctx->raw + 40) + 4u * (uint32_t)index;
    return tfl_data_string(ctx, rd16(entry + 2));
}

static int32_t find_frame(int32_t* frame, const tfl_data* ctx, label_table t, const char* name, int32_t first,
                          int32_t count)
{
    if (name == NULL || t.entries == NULL || t.count <= 0)
        return TFL_ERR_NOT_FOUND;
    if (tfl_data_is_as3(ctx))
    {
        for (int32_t i = 0; i < t.count; ++i)
        {
            const uint8_t* e = t.entries + 4 * i;
            int32_t f = rd16(e);
            if (f < first || f >= first + count)
                continue;
            const char* text = tfl_data_string(ctx, rd16(e + 2));
            if (text != NULL && strcmp(text, name) == 0)
            {
                *frame = f;
                return 0;
            }
        }
        return TFL_ERR_NOT_FOUND;
    }
    /* ActionScript 1/2 tables are sorted by name ignoring case; the frame range does not apply. */
    int32_t low = 0, high = t.count - 1;
    while (low <= high)
    {
        int32_t mid = (low + high) / 2;
        const uint8_t* e = t.entries + 4 * mid;
        const char* text = tfl_data_string(ctx, rd16(e + 2));
        int order = text != NULL ? ozv_strcasecmp(name, text) : 1;
        if (order == 0)
        {
            *frame = rd16(e);
            return 0;
        }
        if (order < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return TFL_ERR_NOT_FOUND;
}

int32_t tfl_find_label_frame(int32_t* frame, const tfl_data* ctx, const tfl_tag_table* table, const char* name,
                             int32_t first, int32_t count)
{
    return find_frame(frame, ctx, frame_labels(table), name, first, count);
}

int32_t tfl_find_script_label_frame(int32_t* frame, const tfl_data* ctx, const tfl_tag_table* table,
                                    const char* name, int32_t first, int32_t count)
{
    return find_frame(frame, ctx, script_labels(table), name, first, count);
}

static int by_frame(const void* a, const void* b)
{
    return (int)rd16((const uint8_t*)a) - (int)rd16((const uint8_t*)b);
}

static int32_t label_by_index(const char** name, int32_t* frame, tfl_data* ctx, const tfl_tag_table* table,
                              label_table t, uint8_t kind, int32_t index)
{
    if (index < 0 || index >= t.count)
        return TFL_ERR_NOT_FOUND;
    const uint8_t* e;
    if (t.count == 1)
        e = t.entries;
    else if (t.count == 2)
    {
        int swap = rd16(t.entries + 4) < rd16(t.entries);
        e = t.entries + 4 * ((index == 0) == swap ? 1 : 0);
    }
    else
    {
        if (ctx->label_cache.sorted == NULL || ctx->label_cache.table != table || ctx->label_cache.kind != kind)
        {
            void* sorted = tfl_malloc(4 * t.count);
            if (sorted == NULL)
                return TFL_ERR_NOT_FOUND;
            memcpy(sorted, t.entries, 4u * (size_t)t.count);
            qsort(sorted, (size_t)t.count, 4, by_frame);
            tfl_free(ctx->label_cache.sorted);
            ctx->label_cache.sorted = sorted;
            ctx->label_cache.table = table;
            ctx->label_cache.kind = kind;
        }
        e = (const uint8_t*)ctx->label_cache.sorted + 4 * index;
    }
    if (name != NULL)
        *name = tfl_data_string(ctx, rd16(e + 2));
    if (frame != NULL)
        *frame = rd16(e);
    return 0;
}

int32_t tfl_get_label_by_index(const char** name, int32_t* frame, tfl_data* ctx, const tfl_tag_table* table,
                               int32_t index)
{
    return label_by_index(name, frame, ctx, table, frame_labels(table), 0, index);
}

int32_t tfl_get_script_label_by_index(const char** name, int32_t* frame, tfl_data* ctx, const tfl_tag_table* table,
                                      int32_t index)
{
    return label_by_index(name, frame, ctx, table, script_labels(table), 1, index);
}

static int32_t fill(const tfl_data* ctx, const uint8_t* e, tfl_label_result* out)
{
    out->name = NULL;
    out->id = 0;
    out->reserved = 0;
    if (e == NULL || rd16(e + 2) == 0)
        return TFL_ERR_NOT_FOUND;
    uint16_t ref = rd16(e + 2);
    out->name = tfl_data_string_coded(ctx, ref);
    out->id = tfl_data_known_id(ctx, ref);
    return out->name != NULL ? 0 : TFL_ERR_NOT_FOUND;
}

int32_t tfl_get_label_at_frame(const tfl_data* ctx, const tfl_tag_table* table, int32_t frame, tfl_label_result* out)
{
    label_table t = frame_labels(table);
    const uint8_t* taken = NULL;
    for (int32_t i = 0; i < t.count; ++i)
    {
        const uint8_t* e = t.entries + 4 * i;
        if (rd16(e) > frame)
            continue;
        if (taken == NULL || rd16(taken + 2) == 0 || rd16(e) > rd16(taken))
            taken = e;
    }
    return fill(ctx, taken, out);
}

int32_t tfl_get_label_at_frame_sorted(const tfl_data* ctx, const tfl_tag_table* table, int32_t frame,
                                      tfl_label_result* out)
{
    label_table t = frame_labels(table);
    const uint8_t* taken = NULL;
    for (int32_t i = 0; i < t.count && rd16(t.entries + 4 * i) <= frame; ++i)
        taken = t.entries + 4 * i;
    return fill(ctx, taken, out);
}

int32_t tfl_get_frame_label(const tfl_data* ctx, const tfl_tag_table* table, int32_t frame, tfl_label_result* out)
{
    label_table t = frame_labels(table);
    const uint8_t* index = NULL;
    if (t.count > 0 && (rd16(table->block) & 0x2) != 0)
        index = table->block + rd32(table->block + 32);
    for (int32_t i = 0; i < t.count; ++i)
    {
        int32_t f = index != NULL ? rd16(index + 2 * i) : rd16(t.entries + 4 * i);
        if (f == frame)
            return fill(ctx, t.entries + 4 * i, out);
    }
    return fill(ctx, NULL, out);
}
