/* Stand-in for the display list and timeline: the least the player core needs of them. Play works
   form their trees, carry names, depths and flags, and step their frame counters by the timeline's
   hold, play-once and loop switches; frames place and remove nothing (control tags are not
   executed) and play works draw nothing. The render state wraps the host calls in the order the
   core relies on, without a recorder. Each missing piece says so once in the log. */
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#include <string.h>

#define PLAY "tfl-play"
#define RENDER "tfl-render"

static void say_once(int* said, const char* module, const char* text)
{
    if (*said)
        return;
    *said = 1;
    tfl_log_info(module, "%s", text);
}

static int g_said_frames;
static int g_said_draw;
static int g_said_recorder;

/* ---- Lookups over a data context's tables ---- */

static uint16_t rd16(const uint8_t* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

static uint32_t rd32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

const tfl_tag* tfl_find_tag_by_id(const tfl_data* ctx, uint32_t id)
{
    if (ctx == NULL || id == 0xFFFF || id > ctx->largest_id)
        return NULL;
    uint32_t index;
    if (ctx->id_direct != NULL)
    {
        if (id >= ctx->id_direct_count)
            return NULL;
        index = ctx->id_direct[id];
    }
    else if (ctx->id_pairs != NULL)
    {
        uint32_t lo = 0, hi = ctx->id_count;
        index = 0xFFFFFFFFu;
        while (lo < hi)
        {
            uint32_t mid = (lo + hi) / 2;
            if (ctx->id_pairs[mid].id < id)
                lo = mid + 1;
            else if (ctx->id_pairs[mid].id > id)
                hi = mid;
            else
            {
                index = ctx->id_pairs[mid].index;
                break;
            }
        }
    }
    else
        return NULL;
    if (index < ctx->tags.count)
        return &ctx->tags.tags[index];
    if (index != 0xFFFFFFFFu && index - ctx->tags.count < ctx->import_assets)
        return &ctx->imports[index - ctx->tags.count].tag;
    return NULL;
}

static int compare_folded(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        int x = (unsigned char)*a, y = (unsigned char)*b;
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y || x == 0)
            return x - y;
    }
}

uint32_t tfl_find_id_by_name(const tfl_data* ctx, const char* name)
{
    if (ctx == NULL || name == NULL || ctx->raw == NULL)
        return 0xFFFF;
    int32_t lo = 0, hi = ctx->runtime_name_count;
    while (lo < hi)
    {
        int32_t mid = (lo + hi) / 2;
        int c = strcmp(ctx->runtime_names[mid].name, name);
        if (c == 0)
            return ctx->runtime_names[mid].id;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    int16_t exports = (int16_t)rd16(ctx->raw + 32);
    const uint8_t* table = ctx->raw + rd32(ctx->raw + 40);
    lo = 0;
    hi = exports > 0 ? exports : 0;
    while (lo < hi)
    {
        int32_t mid = (lo + hi) / 2;
        const char* text = tfl_data_string(ctx, rd16(table + 4 * mid + 2));
        int c = text != NULL ? compare_folded(text, name) : -1;
        if (c == 0)
            return rd16(table + 4 * mid);
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    uint32_t found = 0xFFFF;
    const uint8_t* imports = ctx->raw + rd32(ctx->raw + 44);
    const uint8_t* asset = imports + 4u * ctx->import_sources;
    for (uint16_t a = 0; a < ctx->import_assets; ++a, asset += 4)
    {
        const char* text = tfl_data_string(ctx, rd16(asset + 2));
        if (text != NULL && strcmp(text, name) == 0)
            found = rd16(asset);
    }
    return found;
}

int tfl_is_byte_swapped_data(const void* data)
{
    const uint8_t* d = (const uint8_t*)data;
    if (d == NULL)
        return 0;
    uint32_t native = rd32(d);
    uint32_t swapped = (uint32_t)d[3] | ((uint32_t)d[2] << 8) | ((uint32_t)d[1] << 16) | ((uint32_t)d[0] << 24);
    return (native & TFL_MAGIC_V2_MASK) != TFL_MAGIC_V2 && (swapped & TFL_MAGIC_V2_MASK) == TFL_MAGIC_V2;
}

void tfl_object_property_pool_init(void)
{
    tfl_allocator_create(tfl_pool(TFL_POOL_OBJECT_PROPERTY), 320, 32, 16, "object_property");
}

void tfl_object_property_pool_destroy(void)
{
    tfl_allocator_destroy(tfl_pool(TFL_POOL_OBJECT_PROPERTY));
}

/* ---- Play work trees ---- */

static void unlink(tfl_play_work* child)
{
    tfl_play_work* parent = child->parent;
    if (child->prev_sibling != NULL)
        child->prev_sibling->next_sibling = child->next_sibling;
    else if (parent != NULL && parent->first_child == child)
        parent->first_child = child->next_sibling;
    if (child->next_sibling != NULL)
        child->next_sibling->prev_sibling = child->prev_sibling;
    child->prev_sibling = NULL;
    child->next_sibling = NULL;
    child->parent = NULL;
}

/* Links before the first child whose depth is at least (or above, when after_equal) the depth. */
static void link_by_depth(tfl_play_work* parent, tfl_play_work* child, int after_equal)
{
    tfl_play_work* before = NULL;
    tfl_play_work* last = NULL;
    for (tfl_play_work* c = parent->first_child; c != NULL; c = c->next_sibling)
    {
        if (after_equal ? c->depth > child->depth : c->depth >= child->depth)
        {
            before = c;
            break;
        }
        last = c;
    }
    child->parent = parent;
    if (before != NULL)
    {
        child->next_sibling = before;
        child->prev_sibling = before->prev_sibling;
        if (before->prev_sibling != NULL)
            before->prev_sibling->next_sibling = child;
        else
            parent->first_child = child;
        before->prev_sibling = child;
    }
    else
    {
        child->prev_sibling = last;
        child->next_sibling = NULL;
        if (last != NULL)
            last->next_sibling = child;
        else
            parent->first_child = child;
    }
}

void tfl_play_work_remove_from_parent(tfl_play_work* child)
{
    if (child != NULL)
        unlink(child);
}

tfl_play_work* tfl_play_work_find_child_by_depth(tfl_play_work* container, int32_t depth)
{
    for (tfl_play_work* c = container != NULL ? container->first_child : NULL; c != NULL; c = c->next_sibling)
        if (c->depth == depth)
            return c;
    return NULL;
}

int32_t tfl_play_work_next_depth(tfl_play_work* container)
{
    int32_t next = 0;
    for (tfl_play_work* c = container != NULL ? container->first_child : NULL; c != NULL; c = c->next_sibling)
    {
        if ((c->flags & TFL_PW_REMOVED) || c->depth == TFL_DEPTH_REMOVED || c->depth == TFL_DEPTH_APPENDED)
            continue;
        if (c->depth - (TFL_DEPTH_SCRIPT_BASE - 1) > next)
            next = c->depth - (TFL_DEPTH_SCRIPT_BASE - 1);
    }
    return next;
}

void tfl_play_work_set_depth(tfl_play_work* child, int32_t depth)
{
    child->depth = depth;
    tfl_play_work* parent = child->parent;
    if (parent == NULL)
        return;
    unlink(child);
    link_by_depth(parent, child, 0);
}

void tfl_play_work_register(tfl_play_work* work)
{
    for (tfl_play_work* c = work->first_child; c != NULL; c = c->next_sibling)
    {
        c->level = (int16_t)(work->level + 1);
        tfl_play_work_register(c);
    }
}

tfl_play_work* tfl_add_play_work_by_depth(tfl_play_work* container, int32_t depth)
{
    if (container == NULL)
    {
        tfl_report_error(PLAY, "tfl_add_play_work_by_depth parent is NULL");
        return NULL;
    }
    tfl_play_work* existing = tfl_play_work_find_child_by_depth(container, depth);
    if (existing != NULL)
    {
        /* Removed works are freed at once here: nothing but the tree refers to them. */
        unlink(existing);
        tfl_play_work_release(existing);
    }
    tfl_play_work* work = tfl_play_work_new();
    if (work == NULL)
        return NULL;
    work->layer_id = container->layer_id;
    work->stream = container->stream;
    work->flags |= TFL_PW_NEW_THIS_TICK;
    work->flags &= ~(uint32_t)TFL_PW_AS3;
    work->depth = depth;
    link_by_depth(container, work, 1);
    tfl_play_work_check_as_version(work);
    work->level = (int16_t)(container->level + 1);
    if (tfl_sys.current_layer != NULL)
        tfl_sys.current_layer->flags |= TFL_LAYER_LIST_CHANGED;
    return work;
}

/* ---- Names ---- */

uint32_t tfl_name_key(const char* padded)
{
    if (padded == NULL)
        return 0xFFFF0000u;
    const uint8_t* p = (const uint8_t*)padded;
    uint32_t x = rd32(p);
    uint32_t length = 0;
    uint32_t word = x;
    while ((word >> 24) != 0)
    {
        p += 4;
        word = rd32(p);
        x ^= word;
        length += 4;
    }
    for (int i = 0; i < 3; ++i)
        if ((word >> (8 * i)) & 0xFF)
            ++length;
        else
            break;
    uint32_t y = x ^ length;
    uint32_t hash = (y ^ (y >> 16)) & 0xFFFFu;
    if (hash == 0)
        hash = 0xFFFF;
    return (uint32_t)(uint8_t)padded[0] | ((length & 0xFFu) << 8) | (hash << 16);
}

uint32_t tfl_play_work_key(const tfl_play_work* work)
{
    return (uint32_t)work->name_first | ((uint32_t)work->name_length8 << 8) | ((uint32_t)work->name_hash << 16);
}

const char* tfl_play_work_name(const tfl_play_work* work)
{
    if (work == NULL || !(work->flags & TFL_PW_NAMED))
        return NULL;
    if (work->name.text != NULL)
        return work->name.text;
    return work->name_id >= 256 ? tfl_string_def_get(work->name_id) : NULL;
}

static void drop_name(tfl_play_work* work)
{
    if ((work->flags & TFL_PW_NAMED) && work->name_owned)
        tfl_free(work->name.text);
    work->name.text = NULL;
    work->name_owned = 0;
    work->flags &= ~(uint32_t)TFL_PW_NAMED;
    work->name_first = 0;
    work->name_length8 = 0;
    work->name_hash = 0xFFFF;
    work->name_id = 0;
}

void tfl_play_work_set_name(tfl_play_work* work, const char* text, int copy)
{
    drop_name(work);
    if (text == NULL)
        return;
    char stack[64];
    int owned = 0;
    const char* padded = tfl_str32_prepare(text, stack, sizeof stack, &owned);
    if (padded == NULL)
        return;
    uint32_t key = tfl_name_key(padded);
    uint16_t id = tfl_const_string_id(padded);
    if (copy && id >= 256)
        work->name.text = NULL;
    else if (copy)
    {
        work->name.text = tfl_strdup(padded);
        work->name_owned = 1;
    }
    else
        work->name.text = (char*)text;
    if (owned)
        tfl_free((void*)padded);
    work->name_id = id;
    work->name_first = (uint8_t)(key & 0xFF);
    work->name_length8 = (uint8_t)((key >> 8) & 0xFF);
    work->name_hash = (uint16_t)(key >> 16);
    work->flags |= TFL_PW_NAMED;
}

void tfl_play_work_assign_instance_number(tfl_play_work* work)
{
    drop_name(work);
    tfl_movie_work* layer = tfl_sys.current_layer;
    uint32_t number = layer != NULL ? (uint32_t)(++layer->instance_counter) : 1u;
    work->name.number = number;
}

const char* tfl_play_work_name_text(const tfl_play_work* work, char* buffer, int32_t size)
{
    const char* text = tfl_play_work_name(work);
    if (text != NULL)
        return text;
    if (work != NULL && !(work->flags & TFL_PW_NAMED) && work->name.number != 0)
    {
        ozv_snprintf(buffer, size, "instance%u", (unsigned)work->name.number);
        return buffer;
    }
    if (work != NULL)
        return tfl_string_def_get(TFL_STR_UNKNOWN);
    return "???";
}

/* ---- Slots ---- */

void* tfl_object_get_slot(tfl_play_work* work, uint8_t key)
{
    for (int16_t i = 0; work != NULL && i < work->slot_count; ++i)
        if (work->slots[i].key == key && work->slots[i].kind != 0)
            return work->slots[i].pointer;
    return NULL;
}

static void slot_release(tfl_play_slot* slot)
{
    if (slot->kind != 0)
        tfl_free(slot->pointer);
    memset(slot, 0, sizeof *slot);
}

int32_t tfl_object_set_slot(tfl_play_work* work, uint8_t key, uint8_t kind, void* pointer)
{
    for (int16_t i = 0; i < work->slot_count; ++i)
    {
        if (work->slots[i].key == key)
        {
            slot_release(&work->slots[i]);
            work->slots[i].key = key;
            work->slots[i].kind = kind;
            work->slots[i].pointer = pointer;
            return 0;
        }
    }
    tfl_play_slot* slots =
        (tfl_play_slot*)tfl_realloc(work->slots, (int32_t)((work->slot_count + 1) * (int32_t)sizeof(tfl_play_slot)));
    if (slots == NULL)
    {
        if (kind != 0)
            tfl_free(pointer);
        return TFL_ERR_NOT_FOUND;
    }
    work->slots = slots;
    slots[work->slot_count].key = key;
    slots[work->slot_count].kind = kind;
    slots[work->slot_count].reserved = 0;
    slots[work->slot_count].pointer = pointer;
    ++work->slot_count;
    return 0;
}

void tfl_object_remove_slot(tfl_play_work* work, uint8_t key)
{
    for (int16_t i = 0; i < work->slot_count; ++i)
    {
        if (work->slots[i].key != key)
            continue;
        slot_release(&work->slots[i]);
        work->slots[i] = work->slots[work->slot_count - 1];
        --work->slot_count;
        return;
    }
}

/* ---- Release ---- */


void tfl_play_work_release(tfl_play_work* work)
{
    if (work == NULL)
        return;
    if (work->ref_count > 0)
    {
        --work->ref_count;
        return;
    }
    tfl_play_work* child = work->first_child;
    while (child != NULL)
    {
        tfl_play_work* next = child->next_sibling;
        child->parent = NULL;
        child->prev_sibling = NULL;
        child->next_sibling = NULL;
        tfl_play_work_release(child);
        child = next;
    }
    work->first_child = NULL;
    tfl_layer_detach_object(work);
    for (int16_t i = 0; i < work->slot_count; ++i)
        slot_release(&work->slots[i]);
    tfl_free(work->slots);
    work->slots = NULL;
    work->slot_count = 0;
    tfl_play_work_release_cameras(work);
    drop_name(work);
    tfl_play_work_destroy_in_pool(work);
}

/* ---- Timelines ---- */

const tfl_tag_table* tfl_play_work_get_tags(tfl_play_work* clip)
{
    if (clip == NULL)
        return NULL;
    if (clip->flags & TFL_PW_LOADED_ROOT)
    {
        tfl_stream_slot* slot = tfl_stream_slot_of((uint32_t)clip->stream);
        if (slot == NULL || slot->ctx == NULL || !tfl_is_data(slot->ctx))
            return NULL;
        return &slot->ctx->tags;
    }
    if (clip->character != NULL && TFL_TAG_CODE(clip->character) == TFL_TAG_DEFINE_SPRITE &&
        clip->character->work != NULL)
        return &((const tfl_sprite_work*)clip->character->work)->table;
    if (clip->character != NULL)
        tfl_report_error(PLAY, "unknown tag group %s to get tags", tfl_tag_code_name(TFL_TAG_CODE(clip->character)));
    return NULL;
}

int32_t tfl_play_work_frame_count(tfl_play_work* clip)
{
    const tfl_tag_table* table = tfl_play_work_get_tags(clip);
    return table != NULL ? tfl_tag_table_frame_count(table) : 1;
}

static void set_frame(tfl_play_work* clip, int32_t frame)
{
    if (frame == 0 && clip->current_frame != 0)
        ++clip->loop_count;
    clip->current_frame = (uint16_t)frame;
    say_once(&g_said_frames, PLAY, "frame execution is not built: frames place, remove and run nothing");
}

void tfl_play_work_goto(tfl_play_work* clip, int32_t frame)
{
    int32_t frames = tfl_play_work_frame_count(clip);
    if (frame < 0)
        frame = 0;
    if (frame >= frames)
        frame = frames - 1;
    set_frame(clip, frame);
}

void tfl_play_work_goto_first(tfl_play_work* clip, int32_t zero)
{
    (void)zero;
    set_frame(clip, 0);
}

static int top_level(const tfl_play_work* w)
{
    return w->parent == NULL && w->depth == 0;
}

static void advance_tree(tfl_play_work* w, int ancestor_once, const tfl_movie_work* layer)
{
    for (; w != NULL; w = w->next_sibling)
    {
        if (w->flags & TFL_PW_REMOVED)
            continue;
        int32_t frames = tfl_play_work_frame_count(w);
        int root = top_level(w);
        uint32_t state = layer != NULL ? layer->state : 0;
        if (!(w->flags & (TFL_PW_STOPPED | TFL_PW_NO_TIMELINE)) && frames > 1)
        {
            if (w->current_frame + 1 < frames)
                set_frame(w, w->current_frame + 1);
            else
            {
                int stay;
                if (root)
                    stay = !((w->flags2 & TFL_PW2_FORCE_LOOP) || (state & 0x2000u)) &&
                           ((state & 0x200u) || (state & 0x400u) || !(state & 0x10u));
                else
                    stay = (w->flags2 & (TFL_PW2_HOLD_AT_END | TFL_PW2_PLAY_ONCE)) || ancestor_once ||
                           ((state & 0x400u) && !(w->flags2 & TFL_PW2_FORCE_LOOP));
                if (!stay)
                    set_frame(w, 0);
            }
        }
        int on_last = w->current_frame + 1 >= frames;
        int freeze = on_last && ((w->flags2 & TFL_PW2_HOLD_AT_END) || (root && (state & 0x200u)));
        if (!freeze)
            advance_tree(w->first_child, ancestor_once || (w->flags2 & TFL_PW2_PLAY_ONCE) != 0, layer);
        if (root)
            break;
    }
}

void tfl_play_work_advance(tfl_play_work* root)
{
    advance_tree(root, 0, tfl_sys.current_layer);
}

void tfl_play_work_draw(tfl_play_work* work)
{
    (void)work;
    say_once(&g_said_draw, PLAY, "display list drawing is not built: play works draw nothing");
}

void tfl_play_work_play(tfl_play_work* clip)
{
    clip->flags &= ~(uint32_t)TFL_PW_STOPPED;
    if (top_level(clip) && tfl_sys.current_layer != NULL)
        tfl_sys.current_layer->state |= 0x10000000u;
}

void tfl_play_work_stop(tfl_play_work* clip)
{
    clip->flags |= TFL_PW_STOPPED;
    if (top_level(clip) && tfl_sys.current_layer != NULL)
        tfl_sys.current_layer->state &= ~0x10000000u;
}

void tfl_play_work_unload(tfl_play_work* clip)
{
    tfl_play_work* child = clip->first_child;
    while (child != NULL)
    {
        tfl_play_work* next = child->next_sibling;
        unlink(child);
        tfl_play_work_release(child);
        child = next;
    }
    if (clip->flags & TFL_PW_HAS_BITMAP)
    {
        clip->stream = clip->parent != NULL ? clip->parent->stream : (int32_t)tfl_sys.current_stream;
        clip->flags &= ~(uint32_t)(TFL_PW_HAS_BITMAP | TFL_PW_AS3);
        tfl_play_work_check_as_version(clip);
        clip->character = NULL;
    }
    tfl_object_remove_slot(clip, 'A');
    tfl_object_remove_slot(clip, 'Q');
    tfl_object_remove_slot(clip, '9');
}

void tfl_play_work_update_display_flags(tfl_play_work* clip)
{
    (void)clip;
}

void tfl_play_work_load_stream_id(tfl_play_work* clip, uint32_t stream_id)
{
    clip->stream = (int32_t)stream_id;
    clip->character = NULL;
    clip->flags |= TFL_PW_LOADED_ROOT | TFL_PW_LOADED_STREAM;
    tfl_play_work_check_as_version(clip);
    tfl_play_work_goto_first(clip, 0);
}

void tfl_play_work_bounds(tfl_rect* out, tfl_play_work* clip, int32_t mode)
{
    (void)clip;
    (void)mode;
    memset(out, 0, sizeof *out);
}

tfl_play_work* tfl_play_work_hit_test(tfl_play_work* work, float x, float y)
{
    (void)work;
    (void)x;
    (void)y;
    return NULL;
}

void tfl_play_work_init_root(tfl_play_work* root)
{
    tfl_play_work_goto_first(root, 0);
}

void tfl_play_work_prepare_root(tfl_play_work* head)
{
    (void)head;
}

void tfl_play_work_refresh_hit_areas(tfl_play_work* head)
{
    (void)head;
}

void tfl_play_work_render_event(tfl_play_work* work)
{
    (void)work;
}

void tfl_play_work_step_first_frame(tfl_play_work* work)
{
    work->flags &= ~(uint32_t)TFL_PW_NEW_THIS_TICK;
}

void tfl_play_work_step_flags(tfl_play_work* work, uint32_t flag)
{
    (void)work;
    (void)flag;
}

void tfl_play_work_mouse_events(tfl_play_work* work)
{
    (void)work;
}

void tfl_play_work_key_events(tfl_play_work* work)
{
    (void)work;
}

void tfl_play_work_button_step(tfl_play_work* work, uint32_t flags)
{
    (void)work;
    (void)flags;
}

void tfl_play_work_move_drag(tfl_play_work* drag)
{
    (void)drag;
}

void tfl_play_work_pending_member_apply(tfl_play_work* work)
{
    (void)work;
}

void tfl_play_work_world_matrix44(tfl_matrix44* out, const tfl_play_work* work)
{
    tfl_matrix44_identity(out);
    for (const tfl_play_work* w = work; w != NULL; w = w->parent)
    {
        tfl_matrix44 local;
        memcpy(local.m, w->matrix, sizeof local.m);
        tfl_matrix44_concat(out, &local, out);
    }
    if (tfl_sys.current_layer != NULL)
    {
        tfl_matrix44 layer;
        memcpy(layer.m, tfl_sys.current_layer->matrix, sizeof layer.m);
        tfl_matrix44_concat(out, &layer, out);
    }
}

/* ---- Stage ---- */

void tfl_stage_prepare(tfl_movie_work* layer)
{
    (void)layer;
}

void tfl_stage_draw(tfl_movie_work* layer)
{
    (void)layer;
}

void tfl_stage_frame_events(tfl_movie_work* layer)
{
    (void)layer;
}

const float* tfl_stage_matrix(const tfl_movie_work* layer)
{
    (void)layer;
    return NULL;
}

/* ---- Render state ---- */

static struct
{
    int opened;
    float matrix[16];
    float stack[8][16];
    int depth;
    tfl_color_transform color_transform;
    float color[4];
    int32_t blend;
    int32_t blend_sent;
    int32_t mask_mode;
    int32_t mask_level;
    int32_t mask_rect[4];
    float draw_rect[4];
    int projection;
    int projection_changed;
    tfl_matrix44 projection_matrix;
    void* xml_hook;
    void* load_variables_hook;
    void* executor;
} g_render;

static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

static void render_reset_state(void)
{
    memcpy(g_render.matrix, kIdentity, sizeof kIdentity);
    g_render.depth = 0;
    tfl_color_transform_identity(&g_render.color_transform);
    for (int i = 0; i < 4; ++i)
        g_render.color[i] = 1.0f;
    g_render.blend = 0;
    g_render.blend_sent = -1;
    g_render.mask_mode = -1;
    g_render.mask_level = 0;
    memset(g_render.draw_rect, 0, sizeof g_render.draw_rect);
}

void tfl_render_init(void)
{
    void* xml = g_render.xml_hook;
    void* lv = g_render.load_variables_hook;
    memset(&g_render, 0, sizeof g_render);
    g_render.xml_hook = xml;
    g_render.load_variables_hook = lv;
    render_reset_state();
}

void tfl_render_shutdown(void)
{
    g_render.opened = 0;
    render_reset_state();
}

void tfl_render_dump(void)
{
    tfl_log_info("tfl-mem-dbg", "render blend=%d mask=%d:%d", (int)g_render.blend, (int)g_render.mask_mode,
                 (int)g_render.mask_level);
}

void tfl_render_frame_begin(void)
{
    ++g_render.opened;
}

void tfl_render_frame_end(void)
{
    if (g_render.opened > 0)
        --g_render.opened;
}

void tfl_render_init_frame(void)
{
    tfl_render_cb.init_frame();
    render_reset_state();
}

void tfl_render_finish_frame(void)
{
    tfl_render_cb.finish_frame();
}

void tfl_render_set_priority(int32_t priority)
{
    tfl_render_cb.set_priority(priority);
}

void tfl_render_set_mask(int32_t mode, int32_t level, const int32_t* rect)
{
    if (rect == NULL)
        return;
    memcpy(g_render.mask_rect, rect, sizeof g_render.mask_rect);
    g_render.mask_mode = mode;
    g_render.mask_level = mode == 2 ? level - 1 : level;
    tfl_render_cb.set_mask(mode, level, rect[0], rect[1], rect[2], rect[3]);
}

void tfl_render_set_draw_rect(const float* rect)
{
    memcpy(g_render.draw_rect, rect, sizeof g_render.draw_rect);
    tfl_render_cb.set_draw_rect(rect);
}

void tfl_render_set_blend(int32_t func)
{
    if (!((func >= 0 && func <= 14) || (func >= 53 && func <= 86)))
        tfl_report_fatal(RENDER, "unknown blend func(0x%x)", (unsigned)func);
    g_render.blend = func;
}

void tfl_render_load_matrix(const float* m16)
{
    memcpy(g_render.matrix, m16, sizeof g_render.matrix);
}

void tfl_render_set_color_transform(const tfl_color_transform* ct)
{
    tfl_color_transform_concat(&g_render.color_transform, &g_render.color_transform, ct);
}

void tfl_render_set_color(const float* rgba)
{
    memcpy(g_render.color, rgba, sizeof g_render.color);
}

void tfl_render_draw_primitive(const void* vertices, int32_t count, int32_t kind, uint32_t vertex_flags,
                               uint32_t draw_value)
{
    if (g_render.projection_changed)
    {
        tfl_render_cb.load_projection_matrix44(g_render.projection ? g_render.projection_matrix.m : NULL);
        g_render.projection_changed = 0;
    }
    if ((tfl_sys.options & 0x20u) == 0 && !g_render.projection)
    {
        float m6[6] = {g_render.matrix[0], g_render.matrix[1],  g_render.matrix[4],
                       g_render.matrix[5], g_render.matrix[12], g_render.matrix[13]};
        tfl_render_cb.load_matrix(m6);
    }
    else
        tfl_render_cb.load_matrix44(g_render.matrix);
    if (g_render.blend != g_render.blend_sent)
    {
        tfl_render_cb.set_blend_func(g_render.blend);
        g_render.blend_sent = g_render.blend;
    }
    tfl_draw_params params;
    memset(&params, 0, sizeof params);
    params.kind = kind;
    params.flags = vertex_flags & 0xFFu;
    if (g_render.mask_mode == 0)
    {
        for (int i = 0; i < 4; ++i)
        {
            params.mul[i] = 1.0f;
            params.add[i] = 0.0f;
        }
        params.texture_param = params.texture;
    }
    else
    {
        if (vertex_flags & TFL_VERTEX_COLOR)
            tfl_report_fatal(RENDER, "draw_primitive vertex color data is outside assumption");
        for (int i = 0; i < 4; ++i)
        {
            params.mul[i] = g_render.color[i] * g_render.color_transform.mul[i];
            params.add[i] = g_render.color_transform.add[i];
        }
    }
    tfl_render_cb.draw_primitive(vertices, count, &params, draw_value);
}

void tfl_render_projection_begin(int32_t width, int32_t height)
{
    tfl_perspective cam;
    tfl_perspective_clear(&cam);
    tfl_perspective_init(&cam, (float)width, (float)height);
    tfl_matrix44 view;
    tfl_matrix44_identity(&view);
    tfl_perspective_projection(&cam, &g_render.projection_matrix, &view);
    g_render.projection = 1;
    g_render.projection_changed = 1;
}

void tfl_render_projection_end(void)
{
    g_render.projection = 0;
    g_render.projection_changed = 1;
}

void tfl_render_push_matrix(void)
{
    if (g_render.depth < 8)
        memcpy(g_render.stack[g_render.depth++], g_render.matrix, sizeof g_render.matrix);
}

void tfl_render_pop_matrix(void)
{
    if (g_render.depth > 0)
        memcpy(g_render.matrix, g_render.stack[--g_render.depth], sizeof g_render.matrix);
}

void tfl_render_apply_work_matrix(const tfl_play_work* work)
{
    tfl_matrix44 current, local, out;
    memcpy(current.m, g_render.matrix, sizeof current.m);
    memcpy(local.m, work->matrix, sizeof local.m);
    tfl_matrix44_concat(&out, &current, &local);
    memcpy(g_render.matrix, out.m, sizeof g_render.matrix);
}

void tfl_render_set_hit_matrix(const float* m16)
{
    memcpy(g_render.matrix, m16, sizeof g_render.matrix);
}

void tfl_render_get_screen_size(int32_t* x, int32_t* y, int32_t* w, int32_t* h)
{
    tfl_render_cb.get_screen_size(x, y, w, h);
    if (*w == 0)
        tfl_report_fatal(RENDER, "%s %s is 0.", "get_screen_size", "width");
    if (*h == 0)
        tfl_report_fatal(RENDER, "%s %s is 0.", "get_screen_size", "height");
}

void tfl_render_get_near_far(float* near_plane, float* far_plane)
{
    tfl_render_cb.get_near_far(near_plane, far_plane);
    if (*near_plane == *far_plane)
        tfl_report_fatal(RENDER, "tfl_render_get_near_far near(%g) is far(%g).", (double)*near_plane,
                         (double)*far_plane);
    if (*near_plane == 0.0f)
        tfl_report_fatal(RENDER, "%s %s is 0.", "get_near_far", "near");
}

void tfl_render_recorder_install(const tfl_render_dispatch* fresh, tfl_render_dispatch* active)
{
    *active = *fresh;
    say_once(&g_said_recorder, RENDER, "render recorder is not built: drawing calls reach the host directly");
}

void tfl_render_recorder_release(void)
{
}

void tfl_render_set_xml_write_hook(void* hook)
{
    g_render.xml_hook = hook;
}

void tfl_render_set_load_variables_hook(void* hook)
{
    g_render.load_variables_hook = hook;
}

void tfl_render_set_executor(void* executor)
{
    g_render.executor = executor;
}

/* ---- Paths ---- */

const char* tfl_play_work_path(const tfl_play_work* work, char* buffer, int32_t size)
{
    const tfl_play_work* chain[64];
    int32_t depth = 0;
    for (const tfl_play_work* w = work; w != NULL && depth < 64; w = w->parent)
        chain[depth++] = w;
    int32_t n = 0;
    buffer[0] = 0;
    for (int32_t i = depth - 1; i >= 0 && n < size - 1; --i)
    {
        char number[32];
        int32_t written = ozv_snprintf(buffer + n, size - n, "%s%s", i == depth - 1 ? "" : ".",
                                       tfl_play_work_name_text(chain[i], number, sizeof number));
        if (written < 0)
            break;
        n += written;
    }
    return buffer;
}
