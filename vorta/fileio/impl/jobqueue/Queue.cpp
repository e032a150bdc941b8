#include "vorta/fileio/impl/jobqueue/Queue.h"

#include "vorta/system/thread/Thread.h"

#include <vector>

namespace vorta
{
namespace fileio
{
namespace impl
{
namespace jobqueue
{
namespace
{
// Parked jobs are retried after this long when nothing else wakes the worker.
constexpr std::uint32_t kParkedRetryMs = 1;
constexpr std::uint32_t kParkedRetrySteps = 64;
} // namespace

void Job::Cancel()
{
    result = result::kFileIoCancelled;
    done.store(1, std::memory_order_release);
    doneEvent.Signal();
}

void Job::Complete()
{
    OnFinished();
    done.store(1, std::memory_order_release);
    doneEvent.Signal();
}

void Job::Run(vorta::jobgraph::jobqueue::RunRecord*)
{
    RunJobInline(this);
}

bool Job::IsBusy()
{
    if (done.load(std::memory_order_acquire) != 0)
        return false;
    if (doneEvent.TryWait() != result::kOk)
        return true;
    doneEvent.Signal();
    return false;
}

void Job::WaitDone()
{
    if (done.load(std::memory_order_acquire) != 0)
        return;
    doneEvent.Wait();
    doneEvent.Signal();
}

Status RunJobInline(Job* job)
{
    Status status = job->Execute();
    if (status == kStatusDone)
        job->Complete();
    return status;
}

class Worker final : public thread::Thread
{
public:
    explicit Worker(Queue* queue) : m_queue(queue) {}
    std::uint64_t Run() override
    {
        m_queue->RunWorker();
        return 0;
    }

private:
    Queue* m_queue;
};

Queue::Queue() = default;

Queue::~Queue()
{
    Stop();
}

Result Queue::Start()
{
    if (m_worker != nullptr)
        return result::kFileIoInvalidState;
    Worker* worker = new Worker(this);
    thread::StartParameters parameters;
    parameters.name = "vorta::fileio::io";
    parameters.stackSize = 64 * 1024;
    if (worker->Start(parameters) != result::kOk)
    {
        worker->Release();
        return result::kFileIoOutOfMemory;
    }
    m_worker = worker;
    return result::kOk;
}

void Queue::Stop()
{
    {
        ScopedLock lock(m_lock);
        m_stopping = true;
    }
    m_wake.Signal();
    if (m_worker != nullptr)
    {
        m_worker->Join();
        m_worker->Release();
        m_worker = nullptr;
    }
    // Without a worker (or after it) nothing may stay posted.
    for (;;)
    {
        Job* job = nullptr;
        {
            ScopedLock lock(m_lock);
            job = TakeLocked();
        }
        if (job == nullptr)
            break;
        job->Cancel();
        job->Release();
    }
}

Result Queue::Push(Job* job, std::uint32_t priority)
{
    if (job == nullptr)
        return result::kFileIoBadArgument;
    if (priority >= kPriorityCount)
    {
        job->Cancel();
        return result::kFileIoBadArgument;
    }
    if (priority == 0 || priority == 2)
        job->mayExceedBudget = 1;
    {
        ScopedLock lock(m_lock);
        if (m_stopping)
        {
            job->Cancel();
            return result::kFileIoCancelled;
        }
        job->AddRef();
        job->priority = priority;
        AppendLocked(job);
    }
    m_wake.Signal();
    return result::kOk;
}

void Queue::Request(std::uint32_t bits)
{
    {
        ScopedLock lock(m_lock);
        m_requests |= bits;
    }
    m_wake.Signal();
}

Job* Queue::TakeLocked()
{
    for (std::uint32_t p = 0; p < kPriorityCount; ++p)
    {
        Job* job = m_heads[p];
        if (job == nullptr)
            continue;
        m_heads[p] = job->next;
        if (m_heads[p] == nullptr)
            m_tails[p] = nullptr;
        job->next = nullptr;
        return job;
    }
    return nullptr;
}

void Queue::AppendLocked(Job* job)
{
    std::uint32_t p = job->priority < kPriorityCount ? job->priority : kPriorityCount - 1;
    job->next = nullptr;
    if (m_tails[p] != nullptr)
        m_tails[p]->next = job;
    else
        m_heads[p] = job;
    m_tails[p] = job;
}

void Queue::RunWorker()
{
    std::vector<Job*> parked;
    std::uint32_t sinceRetry = 0;
    for (;;)
    {
        Job* job = nullptr;
        bool stopping = false;
        // A busy queue must not starve its parked jobs: give them another turn on every wake-up and
        // after a run of other jobs.
        bool retryParked =
            !parked.empty() && (++sinceRetry >= kParkedRetrySteps || m_wake.TryWait() == result::kOk);
        {
            ScopedLock lock(m_lock);
            stopping = m_stopping;
            if (retryParked)
            {
                for (Job* waiting : parked)
                    AppendLocked(waiting);
                parked.clear();
                sinceRetry = 0;
            }
            if (!stopping)
                job = TakeLocked();
            m_requests = 0;
        }
        if (stopping)
            break;
        if (job == nullptr)
        {
            if (parked.empty())
            {
                m_wake.Wait();
                continue;
            }
            m_wake.Wait(kParkedRetryMs);
            ScopedLock lock(m_lock);
            for (Job* waiting : parked)
                AppendLocked(waiting);
            parked.clear();
            continue;
        }
        // Jobs look at abortRequested themselves: some end with a result of their own when asked.
        Status status = job->Execute();
        if (status == kStatusDone)
        {
            job->Complete();
            job->Release();
        }
        else if (status == kStatusAgain)
        {
            ScopedLock lock(m_lock);
            AppendLocked(job);
        }
        else
        {
            parked.push_back(job);
        }
    }
    for (Job* job : parked)
    {
        job->Cancel();
        job->Release();
    }
}
} // namespace jobqueue
} // namespace impl
} // namespace fileio
} // namespace vorta
