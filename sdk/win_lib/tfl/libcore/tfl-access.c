/* The host's movie-clip interface: clips are reached by id, by path, by instance name and by
   walking the movie-clip tree; clips are created, movies loaded into them and library symbols and
   host bitmaps attached. Every id call runs inside the access frame, which makes the clip's layer
   current and puts the previous current layer back afterwards. */
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <string.h>

#define MODULE "tfl-access"
#define COMPONENT_WORDS 32

/* ---- Ids and the access frame ---- */

tfl_play_work* tfl_mc_from_id(uint32_t id, const char* caller)
{
    tfl_play_work* work = tfl_play_work_from_id(id);
    if (work == NULL && caller != NULL)
        tfl_report_warning(MODULE, "%s tfl_mc_id[%#x] is invalid.", caller, (unsigned)id);
    return work;
}

typedef tfl_access_frame access_frame;

/* A caller's text argument that is absent is reported under the caller's name. */
static int missing(const char* text, const char* caller, const char* what)
{
    if (text != NULL)
        return 0;
    tfl_report_warning(MODULE, "%s %s is NULL.", caller, what);
    return 1;
}

void tfl_access_enter(access_frame* f, uint32_t layer_id)
{
    f->stream = tfl_sys.current_stream;
    f->layer = tfl_sys.current_layer_id;
    tfl_set_current_layer_and_stream(layer_id);
}

void tfl_access_leave(const access_frame* f)
{
    tfl_sys.owner_cache = -1;
    tfl_sys.source_name[0] = 0;
    tfl_sys.current_stream = f->stream;
    tfl_set_current_layer(f->layer);
}

static int named(const tfl_play_work* w)
{
    return (w->flags & TFL_PW_NAMED) != 0;
}

static int removed(const tfl_play_work* w)
{
    return (w->flags & TFL_PW_REMOVED) != 0;
}

/* ---- Path components ---- */

typedef struct component
{
    uint32_t words[COMPONENT_WORDS];
    uint32_t key;
} component;

/* Copies one component (up to '/' or the end) and answers where the rest begins, or null when no
   rest is left. A component longer than 127 characters is cut and the rest of the path dropped. */
static const char* take_component(component* c, const char* path)
{
    memset(c->words, 0, sizeof c->words);
    char* out = (char*)c->words;
    size_t n = 0;
    while (path[n] != 0 && path[n] != '/')
        ++n;
    const char* rest = NULL;
    if (n > 127)
        n = 127;
    else if (path[n] == '/' && path[n + 1] != 0)
        rest = path + n + 1;
    memcpy(out, path, n);
    c->key = tfl_name_key(out);
    return rest;
}

static int matches(const tfl_play_work* w, const component* c)
{
    if (!named(w) || removed(w) || tfl_play_work_key(w) != c->key)
        return 0;
    const char* name = tfl_play_work_name(w);
    return name != NULL && strcmp(name, (const char*)c->words) == 0;
}

int tfl_access_is_wrapper(const tfl_play_work* w)
{
    if (tfl_play_work_key(w) != tfl_vud_dummy_key())
        return 0;
    const char* name = tfl_play_work_name(w);
    return name != NULL && strcmp(name, "vud_dummy") == 0;
}

static tfl_play_work* scan_named(tfl_play_work* parent, const component* c)
{
    for (tfl_play_work* w = parent->first_child; w != NULL; w = w->next_sibling)
        if (matches(w, c))
            return w;
    return NULL;
}

/* A direct child wins; unnamed containers and wrapper clips are looked through, depth first. */
static tfl_play_work* tfl_access_find_child(tfl_play_work* parent, const component* c)
{
    tfl_play_work* found = scan_named(parent, c);
    if (found != NULL)
        return found;
    for (tfl_play_work* w = parent->first_child; w != NULL; w = w->next_sibling)
    {
        if (removed(w) || (named(w) && !tfl_access_is_wrapper(w)))
            continue;
        found = tfl_access_find_child(w, c);
        if (found != NULL)
            return found;
    }
    return NULL;
}

static tfl_play_work* tfl_access_resolve(tfl_play_work* start, const char* path)
{
    tfl_play_work* current = start;
    while (path != NULL)
    {
        component c;
        const char* rest = take_component(&c, path);
        current = tfl_access_find_child(current, &c);
        if (current == NULL)
            return NULL;
        path = rest;
    }
    return current;
}

static int32_t refer_from(tfl_play_work* start, const char* path)
{
    if (strncmp(path, "vud:", 4) == 0)
    {
        tfl_data* ctx = tfl_stream_get_data((uint32_t)start->stream, "tfl_vud_path_old");
        uint32_t both = TFL_HEADER_VUD_PATH_A | TFL_HEADER_VUD_PATH_B;
        if (ctx != NULL && (ctx->header_flags & both) != both)
        {
            start = start->first_child;
            if (start == NULL)
                return TFL_ERR_NOT_FOUND;
        }
        path += 4;
    }
    if (*path == '/')
        ++path;
    if (*path == 0)
        return (int32_t)start->handle;
    tfl_play_work* found = tfl_access_resolve(start, path);
    return found != NULL ? (int32_t)found->handle : TFL_ERR_NOT_FOUND;
}

int32_t tfl_mc_refer(tfl_mc_id id, const char* path)
{
    if (missing(path, "tfl_mc_refer", "path"))
        return TFL_ERR_INVALID_ID;
    tfl_play_work* clip = tfl_mc_from_id(id, NULL);
    if (clip == NULL)
        return TFL_ERR_NOT_FOUND;
    access_frame f;
    tfl_access_enter(&f, clip->layer_id);
    int32_t result = refer_from(clip, path);
    tfl_access_leave(&f);
    return result;
}

int32_t tfl_layer_mc_refer(uint32_t layer_id, const char* path)
{
    if (tfl_layer_check_id(layer_id, "tfl_layer_mc_refer") != 0)
        return TFL_ERR_INVALID_ID;
    if (missing(path, "tfl_layer_mc_refer", "path"))
        return TFL_ERR_INVALID_ID;
    access_frame f;
    tfl_access_enter(&f, layer_id);
    int32_t result = TFL_ERR_NOT_FOUND;
    tfl_movie_work* layer = tfl_layer_from_id(layer_id);
    for (tfl_play_work* w = layer != NULL ? layer->root : NULL; w != NULL; w = w->next_sibling)
    {
        if (!removed(w) && w->depth == 0)
        {
            result = refer_from(w, path);
            break;
        }
    }
    tfl_access_leave(&f);
    return result;
}

/* ---- Search by name ---- */

static tfl_play_work* tfl_access_search_in(tfl_play_work* parent, const component* c)
{
    tfl_play_work* found = scan_named(parent, c);
    if (found != NULL)
        return found;
    for (tfl_play_work* w = parent->first_child; w != NULL; w = w->next_sibling)
    {
        if (removed(w))
            continue;
        found = tfl_access_search_in(w, c);
        if (found != NULL)
            return found;
    }
    return NULL;
}

int32_t tfl_mc_search(tfl_mc_id id, const char* name)
{
    if (missing(name, "tfl_mc_search", "name"))
        return TFL_ERR_INVALID_ID;
    tfl_play_work* clip = tfl_mc_from_id(id, NULL);
    if (clip == NULL)
        return TFL_ERR_NOT_FOUND;
    access_frame f;
    tfl_access_enter(&f, clip->layer_id);
    component c;
    take_component(&c, name);
    tfl_play_work* found = matches(clip, &c) ? clip : tfl_access_search_in(clip, &c);
    tfl_access_leave(&f);
    return found != NULL ? (int32_t)found->handle : TFL_ERR_NOT_FOUND;
}

/* ---- Traversal over the movie-clip view ---- */

static tfl_play_work* last_child(tfl_play_work* w)
{
    tfl_play_work* c = w->first_child;
    while (c != NULL && c->next_sibling != NULL)
        c = c->next_sibling;
    return c;
}

/* The first (or last) clip within x, entering containers; with a name only clips of that name
   count and named clips of other names are not entered. */
static tfl_play_work* within(tfl_play_work* x, int forward, const char* name)
{
    for (tfl_play_work* c = forward ? x->first_child : last_child(x); c != NULL;
         c = forward ? c->next_sibling : c->prev_sibling)
    {
        if (removed(c))
            continue;
        if (named(c))
        {
            if (name == NULL || strcmp(tfl_play_work_name(c) != NULL ? tfl_play_work_name(c) : "", name) == 0)
                return c;
            continue;
        }
        tfl_play_work* found = within(c, forward, name);
        if (found != NULL)
            return found;
    }
    return NULL;
}

static tfl_play_work* view_parent(tfl_play_work* x)
{
    tfl_play_work* p = x->parent;
    while (p != NULL && !named(p) && p->parent != NULL)
        p = p->parent;
    return p;
}

static tfl_play_work* step(tfl_play_work* x, int forward, const char* name)
{
    tfl_play_work* current = x;
    for (;;)
    {
        for (tfl_play_work* s = forward ? current->next_sibling : current->prev_sibling; s != NULL;
             s = forward ? s->next_sibling : s->prev_sibling)
        {
            if (removed(s))
                continue;
            if (named(s))
            {
                if (name == NULL ||
                    strcmp(tfl_play_work_name(s) != NULL ? tfl_play_work_name(s) : "", name) == 0)
                    return s;
                continue;
            }
            tfl_play_work* found = within(s, forward, name);
            if (found != NULL)
                return found;
        }
        tfl_play_work* parent = current->parent;
        if (parent == NULL || named(parent))
            return NULL;
        current = parent;
    }
}

int32_t tfl_mc_traversal(tfl_mc_id id, int32_t direction)
{
    tfl_play_work* clip = tfl_mc_from_id(id, NULL);
    if (clip == NULL)
        return TFL_ERR_NOT_FOUND;
    access_frame f;
    tfl_access_enter(&f, clip->layer_id);
    tfl_play_work* found = NULL;
    int32_t result = 0;
    switch (direction)
    {
    case TFL_MC_TRAVERSAL_PARENT:
        found = clip->parent != NULL ? view_parent(clip) : NULL;
        break;
    case TFL_MC_TRAVERSAL_FIRST_CHILD:
        found = within(clip, 1, NULL);
        break;
    case TFL_MC_TRAVERSAL_FIRST:
        found = clip->parent == NULL ? clip : within(view_parent(clip), 1, NULL);
        break;
    case TFL_MC_TRAVERSAL_LAST:
        found = clip->parent == NULL ? clip : within(view_parent(clip), 0, NULL);
        break;
    case TFL_MC_TRAVERSAL_NEXT:
    case TFL_MC_TRAVERSAL_PREV:
        found = step(clip, direction == TFL_MC_TRAVERSAL_NEXT, NULL);
        break;
    case TFL_MC_TRAVERSAL_NEXT_SAME_NAME:
    case TFL_MC_TRAVERSAL_PREV_SAME_NAME:
    {
        const char* name = named(clip) ? tfl_play_work_name(clip) : NULL;
        if (name != NULL)
            found = step(clip, direction == TFL_MC_TRAVERSAL_NEXT_SAME_NAME, name);
        break;
    }
    default:
        tfl_report_warning(MODULE, "%s %s[%#x] is not supported now.", "tfl_mc_traversal", "direct",
                           (unsigned)direction);
        result = TFL_ERR_UNSUPPORTED;
        break;
    }
    tfl_access_leave(&f);
    if (result != 0)
        return result;
    return found != NULL ? (int32_t)found->handle : TFL_ERR_NOT_FOUND;
}

/* ---- Create ---- */

int32_t tfl_access_create(tfl_play_work** out, tfl_play_work* parent, const char* path, int32_t depth,
                          const char* caller)
{
    if (out != NULL)
        *out = NULL;
    if (missing(path, caller, "path"))
        return TFL_ERR_INVALID_ID;
    if (*path == '/')
        ++path;
    const char* name = path;
    const char* slash = strrchr(path, '/');
    if (slash != NULL)
    {
        char parent_path[128];
        size_t n = (size_t)(slash - path);
        if (n > 127)
            n = 127;
        memcpy(parent_path, path, n);
        parent_path[n] = 0;
        name = slash + 1;
        const char* p = parent_path[0] == '/' ? parent_path + 1 : parent_path;
        if (*p != 0)
            parent = tfl_access_resolve(parent, p);
        if (parent == NULL)
        {
            tfl_report_warning(MODULE, "%s path[%s] parent is not exist.", caller, path);
            return TFL_ERR_NOT_FOUND;
        }
    }
    if (depth < 0)
        depth = tfl_play_work_next_depth(parent);
    tfl_play_work* clip = tfl_add_play_work_by_depth(parent, depth + TFL_DEPTH_SCRIPT_BASE);
    if (clip == NULL)
        return TFL_ERR_NOT_FOUND;
    clip->flags &= ~(uint32_t)TFL_PW_LOADED_ROOT;
    clip->flags |= TFL_PW_DYNAMIC;
    clip->stream = parent->stream;
    tfl_play_work_set_name(clip, name, 1);
    tfl_play_work_update_display_flags(clip);
    if (out != NULL)
        *out = clip;
    return 0;
}

int32_t tfl_mc_create(tfl_mc_id parent_id, const char* path, int32_t depth)
{
    if (missing(path, "tfl_mc_create", "path"))
        return TFL_ERR_INVALID_ID;
    tfl_play_work* parent = tfl_mc_from_id(parent_id, NULL);
    if (parent == NULL)
        return TFL_ERR_NOT_FOUND;
    access_frame f;
    tfl_access_enter(&f, parent->layer_id);
    tfl_play_work* clip = NULL;
    int32_t r = tfl_access_create(&clip, parent, path, depth, "tfl_mc_create");
    tfl_sys_bump_frame_counter();
    tfl_access_leave(&f);
    return r != 0 ? r : (int32_t)clip->handle;
}

/* ---- Load and attach ---- */

int32_t tfl_mc_load_stream(tfl_mc_id id, uint32_t stream_id)
{
    if (tfl_stream_check_id(stream_id, "XCd229cc00006e") != 0)
    {
        tfl_report_warning(MODULE, "%s %s[%#x] is invalid.", "XCd229cc00006e", "stream_id", (unsigned)stream_id);
        return TFL_ERR_INVALID;
    }
    tfl_play_work* clip = tfl_mc_from_id(id, NULL);
    if (clip == NULL)
        return TFL_ERR_NOT_FOUND;
    access_frame f;
    tfl_access_enter(&f, clip->layer_id);
    tfl_play_work_unload(clip);
    tfl_stream_share(stream_id);
    tfl_play_work_load_stream_id(clip, stream_id);
    tfl_sys_bump_frame_counter();
    tfl_access_leave(&f);
    return 0;
}

int32_t tfl_access_attach_movie(tfl_play_work* clip, const char* name, const char* caller)
{
    tfl_data* ctx = tfl_stream_get_data((uint32_t)clip->stream, caller);
    uint32_t character = tfl_find_id_by_name(ctx, name);
    const tfl_tag* tag = character != 0xFFFF ? tfl_find_tag_by_id(ctx, character) : NULL;
    if (tag == NULL)
    {
        tfl_report_warning(MODULE, "%s no %s.", caller, name);
        return TFL_ERR_NOT_FOUND;
    }
    tfl_play_work_unload(clip);
    clip->character = tag;
    if ((tag->word & TFL_TAG_IN_USE) && TFL_TAG_CODE(tag) != 0)
    {
        for (uint16_t j = 0; j < ctx->import_assets; ++j)
            if (&ctx->imports[j].tag == tag && ctx->imports[j].stream_id > 0)
                clip->stream = ctx->imports[j].stream_id;
    }
    if (TFL_TAG_CODE(tag) == TFL_TAG_DEFINE_SPRITE)
        clip->flags = (clip->flags | TFL_PW_SPRITE) & ~(uint32_t)TFL_PW_NO_TIMELINE;
    else
        clip->flags = (clip->flags | TFL_PW_NO_TIMELINE) & ~(uint32_t)TFL_PW_SPRITE;
    tfl_play_work_check_as_version(clip);
    tfl_play_work_update_display_flags(clip);
    tfl_play_work_goto_first(clip, 0);
    return 0;
}

int32_t tfl_mc_attach_movie(tfl_mc_id id, const char* name)
{
    if (missing(name, "tfl_mc_attach_movie", "lib"))
        return TFL_ERR_INVALID_ID;
    tfl_play_work* clip = tfl_mc_from_id(id, NULL);
    if (clip == NULL)
        return TFL_ERR_NOT_FOUND;
    access_frame f;
    tfl_access_enter(&f, clip->layer_id);
    uint32_t text[COMPONENT_WORDS];
    int owned = 0;
    const char* padded = tfl_str32_prepare(name, (char*)text, sizeof text, &owned);
    int32_t r = padded != NULL ? tfl_access_attach_movie(clip, padded, "tfl_mc_attach_movie") : TFL_ERR_NOT_FOUND;
    if (owned)
        tfl_free((void*)padded);
    tfl_sys_bump_frame_counter();
    tfl_access_leave(&f);
    return r;
}

int32_t tfl_access_attach_bitmap(tfl_play_work* clip, const char* name, const tfl_uv_rect_float* description,
                                 const tfl_rect* fit, const char* caller)
{
    uint8_t record[16];
    memset(record, 0, sizeof record);
    if (description != NULL)
    {
        tfl_uv_rect_pixels pixels;
        tfl_uv_rect_to_pixels(&pixels, description);
        memcpy(record, &pixels, sizeof record);
    }
    else
    {
        if (missing(name, caller, "bitmap"))
            return TFL_ERR_INVALID_ID;
        if (!tfl_render_get_bitmap_info(record, name, 0))
        {
            tfl_report_warning(MODULE, "%s no %s.", caller, name);
            return TFL_ERR_NOT_FOUND;
        }
    }
    const void* shown = tfl_object_get_slot(clip, 'Q');
    if (shown != NULL && tfl_uv_rect_compare(shown, record) == 0)
        return 0;
    tfl_play_work_unload(clip);
    clip->flags |= TFL_PW_HAS_BITMAP;
    tfl_play_work_attach_bitmap(clip, record, fit);
    if (name != NULL)
        tfl_object_set_slot(clip, '9', 2, tfl_strdup(name));
    void* copy = tfl_malloc((int32_t)sizeof record);
    if (copy != NULL)
    {
        memcpy(copy, record, sizeof record);
        tfl_object_set_slot(clip, 'Q', 1, copy);
    }
    return 0;
}

int32_t tfl_mc_attach_bitmap(tfl_mc_id id, const char* name, int32_t fit)
{
    static const char kCaller[] = "XCd229cc000087";
    tfl_play_work* clip = tfl_mc_from_id(id, NULL);
    if (clip == NULL)
        return TFL_ERR_NOT_FOUND;
    access_frame f;
    tfl_access_enter(&f, clip->layer_id);
    int32_t r = 0;
    tfl_rect bounds;
    int fitted = (fit & 0xFF) != 0;
    if (fitted)
    {
        tfl_play_work_bounds(&bounds, clip, 0);
        if (bounds.xmin == bounds.xmax || bounds.ymin == bounds.ymax)
        {
            char text[64];
            tfl_report_warning(MODULE, "%s(MovieClip=%s, bitmap=%s, attach=TRUE) MovieClip size error(%gx%g)", kCaller,
                               tfl_play_work_name_text(clip, text, sizeof text), name != NULL ? name : "",
                               (double)(bounds.xmax - bounds.xmin), (double)(bounds.ymax - bounds.ymin));
            r = TFL_ERR_INVALID;
        }
    }
    if (r == 0)
        r = tfl_access_attach_bitmap(clip, name, NULL, fitted ? &bounds : NULL, kCaller);
    tfl_sys_bump_frame_counter();
    tfl_access_leave(&f);
    return r;
}

/* ---- Event manager record of a layer ---- */

typedef struct emanager_record
{
    char** names;
    int32_t name_count;
    uint8_t* listeners; /* entries of 32 bytes: three script values and one heap block */
    int32_t listener_count;
    void* loader;
} emanager_record;

void* tfl_layer_emanager_new(void)
{
    emanager_record* record = (emanager_record*)tfl_malloc((int32_t)sizeof(emanager_record));
    if (record != NULL)
        memset(record, 0, sizeof *record);
    return record;
}

void tfl_layer_emanager_free(void* p)
{
    emanager_record* record = (emanager_record*)p;
    if (record == NULL)
        return;
    for (int32_t i = 0; i < record->name_count; ++i)
        tfl_free(record->names[i]);
    tfl_free(record->names);
    record->names = NULL;
    record->name_count = 0;
    for (int32_t i = 0; i < record->listener_count; ++i)
    {
        uint8_t* entry = record->listeners + 32 * i;
        void* block;
        memcpy(&block, entry + 24, sizeof block);
        tfl_free(block);
        memset(entry, 0, 32);
    }
    tfl_free(record->listeners);
    record->listeners = NULL;
    record->listener_count = 0;
    memset(record, 0, sizeof *record);
}
