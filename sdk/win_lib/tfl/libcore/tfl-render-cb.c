/* The player's dispatch table over the host callback table: every callback the host left empty is
   replaced by a stub that reports the missing member at each call and answers "nothing", so no call
   site tests for a missing callback. Also the check of a movie's data version against the host's
   data_version. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <string.h>

#define MODULE "render-cb"
#define MISSING(name) tfl_report_error(MODULE, "%s in tfl_render_params is not defined", name)

tfl_render_dispatch tfl_render_cb;
static const tfl_render_params* g_params;

static void stub_init_frame(void)
{
    MISSING("init_frame");
}
static void stub_finish_frame(void)
{
    MISSING("finish_frame");
}
static void stub_set_mask(int32_t mode, int32_t level, int32_t x, int32_t y, int32_t w, int32_t h)
{
    (void)mode, (void)level, (void)x, (void)y, (void)w, (void)h;
    MISSING("set_mask");
}
static void stub_set_priority(int32_t priority)
{
    (void)priority;
    MISSING("set_priority");
}
static void stub_set_draw_rect(const float* rect)
{
    (void)rect;
    MISSING("set_draw_rect");
}
static void stub_set_blend_func(int32_t func)
{
    (void)func;
    MISSING("set_blend_func");
}
static void stub_set_filter(int32_t kind, uint8_t on, const void* record)
{
    (void)kind, (void)on, (void)record;
    MISSING("set_filter");
}
static void stub_draw_shape(uint32_t id, const float* mul, const float* add, uint32_t value)
{
    (void)id, (void)mul, (void)add, (void)value;
    MISSING("draw_shape");
}
static void stub_draw_primitive(const void* v, int32_t n, const tfl_draw_params* p, uint32_t value)
{
    (void)v, (void)n, (void)p, (void)value;
    MISSING("draw_primitive");
}
static void stub_load_matrix(const float* m)
{
    (void)m;
    MISSING("load_matrix");
}
static void stub_load_matrix44(const float* m)
{
    (void)m;
    MISSING("load_matrix44");
}
static void stub_load_projection_matrix44(const float* m)
{
    (void)m;
    MISSING("load_projection_matrix44");
}
static void stub_get_screen_size(int32_t* x, int32_t* y, int32_t* w, int32_t* h)
{
    (void)x, (void)y, (void)w, (void)h;
    MISSING("get_screen_size");
}
static void stub_get_near_far(float* n, float* f)
{
    (void)n, (void)f;
    MISSING("get_near_far");
}
static uint8_t stub_get_bitmap_info(void* info, const char* name)
{
    (void)info, (void)name;
    MISSING("get_bitmap_info");
    return 0;
}
static uint8_t stub_get_shape_id(uint32_t* id, const char* name)
{
    (void)id, (void)name;
    MISSING("get_shape_id");
    return 0;
}
static uint8_t stub_get_shape_rect(uint32_t id, float* rect)
{
    (void)id, (void)rect;
    MISSING("get_shape_rect");
    return 0;
}
static int32_t stub_check_in_shape(uint32_t id, const float* point)
{
    (void)id, (void)point;
    MISSING("check_in_shape");
    return 0;
}
static void stub_sound_call(const char* name)
{
    (void)name;
    MISSING("sound_call");
}
static void stub_sound_stop(const char* name)
{
    (void)name;
    MISSING("sound_stop");
}
static void stub_sound_stop_all(void)
{
    MISSING("sound_stop_all");
}
static void stub_sound_volume(const char* name, float v)
{
    (void)name, (void)v;
    MISSING("sound_volume");
}
static void stub_sound_pan(const char* name, float p)
{
    (void)name, (void)p;
    MISSING("sound_pan");
}
static void stub_sound_fade(const char* name, float a, float b, float s)
{
    (void)name, (void)a, (void)b, (void)s;
    MISSING("sound_fade");
}
static int32_t stub_sound_check_calling(const char* name)
{
    (void)name;
    MISSING("sound_check_calling");
    return 0;
}
static void stub_mouse_disp(uint8_t show)
{
    (void)show;
    MISSING("mouse_disp");
}
static void stub_send_message(const char* text)
{
    (void)text;
    MISSING("send_message");
}
static void stub_get_property(const char* name)
{
    (void)name;
    MISSING("get_property");
}
static void stub_finish_property(const char* name)
{
    (void)name;
    MISSING("finish_property");
}
static const void* stub_get_tfl_source(const char* name)
{
    (void)name;
    MISSING("get_tfl_source");
    return NULL;
}
static int32_t stub_get_font_id(const char* name)
{
    (void)name;
    MISSING("get_font_id");
    return 0;
}
static uint8_t stub_get_font_info(int32_t id, void* info)
{
    (void)id, (void)info;
    MISSING("get_font_info");
    return 0;
}
static uint8_t stub_get_font_code_info(int32_t id, int32_t code, void* glyph)
{
    (void)id, (void)code, (void)glyph;
    MISSING("get_font_code_info");
    return 0;
}
static uint8_t stub_call_function(const char* name, struct property* args)
{
    (void)name, (void)args;
    MISSING("call_function");
    return 0;
}
static void flush_nothing(void)
{
}

#define TAKE(member) d.member = (p != NULL && p->member != NULL) ? p->member : stub_##member

int32_t tfl_render_set_params(const tfl_render_params* p)
{
    tfl_render_recorder_release();
    tfl_heap_set_callbacks(p);
    g_params = p;
    tfl_render_dispatch d;
    memset(&d, 0, sizeof d);
    TAKE(init_frame);
    TAKE(finish_frame);
    TAKE(set_mask);
    TAKE(set_priority);
    TAKE(set_draw_rect);
    TAKE(set_blend_func);
    TAKE(set_filter);
    TAKE(draw_shape);
    TAKE(draw_primitive);
    TAKE(load_matrix);
    TAKE(load_matrix44);
    TAKE(load_projection_matrix44);
    TAKE(get_screen_size);
    TAKE(get_near_far);
    TAKE(get_bitmap_info);
    TAKE(get_shape_id);
    TAKE(get_shape_rect);
    TAKE(check_in_shape);
    TAKE(sound_call);
    TAKE(sound_stop);
    TAKE(sound_stop_all);
    TAKE(sound_volume);
    TAKE(sound_pan);
    TAKE(sound_fade);
    TAKE(sound_check_calling);
    TAKE(mouse_disp);
    TAKE(send_message);
    TAKE(get_property);
    TAKE(finish_property);
    TAKE(get_tfl_source);
    TAKE(get_font_id);
    TAKE(get_font_info);
    TAKE(get_font_code_info);
    TAKE(call_function);
    d.flush = flush_nothing;
    if ((tfl_sys.options & 0x800) != 0 && p != NULL)
        tfl_render_recorder_install(&d, &tfl_render_cb);
    else
        tfl_render_cb = d;
    return 0;
}

#undef TAKE

const tfl_render_params* tfl_render_get_params(void)
{
    return g_params;
}

void tfl_render_flush(void)
{
    tfl_render_cb.flush();
}

int32_t tfl_render_sound_check_calling(const char* name)
{
    if (name == NULL)
        return 0;
    return tfl_render_cb.sound_check_calling(name);
}

uint8_t tfl_render_get_bitmap_info(void* info16, const char* name, int dashes)
{
    char base[128];
    tfl_path_module_name(base, sizeof base, name != NULL ? name : "");
    if (dashes && (tfl_sys.options & 0x40) == 0)
        for (char* c = base; *c != 0; ++c)
            if (*c == '_')
                *c = '-';
    return tfl_render_cb.get_bitmap_info(info16, base);
}

int32_t tfl_render_check_data_version(uint32_t version)
{
    if (g_params == NULL)
        return TFL_ERR_VERSION;
    if (version == 1 || version == 0x100)
        tfl_report_warning("tfl-render", "This is old data!!! Please re-convert data at new data version.");
    uint32_t accepted = g_params->data_version;
    switch (accepted)
    {
    case TFL_DATA_VERSION_1:
    case TFL_DATA_VERSION_100:
    case TFL_DATA_VERSION_200:
        return version == accepted ? 0 : TFL_ERR_VERSION;
    case TFL_DATA_VERSION_1_OR_100:
        return (version == 1 || version == 0x100) ? 0 : TFL_ERR_VERSION;
    case TFL_DATA_VERSION_100_OR_200:
        return (version == 0x100 || version == 0x200) ? 0 : TFL_ERR_VERSION;
    case TFL_DATA_VERSION_ANY:
        return 0;
    default:
        tfl_report_fatal("tfl-render", "unknown data_version specify %#08x", (unsigned)accepted);
        return 0;
    }
}
