#pragma once
// State shared by the device layer's files. Nothing outside vorta/render/gpu includes this.
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/Sync.h"
#include "platform/Thread.h"
#include "vorta/render/gpu/Gpu.h"

namespace vorta
{
namespace gpu
{
namespace pg = platform::gpu;

// ---- Spin locks ------------------------------------------------------------------------------
// Fetch-and-add acquire; yield between attempts, sleep 1 ms after 4,000 failures.
void SpinAcquire(std::atomic<std::uint32_t>& lock);
inline void SpinRelease(std::atomic<std::uint32_t>& lock)
{
    lock.exchange(0, std::memory_order_release);
}
struct SpinGuard
{
    explicit SpinGuard(std::atomic<std::uint32_t>& l) : lock(l) { SpinAcquire(lock); }
    ~SpinGuard() { SpinRelease(lock); }
    std::atomic<std::uint32_t>& lock;
};

// ---- Allocation --------------------------------------------------------------------------------
void* Allocate(std::size_t size, std::size_t alignment);
void Free(void* block);

// ---- Handles and pools ---------------------------------------------------------------------------
constexpr std::uint32_t kSerialMask = 0x1FFF << 4;
constexpr std::uint32_t kMaxSlots = 32768;
gpu_handle MakeHandle(std::uint32_t kind, std::uint32_t slot);
inline gpu_handle ClearSerial(gpu_handle h)
{
    return h & ~kSerialMask;
}
// Lowers a reference count by one with compare-exchange; answers the new count.
std::int32_t DropCount(std::atomic<std::int32_t>& count);
std::int32_t RaiseCount(std::atomic<std::int32_t>& count);

struct EntryHeader
{
    std::atomic<gpu_handle> handle{0};
    std::uint32_t slot = 0;
    std::int32_t prev = -1;
    std::int32_t next = -1;
    std::uint8_t list = 0; // 0 free, 1 live, 2 pending-free
    std::atomic<std::int32_t> refs{0};
};

struct ListHead
{
    std::int32_t first = -1;
    std::int32_t last = -1;
    std::uint32_t count = 0;
};

// A fixed-size pool of one kind. Entry derives from EntryHeader.
template <class Entry> struct Pool
{
    std::atomic<std::uint32_t> lock{0};
    Entry* entries = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t kind = 0;
    std::uint32_t live = 0;
    ListHead lists[3];

    bool Start(std::uint32_t kindValue, std::uint32_t slots)
    {
        kind = kindValue;
        capacity = slots > kMaxSlots ? kMaxSlots : slots;
        if (capacity == 0)
            capacity = 1;
        void* memory = Allocate(sizeof(Entry) * capacity, alignof(Entry) < 16 ? 16 : alignof(Entry));
        if (memory == nullptr)
            return false;
        entries = static_cast<Entry*>(memory);
        for (std::uint32_t i = 0; i < capacity; ++i)
        {
            new (&entries[i]) Entry();
            entries[i].slot = i;
        }
        lists[0] = lists[1] = lists[2] = ListHead{};
        for (std::uint32_t i = 0; i < capacity; ++i)
            Append(0, i);
        live = 0;
        return true;
    }
    void End()
    {
        if (entries == nullptr)
            return;
        for (std::uint32_t i = 0; i < capacity; ++i)
            entries[i].~Entry();
        Free(entries);
        entries = nullptr;
        capacity = 0;
        lists[0] = lists[1] = lists[2] = ListHead{};
    }
    bool Started() const { return entries != nullptr; }

    void Append(std::uint8_t list, std::uint32_t index)
    {
        Entry& e = entries[index];
        ListHead& head = lists[list];
        e.list = list;
        e.next = -1;
        e.prev = head.last;
        if (head.last >= 0)
            entries[head.last].next = static_cast<std::int32_t>(index);
        else
            head.first = static_cast<std::int32_t>(index);
        head.last = static_cast<std::int32_t>(index);
        ++head.count;
    }
    void Unlink(std::uint32_t index)
    {
        Entry& e = entries[index];
        ListHead& head = lists[e.list];
        if (e.prev >= 0)
            entries[e.prev].next = e.next;
        else
            head.first = e.next;
        if (e.next >= 0)
            entries[e.next].prev = e.prev;
        else
            head.last = e.prev;
        e.prev = e.next = -1;
        --head.count;
    }
    // Lookup without a lock (the executor's) or under the caller's lock.
    Entry* Find(gpu_handle h)
    {
        if (h == 0 || entries == nullptr || (h & 0xF) != kind)
            return nullptr;
        const std::uint32_t slot = h >> 17;
        if (slot >= capacity)
            return nullptr;
        Entry& e = entries[slot];
        return e.handle.load(std::memory_order_acquire) == h ? &e : nullptr;
    }
    // The pending entry a destroy event names (its serial already cleared).
    Entry* FindCleared(gpu_handle h)
    {
        if (entries == nullptr || (h & 0xF) != kind)
            return nullptr;
        const std::uint32_t slot = h >> 17;
        if (slot >= capacity)
            return nullptr;
        Entry& e = entries[slot];
        return e.handle.load(std::memory_order_acquire) == ClearSerial(h) ? &e : nullptr;
    }
    // Under the lock: takes a free entry, gives it a handle and one reference. Null when empty.
    Entry* TakeLocked()
    {
        if (lists[0].first < 0)
            return nullptr;
        const auto index = static_cast<std::uint32_t>(lists[0].first);
        Unlink(index);
        Entry& e = entries[index];
        e.refs.store(1, std::memory_order_relaxed);
        e.handle.store(MakeHandle(kind, index), std::memory_order_release);
        Append(1, index);
        ++live;
        return &e;
    }
    // Under the lock: the last reference went; the entry waits for collection.
    void RetireLocked(Entry& e)
    {
        Unlink(e.slot);
        e.handle.store(ClearSerial(e.handle.load(std::memory_order_relaxed)), std::memory_order_release);
        Append(2, e.slot);
    }
    // Under the lock: back to the free list.
    void FreeLocked(Entry& e)
    {
        Unlink(e.slot);
        const std::uint32_t slot = e.slot;
        e.~Entry();
        new (&e) Entry();
        e.slot = slot;
        Append(0, slot);
        --live;
    }
};

// Under the pool's lock, frees the pending entries whose device object the destroy event has released.
template <class Entry, class Released, class Free>
void CollectPending(Pool<Entry>& pool, Released released, Free free)
{
    SpinGuard guard(pool.lock);
    for (std::int32_t i = pool.lists[2].first; i >= 0;)
    {
        Entry& e = pool.entries[i];
        i = e.next;
        if (!released(e))
            continue;
        free(e);
        pool.FreeLocked(e);
    }
}

std::uint32_t PostEvent(std::uint32_t kind, std::uint8_t followUp, gpu_handle handle, std::uint16_t op,
                        const void* payload, std::uint32_t length);

// Adds a reference under the pool's lock; -1 for a handle that does not resolve.
template <class Entry> std::int32_t AddRef(Pool<Entry>& pool, gpu_handle h)
{
    SpinGuard guard(pool.lock);
    Entry* e = pool.Find(h);
    return e == nullptr ? -1 : RaiseCount(e->refs);
}

// Drops a reference; at 0 the entry waits for collection, `retire` sees it first and the destroy
// event (op >= 0) is posted. Answers the count left, -1 for a handle that does not resolve.
template <class Entry, class Retire>
std::int32_t ReleaseEntry(Pool<Entry>& pool, gpu_handle h, std::int32_t destroyOp, std::uint8_t followUp,
                          Retire retire)
{
    SpinGuard guard(pool.lock);
    Entry* e = pool.Find(h);
    if (e == nullptr)
        return -1;
    const std::int32_t left = DropCount(e->refs);
    if (left == 0)
    {
        retire(*e);
        pool.RetireLocked(*e);
        if (destroyOp >= 0)
            PostEvent(pool.kind, followUp, h, static_cast<std::uint16_t>(destroyOp), nullptr, 0);
    }
    return left;
}
template <class Entry>
std::int32_t ReleaseEntry(Pool<Entry>& pool, gpu_handle h, std::int32_t destroyOp, std::uint8_t followUp)
{
    return ReleaseEntry(pool, h, destroyOp, followUp, [](Entry&) {});
}

// Creation with one collection when the pool is empty.
template <class Entry> Entry* TakeEntry(Pool<Entry>& pool);

// ---- Entries of each kind ---------------------------------------------------------------------
struct MemBlock : EntryHeader
{
    std::uint32_t size = 0;
    std::uint32_t category = 0;
    std::uint32_t alignment = 0;
    std::uint8_t* base = nullptr;
    std::uint32_t sharedLocks = 0;
    std::uint32_t exclusiveLocks = 0;
    std::uint32_t lockMode = 0;
    std::uint8_t* mapped = nullptr;
    std::uint32_t mappedLength = 0;
};

struct CmdBuf : EntryHeader
{
    std::uint32_t capacity = 0;
    std::uint32_t length = 0;
    gpu_handle memory = 0;
};

struct RenderTarget : EntryHeader
{
    std::uint16_t width = 0, height = 0;
    std::uint32_t format = 0;
    std::uint32_t flags = 0;
    std::uint16_t levels = 1;
    pg::Surface* surfaces[13] = {};
    pg::Texture* texture = nullptr;
    std::uint16_t currentLevel = 0;
    std::uint32_t multisample = 0;
    std::uint32_t quality = 0;
    std::uint32_t pool = 0;
    bool plain = false;
    std::uint64_t bytes = 0;
};

struct VertexBuffer : EntryHeader
{
    std::uint32_t flags = 0;
    std::uint32_t size = 0;
    pg::VertexBuffer* object = nullptr;
    gpu_handle memory = 0;
    std::uint32_t usage = 0;
    std::uint32_t pool = 0;
    std::atomic<bool> mapped{false};
    bool placeholder = false;
};

struct IndexBuffer : EntryHeader
{
    std::uint32_t flags = 0;
    std::uint32_t size = 0;
    pg::IndexBuffer* object = nullptr;
    gpu_handle memory = 0;
    std::uint32_t usage = 0;
    std::uint32_t pool = 0;
    std::uint32_t format = 0;
    std::atomic<bool> mapped{false};
    bool placeholder = false;
};

struct Declaration : EntryHeader
{
    pg::VertexDeclaration* object = nullptr;
    gpu_handle memory = 0;
    std::uint32_t count = 0; // elements including the end marker
};

struct ShaderPair : EntryHeader
{
    pg::VertexShader* vs = nullptr;
    gpu_handle vsCode = 0;
    std::int32_t vsShare = -1;
    gpu_handle vsShareHandle = 0;
    pg::PixelShader* ps = nullptr;
    gpu_handle psCode = 0;
    std::int32_t psShare = -1;
    gpu_handle psShareHandle = 0;
};

struct TextureEntry : EntryHeader
{
    std::uint8_t type = 0; // 0 2-D, 1 volume, 2 cube
    std::uint16_t width = 0, height = 0, depth = 1;
    std::uint16_t levels = 1;
    std::uint16_t faces = 1;
    std::uint32_t format = 0;
    std::uint32_t flags = 0;
    pg::BaseTexture* object = nullptr;
    std::uint32_t sampler[13] = {};
    bool persistent = false;
    gpu_handle persistentBlock = 0;
    gpu_handle mappedBlock = 0;
    std::atomic<bool> locked{false};
    std::uint8_t lockedFace = 0xFF;
    std::uint8_t lockedLevel = 0xFF;
    std::uint32_t lockOffset = 0;
    std::uint32_t lockPitch = 0;
    bool directLock = false;
    bool placeholder = false;
    gpu_handle alias = 0;
};

struct BackBuffer : EntryHeader
{
    std::uint16_t width = 0, height = 0;
    std::uint32_t format = 0;
    pg::Surface* surface = nullptr;
};

// ---- Events --------------------------------------------------------------------------------------
struct EventHeader
{
    std::uint8_t kind;
    std::uint8_t followUp;
    std::uint16_t op;
    std::uint32_t handle;
    std::uint32_t size;
};
static_assert(sizeof(EventHeader) == 12);

struct EventBuffer
{
    std::uint8_t* base = nullptr;
    std::uint8_t* write = nullptr;
    std::uint32_t count = 0;
    std::atomic<std::uint32_t> lock{0};
};

// Posting; answers the events now in the buffer.
std::uint32_t PostEvent(std::uint32_t kind, std::uint8_t followUp, gpu_handle handle, std::uint16_t op,
                        const void* payload, std::uint32_t length);
void DrainEvents(pg::Device* device);
bool StartEvents(std::uint32_t bufferSize, std::uint32_t trackingRecords);
void EndEvents();
// Reset preparation and its end (Part of the reset path).
void PrepareReset(pg::Device* device);
void FinishReset(pg::Device* device, bool dispatch);

// Payloads (our own layouts, pointer first).
struct BufferUpload
{
    void* object;
    gpu_handle memory;
    std::uint32_t size;
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t lockFlags;
};
struct TextureUpload
{
    void* object;
    gpu_handle memory;
    std::uint32_t width, height, depth;
    std::uint32_t format;
    std::uint16_t type;
    std::uint8_t face;
    std::uint8_t level;
    std::uint32_t pitch;
    std::uint32_t offset;
};

// ---- The layer's process-wide state ------------------------------------------------------------
struct Display
{
    gpu_display_desc desc;
    pg::SwapChain* swapChain = nullptr;
    gpu_handle current = 0;
};

struct State
{
    gpu_config config;
    std::atomic<std::uint32_t> allocLock{0};
    gpu_alloc_fn allocate = nullptr;
    gpu_free_fn free = nullptr;
    std::atomic<std::uint32_t> serial{0};
    std::atomic<std::uint32_t> state{GPU_STATE_STOPPED};
    std::atomic<bool> lost{false};

    // Windows and displays.
    std::uint32_t displayCount = 0;
    std::uint32_t windows[8] = {};
    bool fullScreen = false;
    bool multiHead = false;
    Display* displays = nullptr;
    gpu_handle* backBufferTable = nullptr;
    std::atomic<std::uint32_t> displayLock{0};

    // The device.
    pg::Device* device = nullptr;
    pg::DeviceCaps caps;
    pg::PresentParameters* presentParameters = nullptr;
    std::uint32_t presentCount = 0;
    pg::Query** querySlots = nullptr;
    std::uint32_t querySlotCount = 0;

    // Pools.
    Pool<MemBlock> memory;
    Pool<CmdBuf> cmdbufs;
    Pool<RenderTarget> targets;
    Pool<VertexBuffer> vbs;
    Pool<IndexBuffer> ibs;
    Pool<Declaration> decls;
    Pool<ShaderPair> shaders;
    Pool<TextureEntry> textures;
    Pool<BackBuffer> backBuffers;
    std::atomic<std::uint64_t> categoryBytes[GPU_MEM_CATEGORIES] = {};
    std::atomic<std::uint32_t> categoryBlocks[GPU_MEM_CATEGORIES] = {};
    std::atomic<std::uint64_t> targetBytes{0};
    pg::VertexBuffer* placeholderVb = nullptr;
    pg::IndexBuffer* placeholderIb = nullptr;
    pg::BaseTexture* defaultTextures[6] = {}; // 2-D, volume, cube; managed then system memory

    std::uint32_t renderShadow[GPU_SHADOW_WORDS] = {};
    std::uint32_t failStage = 0;
    std::uint32_t failedStage = 0;
};
State& S();

// Pool starts and ends (stages 6 to 13).
bool StartMemoryPool(std::uint32_t slots);
void EndMemoryPool();
bool StartCommandPool(std::uint32_t slots);
void EndCommandPool();
bool StartTargetPool(std::uint32_t slots);
void EndTargetPool();
bool StartVertexPool(std::uint32_t slots);
void EndVertexPool();
bool StartIndexPool(std::uint32_t slots);
void EndIndexPool();
bool StartDeclarationPool(std::uint32_t slots);
void EndDeclarationPool();
bool StartShaderPool(std::uint32_t slots);
void EndShaderPool();
bool StartTexturePool(std::uint32_t slots);
void EndTexturePool();
bool StartBackBufferPool(std::uint32_t slots);
void EndBackBufferPool();
gpu_handle CreateBackBuffer(std::uint32_t width, std::uint32_t height, std::uint32_t format);

// Collection of each pool (under the device lock).
void CollectCommandBuffers();
void CollectShaders();
void CollectTextures();
void CollectDeclarations();
void CollectIndexBuffers();
void CollectVertexBuffers();
void CollectTargets();
void CollectMemory();

// Event handlers by kind.
void HandleTarget(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t length, bool reset);
void HandleVertexBuffer(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t length,
                        bool reset);
void HandleIndexBuffer(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t length,
                       bool reset);
void HandleDeclaration(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t length,
                       bool reset);
void HandleShader(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t length, bool reset);
void HandleTexture(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t length,
                   bool reset);
// Reset preparation per tracked kind: releases the object and posts its re-creation.
void RecreateTracked(std::uint32_t kind, gpu_handle handle);

// Executor lookups (no lock).
pg::VertexBuffer* ExecVertexBuffer(gpu_handle h, std::uint32_t* size, bool* placeholder);
pg::IndexBuffer* ExecIndexBuffer(gpu_handle h, bool* placeholder);
pg::VertexDeclaration* ExecDeclaration(gpu_handle h);
void ExecShader(gpu_handle h, pg::VertexShader** vs, pg::PixelShader** ps);
TextureEntry* ExecTexture(gpu_handle h);
pg::Surface* ExecTargetSurface(gpu_handle h, std::uint32_t level);
RenderTarget* ExecTarget(gpu_handle h);
pg::Surface* ExecBackBufferSurface(gpu_handle h);
// Sampler translation for a texture bound by op 8 / op 9.
void ApplySamplerStates(pg::Device* d, std::uint32_t sampler, const TextureEntry& texture);

// Device lock (recursive); Own/Disown ignore the lost flag.
bool StartDeviceLock();
void EndDeviceLock();
void OwnDevice();
void DisownDevice();
// Thread and fences.
std::int32_t StartThread();
void EndThread();
std::int32_t StartFences();
void EndFences();
void ReleaseFenceQueries();
void CreateFenceQueries();
void IssueFence(std::uint32_t index);
// Executor state.
struct ExecState;
ExecState* CreateExecState(std::uint32_t querySlots);
void DestroyExecState(ExecState* state);
void Execute(ExecState* state, pg::Device* device, gpu_handle buffer);
std::uint32_t ExecCullWord();

// Device life (GpuDevice.cpp).
void SetDefaultRenderStates(pg::Device* device);
void MarkLost();
std::int32_t RunReset();
void RefreshBackBuffers(std::uint32_t display); // after Present; all displays for ~0u
void AttachBackBuffers(pg::Device* device);
void DetachBackBuffers();
} // namespace gpu
} // namespace vorta
