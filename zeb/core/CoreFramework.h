#pragma once
// zeb::CoreFramework: the engine framework of this system, the one framework object that owns the
// engine modules (the kernel, the file layers and the core module), the frame timer and the game-time
// entity, reached as a process-wide singleton. Its collector thread "CoreFramework_GC" runs
// time-limited collection passes of the engine's script state.
#include "zeb/entity/Entity.h"
#include "zeb/kernel/job/JobPool.h"
#include "zeb/kernel/module/Framework.h"
#include "zeb/kernel/thread/Event.h"
#include "zeb/kernel/thread/Thread.h"
#include "zeb/kernel/time/TimeCounter.h"
#include "zeb/seam/StandardEntities.h"

#include <atomic>
#include <cstdint>

namespace zeb
{
class CoreFramework;

namespace impl
{
class GcFramework final : public Thread
{
public:
    explicit GcFramework(CoreFramework* framework);
    ~GcFramework() override;

    // Computes the pass parameters from the script state's memory and starts the thread.
    ErrorCode Start();
    // Clears the running flag, wakes the thread (which runs one last pass), joins and deletes it.
    void Stop();
    // Asks for one pass.
    void Wake();

    void Run() override;

    std::int32_t GetMemoryThreshold() const { return m_memoryThreshold.load(std::memory_order_acquire); }
    double GetTimeBudget() const { return m_timeBudget; }
    std::int32_t GetMemoryAfter() const { return m_memoryAfter.load(std::memory_order_acquire); }
    double GetLastDuration() const { return m_lastDuration; }
    std::int32_t GetUrgent() const { return m_urgent.load(std::memory_order_acquire); }
    std::uint32_t GetPassCount() const { return m_passes.load(std::memory_order_acquire); }

private:
    Event m_wake;
    volatile std::uint8_t m_running = 1;
    CoreFramework* m_framework;
    std::atomic<std::int32_t> m_memoryThreshold{-1};
    double m_timeBudget = 0.0;
    std::atomic<std::int32_t> m_memoryAfter{0};
    double m_lastDuration = 0.0;
    std::atomic<std::int32_t> m_urgent{0};
    std::atomic<std::uint32_t> m_passes{0};
};
} // namespace impl

class CoreFramework : public Framework
{
public:
    // Requires the kernel module, the file input/output module, the file-system module and the core
    // module; becomes the singleton.
    CoreFramework(const char* name, float frameRate, std::uint32_t parameter = 0);
    ~CoreFramework() override;

    static CoreFramework* GetInstance();
    // The first and second name of the framework; the empty text without a framework.
    static const char* GetFrameworkName();
    static const char* GetSecondName();

    float GetFrameRate() const { return m_frameTimer.frameRate; }
    std::uint32_t GetFlags() const { return m_frameTimer.parameter; }
    const FrameTimer& GetFrameTimer() const { return m_frameTimer; }
    const EntityPtr& GetGameTime() const { return m_gameTime; }
    void CreateGameTime();

    // The framework's services: input devices (not called by the start-up, whose "hid" row owns the
    // devices), the job pool reference with the collector thread, and their ends.
    bool StartInput();
    bool StartServices();
    void StopServices();
    void StopInput();

    impl::GcFramework* GetCollector() const { return m_collector; }
    // Asks the collector thread for one pass (after each engine tick).
    void WakeCollector();

private:
    FrameTimer m_frameTimer;
    EntityPtr m_gameTime;
    SharedPtr<JobPool> m_jobPool;
    JobPool* m_jobPoolPlain = nullptr;
    impl::GcFramework* m_collector = nullptr;
};

// Time utilities.
inline Tick TickDifference(Tick later, Tick earlier)
{
    return later - earlier;
}
double SecondsSince(Tick tick);
double NowSeconds();
} // namespace zeb
