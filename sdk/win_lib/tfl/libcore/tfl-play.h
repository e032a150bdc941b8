/* What the player core uses of the display list, shapes and bitmaps, interpreters, built-in classes
   and player services: the play work record (one node of a layer's display list) and the
   operations the core calls. Until those parts are built, libcore/seam/ holds the least of each
   that the core needs; each stand-in says once in the log what it does not do. */
#ifndef TFL_PLAY_H
#define TFL_PLAY_H

#include "sdk/win_lib/tfl/libcore/tfl-internal.h"

OZV_EXTERN_C_BEGIN

/* An internal member slot of a play work: a key character and what it holds. */
typedef struct tfl_play_slot
{
    uint8_t key;
    uint8_t kind; /* 0 empty, 1 heap block owned by the slot, 2 heap text owned by the slot */
    uint16_t reserved;
    void* pointer;
} tfl_play_slot;

/* The first flag word. */
enum
{
    TFL_PW_STOPPED = 0x1,
    TFL_PW_UPDATE_DISABLED = 0x200, /* the frame update skips the clip */
    TFL_PW_DYNAMIC = 0x2,
    TFL_PW_REMOVED = 0x4,
    TFL_PW_REMOVED2 = 0x8,
    TFL_PW_LOADED_STREAM = 0x10,
    TFL_PW_NEW_THIS_TICK = 0x80,
    TFL_PW_HAS_BITMAP = 0x800,
    TFL_PW_MOUSE_ENABLED = 0x1000,
    TFL_PW_HIDDEN = 0x20000,
    TFL_PW_PROGRAM_TRANSFORM = 0x40000, /* the timeline leaves matrix and colour alone */
    TFL_PW_INSTANCE_NUMBERS = 0x400000,
    TFL_PW_LOADED_ROOT = 0x1000000,
    TFL_PW_NO_TIMELINE = 0x2000000,
    TFL_PW_NAMED = 0x4000000,
    TFL_PW_HOST_SHAPE = 0x10000000,
    TFL_PW_AS3 = 0x20000000,
    TFL_PW_SPRITE = 0x40000000
};

/* Change marks for the renderer in the work flags, set by the host's transform writes. */
enum
{
    TFL_PW_MARK_POSITION = 0x100,
    TFL_PW_MARK_SCALE = 0x200,
    TFL_PW_MARK_ROTATION = 0x400,
    TFL_PW_MARK_COLOR = 0x800
};

/* The second flag word: the switches the host sets through clip parameters. */
enum
{
    TFL_PW2_HOLD_AT_END = 0x1,
    TFL_PW2_PLAY_ONCE = 0x2,
    TFL_PW2_ONE_FRAME = 0x20, /* a deep go-to leaves this single-frame clip alone */
    TFL_PW2_FORCE_LOOP = 0x100,
    TFL_PW2_OFF_LIST = 0x80,
    TFL_PW2_COLOR = 0x8000000,
    TFL_PW2_3D = 0x10000000 /* carries a 4x4 transform */
};

#define TFL_DEPTH_SCRIPT_BASE 16384
#define TFL_DEPTH_REMOVED 12288
#define TFL_DEPTH_APPENDED 12289

typedef struct tfl_play_work
{
    uint32_t layer_id;
    uint16_t work_flags;
    uint16_t handler_needs;
    int16_t type;
    int16_t class_type;
    uint16_t ref_count;
    int16_t slot_count;
    tfl_play_slot* slots;
    uint32_t flags;
    uint32_t flags2;
    int32_t depth;
    const tfl_tag* character;
    void* projection;
    struct tfl_play_work* parent;
    struct tfl_play_work* first_child;
    struct tfl_play_work* prev_sibling;
    struct tfl_play_work* next_sibling;
    union
    {
        char* text;
        uint32_t number;
    } name;
    uint8_t name_first;
    uint8_t name_length8;
    uint16_t name_hash;
    uint16_t name_id;
    int8_t removal_countdown;
    uint8_t blend_mode;
    uint8_t effective_blend;
    int8_t wildcard_slot;
    uint8_t quad_mark;
    uint16_t clip_needs;
    uint16_t subtree_needs;
    uint16_t current_frame;
    int16_t level;
    int32_t clip_depth;
    float pivot[3];
    uint8_t matrix_identity;
    uint8_t has_pivot;
    uint8_t matrix_set;
    uint8_t rotations_stale;
    float matrix[16];
    float color_transform[8];
    uint16_t ratio;
    uint16_t next_init_action;
    int16_t loop_count;
    uint16_t placed_frame;
    uint16_t until_frame;
    int16_t pending_frame;
    float scale_x;
    float scale_y;
    float rotation_x;
    float rotation_y;
    float rotation_z;
    float skew;
    void* host_shape;
    int32_t filter_count;
    void* filters;
    int32_t stream;
    uint32_t handle;
    const void* clip_actions;
    const uint8_t* init_actions;
    void* frame_scripts;
    void* cameras;
    uint32_t name_owned; /* the name text is a heap copy */
} tfl_play_work;

/* The access frame of the host's movie-clip calls: the clip's layer and stream made current, the
   previous ones put back on leaving. */
typedef struct tfl_access_frame
{
    uint32_t stream;
    uint32_t layer;
} tfl_access_frame;
void tfl_access_enter(tfl_access_frame* f, uint32_t layer_id);
void tfl_access_leave(const tfl_access_frame* f);
/* A clip named "vud_dummy" (by name key and text). */
int tfl_access_is_wrapper(const tfl_play_work* w);

/* Timeline control shared by the host's operations and parameters. */
void tfl_mc_deep_play(tfl_play_work* clip, int play);
void tfl_mc_deep_goto(tfl_play_work* clip, int32_t frame);
tfl_play_work* tfl_mc_label_target(tfl_play_work* clip);
int32_t tfl_mc_find_label(tfl_play_work* clip, const char* label, int32_t* frame, const char* caller);

/* ---- Display list and timeline ---- */

void tfl_play_pool_init(void);
void tfl_play_pool_destroy(void);
const void* tfl_play_resolve_table(void);
tfl_play_work* tfl_play_work_new(void);
tfl_play_work* tfl_play_work_from_id(uint32_t id);
void tfl_play_work_release(tfl_play_work* work);
tfl_play_work* tfl_add_play_work_by_depth(tfl_play_work* container, int32_t depth);
tfl_play_work* tfl_play_work_find_child_by_depth(tfl_play_work* container, int32_t depth);
int32_t tfl_play_work_next_depth(tfl_play_work* container);
void tfl_play_work_set_depth(tfl_play_work* child, int32_t depth);
void tfl_play_work_remove_from_parent(tfl_play_work* child);
void tfl_play_work_register(tfl_play_work* work);
void tfl_play_work_set_name(tfl_play_work* work, const char* text, int copy);
void tfl_play_work_assign_instance_number(tfl_play_work* work);
const tfl_tag_table* tfl_play_work_get_tags(tfl_play_work* clip);
int32_t tfl_play_work_frame_count(tfl_play_work* clip);
void tfl_play_work_goto(tfl_play_work* clip, int32_t frame);
void tfl_play_work_goto_first(tfl_play_work* clip, int32_t zero);
void tfl_play_work_advance(tfl_play_work* root);
void tfl_play_work_draw(tfl_play_work* work);
void tfl_play_work_unload(tfl_play_work* clip);
void tfl_play_work_update_display_flags(tfl_play_work* clip);
void tfl_play_work_load_stream_id(tfl_play_work* clip, uint32_t stream_id);
void tfl_play_work_play(tfl_play_work* clip);
void tfl_play_work_stop(tfl_play_work* clip);
void tfl_play_work_bounds(tfl_rect* out, tfl_play_work* clip, int32_t mode);
tfl_play_work* tfl_play_work_hit_test(tfl_play_work* work, float x, float y);
void tfl_play_work_init_root(tfl_play_work* root);
void tfl_play_work_prepare_root(tfl_play_work* head);
void tfl_play_work_refresh_hit_areas(tfl_play_work* head);
void tfl_play_work_render_event(tfl_play_work* work);
/* The per-pass steps of a root work that the layer update calls, in its order. */
void tfl_play_work_step_first_frame(tfl_play_work* work);
void tfl_play_work_step_flags(tfl_play_work* work, uint32_t flag);
void tfl_play_work_mouse_events(tfl_play_work* work);
void tfl_play_work_key_events(tfl_play_work* work);
void tfl_play_work_button_step(tfl_play_work* work, uint32_t flags);
void tfl_play_work_move_drag(tfl_play_work* drag);
void tfl_play_work_pending_member_apply(tfl_play_work* work);
/* Name as text for messages and parameters. */
const char* tfl_play_work_name_text(const tfl_play_work* work, char* buffer, int32_t size);
/* The dotted path of a display object from its root ("_level0.a.b"), cut to size. */
const char* tfl_play_work_path(const tfl_play_work* work, char* buffer, int32_t size);
/* Name key of a word-padded name: first character, length, 16-bit hash. */
uint32_t tfl_name_key(const char* padded);
uint32_t tfl_play_work_key(const tfl_play_work* work);
const char* tfl_play_work_name(const tfl_play_work* work);
int32_t tfl_play_work_check_as_version(tfl_play_work* work);
void tfl_play_work_attach_bitmap(tfl_play_work* clip, const void* bitmap16, const tfl_rect* fit);
void tfl_play_work_world_matrix44(tfl_matrix44* out, const tfl_play_work* work);
void tfl_play_work_destroy_in_pool(tfl_play_work* work);
void* tfl_shape_sub_copy(const void* sub);
void tfl_shape_sub_release(void* sub);
const float* tfl_stage_matrix(const tfl_movie_work* layer);

/* Internal member slots. */
void* tfl_object_get_slot(tfl_play_work* work, uint8_t key);
int32_t tfl_object_set_slot(tfl_play_work* work, uint8_t key, uint8_t kind, void* pointer);
void tfl_object_remove_slot(tfl_play_work* work, uint8_t key);

/* Stage object of a layer. */
void tfl_stage_prepare(tfl_movie_work* layer);
void tfl_stage_draw(tfl_movie_work* layer);
void tfl_stage_frame_events(tfl_movie_work* layer);

/* Movie data set-up of tags the shape and bitmap code own. */
void tfl_image_tag_setup(tfl_data* ctx, tfl_tag* tag);
void tfl_shape_tag_setup(tfl_data* ctx, tfl_tag* tag);
void tfl_font_work_release(tfl_font_work* font);
int tfl_is_byte_swapped_data(const void* data);
void tfl_script_blocks_setup(tfl_data* ctx, const uint8_t* raw, const uint8_t* offsets, int32_t count);
void tfl_script_blocks_release(tfl_data* ctx);
void tfl_data_shape_work_release(void* work);

/* Render state (the display list's wrappers of the host calls). */
void tfl_render_init(void);
void tfl_render_shutdown(void);
void tfl_render_dump(void);
void tfl_render_frame_begin(void);
void tfl_render_frame_end(void);
void tfl_render_init_frame(void);
void tfl_render_finish_frame(void);
void tfl_render_set_priority(int32_t priority);
void tfl_render_set_mask(int32_t mode, int32_t level, const int32_t* rect4);
void tfl_render_set_draw_rect(const float* rect);
void tfl_render_set_blend(int32_t func);
void tfl_render_load_matrix(const float* m16);
void tfl_render_set_color_transform(const tfl_color_transform* ct);
void tfl_render_set_color(const float* rgba);
void tfl_render_draw_primitive(const void* vertices, int32_t count, int32_t kind, uint32_t vertex_flags,
                               uint32_t draw_value);
void tfl_render_projection_begin(int32_t width, int32_t height);
void tfl_render_projection_end(void);
void tfl_render_push_matrix(void);
void tfl_render_pop_matrix(void);
void tfl_render_apply_work_matrix(const tfl_play_work* work);
void tfl_render_set_hit_matrix(const float* m16);
void tfl_render_get_screen_size(int32_t* x, int32_t* y, int32_t* w, int32_t* h);
void tfl_render_get_near_far(float* near_plane, float* far_plane);
void tfl_render_recorder_install(const tfl_render_dispatch* fresh, tfl_render_dispatch* active);
void tfl_render_recorder_release(void);
void tfl_render_set_xml_write_hook(void* hook);
void tfl_render_set_load_variables_hook(void* hook);
void tfl_render_set_executor(void* executor);

/* Pools of records that other parts own. */
void tfl_object_pool_init(void);
void tfl_object_pool_destroy(void);
void tfl_object_property_pool_init(void);
void tfl_object_property_pool_destroy(void);
void tfl_class_pool_init(void);
void tfl_class_pool_destroy(void);
void tfl_function_pool_init(void);
void tfl_function_pool_destroy(void);
void tfl_abc_method_pool_init(void);
void tfl_abc_method_pool_destroy(void);
void tfl_shape_pool_init(void);
void tfl_shape_pool_destroy(void);
void tfl_bitmap_pool_init(void);
void tfl_bitmap_pool_destroy(void);

/* Interpreters and services. */
struct tfl_variant;
/* Calls an object's member by constant-string id with no arguments; 0 on success. */
int32_t tfl_object_call_member(void* object, void* context, uint16_t member_id, struct tfl_variant* result, int as3);
void tfl_interp_init(void);
int32_t tfl_vud_dummy_key_init(void);
uint32_t tfl_vud_dummy_key(void);
void tfl_frame_pass_begin(int repeated);
int tfl_layer_call_queue_pending(tfl_movie_work* layer);
void tfl_layer_run_call_queue(tfl_movie_work* layer);
void tfl_layer_call_queue_release(tfl_movie_work* layer);
void tfl_services_step(tfl_movie_work* layer);
void tfl_services_clear(void);
int32_t tfl_services_shutdown(int32_t* loaders, int32_t* local_connections, int32_t* key, int32_t* mouse,
                              int32_t* sound);
void tfl_services_frame(void);
void tfl_services_end_frame(void);
void tfl_services_dump(int32_t which);
void tfl_services_release_layer(tfl_movie_work* layer);
void tfl_xml_controller_set(void* record, int32_t flag);
void* tfl_xml_controller_new(void);

OZV_EXTERN_C_END

#endif
