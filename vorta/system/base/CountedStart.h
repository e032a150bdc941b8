#pragma once
// A library's counted start and end. The first start runs the library's start-up and the last end
// its shut-down, each under one lock: a start that finds the library counted returns only once the
// first start has finished, and an end never overlaps a start.
#include "vorta/system/Result.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace vorta
{
class CountedStart
{
public:
    constexpr CountedStart() = default;
    CountedStart(const CountedStart&) = delete;
    CountedStart& operator=(const CountedStart&) = delete;

    // kAlreadyStarted for every start after the first (counted all the same); the first start
    // answers what `startUp` answers.
    template <class StartUp> Result Start(StartUp&& startUp)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_count.fetch_add(1, std::memory_order_acq_rel) != 0)
            return result::kAlreadyStarted;
        return startUp();
    }

    // The same, but a first start that fails (having undone its own work) is not counted, so a
    // later start tries again.
    template <class StartUp> Result StartOrUndo(StartUp&& startUp)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_count.fetch_add(1, std::memory_order_acq_rel) != 0)
            return result::kAlreadyStarted;
        const Result started = startUp();
        if (!result::StartSucceeded(started))
            m_count.fetch_sub(1, std::memory_order_acq_rel);
        return started;
    }

    // kNotStarted without a start to take back; 0 for every end but the last, which answers what
    // `shutDown` answers.
    template <class ShutDown> Result End(ShutDown&& shutDown)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const std::int32_t count = m_count.load(std::memory_order_acquire);
        if (count <= 0)
            return result::kNotStarted;
        m_count.store(count - 1, std::memory_order_release);
        if (count != 1)
            return result::kOk;
        return shutDown();
    }

    std::int32_t GetCount() const { return m_count.load(std::memory_order_acquire); }

private:
    std::mutex m_lock;
    std::atomic<std::int32_t> m_count{0};
};
} // namespace vorta
