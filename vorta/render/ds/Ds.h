#pragma once
// The device-state layer: shared render targets by id and owner, a state cache (the context)
// that writes only changed state into the renderer's command list, and the release of device
// handles two frames after they were given up. One process-wide instance; main (render) thread
// only, except QueueRelease and ProcessReleases, which hold the layer's lock.
#include <cstdint>
#include <mutex>
#include <vector>

#include "vorta/render/gpu/Gpu.h"

namespace vorta
{
namespace rs
{
namespace ds
{
// What a renderer texture (and a shader program) hands the context: its current device handle.
// The back end's textures and shaders implement these.
class DeviceTexture
{
public:
    virtual ~DeviceTexture() = default;
    virtual gpu_handle GetTextureHandle() const = 0;
};
class DeviceShader
{
public:
    virtual ~DeviceShader() = default;
    virtual gpu_handle GetProgramHandle() const = 0;
};

// Space for the screen draws' vertices in the renderer's shared dynamic vertex buffer: the
// allocator returns the buffer and byte offset of `bytes` bytes and where to write them, or
// false when it has no room. Installed by whoever owns that buffer; without one, screen draws
// draw nothing.
struct VertexSpace
{
    gpu_handle buffer = 0;
    std::uint32_t offset = 0;
    void* data = nullptr;
};
using ScreenVertexAllocator = bool (*)(std::uint32_t bytes, VertexSpace* out, void* context);
void SetScreenVertexAllocator(ScreenVertexAllocator allocator, void* context);

// Render-target kinds 0 to 8.
enum TargetKind : std::uint32_t
{
    kKindR5G6B5 = 0,
    kKindA8R8G8B8 = 1,
    kKindA8R8G8B8Srgb = 2,
    kKindA16B16G16R16F = 3,
    kKindA16B16G16R16FAlt = 4,
    kKindA32B32G32R32F = 5,
    kKindR32F = 6,
    kKindD16 = 7,
    kKindD24S8 = 8,
};
// Format and creation flags of a kind (above 8: 0x7FFFFFFF, no format).
void KindFormat(std::uint32_t kind, std::uint32_t* format, std::uint32_t* flags);

using OwnerKey = std::uintptr_t;
constexpr OwnerKey kNoOwner = static_cast<OwnerKey>(-1);

class RenderTarget
{
public:
    RenderTarget(std::uint32_t id, std::uint32_t width, std::uint32_t height, std::uint32_t kind,
                 std::uint32_t extra);
    virtual std::uint32_t GetWidth() const { return m_width; }
    virtual std::uint32_t GetHeight() const { return m_height; }
    virtual ~RenderTarget() = default;

    std::uint32_t GetId() const { return m_id; }
    std::uint32_t GetKind() const { return m_kind; }
    std::uint32_t GetExtra() const { return m_extra; }
    std::vector<OwnerKey>& Owners() { return m_owners; }

private:
    std::uint32_t m_id;
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::uint32_t m_kind;
    std::uint32_t m_extra;
    std::vector<OwnerKey> m_owners;
};

class Dx9RenderTarget : public RenderTarget
{
public:
    Dx9RenderTarget(std::uint32_t id, std::uint32_t width, std::uint32_t height, std::uint32_t kind,
                    std::uint32_t extra, gpu_handle target, gpu_handle texture);
    // Queues the release of its handles (two frames later).
    ~Dx9RenderTarget() override;
    virtual gpu_handle GetSurfaceHandle() const { return m_target; }
    virtual gpu_handle GetTextureHandle() const { return m_texture; }
    gpu_handle GetSecondTextureHandle() const { return m_texture2; }
    void SetSecondTextureHandle(gpu_handle texture) { m_texture2 = texture; }

private:
    gpu_handle m_target;
    gpu_handle m_texture;
    gpu_handle m_texture2 = 0;
};

// The back buffer drawn next, at the current display size.
class BackBufferTarget : public Dx9RenderTarget
{
public:
    BackBufferTarget();
    std::uint32_t GetWidth() const override;
    std::uint32_t GetHeight() const override;
    gpu_handle GetSurfaceHandle() const override;
    gpu_handle GetTextureHandle() const override { return 0; }
};

// ---- The state record ----------------------------------------------------------------------
struct RasterState
{
    std::uint32_t fillMode = 3;
    std::uint32_t cullSide = 0;
    std::uint8_t alphaTest = 0;
    std::uint8_t cullEnable = 1;
    std::uint8_t alphaRef = 0;
    std::uint8_t pad0 = 0;
    std::uint16_t alphaFunc = 5;
    std::uint16_t pad1 = 0;
};
static_assert(sizeof(RasterState) == 16);

struct BlendState
{
    std::uint32_t src = 5, dest = 6, op = 1;
    std::uint32_t alphaSrc = 5, alphaDest = 6, alphaOp = 1;
    std::uint8_t enable = 0;
    std::uint8_t pad[7] = {};
    std::uint32_t Key() const
    {
        return (((((alphaOp * 32 + alphaDest) * 32 + alphaSrc) * 32 + op) * 32 + dest) * 32 + src) * 2 + enable;
    }
};
static_assert(sizeof(BlendState) == 32);

struct DepthState
{
    std::uint8_t test = 1;
    std::uint8_t write = 1;
    std::uint8_t pad[2] = {};
    std::uint32_t func = 2;
    std::uint8_t reserved[8] = {};
    std::uint32_t Key() const { return func << 16 | static_cast<std::uint32_t>(write) << 1 | test; }
};
static_assert(sizeof(DepthState) == 16);

struct StencilState
{
    std::uint8_t enable = 0;
    std::uint8_t readMask = 0x0F;
    std::uint8_t writeMask = 0x0F;
    std::uint8_t ref = 0;
    std::uint32_t func = 3;
    std::uint32_t fail = 1, depthFail = 1, pass = 1;
    std::uint8_t pad[12] = {};
    std::uint32_t Key1() const
    {
        return static_cast<std::uint32_t>(ref) << 24 | static_cast<std::uint32_t>(writeMask) << 16 |
               static_cast<std::uint32_t>(readMask) << 8 | enable;
    }
    std::uint32_t Key2() const { return pass << 24 | depthFail << 16 | fail << 8 | func; }
};
static_assert(sizeof(StencilState) == 32);

struct RenderStateBlock
{
    RasterState raster;
    BlendState blend;
    std::uint32_t blendKey = 0;
    DepthState depth;
    std::uint32_t depthKey = 0;
    StencilState stencil;
    std::uint32_t stencilKey1 = 0;
    std::uint32_t stencilKey2 = 0;
    void UpdateKeys()
    {
        blendKey = blend.Key();
        depthKey = depth.Key();
        stencilKey1 = stencil.Key1();
        stencilKey2 = stencil.Key2();
    }
};

struct StreamSlot
{
    gpu_handle buffer = 0;
    std::uint32_t offset = 0xFFFFFFFF;
    std::uint32_t stride = 0xFFFFFFFF;
};

struct StateRecord
{
    RenderStateBlock block;
    gpu_handle textures[16] = {};
    std::uint32_t textureDirty = 0;
    gpu_handle shader = 0;
    std::uint8_t shaderDirty = 0;
    std::uint8_t indexDirty = 0;
    StreamSlot streams[16];
    std::uint32_t streamDirty = 0;
    gpu_handle indexBuffer = 0;
};

enum FlushGroup : std::uint32_t
{
    kGroupRenderStates = 1,
    kGroupShader = 2,
    kGroupTextures = 4,
    kGroupGeometry = 8,
    kGroupAll = 15,
};

class DsContext
{
public:
    explicit DsContext(gpu_cmd_writer* writer);
    virtual void Flush(std::uint32_t groups, bool force) = 0;
    virtual void Reset(std::uint32_t groups, bool force) = 0;
    virtual void SetTexture(std::uint32_t stage, const RenderTarget* target) = 0;
    virtual void SetTextureRef(std::uint32_t stage, const DeviceTexture* texture) = 0;
    virtual void SetTextureHandle(std::uint32_t stage, gpu_handle texture);
    virtual void SetShader(const DeviceShader* shader) = 0;
    virtual void SetStreamSource(std::uint32_t stream, gpu_handle buffer, std::uint32_t offset, std::uint32_t stride);
    virtual void SetIndexBuffer(gpu_handle buffer);
    virtual void DrawPrimitive(std::uint32_t type, std::uint32_t firstVertex, std::uint32_t vertexCount) = 0;
    virtual void DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex, std::uint32_t minIndex,
                                      std::uint32_t vertexCount, std::uint32_t firstIndex, std::uint32_t indexCount) = 0;
    virtual void DrawScreenTriangle(std::uint32_t width, std::uint32_t height) = 0;
    virtual void DrawScreenRect(std::uint32_t width, std::uint32_t height, std::int32_t x, std::int32_t y,
                                std::uint32_t rectWidth, std::uint32_t rectHeight) = 0;
    virtual void SetPixelConstant(std::uint32_t reg, const float value[4]) = 0;
    virtual void SetPixelConstants(std::uint32_t reg, const float* data, std::uint32_t count) = 0;
    virtual void SetVertexConstant(std::uint32_t reg, const float value[4]) = 0;
    virtual ~DsContext() = default;

    StateRecord& Record() { return m_record; }
    gpu_cmd_writer* Writer() const { return m_writer; }

protected:
    StateRecord* m_state;
    gpu_cmd_writer* m_writer;
    gpu_handle m_screenDeclaration = 0;
    StateRecord m_record;
    RenderStateBlock m_flushed;
};

class DsContextDx9 : public DsContext
{
public:
    explicit DsContextDx9(gpu_cmd_writer* writer);
    ~DsContextDx9() override;

    void Flush(std::uint32_t groups, bool force) override;
    void Reset(std::uint32_t groups, bool force) override;
    void SetTexture(std::uint32_t stage, const RenderTarget* target) override;
    void SetTextureRef(std::uint32_t stage, const DeviceTexture* texture) override;
    void SetShader(const DeviceShader* shader) override;
    void DrawPrimitive(std::uint32_t type, std::uint32_t firstVertex, std::uint32_t vertexCount) override;
    void DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex, std::uint32_t minIndex,
                              std::uint32_t vertexCount, std::uint32_t firstIndex, std::uint32_t indexCount) override;
    void DrawScreenTriangle(std::uint32_t width, std::uint32_t height) override;
    void DrawScreenRect(std::uint32_t width, std::uint32_t height, std::int32_t x, std::int32_t y,
                        std::uint32_t rectWidth, std::uint32_t rectHeight) override;
    void SetPixelConstant(std::uint32_t reg, const float value[4]) override;
    void SetPixelConstants(std::uint32_t reg, const float* data, std::uint32_t count) override;
    void SetVertexConstant(std::uint32_t reg, const float value[4]) override;

    void SetRasterState(const RasterState& state);
    void SetBlendState(const BlendState& state);
    void SetDepthState(const DepthState& state);
    void SetStencilState(const StencilState& state);
    void SetShaderHandle(gpu_handle program);

private:
    void FlushRenderStates(bool force);
    void FlushShader(bool force);
    void FlushTextures(bool force);
    void FlushGeometry(bool force);
    void ScreenDraw(const float* vertices, std::uint32_t count);
};

class Ds
{
public:
    explicit Ds(gpu_cmd_writer* writer);
    virtual DsContext* CreateContext() = 0;
    virtual void Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil) = 0;
    virtual RenderTarget* CreateRenderTargetObject(OwnerKey owner, std::uint32_t id, std::uint32_t width,
                                                   std::uint32_t height, std::uint32_t kind, std::uint32_t extra,
                                                   std::uint32_t depthFlag) = 0;
    virtual void OnReleaseRenderTarget(RenderTarget* target);
    virtual void SetRenderTargets(RenderTarget* c0, RenderTarget* c1, RenderTarget* c2, RenderTarget* c3,
                                  RenderTarget* depth) = 0;
    virtual void ResolveRenderTargets(RenderTarget* c0, RenderTarget* c1, RenderTarget* c2, RenderTarget* c3,
                                      RenderTarget* depth);
    virtual RenderTarget* GetTarget() = 0;
    virtual RenderTarget* GetOutputTarget() = 0;
    virtual void BeginEvent(const char* name) = 0;
    virtual void EndEvent() = 0;
    virtual void ProcessReleases();
    virtual ~Ds();

    DsContextDx9* GetContext() const { return m_context; }
    gpu_cmd_writer* GetCommandList() const { return m_writer; }
    RenderTarget* FindRenderTarget(std::uint32_t id) const;
    RenderTarget* CreateRenderTarget(std::uint32_t flag, OwnerKey owner, std::uint32_t id, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t kind, std::uint32_t extra,
                                     std::uint32_t depthFlag);
    void ReleaseRenderTarget(RenderTarget* target, OwnerKey owner);
    void QueueRelease(std::uint32_t kind, gpu_handle handle);
    void SetOutputTarget(RenderTarget* target) { m_output = target; }
    void RestoreOutputTarget() { m_output = m_backBuffer; }
    std::int32_t RecreateBackBufferTarget();
    RenderTarget* GetBoundColourTarget(std::uint32_t index) const { return index < 4 ? m_bound[index] : nullptr; }
    const std::vector<RenderTarget*>& Registry() const { return m_registry; }

protected:
    RenderTarget* m_bound[4] = {};
    std::vector<RenderTarget*> m_registry;
    struct Release
    {
        std::uint32_t kind;
        gpu_handle handle;
    };
    std::vector<Release> m_releases[2];
    std::uint32_t m_next = 0;
    std::recursive_mutex m_lock;
    gpu_cmd_writer* m_writer;
    DsContextDx9* m_context = nullptr;
    BackBufferTarget* m_backBuffer = nullptr;
    RenderTarget* m_output = nullptr;
};

class DsDx9 : public Ds
{
public:
    explicit DsDx9(gpu_cmd_writer* writer);
    ~DsDx9() override;
    DsContext* CreateContext() override;
    void Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil) override;
    RenderTarget* CreateRenderTargetObject(OwnerKey owner, std::uint32_t id, std::uint32_t width,
                                           std::uint32_t height, std::uint32_t kind, std::uint32_t extra,
                                           std::uint32_t depthFlag) override;
    void SetRenderTargets(RenderTarget* c0, RenderTarget* c1, RenderTarget* c2, RenderTarget* c3,
                          RenderTarget* depth) override;
    RenderTarget* GetTarget() override { return m_output; }
    RenderTarget* GetOutputTarget() override { return m_output; }
    void BeginEvent(const char*) override {}
    void EndEvent() override {}
};

Ds* GetInstance();
void SetInstance(Ds* layer);
void Create(gpu_cmd_writer* writer);
void Destroy();
} // namespace ds
} // namespace rs
} // namespace vorta
