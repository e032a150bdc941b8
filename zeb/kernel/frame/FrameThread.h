#pragma once
// Fixed-rate engine threads. Each frame thread, and each paced loop that only wants the pacing,
// has a named record in one process-wide registry holding its rate, its schedule in time-counter
// ticks and a replaceable pacing callback. The built-in pacing sleeps until 500 microseconds
// before the frame's deadline and spins on the time counter for the rest.
#include "zeb/kernel/thread/Thread.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace zeb
{
class FrameThread;

// Handed to the pacing callback once per frame; the callback writes the frame's delta.
struct FrameRecord
{
    std::uint32_t frameNumber = 0; // after this frame's increment
    std::uint32_t wrapCount = 0;
    float rate = 0.0f;
    void* userValue = nullptr;
    float delta = 0.0f; // seconds; 0 on entry
};

using FramePacingCallback = void (*)(FrameRecord* record);

class FrameThreadInfo
{
public:
    static constexpr float kDefaultRate = 59.94006f;

    // A new record under `name`; null for a null name or one already registered.
    static FrameThreadInfo* Create(const char* name, float rate, FrameThread* owner);
    // A record without a thread, for loops that pace themselves through it.
    static bool Register(const char* name, float rate);
    static FrameThreadInfo* Find(const char* name);
    // A null callback restores the built-in pacing with the record as user value.
    static void SetCallback(const char* name, FramePacingCallback callback, void* userValue);
    static void Unregister(const char* name);
    // Stops and joins every frame thread and frees every record (kernel end).
    static void StopAll();
    // Lets frame loops run again after StopAll (kernel start).
    static void ClearStop();
    static bool IsStopRequested();

    // The built-in pacing; its user value is the record.
    static void DefaultPacing(FrameRecord* record);

    // 0 (or any rate that is not a positive number) becomes 59.94006; restarts the schedule.
    void SetRate(float rate);
    // Frame number and wrap count 0, the next deadline one period from now.
    void ResetSchedule();
    // Counts one frame: the wrap count goes up when the number passes 0xffffffff.
    void CountFrame();
    // Runs one frame's pacing through the installed callback and records its delta.
    void Pace();

    FrameThread* GetOwner() const { return m_owner; }
    const std::string& GetName() const { return m_name; }
    FramePacingCallback GetCallback() const { return m_callback.load(std::memory_order_acquire); }
    void* GetUserValue() const { return m_userValue.load(std::memory_order_acquire); }
    float GetRate() const { return m_rate; }
    float GetLastDelta() const { return m_lastDelta; }
    float GetMeasuredRate() const { return m_measuredRate; }
    std::uint32_t GetFrameNumber() const { return m_frameNumber.load(std::memory_order_relaxed); }
    std::uint32_t GetWrapCount() const { return m_wrapCount; }
    Tick GetPeriod() const { return m_period; }
    Tick GetLastTime() const { return m_lastTime; }
    Tick GetDeadline() const { return m_deadline; }
    // For tests of the counting: places the frame number without touching the schedule.
    void SetFrameNumber(std::uint32_t n) { m_frameNumber.store(n, std::memory_order_relaxed); }

    FrameThreadInfo(const FrameThreadInfo&) = delete;
    FrameThreadInfo& operator=(const FrameThreadInfo&) = delete;

private:
    friend class FrameThread;
    FrameThreadInfo(const char* name, FrameThread* owner);

    FrameThread* m_owner;
    std::atomic<FramePacingCallback> m_callback;
    std::atomic<void*> m_userValue;
    std::string m_name;
    float m_rate = kDefaultRate;
    float m_lastDelta = 0.0f;
    float m_measuredRate = 0.0f;
    std::atomic<std::uint32_t> m_frameNumber{0};
    std::uint32_t m_wrapCount = 0;
    Tick m_period = 0;
    Tick m_lastTime = 0;
    Tick m_deadline = 0;
};

// How long the built-in pacing sleeps before spinning, for a remaining time in microseconds.
std::int64_t PacingSleepMilliseconds(std::int64_t remainingMicroseconds);

class FrameThread
{
public:
    static constexpr float kDefaultThreadRate = 120.0f;

    // Registers `name` at `rate` (120 when 0). A taken name leaves the thread without a record,
    // and Start then fails.
    FrameThread(const char* name, float rate, std::uint32_t priorityNumber);
    // Stops and joins a running loop and removes the record, so nothing is left pointing here.
    // A subclass whose Update uses its own members calls Stop in its own destructor first.
    virtual ~FrameThread();
    FrameThread(const FrameThread&) = delete;
    FrameThread& operator=(const FrameThread&) = delete;

    // The frame's work.
    virtual void Update() = 0;
    virtual void OnStart() {}
    virtual void OnEnd() {}

    // 0 when the loop started, -1 without a record or when the thread cannot start.
    std::int32_t Start(std::int32_t& result);
    // Asks the loop to end after its current frame and waits for it.
    void Stop();

    FrameThreadInfo* GetInfo() const { return m_info.load(std::memory_order_acquire); }
    float GetRate() const { return m_rate; }
    Thread& GetThread() { return m_thread; }

private:
    friend class FrameThreadInfo;

    // The engine thread whose body is the frame loop.
    class LoopThread : public Thread
    {
    public:
        LoopThread(const ThreadSettings& settings, FrameThread* owner) : Thread(settings), m_owner(owner) {}
        void Run() override { m_owner->FrameLoop(); }

    private:
        FrameThread* m_owner;
    };

    static ThreadSettings SettingsFor(const FrameThreadInfo* info, const char* name,
                                      std::uint32_t priorityNumber);
    void FrameLoop();
    void Join();

    // The record comes first: the thread takes its name and priority only when registration worked.
    std::atomic<FrameThreadInfo*> m_info{nullptr};
    float m_rate;
    std::atomic<std::uint8_t> m_stop{0};
    std::atomic<bool> m_running{false};
    LoopThread m_thread;
};
// Removes the frame-thread entry of that name; a null name or an absent entry does nothing.
inline void UnregisterFrameThread(const char* name)
{
    if (name != nullptr)
        FrameThreadInfo::Unregister(name);
}
} // namespace zeb
