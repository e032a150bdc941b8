// The device thread, the submit queue, the recursive device lock and the fences.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Time.h"
#include "vorta/render/gpu/GpuInternal.h"

namespace vorta
{
namespace gpu
{
namespace
{
// The recursive device lock. Taking it from nobody makes the device current on the taking
// thread (an OpenGL context is current on one thread at a time); giving it up releases it.
struct DeviceLock
{
    std::mutex mutex;
    std::condition_variable freed;
    std::thread::id owner;
    std::uint32_t count = 0;
    bool started = false;
};
DeviceLock g_lock;

struct Submission
{
    std::atomic<std::uint32_t> queueLock{0};
    gpu_handle ring[16] = {};
    std::uint32_t read = 0, write = 0, count = 0;
    platform::Semaphore* semaphore = nullptr;
    std::atomic<std::int32_t> pending{0};
    std::atomic<std::int32_t> stop{0};
    std::atomic<bool> started{false};
    std::atomic<std::uint32_t> execLock{0};
    std::atomic<std::uint32_t> submitLock{0};
    platform::Thread* thread = nullptr;
    bool autoReset = true;
    std::uint32_t querySlots = 0;
};
Submission g_sub;

struct FenceSlot
{
    std::int32_t prev = -1, next = -1;
    bool pending = false;
    std::atomic<std::uint64_t> completion{0};
    std::uint32_t index = 0;
    pg::Query* query = nullptr;
};
struct Fences
{
    FenceSlot* slots = nullptr;
    std::uint32_t count = 0;
    bool enabled = false;
    std::atomic<std::uint32_t> lock{0};
    std::int32_t first = -1, last = -1;
    platform::Semaphore* semaphore = nullptr;
    std::atomic<std::int32_t> stop{0};
    platform::Thread* thread = nullptr;
};
Fences g_fences;

void Queue(gpu_handle handle)
{
    Submission& q = g_sub;
    SpinAcquire(q.queueLock);
    while (q.count == 16)
    {
        SpinRelease(q.queueLock);
        platform::Sleep(0);
        SpinAcquire(q.queueLock);
    }
    q.ring[q.write] = handle;
    q.write = (q.write + 1) % 16;
    ++q.count;
    q.pending.fetch_add(1);
    q.semaphore->Release(1);
    SpinRelease(q.queueLock);
}

gpu_handle TakeNext()
{
    Submission& q = g_sub;
    DisownDevice();
    q.semaphore->Wait(platform::kInfinite);
    OwnDevice();
    SpinGuard guard(q.queueLock);
    const gpu_handle handle = q.ring[q.read];
    q.ring[q.read] = 0;
    q.read = (q.read + 1) % 16;
    --q.count;
    return handle;
}

std::uint32_t DeviceThread(void*)
{
    Submission& q = g_sub;
    OwnDevice();
    ExecState* exec = CreateExecState(q.querySlots);
    q.started.store(true, std::memory_order_release);
    gpu_handle handle = TakeNext();
    while (q.stop.load() == 0)
    {
        SpinAcquire(q.execLock);
        OwnDevice();
        pg::Device* device = S().device;
        static const char16_t kMarker[] = u"GPU RESOURCE";
        device->BeginEvent(0xFFFFFFFF, kMarker);
        DrainEvents(device);
        device->EndEvent();
        if (handle != 0)
        {
            Execute(exec, device, handle);
            q.pending.fetch_sub(1);
        }
        DisownDevice();
        SpinRelease(q.execLock);
        if (handle != 0)
            gpu_cmdbuf_release(handle);
        handle = TakeNext();
    }
    q.pending.store(0);
    S().state.store(GPU_STATE_THREAD_ENDED);
    DisownDevice();
    DestroyExecState(exec);
    return 0;
}

std::uint32_t FenceThread(void*)
{
    Fences& f = g_fences;
    for (;;)
    {
        f.semaphore->Wait(platform::kInfinite);
        if (f.stop.load() != 0)
            return 0;
        for (;;)
        {
            SpinAcquire(f.lock);
            if (f.first < 0)
            {
                SpinRelease(f.lock);
                break;
            }
            FenceSlot& slot = f.slots[f.first];
            std::uint32_t result = 0;
            const pg::Result r =
                slot.query != nullptr ? slot.query->GetData(&result, 4, pg::kGetDataFlush) : pg::kOk;
            if (r == pg::kOk && (result != 0 || slot.query == nullptr))
            {
                slot.completion.store(platform::time::Counter());
                f.first = slot.next;
                if (f.first >= 0)
                    f.slots[f.first].prev = -1;
                else
                    f.last = -1;
                slot.pending = false;
                slot.prev = slot.next = -1;
                SpinRelease(f.lock);
                continue;
            }
            SpinRelease(f.lock);
            if (f.stop.load() != 0)
                return 0;
            platform::Sleep(0);
        }
    }
}
} // namespace

bool StartDeviceLock()
{
    std::lock_guard<std::mutex> guard(g_lock.mutex);
    g_lock.owner = std::thread::id();
    g_lock.count = 0;
    g_lock.started = true;
    return true;
}

void EndDeviceLock()
{
    std::lock_guard<std::mutex> guard(g_lock.mutex);
    g_lock.started = false;
}

void OwnDevice()
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(g_lock.mutex);
    if (g_lock.count != 0 && g_lock.owner == me)
    {
        ++g_lock.count;
        return;
    }
    g_lock.freed.wait(guard, [] { return g_lock.count == 0; });
    g_lock.owner = me;
    g_lock.count = 1;
    guard.unlock();
    if (S().device != nullptr)
        S().device->MakeCurrent();
}

void DisownDevice()
{
    std::unique_lock<std::mutex> guard(g_lock.mutex);
    if (g_lock.count == 0 || g_lock.owner != std::this_thread::get_id())
        return;
    if (--g_lock.count != 0)
        return;
    if (S().device != nullptr)
        S().device->ReleaseCurrent();
    g_lock.owner = std::thread::id();
    guard.unlock();
    g_lock.freed.notify_all();
}

std::int32_t StartThread()
{
    Submission& q = g_sub;
    State& s = S();
    q.queueLock = 0;
    q.execLock = 0;
    q.submitLock = 0;
    q.read = q.write = q.count = 0;
    q.pending = 0;
    q.stop = 0;
    q.started = false;
    q.querySlots = s.config.querySlotsPresent != 0 ? s.config.querySlotCount : 0;
    q.semaphore = platform::Semaphore::Create(0, 16);
    if (q.semaphore == nullptr)
        return GPU_ERR_THREAD;
    q.thread = platform::Thread::CreateSuspended(&DeviceThread, nullptr, 0);
    if (q.thread == nullptr)
    {
        platform::Semaphore::Destroy(q.semaphore);
        q.semaphore = nullptr;
        return GPU_ERR_THREAD;
    }
    q.thread->SetName("GPU RESOURCE");
    q.thread->SetPriority(s.config.threadPriority);
    if (s.config.affinityMask != -1)
    {
        const std::uint64_t process = platform::ProcessAffinityMask();
        std::uint64_t mask = static_cast<std::uint64_t>(s.config.affinityMask) & process;
        if (mask == 0)
            mask = 1;
        q.thread->SetAffinity(mask);
    }
    q.thread->Resume();
    while (!q.started.load(std::memory_order_acquire))
        platform::YieldProcessor();
    q.autoReset = s.config.autoReset != 0;
    return 0;
}

void EndThread()
{
    Submission& q = g_sub;
    if (q.thread == nullptr)
        return;
    q.stop.fetch_add(1);
    Queue(0);
    q.thread->Join(platform::kInfinite);
    platform::Thread::Close(q.thread);
    q.thread = nullptr;
    platform::Semaphore::Destroy(q.semaphore);
    q.semaphore = nullptr;
}

// ---- Fences -----------------------------------------------------------------------------------
std::int32_t StartFences()
{
    Fences& f = g_fences;
    const gpu_config& c = S().config;
    f.enabled = c.fencesEnabled != 0;
    f.stop = 0;
    f.first = f.last = -1;
    if (!f.enabled)
        return 0;
    f.count = c.fenceSlots;
    f.slots = static_cast<FenceSlot*>(Allocate(sizeof(FenceSlot) * (f.count == 0 ? 1 : f.count), 16));
    if (f.slots == nullptr)
        return GPU_ERR_MEMORY;
    for (std::uint32_t i = 0; i < f.count; ++i)
    {
        new (&f.slots[i]) FenceSlot();
        f.slots[i].index = i;
    }
    CreateFenceQueries();
    bool ok = true;
    for (std::uint32_t i = 0; i < f.count; ++i)
        ok = ok && f.slots[i].query != nullptr;
    if (ok)
    {
        f.semaphore = platform::Semaphore::Create(0, f.count == 0 ? 1 : f.count);
        f.thread = f.semaphore != nullptr ? platform::Thread::CreateSuspended(&FenceThread, nullptr, 0) : nullptr;
        ok = f.thread != nullptr;
    }
    if (!ok)
    {
        ReleaseFenceQueries();
        if (f.semaphore != nullptr)
            platform::Semaphore::Destroy(f.semaphore);
        f.semaphore = nullptr;
        Free(f.slots);
        f.slots = nullptr;
        return GPU_ERR_FENCES;
    }
    f.thread->SetName("GPU FENCE");
    f.thread->Resume();
    return 0;
}

void EndFences()
{
    Fences& f = g_fences;
    if (f.slots == nullptr)
        return;
    f.stop.fetch_add(1);
    f.semaphore->Release(1);
    f.thread->Join(platform::kInfinite);
    platform::Thread::Close(f.thread);
    f.thread = nullptr;
    platform::Semaphore::Destroy(f.semaphore);
    f.semaphore = nullptr;
    ReleaseFenceQueries();
    for (std::uint32_t i = 0; i < f.count; ++i)
        f.slots[i].~FenceSlot();
    Free(f.slots);
    f.slots = nullptr;
    f.enabled = false;
}

void ReleaseFenceQueries()
{
    Fences& f = g_fences;
    if (f.slots == nullptr)
        return;
    SpinGuard guard(f.lock);
    OwnDevice();
    for (std::uint32_t i = 0; i < f.count; ++i)
    {
        if (f.slots[i].query != nullptr)
            f.slots[i].query->Release();
        f.slots[i].query = nullptr;
        f.slots[i].pending = false;
        f.slots[i].prev = f.slots[i].next = -1;
    }
    f.first = f.last = -1;
    DisownDevice();
}

void CreateFenceQueries()
{
    Fences& f = g_fences;
    if (f.slots == nullptr)
        return;
    pg::Device* device = nullptr;
    while ((device = gpu_device_acquire()) == nullptr && !S().lost.load())
        platform::Sleep(0);
    if (device == nullptr)
        return;
    for (std::uint32_t i = 0; i < f.count; ++i)
        if (f.slots[i].query == nullptr && device->CreateQuery(pg::kQueryEvent, &f.slots[i].query) != pg::kOk)
        {
            f.slots[i].query = nullptr;
            break;
        }
    gpu_device_release();
}

void IssueFence(std::uint32_t index)
{
    Fences& f = g_fences;
    if (!f.enabled || f.slots == nullptr || index >= f.count)
        return;
    SpinGuard guard(f.lock);
    FenceSlot& slot = f.slots[index];
    if (slot.pending)
        return;
    if (slot.query != nullptr)
        slot.query->Issue(pg::kIssueEnd);
    slot.pending = true;
    slot.next = -1;
    slot.prev = f.last;
    if (f.last >= 0)
        f.slots[f.last].next = static_cast<std::int32_t>(index);
    else
        f.first = static_cast<std::int32_t>(index);
    f.last = static_cast<std::int32_t>(index);
    f.semaphore->Release(1);
}
} // namespace gpu
} // namespace vorta

using namespace vorta::gpu;

platform::gpu::Device* gpu_device_acquire()
{
    State& s = S();
    if (s.lost.load() || s.device == nullptr)
        return nullptr;
    OwnDevice();
    if (s.lost.load())
    {
        DisownDevice();
        return nullptr;
    }
    return s.device;
}

void gpu_device_release()
{
    DisownDevice();
}

std::int32_t gpu_submit(gpu_handle commandBuffer)
{
    State& s = S();
    if (s.lost.load() && g_sub.autoReset)
        RunReset();
    if (s.lost.load() || g_sub.thread == nullptr)
        return 0;
    SpinGuard guard(g_sub.submitLock);
    if (commandBuffer == 0)
        return 0;
    if (gpu_cmdbuf_addref(commandBuffer) < 0)
        return 0;
    Queue(commandBuffer);
    return 0;
}

void gpu_wait_idle()
{
    State& s = S();
    if (s.lost.load() || g_sub.thread == nullptr)
        return;
    SpinGuard guard(g_sub.submitLock);
    for (;;)
    {
        SpinAcquire(g_sub.execLock);
        std::uint32_t count = 0;
        {
            SpinGuard queueGuard(g_sub.queueLock);
            count = g_sub.count;
        }
        const std::int32_t pending = g_sub.pending.load();
        SpinRelease(g_sub.execLock);
        if ((count == 0 && pending == 0) || s.lost.load())
            return;
        platform::Sleep(1);
    }
}

std::uint64_t gpu_fence_completion_time(std::uint32_t index)
{
    Fences& f = g_fences;
    if (f.slots == nullptr || index >= f.count)
        return 0;
    return f.slots[index].completion.load();
}
