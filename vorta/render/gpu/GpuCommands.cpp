// The render command list: the writer and the executor that runs a buffer on the device thread.
#include <algorithm>
#include <cstdio>

#include "vorta/render/gpu/GpuInternal.h"

namespace vorta
{
namespace gpu
{
namespace
{
std::atomic<std::uint64_t> g_overflows{0};
std::atomic<std::uint32_t> g_cullWord{0};

template <class T> T Read(const std::uint8_t* p, std::size_t at)
{
    T value;
    std::memcpy(&value, p + at, sizeof value);
    return value;
}

struct Frame
{
    const std::uint8_t* read = nullptr;
    const std::uint8_t* end = nullptr;
    gpu_handle buffer = 0;
    gpu_handle memory = 0;
};

// Shadow word indices.
enum Shadow : std::uint32_t
{
    kShCull = 0,
    kShScissor = 1,
    kShZEnable = 2,
    kShZWrite = 3,
    kShAlphaTest = 4,
    kShStencil = 5,
    kShTwoSided = 6,
    kShColorWrite = 7,
    kShClipPlanes = 11,
    kShCullMode = 12,
    kShZFunc = 13,
    kShAlphaFunc = 14,
    kShAlphaRef = 15,
    kShStencilFunc = 16,
    kShStencilRef = 17,
    kShStencilMask = 18,
    kShStencilFail = 19,
    kShFillMode = 22,
    kShSlopeBias = 23,
    kShDepthBias = 24,
    kShBlendFactor = 25,
    kShCcwStencilFunc = 26,
    kShCcwStencilFail = 27,
    kShMultisample = 30,
    kShMultisampleMask = 31,
    kShSrgb = 32,
};
} // namespace

struct ExecState
{
    std::uint32_t cull = 0;
    gpu_handle declaration = 0;
    gpu_handle shader = 0;
    Frame stack[8];
    std::uint32_t depth = 0;
    gpu_handle colour[4] = {};
    std::uint32_t streamSize[64] = {};
    std::uint32_t streamStride[64] = {};
    std::uint32_t streamOffset[64] = {};
    std::uint32_t* queryResults = nullptr;
    std::uint32_t queryCount = 0;
    std::int32_t issuing = -1;
    std::int32_t condition = -1;
    bool placeholderStream = false;
    bool placeholderIndices = false;
};

namespace
{
constexpr std::uint32_t kInitialCull = 0 | 2u << 1 | 3u << 4 | 3u << 7;

std::uint32_t Selected(const ExecState& e)
{
    return (e.cull >> 7) & 7;
}

void SetState(pg::Device* d, std::uint32_t state, std::uint32_t value, std::int32_t shadow = -1)
{
    d->SetRenderState(state, value);
    if (shadow >= 0)
        S().renderShadow[shadow] = value;
}

// Pushes {memory + offset, handle}; false when the buffer cannot be mapped or is empty.
bool MapFrame(gpu_handle buffer, std::uint32_t offset, Frame& frame, bool& empty)
{
    State& s = S();
    gpu_handle memory = 0;
    std::uint32_t length = 0;
    {
        SpinGuard guard(s.cmdbufs.lock);
        CmdBuf* b = s.cmdbufs.Find(buffer);
        if (b == nullptr)
            return false;
        RaiseCount(b->refs);
        memory = b->memory;
        length = b->length;
    }
    const auto* base = static_cast<const std::uint8_t*>(gpu_memblock_map(memory, pg::kLockReadOnly, 0, 0));
    if (base == nullptr)
    {
        gpu_cmdbuf_release(buffer);
        return false;
    }
    empty = length == 0 || offset >= length;
    frame.read = base + offset;
    frame.end = base + length;
    frame.buffer = buffer;
    frame.memory = memory;
    return true;
}

void UnmapFrame(Frame& frame)
{
    if (frame.memory != 0)
        gpu_memblock_unmap(frame.memory);
    if (frame.buffer != 0)
        gpu_cmdbuf_release(frame.buffer);
    frame = Frame{};
}

void PopAll(ExecState& e)
{
    while (e.depth > 0)
        UnmapFrame(e.stack[e.depth--]);
}

pg::Surface* TargetSurface(gpu_handle h, std::uint32_t level)
{
    if (gpu_handle_kind(h) == GPU_KIND_RENDERTARGET)
        return ExecTargetSurface(h, level);
    if (gpu_handle_kind(h) == GPU_KIND_BACKBUFFER)
        return ExecBackBufferSurface(h);
    return nullptr;
}

void BindForDraw(ExecState& e, pg::Device* d)
{
    pg::VertexShader* vs = nullptr;
    pg::PixelShader* ps = nullptr;
    ExecShader(e.shader, &vs, &ps);
    d->SetVertexShader(vs);
    d->SetPixelShader(ps);
    if (pg::VertexDeclaration* decl = ExecDeclaration(e.declaration))
        d->SetVertexDeclaration(decl);
}

void SetTextureOp(pg::Device* d, std::uint32_t sampler, gpu_handle h)
{
    TextureEntry* t = ExecTexture(h);
    if (t != nullptr && t->object != nullptr)
    {
        ApplySamplerStates(d, sampler, *t);
        d->SetTexture(sampler, t->object);
    }
    else
        d->SetTexture(sampler, nullptr);
}

void ReadBack(ExecState& e, pg::Device* d, std::uint32_t slot, gpu_handle textureHandle)
{
    if (slot >= 4)
        return;
    const gpu_handle target = e.colour[slot];
    pg::Surface* source = TargetSurface(target, 0);
    if (source == nullptr)
        return;
    pg::SurfaceDesc desc = source->GetDesc();
    if (gpu_handle_kind(target) == GPU_KIND_RENDERTARGET)
        if (RenderTarget* rt = ExecTarget(target); rt != nullptr && rt->texture != nullptr)
            desc = rt->texture->GetLevelDesc(0);
    State& s = S();
    SpinGuard guard(s.textures.lock);
    TextureEntry* t = s.textures.Find(textureHandle);
    if (t == nullptr || t->object == nullptr || t->type != 0)
        return;
    pg::Surface* system = nullptr;
    if (d->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, pg::kPoolSystemMem, &system) != pg::kOk)
        return;
    if (d->GetRenderTargetData(source, system) == pg::kOk)
    {
        pg::LockedRect from, to;
        auto* texture = static_cast<pg::Texture*>(t->object);
        if (system->LockRect(from, nullptr, pg::kLockReadOnly) == pg::kOk)
        {
            if (texture->LockRect(0, to, nullptr, 0) == pg::kOk)
            {
                const std::uint64_t bytes = static_cast<std::uint64_t>(desc.width) * desc.height *
                                            gpu_format_bits(desc.format) / 8;
                const std::uint32_t pitch = static_cast<std::uint32_t>(to.pitch);
                const std::uint64_t rows = pitch == 0 ? 0 : (bytes + pitch - 1) / pitch;
                const pg::SurfaceDesc level = texture->GetLevelDesc(0);
                for (std::uint64_t y = 0; y < rows && y < level.height; ++y)
                    std::memcpy(static_cast<std::uint8_t*>(to.bits) + y * pitch,
                                static_cast<const std::uint8_t*>(from.bits) + y * pitch, pitch);
                texture->UnlockRect(0);
            }
            system->UnlockRect();
        }
    }
    system->Release();
}

std::u16string Text(const std::uint8_t* p, std::uint32_t size)
{
    std::u16string text;
    for (std::uint32_t at = 8; at + 2 <= size; at += 2)
    {
        const char16_t c = Read<char16_t>(p, at);
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

void Present(ExecState&, pg::Device* d, const std::uint8_t* p, std::uint16_t size)
{
    const auto chain = Read<std::int32_t>(p, 4);
    const auto window = Read<std::uint32_t>(p, 8);
    const auto flags = Read<std::uint32_t>(p, 12);
    pg::Result r = pg::kOk;
    if (chain < 0)
    {
        if (window == 0)
            r = d->Present(nullptr, nullptr, 0, nullptr);
        else
        {
            pg::Rect source, dest;
            const bool rects = (flags & 1) != 0 && size >= 48;
            if (rects)
            {
                source = pg::Rect{Read<std::int32_t>(p, 16), Read<std::int32_t>(p, 20), Read<std::int32_t>(p, 24),
                                  Read<std::int32_t>(p, 28)};
                dest = pg::Rect{Read<std::int32_t>(p, 32), Read<std::int32_t>(p, 36), Read<std::int32_t>(p, 40),
                                Read<std::int32_t>(p, 44)};
            }
            r = d->Present(rects ? &source : nullptr, rects ? &dest : nullptr, window, nullptr);
        }
        RefreshBackBuffers(~0u);
    }
    else
    {
        pg::SwapChain* swap = d->GetSwapChain(static_cast<std::uint32_t>(chain));
        if (swap != nullptr)
        {
            r = swap->Present(nullptr, nullptr, 0, 0);
            swap->Release();
        }
        RefreshBackBuffers(static_cast<std::uint32_t>(chain));
    }
    if (r == pg::kDeviceLost || r == pg::kDeviceNotReset)
        MarkLost();
}

void Draw(ExecState& e, pg::Device* d, const std::uint8_t* p, bool indexed)
{
    BindForDraw(e, d);
    if (e.placeholderStream || (indexed && e.placeholderIndices))
        return;
    if (!indexed)
    {
        d->DrawPrimitive(Read<std::uint32_t>(p, 4), Read<std::uint32_t>(p, 8), Read<std::uint32_t>(p, 12));
        return;
    }
    std::uint32_t vertices = Read<std::uint32_t>(p, 16);
    if (vertices == 0 && e.streamStride[0] != 0)
    {
        vertices = (e.streamSize[0] - std::min(e.streamSize[0], e.streamOffset[0])) / e.streamStride[0];
        const std::uint32_t streams = std::min<std::uint32_t>(S().caps.maxStreams, 64);
        for (std::uint32_t i = 1; i < streams; ++i)
            if (e.streamSize[i] != 0 && e.streamStride[i] != 0)
                vertices = std::max(vertices,
                                    (e.streamSize[i] - std::min(e.streamSize[i], e.streamOffset[i])) / e.streamStride[i]);
    }
    d->DrawIndexedPrimitive(Read<std::uint32_t>(p, 4), Read<std::int32_t>(p, 8), Read<std::uint32_t>(p, 12), vertices,
                            Read<std::uint32_t>(p, 20), Read<std::uint32_t>(p, 24));
}

// Runs one record; answers false when execution is to stop.
void Run(ExecState& e, pg::Device* d, const std::uint8_t* p, std::uint16_t op, std::uint16_t size)
{
    using namespace platform::gpu;
    switch (op)
    {
    case GPU_OP_CLEAR:
        d->Clear(0, nullptr, Read<std::uint32_t>(p, 4), Read<std::uint32_t>(p, 8), Read<float>(p, 12),
                 Read<std::uint32_t>(p, 16));
        break;
    case GPU_OP_BEGIN_SCENE:
        d->BeginScene();
        break;
    case GPU_OP_END_SCENE:
        d->EndScene();
        break;
    case GPU_OP_READ_BACK:
        ReadBack(e, d, Read<std::uint32_t>(p, 4), Read<std::uint32_t>(p, 8));
        break;
    case GPU_OP_PRESENT:
        Present(e, d, p, size);
        break;
    case GPU_OP_DRAW:
        Draw(e, d, p, false);
        break;
    case GPU_OP_DRAW_INDEXED:
        Draw(e, d, p, true);
        break;
    case GPU_OP_SET_TARGETS:
    {
        const std::uint8_t colourLevel = p[24], depthLevel = p[25];
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            const gpu_handle h = Read<std::uint32_t>(p, 4 + 4 * i);
            if (h == 0)
            {
                if (e.colour[i] != 0)
                    d->SetRenderTarget(i, nullptr);
            }
            else
                d->SetRenderTarget(i, gpu_handle_kind(h) == GPU_KIND_RENDERTARGET ? ExecTargetSurface(h, colourLevel)
                                                                                    : TargetSurface(h, 0));
            e.colour[i] = h;
        }
        const gpu_handle depth = Read<std::uint32_t>(p, 20);
        d->SetDepthStencilSurface(gpu_handle_kind(depth) == GPU_KIND_RENDERTARGET ? ExecTargetSurface(depth, depthLevel)
                                                                                  : nullptr);
        SetState(d, rs::kSrgbWriteEnable, p[26]);
        break;
    }
    case GPU_OP_SET_TEXTURE:
        SetTextureOp(d, Read<std::uint32_t>(p, 4), Read<std::uint32_t>(p, 8));
        break;
    case GPU_OP_SET_VERTEX_TEXTURE:
        SetTextureOp(d, kVertexTextureSampler0 + Read<std::uint32_t>(p, 4), Read<std::uint32_t>(p, 8));
        break;
    case GPU_OP_SET_NATIVE_TEXTURE:
        if (auto* texture = Read<BaseTexture*>(p, 8))
            d->SetTexture(Read<std::uint32_t>(p, 4), texture);
        break;
    case GPU_OP_SET_STREAM:
    {
        const std::uint32_t stream = Read<std::uint32_t>(p, 4);
        std::uint32_t bufferSize = 0;
        bool placeholder = false;
        pg::VertexBuffer* vb = ExecVertexBuffer(Read<std::uint32_t>(p, 8), &bufferSize, &placeholder);
        const std::uint32_t offset = Read<std::uint32_t>(p, 12), stride = Read<std::uint32_t>(p, 16);
        if (vb != nullptr)
            d->SetStreamSource(stream, vb, offset, stride);
        else
            d->SetStreamSource(stream, nullptr, 0, 0);
        if (stream < 64)
        {
            e.streamSize[stream] = vb != nullptr ? bufferSize : 0;
            e.streamStride[stream] = vb != nullptr ? stride : 0;
            e.streamOffset[stream] = vb != nullptr ? offset : 0;
        }
        e.placeholderStream = vb != nullptr && placeholder;
        break;
    }
    case GPU_OP_SET_INDICES:
    {
        bool placeholder = false;
        pg::IndexBuffer* ib = ExecIndexBuffer(Read<std::uint32_t>(p, 4), &placeholder);
        d->SetIndices(ib);
        e.placeholderIndices = ib != nullptr && placeholder;
        break;
    }
    case GPU_OP_SET_DECLARATION:
        e.declaration = Read<std::uint32_t>(p, 4);
        break;
    case GPU_OP_SET_SHADER:
        e.shader = Read<std::uint32_t>(p, 4);
        if (e.shader == 0)
        {
            d->SetVertexShader(nullptr);
            d->SetPixelShader(nullptr);
        }
        break;
    case GPU_OP_RESET_BINDINGS:
        for (std::uint32_t i = 0; i < kMaxTextureStages; ++i)
            d->SetTexture(i, nullptr);
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(S().caps.maxStreams, 64); ++i)
        {
            e.streamSize[i] = e.streamStride[i] = e.streamOffset[i] = 0;
            d->SetStreamSource(i, nullptr, 0, 0);
        }
        d->SetIndices(nullptr);
        e.declaration = 0;
        for (std::uint32_t i = 1; i < 4; ++i)
            d->SetRenderTarget(i, nullptr);
        d->SetDepthStencilSurface(nullptr);
        e.shader = 0;
        d->SetVertexShader(nullptr);
        d->SetPixelShader(nullptr);
        break;
    case GPU_OP_SET_STREAM_FREQUENCY:
        d->SetStreamSourceFreq(Read<std::uint32_t>(p, 4), Read<std::uint32_t>(p, 8));
        break;
    case GPU_OP_SET_SWITCH:
    {
        const std::uint32_t word = Read<std::uint32_t>(p, 4);
        const std::uint32_t value = word & 1, which = (word >> 1) & 0xFF;
        static const std::uint32_t kStates[7] = {0, rs::kScissorTestEnable, rs::kZEnable, rs::kZWriteEnable,
                                                 rs::kAlphaTestEnable, rs::kStencilEnable, rs::kTwoSidedStencilMode};
        if (which == 0)
        {
            e.cull = (e.cull & ~1u) | value;
            S().renderShadow[kShCull] = value;
            d->SetRenderState(rs::kCullMode, value != 0 ? Selected(e) : kCullNone);
        }
        else if (which <= 6)
            SetState(d, kStates[which], value, static_cast<std::int32_t>(which));
        break;
    }
    case GPU_OP_SET_CLIP_PLANES:
        SetState(d, rs::kClipPlaneEnable, Read<std::uint32_t>(p, 4), kShClipPlanes);
        break;
    case GPU_OP_SET_BLENDING:
        SetState(d, rs::kAlphaBlendEnable, Read<std::uint32_t>(p, 4));
        break;
    case GPU_OP_SET_COLOR_WRITE:
        SetState(d, rs::kColorWriteEnable, Read<std::uint32_t>(p, 4), kShColorWrite);
        break;
    case GPU_OP_SET_COLOR_WRITES:
    {
        const std::uint32_t masks = Read<std::uint32_t>(p, 4);
        static const std::uint32_t kStates[4] = {rs::kColorWriteEnable, rs::kColorWriteEnable1,
                                                 rs::kColorWriteEnable2, rs::kColorWriteEnable3};
        for (std::uint32_t i = 0; i < 4; ++i)
            SetState(d, kStates[i], (masks >> (4 * i)) & 0xF, static_cast<std::int32_t>(kShColorWrite + i));
        break;
    }
    case GPU_OP_SET_SRGB_WRITE:
        SetState(d, rs::kSrgbWriteEnable, Read<std::uint32_t>(p, 4), kShSrgb);
        break;
    case GPU_OP_SET_VIEWPORT:
        d->SetViewport(Viewport{Read<std::uint16_t>(p, 4), Read<std::uint16_t>(p, 6), Read<std::uint16_t>(p, 8),
                                Read<std::uint16_t>(p, 10), Read<float>(p, 12), Read<float>(p, 16)});
        break;
    case GPU_OP_SET_SCISSOR:
    {
        const std::int32_t x = Read<std::uint16_t>(p, 4), y = Read<std::uint16_t>(p, 6);
        d->SetScissorRect(Rect{x, y, x + Read<std::uint16_t>(p, 8), y + Read<std::uint16_t>(p, 10)});
        break;
    }
    case GPU_OP_SET_CLIP_PLANE:
    {
        float plane[4];
        std::memcpy(plane, p + 8, sizeof plane);
        d->SetClipPlane(Read<std::uint32_t>(p, 4), plane);
        break;
    }
    case GPU_OP_SET_FILL_MODE:
        SetState(d, rs::kFillMode, Read<std::uint32_t>(p, 4), kShFillMode);
        break;
    case GPU_OP_SET_CULL_MODES:
    {
        const std::uint32_t v = Read<std::uint32_t>(p, 4) & 7;
        const std::uint32_t opposite = v == kCullCw ? kCullCcw : kCullCw;
        e.cull = (e.cull & ~(0x3Fu << 1)) | v << 1 | opposite << 4;
        break;
    }
    case GPU_OP_SELECT_CULL:
    {
        const std::uint32_t v = Read<std::uint32_t>(p, 4);
        if (v == 0)
            e.cull = (e.cull & ~(7u << 7)) | ((e.cull >> 1) & 7) << 7;
        else if (v == 1)
            e.cull = (e.cull & ~(7u << 7)) | ((e.cull >> 4) & 7) << 7;
        if ((e.cull & 1) != 0)
            SetState(d, rs::kCullMode, Selected(e), kShCullMode);
        break;
    }
    case GPU_OP_SET_DEPTH_FUNC:
        SetState(d, rs::kZFunc, Read<std::uint32_t>(p, 4), kShZFunc);
        break;
    case GPU_OP_SET_DEPTH_BIAS:
        SetState(d, rs::kSlopeScaleDepthBias, Read<std::uint32_t>(p, 4), kShSlopeBias);
        SetState(d, rs::kDepthBias, Read<std::uint32_t>(p, 8), kShDepthBias);
        break;
    case GPU_OP_SET_BLEND:
    {
        const std::uint32_t w = Read<std::uint32_t>(p, 4);
        d->SetRenderState(rs::kDestBlend, (w >> 8) & 0xFF);
        d->SetRenderState(rs::kSrcBlend, w & 0x1F);
        d->SetRenderState(rs::kBlendOp, (w >> 5) & 7);
        d->SetRenderState(rs::kSrcBlendAlpha, (w >> 16) & 0x1F);
        d->SetRenderState(rs::kDestBlendAlpha, (w >> 24) & 0xFF);
        d->SetRenderState(rs::kBlendOpAlpha, (w >> 21) & 7);
        break;
    }
    case GPU_OP_SET_BLEND_FACTOR:
        SetState(d, rs::kBlendFactor, Read<std::uint32_t>(p, 4), kShBlendFactor);
        break;
    case GPU_OP_SET_ALPHA_TEST:
        SetState(d, rs::kAlphaFunc, static_cast<std::uint32_t>(static_cast<std::int8_t>(p[4])), kShAlphaFunc);
        SetState(d, rs::kAlphaRef, p[5], kShAlphaRef);
        break;
    case GPU_OP_SET_STENCIL:
        SetState(d, rs::kStencilFunc, Read<std::uint32_t>(p, 4), kShStencilFunc);
        SetState(d, rs::kStencilRef, Read<std::uint32_t>(p, 8), kShStencilRef);
        SetState(d, rs::kStencilMask, Read<std::uint32_t>(p, 12), kShStencilMask);
        break;
    case GPU_OP_SET_STENCIL_OPS:
        SetState(d, rs::kStencilFail, Read<std::uint32_t>(p, 4), kShStencilFail);
        SetState(d, rs::kStencilZFail, Read<std::uint32_t>(p, 8), kShStencilFail + 1);
        SetState(d, rs::kStencilPass, Read<std::uint32_t>(p, 12), kShStencilFail + 2);
        break;
    case GPU_OP_SET_BACK_STENCIL:
        SetState(d, rs::kCcwStencilFunc, Read<std::uint32_t>(p, 4), kShCcwStencilFunc);
        break;
    case GPU_OP_SET_BACK_STENCIL_OPS:
        SetState(d, rs::kCcwStencilFail, Read<std::uint32_t>(p, 4), kShCcwStencilFail);
        SetState(d, rs::kCcwStencilZFail, Read<std::uint32_t>(p, 8), kShCcwStencilFail + 1);
        SetState(d, rs::kCcwStencilPass, Read<std::uint32_t>(p, 12), kShCcwStencilFail + 2);
        break;
    case GPU_OP_SET_STENCIL_WRITE_MASK:
        SetState(d, rs::kStencilWriteMask, Read<std::uint32_t>(p, 4));
        break;
    case GPU_OP_SET_MULTISAMPLE:
        SetState(d, rs::kMultisampleAntialias, Read<std::uint32_t>(p, 4) & 1, kShMultisample);
        SetState(d, rs::kMultisampleMask, Read<std::uint32_t>(p, 8), kShMultisampleMask);
        break;
    case GPU_OP_SET_SAMPLER_STATE:
        d->SetSamplerState(Read<std::uint32_t>(p, 4), Read<std::uint32_t>(p, 8), Read<std::uint32_t>(p, 12));
        break;
    case GPU_OP_QUERY_BEGIN:
    {
        const std::uint32_t slot = Read<std::uint32_t>(p, 4);
        State& s = S();
        if (slot < s.querySlotCount && s.querySlots[slot] != nullptr)
        {
            e.issuing = static_cast<std::int32_t>(slot);
            s.querySlots[slot]->Issue(kIssueBegin);
        }
        break;
    }
    case GPU_OP_QUERY_END:
    {
        State& s = S();
        if (e.issuing >= 0 && static_cast<std::uint32_t>(e.issuing) < s.querySlotCount &&
            s.querySlots[e.issuing] != nullptr)
            s.querySlots[e.issuing]->Issue(kIssueEnd);
        e.issuing = -1;
        break;
    }
    case GPU_OP_END_IF:
        e.condition = -1;
        break;
    case GPU_OP_SET_VS_BOOLS:
    case GPU_OP_SET_PS_BOOLS:
    {
        const std::uint16_t start = Read<std::uint16_t>(p, 4), count = Read<std::uint16_t>(p, 6);
        if (8u + 4u * count > size)
            break;
        std::int32_t values[256];
        std::memcpy(values, p + 8, 4u * std::min<std::uint32_t>(count, 256));
        if (op == GPU_OP_SET_VS_BOOLS)
            d->SetVertexShaderConstantB(start, values, std::min<std::uint32_t>(count, 256));
        else
            d->SetPixelShaderConstantB(start, values, std::min<std::uint32_t>(count, 256));
        break;
    }
    case GPU_OP_SET_VS_FLOATS:
    case GPU_OP_SET_PS_FLOATS:
    {
        const std::uint16_t start = Read<std::uint16_t>(p, 4), count = Read<std::uint16_t>(p, 6);
        if (8u + 16u * count > size)
            break;
        const auto* values = reinterpret_cast<const float*>(p + 8); // records are 4-byte aligned
        if (op == GPU_OP_SET_VS_FLOATS)
            d->SetVertexShaderConstantF(start, values, count);
        else
            d->SetPixelShaderConstantF(start, values, count);
        break;
    }
    case GPU_OP_STRETCH:
    {
        const std::uint16_t flags = Read<std::uint16_t>(p, 16);
        Rect rects[2];
        std::uint32_t at = 20;
        const bool hasSource = (flags & 1) != 0, hasDest = (flags & 2) != 0;
        for (int i = 0; i < 2; ++i)
        {
            if (!((i == 0 && hasSource) || (i == 1 && hasDest)) || at + 8 > size)
                continue;
            rects[i] = Rect{Read<std::int16_t>(p, at), Read<std::int16_t>(p, at + 2), Read<std::int16_t>(p, at + 4),
                            Read<std::int16_t>(p, at + 6)};
            at += 8;
        }
        d->StretchRect(ExecTargetSurface(Read<std::uint32_t>(p, 4), 0), hasSource ? &rects[0] : nullptr,
                       ExecTargetSurface(Read<std::uint32_t>(p, 8), 0), hasDest ? &rects[1] : nullptr,
                       Read<std::uint32_t>(p, 12));
        break;
    }
    case GPU_OP_READ_TARGET:
        d->GetRenderTargetData(ExecTargetSurface(Read<std::uint32_t>(p, 4), 0),
                               ExecTargetSurface(Read<std::uint32_t>(p, 8), 0));
        break;
    case GPU_OP_MARKER:
        d->SetMarker(Read<std::uint32_t>(p, 4), Text(p, size).c_str());
        break;
    case GPU_OP_EVENT_BEGIN:
        d->BeginEvent(Read<std::uint32_t>(p, 4), Text(p, size).c_str());
        break;
    case GPU_OP_EVENT_END:
        d->EndEvent();
        break;
    case GPU_OP_FENCE:
        IssueFence(Read<std::uint32_t>(p, 4));
        break;
    case GPU_OP_CALLBACK:
        if (auto routine = Read<gpu_device_callback>(p, 4))
            routine(d, Read<std::uint32_t>(p, 12));
        break;
    case GPU_OP_JUMP:
    case GPU_OP_CALL:
    {
        Frame frame;
        bool empty = false;
        if (!MapFrame(Read<std::uint32_t>(p, 4), Read<std::uint32_t>(p, 8), frame, empty))
            break;
        if (empty)
        {
            UnmapFrame(frame);
            break;
        }
        if (op == GPU_OP_JUMP)
        {
            UnmapFrame(e.stack[e.depth]);
            e.stack[e.depth] = frame;
        }
        else if (e.depth < 7)
            e.stack[++e.depth] = frame;
        else
            UnmapFrame(frame); // deeper calls than the stack holds are dropped
        break;
    }
    case GPU_OP_RETURN:
        if (e.depth > 0)
            UnmapFrame(e.stack[e.depth--]);
        break;
    case GPU_OP_END:
        PopAll(e);
        break;
    default:
        break;
    }
}
} // namespace

ExecState* CreateExecState(std::uint32_t querySlots)
{
    auto* e = new ExecState();
    e->cull = kInitialCull;
    e->queryCount = querySlots;
    if (querySlots != 0)
        e->queryResults = new std::uint32_t[querySlots]();
    g_cullWord.store(e->cull);
    return e;
}

void DestroyExecState(ExecState* e)
{
    if (e == nullptr)
        return;
    delete[] e->queryResults;
    delete e;
}

void Execute(ExecState* e, pg::Device* d, gpu_handle buffer)
{
    PopAll(*e);
    Frame first;
    bool empty = false;
    if (!MapFrame(buffer, 0, first, empty))
        return;
    if (empty)
    {
        UnmapFrame(first);
        return;
    }
    e->stack[e->depth = 1] = first;
    while (e->depth > 0)
    {
        Frame& top = e->stack[e->depth];
        // A list that runs off its recorded end ends like op 58.
        if (top.read + 4 > top.end)
        {
            UnmapFrame(e->stack[e->depth--]);
            continue;
        }
        const std::uint8_t* record = top.read;
        const std::uint16_t op = Read<std::uint16_t>(record, 0);
        const std::uint16_t size = Read<std::uint16_t>(record, 2);
        if (size < 4 || (size & 3) != 0 || record + size > top.end)
        {
            // A malformed size would loop or read past the buffer; the rest of it is dropped.
            UnmapFrame(e->stack[e->depth--]);
            continue;
        }
        top.read += size;
        if (op == GPU_OP_IF_VISIBLE)
        {
            const std::uint32_t slot = Read<std::uint32_t>(record, 4);
            State& s = S();
            std::uint32_t result = 1;
            if (slot < s.querySlotCount && slot < e->queryCount)
            {
                // An empty slot has nothing to say against drawing.
                result = s.querySlots[slot] != nullptr ? e->queryResults[slot] : 1;
                if (s.querySlots[slot] != nullptr)
                {
                    std::uint32_t value = 0;
                    const pg::Result r = s.querySlots[slot]->GetData(&value, 4, pg::kGetDataFlush);
                    if (r == pg::kFalse)
                        result = 1;
                    else if (r == pg::kOk)
                        result = value;
                }
                e->queryResults[slot] = result;
            }
            e->condition = static_cast<std::int32_t>(slot);
            if (result == 0)
            {
                Frame& current = e->stack[e->depth];
                while (current.read + 4 <= current.end)
                {
                    const std::uint16_t skipOp = Read<std::uint16_t>(current.read, 0);
                    const std::uint16_t skipSize = Read<std::uint16_t>(current.read, 2);
                    if (skipOp == GPU_OP_END_IF || skipSize < 4)
                        break;
                    current.read += skipSize;
                }
            }
            continue;
        }
        if (op < GPU_OP_COUNT)
            Run(*e, d, record, op, size);
        g_cullWord.store(e->cull, std::memory_order_relaxed);
    }
}

std::uint32_t ExecCullWord()
{
    return g_cullWord.load();
}
} // namespace gpu
} // namespace vorta

using namespace vorta::gpu;

gpu_cmd_writer* gpu_cmdwriter_clear(gpu_cmd_writer* writer)
{
    *writer = gpu_cmd_writer{};
    return writer;
}

gpu_handle gpu_cmdwriter_open(gpu_cmd_writer* writer, gpu_handle buffer)
{
    const gpu_handle previous = writer->handle;
    if (previous != 0)
        gpu_cmdwriter_close(writer);
    State& s = S();
    gpu_handle memory = 0;
    std::uint32_t capacity = 0, length = 0;
    {
        SpinGuard guard(s.cmdbufs.lock);
        CmdBuf* b = s.cmdbufs.Find(buffer);
        if (b == nullptr)
            return previous;
        RaiseCount(b->refs);
        memory = b->memory;
        capacity = b->capacity;
        length = b->length;
    }
    auto* base = static_cast<std::uint8_t*>(gpu_memblock_map(memory, 0, 0, 0));
    if (base == nullptr)
    {
        gpu_cmdbuf_release(buffer);
        return previous;
    }
    writer->begin = base;
    writer->end = base + capacity;
    writer->cur = base + length;
    writer->handle = buffer;
    return previous;
}

gpu_handle gpu_cmdwriter_close(gpu_cmd_writer* writer)
{
    const gpu_handle h = writer->handle;
    if (h == 0)
        return 0;
    State& s = S();
    gpu_handle memory = 0;
    {
        SpinGuard guard(s.cmdbufs.lock);
        CmdBuf* b = s.cmdbufs.Find(h);
        if (b != nullptr)
        {
            b->length = static_cast<std::uint32_t>(writer->cur - writer->begin);
            memory = b->memory;
        }
    }
    if (memory != 0)
        gpu_memblock_unmap(memory);
    gpu_cmdbuf_release(h);
    *writer = gpu_cmd_writer{};
    return h;
}

void gpu_cmdwriter_close_void(gpu_cmd_writer* writer)
{
    gpu_cmdwriter_close(writer);
}

std::uint8_t* gpu_cmd_append(gpu_cmd_writer* writer, std::uint16_t op, std::uint16_t size)
{
    if (writer == nullptr || writer->cur == nullptr || size < 4 || (size & 3) != 0)
        return nullptr;
    if (writer->cur + size > writer->end)
    {
        // A frame is budgeted to fit its buffer; what does not fit is left out, and said once.
        if (g_overflows.fetch_add(1) == 0)
            std::fprintf(stderr, "gpu: a command buffer is full; records are dropped\n");
        return nullptr;
    }
    std::uint8_t* record = writer->cur;
    const std::uint32_t header = static_cast<std::uint32_t>(size) << 16 | op;
    std::memcpy(record, &header, 4);
    std::memset(record + 4, 0, size - 4u);
    writer->cur += size;
    return record;
}

std::uint64_t gpu_cmd_overflows()
{
    return g_overflows.load();
}

void gpu_render_state_shadow_copy(std::uint32_t out[GPU_SHADOW_WORDS])
{
    std::memcpy(out, S().renderShadow, sizeof(S().renderShadow));
}

std::uint32_t gpu_exec_cull_word()
{
    return ExecCullWord();
}
