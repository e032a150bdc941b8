#include "zeb/kernel/job/ThreadPool.h"

namespace zeb
{
ThreadPoolBase::ThreadPoolBase(std::uint32_t workerCount) : m_workerCount(workerCount) {}

ThreadPoolBase::~ThreadPoolBase() = default;

void ThreadPoolBase::SetWakeOnPush(bool wake)
{
    m_wakeOnPush.store(wake, std::memory_order_release);
}

void ThreadPoolBase::StartWorkers(const ThreadSettings* settings, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        WorkerThread* worker =
            new WorkerThread(settings != nullptr ? settings[i] : ThreadSettings(), this, i);
        m_workers.push_back(worker);
        ErrorCode result;
        worker->Start(result);
    }
}

void ThreadPoolBase::StopWorkers()
{
    m_wakeOnPush.store(false, std::memory_order_release);
    for (WorkerThread* worker : m_workers)
    {
        worker->m_condition.Lock();
        worker->m_stop = true;
        worker->m_condition.NotifyOne();
        worker->m_condition.Unlock();
    }
    // Every worker is joined before any is deleted: a worker finishing its last item still walks
    // the worker list to wake the others.
    for (WorkerThread* worker : m_workers)
    {
        ErrorCode result;
        worker->Join(result);
    }
    for (WorkerThread* worker : m_workers)
        delete worker;
    m_workers.clear();
}

void ThreadPoolBase::WakeIdleWorkers()
{
    for (WorkerThread* worker : m_workers)
    {
        worker->m_condition.Lock();
        if (!worker->m_busy)
            worker->m_condition.NotifyOne();
        worker->m_condition.Unlock();
    }
}

void ThreadPoolBase::WaitIdle()
{
    m_condition.Lock();
    bool waited = false;
    while (WorkCountLocked() != 0)
    {
        m_condition.Wait();
        waited = true;
    }
    // The drained signal wakes one waiter: each passes it on, so every concurrent waiter returns.
    if (waited)
        m_condition.NotifyOne();
    m_condition.Unlock();
    ErrorCode result;
    while (m_active.load(std::memory_order_acquire) != 0)
        Thread::Yield(result);
}

// ---------------------------------------------------------------------------------------------

WorkerThread::WorkerThread(const ThreadSettings& settings, ThreadPoolBase* pool, std::uint32_t index)
    : Thread(settings), m_pool(pool), m_index(index)
{
}

WorkerThread::~WorkerThread() = default;

bool WorkerThread::IsBusy()
{
    m_condition.Lock();
    const bool busy = m_busy;
    m_condition.Unlock();
    return busy;
}

void WorkerThread::WaitForWork()
{
    m_condition.Lock();
    m_busy = true;
    for (;;)
    {
        if (m_stop)
            break;
        m_pool->m_condition.Lock();
        const bool empty = m_pool->WorkCountLocked() == 0;
        m_pool->m_condition.Unlock();
        if (!empty)
            break;
        m_busy = false;
        m_pool->m_active.fetch_sub(1, std::memory_order_acq_rel);
        m_condition.Wait();
        m_pool->m_active.fetch_add(1, std::memory_order_acq_rel);
        m_busy = true;
    }
    m_condition.Unlock();
}

void WorkerThread::Run()
{
    m_pool->m_active.fetch_add(1, std::memory_order_acq_rel);
    WaitForWork();
    int spins = 0;
    for (;;)
    {
        m_condition.Lock();
        const bool stop = m_stop;
        m_condition.Unlock();
        if (stop)
            break;
        if (m_pool->RunNextItem())
        {
            m_pool->m_condition.Lock();
            const std::size_t left = m_pool->WorkCountLocked();
            if (left == 0)
                m_pool->m_condition.NotifyOne(); // releases WaitIdle
            m_pool->m_condition.Unlock();
            if (left != 0)
                m_pool->WakeIdleWorkers();
            spins = 8;
        }
        else if (spins > 0)
        {
            ErrorCode result;
            Thread::Yield(result);
            --spins;
        }
        else
            WaitForWork();
    }
    m_pool->m_active.fetch_sub(1, std::memory_order_acq_rel);
}
} // namespace zeb
