// Command buffers, vertex and index buffers, vertex declarations and shader pairs.
#include <type_traits>

#include "platform/Time.h"
#include "vorta/render/gpu/GpuInternal.h"

namespace vorta
{
namespace gpu
{
namespace
{
template <class Entry> void PostUpload(Entry& e, std::uint32_t kind, bool dynamic)
{
    gpu_memblock_addref(e.memory);
    BufferUpload upload{e.object, e.memory, e.size, 0, 0, dynamic ? pg::kLockDiscard : 0u};
    PostEvent(kind, 0, e.handle.load(), 1, &upload, sizeof upload);
}

// The shared part of the vertex- and index-buffer handlers.
template <class Entry, class Object>
void UploadBuffer(Pool<Entry>& pool, gpu_handle h, const void* payload, bool reset, const Object* placeholder)
{
    BufferUpload upload;
    std::memcpy(&upload, payload, sizeof upload);
    auto* object = static_cast<Object*>(upload.object);
    if (reset || object == nullptr)
    {
        Entry* e = pool.Find(h);
        if (e == nullptr)
        {
            gpu_memblock_release(upload.memory);
            return;
        }
        object = e->object;
    }
    // A buffer whose creation failed holds the shared placeholder, which is never filled.
    if (object != nullptr && object != placeholder)
    {
        const std::uint32_t length = upload.length != 0 ? upload.length : upload.size - upload.offset;
        void* dst = nullptr;
        if (object->Lock(upload.offset, upload.length, &dst, upload.lockFlags) == pg::kOk && dst != nullptr)
        {
            const void* src = gpu_memblock_map(upload.memory, pg::kLockReadOnly, upload.offset, length);
            if (src != nullptr)
            {
                std::memcpy(dst, src, length);
                gpu_memblock_unmap(upload.memory);
            }
            object->Unlock();
        }
    }
    gpu_memblock_release(upload.memory);
}
} // namespace

// ---- Command-buffer pool ---------------------------------------------------------------------
bool StartCommandPool(std::uint32_t slots)
{
    return S().cmdbufs.Start(GPU_KIND_CMDBUF, slots);
}

void EndCommandPool()
{
    State& s = S();
    for (std::uint32_t i = 0; s.cmdbufs.Started() && i < s.cmdbufs.capacity; ++i)
        if (s.cmdbufs.entries[i].list != 0 && s.cmdbufs.entries[i].memory != 0)
            gpu_memblock_release(s.cmdbufs.entries[i].memory);
    s.cmdbufs.End();
}

void CollectCommandBuffers()
{
    CollectPending(
        S().cmdbufs, [](const CmdBuf&) { return true; }, [](CmdBuf& b) { gpu_memblock_release(b.memory); });
}

// ---- Vertex and index buffers ---------------------------------------------------------------
namespace
{
// What differs between the two kinds of buffer: the pool, the placeholder and the creation call.
template <class Entry, class Object> struct BufferKind;

template <> struct BufferKind<VertexBuffer, pg::VertexBuffer>
{
    static Pool<VertexBuffer>& Entries() { return S().vbs; }
    static pg::VertexBuffer*& Placeholder() { return S().placeholderVb; }
    static pg::Result Create(pg::Device* d, const VertexBuffer& e, pg::VertexBuffer** out)
    {
        return d->CreateVertexBuffer(e.size, e.usage, 0, e.pool, out);
    }
    static pg::Result CreatePlaceholder(pg::Device* d, pg::VertexBuffer** out)
    {
        return d->CreateVertexBuffer(1, 0, 0, pg::kPoolManaged, out);
    }
    static constexpr std::uint32_t kKind = GPU_KIND_VERTEXBUFFER;
    static constexpr std::uint32_t kDynamicFlag = 4;
};

template <> struct BufferKind<IndexBuffer, pg::IndexBuffer>
{
    static Pool<IndexBuffer>& Entries() { return S().ibs; }
    static pg::IndexBuffer*& Placeholder() { return S().placeholderIb; }
    static pg::Result Create(pg::Device* d, const IndexBuffer& e, pg::IndexBuffer** out)
    {
        return d->CreateIndexBuffer(e.size, e.usage, e.format, e.pool, out);
    }
    static pg::Result CreatePlaceholder(pg::Device* d, pg::IndexBuffer** out)
    {
        return d->CreateIndexBuffer(32, 0, pg::fmt::kIndex16, pg::kPoolManaged, out);
    }
    static constexpr std::uint32_t kKind = GPU_KIND_INDEXBUFFER;
    static constexpr std::uint32_t kDynamicFlag = 8;
};

using VertexKind = BufferKind<VertexBuffer, pg::VertexBuffer>;
using IndexKind = BufferKind<IndexBuffer, pg::IndexBuffer>;

template <class K> bool StartBufferPool(std::uint32_t slots)
{
    if (!K::Entries().Start(K::kKind, slots))
        return false;
    OwnDevice();
    if (K::CreatePlaceholder(S().device, &K::Placeholder()) != pg::kOk)
        K::Placeholder() = nullptr;
    DisownDevice();
    return true;
}

template <class K> void EndBufferPool()
{
    auto& pool = K::Entries();
    OwnDevice();
    for (std::uint32_t i = 0; pool.Started() && i < pool.capacity; ++i)
    {
        auto& b = pool.entries[i];
        if (b.list != 0 && b.memory != 0)
            gpu_memblock_release(b.memory);
        if (b.object != nullptr)
            b.object->Release();
    }
    if (K::Placeholder() != nullptr)
        K::Placeholder()->Release();
    K::Placeholder() = nullptr;
    DisownDevice();
    pool.End();
}

template <class K> void CollectBuffers()
{
    using Entry = std::remove_reference_t<decltype(K::Entries().entries[0])>;
    CollectPending(
        K::Entries(), [](const Entry& e) { return e.object == nullptr; },
        [](Entry& e) { gpu_memblock_release(e.memory); });
}

template <class K, class Entry, class Object>
void HandleBuffer(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, bool reset)
{
    auto& pool = K::Entries();
    switch (op)
    {
    case 0:
    {
        Entry* e = pool.Find(h);
        if (e == nullptr)
            return;
        Object* object = nullptr;
        if (K::Create(d, *e, &object) != pg::kOk || object == nullptr)
        {
            object = K::Placeholder();
            if (object != nullptr)
                object->AddRef();
            e->placeholder = true;
        }
        else
            e->placeholder = false;
        e->object = object;
        break;
    }
    case 1:
        UploadBuffer<Entry, Object>(pool, h, payload, reset, K::Placeholder());
        break;
    case 2:
        if (Entry* e = pool.FindCleared(h); e != nullptr && e->object != nullptr)
        {
            e->object->Release();
            e->object = nullptr;
        }
        break;
    default:
        break;
    }
}

template <class K> void* MapBuffer(gpu_handle buffer, std::uint32_t mode, std::uint32_t offset, std::uint32_t length)
{
    auto& pool = K::Entries();
    SpinAcquire(pool.lock);
    auto* e = pool.Find(buffer);
    if (e == nullptr)
    {
        SpinRelease(pool.lock);
        return nullptr;
    }
    RaiseCount(e->refs);
    bool expected = false;
    while (!e->mapped.compare_exchange_weak(expected, true))
    {
        expected = false;
        SpinRelease(pool.lock);
        platform::Sleep(0);
        SpinAcquire(pool.lock);
    }
    const gpu_handle memory = e->memory;
    SpinRelease(pool.lock);
    return gpu_memblock_map(memory, mode, offset, length);
}

template <class K> std::int32_t ReleaseBuffer(gpu_handle buffer)
{
    auto& pool = K::Entries();
    std::uint8_t followUp = 0;
    {
        SpinGuard guard(pool.lock);
        if (auto* e = pool.Find(buffer))
            followUp = (e->flags & K::kDynamicFlag) != 0 ? 2 : 0;
    }
    return ReleaseEntry(pool, buffer, 2, followUp);
}

template <class K> void UnmapBuffer(gpu_handle buffer)
{
    auto& pool = K::Entries();
    SpinAcquire(pool.lock);
    auto* e = pool.Find(buffer);
    if (e == nullptr || !e->mapped.load())
    {
        SpinRelease(pool.lock);
        return;
    }
    e->mapped.store(false);
    gpu_memblock_unmap(e->memory);
    PostUpload(*e, K::kKind, (e->flags & K::kDynamicFlag) != 0);
    SpinRelease(pool.lock);
    ReleaseBuffer<K>(buffer);
}

template <class K> std::uint32_t BufferSize(gpu_handle buffer)
{
    auto& pool = K::Entries();
    SpinGuard guard(pool.lock);
    auto* e = pool.Find(buffer);
    return e != nullptr ? e->size : 0;
}

// Takes an entry for a filled copy and posts its create event (and its upload).
template <class K, class Fill>
gpu_handle NewBuffer(gpu_handle memory, std::uint32_t flags, std::uint32_t size, bool uploadNow, Fill fill)
{
    auto& pool = K::Entries();
    auto* e = TakeEntry(pool);
    if (e == nullptr)
    {
        SpinRelease(pool.lock);
        gpu_memblock_release(memory);
        return 0;
    }
    const bool dynamic = (flags & K::kDynamicFlag) != 0;
    e->flags = flags;
    e->size = size;
    e->memory = memory;
    fill(*e);
    const gpu_handle h = e->handle.load();
    PostEvent(K::kKind, dynamic ? 1 : 0, h, 0, nullptr, 0);
    if (uploadNow)
        PostUpload(*e, K::kKind, dynamic);
    SpinRelease(pool.lock);
    return h;
}
} // namespace

bool StartVertexPool(std::uint32_t slots)
{
    return StartBufferPool<VertexKind>(slots);
}

void EndVertexPool()
{
    EndBufferPool<VertexKind>();
}

void CollectVertexBuffers()
{
    CollectBuffers<VertexKind>();
}

void HandleVertexBuffer(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t,
                        bool reset)
{
    HandleBuffer<VertexKind, VertexBuffer, pg::VertexBuffer>(d, h, op, payload, reset);
}

pg::VertexBuffer* ExecVertexBuffer(gpu_handle h, std::uint32_t* size, bool* placeholder)
{
    VertexBuffer* e = S().vbs.Find(h);
    if (e == nullptr)
        return nullptr;
    *size = e->size;
    *placeholder = e->placeholder;
    return e->object;
}

bool StartIndexPool(std::uint32_t slots)
{
    return StartBufferPool<IndexKind>(slots);
}

void EndIndexPool()
{
    EndBufferPool<IndexKind>();
}

void CollectIndexBuffers()
{
    CollectBuffers<IndexKind>();
}

void HandleIndexBuffer(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t,
                       bool reset)
{
    HandleBuffer<IndexKind, IndexBuffer, pg::IndexBuffer>(d, h, op, payload, reset);
}

pg::IndexBuffer* ExecIndexBuffer(gpu_handle h, bool* placeholder)
{
    IndexBuffer* e = S().ibs.Find(h);
    if (e == nullptr)
        return nullptr;
    *placeholder = e->placeholder;
    return e->object;
}

// ---- Declarations ------------------------------------------------------------------------------
bool StartDeclarationPool(std::uint32_t slots)
{
    return S().decls.Start(GPU_KIND_DECLARATION, slots);
}

void EndDeclarationPool()
{
    State& s = S();
    OwnDevice();
    for (std::uint32_t i = 0; s.decls.Started() && i < s.decls.capacity; ++i)
    {
        Declaration& e = s.decls.entries[i];
        if (e.list != 0 && e.memory != 0)
            gpu_memblock_release(e.memory);
        if (e.object != nullptr)
            e.object->Release();
    }
    DisownDevice();
    s.decls.End();
}

void CollectDeclarations()
{
    CollectPending(
        S().decls, [](const Declaration& e) { return e.object == nullptr; },
        [](Declaration& e) { gpu_memblock_release(e.memory); });
}

void HandleDeclaration(pg::Device* d, gpu_handle h, std::uint16_t op, const void*, std::uint32_t, bool)
{
    State& s = S();
    if (op == 0)
    {
        Declaration* e = s.decls.Find(h);
        if (e == nullptr)
            return;
        auto* elements = static_cast<const pg::VertexElement*>(gpu_memblock_map(e->memory, 0, 0, 0));
        if (elements != nullptr)
        {
            if (d->CreateVertexDeclaration(elements, &e->object) != pg::kOk)
                e->object = nullptr;
            gpu_memblock_unmap(e->memory);
        }
    }
    else if (op == 1)
    {
        Declaration* e = s.decls.FindCleared(h);
        if (e != nullptr && e->object != nullptr)
        {
            e->object->Release();
            e->object = nullptr;
        }
    }
}

pg::VertexDeclaration* ExecDeclaration(gpu_handle h)
{
    Declaration* e = S().decls.Find(h);
    return e != nullptr ? e->object : nullptr;
}

// ---- Shader pairs ------------------------------------------------------------------------------
bool StartShaderPool(std::uint32_t slots)
{
    return S().shaders.Start(GPU_KIND_SHADER, slots);
}

void EndShaderPool()
{
    State& s = S();
    OwnDevice();
    for (std::uint32_t i = 0; s.shaders.Started() && i < s.shaders.capacity; ++i)
    {
        ShaderPair& e = s.shaders.entries[i];
        if (e.list != 0)
        {
            if (e.vsCode != 0)
                gpu_memblock_release(e.vsCode);
            if (e.psCode != 0)
                gpu_memblock_release(e.psCode);
        }
        if (e.vs != nullptr && e.vsShare < 0)
            e.vs->Release();
        if (e.ps != nullptr && e.psShare < 0)
            e.ps->Release();
    }
    DisownDevice();
    s.shaders.End();
}

void CollectShaders()
{
    CollectPending(
        S().shaders, [](const ShaderPair& e) { return e.vs == nullptr && e.ps == nullptr; },
        [](ShaderPair& e) {
            if (e.vsCode != 0)
                gpu_memblock_release(e.vsCode);
            if (e.psCode != 0)
                gpu_memblock_release(e.psCode);
        });
}

void HandleShader(pg::Device* d, gpu_handle h, std::uint16_t op, const void*, std::uint32_t, bool)
{
    State& s = S();
    if (op == 0)
    {
        ShaderPair* e = s.shaders.Find(h);
        if (e == nullptr)
            return;
        if (e->vs == nullptr)
        {
            if (e->vsCode != 0)
            {
                const void* code = gpu_memblock_map(e->vsCode, pg::kLockReadOnly, 0, 0);
                if (code != nullptr)
                {
                    if (d->CreateVertexShader(code, gpu_memblock_size(e->vsCode), &e->vs) != pg::kOk)
                        e->vs = nullptr;
                    gpu_memblock_unmap(e->vsCode);
                }
            }
            else if (e->vsShare >= 0)
                e->vs = s.shaders.entries[e->vsShare].vs;
        }
        if (e->ps == nullptr)
        {
            if (e->psCode != 0)
            {
                const void* code = gpu_memblock_map(e->psCode, pg::kLockReadOnly, 0, 0);
                if (code != nullptr)
                {
                    if (d->CreatePixelShader(code, gpu_memblock_size(e->psCode), &e->ps) != pg::kOk)
                        e->ps = nullptr;
                    gpu_memblock_unmap(e->psCode);
                }
            }
            else if (e->psShare >= 0 && s.shaders.entries[e->psShare].psCode != 0)
                e->ps = s.shaders.entries[e->psShare].ps;
        }
    }
    else if (op == 1)
    {
        ShaderPair* e = s.shaders.FindCleared(h);
        if (e == nullptr)
            return;
        if (e->vs != nullptr)
        {
            if (e->vsCode != 0)
                e->vs->Release();
            if (e->ps != nullptr && e->psCode != 0)
                e->ps->Release();
        }
        e->vs = nullptr;
        e->ps = nullptr;
    }
}

void ExecShader(gpu_handle h, pg::VertexShader** vs, pg::PixelShader** ps)
{
    ShaderPair* e = S().shaders.Find(h);
    *vs = e != nullptr ? e->vs : nullptr;
    *ps = e != nullptr ? e->ps : nullptr;
}
} // namespace gpu
} // namespace vorta

using namespace vorta::gpu;

// ---- Command buffers -------------------------------------------------------------------------------
gpu_handle gpu_cmdbuf_create(std::uint32_t capacity)
{
    State& s = S();
    if (!s.cmdbufs.Started())
        return 0;
    const gpu_handle memory = gpu_memblock_create(capacity, GPU_MEM_COMMANDS, 16);
    if (memory == 0)
        return 0;
    CmdBuf* b = TakeEntry(s.cmdbufs);
    if (b == nullptr)
    {
        SpinRelease(s.cmdbufs.lock);
        gpu_memblock_release(memory);
        return 0;
    }
    b->capacity = capacity;
    b->length = 0;
    b->memory = memory;
    const gpu_handle h = b->handle.load();
    SpinRelease(s.cmdbufs.lock);
    return h;
}

std::int32_t gpu_cmdbuf_release(gpu_handle buffer)
{
    return ReleaseEntry(S().cmdbufs, buffer, -1, 0);
}

std::int32_t gpu_cmdbuf_addref(gpu_handle buffer)
{
    return AddRef(S().cmdbufs, buffer);
}

void gpu_cmdbuf_rewind(gpu_handle buffer)
{
    State& s = S();
    SpinGuard guard(s.cmdbufs.lock);
    if (CmdBuf* b = s.cmdbufs.Find(buffer))
        b->length = 0;
}

std::uint32_t gpu_cmdbuf_length(gpu_handle buffer)
{
    State& s = S();
    SpinGuard guard(s.cmdbufs.lock);
    CmdBuf* b = s.cmdbufs.Find(buffer);
    return b != nullptr ? b->length : 0;
}

// ---- Vertex and index buffers --------------------------------------------------------------------
namespace
{
// The copy of a buffer, filled from the initial data when there is some.
gpu_handle CopyOf(std::uint32_t size, std::uint32_t category, std::uint32_t alignment, const void* data,
                  std::uint32_t mode)
{
    const gpu_handle memory = gpu_memblock_create(size, category, alignment);
    if (memory != 0 && data != nullptr)
    {
        void* copy = gpu_memblock_map(memory, mode, 0, 0);
        std::memcpy(copy, data, size);
        gpu_memblock_unmap(memory);
    }
    return memory;
}
} // namespace

gpu_handle gpu_vertexbuffer_create(std::uint32_t size, std::uint32_t flags, const void* data)
{
    if (!S().vbs.Started())
        return 0;
    const gpu_handle memory = CopyOf(size, GPU_MEM_VERTEX, 16, data, pg::kLockNoOverwrite);
    if (memory == 0)
        return 0;
    return NewBuffer<VertexKind>(memory, flags, size, data != nullptr, [flags](VertexBuffer& e) {
        e.usage = ((flags & 1) != 0 ? 0u : pg::kUsageWriteOnly) | ((flags & 4) != 0 ? pg::kUsageDynamic : 0u);
        e.pool = (flags & 2) != 0 ? pg::kPoolDefault : pg::kPoolManaged;
    });
}

void* gpu_vertexbuffer_map(gpu_handle buffer, std::uint32_t mode, std::uint32_t offset, std::uint32_t length)
{
    return MapBuffer<VertexKind>(buffer, mode, offset, length);
}

void gpu_vertexbuffer_unmap(gpu_handle buffer)
{
    UnmapBuffer<VertexKind>(buffer);
}

std::int32_t gpu_vertexbuffer_addref(gpu_handle buffer)
{
    return AddRef(S().vbs, buffer);
}

std::int32_t gpu_vertexbuffer_release(gpu_handle buffer)
{
    return ReleaseBuffer<VertexKind>(buffer);
}

std::uint32_t gpu_vertexbuffer_size(gpu_handle buffer)
{
    return BufferSize<VertexKind>(buffer);
}

gpu_handle gpu_indexbuffer_create(std::uint32_t indexCount, std::uint32_t flags, const void* data)
{
    if (!S().ibs.Started())
        return 0;
    const std::uint32_t size = indexCount * ((flags & 1) != 0 ? 4 : 2);
    const gpu_handle memory = CopyOf(size, GPU_MEM_INDEX, 4, data, 0);
    if (memory == 0)
        return 0;
    return NewBuffer<IndexKind>(memory, flags, size, data != nullptr, [flags](IndexBuffer& e) {
        e.format = (flags & 1) != 0 ? pg::fmt::kIndex32 : pg::fmt::kIndex16;
        e.usage = ((flags & 2) != 0 ? 0u : pg::kUsageWriteOnly) | ((flags & 8) != 0 ? pg::kUsageDynamic : 0u);
        e.pool = (flags & 4) != 0 ? pg::kPoolDefault : pg::kPoolManaged;
    });
}

void* gpu_indexbuffer_map(gpu_handle buffer, std::uint32_t mode)
{
    return MapBuffer<IndexKind>(buffer, mode, 0, 0);
}

void gpu_indexbuffer_unmap(gpu_handle buffer)
{
    UnmapBuffer<IndexKind>(buffer);
}

std::int32_t gpu_indexbuffer_addref(gpu_handle buffer)
{
    return AddRef(S().ibs, buffer);
}

std::int32_t gpu_indexbuffer_release(gpu_handle buffer)
{
    return ReleaseBuffer<IndexKind>(buffer);
}

std::uint32_t gpu_indexbuffer_size(gpu_handle buffer)
{
    return BufferSize<IndexKind>(buffer);
}

std::uint32_t gpu_indexbuffer_format(gpu_handle buffer)
{
    State& s = S();
    SpinGuard guard(s.ibs.lock);
    IndexBuffer* e = s.ibs.Find(buffer);
    return e != nullptr ? e->format : 0;
}

// ---- Declarations ------------------------------------------------------------------------------------
gpu_handle gpu_vertexdecl_create(const platform::gpu::VertexElement* elements, std::uint32_t count)
{
    State& s = S();
    if (!s.decls.Started() || (elements == nullptr && count != 0))
        return 0;
    // Exchange sort by stream: each later element with a smaller stream than the one now at i
    // swaps with it, so elements of one stream may change their order.
    pg::VertexElement work[65];
    if (count > 64)
        return 0;
    for (std::uint32_t i = 0; i < count; ++i)
        work[i] = elements[i];
    for (std::uint32_t i = 0; i < count; ++i)
        for (std::uint32_t j = i + 1; j < count; ++j)
            if (work[j].stream < work[i].stream)
                std::swap(work[i], work[j]);
    work[count] = pg::kDeclEnd;
    const gpu_handle memory = gpu_memblock_create(8 * (count + 1), GPU_MEM_DECLARATION, 4);
    if (memory == 0)
        return 0;
    void* copy = gpu_memblock_map(memory, 0, 0, 0);
    std::memcpy(copy, work, 8 * (count + 1));
    gpu_memblock_unmap(memory);
    Declaration* e = TakeEntry(s.decls);
    if (e == nullptr)
    {
        SpinRelease(s.decls.lock);
        gpu_memblock_release(memory);
        return 0;
    }
    e->memory = memory;
    e->count = count + 1;
    const gpu_handle h = e->handle.load();
    PostEvent(GPU_KIND_DECLARATION, 0, h, 0, nullptr, 0);
    SpinRelease(s.decls.lock);
    return h;
}

std::int32_t gpu_vertexdecl_release(gpu_handle declaration)
{
    return ReleaseEntry(S().decls, declaration, 1, 0);
}

std::uint32_t gpu_vertexdecl_elements(gpu_handle declaration, platform::gpu::VertexElement* out,
                                      std::uint32_t capacity)
{
    State& s = S();
    gpu_handle memory = 0;
    std::uint32_t count = 0;
    {
        SpinGuard guard(s.decls.lock);
        Declaration* e = s.decls.Find(declaration);
        if (e == nullptr)
            return 0;
        memory = e->memory;
        count = e->count < capacity ? e->count : capacity;
    }
    const void* data = gpu_memblock_map(memory, pg::kLockReadOnly, 0, 0);
    if (data == nullptr)
        return 0;
    std::memcpy(out, data, 8 * count);
    gpu_memblock_unmap(memory);
    return count;
}

// ---- Shader pairs ------------------------------------------------------------------------------------
namespace
{
gpu_handle CopyCode(const void* code, std::uint32_t size)
{
    if (code == nullptr)
        return 0;
    const gpu_handle block = gpu_memblock_create(size, GPU_MEM_SHADER, 4);
    if (block == 0)
        return 0;
    void* copy = gpu_memblock_map(block, 0, 0, 0);
    std::memcpy(copy, code, size);
    gpu_memblock_unmap(block);
    return block;
}

gpu_handle MakePair(gpu_handle vsCode, gpu_handle psCode, std::int32_t vsShare, gpu_handle vsShareHandle,
                    std::int32_t psShare, gpu_handle psShareHandle)
{
    State& s = S();
    ShaderPair* e = TakeEntry(s.shaders);
    if (e == nullptr)
    {
        SpinRelease(s.shaders.lock);
        if (vsCode != 0)
            gpu_memblock_release(vsCode);
        if (psCode != 0)
            gpu_memblock_release(psCode);
        return 0;
    }
    e->vsCode = vsCode;
    e->psCode = psCode;
    e->vsShare = vsShare;
    e->vsShareHandle = vsShareHandle;
    e->psShare = psShare;
    e->psShareHandle = psShareHandle;
    const gpu_handle h = e->handle.load();
    PostEvent(GPU_KIND_SHADER, 0, h, 0, nullptr, 0);
    SpinRelease(s.shaders.lock);
    return h;
}
} // namespace

gpu_handle gpu_shader_create(const gpu_shader_desc* desc)
{
    if (desc == nullptr || desc->vertexCode == nullptr || !S().shaders.Started())
        return 0;
    const gpu_handle vs = CopyCode(desc->vertexCode, desc->vertexSize);
    if (vs == 0)
        return 0;
    const gpu_handle ps = CopyCode(desc->pixelCode, desc->pixelSize);
    if (desc->pixelCode != nullptr && ps == 0)
    {
        gpu_memblock_release(vs);
        return 0;
    }
    return MakePair(vs, ps, -1, 0, -1, 0);
}

gpu_handle gpu_shader_create_sharing_vertex(const gpu_shader_share_vertex_desc* desc)
{
    State& s = S();
    if (desc == nullptr || !s.shaders.Started())
        return 0;
    std::int32_t slot = -1;
    {
        SpinGuard guard(s.shaders.lock);
        ShaderPair* other = s.shaders.Find(desc->other);
        if (other == nullptr || other->vsShare >= 0)
            return 0;
        RaiseCount(other->refs);
        slot = static_cast<std::int32_t>(other->slot);
    }
    const gpu_handle ps = CopyCode(desc->pixelCode, desc->pixelSize);
    if (desc->pixelCode != nullptr && ps == 0)
    {
        gpu_shader_release(desc->other);
        return 0;
    }
    const gpu_handle h = MakePair(0, ps, slot, desc->other, -1, 0);
    if (h == 0)
        gpu_shader_release(desc->other);
    return h;
}

gpu_handle gpu_shader_create_sharing_pixel(const gpu_shader_share_pixel_desc* desc)
{
    State& s = S();
    if (desc == nullptr || desc->vertexCode == nullptr || !s.shaders.Started())
        return 0;
    std::int32_t slot = -1;
    if (desc->other != 0)
    {
        SpinGuard guard(s.shaders.lock);
        ShaderPair* other = s.shaders.Find(desc->other);
        if (other == nullptr || other->psCode == 0)
            return 0;
        RaiseCount(other->refs);
        slot = static_cast<std::int32_t>(other->slot);
    }
    const gpu_handle vs = CopyCode(desc->vertexCode, desc->vertexSize);
    gpu_handle h = 0;
    if (vs != 0)
        h = MakePair(vs, 0, -1, 0, slot, desc->other);
    if (h == 0 && desc->other != 0)
        gpu_shader_release(desc->other);
    return h;
}

std::int32_t gpu_shader_addref(gpu_handle shader)
{
    return AddRef(S().shaders, shader);
}

std::int32_t gpu_shader_release(gpu_handle shader)
{
    State& s = S();
    gpu_handle vsShare = 0, psShare = 0;
    {
        SpinGuard guard(s.shaders.lock);
        ShaderPair* e = s.shaders.Find(shader);
        if (e == nullptr)
            return -1;
        vsShare = e->vsShareHandle;
        psShare = e->psShareHandle;
    }
    const std::int32_t left = ReleaseEntry(s.shaders, shader, 1, 0);
    if (left == 0)
    {
        if (vsShare != 0)
            gpu_shader_release(vsShare);
        if (psShare != 0)
            gpu_shader_release(psShare);
    }
    return left;
}
