// Command buffers, vertex and index buffers, vertex declarations and shader pairs.
#include "platform/Time.h"
#include "vorta/render/gpu/GpuInternal.h"

namespace vorta
{
namespace gpu
{
namespace
{
template <class Entry> std::int32_t AddRef(Pool<Entry>& pool, gpu_handle h)
{
    SpinGuard guard(pool.lock);
    Entry* e = pool.Find(h);
    return e == nullptr ? -1 : RaiseCount(e->refs);
}

// Release: at 0 the entry waits for collection and the destroy event (when given) is posted.
template <class Entry>
std::int32_t ReleaseEntry(Pool<Entry>& pool, gpu_handle h, std::int32_t destroyOp, std::uint8_t followUp)
{
    SpinAcquire(pool.lock);
    Entry* e = pool.Find(h);
    if (e == nullptr)
    {
        SpinRelease(pool.lock);
        return -1;
    }
    const std::int32_t left = DropCount(e->refs);
    if (left == 0)
    {
        pool.RetireLocked(*e);
        if (destroyOp >= 0)
            PostEvent(pool.kind, followUp, h, static_cast<std::uint16_t>(destroyOp), nullptr, 0);
    }
    SpinRelease(pool.lock);
    return left;
}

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
    State& s = S();
    SpinGuard guard(s.cmdbufs.lock);
    for (std::int32_t i = s.cmdbufs.lists[2].first; i >= 0;)
    {
        CmdBuf& b = s.cmdbufs.entries[i];
        i = b.next;
        gpu_memblock_release(b.memory);
        s.cmdbufs.FreeLocked(b);
    }
}

// ---- Vertex buffers ----------------------------------------------------------------------------
bool StartVertexPool(std::uint32_t slots)
{
    State& s = S();
    if (!s.vbs.Start(GPU_KIND_VERTEXBUFFER, slots))
        return false;
    OwnDevice();
    if (s.device->CreateVertexBuffer(1, 0, 0, pg::kPoolManaged, &s.placeholderVb) != pg::kOk)
        s.placeholderVb = nullptr;
    DisownDevice();
    return true;
}

void EndVertexPool()
{
    State& s = S();
    OwnDevice();
    for (std::uint32_t i = 0; s.vbs.Started() && i < s.vbs.capacity; ++i)
    {
        VertexBuffer& b = s.vbs.entries[i];
        if (b.list != 0 && b.memory != 0)
            gpu_memblock_release(b.memory);
        if (b.object != nullptr)
            b.object->Release();
    }
    if (s.placeholderVb != nullptr)
        s.placeholderVb->Release();
    s.placeholderVb = nullptr;
    DisownDevice();
    s.vbs.End();
}

void CollectVertexBuffers()
{
    State& s = S();
    SpinGuard guard(s.vbs.lock);
    for (std::int32_t i = s.vbs.lists[2].first; i >= 0;)
    {
        VertexBuffer& b = s.vbs.entries[i];
        i = b.next;
        if (b.object != nullptr)
            continue;
        gpu_memblock_release(b.memory);
        s.vbs.FreeLocked(b);
    }
}

void HandleVertexBuffer(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t,
                        bool reset)
{
    State& s = S();
    switch (op)
    {
    case 0:
    {
        VertexBuffer* e = s.vbs.Find(h);
        if (e == nullptr)
            return;
        pg::VertexBuffer* object = nullptr;
        if (d->CreateVertexBuffer(e->size, e->usage, 0, e->pool, &object) != pg::kOk || object == nullptr)
        {
            object = s.placeholderVb;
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
        UploadBuffer<VertexBuffer, pg::VertexBuffer>(s.vbs, h, payload, reset, s.placeholderVb);
        break;
    case 2:
    {
        VertexBuffer* e = s.vbs.FindCleared(h);
        if (e != nullptr && e->object != nullptr)
        {
            e->object->Release();
            e->object = nullptr;
        }
        break;
    }
    default:
        break;
    }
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

// ---- Index buffers -----------------------------------------------------------------------------
bool StartIndexPool(std::uint32_t slots)
{
    State& s = S();
    if (!s.ibs.Start(GPU_KIND_INDEXBUFFER, slots))
        return false;
    OwnDevice();
    if (s.device->CreateIndexBuffer(32, 0, pg::fmt::kIndex16, pg::kPoolManaged, &s.placeholderIb) != pg::kOk)
        s.placeholderIb = nullptr;
    DisownDevice();
    return true;
}

void EndIndexPool()
{
    State& s = S();
    OwnDevice();
    for (std::uint32_t i = 0; s.ibs.Started() && i < s.ibs.capacity; ++i)
    {
        IndexBuffer& b = s.ibs.entries[i];
        if (b.list != 0 && b.memory != 0)
            gpu_memblock_release(b.memory);
        if (b.object != nullptr)
            b.object->Release();
    }
    if (s.placeholderIb != nullptr)
        s.placeholderIb->Release();
    s.placeholderIb = nullptr;
    DisownDevice();
    s.ibs.End();
}

void CollectIndexBuffers()
{
    State& s = S();
    SpinGuard guard(s.ibs.lock);
    for (std::int32_t i = s.ibs.lists[2].first; i >= 0;)
    {
        IndexBuffer& b = s.ibs.entries[i];
        i = b.next;
        if (b.object != nullptr)
            continue;
        gpu_memblock_release(b.memory);
        s.ibs.FreeLocked(b);
    }
}

void HandleIndexBuffer(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t,
                       bool reset)
{
    State& s = S();
    switch (op)
    {
    case 0:
    {
        IndexBuffer* e = s.ibs.Find(h);
        if (e == nullptr)
            return;
        pg::IndexBuffer* object = nullptr;
        if (d->CreateIndexBuffer(e->size, e->usage, e->format, e->pool, &object) != pg::kOk || object == nullptr)
        {
            object = s.placeholderIb;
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
        UploadBuffer<IndexBuffer, pg::IndexBuffer>(s.ibs, h, payload, reset, s.placeholderIb);
        break;
    case 2:
    {
        IndexBuffer* e = s.ibs.FindCleared(h);
        if (e != nullptr && e->object != nullptr)
        {
            e->object->Release();
            e->object = nullptr;
        }
        break;
    }
    default:
        break;
    }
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
    State& s = S();
    SpinGuard guard(s.decls.lock);
    for (std::int32_t i = s.decls.lists[2].first; i >= 0;)
    {
        Declaration& e = s.decls.entries[i];
        i = e.next;
        if (e.object != nullptr)
            continue;
        gpu_memblock_release(e.memory);
        s.decls.FreeLocked(e);
    }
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
    State& s = S();
    SpinGuard guard(s.shaders.lock);
    for (std::int32_t i = s.shaders.lists[2].first; i >= 0;)
    {
        ShaderPair& e = s.shaders.entries[i];
        i = e.next;
        if (e.vs != nullptr || e.ps != nullptr)
            continue;
        if (e.vsCode != 0)
            gpu_memblock_release(e.vsCode);
        if (e.psCode != 0)
            gpu_memblock_release(e.psCode);
        s.shaders.FreeLocked(e);
    }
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

// ---- Vertex buffers ----------------------------------------------------------------------------------
gpu_handle gpu_vertexbuffer_create(std::uint32_t size, std::uint32_t flags, const void* data)
{
    State& s = S();
    if (!s.vbs.Started())
        return 0;
    const gpu_handle memory = gpu_memblock_create(size, GPU_MEM_VERTEX, 16);
    if (memory == 0)
        return 0;
    if (data != nullptr)
    {
        void* copy = gpu_memblock_map(memory, pg::kLockNoOverwrite, 0, 0);
        std::memcpy(copy, data, size);
        gpu_memblock_unmap(memory);
    }
    VertexBuffer* e = TakeEntry(s.vbs);
    if (e == nullptr)
    {
        SpinRelease(s.vbs.lock);
        gpu_memblock_release(memory);
        return 0;
    }
    const bool dynamic = (flags & 4) != 0;
    e->flags = flags;
    e->size = size;
    e->memory = memory;
    e->usage = ((flags & 1) != 0 ? 0u : pg::kUsageWriteOnly) | (dynamic ? pg::kUsageDynamic : 0u);
    e->pool = (flags & 2) != 0 ? pg::kPoolDefault : pg::kPoolManaged;
    const gpu_handle h = e->handle.load();
    PostEvent(GPU_KIND_VERTEXBUFFER, dynamic ? 1 : 0, h, 0, nullptr, 0);
    if (data != nullptr)
        PostUpload(*e, GPU_KIND_VERTEXBUFFER, dynamic);
    SpinRelease(s.vbs.lock);
    return h;
}

void* gpu_vertexbuffer_map(gpu_handle buffer, std::uint32_t mode, std::uint32_t offset, std::uint32_t length)
{
    State& s = S();
    SpinAcquire(s.vbs.lock);
    VertexBuffer* e = s.vbs.Find(buffer);
    if (e == nullptr)
    {
        SpinRelease(s.vbs.lock);
        return nullptr;
    }
    RaiseCount(e->refs);
    bool expected = false;
    while (!e->mapped.compare_exchange_weak(expected, true))
    {
        expected = false;
        SpinRelease(s.vbs.lock);
        platform::Sleep(0);
        SpinAcquire(s.vbs.lock);
    }
    const gpu_handle memory = e->memory;
    SpinRelease(s.vbs.lock);
    return gpu_memblock_map(memory, mode, offset, length);
}

void gpu_vertexbuffer_unmap(gpu_handle buffer)
{
    State& s = S();
    SpinAcquire(s.vbs.lock);
    VertexBuffer* e = s.vbs.Find(buffer);
    if (e == nullptr || !e->mapped.load())
    {
        SpinRelease(s.vbs.lock);
        return;
    }
    e->mapped.store(false);
    gpu_memblock_unmap(e->memory);
    PostUpload(*e, GPU_KIND_VERTEXBUFFER, (e->flags & 4) != 0);
    SpinRelease(s.vbs.lock);
    gpu_vertexbuffer_release(buffer);
}

std::int32_t gpu_vertexbuffer_addref(gpu_handle buffer)
{
    return AddRef(S().vbs, buffer);
}

std::int32_t gpu_vertexbuffer_release(gpu_handle buffer)
{
    State& s = S();
    std::uint8_t followUp = 0;
    {
        SpinGuard guard(s.vbs.lock);
        if (VertexBuffer* e = s.vbs.Find(buffer))
            followUp = (e->flags & 4) != 0 ? 2 : 0;
    }
    return ReleaseEntry(s.vbs, buffer, 2, followUp);
}

std::uint32_t gpu_vertexbuffer_size(gpu_handle buffer)
{
    State& s = S();
    SpinGuard guard(s.vbs.lock);
    VertexBuffer* e = s.vbs.Find(buffer);
    return e != nullptr ? e->size : 0;
}

// ---- Index buffers -----------------------------------------------------------------------------------
gpu_handle gpu_indexbuffer_create(std::uint32_t indexCount, std::uint32_t flags, const void* data)
{
    State& s = S();
    if (!s.ibs.Started())
        return 0;
    const std::uint32_t size = indexCount * ((flags & 1) != 0 ? 4 : 2);
    const gpu_handle memory = gpu_memblock_create(size, GPU_MEM_INDEX, 4);
    if (memory == 0)
        return 0;
    if (data != nullptr)
    {
        void* copy = gpu_memblock_map(memory, 0, 0, 0);
        std::memcpy(copy, data, size);
        gpu_memblock_unmap(memory);
    }
    IndexBuffer* e = TakeEntry(s.ibs);
    if (e == nullptr)
    {
        SpinRelease(s.ibs.lock);
        gpu_memblock_release(memory);
        return 0;
    }
    const bool dynamic = (flags & 8) != 0;
    e->flags = flags;
    e->size = size;
    e->memory = memory;
    e->format = (flags & 1) != 0 ? pg::fmt::kIndex32 : pg::fmt::kIndex16;
    e->usage = ((flags & 2) != 0 ? 0u : pg::kUsageWriteOnly) | (dynamic ? pg::kUsageDynamic : 0u);
    e->pool = (flags & 4) != 0 ? pg::kPoolDefault : pg::kPoolManaged;
    const gpu_handle h = e->handle.load();
    PostEvent(GPU_KIND_INDEXBUFFER, dynamic ? 1 : 0, h, 0, nullptr, 0);
    if (data != nullptr)
        PostUpload(*e, GPU_KIND_INDEXBUFFER, dynamic);
    SpinRelease(s.ibs.lock);
    return h;
}

void* gpu_indexbuffer_map(gpu_handle buffer, std::uint32_t mode)
{
    State& s = S();
    SpinAcquire(s.ibs.lock);
    IndexBuffer* e = s.ibs.Find(buffer);
    if (e == nullptr)
    {
        SpinRelease(s.ibs.lock);
        return nullptr;
    }
    RaiseCount(e->refs);
    bool expected = false;
    while (!e->mapped.compare_exchange_weak(expected, true))
    {
        expected = false;
        SpinRelease(s.ibs.lock);
        platform::Sleep(0);
        SpinAcquire(s.ibs.lock);
    }
    const gpu_handle memory = e->memory;
    SpinRelease(s.ibs.lock);
    return gpu_memblock_map(memory, mode, 0, 0);
}

void gpu_indexbuffer_unmap(gpu_handle buffer)
{
    State& s = S();
    SpinAcquire(s.ibs.lock);
    IndexBuffer* e = s.ibs.Find(buffer);
    if (e == nullptr || !e->mapped.load())
    {
        SpinRelease(s.ibs.lock);
        return;
    }
    e->mapped.store(false);
    gpu_memblock_unmap(e->memory);
    PostUpload(*e, GPU_KIND_INDEXBUFFER, (e->flags & 8) != 0);
    SpinRelease(s.ibs.lock);
    gpu_indexbuffer_release(buffer);
}

std::int32_t gpu_indexbuffer_addref(gpu_handle buffer)
{
    return AddRef(S().ibs, buffer);
}

std::int32_t gpu_indexbuffer_release(gpu_handle buffer)
{
    State& s = S();
    std::uint8_t followUp = 0;
    {
        SpinGuard guard(s.ibs.lock);
        if (IndexBuffer* e = s.ibs.Find(buffer))
            followUp = (e->flags & 8) != 0 ? 2 : 0;
    }
    return ReleaseEntry(s.ibs, buffer, 2, followUp);
}

std::uint32_t gpu_indexbuffer_size(gpu_handle buffer)
{
    State& s = S();
    SpinGuard guard(s.ibs.lock);
    IndexBuffer* e = s.ibs.Find(buffer);
    return e != nullptr ? e->size : 0;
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
