// Handles, pools, memory blocks, the resource event queue, tracking and collection.
#include <cstdio>
#include <new>

#include "platform/Time.h"
#include "vorta/render/gpu/GpuInternal.h"
#include "vorta/system/heap/Heap.h"

namespace vorta
{
namespace gpu
{
State& S()
{
    static State* state = new State();
    return *state;
}

void SpinAcquire(std::atomic<std::uint32_t>& lock)
{
    std::uint32_t failures = 0;
    while (lock.fetch_add(1, std::memory_order_acquire) != 0)
    {
        if (++failures >= 4000)
        {
            platform::Sleep(1);
            failures = 0;
        }
        else
            platform::Sleep(0);
    }
}

void* Allocate(std::size_t size, std::size_t alignment)
{
    State& s = S();
    SpinGuard guard(s.allocLock);
    if (s.allocate != nullptr)
        return s.allocate(size, alignment);
    return heap::Allocate(heap::HeapId{1}, size, alignment);
}

void Free(void* block)
{
    if (block == nullptr)
        return;
    State& s = S();
    SpinGuard guard(s.allocLock);
    if (s.free != nullptr)
        s.free(block);
    else
        heap::Free(heap::HeapId{0}, block);
}

gpu_handle MakeHandle(std::uint32_t kind, std::uint32_t slot)
{
    std::uint32_t serial = S().serial.load(std::memory_order_relaxed);
    std::uint32_t next = 0;
    do
        next = serial >= 8191 ? 1 : serial + 1;
    while (!S().serial.compare_exchange_weak(serial, next, std::memory_order_relaxed));
    return slot << 17 | next << 4 | kind;
}

std::int32_t DropCount(std::atomic<std::int32_t>& count)
{
    std::int32_t value = count.load(std::memory_order_relaxed);
    while (!count.compare_exchange_weak(value, value - 1, std::memory_order_acq_rel))
        platform::YieldProcessor();
    return value - 1;
}

std::int32_t RaiseCount(std::atomic<std::int32_t>& count)
{
    std::int32_t value = count.load(std::memory_order_relaxed);
    while (!count.compare_exchange_weak(value, value + 1, std::memory_order_acq_rel))
        platform::YieldProcessor();
    return value + 1;
}

template <class Entry> Entry* TakeEntry(Pool<Entry>& pool)
{
    SpinAcquire(pool.lock);
    Entry* e = pool.TakeLocked();
    if (e == nullptr)
    {
        SpinRelease(pool.lock);
        gpu_collect();
        SpinAcquire(pool.lock);
        e = pool.TakeLocked();
    }
    return e;
}
template MemBlock* TakeEntry(Pool<MemBlock>&);
template CmdBuf* TakeEntry(Pool<CmdBuf>&);
template RenderTarget* TakeEntry(Pool<RenderTarget>&);
template VertexBuffer* TakeEntry(Pool<VertexBuffer>&);
template IndexBuffer* TakeEntry(Pool<IndexBuffer>&);
template Declaration* TakeEntry(Pool<Declaration>&);
template ShaderPair* TakeEntry(Pool<ShaderPair>&);
template TextureEntry* TakeEntry(Pool<TextureEntry>&);
template BackBuffer* TakeEntry(Pool<BackBuffer>&);

// ---- Memory blocks -------------------------------------------------------------------------------
bool StartMemoryPool(std::uint32_t slots)
{
    return S().memory.Start(GPU_KIND_MEMORY, slots);
}

void EndMemoryPool()
{
    State& s = S();
    if (!s.memory.Started())
        return;
    for (std::uint32_t i = 0; i < s.memory.capacity; ++i)
    {
        MemBlock& b = s.memory.entries[i];
        if (b.list != 0 && b.base != nullptr)
        {
            Free(b.base);
            s.categoryBytes[b.category] -= b.size;
            s.categoryBlocks[b.category] -= 1;
        }
    }
    s.memory.End();
}

void CollectMemory()
{
    CollectPending(
        S().memory, [](const MemBlock&) { return true; },
        [](MemBlock& b) {
            Free(b.base);
            S().categoryBytes[b.category] -= b.size;
            S().categoryBlocks[b.category] -= 1;
        });
}
} // namespace gpu
} // namespace vorta

using namespace vorta::gpu;

gpu_handle gpu_memblock_create(std::uint32_t size, std::uint32_t category, std::uint32_t alignment)
{
    State& s = S();
    if (!s.memory.Started() || category >= GPU_MEM_CATEGORIES)
        return 0;
    void* memory = Allocate(size == 0 ? 1 : size, alignment == 0 ? 4 : alignment);
    if (memory == nullptr)
        return 0;
    MemBlock* b = TakeEntry(s.memory);
    if (b == nullptr)
    {
        SpinRelease(s.memory.lock);
        Free(memory);
        return 0;
    }
    b->size = size;
    b->category = category;
    b->alignment = alignment;
    b->base = static_cast<std::uint8_t*>(memory);
    const gpu_handle h = b->handle.load(std::memory_order_relaxed);
    SpinRelease(s.memory.lock);
    s.categoryBytes[category] += size;
    s.categoryBlocks[category] += 1;
    return h;
}

void* gpu_memblock_map(gpu_handle block, std::uint32_t mode, std::uint32_t offset, std::uint32_t length)
{
    State& s = S();
    SpinAcquire(s.memory.lock);
    MemBlock* b = s.memory.Find(block);
    if (b == nullptr || offset > b->size)
    {
        SpinRelease(s.memory.lock);
        return nullptr;
    }
    RaiseCount(b->refs);
    if (mode != 0)
    {
        while (b->exclusiveLocks != 0)
        {
            SpinRelease(s.memory.lock);
            platform::Sleep(0);
            SpinAcquire(s.memory.lock);
        }
        ++b->sharedLocks;
    }
    else
    {
        while (b->exclusiveLocks != 0 || b->sharedLocks != 0)
        {
            SpinRelease(s.memory.lock);
            platform::Sleep(0);
            SpinAcquire(s.memory.lock);
        }
        ++b->exclusiveLocks;
    }
    b->mapped = b->base + offset;
    b->mappedLength = length == 0 ? b->size : length;
    b->lockMode = mode;
    void* result = b->mapped;
    SpinRelease(s.memory.lock);
    return result;
}

void gpu_memblock_unmap(gpu_handle block)
{
    State& s = S();
    SpinAcquire(s.memory.lock);
    MemBlock* b = s.memory.Find(block);
    if (b == nullptr || (b->sharedLocks == 0 && b->exclusiveLocks == 0))
    {
        SpinRelease(s.memory.lock);
        return;
    }
    if (b->lockMode != 0 && b->sharedLocks > 0)
        --b->sharedLocks;
    else
        b->exclusiveLocks = 0;
    if (b->sharedLocks == 0 && b->exclusiveLocks == 0)
    {
        b->mapped = nullptr;
        b->mappedLength = 0;
    }
    if (DropCount(b->refs) == 0)
        s.memory.RetireLocked(*b);
    SpinRelease(s.memory.lock);
}

std::int32_t gpu_memblock_addref(gpu_handle block)
{
    State& s = S();
    SpinGuard guard(s.memory.lock);
    MemBlock* b = s.memory.Find(block);
    return b == nullptr ? -1 : RaiseCount(b->refs);
}

std::int32_t gpu_memblock_release(gpu_handle block)
{
    State& s = S();
    SpinGuard guard(s.memory.lock);
    MemBlock* b = s.memory.Find(block);
    if (b == nullptr)
        return -1;
    const std::int32_t left = DropCount(b->refs);
    if (left == 0)
        s.memory.RetireLocked(*b);
    return left;
}

std::uint32_t gpu_memblock_size(gpu_handle block)
{
    State& s = S();
    SpinGuard guard(s.memory.lock);
    MemBlock* b = s.memory.Find(block);
    return b == nullptr ? 0 : b->size;
}

std::uint64_t gpu_memory_category_bytes(std::uint32_t category)
{
    return category < GPU_MEM_CATEGORIES ? S().categoryBytes[category].load() : 0;
}

std::uint32_t gpu_memory_category_blocks(std::uint32_t category)
{
    return category < GPU_MEM_CATEGORIES ? S().categoryBlocks[category].load() : 0;
}

void gpu_collect()
{
    State& s = S();
    if (s.lost.load() || s.device == nullptr)
        return;
    if (gpu_device_acquire() == nullptr)
        return;
    CollectCommandBuffers();
    CollectShaders();
    CollectTextures();
    CollectDeclarations();
    CollectIndexBuffers();
    CollectVertexBuffers();
    CollectTargets();
    CollectMemory();
    gpu_device_release();
}

// ---- Resource events ---------------------------------------------------------------------------
namespace vorta
{
namespace gpu
{
namespace
{
struct Tracking
{
    std::int32_t prev = -1, next = -1;
    std::uint16_t kind = 0;
    gpu_handle handle = 0;
    bool used = false;
};

struct EventQueue
{
    void Reset()
    {
        memory = nullptr;
        bufferSize = 0;
        for (EventBuffer& b : buffers)
        {
            b.base = b.write = nullptr;
            b.count = 0;
            b.lock.store(0);
        }
        takes = 0;
        writeLock.store(0);
        dispatchLock.store(0);
        resetPhase = false;
        tracking = nullptr;
        trackingCount = 0;
        trackFirst = trackLast = freeFirst = -1;
        overflows = 0;
        heldForReset = nullptr;
    }
    std::uint8_t* memory = nullptr;
    std::uint32_t bufferSize = 0;
    EventBuffer buffers[2];
    std::uint32_t takes = 0; // index of the buffer taking new events
    std::atomic<std::uint32_t> writeLock{0};
    std::atomic<std::uint32_t> dispatchLock{0};
    bool resetPhase = false;
    Tracking* tracking = nullptr;
    std::uint32_t trackingCount = 0;
    std::int32_t trackFirst = -1, trackLast = -1;
    std::int32_t freeFirst = -1;
    std::uint32_t overflows = 0;
    EventBuffer* heldForReset = nullptr;
};
EventQueue g_queue;

void Track(std::uint32_t kind, gpu_handle handle)
{
    EventQueue& q = g_queue;
    if (q.freeFirst < 0)
        return;
    const std::int32_t i = q.freeFirst;
    Tracking& t = q.tracking[i];
    q.freeFirst = t.next;
    t = Tracking{};
    t.used = true;
    t.kind = static_cast<std::uint16_t>(kind);
    t.handle = handle;
    t.prev = q.trackLast;
    if (q.trackLast >= 0)
        q.tracking[q.trackLast].next = i;
    else
        q.trackFirst = i;
    q.trackLast = i;
}

void Untrack(std::uint32_t kind, gpu_handle handle)
{
    EventQueue& q = g_queue;
    for (std::int32_t i = q.trackFirst; i >= 0; i = q.tracking[i].next)
    {
        Tracking& t = q.tracking[i];
        if (t.kind != kind || t.handle != handle)
            continue;
        if (t.prev >= 0)
            q.tracking[t.prev].next = t.next;
        else
            q.trackFirst = t.next;
        if (t.next >= 0)
            q.tracking[t.next].prev = t.prev;
        else
            q.trackLast = t.prev;
        t = Tracking{};
        t.next = q.freeFirst;
        q.freeFirst = i;
        return;
    }
}

void Dispatch(pg::Device* device, EventBuffer& buffer)
{
    EventQueue& q = g_queue;
    if (buffer.count == 0)
        return;
    pg::BaseTexture* saved[pg::kMaxTextureStages] = {};
    for (std::uint32_t i = 0; i < pg::kMaxTextureStages; ++i)
    {
        saved[i] = device->GetTexture(i);
        device->SetTexture(i, nullptr);
    }
    for (std::uint8_t* p = buffer.base; p < buffer.write;)
    {
        EventHeader header;
        std::memcpy(&header, p, sizeof header);
        const std::uint32_t length = header.size - sizeof header;
        const void* payload = length != 0 ? p + sizeof header : nullptr;
        using Handler = void (*)(pg::Device*, gpu_handle, std::uint16_t, const void*, std::uint32_t, bool);
        static const Handler kHandlers[GPU_KIND_TEXTURE + 1] = {nullptr,          nullptr,           &HandleTarget,
                                                                &HandleVertexBuffer, &HandleIndexBuffer,
                                                                &HandleDeclaration, &HandleShader, &HandleTexture};
        if (header.kind <= GPU_KIND_TEXTURE && kHandlers[header.kind] != nullptr)
            kHandlers[header.kind](device, header.handle, header.op, payload, length, q.resetPhase);
        if (header.followUp == 1)
            Track(header.kind, header.handle);
        else if (header.followUp == 2)
            Untrack(header.kind, header.handle);
        p += (header.size + 3) & ~3u;
    }
    for (std::uint32_t i = 0; i < pg::kMaxTextureStages; ++i)
    {
        device->SetTexture(i, saved[i]);
        if (saved[i] != nullptr)
            saved[i]->Release();
    }
}

void Empty(EventBuffer& buffer)
{
    buffer.write = buffer.base;
    buffer.count = 0;
}
} // namespace

bool StartEvents(std::uint32_t bufferSize, std::uint32_t trackingRecords)
{
    EventQueue& q = g_queue;
    q.Reset();
    q.bufferSize = bufferSize;
    q.memory = static_cast<std::uint8_t*>(Allocate(static_cast<std::size_t>(bufferSize) * 2, 16));
    if (q.memory == nullptr)
        return false;
    for (int i = 0; i < 2; ++i)
    {
        q.buffers[i].base = q.buffers[i].write = q.memory + static_cast<std::size_t>(bufferSize) * i;
        q.buffers[i].count = 0;
    }
    q.trackingCount = trackingRecords == 0 ? 1 : trackingRecords;
    q.tracking = static_cast<Tracking*>(Allocate(sizeof(Tracking) * q.trackingCount, 16));
    if (q.tracking == nullptr)
    {
        Free(q.memory);
        q.memory = nullptr;
        return false;
    }
    for (std::uint32_t i = 0; i < q.trackingCount; ++i)
    {
        new (&q.tracking[i]) Tracking();
        q.tracking[i].next = i + 1 < q.trackingCount ? static_cast<std::int32_t>(i + 1) : -1;
    }
    q.freeFirst = 0;
    return true;
}

void EndEvents()
{
    EventQueue& q = g_queue;
    if (q.memory == nullptr)
        return;
    if (pg::Device* device = gpu_device_acquire())
    {
        DrainEvents(device);
        gpu_device_release();
    }
    Free(q.tracking);
    Free(q.memory);
    q.Reset();
}

std::uint32_t PostEvent(std::uint32_t kind, std::uint8_t followUp, gpu_handle handle, std::uint16_t op,
                        const void* payload, std::uint32_t length)
{
    EventQueue& q = g_queue;
    if (q.memory == nullptr)
        return 0;
    SpinAcquire(q.writeLock);
    EventBuffer& buffer = q.buffers[q.takes];
    SpinAcquire(buffer.lock);
    SpinRelease(q.writeLock);
    const std::uint32_t size = static_cast<std::uint32_t>(sizeof(EventHeader)) + length;
    const std::uint32_t step = (size + 3) & ~3u;
    std::uint32_t count = buffer.count;
    if (buffer.write + step > buffer.base + q.bufferSize)
    {
        // A full buffer keeps its events; this one is lost, which can only leave a resource
        // without its device object (it then binds null), so say so once.
        if (q.overflows++ == 0)
            std::fprintf(stderr, "gpu: the resource event buffer of %u bytes is full; events are dropped\n",
                         q.bufferSize);
        SpinRelease(buffer.lock);
        return count;
    }
    EventHeader header{static_cast<std::uint8_t>(kind), followUp, op, handle, size};
    std::memcpy(buffer.write, &header, sizeof header);
    if (length != 0)
        std::memcpy(buffer.write + sizeof header, payload, length);
    buffer.write += step;
    count = ++buffer.count;
    SpinRelease(buffer.lock);
    return count;
}

void DrainEvents(pg::Device* device)
{
    EventQueue& q = g_queue;
    if (q.memory == nullptr)
        return;
    SpinAcquire(q.writeLock);
    EventBuffer& d = q.buffers[q.takes];
    q.takes ^= 1;
    SpinAcquire(d.lock);
    SpinRelease(q.writeLock);
    SpinAcquire(q.dispatchLock);
    Dispatch(device, d);
    Empty(d);
    q.resetPhase = false;
    SpinRelease(q.dispatchLock);
    SpinRelease(d.lock);
}

void PrepareReset(pg::Device* device)
{
    EventQueue& q = g_queue;
    State& s = S();
    if (q.memory == nullptr)
        return;
    DrainEvents(device);
    SpinAcquire(q.dispatchLock);
    SpinAcquire(s.targets.lock);
    SpinAcquire(s.vbs.lock);
    SpinAcquire(s.ibs.lock);
    SpinAcquire(s.decls.lock);
    SpinAcquire(s.shaders.lock);
    SpinAcquire(s.textures.lock);
    q.resetPhase = true;
    SpinAcquire(q.writeLock);
    q.takes ^= 1; // the buffer just drained takes the re-creation events
    const std::uint32_t recreation = q.takes;
    SpinRelease(q.writeLock);
    for (std::int32_t i = q.trackFirst; i >= 0; i = q.tracking[i].next)
        RecreateTracked(q.tracking[i].kind, q.tracking[i].handle);
    SpinAcquire(q.writeLock);
    SpinAcquire(q.buffers[recreation].lock);
    q.takes ^= 1;
    SpinRelease(q.writeLock);
    SpinRelease(s.textures.lock);
    SpinRelease(s.shaders.lock);
    SpinRelease(s.decls.lock);
    SpinRelease(s.ibs.lock);
    SpinRelease(s.vbs.lock);
    SpinRelease(s.targets.lock);
    SpinRelease(q.dispatchLock);
    q.heldForReset = &q.buffers[recreation];
}

void FinishReset(pg::Device* device, bool dispatch)
{
    EventQueue& q = g_queue;
    EventBuffer* held = q.heldForReset;
    if (held == nullptr)
        return;
    q.heldForReset = nullptr;
    if (dispatch)
    {
        SpinAcquire(q.dispatchLock);
        q.resetPhase = true;
        Dispatch(device, *held);
        q.resetPhase = false;
        SpinRelease(q.dispatchLock);
    }
    else
    {
        // The objects were released; the events that would re-create them go, and the
        // tracking records stay so that the next attempt posts them again. Their extra block
        // references are dropped as the handlers would have.
        for (std::uint8_t* p = held->base; p < held->write;)
        {
            EventHeader header;
            std::memcpy(&header, p, sizeof header);
            if ((header.kind == GPU_KIND_VERTEXBUFFER || header.kind == GPU_KIND_INDEXBUFFER) && header.op == 1)
            {
                BufferUpload upload;
                std::memcpy(&upload, p + sizeof header, sizeof upload);
                gpu_memblock_release(upload.memory);
            }
            p += (header.size + 3) & ~3u;
        }
        q.resetPhase = false;
    }
    Empty(*held);
    SpinRelease(held->lock);
}
} // namespace gpu
} // namespace vorta
