#include "zeb/kernel/frame/FrameThread.h"

#include "platform/Time.h"
#include "zeb/kernel/container/HashMap.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <immintrin.h>
#include <vector>

namespace zeb
{
namespace
{
struct Registry
{
    // The smallest bucket array; the node pool grows 32 nodes at a time.
    HashMap<KernelString, FrameThreadInfo*> map{0, 0, 32};
    SpinLock lock;
    std::atomic<std::uint8_t> stop{0};
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

FrameThreadInfo* FindLocked(Registry& registry, const char* name)
{
    FrameThreadInfo** found = registry.map.FindValue(KernelString(name));
    return found != nullptr ? *found : nullptr;
}

// Takes the record out of the map; the caller frees it.
FrameThreadInfo* RemoveLocked(Registry& registry, const std::string& name)
{
    const KernelString key(name);
    FrameThreadInfo** found = registry.map.FindValue(key);
    if (found == nullptr)
        return nullptr;
    FrameThreadInfo* info = *found;
    registry.map.Erase(key);
    return info;
}
} // namespace

// ---------------------------------------------------------------------------------------------

FrameThreadInfo::FrameThreadInfo(const char* name, FrameThread* owner)
    : m_owner(owner), m_callback(&FrameThreadInfo::DefaultPacing), m_userValue(this), m_name(name)
{
}

FrameThreadInfo* FrameThreadInfo::Create(const char* name, float rate, FrameThread* owner)
{
    if (name == nullptr)
        return nullptr;
    Registry& registry = GetRegistry();
    // Inserting under the lock keeps lookups on other threads from seeing a half-grown map.
    ScopedSpinLock lock(registry.lock);
    if (FindLocked(registry, name) != nullptr)
        return nullptr;
    FrameThreadInfo* info = new FrameThreadInfo(name, owner);
    info->SetRate(rate);
    registry.map.Insert(KernelString(name), info);
    return info;
}

bool FrameThreadInfo::Register(const char* name, float rate)
{
    FrameThreadInfo* info = Create(name, rate, nullptr);
    if (info == nullptr)
        return false;
    info->ResetSchedule();
    return true;
}

FrameThreadInfo* FrameThreadInfo::Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    Registry& registry = GetRegistry();
    ScopedSpinLock lock(registry.lock);
    return FindLocked(registry, name);
}

void FrameThreadInfo::SetCallback(const char* name, FramePacingCallback callback, void* userValue)
{
    FrameThreadInfo* info = Find(name);
    if (info == nullptr)
        return;
    if (callback != nullptr)
    {
        info->m_userValue.store(userValue, std::memory_order_release);
        info->m_callback.store(callback, std::memory_order_release);
    }
    else
    {
        info->m_userValue.store(info, std::memory_order_release);
        info->m_callback.store(&FrameThreadInfo::DefaultPacing, std::memory_order_release);
    }
}

void FrameThreadInfo::Unregister(const char* name)
{
    if (name == nullptr)
        return;
    Registry& registry = GetRegistry();
    FrameThreadInfo* info = nullptr;
    {
        ScopedSpinLock lock(registry.lock);
        info = FindLocked(registry, name);
        // A frame thread's record goes with its thread (its destructor or StopAll), never from
        // under a running loop.
        if (info == nullptr || info->m_owner != nullptr)
            return;
        RemoveLocked(registry, info->m_name);
    }
    delete info;
}

void FrameThreadInfo::StopAll()
{
    Registry& registry = GetRegistry();
    std::vector<FrameThreadInfo*> records;
    {
        ScopedSpinLock lock(registry.lock);
        registry.stop.store(1, std::memory_order_release);
        records.reserve(registry.map.Size());
        for (auto it = registry.map.begin(); it != registry.map.end(); ++it)
            records.push_back(it.Value());
        registry.map.Clear(0);
    }
    // Joined outside the lock, so a frame that looks a record up cannot hold its own end back.
    for (FrameThreadInfo* info : records)
    {
        if (FrameThread* owner = info->m_owner)
        {
            owner->Join();
            owner->m_info.store(nullptr, std::memory_order_release);
        }
        delete info;
    }
    ScopedSpinLock lock(registry.lock);
    registry.stop.store(0, std::memory_order_release);
}

void FrameThreadInfo::ClearStop()
{
    Registry& registry = GetRegistry();
    ScopedSpinLock lock(registry.lock);
    registry.stop.store(0, std::memory_order_release);
}

bool FrameThreadInfo::IsStopRequested()
{
    return GetRegistry().stop.load(std::memory_order_acquire) != 0;
}

void FrameThreadInfo::SetRate(float rate)
{
    if (!(rate > 0.0f))
        rate = kDefaultRate;
    m_rate = rate;
    m_period = TimeCounter::FromSeconds(1.0 / static_cast<double>(rate));
    m_lastTime = TimeCounter::Now();
    m_deadline = m_lastTime + m_period;
    m_measuredRate = rate;
    m_lastDelta = 1.0f / rate;
    m_frameNumber.store(0, std::memory_order_relaxed);
    m_wrapCount = 0;
}

void FrameThreadInfo::ResetSchedule()
{
    // The period is taken again in case the time counter changed units since SetRate.
    m_period = TimeCounter::FromSeconds(1.0 / static_cast<double>(m_rate));
    m_frameNumber.store(0, std::memory_order_relaxed);
    m_wrapCount = 0;
    m_lastTime = TimeCounter::Now();
    m_deadline = m_lastTime + m_period;
}

void FrameThreadInfo::CountFrame()
{
    const std::uint32_t old = m_frameNumber.load(std::memory_order_relaxed);
    if (old == 0xffffffffu)
        ++m_wrapCount;
    m_frameNumber.store(old + 1, std::memory_order_relaxed);
}

void FrameThreadInfo::Pace()
{
    FrameRecord record;
    record.frameNumber = GetFrameNumber();
    record.wrapCount = m_wrapCount;
    record.rate = m_rate;
    const FramePacingCallback callback = GetCallback();
    record.userValue = GetUserValue();
    record.delta = 0.0f;
    callback(&record);
    m_lastDelta = record.delta;
    m_measuredRate = record.delta > 0.0f ? 1.0f / record.delta : 0.0f;
}

std::int64_t PacingSleepMilliseconds(std::int64_t remainingMicroseconds)
{
    // Integer division truncates toward zero, so anything under 1.5 ms is left to the spin.
    return (remainingMicroseconds - 500) / 1000;
}

void FrameThreadInfo::DefaultPacing(FrameRecord* record)
{
    FrameThreadInfo* info = static_cast<FrameThreadInfo*>(record->userValue);
    const double secondsPerTick = TimeCounter::GetSecondsPerTick();
    const Tick now = TimeCounter::Now();
    // A deadline more than a period ahead can only come from a counter that wrapped (the
    // millisecond count before the counter is initialised); waiting for it would stall the loop.
    if (now >= info->m_deadline || info->m_deadline - now > info->m_period)
    {
        // Late or exactly on time: the schedule restarts from now and missed frames are dropped.
        record->delta = static_cast<float>(static_cast<double>(now - info->m_lastTime) * secondsPerTick);
        info->m_lastTime = now;
    }
    else
    {
        record->delta = 1.0f / info->m_rate;
        const auto remaining =
            static_cast<std::int64_t>(static_cast<double>(info->m_deadline - now) * secondsPerTick * 1e6);
        const std::int64_t sleepMs = PacingSleepMilliseconds(remaining);
        if (sleepMs > 0)
            platform::time::Sleep(static_cast<std::uint32_t>(sleepMs));
        while (TimeCounter::Now() < info->m_deadline)
            _mm_pause();
        info->m_lastTime = info->m_deadline;
    }
    info->m_deadline = info->m_lastTime + info->m_period;
}

// ---------------------------------------------------------------------------------------------

ThreadSettings FrameThread::SettingsFor(const FrameThreadInfo* info, const char* name,
                                        std::uint32_t priorityNumber)
{
    ThreadSettings settings;
    if (info != nullptr)
    {
        settings.name = name;
        settings.priority = priorityNumber;
    }
    return settings;
}

FrameThread::FrameThread(const char* name, float rate, std::uint32_t priorityNumber)
    : m_info(FrameThreadInfo::Create(name, rate == 0.0f ? kDefaultThreadRate : rate, this)), m_rate(rate),
      m_thread(SettingsFor(m_info.load(std::memory_order_relaxed), name, priorityNumber), this)
{
}

FrameThread::~FrameThread()
{
    Stop();
    FrameThreadInfo* info = m_info.exchange(nullptr, std::memory_order_acq_rel);
    if (info != nullptr)
    {
        Registry& registry = GetRegistry();
        {
            ScopedSpinLock lock(registry.lock);
            RemoveLocked(registry, info->m_name);
        }
        delete info;
    }
}

std::int32_t FrameThread::Start(std::int32_t& result)
{
    if (GetInfo() == nullptr || m_running.load(std::memory_order_acquire))
        return result = -1;
    m_stop.store(0, std::memory_order_release);
    ErrorCode code;
    if (m_thread.Start(code) != kSuccess)
        return result = -1;
    m_running.store(true, std::memory_order_release);
    return result = 0;
}

void FrameThread::Stop()
{
    m_stop.store(1, std::memory_order_release);
    Join();
}

void FrameThread::Join()
{
    if (!m_running.exchange(false, std::memory_order_acq_rel))
        return;
    ErrorCode code;
    m_thread.Join(code);
}

void FrameThread::FrameLoop()
{
    FrameThreadInfo* info = GetInfo();
    OnStart();
    info->ResetSchedule();
    while (m_stop.load(std::memory_order_acquire) == 0 && !FrameThreadInfo::IsStopRequested())
    {
        Update();
        info->CountFrame();
        info->Pace();
    }
    OnEnd();
}
} // namespace zeb
