#pragma once
// The rendering device the renderer's device layer drives: the operations of a Direct3D 9 style
// device that the layer calls, with that API's numeric values for formats, states, modes and
// results, so that command records and resource descriptions carry the values the renderer was
// written with. Objects are reference counted (AddRef/Release, one reference from creation).
//
// Two implementations: OpenGL 4.5 core (the real one; see docs/gpu-translation.md for how each
// state maps) and a recording device for tests, which keeps resources in memory and writes one
// line per call into a log.
//
// Threads: every call on a device, or on an object it made, is made by the thread that holds
// the device current (MakeCurrent); the device layer makes the thread that holds its device
// lock the current one.
#include <cstdint>
#include <string>

#include "platform/gpu/Types.h"

namespace platform
{
namespace gpu
{
class Device;

class Resource
{
public:
    std::uint32_t AddRef();
    // Destroys the object when the count reaches 0; returns the count left.
    std::uint32_t Release();
    std::uint32_t GetRefCount() const { return m_refCount; }
    Device* GetDevice() const { return m_device; }

protected:
    explicit Resource(Device* device) : m_device(device) {}
    virtual ~Resource() = default;

private:
    Device* m_device;
    std::uint32_t m_refCount = 1; // changed only by the thread that holds the device
};

class Surface : public Resource
{
public:
    virtual SurfaceDesc GetDesc() const = 0;
    // Flags: kLockReadOnly and kLockDiscard are honoured; the rectangle, when given, is in pixels
    // (whole 4x4 blocks for block formats).
    virtual Result LockRect(LockedRect& out, const Rect* rect, std::uint32_t flags) = 0;
    virtual Result UnlockRect() = 0;

protected:
    using Resource::Resource;
};

class BaseTexture : public Resource
{
public:
    virtual ResourceType GetType() const = 0;
    virtual std::uint32_t GetLevelCount() const = 0;

protected:
    using Resource::Resource;
};

class Texture : public BaseTexture
{
public:
    virtual SurfaceDesc GetLevelDesc(std::uint32_t level) const = 0;
    // The level's surface with an added reference, or null.
    virtual Surface* GetSurfaceLevel(std::uint32_t level) = 0;
    virtual Result LockRect(std::uint32_t level, LockedRect& out, const Rect* rect, std::uint32_t flags) = 0;
    virtual Result UnlockRect(std::uint32_t level) = 0;

protected:
    using BaseTexture::BaseTexture;
};

class VolumeTexture : public BaseTexture
{
public:
    virtual VolumeDesc GetLevelDesc(std::uint32_t level) const = 0;
    virtual Result LockBox(std::uint32_t level, LockedBox& out, const Box* box, std::uint32_t flags) = 0;
    virtual Result UnlockBox(std::uint32_t level) = 0;

protected:
    using BaseTexture::BaseTexture;
};

class CubeTexture : public BaseTexture
{
public:
    virtual SurfaceDesc GetLevelDesc(std::uint32_t level) const = 0;
    virtual Surface* GetCubeMapSurface(std::uint32_t face, std::uint32_t level) = 0;
    virtual Result LockRect(std::uint32_t face, std::uint32_t level, LockedRect& out, const Rect* rect,
                            std::uint32_t flags) = 0;
    virtual Result UnlockRect(std::uint32_t face, std::uint32_t level) = 0;

protected:
    using BaseTexture::BaseTexture;
};

class VertexBuffer : public Resource
{
public:
    // size 0 with offset 0 locks the whole buffer.
    virtual Result Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
    virtual Result Unlock() = 0;
    virtual std::uint32_t GetSize() const = 0;

protected:
    using Resource::Resource;
};

class IndexBuffer : public Resource
{
public:
    virtual Result Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
    virtual Result Unlock() = 0;
    virtual std::uint32_t GetSize() const = 0;
    virtual Format GetFormat() const = 0;

protected:
    using Resource::Resource;
};

class VertexDeclaration : public Resource
{
protected:
    using Resource::Resource;
};

class VertexShader : public Resource
{
protected:
    using Resource::Resource;
};

class PixelShader : public Resource
{
protected:
    using Resource::Resource;
};

class Query : public Resource
{
public:
    virtual QueryType GetType() const = 0;
    virtual Result Issue(std::uint32_t flags) = 0;
    // kOk with the data written, kFalse while the result is not ready.
    virtual Result GetData(void* data, std::uint32_t size, std::uint32_t flags) = 0;

protected:
    using Resource::Resource;
};

class SwapChain : public Resource
{
public:
    virtual Result Present(const Rect* source, const Rect* dest, WindowId window, std::uint32_t flags) = 0;
    virtual Surface* GetBackBuffer(std::uint32_t index) = 0; // with an added reference
    virtual PresentParameters GetPresentParameters() const = 0;

protected:
    using Resource::Resource;
};

class Device
{
public:
    virtual ~Device() = default;

    // ---- The calling thread ------------------------------------------------------------------
    // Makes the device current on the calling thread / lets it go again. Nothing else on the
    // device may be called by a thread that has not made it current.
    virtual void MakeCurrent() = 0;
    virtual void ReleaseCurrent() = 0;

    // ---- Adapter -----------------------------------------------------------------------------
    virtual DeviceCaps GetDeviceCaps() const = 0;
    virtual AdapterIdentifier GetAdapterIdentifier() const = 0;
    virtual Result CheckDeviceFormat(std::uint32_t usage, ResourceType type, Format format) const = 0;
    // The quality levels the format supports for the multisample type; kNotAvailable when none.
    virtual Result CheckDeviceMultiSampleType(Format format, bool windowed, MultisampleType type,
                                              std::uint32_t* qualityLevels) const = 0;

    // ---- Presentation and loss ---------------------------------------------------------------
    virtual Result TestCooperativeLevel() = 0;
    virtual Result Reset(const PresentParameters* parameters, std::uint32_t count) = 0;
    virtual Result Present(const Rect* source, const Rect* dest, WindowId window, const void* dirtyRegion) = 0;
    virtual std::uint32_t GetNumberOfSwapChains() const = 0;
    virtual SwapChain* GetSwapChain(std::uint32_t index) = 0; // with an added reference
    virtual Surface* GetBackBuffer(std::uint32_t swapChain, std::uint32_t index) = 0;
    // A test hook: the device behaves as lost (Present reports kDeviceLost, the cooperative level
    // kDeviceNotReset) until the next Reset. A real OpenGL context is never lost.
    virtual void SimulateDeviceLoss() = 0;

    // ---- Resources ---------------------------------------------------------------------------
    virtual Result CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                 std::uint32_t usage, Format format, Pool pool, Texture** out) = 0;
    virtual Result CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                       std::uint32_t levels, std::uint32_t usage, Format format, Pool pool,
                                       VolumeTexture** out) = 0;
    virtual Result CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage,
                                     Format format, Pool pool, CubeTexture** out) = 0;
    virtual Result CreateVertexBuffer(std::uint32_t size, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                                      VertexBuffer** out) = 0;
    virtual Result CreateIndexBuffer(std::uint32_t size, std::uint32_t usage, Format format, Pool pool,
                                     IndexBuffer** out) = 0;
    virtual Result CreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format,
                                      MultisampleType multisample, std::uint32_t quality, bool lockable,
                                      Surface** out) = 0;
    virtual Result CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                             MultisampleType multisample, std::uint32_t quality, bool discard,
                                             Surface** out) = 0;
    virtual Result CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, Format format,
                                               Pool pool, Surface** out) = 0;
    // Elements end with the end marker (stream 0xFF).
    virtual Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) = 0;
    // Shader code is GLSL text (not zero-terminated; size in bytes), see docs/gpu-translation.md.
    virtual Result CreateVertexShader(const void* code, std::uint32_t size, VertexShader** out) = 0;
    virtual Result CreatePixelShader(const void* code, std::uint32_t size, PixelShader** out) = 0;
    virtual Result CreateQuery(QueryType type, Query** out) = 0;

    // ---- Targets and copies ------------------------------------------------------------------
    virtual Result SetRenderTarget(std::uint32_t index, Surface* surface) = 0;
    virtual Result SetDepthStencilSurface(Surface* surface) = 0;
    virtual Result Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, Color color, float z,
                         std::uint32_t stencil) = 0;
    virtual Result StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                               TextureFilter filter) = 0;
    // Copies a render target into a system-memory surface of the same size and format.
    virtual Result GetRenderTargetData(Surface* renderTarget, Surface* dest) = 0;

    // ---- States ------------------------------------------------------------------------------
    virtual Result SetRenderState(RenderState state, std::uint32_t value) = 0;
    virtual Result SetSamplerState(std::uint32_t sampler, SamplerState type, std::uint32_t value) = 0;
    virtual Result SetViewport(const Viewport& viewport) = 0;
    virtual Result SetScissorRect(const Rect& rect) = 0;
    virtual Result SetClipPlane(std::uint32_t index, const float plane[4]) = 0;
    virtual Result SetTexture(std::uint32_t sampler, BaseTexture* texture) = 0;
    // The bound texture with an added reference, or null.
    virtual BaseTexture* GetTexture(std::uint32_t sampler) = 0;

    // ---- Geometry and shaders ----------------------------------------------------------------
    virtual Result SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t offset,
                                   std::uint32_t stride) = 0;
    virtual Result SetStreamSourceFreq(std::uint32_t stream, std::uint32_t setting) = 0;
    virtual Result SetIndices(IndexBuffer* buffer) = 0;
    virtual Result SetVertexDeclaration(VertexDeclaration* declaration) = 0;
    virtual Result SetVertexShader(VertexShader* shader) = 0;
    virtual Result SetPixelShader(PixelShader* shader) = 0;
    virtual Result SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) = 0;
    virtual Result SetVertexShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) = 0;
    virtual Result SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) = 0;
    virtual Result SetPixelShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) = 0;

    // ---- Drawing -----------------------------------------------------------------------------
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    virtual Result DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) = 0;
    virtual Result DrawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertex, std::uint32_t minIndex,
                                        std::uint32_t vertexCount, std::uint32_t startIndex,
                                        std::uint32_t primitiveCount) = 0;

    // ---- Performance markers -----------------------------------------------------------------
    virtual void BeginEvent(Color color, const char16_t* name) = 0;
    virtual void EndEvent() = 0;
    virtual void SetMarker(Color color, const char16_t* name) = 0;
};

// A device's texture samplers: stages 0 to 15 at slots 0 to 15, vertex samplers at 16 to 19.
constexpr std::uint32_t kSamplerSlots = 20;
inline std::uint32_t SamplerSlot(std::uint32_t sampler)
{
    return sampler >= kVertexTextureSampler0 ? 16 + (sampler - kVertexTextureSampler0) : sampler;
}

// Holds `object` in `slot` with a reference of its own, letting the previous one go.
template <class T> void Rebind(T*& slot, T* object)
{
    if (object != nullptr)
        object->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = object;
}

// The texture held in `slot`, with an added reference for the caller.
inline BaseTexture* HeldTexture(BaseTexture* const* slots, std::uint32_t sampler)
{
    const std::uint32_t i = SamplerSlot(sampler);
    if (i >= kSamplerSlots || slots[i] == nullptr)
        return nullptr;
    slots[i]->AddRef();
    return slots[i];
}

// What CreateDevice builds: the OpenGL device, or the recording device of the tests.
enum class Backend : std::uint8_t
{
    kOpenGl,
    kRecording,
};
// The default is OpenGL unless the environment variable STRIKEVALE_GPU is "recording".
void SetBackend(Backend backend);
Backend GetBackend();

// Creates a device presenting into `focusWindow` (0: a hidden window of the device's own).
// flags are the creation flags (kCreate...); deviceType kDeviceHal, kDeviceRef. One
// parameter record per swap chain (count more than 1 only with kCreateAdapterGroupDevice).
Result CreateDevice(std::uint32_t adapter, DeviceType deviceType, WindowId focusWindow, std::uint32_t flags,
                    const PresentParameters* parameters, std::uint32_t count, Device** out);
// Destroys a device made by CreateDevice (its objects must have been released).
void DestroyDevice(Device* device);
} // namespace gpu
} // namespace platform
