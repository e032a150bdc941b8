#include "vorta/render/ds/Ds.h"

#include <algorithm>
#include <cstring>

namespace vorta
{
namespace rs
{
namespace ds
{
namespace
{
Ds* g_instance = nullptr;
ScreenVertexAllocator g_allocator = nullptr;
void* g_allocatorContext = nullptr;

template <class T> void Put(std::uint8_t* record, std::size_t at, T value)
{
    std::memcpy(record + at, &value, sizeof value);
}

void Word(gpu_cmd_writer* w, gpu_op op, std::uint32_t value)
{
    if (std::uint8_t* r = gpu_cmd_append(w, op, 8))
        Put(r, 4, value);
}

void Three(gpu_cmd_writer* w, gpu_op op, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    if (std::uint8_t* r = gpu_cmd_append(w, op, 16))
    {
        Put(r, 4, a);
        Put(r, 8, b);
        Put(r, 12, c);
    }
}

void Switch(gpu_cmd_writer* w, std::uint32_t selector, std::uint32_t value)
{
    Word(w, GPU_OP_SET_SWITCH, selector << 1 | (value != 0 ? 1u : 0u));
}

void Floats(gpu_cmd_writer* w, gpu_op op, std::uint32_t reg, const float* data, std::uint32_t count)
{
    if (count == 0 || count > 4000)
        return;
    if (std::uint8_t* r = gpu_cmd_append(w, op, static_cast<std::uint16_t>(8 + 16 * count)))
    {
        Put(r, 4, static_cast<std::uint16_t>(reg));
        Put(r, 6, static_cast<std::uint16_t>(count));
        std::memcpy(r + 8, data, 16u * count);
    }
}

std::uint32_t PrimitiveCount(std::uint32_t type, std::uint32_t n, bool indexed)
{
    switch (type)
    {
    case 1:
        return indexed ? 0 : n;
    case 2:
        return n / 2;
    case 3:
        return n == 0 ? 0 : n - 1;
    case 4:
        return n / 3;
    case 5:
    case 6:
        return n < 2 ? 0 : n - 2;
    default:
        return 0;
    }
}

void ReleaseByKind(std::uint32_t kind, gpu_handle handle)
{
    switch (kind)
    {
    case 1:
        gpu_rendertarget_release(handle);
        break;
    case 2:
        gpu_vertexbuffer_release(handle);
        break;
    case 3:
        gpu_indexbuffer_release(handle);
        break;
    case 4:
        gpu_vertexdecl_release(handle);
        break;
    case 5:
        gpu_shader_release(handle);
        break;
    case 6:
        gpu_texture_release(handle);
        break;
    default:
        break; // 0 is reserved and 7 on name nothing
    }
}
} // namespace

void SetScreenVertexAllocator(ScreenVertexAllocator allocator, void* context)
{
    g_allocator = allocator;
    g_allocatorContext = context;
}

void KindFormat(std::uint32_t kind, std::uint32_t* format, std::uint32_t* flags)
{
    static const std::uint32_t kFormats[9] = {23, 21, 21, 113, 113, 116, 114, 80, 75};
    static const std::uint32_t kFlags[9] = {0, 0, 0x20, 0, 0, 0, 0, 0x40, 0x40};
    *format = kind <= 8 ? kFormats[kind] : 0x7FFFFFFF;
    *flags = kind <= 8 ? kFlags[kind] : 0;
}

// ---- Targets -------------------------------------------------------------------------------------
RenderTarget::RenderTarget(std::uint32_t id, std::uint32_t width, std::uint32_t height, std::uint32_t kind,
                           std::uint32_t extra)
    : m_id(id), m_width(width), m_height(height), m_kind(kind), m_extra(extra)
{
}

Dx9RenderTarget::Dx9RenderTarget(std::uint32_t id, std::uint32_t width, std::uint32_t height, std::uint32_t kind,
                                 std::uint32_t extra, gpu_handle target, gpu_handle texture)
    : RenderTarget(id, width, height, kind, extra), m_target(target), m_texture(texture)
{
}

Dx9RenderTarget::~Dx9RenderTarget()
{
    const struct
    {
        std::uint32_t kind;
        gpu_handle handle;
    } handles[3] = {{1, m_target}, {6, m_texture}, {6, m_texture2}};
    for (const auto& h : handles)
    {
        if (h.handle == 0)
            continue;
        if (Ds* layer = GetInstance())
            layer->QueueRelease(h.kind, h.handle);
        else
            ReleaseByKind(h.kind, h.handle);
    }
}

BackBufferTarget::BackBufferTarget()
    : Dx9RenderTarget(0xFFFFFFFF, gpu_display_width(), gpu_display_height(), 1, 0, 0, 0)
{
}

std::uint32_t BackBufferTarget::GetWidth() const
{
    return gpu_display_width();
}

std::uint32_t BackBufferTarget::GetHeight() const
{
    return gpu_display_height();
}

gpu_handle BackBufferTarget::GetSurfaceHandle() const
{
    return gpu_backbuffer_current();
}

// ---- Context ------------------------------------------------------------------------------------
DsContext::DsContext(gpu_cmd_writer* writer) : m_state(&m_record), m_writer(writer)
{
    m_record.block.UpdateKeys();
    m_flushed = m_record.block;
}

void DsContext::SetTextureHandle(std::uint32_t stage, gpu_handle texture)
{
    if (stage >= 16 || m_state->textures[stage] == texture)
        return;
    m_state->textures[stage] = texture;
    m_state->textureDirty |= 1u << stage;
}

void DsContext::SetStreamSource(std::uint32_t stream, gpu_handle buffer, std::uint32_t offset, std::uint32_t stride)
{
    if (stream >= 16 || buffer == 0)
        return;
    StreamSlot& slot = m_state->streams[stream];
    if (slot.buffer == buffer && slot.offset == offset && slot.stride == stride)
        return;
    slot = StreamSlot{buffer, offset, stride};
    m_state->streamDirty |= 1u << stream;
}

void DsContext::SetIndexBuffer(gpu_handle buffer)
{
    if (m_state->indexBuffer == buffer)
        return;
    m_state->indexBuffer = buffer;
    m_state->indexDirty = 1;
}

DsContextDx9::DsContextDx9(gpu_cmd_writer* writer) : DsContext(writer)
{
    const platform::gpu::VertexElement elements[2] = {
        {0, 0, platform::gpu::decltype_::kFloat2, 0, platform::gpu::usage::kPosition, 0},
        {0, 8, platform::gpu::decltype_::kFloat2, 0, platform::gpu::usage::kTexCoord, 0}};
    m_screenDeclaration = gpu_vertexdecl_create(elements, 2);
    Reset(kGroupAll, false);
}

DsContextDx9::~DsContextDx9()
{
    if (m_screenDeclaration != 0)
        gpu_vertexdecl_release(m_screenDeclaration);
}

void DsContextDx9::SetRasterState(const RasterState& state)
{
    m_state->block.raster = state;
}

void DsContextDx9::SetBlendState(const BlendState& state)
{
    m_state->block.blend = state;
    m_state->block.blendKey = state.Key();
}

void DsContextDx9::SetDepthState(const DepthState& state)
{
    m_state->block.depth = state;
    m_state->block.depthKey = state.Key();
}

void DsContextDx9::SetStencilState(const StencilState& state)
{
    m_state->block.stencil = state;
    m_state->block.stencilKey1 = state.Key1();
    m_state->block.stencilKey2 = state.Key2();
}

void DsContextDx9::SetShaderHandle(gpu_handle program)
{
    if (m_state->shader == program)
        return;
    m_state->shader = program;
    m_state->shaderDirty = 1;
}

void DsContextDx9::SetTexture(std::uint32_t stage, const RenderTarget* target)
{
    const auto* dx9 = dynamic_cast<const Dx9RenderTarget*>(target);
    SetTextureHandle(stage, dx9 != nullptr ? dx9->GetTextureHandle() : 0);
}

void DsContextDx9::SetTextureRef(std::uint32_t stage, const DeviceTexture* texture)
{
    SetTextureHandle(stage, texture != nullptr ? texture->GetTextureHandle() : 0);
}

void DsContextDx9::SetShader(const DeviceShader* shader)
{
    SetShaderHandle(shader != nullptr ? shader->GetProgramHandle() : 0);
}

void DsContextDx9::FlushRenderStates(bool force)
{
    RenderStateBlock& now = m_state->block;
    RenderStateBlock& was = m_flushed;
    gpu_cmd_writer* w = m_writer;
    if (force || now.raster.fillMode != was.raster.fillMode)
        Word(w, GPU_OP_SET_FILL_MODE, now.raster.fillMode);
    if (force || now.raster.cullEnable != was.raster.cullEnable)
        Switch(w, 0, now.raster.cullEnable);
    if (force || now.raster.cullSide != was.raster.cullSide)
        Word(w, GPU_OP_SELECT_CULL, now.raster.cullSide);
    if (force || now.raster.alphaTest != was.raster.alphaTest)
        Switch(w, 4, now.raster.alphaTest);
    if (force || now.raster.alphaFunc != was.raster.alphaFunc || now.raster.alphaRef != was.raster.alphaRef)
        if (std::uint8_t* r = gpu_cmd_append(w, GPU_OP_SET_ALPHA_TEST, 8))
        {
            r[4] = static_cast<std::uint8_t>(now.raster.alphaFunc);
            r[5] = now.raster.alphaRef;
        }
    if (force || now.blendKey != was.blendKey)
    {
        if (now.blend.enable == 0)
            Word(w, GPU_OP_SET_BLENDING, 0);
        else
        {
            Word(w, GPU_OP_SET_BLENDING, 1);
            const BlendState& b = now.blend;
            Word(w, GPU_OP_SET_BLEND,
                 (b.src & 0x1F) | (b.op & 7) << 5 | (b.dest & 0xFF) << 8 | (b.alphaSrc & 0x1F) << 16 |
                     (b.alphaOp & 7) << 21 | (b.alphaDest & 0xFF) << 24);
        }
    }
    if (force || now.depthKey != was.depthKey)
    {
        if (now.depth.test != 0)
        {
            Switch(w, 2, 1);
            Word(w, GPU_OP_SET_DEPTH_FUNC, now.depth.func);
        }
        else
            Switch(w, 2, 0);
        Switch(w, 3, now.depth.write);
    }
    if (force || now.stencilKey1 != was.stencilKey1 || now.stencilKey2 != was.stencilKey2)
    {
        const StencilState& st = now.stencil;
        if (st.enable != 0)
        {
            Switch(w, 5, 1);
            Three(w, GPU_OP_SET_STENCIL, st.func, st.ref, st.readMask);
            Three(w, GPU_OP_SET_STENCIL_OPS, st.fail, st.depthFail, st.pass);
            Word(w, GPU_OP_SET_STENCIL_WRITE_MASK, st.writeMask);
        }
        else
            Switch(w, 5, 0);
    }
    was = now;
}

void DsContextDx9::FlushShader(bool force)
{
    if (force || m_state->shaderDirty != 0)
        Word(m_writer, GPU_OP_SET_SHADER, m_state->shader);
    m_state->shaderDirty = 0;
}

void DsContextDx9::FlushTextures(bool force)
{
    const std::uint32_t dirty = force ? 0xFFFFu : m_state->textureDirty;
    for (std::uint32_t stage = 0; stage < 16; ++stage)
        if ((dirty & (1u << stage)) != 0)
            if (std::uint8_t* r = gpu_cmd_append(m_writer, GPU_OP_SET_TEXTURE, 12))
            {
                Put(r, 4, stage);
                Put(r, 8, m_state->textures[stage]);
            }
    m_state->textureDirty = 0;
}

void DsContextDx9::FlushGeometry(bool force)
{
    if (force || m_state->indexDirty != 0)
        Word(m_writer, GPU_OP_SET_INDICES, m_state->indexBuffer);
    m_state->indexDirty = 0;
    const std::uint32_t dirty = force ? 0xFFFFu : m_state->streamDirty;
    for (std::uint32_t stream = 0; stream < 16; ++stream)
        if ((dirty & (1u << stream)) != 0)
            if (std::uint8_t* r = gpu_cmd_append(m_writer, GPU_OP_SET_STREAM, 20))
            {
                const StreamSlot& slot = m_state->streams[stream];
                Put(r, 4, stream);
                Put(r, 8, slot.buffer);
                Put(r, 12, slot.offset);
                Put(r, 16, slot.stride);
            }
    m_state->streamDirty = 0;
}

void DsContextDx9::Flush(std::uint32_t groups, bool force)
{
    if ((groups & kGroupRenderStates) != 0)
        FlushRenderStates(force);
    if ((groups & kGroupShader) != 0)
        FlushShader(force);
    if ((groups & kGroupTextures) != 0)
        FlushTextures(force);
    if ((groups & kGroupGeometry) != 0)
        FlushGeometry(force);
}

void DsContextDx9::Reset(std::uint32_t groups, bool force)
{
    if ((groups & kGroupRenderStates) != 0)
    {
        m_state->block = RenderStateBlock{};
        m_state->block.UpdateKeys();
        m_flushed = m_state->block;
        if (force)
            FlushRenderStates(true);
    }
    if ((groups & kGroupShader) != 0)
    {
        m_state->shader = 0;
        m_state->shaderDirty = 0;
    }
    if ((groups & kGroupTextures) != 0)
    {
        std::fill(std::begin(m_state->textures), std::end(m_state->textures), 0u);
        m_state->textureDirty = 0;
    }
    if ((groups & kGroupGeometry) != 0)
    {
        for (StreamSlot& slot : m_state->streams)
            slot = StreamSlot{};
        m_state->streamDirty = 0;
        m_state->indexBuffer = 0;
        m_state->indexDirty = 0;
    }
}

void DsContextDx9::DrawPrimitive(std::uint32_t type, std::uint32_t firstVertex, std::uint32_t vertexCount)
{
    FlushRenderStates(false);
    FlushTextures(false);
    if (m_state->shaderDirty != 0)
        FlushShader(false);
    FlushGeometry(false);
    Three(m_writer, GPU_OP_DRAW, type, firstVertex, PrimitiveCount(type, vertexCount, false));
}

void DsContextDx9::DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex, std::uint32_t minIndex,
                                        std::uint32_t vertexCount, std::uint32_t firstIndex, std::uint32_t indexCount)
{
    FlushRenderStates(false);
    FlushTextures(false);
    if (m_state->shaderDirty != 0)
        FlushShader(false);
    FlushGeometry(false);
    if (std::uint8_t* r = gpu_cmd_append(m_writer, GPU_OP_DRAW_INDEXED, 28))
    {
        Put(r, 4, type);
        Put(r, 8, baseVertex);
        Put(r, 12, minIndex);
        Put(r, 16, vertexCount);
        Put(r, 20, firstIndex);
        Put(r, 24, PrimitiveCount(type, indexCount, true));
    }
}

void DsContextDx9::ScreenDraw(const float* vertices, std::uint32_t count)
{
    VertexSpace space;
    if (g_allocator == nullptr || !g_allocator(64, &space, g_allocatorContext) || space.data == nullptr)
        return;
    std::memcpy(space.data, vertices, 16u * count);
    Word(m_writer, GPU_OP_SET_DECLARATION, m_screenDeclaration);
    SetStreamSource(0, space.buffer, space.offset, 16);
    DrawPrimitive(5, 0, count);
}

void DsContextDx9::DrawScreenTriangle(std::uint32_t width, std::uint32_t height)
{
    if (width == 0 || height == 0)
        return;
    const float dx = 1.0f / static_cast<float>(width), dy = 1.0f / static_cast<float>(height);
    const float v[12] = {-1 - dx, 1 + dy, 0, 0, -1 - dx, -3 + dy, 0, 2, 3 - dx, 1 + dy, 2, 0};
    ScreenDraw(v, 3);
}

void DsContextDx9::DrawScreenRect(std::uint32_t width, std::uint32_t height, std::int32_t x, std::int32_t y,
                                  std::uint32_t rectWidth, std::uint32_t rectHeight)
{
    if (width == 0 || height == 0 || rectWidth == 0 || rectHeight == 0)
        return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float fx = static_cast<float>(static_cast<std::int16_t>(x)), fy = static_cast<float>(static_cast<std::int16_t>(y));
    const float left = 2 * fx / w - 1 - 1 / w;
    const float right = 2 * (fx + static_cast<float>(rectWidth)) / w - 1 - 1 / w;
    const float top = 1 - 2 * fy / h + 1 / h;
    const float bottom = 1 - 2 * (fy + static_cast<float>(rectHeight)) / h + 1 / h;
    const float v[16] = {left, top, 0, 0, left, bottom, 0, 1, right, top, 1, 0, right, bottom, 1, 1};
    ScreenDraw(v, 4);
}

void DsContextDx9::SetPixelConstant(std::uint32_t reg, const float value[4])
{
    Floats(m_writer, GPU_OP_SET_PS_FLOATS, reg, value, 1);
}

void DsContextDx9::SetPixelConstants(std::uint32_t reg, const float* data, std::uint32_t count)
{
    Floats(m_writer, GPU_OP_SET_PS_FLOATS, reg, data, count);
}

void DsContextDx9::SetVertexConstant(std::uint32_t reg, const float value[4])
{
    Floats(m_writer, GPU_OP_SET_VS_FLOATS, reg, value, 1);
}

// ---- The layer ----------------------------------------------------------------------------------
Ds::Ds(gpu_cmd_writer* writer) : m_writer(writer) {}

Ds::~Ds() = default;

void Ds::OnReleaseRenderTarget(RenderTarget*) {}

void Ds::ResolveRenderTargets(RenderTarget*, RenderTarget*, RenderTarget*, RenderTarget*, RenderTarget*) {}

void Ds::ProcessReleases()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::vector<Release>& list = m_releases[m_next];
    for (const Release& r : list)
        ReleaseByKind(r.kind, r.handle);
    list.clear();
    m_next ^= 1;
}

void Ds::QueueRelease(std::uint32_t kind, gpu_handle handle)
{
    if (handle == 0)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_releases[m_next ^ 1].push_back(Release{kind, handle});
}

RenderTarget* Ds::FindRenderTarget(std::uint32_t id) const
{
    for (RenderTarget* t : m_registry)
        if (t != nullptr && t->GetId() == id)
            return t;
    return nullptr;
}

RenderTarget* Ds::CreateRenderTarget(std::uint32_t, OwnerKey owner, std::uint32_t id, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t kind, std::uint32_t extra,
                                     std::uint32_t depthFlag)
{
    RenderTarget* target = CreateRenderTargetObject(owner, id, width, height, kind, extra, depthFlag);
    // A failed creation is not kept: walks of the registry need not pass over holes.
    if (target != nullptr)
        m_registry.push_back(target);
    return target;
}

void Ds::ReleaseRenderTarget(RenderTarget* target, OwnerKey owner)
{
    if (target == nullptr)
        return;
    OnReleaseRenderTarget(target);
    if (owner != kNoOwner)
    {
        auto& owners = target->Owners();
        owners.erase(std::remove(owners.begin(), owners.end(), owner), owners.end());
        if (!owners.empty())
            return;
    }
    const auto it = std::find(m_registry.begin(), m_registry.end(), target);
    if (it != m_registry.end())
        m_registry.erase(it);
    for (RenderTarget*& bound : m_bound)
        if (bound == target)
            bound = nullptr;
    delete target;
}

std::int32_t Ds::RecreateBackBufferTarget()
{
    for (RenderTarget*& bound : m_bound)
        if (bound == m_backBuffer)
            bound = nullptr;
    delete m_backBuffer;
    m_backBuffer = new BackBufferTarget();
    m_output = m_backBuffer;
    return 0;
}

DsDx9::DsDx9(gpu_cmd_writer* writer) : Ds(writer)
{
    m_context = new DsContextDx9(writer);
    m_backBuffer = new BackBufferTarget();
    m_output = m_backBuffer;
}

DsDx9::~DsDx9()
{
    delete m_backBuffer;
    m_backBuffer = nullptr;
    delete m_context;
    m_context = nullptr;
    ProcessReleases();
    ProcessReleases();
}

DsContext* DsDx9::CreateContext()
{
    return new DsContextDx9(m_writer);
}

void DsDx9::Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil)
{
    if (std::uint8_t* r = gpu_cmd_append(m_writer, GPU_OP_CLEAR, 20))
    {
        Put(r, 4, flags & 7);
        Put(r, 8, colour);
        Put(r, 12, depth);
        Put(r, 16, stencil & 0xFF);
    }
}

RenderTarget* DsDx9::CreateRenderTargetObject(OwnerKey owner, std::uint32_t id, std::uint32_t width,
                                              std::uint32_t height, std::uint32_t kind, std::uint32_t extra,
                                              std::uint32_t)
{
    std::uint32_t format = 0, flags = 0;
    KindFormat(kind, &format, &flags);
    const gpu_handle target = gpu_rendertarget_create(width, height, format, flags, nullptr);
    if (target == 0)
        return nullptr;
    gpu_handle texture = 0;
    if (kind != kKindD16 && kind != kKindD24S8)
    {
        texture = gpu_texture_create_from_rendertarget(target, 0xC00);
        if (texture == 0)
        {
            gpu_rendertarget_release(target);
            return nullptr;
        }
    }
    auto* object = new Dx9RenderTarget(id, width, height, kind, extra, target, texture);
    if (owner != kNoOwner)
        object->Owners().push_back(owner);
    return object;
}

void DsDx9::SetRenderTargets(RenderTarget* c0, RenderTarget* c1, RenderTarget* c2, RenderTarget* c3,
                             RenderTarget* depth)
{
    if (c0 == nullptr)
        return;
    const std::uint32_t width = c0->GetWidth(), height = c0->GetHeight();
    gpu_rt_set set;
    gpu_rtset_init(&set, width, height, 0);
    RenderTarget* colours[4] = {c0, c1, c2, c3};
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        m_bound[i] = colours[i];
        if (const auto* t = dynamic_cast<const Dx9RenderTarget*>(colours[i]))
            gpu_rtset_set_color(&set, i, t->GetSurfaceHandle());
    }
    if (const auto* d = dynamic_cast<const Dx9RenderTarget*>(depth))
        gpu_rtset_set_depth(&set, d->GetSurfaceHandle());
    if (std::uint8_t* r = gpu_cmd_append(m_writer, GPU_OP_SET_TARGETS, 28))
    {
        for (std::uint32_t i = 0; i < 4; ++i)
            Put(r, 4 + 4 * i, set.color[i]);
        Put(r, 20, set.depth);
        r[24] = 0;
        r[25] = 0;
        r[26] = set.srgbFlag;
    }
    if (std::uint8_t* r = gpu_cmd_append(m_writer, GPU_OP_SET_VIEWPORT, 20))
    {
        Put(r, 8, static_cast<std::uint16_t>(width));
        Put(r, 10, static_cast<std::uint16_t>(height));
        Put(r, 12, 0.0f);
        Put(r, 16, 1.0f);
    }
    if (std::uint8_t* r = gpu_cmd_append(m_writer, GPU_OP_SET_SCISSOR, 12))
    {
        Put(r, 8, static_cast<std::uint16_t>(width));
        Put(r, 10, static_cast<std::uint16_t>(height));
    }
    gpu_rtset_clear(&set);
}

Ds* GetInstance()
{
    return g_instance;
}

void SetInstance(Ds* layer)
{
    Ds* old = g_instance;
    g_instance = nullptr;
    delete old;
    g_instance = layer;
}

void Create(gpu_cmd_writer* writer)
{
    SetInstance(new DsDx9(writer));
}

void Destroy()
{
    SetInstance(nullptr);
}
} // namespace ds
} // namespace rs
} // namespace vorta
