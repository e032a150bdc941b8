#pragma once
// A fixed set of worker threads taking work items of one pointer type from a shared list. Items
// run through ThreadPoolTraits<T>::Run (by default item->Run()). Workers spin through a few
// yields after each item before they sleep on their own condition variable.
#include "zeb/kernel/thread/ConditionVariable.h"
#include "zeb/kernel/thread/Thread.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <vector>

namespace zeb
{
template <class T> struct ThreadPoolTraits
{
    static void Run(T item) { item->Run(); }
};

class WorkerThread;

class ThreadPoolBase
{
public:
    explicit ThreadPoolBase(std::uint32_t workerCount);
    virtual ~ThreadPoolBase();
    ThreadPoolBase(const ThreadPoolBase&) = delete;
    ThreadPoolBase& operator=(const ThreadPoolBase&) = delete;

    // Returns once the work list has drained and every worker has gone back to waiting.
    void WaitIdle();

    // When set, Push wakes the idle workers (off after construction).
    void SetWakeOnPush(bool wake);
    bool GetWakeOnPush() const { return m_wakeOnPush.load(std::memory_order_acquire); }
    std::uint32_t GetWorkerCount() const { return m_workerCount; }
    std::int32_t GetActiveWorkers() const { return m_active.load(std::memory_order_acquire); }
    // Threads waiting in WaitIdle for the work list to drain (for diagnostics and tests).
    std::uint32_t GetIdleWaiterCount() const { return m_condition.GetWaiterCount(); }

    // Wakes every worker that is waiting for work.
    void WakeIdleWorkers();

protected:
    friend class WorkerThread;

    // Pops one item and runs it; false when the list was empty.
    virtual bool RunNextItem() = 0;
    // The work list's length; called with the pool lock held.
    virtual std::size_t WorkCountLocked() const = 0;

    void StartWorkers(const ThreadSettings* settings, std::uint32_t count);
    void StopWorkers();

    std::atomic<std::int32_t> m_active{0};
    std::uint32_t m_workerCount;
    ConditionVariable m_condition; // guards the work list; signals that it drained
    std::atomic<bool> m_wakeOnPush{false};
    std::list<WorkerThread*> m_workers;
};

class WorkerThread : public Thread
{
public:
    WorkerThread(const ThreadSettings& settings, ThreadPoolBase* pool, std::uint32_t index);
    ~WorkerThread() override;

    void Run() override;

    std::uint32_t GetIndex() const { return m_index; }
    bool IsBusy();

private:
    friend class ThreadPoolBase;
    void WaitForWork();

    ThreadPoolBase* m_pool;
    ConditionVariable m_condition;
    std::uint32_t m_index;
    bool m_stop = false; // under m_condition's lock
    bool m_busy = false; // under m_condition's lock
};

template <class T> class ThreadPool : public ThreadPoolBase
{
public:
    // One worker per settings record, each started at once and left waiting for work.
    ThreadPool(const ThreadSettings* settings, std::uint32_t count) : ThreadPoolBase(count)
    {
        StartWorkers(settings, count);
    }
    explicit ThreadPool(const std::vector<ThreadSettings>& settings)
        : ThreadPool(settings.data(), static_cast<std::uint32_t>(settings.size()))
    {
    }
    ~ThreadPool() override { StopWorkers(); }

    void Push(T item)
    {
        m_condition.Lock();
        m_work.push_back(item);
        m_condition.Unlock();
        if (GetWakeOnPush())
            WakeIdleWorkers();
    }

    // The first item, or a value-initialised T (null) when the list is empty.
    T Pop()
    {
        m_condition.Lock();
        T item{};
        if (!m_work.empty())
        {
            item = m_work.front();
            m_work.pop_front();
        }
        m_condition.Unlock();
        return item;
    }

    std::size_t GetWorkCount()
    {
        m_condition.Lock();
        const std::size_t n = m_work.size();
        m_condition.Unlock();
        return n;
    }

protected:
    bool RunNextItem() override
    {
        T item = Pop();
        if (!item)
            return false;
        ThreadPoolTraits<T>::Run(item);
        return true;
    }
    std::size_t WorkCountLocked() const override { return m_work.size(); }

private:
    std::deque<T> m_work;
};
} // namespace zeb
