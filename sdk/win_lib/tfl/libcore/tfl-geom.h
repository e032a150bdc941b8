/* The player's value records and their operations: 2D and 4x4 matrices, colour transforms and
   colour matrices, rectangles, perspective cameras, texture rectangles, the shape and bitmap
   records with their pools, and the helpers of play works that live beside them. Every product
   (out, A, B) applies B first and then A; out may be an input. */
#ifndef TFL_GEOM_H
#define TFL_GEOM_H

#include "sdk/win_lib/tfl/libcore/tfl-internal.h"

OZV_EXTERN_C_BEGIN

struct tfl_play_work;

typedef struct tfl_transform3d
{
    void* pointer;
    uint32_t words[2];
    uint8_t flags[4];
    tfl_matrix44 matrix;
} tfl_transform3d;

typedef struct tfl_uv_rect_pixels
{
    uint32_t id;
    uint16_t width;
    uint16_t height;
    uint16_t u0, u1, v0, v1; /* half pixels */
} tfl_uv_rect_pixels;

typedef struct tfl_uv_rect_float
{
    uint32_t id;
    uint32_t width;
    uint32_t height;
    float u0, u1, v0, v1;
} tfl_uv_rect_float;

/* A host bitmap as the player keeps it ("bitmap" pool). */
typedef struct tfl_bitmap
{
    uint16_t flags; /* bit 0 from the image definition, bit 1 a separate alpha image */
    uint16_t id;
    int16_t hold;
    int16_t width;
    int16_t height;
    uint16_t left, right, top, bottom;
    uint16_t reserved;
    uint32_t texture;
    uint32_t alpha_texture;
    float scale_x;
    float scale_y;
    char* name;
} tfl_bitmap;

/* A shape ("shape" pool): timeline shapes drawn by the host carry its id. */
typedef struct tfl_shape
{
    uint16_t character_id;
    uint16_t flags;
    int32_t host_id;
    void* sub;
    uint8_t reserved[48];
    float bounds[4];
} tfl_shape;

/* Colour transforms and colour matrices. */
void tfl_color_lerp(uint8_t* out, uint32_t from, uint32_t to, float t);
void tfl_color_transform_identity(tfl_color_transform* ct);
void tfl_color_transform_tint(tfl_color_transform* ct, uint32_t rgb, float amount);
int tfl_color_transform_is_identity(const tfl_color_transform* ct);
int tfl_color_transform_check_unit(const tfl_color_transform* ct);
int tfl_color_transform_has_offset(const tfl_color_transform* ct);
void tfl_color_transform_copy(tfl_color_transform* dst, const tfl_color_transform* src);
void tfl_color_transform_concat(tfl_color_transform* out, const tfl_color_transform* a, const tfl_color_transform* b);
void tfl_color_matrix_identity(tfl_color_matrix* cm);
void tfl_color_matrix_concat(tfl_color_matrix* out, const tfl_color_matrix* a, const tfl_color_matrix* b);
void tfl_color_matrix_apply_transform(tfl_color_matrix* out, const tfl_color_matrix* cm,
                                      const tfl_color_transform* ct);

/* 2D matrices. */
void tfl_matrix_identity(tfl_matrix* m);
void tfl_matrix_concat(tfl_matrix* out, const tfl_matrix* a, const tfl_matrix* b);
int32_t tfl_matrix_scale(tfl_matrix* out, const tfl_matrix* m, float sx, float sy);
void tfl_matrix_set_scale(tfl_matrix* out, const tfl_matrix* m, float sx, float sy);
void tfl_matrix_set_rotation(tfl_matrix* out, const tfl_matrix* m, float angle);
void tfl_matrix_from_angles(tfl_matrix* out, const tfl_matrix* m, float ay, float ax);
void tfl_matrix_set_translation(tfl_matrix* out, const tfl_matrix* m, const tfl_point* p);
int32_t tfl_matrix_invert(tfl_matrix* out, const tfl_matrix* m);
void tfl_matrix_get_scale(const tfl_matrix* m, tfl_point* out);
void tfl_matrix_decompose(const tfl_matrix* m, tfl_point* scale, float* angle);
void tfl_matrix_compose(tfl_transform3d* record, float sx, float sy, float rotation, float skew, float tx, float ty);
void tfl_matrix_to_matrix44(tfl_matrix44* out, const tfl_matrix* m);
void tfl_matrix44_to_matrix(const tfl_matrix44* m44, tfl_matrix* out);

/* 4x4 matrices. */
int32_t tfl_matrix44_identity(tfl_matrix44* m);
void tfl_matrix44_concat(tfl_matrix44* out, const tfl_matrix44* a, const tfl_matrix44* b);
void tfl_matrix44_multiply(tfl_matrix44* out, const tfl_matrix44* a, const tfl_matrix44* b);
void tfl_matrix44_concat_matrix(tfl_matrix44* out, const tfl_matrix44* a, const tfl_matrix* m);
void tfl_matrix44_translate_concat(tfl_matrix44* out, const tfl_matrix44* a, const tfl_matrix44* b, float x, float y,
                                   float z);
void tfl_matrix44_concat_2d(tfl_matrix44* out, const tfl_matrix44* a, const tfl_matrix44* b);
void tfl_matrix44_invert_2d(tfl_matrix44* out, const tfl_matrix44* m);
void tfl_matrix44_transform_point_2d(tfl_point* out, const tfl_matrix44* m, const tfl_point* p);
void tfl_matrix44_rotate_2d(tfl_matrix44* out, const tfl_matrix44* m, float angle);
int32_t tfl_matrix44_invert(tfl_matrix44* out, const tfl_matrix44* m);
int32_t tfl_matrix44_inverse(tfl_matrix44* out, const tfl_matrix44* m);
void tfl_matrix44_transform_point(float* x, float* y, float* z, float* w, const tfl_matrix44* m, const float* p);
void tfl_matrix44_inverse_transform_point(float* x, float* y, float* z, float* w, const tfl_matrix44* m,
                                          const float* p);
int tfl_matrix44_is_3d(const tfl_matrix44* m);
int tfl_matrix44_is_identity_2d(const tfl_matrix44* m);
void tfl_matrix44_translate(tfl_matrix44* out, const tfl_matrix44* m, float x, float y, float z);
void tfl_matrix44_translate_local(tfl_matrix44* out, const tfl_matrix44* m, float x, float y, float z);
void tfl_matrix44_translate_local_2d(tfl_matrix44* out, const tfl_matrix44* m, float x, float y);
int32_t tfl_matrix44_transform_row(tfl_matrix44* out, const tfl_matrix44* m, const float* v);
void tfl_matrix44_scale(tfl_matrix44* out, const tfl_matrix44* m, float sx, float sy, float sz);
void tfl_matrix44_scale_axes(tfl_matrix44* out, const tfl_matrix44* m, float sx, float sy, float sz);
void tfl_matrix44_normalize_axes(tfl_matrix44* out, const tfl_matrix44* m);
void tfl_matrix44_get_scale(const tfl_matrix44* m, float* out);
void tfl_matrix44_get_rotation(const tfl_matrix44* m, float* x, float* y, float* z);
void tfl_matrix44_to_euler(float* out, const tfl_matrix44* m);
void tfl_matrix44_from_euler(tfl_matrix44* out, const tfl_matrix44* m, float x, float y, float z);
void tfl_matrix44_rotation_axis(tfl_matrix44* out, const float* axis, float angle);
void tfl_matrix44_rotation_x(tfl_matrix44* out, float angle);
void tfl_matrix44_rotation_y(tfl_matrix44* out, float angle);
void tfl_matrix44_rotation_z(tfl_matrix44* out, float angle);
void tfl_matrix44_transpose(tfl_matrix44* out, const tfl_matrix44* m);

/* Rectangles. */
void tfl_rect_offset(tfl_rect* out, const tfl_rect* r, float dx, float dy);
void tfl_rect_to_points(const tfl_rect* r, float* out12);
void tfl_rect_union(tfl_rect* out, const tfl_rect* a, const tfl_rect* b);
void tfl_rect_intersect(tfl_rect* out, const tfl_rect* a, const tfl_rect* b);
void tfl_rect_grow_transformed(tfl_rect* bounds, const tfl_rect* r, const float* col0, const float* col1,
                               const float* offset);
/* A view record: bounds followed by its own 4x4. */
typedef struct tfl_view_bounds
{
    tfl_rect bounds;
    tfl_matrix44 matrix;
} tfl_view_bounds;
void tfl_rect_grow_projected(tfl_view_bounds* view, const tfl_rect* r, const tfl_matrix44* m44);
int32_t tfl_point_unproject(tfl_point* out, const tfl_matrix44* m44, const tfl_point* p);

/* Cameras and texture rectangles. */
void tfl_perspective_init(tfl_perspective* cam, float width, float height);
void tfl_perspective_init_default(tfl_perspective* cam);
void tfl_perspective_clear(tfl_perspective* cam);
void tfl_perspective_update_focal(tfl_perspective* cam);
void tfl_perspective_update_fov(tfl_perspective* cam);
void tfl_perspective_set_size(tfl_perspective* cam, float width, float height);
void tfl_perspective_free_chain(tfl_perspective* cam);
void tfl_perspective_projection(const tfl_perspective* cam, tfl_matrix44* out, const tfl_matrix44* view);
void tfl_uv_rect_to_float(tfl_uv_rect_float* out, const tfl_uv_rect_pixels* in);
void tfl_uv_rect_to_pixels(tfl_uv_rect_pixels* out, const tfl_uv_rect_float* in);
int tfl_uv_rect_compare(const void* a, const void* b);
tfl_transform3d* tfl_transform3d_new(void);
void tfl_transform3d_init(tfl_transform3d* t);
void tfl_free_if(void* p);
void tfl_clear32(void* p);
void tfl_copy32(void* dst, const void* src);

/* Shape and bitmap records. */
tfl_shape* tfl_shape_new(void);
void tfl_shape_release(void* shape);
void tfl_shape_copy(tfl_shape* dst, const tfl_shape* src);
tfl_bitmap* tfl_bitmap_new(void);
void tfl_bitmap_release(void* bitmap);
void tfl_bitmap_copy(tfl_bitmap* dst, const tfl_bitmap* src);
int32_t tfl_draw_stage_quad(uint16_t width, uint16_t height);

/* Tag and table records. */
void tfl_tag_clear(tfl_tag* tag);
void tfl_tag_array_clear(tfl_tag* tags, uint32_t count);
void tfl_import_entry_clear(tfl_import_entry* entry);
void tfl_tag_table_clear(tfl_tag_table* table);

/* Play work helpers. */
void tfl_play_work_follow_parent_stream(struct tfl_play_work* pw);
void tfl_play_work_set_matrix(struct tfl_play_work* pw, const tfl_transform3d* t);
void tfl_play_work_rebuild_matrix(struct tfl_play_work* pw);
void tfl_play_work_reset_color(struct tfl_play_work* pw);
void tfl_play_work_set_matrix44_flag(struct tfl_play_work* pw);
void tfl_play_work_clear_matrix44_flag(struct tfl_play_work* pw);
void tfl_play_work_set_matrix44(struct tfl_play_work* pw, const tfl_matrix44* m);
tfl_perspective* tfl_play_work_camera(struct tfl_play_work* pw);
tfl_perspective* tfl_play_work_camera_for_key(struct tfl_play_work* pw, uint16_t key);
void tfl_play_work_release_cameras(struct tfl_play_work* pw);
struct tfl_play_work* tfl_play_work_new_sprite(void);

/* Graphics record helpers. */
typedef struct tfl_graphics_level_entry
{
    int16_t level;
    uint16_t reserved;
    uint32_t reserved2;
    void* pointer;
} tfl_graphics_level_entry;
typedef struct tfl_graphics_level_list
{
    int32_t count;
    tfl_graphics_level_entry* entries;
} tfl_graphics_level_list;
void tfl_graphics_level_truncate(tfl_graphics_level_list* list, int16_t level);
void tfl_graphics_level_set(tfl_graphics_level_list* list, int16_t new_level, int16_t old_level);

OZV_EXTERN_C_END

#endif
