/* The player core's own records and operations: system work, heap and pools, log, host dispatch,
   movie data index, streams and layers. Everything here runs on the player's one thread. */
#ifndef TFL_INTERNAL_H
#define TFL_INTERNAL_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "sdk/win_lib/tfl/include/tfl-def.h"

OZV_EXTERN_C_BEGIN

#define TFL_VERSION_TEXT "2.14.0"
#define TFL_REVISION_TEXT "r2529"
#define TFL_PLATFORM_TEXT "WINXP"
#define TFL_BUILD_TEXT "2014-06-11 13:34:59+9"

/* ---- Block allocator ---------------------------------------------------------------------- */

typedef struct tfl_allocator_chunk
{
    void* free_head;
    void* raw;
    uint8_t* base;
    uint32_t area_size;
    uint16_t element_size;
    uint16_t in_use;
    uint16_t padding;
    uint8_t log2_size;
    uint8_t owner_bytes;
} tfl_allocator_chunk;

typedef struct tfl_allocator
{
    uint16_t per_chunk;
    uint16_t element_size;
    uint16_t alignment;
    uint16_t frees;
    uint16_t capacity;
    uint16_t slots_in_use;
    uint8_t log2_per_chunk;
    uint8_t log2_size;
    const char* name;
    tfl_allocator_chunk* chunks;
} tfl_allocator;

void tfl_allocator_create(tfl_allocator* pool, int32_t element_size, int32_t per_chunk, int32_t alignment,
                          const char* name);
void* tfl_allocator_alloc(tfl_allocator* pool);
int32_t tfl_allocator_free(tfl_allocator* pool, void* element);
void tfl_allocator_destroy(tfl_allocator* pool);
/* The chunk slot whose element area holds the address, or -1. */
int32_t tfl_allocator_find_chunk(const tfl_allocator* pool, const void* address);
void tfl_allocator_init_all(void);
void tfl_allocator_destroy_all(void);
void tfl_allocator_trim_all(void);
void tfl_allocator_dump_all(void);
void tfl_allocator_mark_owners(uint8_t* flags);
int32_t tfl_allocator_expand_heap_info(void);
/* The named pools, in the order every pass over all of them visits them. */
enum
{
    TFL_POOL_OBJECT,
    TFL_POOL_OBJECT_PROPERTY,
    TFL_POOL_PLAY,
    TFL_POOL_CLASS,
    TFL_POOL_FUNCTION,
    TFL_POOL_SHAPE,
    TFL_POOL_BITMAP,
    TFL_POOL_ABC_METHOD,
    TFL_POOL_COUNT
};
tfl_allocator* tfl_pool(int which);

/* ---- Player heap -------------------------------------------------------------------------- */

typedef struct tfl_mem_item
{
    int32_t owner;
    int32_t size;
    void* address;
} tfl_mem_item;

typedef struct tfl_mem_owner
{
    uint32_t stream_id;
    uint32_t layer_id;
    char names[24];
} tfl_mem_owner;

void tfl_heap_reset(void);
void tfl_heap_set_callbacks(const tfl_render_params* params);
void tfl_heap_init(void);
void tfl_heap_destroy(void);
int32_t tfl_heap_end(void);
void* tfl_host_malloc(int32_t size);
void tfl_host_free(void* block);
void* tfl_malloc(int32_t size);
void* tfl_realloc(void* block, int32_t size);
void tfl_free(void* block);
char* tfl_strdup(const char* text);
char* tfl_strdup_padded(const char* text);
void tfl_heap_set_tracking(uint8_t on);
int tfl_heap_is_tracking(void);
tfl_allocator* tfl_heap_small(int index);
/* The small-block heap that holds the pointer, or -1 for a host block. */
int tfl_heap_owner_of(const void* block);
/* Tracking tables (memory debugging): their storage comes from the saved host callbacks. */
tfl_mem_item* tfl_heap_items(int32_t* count);
void tfl_heap_set_items(tfl_mem_item* items, int32_t count);
void* tfl_heap_saved_realloc(void* block, int32_t size);
void tfl_heap_saved_free(void* block);

/* ---- Memory debugging --------------------------------------------------------------------- */

int32_t tfl_mem_owner_find(uint32_t stream_id, uint32_t layer_id);
int32_t tfl_mem_owner_add(const tfl_mem_owner* owner);
void tfl_mem_owner_rename_stream(uint32_t stream_id, const char* name);
void tfl_mem_owner_describe(char* buffer, int32_t size, const tfl_mem_owner* owner);
const tfl_mem_owner* tfl_mem_owner_get(int32_t index);
int32_t tfl_mem_owner_count(void);
void tfl_mem_compact(void);
void tfl_mem_analyze(void);
void tfl_memory_debug(void);
void tfl_mem_end(void);

/* ---- Log and reports ---------------------------------------------------------------------- */

void tfl_log_boot(void);
int32_t tfl_log_reset(void);
int32_t tfl_log_shutdown(void);
void tfl_log_forget_warnings(void);
void tfl_log_set_hook(int32_t level, tfl_log_hook hook);
void tfl_log_set_mask(uint32_t clear_bits, uint32_t set_bits);
void tfl_log_apply_layer_mask(uint32_t verbose_state);
uint32_t tfl_log_mask(void);
uint32_t tfl_log_effective_mask(void);
const char* tfl_log_remembered(int32_t index);

void tfl_log_info(const char* module, const char* format, ...);
void tfl_log_warning(const char* module, const char* format, ...);
void tfl_report_warning(const char* module, const char* format, ...);
void tfl_report_error(const char* module, const char* format, ...);
void tfl_report_fatal(const char* module, const char* format, ...);
void tfl_report_throw(const char* error_text, const char* stack_text);
void tfl_trace(const char* text);

void tfl_error_stack_set_path(const char* path);
void tfl_error_stack_set_line(int16_t line);
char* tfl_error_stack_text(void);
void tfl_trace_flags_set(uint32_t bits);
void tfl_trace_flags_clear(uint32_t bits);
uint32_t tfl_trace_flags_get(void);
void tfl_stream_refresh_current(void);

typedef struct tfl_action_data
{
    uint16_t index;
    uint8_t pops;
    int8_t change;
    const char* name;
} tfl_action_data;
const tfl_action_data* tfl_action_data_get(int32_t code);
const char* tfl_tag_code_name(int32_t code);

/* ---- Host dispatch ------------------------------------------------------------------------ */

typedef struct tfl_render_dispatch
{
    void (*init_frame)(void);
    void (*finish_frame)(void);
    void (*set_mask)(int32_t mode, int32_t level, int32_t x, int32_t y, int32_t width, int32_t height);
    void (*set_priority)(int32_t priority);
    void (*set_draw_rect)(const float* rect);
    void (*set_blend_func)(int32_t func);
    void (*set_filter)(int32_t kind, uint8_t on, const void* record);
    void (*draw_shape)(uint32_t shape_id, const float* mul, const float* add, uint32_t draw_value);
    void (*draw_primitive)(const void* vertices, int32_t count, const tfl_draw_params* params, uint32_t draw_value);
    void (*load_matrix)(const float* m6);
    void (*load_matrix44)(const float* m16);
    void (*load_projection_matrix44)(const float* m16);
    void (*get_screen_size)(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
    void (*get_near_far)(float* near_plane, float* far_plane);
    uint8_t (*get_bitmap_info)(void* info16, const char* name);
    uint8_t (*get_shape_id)(uint32_t* shape_id, const char* name);
    uint8_t (*get_shape_rect)(uint32_t shape_id, float* rect);
    int32_t (*check_in_shape)(uint32_t shape_id, const float* point);
    void (*sound_call)(const char* name);
    void (*sound_stop)(const char* name);
    void (*sound_stop_all)(void);
    void (*sound_volume)(const char* name, float volume);
    void (*sound_pan)(const char* name, float pan);
    void (*sound_fade)(const char* name, float start, float end, float seconds);
    int32_t (*sound_check_calling)(const char* name);
    void (*mouse_disp)(uint8_t show);
    void (*send_message)(const char* text);
    void (*get_property)(const char* name);
    void (*finish_property)(const char* name);
    const void* (*get_tfl_source)(const char* name);
    int32_t (*get_font_id)(const char* name_and_height);
    uint8_t (*get_font_info)(int32_t font_id, void* info);
    uint8_t (*get_font_code_info)(int32_t font_id, int32_t code, void* glyph);
    uint8_t (*call_function)(const char* name, struct property* args);
    void (*flush)(void);
} tfl_render_dispatch;

extern tfl_render_dispatch tfl_render_cb;
int32_t tfl_render_set_params(const tfl_render_params* params);
const tfl_render_params* tfl_render_get_params(void);
int32_t tfl_render_check_data_version(uint32_t version);
void tfl_render_flush(void);
/* A missing sound name answers "not playing" without asking the host. */
int32_t tfl_render_sound_check_calling(const char* name);
/* The base name of a bitmap's name asked of the host; underscores become dashes on request unless
   player option 0x40 is set. */
uint8_t tfl_render_get_bitmap_info(void* info16, const char* name, int dashes);

/* ---- System work -------------------------------------------------------------------------- */

struct tfl_stream_slot;
struct tfl_movie_work;
struct tfl_data;

enum
{
    TFL_PENDING_ALL_STREAMS = 0x1,
    TFL_PENDING_BATCH = 0x2,
    TFL_PENDING_KEEP_TABLE = 0x4,
    TFL_PENDING_STREAMS = 0x8,
    TFL_PENDING_LAYERS = 0x10
};

typedef struct tfl_sys_work
{
    void* local_connections;
    struct tfl_stream_slot** streams;
    struct tfl_movie_work** layers;
    struct tfl_movie_work** once_layers;
    int16_t layer_count;
    int16_t once_layer_count;
    uint32_t options;
    uint8_t error_mode;
    int8_t new_group;
    uint8_t xml_controller_default;
    uint16_t serial;
    uint16_t frame_counter;
    int16_t stream_count;
    int16_t once_in_use;
    int32_t mouse_x;
    int32_t mouse_y;
    int32_t mouse_buttons;
    int32_t mouse_wheel;
    uint32_t pending;
    uint32_t valid_versions[4];
    uint32_t current_stream;
    uint32_t current_layer_id;
    struct tfl_movie_work* current_layer;
    float curve_tolerance;
    int32_t owner_cache;
    char source_name[64];
    uint8_t in_update;
} tfl_sys_work;

extern tfl_sys_work tfl_sys;

void tfl_sys_set_defaults(void);
const char* tfl_version_text(void);
/* Increments the frame counter, 0xFFFF being followed by 1. */
void tfl_sys_bump_frame_counter(void);
uint16_t tfl_sys_next_serial(void);

/* ---- Movie data (converted "2LT" blocks) -------------------------------------------------- */

enum
{
    TFL_TAG_TFL_IMAGE = 100,
    TFL_TAG_TFL_DEFINE_SOUND = 101,
    TFL_TAG_TFL_SOUND_STREAM_BLOCK = 102,
    TFL_TAG_TFL_DEFINE_FONT = 103,
    TFL_TAG_TFL_DEFINE_SHAPE = 104,
    TFL_TAG_VUD_PLACE_OBJECT = 110,
    TFL_TAG_VUD_PLACE_CAMERA = 111,
    TFL_TAG_DEFINE_FONT = 120,
    TFL_TAG_DEFINE_SPRITE = 121,
    TFL_TAG_DO_ACTION = 122,
    TFL_TAG_DEFINE_BUTTON = 123,
    TFL_TAG_DEFINE_BUTTON_SOUND = 124,
    TFL_TAG_DEFINE_TEXT = 125,
    TFL_TAG_DEFINE_EDIT_TEXT = 126,
    TFL_TAG_PLACE_OBJECT = 127,
    TFL_TAG_REMOVE_OBJECT = 128,
    TFL_TAG_START_SOUND = 129,
    TFL_TAG_DEFINE_MORPH_SHAPE = 130,
    TFL_TAG_IMAGE = 131,
    TFL_TAG_SHAPE = 132,
    TFL_TAG_SOUND = 133,
    TFL_TAG_VIDEO = 134,
    TFL_TAG_PLACE_CAMERA = 136,
    TFL_TAG_SCALING_GRID = 137
};

/* Header flags of version-2 data. */
enum
{
    TFL_HEADER_BACKGROUND = 0x1,
    TFL_HEADER_FIXED_RATE = 0x2,
    TFL_HEADER_INIT_ACTIONS = 0x4,
    TFL_HEADER_AS3 = 0x8,
    TFL_HEADER_SYMBOLS = 0x10,
    TFL_HEADER_SCRIPT_BLOCKS = 0x20,
    TFL_HEADER_VUD_PATH_A = 0x40,
    TFL_HEADER_VUD_PATH_B = 0x80,
    TFL_HEADER_SCRIPT_COUNT = 0x100,
    TFL_HEADER_EXTRA_PAIR = 0x200
};

#define TFL_MAGIC_V2 0x544C3200u
#define TFL_MAGIC_V2_MASK 0x7F7F7F00u
#define TFL_HEADER_SIZE 56u
#define TFL_TAG_BLOCK_HEADER_SIZE 40u
/* The value that scrambles byte 0 of a stored string buffer; byte i adds B + i. */
#define TFL_STRING_SCRAMBLE_BASE 0xA7u
/* Frame rates above this are taken as this (movie data of our compiler never comes near it). */
#define TFL_MAX_FRAME_RATE 1000.0f

typedef struct tfl_tag
{
    uint32_t word; /* bit 0 in use (import entries), bits 1..10 code, bits 11..31 data length */
    const uint8_t* data;
    void* work;
} tfl_tag;

#define TFL_TAG_CODE(t) ((int32_t)(((t)->word >> 1) & 0x3FFu))
#define TFL_TAG_LENGTH(t) ((t)->word >> 11)
#define TFL_TAG_IN_USE 0x1u

typedef struct tfl_tag_table
{
    uint32_t reserved;
    uint32_t count;
    tfl_tag* tags;
    const uint8_t* block;
} tfl_tag_table;

typedef struct tfl_import_entry
{
    int32_t stream_id;
    uint16_t local_id;
    tfl_tag tag;
} tfl_import_entry;

typedef struct tfl_sprite_work
{
    uint32_t flags; /* bit 0: wildcard export */
    uint32_t reserved;
    const uint8_t* grid;
    tfl_tag_table table;
} tfl_sprite_work;

typedef struct tfl_font_glyph
{
    uint16_t reserved;
    uint16_t code;
    uint32_t reserved2;
} tfl_font_glyph;

typedef struct tfl_font_work
{
    uint16_t reserved;
    uint16_t glyph_count;
    uint16_t font_id;
    uint16_t reserved2;
    const char* names[2];
    const uint8_t* data;
    tfl_font_glyph* glyphs;
} tfl_font_work;

typedef struct tfl_known_string
{
    uint16_t ref;
    uint16_t id;
} tfl_known_string;

typedef struct tfl_id_pair
{
    uint32_t id;
    uint32_t index;
} tfl_id_pair;

typedef struct tfl_runtime_name
{
    char* name;
    uint32_t id;
} tfl_runtime_name;

enum
{
    TFL_DATA_REMOVE_REQUESTED = 0x1,
    TFL_DATA_WARNINGS = 0x2,
    TFL_DATA_VISITED = 0x4,
    TFL_DATA_SORTED_SYMBOLS = 0x8
};

typedef struct tfl_data
{
    uint8_t magic[4];
    uint32_t header_word;
    float frame_rate;
    uint16_t version;
    uint32_t stream_id;
    uint8_t flags;
    int8_t group;
    uint16_t share_count;
    uint16_t import_sources;
    uint16_t import_assets;
    uint16_t id_count;
    uint16_t runtime_name_count;
    uint16_t known_count;
    uint16_t known_capacity;
    uint16_t script_block_count;
    uint16_t extra[2];
    int32_t* source_ids;
    tfl_import_entry* imports;
    tfl_id_pair* id_pairs;
    uint32_t* id_direct;
    uint32_t id_direct_count;
    uint32_t largest_id;
    tfl_runtime_name* runtime_names;
    const uint8_t* init_actions;
    tfl_tag_table tags;
    char* name;
    const uint8_t* raw;
    tfl_known_string* known;
    void* script_blocks;
    const uint8_t* symbols;
    void* shape_work[2];
    struct
    {
        uint8_t kind;
        const tfl_tag_table* table;
        void* sorted;
    } label_cache;
    /* Read from the header at set-up; the block is used only within size. */
    uint32_t size;
    uint32_t header_flags;
    uint16_t stage[4]; /* left, right, top, bottom */
    int32_t frame_count;
    uint32_t background;
    const uint8_t* strings;
    uint32_t strings_size;
    const uint8_t* script_offsets;
    uint8_t depth;
} tfl_data;

int tfl_is_data(const void* data);
void tfl_data_init(tfl_data* ctx);
int32_t tfl_data_setup(tfl_data* ctx, const uint8_t* raw);
int32_t tfl_data_setup_v2(tfl_data* ctx, const uint8_t* raw);
int32_t tfl_tag_table_setup(tfl_data* ctx, tfl_tag_table* table, const uint8_t* block);
uint16_t tfl_tag_get_id(const tfl_tag* tag);
int32_t tfl_tag_id_list_add(tfl_data* ctx, uint32_t capacity, uint32_t id, uint32_t index);
void tfl_tag_table_release(tfl_tag_table* table);
void tfl_data_release(tfl_data* ctx);
/* The NUL-terminated text at a plain byte offset of the string buffer, or null when it does not
   lie whole inside the buffer. */
const char* tfl_data_string(const tfl_data* ctx, uint32_t offset);
/* The same for a coded reference (bits 0..1 are bits 16..17 of the offset). */
const char* tfl_data_string_coded(const tfl_data* ctx, uint16_t ref);
uint32_t tfl_data_coded_offset(uint16_t ref);
/* The constant-string id of the buffer string at a coded reference, 1 when it is not known. */
uint16_t tfl_data_known_id(const tfl_data* ctx, uint16_t ref);
int tfl_data_is_as3(const tfl_data* ctx);
/* Frame count of a tag table's block (1 when it has none). */
int32_t tfl_tag_table_frame_count(const tfl_tag_table* table);
int32_t tfl_data_change_byte_order(void* data, const uint16_t* info);
int32_t tfl_data_change_byte_order_sized(void* data, uint32_t size, const uint16_t* info);

/* Lookups over the tables (the display list's). */
const tfl_tag* tfl_find_tag_by_id(const tfl_data* ctx, uint32_t id);
uint32_t tfl_find_id_by_name(const tfl_data* ctx, const char* name);

/* Import resolution. */
int32_t tfl_set_import_asset(tfl_data* ctx);
int32_t tfl_recheck_import_asset(uint32_t stream_id, const tfl_tag* tag);
int32_t tfl_import_assets_search_tag(uint32_t stream_id, const char* name, const tfl_tag** out_tag,
                                     uint32_t* out_stream);
int32_t tfl_import_assets_search_tag_recursion_core(uint32_t stream_id, const char* name, const tfl_tag** out_tag,
                                                    uint32_t* out_stream);

/* ---- Streams ------------------------------------------------------------------------------ */

enum
{
    TFL_SLOT_MARKED = 0x1,
    TFL_SLOT_CONSTRUCTING = 0x2
};

typedef struct tfl_stream_slot
{
    int8_t group;
    uint8_t state;
    uint32_t id;
    const uint8_t* data;
    uint32_t size;
    tfl_data* ctx;
    const char* pending_name;
} tfl_stream_slot;

tfl_data* tfl_stream_get_data(uint32_t stream_id, const char* caller);
int32_t tfl_stream_destroy_sys(uint32_t stream_id);
void tfl_check_stream_work(void);
int32_t tfl_stream_clear_visited(void);
tfl_stream_slot* tfl_stream_slot_of(uint32_t stream_id);
const char* tfl_stream_report_name(uint32_t stream_id);
/* The stream of that name, loaded through the host when missing; 0 for none. */
uint32_t tfl_stream_load_by_name(const char* name, int32_t script_kind);
/* The layer that refers to the stream (skipping one layer id), or null. */
struct tfl_movie_work* tfl_stream_find_referrer(uint32_t stream_id, uint32_t skip_layer);
/* Releases and frees every stream at shutdown. */
void tfl_stream_shutdown(void);
void tfl_stream_table_create(void);
int32_t tfl_label_compare_base(const char* base);
int tfl_label_compare(const void* name, const void* element);

/* ---- Layers ------------------------------------------------------------------------------- */

struct tfl_play_work;

enum
{
    TFL_LAYER_STATE_DISPLAYABLE = 0x1,
    TFL_LAYER_STATE_MOUSE = 0x4,
    TFL_LAYER_STATE_BACKGROUND = 0x20,
    TFL_LAYER_STATE_PAUSED = 0x40,
    TFL_LAYER_STATE_IGNORE_BUTTONS = 0x80,
    TFL_LAYER_STATE_FRAME_MASK = 0x100,
    TFL_LAYER_STATE_CLIP = 0x800,
    TFL_LAYER_STATE_FRAME_UNMASK = 0x1000,
    TFL_LAYER_STATE_LOOPED = 0x40000000u,
    TFL_LAYER_STATE_COMPLETE = 0x80000000u,
    TFL_LAYER_STATE_DEFAULT = 0x1000001Fu
};

enum
{
    TFL_LAYER_TRACE = 0x4,
    TFL_LAYER_STOPPED = 0x8,
    TFL_LAYER_ERASED = 0x10,
    TFL_LAYER_CODEPAGE = 0x20,
    TFL_LAYER_MOUSE_SET = 0x40,
    TFL_LAYER_USES_44 = 0x80,
    TFL_LAYER_INVALIDATED = 0x100,
    TFL_LAYER_NO_INPUT = 0x200,
    TFL_LAYER_NO_FRAME_MASK = 0x400,
    TFL_LAYER_CONSTRUCTING = 0x800,
    TFL_LAYER_CLEARING = 0x1000,
    TFL_LAYER_DESTROY_PENDING = 0x2000,
    TFL_LAYER_3D = 0x4000,
    TFL_LAYER_PASS_15 = 0x8000,
    TFL_LAYER_HIT_TEST = 0x10000,
    TFL_LAYER_MOUSE_EVENTS = 0x20000,
    TFL_LAYER_KEY_EVENTS = 0x40000,
    TFL_LAYER_FIRST_FRAME = 0x40000,
    TFL_LAYER_LIST_CHANGED = 0x80000,
    TFL_LAYER_AS3 = 0x100000
};

typedef struct tfl_movie_work
{
    uint32_t state;
    int32_t stream_id;
    uint32_t flags;
    uint16_t priority;
    uint16_t group;
    uint32_t render_flags;
    uint32_t verbose_state;
    uint32_t layer_id;
    int32_t frame_count;
    uint16_t stage_width;
    uint16_t stage_height;
    int8_t stream_group;
    float speed;
    float frame_rate;
    int32_t absolute_frame;
    int32_t frame_changes;
    uint16_t quality;
    uint16_t stage_align;
    uint16_t scale_mode;
    int16_t pending_graphics_count;
    uint32_t random_seed;
    uint64_t creation_time;
    float matrix[16];
    float clip_rect[4]; /* left, right, top, bottom */
    tfl_color_transform* color_transform;
    uint32_t background;
    struct property* tree;
    struct property_node* root_node;
    struct
    {
        uint32_t stream_id;
        void* record;
    } app_domain;
    void* stage;
    struct tfl_play_work* root;
    struct tfl_play_work** pending_graphics;
    char* name;
    /* Frame update. */
    float elapsed;
    float accumulator;
    int8_t step_direction;
    uint8_t hit_refresh_pending;
    int16_t mouse_x;
    int16_t mouse_y;
    int16_t mouse_buttons;
    int16_t mouse_wheel;
    int16_t prev_mouse_x;
    int16_t prev_mouse_y;
    int16_t prev_mouse_buttons;
    struct tfl_play_work* under_mouse;
    struct tfl_play_work* prev_under_mouse;
    struct tfl_play_work* drag;
    struct tfl_play_work** deferred_release;
    int32_t deferred_release_count;
    void* call_queue;
    /* Per-layer records of other services, made on first use. */
    char* second_text;
    char* last_error;
    char* last_error_stack;
    void* singleton_366;
    void** class_objects;
    int16_t class_object_count;
    void* object_class;
    void* emanager;
    void* xml_controller;
    void* tweener;
    void* text_work;
    void* xml_loader;
    void* loader_info;
    void* filters;
    void* timer;
    void* motion;
    uint16_t instance_counter;
} tfl_movie_work;

int32_t tfl_layer_check_id_core(uint32_t layer_id);
tfl_movie_work* tfl_layer_from_id(uint32_t layer_id);
void tfl_set_current_layer(uint32_t layer_id);
void tfl_set_current_layer_and_stream(uint32_t layer_id);
uint32_t tfl_get_current_layer(void);
const char* tfl_current_source_name(void);
int32_t tfl_mem_owner_current(void);
void tfl_layer_clear(tfl_movie_work* layer);
void tfl_layer_reset_record(tfl_movie_work* layer);
void tfl_layer_free_record(tfl_movie_work* layer);
void tfl_layer_trim_table(void);
int32_t tfl_layer_get_property(uint32_t layer_id, struct property** tree, struct property_node** root);
int32_t tfl_layer_get_matrix44_local(float* m16);
int32_t tfl_layer_get_root_matrix_in44(float* m16);
int32_t tfl_layer_get_root_matrix44(float* m16);
int32_t tfl_set_complete(uint32_t layer_id, uint16_t action_id, const char* action_text);
int32_t tfl_layer_set_frame_end(uint32_t layer_id);
int32_t tfl_layer_detach_root(struct tfl_play_work* work);
float tfl_layer_random(void);
int32_t tfl_layer_add_graphics_pending(struct tfl_play_work* work);
void tfl_layer_check_draw(void);
struct tfl_play_work* tfl_layer_make_level(int32_t level);
void tfl_layer_set_verbose_state(uint32_t layer_id, uint32_t clear_bits, uint32_t set_bits, int32_t* result);
void* tfl_get_local_connections(void);
void tfl_set_local_connections(void* list);
float tfl_get_curve_tolerance(void);
void tfl_layer_shutdown(void);

/* Layer settings and queries (on the current layer). */
int32_t tfl_layer_play_work_count(void);
void tfl_layer_play_work_push_front(struct tfl_play_work* work);
int32_t tfl_layer_play_work_push_back(struct tfl_play_work* work);
int32_t tfl_layer_play_work_add_root(struct tfl_play_work* work);
void* tfl_layer_get_class_object(int32_t class_id, int32_t version, int create);
void* tfl_layer_make_class_object(int32_t class_id, int32_t version, void* temporary);
void* tfl_layer_get_global_object(int create);
void* tfl_layer_get_emanager(int create);
void* tfl_layer_get_xml_controller(int create);
void* tfl_layer_get_text_work(void);
void* tfl_layer_get_object_class(uint32_t layer_id);
void* tfl_layer_get_object_class_real(uint32_t layer_id);
void tfl_layer_detach_object(struct tfl_play_work* object);
int32_t tfl_layer_layer_check_attribute(uint32_t layer_id, uint32_t mask);
int32_t tfl_layer_get_mouse(int32_t* x, int32_t* y, int32_t* buttons);
void tfl_layer_get_mouse_change(int32_t* dx, int32_t* dy, int32_t* pressed, int32_t* released, int32_t* wheel);
void tfl_layer_get_mouse_local(tfl_point* out);
int tfl_layer_is_mouse_in_stage(void);
struct tfl_play_work* tfl_layer_hit_test_mouse(struct tfl_play_work* object);
int16_t tfl_layer_get_stage_width(void);
int16_t tfl_layer_get_stage_height(void);
float tfl_layer_get_frame_rate(void);
void tfl_layer_set_frame_rate(float rate);
uint16_t tfl_layer_get_stage_align(void);
void tfl_layer_set_stage_align(uint16_t id);
uint16_t tfl_layer_get_stage_scale_mode(void);
void tfl_layer_set_stage_scale_mode(uint16_t id);
void tfl_layer_set_3d(int on);
void tfl_layer_invalidate(void);
int tfl_layer_is_invalidated(void);
int tfl_layer_is_under_construction(void);
int tfl_layer_is_being_cleared(void);
int tfl_layer_is_as3(void);
void tfl_layer_refresh_hit_areas(void);
void tfl_layer_track_frame(tfl_movie_work* layer, uint16_t frame);
void tfl_layer_set_error(const char* text);

/* ---- Frame update ------------------------------------------------------------------------- */

void tfl_run_deferred_stream_destruction(void);
void tfl_update_layer(tfl_movie_work* layer, float seconds);
void tfl_layer_teardown_services(tfl_movie_work* layer);
int32_t tfl_update_layers_updated(void);
int32_t tfl_update_layers_hit_tested(void);

/* ---- Movie clips -------------------------------------------------------------------------- */

struct tfl_play_work* tfl_mc_from_id(uint32_t id, const char* caller);
void tfl_mc_init(void);
void* tfl_layer_emanager_new(void);
void tfl_layer_emanager_free(void* record);

/* ---- Constant strings (ids of the player's built-in texts) -------------------------------- */

void tfl_string_def_init(void);
/* The text of an id; ids below 256 and ids no group holds (reported) give "unknown". */
const char* tfl_string_def_get(uint16_t id);
const char* tfl_string_def_unknown_text(void);
const char* tfl_string_def_root_text(void);
const char* tfl_string_def_parent_text(void);
int tfl_string_def_is_event_name(uint32_t id);
int tfl_string_def_is_global_function(uint32_t id);
int tfl_string_def_is_class_name(uint32_t id);
/* The id of a name, 0 when none: "_" names of up to 15 characters first among the movie-clip
   property names ignoring case, then every other text exactly. */
uint16_t tfl_const_string_id(const char* name);
/* kind 0 any, 2 the ActionScript 1/2 libraries, 3 the ActionScript 3 libraries. */
int tfl_string_def_is_library_name(const char* name, uint16_t id, int32_t kind);

enum
{
    TFL_STR_ROOT = 289,
    TFL_STR_PARENT = 290,
    TFL_STR_ERASE = 538,
    TFL_STR_NO_SCALE = 575,
    TFL_STR_EMPTY = 595,
    TFL_STR_UNKNOWN_NAME = 614,
    TFL_STR_VUD_DUMMY = 615,
    TFL_STR_UNKNOWN = 661,
    TFL_STR_STOP = 1088,
    TFL_STR_PLAY = 1089,
    TFL_STR_HIGH = 1807
};

/* ---- Padded texts ------------------------------------------------------------------------- */

/* Length of a word-padded text, read four bytes at a time. */
int32_t tfl_str32_len(const char* text);
/* Word-wise equality of two word-padded texts. */
int tfl_str32_equal(const char* a, const char* b);
/* The text word-padded in place when possible, else copied into buffer (size bytes) or the heap;
   *owned is set when the result must be freed. */
const char* tfl_str32_prepare(const char* text, char* buffer, int32_t size, int* owned);
/* The base name of a path: after the last '/' and '\\', cut at the last '.', zero-filled to size. */
void tfl_path_module_name(char* out, int32_t size, const char* path);

/* Checks that a literal is padded (fatal report otherwise) and returns it. */
const char* tfl_str32_get_from_str(const char* text);
int32_t tfl_str32_pad(char* text);
int32_t tfl_str32_len_aligned(const char* text);
/* Copies return the end of the padded result (a multiple of 4), or the size when cut; with a result
   pointer a text that does not fit moves to a new heap block the caller owns. */
int32_t tfl_str32_copy(char* dst, const char* src, int32_t size, char** result);
int32_t tfl_str32_copy_assembled(char* dst, const char* src, int32_t size, char** result);
int32_t tfl_str32_copy_padded(char* dst, const char* src, int32_t size, char** result);
int32_t tfl_str32_copy_n(char* dst, const char* src, int32_t size, int32_t max_length, char** result);
int32_t tfl_str32_copy_padded_n(char* dst, const char* src, int32_t size, int32_t max_length, char** result);
int32_t tfl_str32_append_at(char* dst, int32_t position, const char* src, int32_t limit);
int32_t tfl_str32_append_padded_at(char* dst, int32_t position, const char* src, int32_t limit);
int32_t tfl_str32_append_n_at(char* dst, int32_t position, const char* src, int32_t limit, int32_t max_length);
int32_t tfl_str32_cat_padded(char* dst, const char* src, int32_t limit);
int32_t tfl_str32_cat(char* dst, const char* src, int32_t limit);
char* tfl_str32_copy_lower(char* dst, const char* src, int32_t size);
char* tfl_str32_copy_upper(char* dst, const char* src, int32_t size);
int32_t tfl_str32_format_float(char* buffer, int32_t size, float value);

/* UTF-8 by character (lead bytes announce 1, 2 or 3 bytes; walks end at the terminator). */
uint32_t tfl_utf8_pack(uint32_t code);
uint32_t tfl_utf8_unpack(uint32_t packed);
int32_t tfl_utf8_length(const char* text);
int32_t tfl_utf8_char_size(const char* lead);
const char* tfl_utf8_char_at(const char* text, int32_t position);
uint32_t tfl_utf8_char_code(const char* lead);
char* tfl_utf8_put_char(uint32_t packed, char* dst, int32_t size);
char* tfl_utf8_substring(const char* text, int32_t start, int32_t end, char* dst, int32_t position, int32_t size);
int32_t tfl_utf8_index_of(int32_t* result, const char* text, const char* pattern);
int32_t tfl_utf8_last_index_of(int32_t* result, const char* text, const char* pattern, int32_t last);
int32_t tfl_utf8_change_case(const char* src, char* dst, int32_t size, uint8_t upper);
int tfl_utf8_is_xml_name(const char* text);

/* ---- Frame labels and export names -------------------------------------------------------- */

typedef struct tfl_label_result
{
    const char* name;
    uint16_t id;
    uint8_t reserved;
} tfl_label_result;

const char* tfl_get_tag_name_by_index(const tfl_data* ctx, int32_t index);
int32_t tfl_find_label_frame(int32_t* frame, const tfl_data* ctx, const tfl_tag_table* table, const char* name,
                             int32_t first, int32_t count);
int32_t tfl_find_script_label_frame(int32_t* frame, const tfl_data* ctx, const tfl_tag_table* table,
                                    const char* name, int32_t first, int32_t count);
/* Labels by index count in frame order. */
int32_t tfl_get_label_by_index(const char** name, int32_t* frame, tfl_data* ctx, const tfl_tag_table* table,
                               int32_t index);
int32_t tfl_get_script_label_by_index(const char** name, int32_t* frame, tfl_data* ctx, const tfl_tag_table* table,
                                      int32_t index);
int32_t tfl_get_label_at_frame(const tfl_data* ctx, const tfl_tag_table* table, int32_t frame, tfl_label_result* out);
int32_t tfl_get_label_at_frame_sorted(const tfl_data* ctx, const tfl_tag_table* table, int32_t frame,
                                      tfl_label_result* out);
int32_t tfl_get_frame_label(const tfl_data* ctx, const tfl_tag_table* table, int32_t frame, tfl_label_result* out);

OZV_EXTERN_C_END

#endif
