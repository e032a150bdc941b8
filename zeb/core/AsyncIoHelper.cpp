#include "zeb/core/AsyncIoHelper.h"

#include "zeb/kernel/thread/ConditionVariable.h"
#include "zeb/kernel/thread/Thread.h"

#include <deque>
#include <mutex>

namespace zeb
{
class AsyncIoHelperThread final : public Thread
{
public:
    static ThreadSettings Settings()
    {
        ThreadSettings settings;
        settings.name = "ZebCoreAsyncIoHelper";
        settings.priority = 998;
        return settings;
    }

    AsyncIoHelperThread() : Thread(Settings()) {}
    ~AsyncIoHelperThread() override
    {
        // Items still queued are released unexecuted.
        m_queue.clear();
    }

    void Run() override
    {
        ErrorCode ignored;
        if (m_stop)
            return;
        for (;;)
        {
            m_condition.Lock(ignored);
            while (m_queue.empty())
            {
                m_condition.Wait(ignored);
                if (m_stop)
                {
                    m_condition.Unlock(ignored);
                    return;
                }
            }
            SharedPtr<AsyncIoHelper> item = m_queue.front();
            m_queue.pop_front();
            m_condition.Unlock(ignored);

            item->m_runAgain = 0;
            item->Execute();
            if (item->m_runAgain != 0)
            {
                item->m_runAgain = 0;
                Push(item.Get());
            }
            else
            {
                item->m_state.store(AsyncIoHelper::kDone, std::memory_order_release);
            }
            item.Reset(nullptr);
            if (m_stop)
                return;
        }
    }

    void Push(AsyncIoHelper* item)
    {
        ErrorCode ignored;
        m_condition.Lock(ignored);
        m_queue.emplace_back(item);
        m_condition.Unlock(ignored);
        m_condition.NotifyOne(ignored);
    }

    void RequestStop()
    {
        ErrorCode ignored;
        m_condition.Lock(ignored);
        m_stop = true;
        m_condition.Unlock(ignored);
        m_condition.NotifyOne(ignored);
    }

private:
    std::deque<SharedPtr<AsyncIoHelper>> m_queue;
    ConditionVariable m_condition;
    volatile bool m_stop = false;
};

namespace
{
std::mutex& ThreadLock()
{
    static std::mutex lock;
    return lock;
}
AsyncIoHelperThread* g_thread = nullptr;
} // namespace

void AsyncIoHelper::StartThread()
{
    std::lock_guard<std::mutex> hold(ThreadLock());
    if (g_thread != nullptr)
        return;
    g_thread = new AsyncIoHelperThread();
    ErrorCode result;
    g_thread->Start(result);
}

void AsyncIoHelper::RequestThreadStop()
{
    std::lock_guard<std::mutex> hold(ThreadLock());
    if (g_thread != nullptr)
        g_thread->RequestStop();
}

void AsyncIoHelper::StopThread()
{
    AsyncIoHelperThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> hold(ThreadLock());
        thread = g_thread;
        g_thread = nullptr;
    }
    if (thread == nullptr)
        return;
    thread->RequestStop();
    ErrorCode result;
    thread->Join(result);
    delete thread;
}

bool AsyncIoHelper::IsThreadRunning()
{
    std::lock_guard<std::mutex> hold(ThreadLock());
    return g_thread != nullptr;
}

ErrorCode AsyncIoHelper::Enqueue(AsyncIoHelper* item)
{
    std::lock_guard<std::mutex> hold(ThreadLock());
    if (g_thread == nullptr)
        return kErrorAsyncIoNoThread;
    if (item == nullptr)
        return kErrorAsyncIoNullItem;
    std::int32_t expected = kIdle;
    if (!item->m_state.compare_exchange_strong(expected, kQueued, std::memory_order_acq_rel))
    {
        if (expected == kQueued)
            return kErrorAsyncIoQueued;
        item->m_state.store(kQueued, std::memory_order_release); // a done item may be queued again
    }
    g_thread->Push(item);
    return kSuccess;
}
} // namespace zeb
