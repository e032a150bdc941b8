/* The Flash player's public interface: the host callback table, the player's start, control and
   end, the frame update and drawing, streams of movie data, layers, movie-clip access, and the
   geometry and colour records that host and player share. The player is single-threaded: every
   call comes from the one thread that drives the host's Flash layer. */
#ifndef TFL_DEF_H
#define TFL_DEF_H

#include <stdint.h>

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

struct property;
struct property_node;

/* Results. */
enum
{
    TFL_OK = 0,
    TFL_ERR_NO_OUTPUT = -1,
    TFL_ERR_UNSUPPORTED = -2,
    TFL_ERR_INVALID_ID = -3,
    TFL_ERR_NOT_FOUND = -4,
    TFL_ERR_SINGULAR = -5,
    TFL_ERR_REFERENCED = -6,
    TFL_ERR_NOT_DATA = -7,
    TFL_ERR_VERSION = -8,
    TFL_ERR_WARNINGS = -13,
    TFL_ERR_THROWN = -17,
    TFL_ERR_INVALID = -18,
    TFL_ERR_UNDER_CONSTRUCTION = -22
};

/* Ids: kind in bits 27..30, creation serial in bits 16..26, slot in bits 0..15. */
enum
{
    TFL_ID_KIND_LAYER = 1,
    TFL_ID_KIND_ONCE_LAYER = 2,
    TFL_ID_KIND_STREAM = 3,
    TFL_ID_KIND_MOVIE_CLIP = 4
};
#define TFL_ID_KIND(id) ((((uint32_t)(id)) >> 27) & 0xFu)
#define TFL_ID_SLOT(id) (((uint32_t)(id)) & 0xFFFFu)
#define TFL_ID_MAKE(kind, serial, slot)                                                            \
    ((((uint32_t)(kind)) << 27) | ((((uint32_t)(serial)) & 0x7FFu) << 16) | (((uint32_t)(slot)) & 0xFFFFu))
#define TFL_ALL_LAYERS 0x78000000u

/* Kinds of the destroy, update, draw and id-check calls. */
enum
{
    TFL_KIND_ALL = 1,
    TFL_KIND_GROUP = 2,
    TFL_KIND_GLOBAL = 3,
    TFL_KIND_STREAM = 4,
    TFL_KIND_LAYER = 5,
    TFL_KIND_MOVIE_CLIP = 6,
    TFL_KIND_GROUP_AT_LEAST = 7,
    TFL_KIND_GROUP_EQUAL = 8
};

/* Accepted movie data versions (tfl_render_params.data_version). */
#define TFL_DATA_VERSION_1 0x00000001u
#define TFL_DATA_VERSION_100 0x00000100u
#define TFL_DATA_VERSION_200 0x00000200u
#define TFL_DATA_VERSION_1_OR_100 0x80010100u
#define TFL_DATA_VERSION_100_OR_200 0x81000200u
#define TFL_DATA_VERSION_ANY 0xFFFFFFFFu

/* The record that draw_primitive receives. */
typedef struct tfl_draw_params
{
    int32_t kind;
    uint32_t flags;
    int32_t texture;
    int32_t texture_param;
    float mul[4];
    float add[4];
} tfl_draw_params;

/* Vertex layout bits of tfl_draw_params.flags. */
enum
{
    TFL_VERTEX_XY = 0x01,
    TFL_VERTEX_XYZ = 0x02,
    TFL_VERTEX_COLOR = 0x04,
    TFL_VERTEX_UV = 0x08,
    TFL_VERTEX_UV2 = 0x10
};

/* The host callback table, filled by the host and handed over at tfl_boot; it must stay valid and
   in place until tfl_shutdown. Rectangles are {xmin, xmax, ymin, ymax}. */
typedef struct tfl_render_params
{
    uint32_t data_version;
    void (*init_frame)(void);
    void (*finish_frame)(void);
    void (*set_mask)(int32_t mode, int32_t level, int32_t x, int32_t y, int32_t width, int32_t height);
    void (*set_blend_func)(int32_t func);
    void (*set_priority)(int32_t priority);
    void (*set_filter)(int32_t kind, uint8_t on, const void* record);
    void (*draw_primitive)(const void* vertices, int32_t count, const tfl_draw_params* params, uint32_t draw_value);
    void (*draw_shape)(uint32_t shape_id, const float* mul, const float* add, uint32_t draw_value);
    void (*load_matrix)(const float* m6);
    void (*load_matrix44)(const float* m16);
    void (*load_projection_matrix44)(const float* m16);
    void (*get_screen_size)(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
    void (*get_near_far)(float* near_plane, float* far_plane);
    void (*set_draw_rect)(const float* rect);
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
    void* user_data;
    void* (*malloc_cb)(void* user_data, int32_t size);
    void* (*realloc_cb)(void* user_data, void* block, int32_t size);
    void (*free_cb)(void* user_data, void* block);
} tfl_render_params;

/* Start, control and end. */
void tfl_boot(const tfl_render_params* params);
int32_t tfl_shutdown(void);
int32_t tfl_do(int32_t command, ...);

enum
{
    TFL_DO_SET_RENDER_EXECUTOR = 0,
    TFL_DO_SET_XML_WRITE_HOOK = 1,
    TFL_DO_SET_LOAD_VARIABLES_HOOK = 2,
    TFL_DO_MEMORY_DUMP = 3,
    TFL_DO_MEMORY_COMPACT = 4,
    TFL_DO_MEMORY_DEBUG = 5,
    TFL_DO_SET_LOG_HOOK = 6,
    TFL_DO_SET_VERBOSE_STATE = 7,
    TFL_DO_CONVERT_BYTE_ORDER = 8,
    TFL_DO_GET_VERSION = 9,
    TFL_DO_GET_VALID_DATA_VERSION = 10,
    TFL_DO_SET_VALID_DATA_VERSION = 11,
    TFL_DO_SET_XML_CONTROLLER = 12
};

/* A host log hook of one level (1 fatal, 2 warning, 3 info, 4 misc). */
typedef void (*tfl_log_hook)(const char* module, const char* text);

void tfl_set_error_mode(uint8_t mode);
int32_t tfl_set_option(uint32_t mask, uint32_t value);

/* Frame update and drawing. */
void tfl_update(float seconds, int32_t kind, uint32_t id);
int32_t tfl_draw(int32_t kind, uint32_t id);

/* Streams of movie data; the host keeps the data in place while the stream lives. A size of 0
   means the block's own header gives it. */
typedef struct tfl_stream_info
{
    uint8_t reserved0;
    uint8_t data_version;
    uint16_t format_version;
    uint32_t reserved1;
    uint32_t header_word;
    uint16_t reserved2[2];
    uint16_t stage_width;
    uint16_t stage_height;
    float frame_rate;
    int32_t frame_count;
} tfl_stream_info;

uint32_t tfl_stream_create(const void* data, uint32_t size, uint8_t defer);
uint32_t tfl_stream_create_share(const void* data);
int32_t tfl_stream_share(uint32_t stream_id);
int32_t tfl_stream_set_name(uint32_t stream_id, const char* name, uint8_t defer);
const char* tfl_stream_get_name(uint32_t stream_id);
int32_t tfl_stream_find_by_name(const char* name);
int32_t tfl_stream_get_info(uint32_t stream_id, tfl_stream_info* info);
uint8_t tfl_get_data_version(uint32_t stream_id);
int32_t tfl_stream_check_id(uint32_t stream_id, const char* caller);
int32_t tfl_stream_destroy(int32_t kind, uint32_t id_or_group, uint8_t defer);

/* Layers. */
typedef struct tfl_layer_info
{
    uint32_t stream_id;
    uint32_t state;
    float speed;
    uint16_t priority;
    uint16_t group;
    uint16_t stage_width;
    uint16_t stage_height;
    float frame_rate;
    int32_t frame_count;
    float matrix[6];
    int32_t absolute_frame;
    int32_t frame_changes;
} tfl_layer_info;

int32_t tfl_layer_create(uint32_t stream_id, const char* name, struct property* tree, struct property_node* node);
int32_t tfl_layer_destroy(int32_t kind, uint32_t id_or_group, uint8_t defer);
int32_t tfl_layer_check_id(uint32_t layer_id, const char* caller);
int32_t tfl_check_id(int32_t kind, uint32_t id);
int32_t tfl_layer_set_matrix(uint32_t layer_id, const float* m6);
int32_t tfl_layer_set_matrix44(uint32_t layer_id, const float* m16);
int32_t tfl_layer_get_matrix44(uint32_t layer_id, float* m16);
int32_t tfl_layer_set_position(uint32_t layer_id, float x, float y);
int32_t tfl_layer_set_color_mul(uint32_t layer_id, float r, float g, float b, float a);
int32_t tfl_layer_set_color_add(uint32_t layer_id, float r, float g, float b, float a);
int32_t tfl_layer_set_speed(uint32_t layer_id, float speed);
int32_t tfl_layer_set_state(uint32_t layer_id, uint32_t mask, uint32_t value);
int32_t tfl_layer_set_clip_rect(uint32_t layer_id, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t tfl_layer_set_priority(uint32_t layer_id, uint16_t priority);
int32_t tfl_layer_set_group(uint32_t layer_id, uint16_t group);
int32_t tfl_layer_get_info(uint32_t layer_id, tfl_layer_info* info);

/* Movie clips. */
typedef uint32_t tfl_mc_id;
enum
{
    TFL_MC_TRAVERSAL_PARENT = 0,
    TFL_MC_TRAVERSAL_FIRST_CHILD = 1,
    TFL_MC_TRAVERSAL_FIRST = 2,
    TFL_MC_TRAVERSAL_NEXT = 3,
    TFL_MC_TRAVERSAL_PREV = 4,
    TFL_MC_TRAVERSAL_LAST = 5,
    TFL_MC_TRAVERSAL_NEXT_SAME_NAME = 6,
    TFL_MC_TRAVERSAL_PREV_SAME_NAME = 7
};

int32_t tfl_mc_refer(tfl_mc_id clip, const char* path);
int32_t tfl_layer_mc_refer(uint32_t layer_id, const char* path);
int32_t tfl_mc_search(tfl_mc_id clip, const char* name);
int32_t tfl_mc_traversal(tfl_mc_id clip, int32_t direction);
int32_t tfl_mc_create(tfl_mc_id parent, const char* path, int32_t depth);
int32_t tfl_mc_load_stream(tfl_mc_id clip, uint32_t stream_id);
int32_t tfl_mc_attach_movie(tfl_mc_id clip, const char* export_name);
int32_t tfl_mc_attach_bitmap(tfl_mc_id clip, const char* bitmap_name, int32_t fit);

/* Timeline control: the operation code, then a frame (uint32_t) or a label text where it takes one.
   Frames count from 0. */
enum
{
    TFL_MC_OP_PLAY = 0xF00,
    TFL_MC_OP_STOP = 0xF01,
    TFL_MC_OP_GOTO_PLAY = 0xF02,
    TFL_MC_OP_GOTO_PLAY_LABEL = 0xF03,
    TFL_MC_OP_GOTO_STOP = 0xF04,
    TFL_MC_OP_GOTO_STOP_LABEL = 0xF05,
    TFL_MC_OP_NEXT_FRAME = 0xF06,
    TFL_MC_OP_PREV_FRAME = 0xF07,
    TFL_MC_OP_DEEP_GOTO_PLAY = 0xF08,
    TFL_MC_OP_DEEP_GOTO_PLAY_LABEL = 0xF09,
    TFL_MC_OP_DEEP_GOTO_STOP = 0xF0A,
    TFL_MC_OP_DEEP_GOTO_STOP_LABEL = 0xF0B,
    TFL_MC_OP_DEEP_PLAY = 0xF0C,
    TFL_MC_OP_DEEP_STOP = 0xF0D,
    TFL_MC_OP_NEXT_FRAME_DEEP = 0xF0E,
    TFL_MC_OP_PREV_FRAME_DEEP = 0xF0F
};
int32_t tfl_mc_op(tfl_mc_id clip, int32_t op, ...);
/* Clip parameters by code: what the extra arguments are is fixed per code. */
enum
{
    TFL_MC_PARAM_POSITION = 0x1000,
    TFL_MC_PARAM_ROTATION = 0x1001,
    TFL_MC_PARAM_DEPTH = 0x1002,
    TFL_MC_PARAM_SCALE = 0x1003,
    TFL_MC_PARAM_COLOR_MUL = 0x1004,
    TFL_MC_PARAM_COLOR_ADD = 0x1005,
    TFL_MC_PARAM_BLEND_MODE = 0x1006,
    TFL_MC_PARAM_VISIBLE = 0x1007,
    TFL_MC_PARAM_GLOBAL_POSITION = 0x1008,
    TFL_MC_PARAM_TEXT = 0x1009,
    TFL_MC_PARAM_GLOBAL_COLOR_MUL = 0x100a,
    TFL_MC_PARAM_GLOBAL_COLOR_ADD = 0x100b,
    TFL_MC_PARAM_GLOBAL_ROTATION = 0x100c,
    TFL_MC_PARAM_GLOBAL_SCALE = 0x100d,
    TFL_MC_PARAM_MATRIX = 0x100e,
    TFL_MC_PARAM_GLOBAL_MATRIX = 0x100f,
    TFL_MC_PARAM_CURRENT_FRAME = 0x1010,
    TFL_MC_PARAM_FRAME_COUNT = 0x1011,
    TFL_MC_PARAM_LABEL_FRAME = 0x1012,
    TFL_MC_PARAM_LOOP_COUNT = 0x1013,
    TFL_MC_PARAM_FRAME_RATE = 0x1014,
    TFL_MC_PARAM_WIDTH = 0x1015,
    TFL_MC_PARAM_HEIGHT = 0x1016,
    TFL_MC_PARAM_BOUNDS = 0x1017,
    TFL_MC_PARAM_PLACEMENT_SPAN = 0x1018,
    TFL_MC_PARAM_UPDATE_ENABLED = 0x1019,
    TFL_MC_PARAM_HOST_SHAPE = 0x101a,
    TFL_MC_PARAM_PIVOT = 0x101b,
    TFL_MC_PARAM_HOLD_AT_END = 0x101c,
    TFL_MC_PARAM_PLAY_ONCE = 0x101d,
    TFL_MC_PARAM_TIMELINE_TRANSFORM = 0x101e,
    TFL_MC_PARAM_LABEL_COUNT = 0x101f,
    TFL_MC_PARAM_LABEL = 0x1020,
    TFL_MC_PARAM_FORCE_LOOP = 0x1021,
    TFL_MC_PARAM_CLIP_RECT = 0x1022,
    TFL_MC_PARAM_GLOBAL_CLIP_RECT = 0x1023,
    TFL_MC_PARAM_LOCAL_CLIP_RECT = 0x1024,
    TFL_MC_PARAM_CONTENT_BOUNDS = 0x1025,
    TFL_MC_PARAM_CHILD_COUNT = 0x1026,
    TFL_MC_PARAM_SYMBOL_NAME = 0x1027,
    TFL_MC_PARAM_FLASH_VAR = 0x1028,
    TFL_MC_PARAM_NAME = 0x1029,
    TFL_MC_PARAM_SCRIPT_LABEL_FRAME = 0x102a,
    TFL_MC_PARAM_SCRIPT_LABEL_COUNT = 0x102b,
    TFL_MC_PARAM_SCRIPT_LABEL = 0x102c,
    TFL_MC_PARAM_DRAWN_BOUNDS = 0x102d,
    TFL_MC_PARAM_LOCAL_DRAWN_BOUNDS = 0x102e,
    TFL_MC_PARAM_CURRENT_LABEL = 0x102f,
    TFL_MC_PARAM_PLAYING = 0x1030,
    TFL_MC_PARAM_COLOR_ADJUST = 0x1031,
    TFL_MC_PARAM_MATRIX44 = 0x1032,
    TFL_MC_PARAM_GLOBAL_MATRIX44 = 0x1033,
};
int32_t tfl_mc_get_param(tfl_mc_id clip, int32_t code, ...);
int32_t tfl_mc_set_param(tfl_mc_id clip, int32_t code, ...);
int32_t tfl_mc_copy_param(tfl_mc_id dst, tfl_mc_id src, int32_t code);

/* Geometry and colour records. */
typedef struct tfl_point
{
    float x, y;
} tfl_point;

typedef struct tfl_matrix
{
    float a, b, c, d, tx, ty;
} tfl_matrix;

/* Row vectors: (x, y, z, 1) times the rows; the translation stands in elements 12, 13, 14. */
typedef struct tfl_matrix44
{
    float m[16];
} tfl_matrix44;

typedef struct tfl_color_transform
{
    float mul[4];
    float add[4];
} tfl_color_transform;

typedef struct tfl_color_matrix
{
    float m[20];
} tfl_color_matrix;

typedef struct tfl_rect
{
    float xmin, xmax, ymin, ymax;
} tfl_rect;

typedef struct tfl_perspective
{
    uint16_t reserved;
    uint16_t key;
    float fov;
    float focal;
    float center_x;
    float center_y;
    float reserved_z;
    float width;
    float height;
    struct tfl_perspective* next;
    struct tfl_perspective* prev;
} tfl_perspective;

OZV_NORETURN void tfl_assert_fail(const char* file, int line, const char* function);

static inline void tfl_point_setXY(tfl_point* out, float x, float y)
{
    if (out == 0)
        tfl_assert_fail(__FILE__, __LINE__, "tfl_point_setXY");
    out->x = x;
    out->y = y;
}

int32_t tfl_matrix_transform_point(tfl_point* out, const tfl_matrix* m, const tfl_point* p);
int32_t tfl_matrix_inverse_transform_point(tfl_point* out, const tfl_matrix* m, const tfl_point* p);

OZV_EXTERN_C_END

#endif
