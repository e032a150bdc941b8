/* Converted movie data ("2LT" blocks): the header check against the accepted versions and the
   per-stream index built over the block in place (tag tables, character id index, known strings,
   imports). The block comes from outside, so every offset, count and length is checked against
   its size before anything is read or kept; a block that fails the check is not movie data. */
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <string.h>

#define TYPES "tfl-types"
#define READ "tfl-read"
/* Sprites nest at most this deep; the format has no limit, the stack has. */
#define MAX_SPRITE_NESTING 8
#define KNOWN_STEP 64

static uint16_t rd16(const uint8_t* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

static uint32_t rd32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

int tfl_is_data(const void* data)
{
    if (data == NULL)
        return 0;
    const uint8_t* b = (const uint8_t*)data;
    if (b[0] == 'L' && b[1] == 'F' && b[2] == 'T')
        return 1;
    if (b[0] == ('L' | 0x80) && b[1] == ('F' | 0x80) && b[2] == ('T' | 0x80))
        return 1;
    return (rd32(b) & TFL_MAGIC_V2_MASK) == TFL_MAGIC_V2;
}

void tfl_data_init(tfl_data* ctx)
{
    memset(ctx, 0, sizeof *ctx);
    ctx->extra[0] = 1;
    ctx->extra[1] = 1;
}

int tfl_data_is_as3(const tfl_data* ctx)
{
    return ctx != NULL && ctx->raw != NULL && (ctx->header_flags & TFL_HEADER_AS3) != 0;
}

uint32_t tfl_data_coded_offset(uint16_t ref)
{
    return (uint32_t)(ref & 0xFFFCu) + ((uint32_t)(ref & 3u) << 16);
}

const char* tfl_data_string(const tfl_data* ctx, uint32_t offset)
{
    if (ctx == NULL || ctx->strings == NULL || offset >= ctx->strings_size)
        return NULL;
    const char* text = (const char*)ctx->strings + offset;
    if (memchr(text, 0, ctx->strings_size - offset) == NULL)
        return NULL;
    return text;
}

const char* tfl_data_string_coded(const tfl_data* ctx, uint16_t ref)
{
    return tfl_data_string(ctx, tfl_data_coded_offset(ref));
}

uint16_t tfl_data_known_id(const tfl_data* ctx, uint16_t ref)
{
    if (ctx == NULL)
        return 1;
    for (uint16_t i = 0; i < ctx->known_count; ++i)
        if (ctx->known[i].ref == ref)
            return ctx->known[i].id;
    return 1;
}

int32_t tfl_tag_table_frame_count(const tfl_tag_table* table)
{
    if (table == NULL || table->block == NULL)
        return 1;
    int32_t frames = (int32_t)rd32(table->block + 4);
    return frames > 0 ? frames : 1;
}

/* ---- Bounds validation -------------------------------------------------------------------- */

typedef struct bounds
{
    const uint8_t* base;
    uint32_t size;
    /* Records left to visit: sprites may share or nest blocks, but a block of n bytes holds at
       most n / 4 records, so more visits than that mean a loop or a blow-up. */
    uint32_t budget;
} bounds;

static int in_range(const bounds* b, uint64_t offset, uint64_t length)
{
    return offset <= b->size && length <= b->size - offset;
}

static int out_of_range(const char* what, uint64_t value)
{
    tfl_report_fatal(READ, "tfl data %s out of range(%#x)", what, (unsigned)value);
    return 0;
}

static int id_bearing(int32_t code)
{
    switch (code)
    {
    case 120:
    case 121:
    case 123:
    case 125:
    case 126:
    case 130:
    case 131:
    case 132:
    case 133:
    case 134:
        return 1;
    default:
        return 0;
    }
}

/* Bytes of tag data the set-up and the id lookup read, by code. */
static uint32_t minimum_data(int32_t code)
{
    switch (code)
    {
    case 120:
        return 12;
    case 121:
    case 123:
    case 125:
        return 4;
    case 126:
    case 130:
    case 133:
        return 6;
    case 131:
        return 8;
    case 132:
        return 4;
    case 137:
        return 2;
    default:
        return 0;
    }
}

static int validate_block(bounds* b, uint64_t offset, int depth);

static int validate_records(bounds* b, uint64_t block, uint32_t count, uint64_t first, int depth)
{
    uint64_t at = block + first;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (b->budget == 0)
            return out_of_range("tag count", count);
        --b->budget;
        if ((at & 3u) != 0 || !in_range(b, at, 4))
            return out_of_range("tag record", at);
        uint32_t header = rd32(b->base + at);
        int32_t code = (int32_t)(header >> 22);
        uint64_t data = at + 4;
        uint64_t length = header & 0x3FFFFFu;
        if (header & 1u)
        {
            if (!in_range(b, at + 4, 4))
                return out_of_range("tag record", at);
            length = rd32(b->base + at + 4) & ~1u;
            data = at + 8;
        }
        if (!in_range(b, data, length))
            return out_of_range("tag length", length);
        if (length < minimum_data(code))
            return out_of_range("tag data", length);
        if (code == 120)
        {
            uint64_t m = rd16(b->base + data + 8);
            uint64_t n = rd16(b->base + data + 10);
            if (12 + 2 * (m + n) > length)
                return out_of_range("font data", length);
        }
        if (code == 121)
        {
            uint16_t flags = rd16(b->base + data);
            uint64_t nested = data + 4;
            if (flags & 1u)
            {
                if (length < 8)
                    return out_of_range("sprite data", length);
                nested = data + rd32(b->base + data + 4);
            }
            if (depth + 1 > MAX_SPRITE_NESTING)
                return out_of_range("sprite nesting", (uint64_t)depth + 1);
            if (!validate_block(b, nested, depth + 1))
                return 0;
        }
        at = data + ((length + 3u) & ~(uint64_t)3u);
    }
    return 1;
}

static int validate_block(bounds* b, uint64_t offset, int depth)
{
    if ((offset & 3u) != 0 || !in_range(b, offset, TFL_TAG_BLOCK_HEADER_SIZE))
        return out_of_range("tag block", offset);
    const uint8_t* block = b->base + offset;
    uint16_t flags = rd16(block);
    uint32_t labels = rd16(block + 2);
    int32_t frames = (int32_t)rd32(block + 4);
    uint32_t count = rd32(block + 8);
    uint32_t label_table = rd32(block + 12);
    uint32_t frame_table = rd32(block + 16);
    uint32_t first = rd32(block + 20);
    if (frames < 0)
        return out_of_range("frame count", (uint32_t)frames);
    if (labels != 0 && !in_range(b, offset + label_table, (uint64_t)labels * 4))
        return out_of_range("label table", label_table);
    if (flags & 0x4)
    {
        uint32_t s = (uint32_t)((flags >> 1) & 1u) + 2u * (flags & 1u);
        int32_t script_labels = (int32_t)rd32(block + 24 + 4 * s);
        if (script_labels > 0 &&
            !in_range(b, offset + label_table + (uint64_t)labels * 4, (uint64_t)script_labels * 4))
            return out_of_range("script label table", (uint32_t)script_labels);
    }
    if ((flags & 0x2) && labels != 0 && !in_range(b, offset + rd32(block + 32), (uint64_t)labels * 2))
        return out_of_range("frame index", rd32(block + 32));
    if (frames > 0 && !in_range(b, offset + frame_table, (uint64_t)frames * 4))
        return out_of_range("frame table", frame_table);
    if (count > b->size / 4)
        return out_of_range("tag count", count);
    return validate_records(b, offset, count, first, depth);
}

/* The header's tables and the top-level tag block; the optional words are read by the caller. */
static int validate_v2(const tfl_data* ctx, const uint8_t* raw, uint32_t optional_end)
{
    bounds b = {raw, ctx->size, ctx->size / 4};
    if (!in_range(&b, 0, optional_end))
        return out_of_range("header", optional_end);
    int16_t exports = (int16_t)rd16(raw + 32);
    int16_t sources = (int16_t)rd16(raw + 34);
    if (exports < 0)
        return out_of_range("export count", (uint16_t)exports);
    if (sources < 0)
        return out_of_range("import count", (uint16_t)sources);
    uint32_t export_table = rd32(raw + 40);
    uint32_t import_table = rd32(raw + 44);
    if (exports > 0 && !in_range(&b, export_table, (uint64_t)exports * 4))
        return out_of_range("export table", export_table);
    if (sources > 0)
    {
        if (!in_range(&b, import_table, (uint64_t)sources * 4))
            return out_of_range("import table", import_table);
        uint64_t assets = 0;
        for (int16_t i = 0; i < sources; ++i)
            assets += rd16(raw + import_table + 4u * (uint32_t)i + 2);
        if (assets > 0xFFFF || !in_range(&b, import_table + (uint64_t)sources * 4, assets * 4))
            return out_of_range("import assets", assets);
    }
    uint32_t strings = rd32(raw + 48);
    uint32_t strings_size = rd32(raw + 52);
    if (strings != 0 && strings_size != 0 && !in_range(&b, strings, strings_size))
        return out_of_range("string buffer", strings);
    return validate_block(&b, rd32(raw + 36), 0);
}

/* ---- Header check ------------------------------------------------------------------------- */

int32_t tfl_data_setup(tfl_data* ctx, const uint8_t* raw)
{
    ctx->raw = raw;
    uint32_t version = 0;
    int readable = raw != NULL && (ctx->size == 0 || ctx->size >= 4);
    if (!readable || !tfl_is_data(raw))
        tfl_report_fatal(TYPES, "this is not tfl data.");
    else if ((rd32(raw) & TFL_MAGIC_V2_MASK) != TFL_MAGIC_V2)
        version = 1;
    else if (ctx->size != 0 && ctx->size < 12)
        tfl_report_fatal(TYPES, "this is not tfl data.");
    else
    {
        version = rd16(raw + 8);
        if (version == 0)
            tfl_report_fatal(TYPES, "this is not tfl data.");
    }
    if (tfl_render_check_data_version(version) != 0)
        tfl_report_fatal(TYPES, "tfl data version %#08x can not used.", (unsigned)version);
    if (version == 0x100 || version == 0x200)
        return tfl_data_setup_v2(ctx, raw);
    if (version == 1)
        tfl_report_fatal(TYPES, "tfl data vaersion %#x is not supported", (unsigned)version);
    else
    {
        tfl_report_fatal(TYPES, "unknown tfl data vaersion %#x", (unsigned)version);
        tfl_report_fatal(TYPES, "tfl data vaersion %#x is not supported", (unsigned)version);
    }
    return TFL_ERR_VERSION;
}

/* ---- Version-2 set-up --------------------------------------------------------------------- */

static void known_strings(tfl_data* ctx)
{
    uint32_t position = 0;
    while (position < ctx->strings_size)
    {
        const char* text = (const char*)ctx->strings + position;
        size_t room = ctx->strings_size - position;
        const char* end = (const char*)memchr(text, 0, room);
        size_t length = end != NULL ? (size_t)(end - text) : room;
        if (end != NULL && length > 0 && position < 0x40000u)
        {
            uint16_t id = tfl_const_string_id(text);
            if (id >= 256 && ctx->known_count < 0xFFFF)
            {
                if (ctx->known_count == ctx->known_capacity)
                {
                    uint32_t grown = (uint32_t)ctx->known_capacity + KNOWN_STEP;
                    if (grown > 0xFFFF)
                        grown = 0xFFFF;
                    tfl_known_string* table =
                        (tfl_known_string*)tfl_realloc(ctx->known, (int32_t)(grown * sizeof(tfl_known_string)));
                    if (table == NULL)
                        return;
                    ctx->known = table;
                    ctx->known_capacity = (uint16_t)grown;
                }
                uint16_t ref = (uint16_t)((position & 0xFFFCu) | ((position >> 16) & 3u));
                ctx->known[ctx->known_count].ref = ref;
                ctx->known[ctx->known_count].id = id;
                ++ctx->known_count;
            }
        }
        position += (uint32_t)((length + 4u) & ~(size_t)3u);
    }
}

static int name_is_wildcard(const char* name)
{
    for (const char* p = name; p != NULL && *p != 0; ++p)
        if (p[0] == '%' && p[1] == 's' && p[2] >= '0' && p[2] <= '9')
            return 1;
    return 0;
}

int32_t tfl_data_setup_v2(tfl_data* ctx, const uint8_t* raw)
{
    if (ctx->size == 0)
        ctx->size = rd32(raw + 4);
    else if (ctx->size >= 8 && rd32(raw + 4) < ctx->size)
        ctx->size = rd32(raw + 4);
    else if (ctx->size >= 8 && rd32(raw + 4) > ctx->size)
    {
        out_of_range("block size", rd32(raw + 4));
        return TFL_ERR_NOT_DATA;
    }
    if (ctx->size < TFL_HEADER_SIZE)
    {
        out_of_range("header", ctx->size);
        return TFL_ERR_NOT_DATA;
    }
    uint32_t flags = rd32(raw + 12);
    uint32_t optional = 0;
    if (flags & TFL_HEADER_INIT_ACTIONS)
        ++optional;
    if (flags & TFL_HEADER_SYMBOLS)
        ++optional;
    uint32_t script_count = 0;
    if (flags & TFL_HEADER_SCRIPT_COUNT)
    {
        ++optional;
        uint32_t at = TFL_HEADER_SIZE + 4u * (optional - 1u);
        if (at + 4 <= ctx->size)
            script_count = rd32(raw + at) & 0xFFFFu;
    }
    if (flags & TFL_HEADER_SCRIPT_BLOCKS)
        optional += script_count != 0 ? script_count : 1u;
    if (flags & TFL_HEADER_EXTRA_PAIR)
        ++optional;
    if (!validate_v2(ctx, raw, TFL_HEADER_SIZE + 4u * optional))
        return TFL_ERR_NOT_DATA;

    bounds b = {raw, ctx->size, 0};
    ctx->version = rd16(raw + 8);
    ctx->header_flags = flags;
    uint32_t strings = rd32(raw + 48);
    uint32_t strings_size = rd32(raw + 52);
    if (strings != 0 && strings_size != 0)
    {
        ctx->strings = raw + strings;
        ctx->strings_size = strings_size;
        uint8_t first = ctx->strings[0];
        if (first == TFL_STRING_SCRAMBLE_BASE)
            tfl_report_fatal(READ, "tfl data is not restored");
        if (first != 0)
            tfl_report_fatal(READ, "tfl data string buffer unusual");
        known_strings(ctx);
    }

    ctx->magic[0] = (uint8_t)('L' | (raw[3] & 0x80));
    ctx->magic[1] = (uint8_t)('F' | (raw[2] & 0x80));
    ctx->magic[2] = (uint8_t)('T' | (raw[1] & 0x80));
    ctx->magic[3] = raw[0];
    ctx->header_word = rd32(raw + 4);
    uint32_t rate_bits = rd32(raw + 24);
    if (flags & TFL_HEADER_FIXED_RATE)
        ctx->frame_rate = (float)(int32_t)rate_bits / 1024.0f;
    else
        memcpy(&ctx->frame_rate, &rate_bits, sizeof ctx->frame_rate);
    /* A layer steps one pass per frame time: a rate that is not a number, negative or beyond any
       movie's would make its updates endless. */
    if (!(ctx->frame_rate >= 0.0f && ctx->frame_rate <= TFL_MAX_FRAME_RATE))
    {
        out_of_range("frame rate", rate_bits);
        ctx->frame_rate = ctx->frame_rate > TFL_MAX_FRAME_RATE ? TFL_MAX_FRAME_RATE : 0.0f;
    }
    for (int i = 0; i < 4; ++i)
        ctx->stage[i] = rd16(raw + 16 + 2 * i);
    if (flags & TFL_HEADER_BACKGROUND)
        ctx->background = rd32(raw + 28);

    uint32_t at = TFL_HEADER_SIZE;
    if (flags & TFL_HEADER_INIT_ACTIONS)
    {
        uint32_t offset = rd32(raw + at);
        at += 4;
        if (in_range(&b, offset, 4) && in_range(&b, offset, 4 + 12ull * rd16(raw + offset + 2)))
            ctx->init_actions = raw + offset;
        else
            out_of_range("init action table", offset);
    }
    if (flags & TFL_HEADER_SYMBOLS)
    {
        uint32_t offset = rd32(raw + at);
        at += 4;
        if (in_range(&b, offset, 4) && in_range(&b, offset, 4 + 4ull * rd16(raw + offset + 2)))
        {
            ctx->symbols = raw + offset;
            uint16_t n = rd16(raw + offset + 2);
            int sorted = 1;
            for (uint16_t i = 1; i < n && sorted; ++i)
                if (rd16(raw + offset + 4 + 4u * i) >= rd16(raw + offset + 4u * i))
                    sorted = 0;
            if (sorted)
                ctx->flags |= TFL_DATA_SORTED_SYMBOLS;
        }
        else
            out_of_range("symbol table", offset);
    }
    if (flags & TFL_HEADER_SCRIPT_COUNT)
        at += 4;
    if (flags & TFL_HEADER_SCRIPT_BLOCKS)
    {
        uint32_t blocks = script_count != 0 ? script_count : 1u;
        ctx->script_block_count = (uint16_t)blocks;
        ctx->script_offsets = raw + at;
        tfl_script_blocks_setup(ctx, raw, raw + at, (int32_t)blocks);
        at += 4u * blocks;
    }
    if (flags & TFL_HEADER_EXTRA_PAIR)
    {
        ctx->extra[0] = rd16(raw + at);
        ctx->extra[1] = rd16(raw + at + 2);
        at += 4;
    }

    ctx->import_sources = rd16(raw + 34);
    const uint8_t* top = raw + rd32(raw + 36);
    ctx->frame_count = (int32_t)rd32(top + 4);
    tfl_tag_table_setup(ctx, &ctx->tags, top);

    int16_t exports = (int16_t)rd16(raw + 32);
    const uint8_t* export_table = raw + rd32(raw + 40);
    for (int16_t i = 0; i < exports; ++i)
    {
        const char* name = tfl_data_string(ctx, rd16(export_table + 4u * (uint32_t)i + 2));
        if (!name_is_wildcard(name))
            continue;
        const tfl_tag* tag = tfl_find_tag_by_id(ctx, rd16(export_table + 4u * (uint32_t)i));
        if (tag == NULL)
            continue;
        int32_t kind = TFL_TAG_CODE(tag);
        if (kind == TFL_TAG_DEFINE_SPRITE && tag->work != NULL)
            ((tfl_sprite_work*)tag->work)->flags |= 1u;
        else if (kind != TFL_TAG_IMAGE)
            tfl_report_fatal(READ, "unknown export assets wildcard src(type=%d)", (int)kind);
    }
    return 0;
}

/* ---- Tag tables --------------------------------------------------------------------------- */

/* Walks the records of a validated tag block. */
static const uint8_t* record_data(const uint8_t* at, uint32_t* header, uint32_t* length)
{
    *header = rd32(at);
    if (*header & 1u)
    {
        *length = rd32(at + 4) & ~1u;
        return at + 8;
    }
    *length = *header & 0x3FFFFFu;
    return at + 4;
}

static void font_setup(tfl_data* ctx, tfl_tag* tag)
{
    tfl_font_work* font = (tfl_font_work*)tfl_malloc((int32_t)sizeof(tfl_font_work));
    if (font == NULL)
        return;
    memset(font, 0, sizeof *font);
    const uint8_t* d = tag->data;
    font->font_id = rd16(d + 2);
    font->names[0] = ctx != NULL ? tfl_data_string(ctx, rd16(d + 4)) : NULL;
    font->names[1] = ctx != NULL ? tfl_data_string(ctx, rd16(d + 6)) : NULL;
    uint16_t m = rd16(d + 8);
    uint16_t n = rd16(d + 10);
    font->glyph_count = n;
    font->data = d;
    if (n != 0)
    {
        font->glyphs = (tfl_font_glyph*)tfl_malloc((int32_t)(n * sizeof(tfl_font_glyph)));
        if (font->glyphs != NULL)
        {
            memset(font->glyphs, 0, n * sizeof(tfl_font_glyph));
            for (uint16_t i = 0; i < n; ++i)
                font->glyphs[i].code = rd16(d + 12 + 2u * m + 2u * i);
        }
        else
            font->glyph_count = 0;
    }
    tag->work = font;
}

static void sprite_setup(tfl_tag* tag)
{
    tfl_sprite_work* sprite = (tfl_sprite_work*)tfl_malloc((int32_t)sizeof(tfl_sprite_work));
    if (sprite == NULL)
        return;
    memset(sprite, 0, sizeof *sprite);
    const uint8_t* d = tag->data;
    const uint8_t* nested = (rd16(d) & 1u) ? d + rd32(d + 4) : d + 4;
    tag->work = sprite;
    tfl_tag_table_setup(NULL, &sprite->table, nested);
}

static uint32_t build_index(tfl_data* ctx, tfl_tag_table* table, uint32_t bearing)
{
    uint32_t made = 0;
    uint32_t direct_entries = (ctx->largest_id + 4u) & ~3u;
    uint64_t direct_bytes = (uint64_t)direct_entries * 4u;
    uint64_t pair_bytes = (uint64_t)bearing * 8u;
    if (direct_bytes < pair_bytes)
    {
        ctx->id_direct = (uint32_t*)tfl_malloc((int32_t)direct_bytes);
        if (ctx->id_direct == NULL)
            return 0;
        /* Ids that no tag has stay unmapped, so a lookup of them finds nothing. */
        memset(ctx->id_direct, 0xFF, (size_t)direct_bytes);
        ctx->id_direct_count = direct_entries;
        for (uint32_t i = 0; i < table->count; ++i)
        {
            if (table->tags[i].data == NULL)
                continue;
            uint16_t id = tfl_tag_get_id(&table->tags[i]);
            if (id != 0xFFFF && id < direct_entries)
            {
                ctx->id_direct[id] = i;
                ++made;
            }
        }
        for (uint32_t j = 0; j < ctx->import_assets; ++j)
        {
            uint16_t id = ctx->imports[j].local_id;
            if (id != 0xFFFF && id < direct_entries)
            {
                ctx->id_direct[id] = table->count + j;
                ++made;
            }
        }
        ctx->id_count = (uint16_t)(made > 0xFFFF ? 0xFFFF : made);
        return made;
    }
    ctx->id_pairs = (tfl_id_pair*)tfl_malloc((int32_t)pair_bytes);
    if (ctx->id_pairs == NULL)
        return 0;
    memset(ctx->id_pairs, 0, (size_t)pair_bytes);
    ctx->id_count = 0;
    for (uint32_t i = 0; i < table->count; ++i)
    {
        if (table->tags[i].data == NULL)
            continue;
        uint16_t id = tfl_tag_get_id(&table->tags[i]);
        if (id != 0xFFFF && tfl_tag_id_list_add(ctx, bearing, id, i) == 0)
            ++made;
    }
    for (uint32_t j = 0; j < ctx->import_assets; ++j)
    {
        uint16_t id = ctx->imports[j].local_id;
        if (id != 0xFFFF && tfl_tag_id_list_add(ctx, bearing, id, table->count + j) == 0)
            ++made;
    }
    return made;
}

int32_t tfl_tag_table_setup(tfl_data* ctx, tfl_tag_table* table, const uint8_t* block)
{
    memset(table, 0, sizeof *table);
    table->block = block;
    uint32_t records = rd32(block + 8);
    table->count = records;
    const uint8_t* first = block + rd32(block + 20);

    uint32_t bearing = 0;
    const uint8_t* at = first;
    for (uint32_t i = 0; i < records; ++i)
    {
        uint32_t header, length;
        const uint8_t* data = record_data(at, &header, &length);
        if (id_bearing((int32_t)(header >> 22)))
            ++bearing;
        at = data + ((length + 3u) & ~3u);
    }
    if (ctx != NULL)
    {
        uint32_t assets = 0;
        const uint8_t* imports = ctx->raw + rd32(ctx->raw + 44);
        for (uint16_t s = 0; s < ctx->import_sources; ++s)
            assets += rd16(imports + 4u * s + 2);
        ctx->import_assets = (uint16_t)assets;
        bearing += assets;
    }
    if (records >= 1)
    {
        table->tags = (tfl_tag*)tfl_malloc((int32_t)(records * sizeof(tfl_tag)));
        if (table->tags == NULL)
        {
            table->count = 0;
            return TFL_ERR_NOT_FOUND;
        }
        memset(table->tags, 0, records * sizeof(tfl_tag));
    }
    if (ctx != NULL)
    {
        if (ctx->import_assets != 0)
        {
            ctx->imports = (tfl_import_entry*)tfl_malloc((int32_t)(ctx->import_assets * sizeof(tfl_import_entry)));
            if (ctx->imports != NULL)
                memset(ctx->imports, 0, ctx->import_assets * sizeof(tfl_import_entry));
            else
                ctx->import_assets = 0;
        }
        if (ctx->import_sources != 0)
        {
            ctx->source_ids = (int32_t*)tfl_malloc((int32_t)(ctx->import_sources * sizeof(int32_t)));
            if (ctx->source_ids != NULL)
                memset(ctx->source_ids, 0, ctx->import_sources * sizeof(int32_t));
        }
        if (ctx->source_ids != NULL)
            tfl_set_import_asset(ctx);
    }

    uint32_t filled = 0;
    uint32_t largest = 0;
    int any_id = 0;
    at = first;
    for (uint32_t i = 0; i < records; ++i)
    {
        uint32_t header, length;
        const uint8_t* data = record_data(at, &header, &length);
        int32_t code = (int32_t)(header >> 22);
        tfl_tag* tag = NULL;
        if (i < table->count && table->tags != NULL)
        {
            tag = &table->tags[i];
            tag->word = ((uint32_t)code << 1) | (length << 11);
            tag->data = data;
            ++filled;
            switch (code)
            {
            case TFL_TAG_DEFINE_FONT:
                font_setup(ctx, tag);
                break;
            case TFL_TAG_DEFINE_SPRITE:
                sprite_setup(tag);
                break;
            case 122:
            case 123:
            case 125:
            case 126:
            case 127:
            case 128:
            case 129:
            case 130:
            case 133:
            case 136:
                break;
            case TFL_TAG_IMAGE:
                tfl_image_tag_setup(ctx, tag);
                break;
            case TFL_TAG_SHAPE:
                tfl_shape_tag_setup(ctx, tag);
                break;
            case 100:
            case 101:
            case 104:
            case 124:
            case 137:
                break;
            default:
                tfl_report_warning(READ, "Unknown tag(%d:%s) at initialize", (int)code, tfl_tag_code_name(code));
                break;
            }
            uint16_t id = tfl_tag_get_id(tag);
            if (id != 0xFFFF)
            {
                any_id = 1;
                if (id > largest)
                    largest = id;
            }
        }
        else
            tfl_report_fatal(READ, "nr org tags overflow(%d:%d/%d)", (int)table->count, (int)i, (int)records);
        at = data + ((length + 3u) & ~3u);
    }
    if (filled != table->count)
        tfl_report_warning(READ, "??? tag nr(%d) not match(%d)", (int)filled, (int)table->count);
    (void)any_id;

    if (ctx == NULL)
        return 0;
    for (uint32_t j = 0; j < ctx->import_assets; ++j)
        if (ctx->imports[j].local_id != 0xFFFF && ctx->imports[j].local_id > largest)
            largest = ctx->imports[j].local_id;
    ctx->largest_id = largest;
    if (bearing >= 1)
    {
        uint32_t made = build_index(ctx, table, bearing);
        if (made != bearing)
            tfl_report_warning(READ, "??? tag id nr(%d) not match(%d)", (int)made, (int)bearing);
    }
    for (uint32_t i = 0; i < table->count; ++i)
    {
        tfl_tag* grid = &table->tags[i];
        if (TFL_TAG_CODE(grid) != TFL_TAG_SCALING_GRID || grid->data == NULL)
            continue;
        const tfl_tag* target = tfl_find_tag_by_id(ctx, rd16(grid->data));
        if (target != NULL && target->work != NULL && TFL_TAG_CODE(target) == TFL_TAG_DEFINE_SPRITE)
            ((tfl_sprite_work*)target->work)->grid = grid->data;
    }
    return 0;
}

uint16_t tfl_tag_get_id(const tfl_tag* tag)
{
    int32_t kind = TFL_TAG_CODE(tag);
    if (kind < 120 || kind > 137 || kind == 134 || kind == 135)
    {
        tfl_report_error(TYPES, "unknown tag group(%d:%s) to get id", (int)kind, tfl_tag_code_name(kind));
        return 0xFFFF;
    }
    const uint8_t* d = tag->data;
    if (d == NULL)
        return 0xFFFF;
    switch (kind)
    {
    case 120:
    case 121:
    case 123:
        return rd16(d + 2);
    case 125:
        return (uint16_t)(int16_t)rd16(d + 2);
    case 126:
        return (uint16_t)(int16_t)rd16(d + 4);
    case 130:
    case 133:
        return rd16(d + 4);
    case 131:
        if (tag->work != NULL)
            return *(const uint16_t*)((const uint8_t*)tag->work + 2);
        return rd16(d + 4);
    case 132:
        return tag->work != NULL ? *(const uint16_t*)tag->work : 0xFFFF;
    default:
        return 0xFFFF;
    }
}

int32_t tfl_tag_id_list_add(tfl_data* ctx, uint32_t capacity, uint32_t id, uint32_t index)
{
    if (ctx->id_count >= capacity)
    {
        tfl_report_warning(READ, "??? tag id list nr(%d) overflow", (int)capacity);
        return TFL_ERR_REFERENCED;
    }
    uint32_t lo = 0, hi = ctx->id_count;
    while (lo < hi)
    {
        uint32_t mid = (lo + hi) / 2;
        if (ctx->id_pairs[mid].id < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < ctx->id_count && ctx->id_pairs[lo].id == id)
    {
        tfl_report_warning(READ, "??? tag id (%d) multi entried", (int)id);
        return TFL_ERR_REFERENCED;
    }
    memmove(&ctx->id_pairs[lo + 1], &ctx->id_pairs[lo], (ctx->id_count - lo) * sizeof(tfl_id_pair));
    ctx->id_pairs[lo].id = id;
    ctx->id_pairs[lo].index = index;
    ++ctx->id_count;
    return 0;
}

void tfl_tag_table_release(tfl_tag_table* table)
{
    if (table == NULL)
        return;
    for (uint32_t i = 0; i < table->count && table->tags != NULL; ++i)
    {
        tfl_tag* tag = &table->tags[i];
        int32_t kind = TFL_TAG_CODE(tag);
        if (tag->work == NULL)
            continue;
        switch (kind)
        {
        case TFL_TAG_DEFINE_FONT:
            tfl_font_work_release((tfl_font_work*)tag->work);
            tfl_free(tag->work);
            break;
        case TFL_TAG_DEFINE_SPRITE:
            tfl_tag_table_release(&((tfl_sprite_work*)tag->work)->table);
            tfl_free(tag->work);
            break;
        case TFL_TAG_IMAGE:
            tfl_bitmap_release(tag->work);
            break;
        case TFL_TAG_SHAPE:
            tfl_shape_release(tag->work);
            break;
        case TFL_TAG_VIDEO:
            *(uint32_t*)tag->work = 0;
            tfl_free(tag->work);
            break;
        default:
            if (kind == TFL_TAG_DO_ACTION || kind == TFL_TAG_DEFINE_BUTTON_SOUND || kind < 120 || kind > 134)
                tfl_report_warning(TYPES, "remain tag work(%d:%s).", (int)kind, tfl_tag_code_name(kind));
            tfl_free(tag->work);
            break;
        }
        memset(tag, 0, sizeof *tag);
    }
    tfl_free(table->tags);
    memset(table, 0, sizeof *table);
}

void tfl_data_release(tfl_data* ctx)
{
    if (ctx == NULL)
        return;
    tfl_tag_table_release(&ctx->tags);
    if (ctx->source_ids != NULL)
    {
        for (uint16_t s = 0; s < ctx->import_sources; ++s)
        {
            if (ctx->source_ids[s] > 0)
                tfl_stream_destroy_sys((uint32_t)ctx->source_ids[s]);
            ctx->source_ids[s] = 0;
        }
    }
    tfl_free(ctx->source_ids);
    tfl_free(ctx->imports);
    tfl_free(ctx->id_pairs);
    tfl_free(ctx->id_direct);
    for (uint16_t i = 0; i < ctx->runtime_name_count; ++i)
        tfl_free(ctx->runtime_names[i].name);
    tfl_free(ctx->runtime_names);
    tfl_free(ctx->name);
    tfl_free(ctx->known);
    tfl_script_blocks_release(ctx);
    tfl_data_shape_work_release(ctx->shape_work[1]);
    tfl_free(ctx->shape_work[0]);
    tfl_free(ctx->shape_work[1]);
    tfl_free(ctx->label_cache.sorted);
    memset(ctx, 0, sizeof *ctx);
}
