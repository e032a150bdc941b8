/* Memory debugging: the owner table (stream and layer current at an allocation), the compaction
   of the tracking tables and the memory dump. The tables live in the host memory that was in force
   before tracking was switched on, so they are never tracked themselves. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#include <string.h>

#define MODULE "tfl-mem-dbg"
#define OWNER_STEP 32
#define STREAM_NAME_MAX 21

static struct
{
    tfl_mem_owner* owners;
    int32_t count;
} g;

const tfl_mem_owner* tfl_mem_owner_get(int32_t index)
{
    return (index > 0 && index < g.count) ? &g.owners[index] : NULL;
}

int32_t tfl_mem_owner_count(void)
{
    return g.count;
}

void tfl_mem_end(void)
{
    tfl_heap_saved_free(g.owners);
    g.owners = NULL;
    g.count = 0;
}

int32_t tfl_mem_owner_find(uint32_t stream_id, uint32_t layer_id)
{
    if ((int32_t)stream_id <= 0 && (int32_t)layer_id <= 0)
        return 0;
    for (int32_t i = 1; i < g.count; ++i)
        if (g.owners[i].stream_id == stream_id && g.owners[i].layer_id == layer_id)
            return i;
    return -1;
}

int32_t tfl_mem_owner_add(const tfl_mem_owner* owner)
{
    if (owner->stream_id == 0 && owner->layer_id == 0)
        return 0;
    for (int32_t i = 1; i < g.count; ++i)
    {
        if (g.owners[i].stream_id == 0 && g.owners[i].layer_id == 0)
        {
            g.owners[i] = *owner;
            return i;
        }
    }
    int32_t old = g.count;
    int32_t grown = old + OWNER_STEP;
    tfl_mem_owner* table =
        (tfl_mem_owner*)tfl_heap_saved_realloc(g.owners, (int32_t)(grown * (int32_t)sizeof(tfl_mem_owner)));
    if (table == NULL)
        return 0;
    memset(table + old, 0, OWNER_STEP * sizeof(tfl_mem_owner));
    g.owners = table;
    g.count = grown;
    int32_t index = old == 0 ? 1 : old;
    g.owners[index] = *owner;
    return index;
}

static void set_names(tfl_mem_owner* owner, const char* stream_name, const char* layer_name)
{
    char layer[24];
    ozv_strlcpy(layer, layer_name != NULL ? layer_name : "", sizeof layer);
    memset(owner->names, 0, sizeof owner->names);
    if (stream_name != NULL)
        ozv_strlcpy(owner->names, stream_name, STREAM_NAME_MAX + 1);
    int32_t used = (int32_t)strlen(owner->names);
    ozv_strlcpy(owner->names + used + 1, layer, (int32_t)sizeof owner->names - used - 1);
}

void tfl_mem_owner_rename_stream(uint32_t stream_id, const char* name)
{
    if (!tfl_heap_is_tracking() || (int32_t)stream_id <= 0)
        return;
    for (int32_t i = 1; i < g.count; ++i)
    {
        tfl_mem_owner* owner = &g.owners[i];
        if (owner->stream_id != stream_id)
            continue;
        char layer[24];
        const char* old_layer = owner->names + strlen(owner->names) + 1;
        ozv_strlcpy(layer, old_layer, sizeof layer);
        set_names(owner, name, layer);
    }
}

void tfl_mem_owner_describe(char* buffer, int32_t size, const tfl_mem_owner* owner)
{
    if (size <= 0)
        return;
    buffer[0] = 0;
    if (owner == NULL || (owner->stream_id == 0 && owner->layer_id == 0))
        return;
    const char* stream_name = owner->names;
    size_t stream_length = strlen(stream_name);
    const char* layer_name = owner->names + stream_length + 1;
    size_t layer_length = strnlen(layer_name, sizeof owner->names - stream_length - 1);
    int32_t n = ozv_snprintf(buffer, size, "in ");
    if ((int32_t)owner->stream_id > 0 && n < size)
        n += ozv_snprintf(buffer + n, size - n, "stream=%#x(%s%s) ", (unsigned)owner->stream_id, stream_name,
                          stream_length == STREAM_NAME_MAX ? "..." : "");
    if ((int32_t)owner->layer_id > 0 && n < size)
        ozv_snprintf(buffer + n, size - n, "layer=%#x(%.*s%s)", (unsigned)owner->layer_id, (int)layer_length,
                     layer_name, stream_length + layer_length == 22 ? "..." : "");
}

static int compare_address(const void* a, const void* b)
{
    const tfl_mem_item* x = (const tfl_mem_item*)a;
    const tfl_mem_item* y = (const tfl_mem_item*)b;
    uintptr_t p = (uintptr_t)x->address, q = (uintptr_t)y->address;
    return p < q ? -1 : p > q ? 1 : 0;
}

void tfl_mem_compact(void)
{
    if (!tfl_heap_is_tracking())
        return;
    uint8_t stack_marks[256];
    int32_t mark_size = g.count > 256 ? g.count : 256;
    uint8_t* marks = g.count <= 256 ? stack_marks : (uint8_t*)tfl_heap_saved_realloc(NULL, mark_size);
    if (marks == NULL)
        return;
    memset(marks, 0, (size_t)mark_size);

    int32_t count = 0;
    tfl_mem_item* items = tfl_heap_items(&count);
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi)
    {
        if (items[lo].address != NULL)
        {
            if (items[lo].owner > 0 && items[lo].owner < g.count)
                marks[items[lo].owner] = 1;
            ++lo;
            continue;
        }
        while (hi > lo && items[hi].address == NULL)
            --hi;
        if (hi <= lo)
            break;
        items[lo] = items[hi];
        memset(&items[hi], 0, sizeof items[hi]);
        --hi;
    }
    int32_t live = lo;
    tfl_allocator_mark_owners(marks);
    if (live > 1)
        ozv_qsort(items, (size_t)live, sizeof(tfl_mem_item), compare_address);
    int32_t wanted = (live + 31) / 32 * 32;
    if (wanted < count)
    {
        tfl_mem_item* smaller =
            wanted == 0 ? NULL : (tfl_mem_item*)tfl_heap_saved_realloc(items, wanted * (int32_t)sizeof(tfl_mem_item));
        if (wanted == 0)
            tfl_heap_saved_free(items);
        if (wanted == 0 || smaller != NULL)
            tfl_heap_set_items(smaller, wanted);
    }

    int32_t highest = 0;
    for (int32_t i = 1; i < g.count; ++i)
    {
        if (marks[i])
            highest = i;
        else
            memset(&g.owners[i], 0, sizeof g.owners[i]);
    }
    int32_t size = (highest + OWNER_STEP) / OWNER_STEP * OWNER_STEP;
    if (g.count != 0 && size != g.count)
    {
        tfl_mem_owner* table = (tfl_mem_owner*)tfl_heap_saved_realloc(g.owners, size * (int32_t)sizeof(tfl_mem_owner));
        if (table != NULL)
        {
            if (size > g.count)
                memset(table + g.count, 0, (size_t)(size - g.count) * sizeof(tfl_mem_owner));
            g.owners = table;
            g.count = size;
        }
    }
    if (marks != stack_marks)
        tfl_heap_saved_free(marks);
}

void tfl_mem_analyze(void)
{
    tfl_mem_compact();
    int32_t count = 0;
    tfl_mem_item* items = tfl_heap_items(&count);
    tfl_log_info(MODULE, "tfl_memory_debug heap analyze %d:%p %d:%p", (int)count, (void*)items, (int)g.count,
                 (void*)g.owners);
    for (int32_t i = 0; i < count; ++i)
    {
        if (items[i].address == NULL)
            continue;
        char text[128];
        tfl_mem_owner_describe(text, sizeof text, tfl_mem_owner_get(items[i].owner));
        tfl_log_info(MODULE, "    addr=%p size=0x%08x %s", items[i].address, (unsigned)items[i].size, text);
    }
}

void tfl_memory_debug(void)
{
    tfl_log_info(MODULE, "tfl_memory_debug");
    tfl_log_info(MODULE, "tfl_memory_debug once layer");
    if (tfl_sys.once_layer_count > 0)
    {
        for (int32_t i = 0; i < tfl_sys.once_layer_count; ++i)
            tfl_log_info(MODULE, "once movie %p", (void*)tfl_sys.once_layers[i]);
        tfl_log_info(MODULE, "once movies %p", (void*)tfl_sys.once_layers);
    }
    tfl_log_info(MODULE, "tfl_memory_debug mc access");
    tfl_log_info(MODULE, "tfl_memory_debug movie clip loader");
    tfl_services_dump(0);
    tfl_log_info(MODULE, "tfl_memory_debug local connection connection list");
    if (tfl_sys.local_connections != NULL)
        tfl_services_dump(1);
    tfl_log_info(MODULE, "tfl_memory_debug keysystem");
    tfl_services_dump(2);
    tfl_log_info(MODULE, "tfl_memory_debug mousesystem");
    tfl_services_dump(3);
    tfl_log_info(MODULE, "tfl_memory_debug soundsystem");
    tfl_services_dump(4);
    tfl_log_info(MODULE, "tfl_memory_debug render");
    tfl_render_dump();
    tfl_log_info(MODULE, "tfl_memory_debug sys work");
    if (tfl_sys.layer_count > 0)
    {
        tfl_log_info(MODULE, "layers %d %p", (int)tfl_sys.layer_count, (void*)tfl_sys.layers);
        for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
        {
            tfl_movie_work* layer = tfl_sys.layers[i];
            if (layer == NULL || layer->stream_id <= 0)
                continue;
            tfl_log_info(MODULE, "layer %d %p lid=%#x sid=%#x %s", (int)i, (void*)layer, (unsigned)layer->layer_id,
                         (unsigned)layer->stream_id, layer->name != NULL ? layer->name : "");
        }
    }
    if (tfl_sys.stream_count > 0)
    {
        tfl_log_info(MODULE, "streams %d %p", (int)tfl_sys.stream_count, (void*)tfl_sys.streams);
        for (int32_t i = 0; i < tfl_sys.stream_count; ++i)
        {
            tfl_stream_slot* slot = tfl_sys.streams[i];
            if (i % 8 == 0)
                tfl_log_info(MODULE, "streams %d-%d %p", (int)i, (int)i + 7, (void*)slot);
            if (slot == NULL || slot->id == 0)
                continue;
            const char* name = slot->ctx != NULL && slot->ctx->name != NULL ? slot->ctx->name : "";
            tfl_log_info(MODULE, "streams %d sid=%#x %s %p", (int)i, (unsigned)slot->id, name, (void*)slot->ctx);
        }
    }
    tfl_log_info(MODULE, "tfl_memory_debug log");
    for (int32_t i = 0; i < 16; ++i)
        if (tfl_log_remembered(i) != NULL)
            tfl_log_info(MODULE, "log %p", (const void*)tfl_log_remembered(i));
    tfl_log_info(MODULE, "tfl_memory_debug allocator");
    tfl_allocator_dump_all();
    tfl_mem_analyze();
    tfl_log_info(MODULE, "tfl_memory_debug done");
}
