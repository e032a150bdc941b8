#pragma once
// The renderer's device layer: process-wide C-style functions over the device of
// platform/gpu. Every object is named by a 32-bit handle (bits 0-3 kind, 4-16 serial, 17-31
// pool slot; 0 = none) and lives in a pool sized at start. Any thread may create, map and
// release; the device calls behind them run on the device thread ("GPU RESOURCE"), which drains
// the resource event queue and then executes submitted command buffers.
//
// Layouts are this program's own (64-bit): pointer fields of command records and events are 8
// bytes wide, see docs/gpu-translation.md.
#include <cstddef>
#include <cstdint>

#include "platform/gpu/Device.h"

using gpu_handle = std::uint32_t;

// ---- Handle kinds ---------------------------------------------------------------------------
enum : std::uint32_t
{
    GPU_KIND_MEMORY = 0,
    GPU_KIND_CMDBUF = 1,
    GPU_KIND_RENDERTARGET = 2,
    GPU_KIND_VERTEXBUFFER = 3,
    GPU_KIND_INDEXBUFFER = 4,
    GPU_KIND_DECLARATION = 5,
    GPU_KIND_SHADER = 6,
    GPU_KIND_TEXTURE = 7,
    GPU_KIND_BACKBUFFER = 8,
};
inline std::uint32_t gpu_handle_kind(gpu_handle h)
{
    return h & 0xF;
}
inline std::uint32_t gpu_handle_serial(gpu_handle h)
{
    return (h >> 4) & 0x1FFF;
}
inline std::uint32_t gpu_handle_slot(gpu_handle h)
{
    return h >> 17;
}

// ---- Start-up (gpu_config) ------------------------------------------------------------------
struct gpu_display_desc
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 21; // A8R8G8B8
    std::uint32_t backBufferCount = 1;
    std::uint32_t multisampleType = 0;
    std::uint32_t multisampleQuality = 0;
    std::uint32_t swapEffect = 1; // discard
    std::uint32_t autoDepthStencil = 0;
    std::uint32_t autoDepthStencilFormat = 80; // D16
    std::uint32_t presentFlags = 0;
    std::uint32_t refreshRate = 0;
    std::uint32_t presentInterval = 1;
};
static_assert(sizeof(gpu_display_desc) == 48);

using gpu_alloc_fn = void* (*)(std::size_t size, std::size_t alignment);
using gpu_free_fn = void (*)(void* block);
using gpu_callback_fn = void (*)();

struct gpu_display_part
{
    std::uint32_t multiHead = 0;
    std::uint32_t displayCount = 0;
    const gpu_display_desc* displays = nullptr;
    const std::uint32_t* windows = nullptr; // platform::window handles, one per display
    std::uint32_t fullScreen = 0;
};

struct gpu_config
{
    std::uint32_t commandBufferSlots = 32;
    std::uint32_t renderTargetSlots = 32;
    std::uint32_t vertexBufferSlots = 1024;
    std::uint32_t indexBufferSlots = 1024;
    std::uint32_t declarationSlots = 128;
    std::uint32_t shaderSlots = 128;
    std::uint32_t textureSlots = 2048;
    gpu_callback_fn lostCallback = nullptr;
    gpu_callback_fn resetCallback = nullptr;
    std::uint32_t querySlotsPresent = 0;
    std::uint32_t querySlotCount = 0;
    std::uint32_t adapter = 0;
    std::uint32_t fpuPreserve = 0;
    gpu_display_part display;
    gpu_alloc_fn allocate = nullptr; // null: heap 1 of the framework
    gpu_free_fn free = nullptr;
    std::int32_t threadPriority = 2;
    std::int64_t affinityMask = 1; // -1 leaves the affinity alone
    std::uint32_t autoReset = 1;
    std::uint32_t eventBufferSize = 0x18000;
    std::uint32_t fenceSlots = 32;
    std::uint32_t fencesEnabled = 0;
};

// Start error codes.
enum : std::int32_t
{
    GPU_ERR_WINDOW_LIST = 3,
    GPU_ERR_DEVICE = 4,
    GPU_ERR_THREAD = 5,
    GPU_ERR_FENCES = 6,
    GPU_ERR_MEMORY = 7,
    GPU_ERR_CONFIG = 8,
};

// Layer state (gpu_get_state).
enum : std::uint32_t
{
    GPU_STATE_STOPPED = 0,
    GPU_STATE_RUNNING = 1,
    GPU_STATE_THREAD_ENDED = 2,
    GPU_STATE_LOST = 3,
};

std::int32_t gpu_initialize(const gpu_config* config);
void gpu_terminate();
std::int32_t gpu_change_display(const gpu_display_part* display);
std::uint32_t gpu_get_state();
std::uint32_t gpu_display_width();
std::uint32_t gpu_display_height();
gpu_handle gpu_backbuffer_current();
// The device with one level of the recursive device lock, or null while the device is lost.
platform::gpu::Device* gpu_device_acquire();
void gpu_device_release();
std::int32_t gpu_submit(gpu_handle commandBuffer);
void gpu_wait_idle();
void gpu_collect();
// The stage a failed gpu_initialize stopped at (0 after success); for tests of the roll-back.
std::uint32_t gpu_failed_stage();
// Makes stage n fail (0: none) at the next gpu_initialize; a test hook.
void gpu_fail_stage_for_test(std::uint32_t stage);
// The completion time (monotonic nanoseconds) of fence i, 0 while never completed.
std::uint64_t gpu_fence_completion_time(std::uint32_t index);
// The occlusion-query slot table (sized by the configuration); slots start empty.
bool gpu_query_slot_set(std::uint32_t slot, platform::gpu::Query* query);

// ---- Memory blocks --------------------------------------------------------------------------
enum : std::uint32_t
{
    GPU_MEM_TEXTURE = 0,
    GPU_MEM_VERTEX = 1,
    GPU_MEM_INDEX = 2,
    GPU_MEM_COMMANDS = 3,
    GPU_MEM_DECLARATION = 4,
    GPU_MEM_SHADER = 5,
    GPU_MEM_CATEGORIES = 6,
};
// Map modes are lock flags: 0 exclusive (writing); 16 read-only, 4096 no-overwrite and 8192
// discard are shared.
gpu_handle gpu_memblock_create(std::uint32_t size, std::uint32_t category, std::uint32_t alignment);
void* gpu_memblock_map(gpu_handle block, std::uint32_t mode, std::uint32_t offset, std::uint32_t length);
void gpu_memblock_unmap(gpu_handle block);
std::int32_t gpu_memblock_addref(gpu_handle block);
std::int32_t gpu_memblock_release(gpu_handle block);
std::uint32_t gpu_memblock_size(gpu_handle block);
std::uint64_t gpu_memory_category_bytes(std::uint32_t category);
std::uint32_t gpu_memory_category_blocks(std::uint32_t category);

// ---- Command buffers and the writer ---------------------------------------------------------
struct gpu_cmd_writer
{
    std::uint8_t* begin = nullptr;
    std::uint8_t* end = nullptr;
    std::uint8_t* cur = nullptr;
    gpu_handle handle = 0;
};

gpu_handle gpu_cmdbuf_create(std::uint32_t capacity);
std::int32_t gpu_cmdbuf_release(gpu_handle buffer);
std::int32_t gpu_cmdbuf_addref(gpu_handle buffer);
void gpu_cmdbuf_rewind(gpu_handle buffer);
std::uint32_t gpu_cmdbuf_length(gpu_handle buffer);
gpu_cmd_writer* gpu_cmdwriter_clear(gpu_cmd_writer* writer);
gpu_handle gpu_cmdwriter_open(gpu_cmd_writer* writer, gpu_handle buffer);
gpu_handle gpu_cmdwriter_close(gpu_cmd_writer* writer);
void gpu_cmdwriter_close_void(gpu_cmd_writer* writer);
// Reserves a record of `size` bytes (a multiple of 4, header included), writes its header and
// returns the record; null when the writer is closed or the record would pass the end (the
// record is then dropped and counted in gpu_cmd_overflows).
std::uint8_t* gpu_cmd_append(gpu_cmd_writer* writer, std::uint16_t op, std::uint16_t size);
std::uint64_t gpu_cmd_overflows();

enum gpu_op : std::uint16_t
{
    GPU_OP_CLEAR = 0,
    GPU_OP_BEGIN_SCENE = 1,
    GPU_OP_END_SCENE = 2,
    GPU_OP_READ_BACK = 3,
    GPU_OP_PRESENT = 4,
    GPU_OP_DRAW = 5,
    GPU_OP_DRAW_INDEXED = 6,
    GPU_OP_SET_TARGETS = 7,
    GPU_OP_SET_TEXTURE = 8,
    GPU_OP_SET_VERTEX_TEXTURE = 9,
    GPU_OP_SET_NATIVE_TEXTURE = 10,
    GPU_OP_SET_STREAM = 11,
    GPU_OP_SET_INDICES = 12,
    GPU_OP_SET_DECLARATION = 13,
    GPU_OP_SET_SHADER = 14,
    GPU_OP_RESET_BINDINGS = 15,
    GPU_OP_SET_STREAM_FREQUENCY = 16,
    GPU_OP_SET_SWITCH = 17,
    GPU_OP_SET_CLIP_PLANES = 18,
    GPU_OP_SET_BLENDING = 19,
    GPU_OP_SET_COLOR_WRITE = 20,
    GPU_OP_SET_COLOR_WRITES = 21,
    GPU_OP_SET_SRGB_WRITE = 22,
    GPU_OP_SET_VIEWPORT = 23,
    GPU_OP_SET_SCISSOR = 24,
    GPU_OP_SET_CLIP_PLANE = 25,
    GPU_OP_SET_FILL_MODE = 26,
    GPU_OP_SET_CULL_MODES = 27,
    GPU_OP_SELECT_CULL = 28,
    GPU_OP_SET_DEPTH_FUNC = 29,
    GPU_OP_SET_DEPTH_BIAS = 30,
    GPU_OP_SET_BLEND = 31,
    GPU_OP_SET_BLEND_FACTOR = 32,
    GPU_OP_SET_ALPHA_TEST = 33,
    GPU_OP_SET_STENCIL = 34,
    GPU_OP_SET_STENCIL_OPS = 35,
    GPU_OP_SET_BACK_STENCIL = 36,
    GPU_OP_SET_BACK_STENCIL_OPS = 37,
    GPU_OP_SET_STENCIL_WRITE_MASK = 38,
    GPU_OP_SET_MULTISAMPLE = 39,
    GPU_OP_SET_SAMPLER_STATE = 40,
    GPU_OP_QUERY_BEGIN = 41,
    GPU_OP_QUERY_END = 42,
    GPU_OP_IF_VISIBLE = 43,
    GPU_OP_END_IF = 44,
    GPU_OP_SET_VS_BOOLS = 45,
    GPU_OP_SET_VS_FLOATS = 46,
    GPU_OP_SET_PS_BOOLS = 47,
    GPU_OP_SET_PS_FLOATS = 48,
    GPU_OP_STRETCH = 49,
    GPU_OP_READ_TARGET = 50,
    GPU_OP_MARKER = 51,
    GPU_OP_EVENT_BEGIN = 52,
    GPU_OP_EVENT_END = 53,
    GPU_OP_FENCE = 54,
    GPU_OP_CALLBACK = 55,
    GPU_OP_JUMP = 56,
    GPU_OP_CALL = 57,
    GPU_OP_RETURN = 58,
    GPU_OP_END = 59,
};
constexpr std::uint16_t GPU_OP_COUNT = 60;
// Op 10 and op 55 carry a pointer at offset 4 (8 bytes); so their records are 16 bytes.
using gpu_device_callback = void (*)(platform::gpu::Device* device, std::uint32_t argument);

// The 33 render-state words the reset re-applies (index meanings: see gpu_render_state_shadow).
constexpr std::uint32_t GPU_SHADOW_WORDS = 33;
// A copy of the shadow, for tests and diagnostics.
void gpu_render_state_shadow_copy(std::uint32_t out[GPU_SHADOW_WORDS]);
// The executor's cull word (bit 0 enabled, 1-3 primary, 4-6 opposite, 7-9 selected).
std::uint32_t gpu_exec_cull_word();

// ---- Vertex and index buffers, declarations, shader pairs -----------------------------------
gpu_handle gpu_vertexbuffer_create(std::uint32_t size, std::uint32_t flags, const void* data);
void* gpu_vertexbuffer_map(gpu_handle buffer, std::uint32_t mode, std::uint32_t offset, std::uint32_t length);
void gpu_vertexbuffer_unmap(gpu_handle buffer);
std::int32_t gpu_vertexbuffer_addref(gpu_handle buffer);
std::int32_t gpu_vertexbuffer_release(gpu_handle buffer);
std::uint32_t gpu_vertexbuffer_size(gpu_handle buffer);

gpu_handle gpu_indexbuffer_create(std::uint32_t indexCount, std::uint32_t flags, const void* data);
void* gpu_indexbuffer_map(gpu_handle buffer, std::uint32_t mode);
void gpu_indexbuffer_unmap(gpu_handle buffer);
std::int32_t gpu_indexbuffer_addref(gpu_handle buffer);
std::int32_t gpu_indexbuffer_release(gpu_handle buffer);
std::uint32_t gpu_indexbuffer_size(gpu_handle buffer);
std::uint32_t gpu_indexbuffer_format(gpu_handle buffer);

gpu_handle gpu_vertexdecl_create(const platform::gpu::VertexElement* elements, std::uint32_t count);
std::int32_t gpu_vertexdecl_release(gpu_handle declaration);
// Copies the stored elements (with the end marker) into out; answers the number copied.
std::uint32_t gpu_vertexdecl_elements(gpu_handle declaration, platform::gpu::VertexElement* out,
                                      std::uint32_t capacity);

struct gpu_shader_desc
{
    const void* vertexCode = nullptr;
    std::uint32_t vertexSize = 0;
    const void* pixelCode = nullptr;
    std::uint32_t pixelSize = 0;
};
struct gpu_shader_share_vertex_desc
{
    const void* pixelCode = nullptr;
    std::uint32_t pixelSize = 0;
    gpu_handle other = 0;
};
struct gpu_shader_share_pixel_desc
{
    const void* vertexCode = nullptr;
    std::uint32_t vertexSize = 0;
    gpu_handle other = 0;
};
gpu_handle gpu_shader_create(const gpu_shader_desc* desc);
gpu_handle gpu_shader_create_sharing_vertex(const gpu_shader_share_vertex_desc* desc);
gpu_handle gpu_shader_create_sharing_pixel(const gpu_shader_share_pixel_desc* desc);
std::int32_t gpu_shader_addref(gpu_handle shader);
std::int32_t gpu_shader_release(gpu_handle shader);

// ---- Render targets, back buffers, sets -----------------------------------------------------
constexpr std::uint32_t GPU_FORMAT_D24R = 0x52343244; // readable depth, resolved by the adapter
struct gpu_multisample
{
    std::uint32_t quality = 0;
};
gpu_handle gpu_rendertarget_create(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                   std::uint32_t flags, const gpu_multisample* multisample);
std::int32_t gpu_rendertarget_addref(gpu_handle target);
std::int32_t gpu_rendertarget_release(gpu_handle target);
platform::gpu::Surface* gpu_rendertarget_surface(gpu_handle target, std::uint32_t level);
platform::gpu::Texture* gpu_rendertarget_texture(gpu_handle target);
std::uint32_t gpu_rendertarget_flags(gpu_handle target);
std::uint32_t gpu_rendertarget_format(gpu_handle target); // the resolved format once created
std::uint64_t gpu_rendertarget_bytes();

platform::gpu::Surface* gpu_backbuffer_surface(gpu_handle backBuffer);
std::int32_t gpu_backbuffer_addref(gpu_handle backBuffer);
std::int32_t gpu_backbuffer_release(gpu_handle backBuffer);

struct gpu_rt_set
{
    gpu_handle color[4] = {};
    gpu_handle depth = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t userByte = 0;
    std::uint8_t srgbFlag = 0;
};
void gpu_rtset_init(gpu_rt_set* set, std::uint32_t width, std::uint32_t height, std::uint8_t byte);
gpu_handle gpu_rtset_set_color(gpu_rt_set* set, std::uint32_t index, gpu_handle target);
gpu_handle gpu_rtset_set_depth(gpu_rt_set* set, gpu_handle target);
void gpu_rtset_clear(gpu_rt_set* set);

// ---- Textures -------------------------------------------------------------------------------
// Creation flags: bits 1-2 mag/min filter code, 3-4 mip filter code, 5-9 max anisotropy, 10-12
// address code, 0x2000 persistent copy, 0x4000 system memory, 0x8000 sRGB.
constexpr std::uint32_t GPU_TEX_PERSISTENT = 0x2000;
constexpr std::uint32_t GPU_TEX_SYSTEMMEM = 0x4000;
constexpr std::uint32_t GPU_TEX_SRGB = 0x8000;

struct gpu_locked_level
{
    std::uint32_t pitch = 0;
    void* data = nullptr;
};
struct gpu_locked_volume
{
    std::uint32_t rowPitch = 0;
    std::uint32_t slicePitch = 0;
    void* data = nullptr;
};
struct gpu_level_record
{
    std::uint32_t rowPitch = 0;
    std::uint32_t size = 0;
    const void* data = nullptr;
};
struct gpu_volume_level_record
{
    std::uint32_t rowPitch = 0;
    std::uint32_t slicePitch = 0;
    std::uint32_t size = 0;
    const void* data = nullptr;
};

gpu_handle gpu_texture_create_2d(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t format,
                                 std::uint32_t flags);
gpu_handle gpu_texture_create_volume(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                     std::uint32_t levels, std::uint32_t format, std::uint32_t flags);
gpu_handle gpu_texture_create_cube(std::uint32_t edge, std::uint32_t levels, std::uint32_t format, std::uint32_t flags);
gpu_handle gpu_texture_create_from_rendertarget(gpu_handle target, std::uint32_t flags);
std::int32_t gpu_texture_addref(gpu_handle texture);
std::int32_t gpu_texture_release(gpu_handle texture);
bool gpu_texture_lock_level(gpu_handle texture, std::uint32_t face, std::uint32_t level, gpu_locked_level* out,
                            std::uint32_t mode);
bool gpu_texture_lock_volume_level(gpu_handle texture, std::uint32_t level, gpu_locked_volume* out, std::uint32_t mode);
void gpu_texture_unlock(gpu_handle texture);
void gpu_texture_write(gpu_handle texture, std::uint32_t firstFace, std::uint32_t faceCount, std::uint32_t firstLevel,
                       std::uint32_t levelCount, const gpu_level_record* records);
void gpu_texture_write_volume(gpu_handle texture, std::uint32_t firstLevel, std::uint32_t levelCount,
                              const gpu_volume_level_record* records);
// The device texture with an added reference (the caller releases it), or null.
platform::gpu::BaseTexture* gpu_texture_object(gpu_handle texture);
std::uint32_t gpu_texture_levels(gpu_handle texture);
bool gpu_texture_is_placeholder(gpu_handle texture);
// Saves level 0 as a file (image file format 0 = bitmap); false for an invalid handle, a missing
// object or a failed write.
bool gpu_texture_save(const char* path, std::uint32_t fileFormat, gpu_handle texture);

// Image sizes: bytes of levels [first, first + count) of a w x h (x d) image (count 0 = to 1x1).
std::uint32_t gpu_image_size(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t format,
                             std::uint32_t firstLevel, std::uint32_t count);
std::uint32_t gpu_image_pitch(std::uint32_t width, std::uint32_t format);
std::uint32_t gpu_format_bits(std::uint32_t format);
std::uint32_t gpu_rendertarget_format_bytes(std::uint32_t format);
