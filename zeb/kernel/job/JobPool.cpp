#include "zeb/kernel/job/JobPool.h"

#include "platform/Thread.h"
#include "platform/Time.h"
#include "zeb/kernel/memory/ScopeAllocator.h"

#include <new>

namespace zeb
{
namespace
{
thread_local const JobContext* t_currentJobContext = nullptr;
thread_local JobExecutor* t_currentExecutor = nullptr;

constexpr std::size_t kScratchAlignment = 128;
} // namespace

const JobContext* GetCurrentJobContext()
{
    return t_currentJobContext;
}
void SetCurrentJobContext(const JobContext* context)
{
    t_currentJobContext = context;
}
JobExecutor* GetCurrentJobExecutor()
{
    return t_currentExecutor;
}

JobPoolSettings::JobPoolSettings() : executorCount(platform::ProcessorCount()) {}

// ---------------------------------------------------------------------------------------------

JobExecutor::JobExecutor(JobPool* pool, std::uint32_t index, std::uint32_t scratchSize)
    : m_pool(pool), m_scratchSize(scratchSize), m_scratch(nullptr)
{
    if (scratchSize != 0)
        m_scratch = ::operator new (scratchSize, std::align_val_t{kScratchAlignment}, std::nothrow);
    if (m_scratch == nullptr)
        m_scratchSize = 0;
    m_jobContext = JobContext{index, m_scratchSize, m_scratch};
    m_taskContext = m_jobContext;
}

JobExecutor::~JobExecutor()
{
    if (m_scratch != nullptr)
        ::operator delete (m_scratch, std::align_val_t{kScratchAlignment});
}

void JobExecutor::Run()
{
    JobExecutor* const previousExecutor = t_currentExecutor;
    t_currentExecutor = this;
    m_pool->m_executorStartListeners.CallAll(this);
    while (!m_pool->IsDone())
    {
        if (m_pool->HasImmediateJobs() && m_pool->RunImmediateJob(this))
            continue;
        Job* job = m_pool->FetchReadyJob();
        if (job == nullptr)
        {
            platform::time::Sleep(1);
            continue;
        }
        m_currentJob.store(job, std::memory_order_release);
        {
            // The job's scratch scope: opening it makes it the thread's current scope allocator
            // and closing it restores the previous one.
            impl::ScopeAllocatorImpl scope(m_scratch, m_scratchSize);
            const JobContext* const previousContext = GetCurrentJobContext();
            SetCurrentJobContext(&m_jobContext);
            job->Run(&m_jobContext);
            SetCurrentJobContext(previousContext);
        }
        m_currentJob.store(nullptr, std::memory_order_release);
        m_pool->CompleteJob(job);
    }
    m_pool->m_executorEndListeners.CallAll(this);
    t_currentExecutor = previousExecutor;
}

// ---------------------------------------------------------------------------------------------

namespace impl
{
void PendingCallbackList::Add(JobPoolCallback* callback)
{
    if (callback == nullptr)
        return;
    ScopedSpinLock lock(m_addLock);
    m_pendingAdd.emplace_back(callback);
}

void PendingCallbackList::Remove(JobPoolCallback* callback)
{
    if (callback == nullptr)
        return;
    ScopedSpinLock lock(m_removeLock);
    m_pendingRemove.emplace_back(callback);
}

void PendingCallbackList::Merge()
{
    {
        ScopedSpinLock lock(m_addLock);
        for (SharedPtr<JobPoolCallback>& callback : m_pendingAdd)
            m_current.push_back(callback);
        m_pendingAdd.clear();
    }
    ScopedSpinLock lock(m_removeLock);
    for (SharedPtr<JobPoolCallback>& removed : m_pendingRemove)
        for (auto it = m_current.begin(); it != m_current.end(); ++it)
            if (it->Get() == removed.Get())
            {
                m_current.erase(it);
                break;
            }
    m_pendingRemove.clear();
}

void PendingCallbackList::CallAll(void* argument)
{
    for (SharedPtr<JobPoolCallback>& callback : m_current)
        callback->Invoke(argument);
}

void PendingCallbackList::Clear()
{
    {
        ScopedSpinLock lock(m_addLock);
        m_pendingAdd.clear();
    }
    {
        ScopedSpinLock lock(m_removeLock);
        m_pendingRemove.clear();
    }
    m_current.clear();
}
} // namespace impl

// ---------------------------------------------------------------------------------------------

namespace impl
{
TaskQueue::TaskQueue() : m_lastUpdate(TimeCounter::Now()) {}

TaskQueue::~TaskQueue()
{
    Clear();
}

bool TaskQueue::Push(Task* task)
{
    return m_queue.Push(task);
}

Task* TaskQueue::Pop()
{
    Task* task = nullptr;
    return m_queue.TryPop(&task) ? task : nullptr;
}

bool TaskQueue::IsEmpty()
{
    return m_queue.GetCount() == 0;
}

void TaskQueue::Requeue(Task* task)
{
    if (Push(task))
        return;
    task->m_state.store(kTaskCancelled, std::memory_order_release);
    Drop(task);
}

void TaskQueue::Drop(Task* task)
{
    task->m_queue.store(nullptr, std::memory_order_release);
    task->Release();
}

ErrorCode TaskQueue::Submit(Task* task)
{
    if (task == nullptr)
        return kTaskNull;
    if (task->GetQueue() != nullptr)
        return kTaskAlreadyQueued;
    if (task->GetState() != kTaskIdle)
        return kTaskNotIdle;
    TaskQueue* expected = nullptr;
    if (!task->m_queue.compare_exchange_strong(expected, this, std::memory_order_acq_rel))
        return kTaskAlreadyQueued;
    task->AddRef();
    // Queued before it becomes visible, so a thread that pops it at once sees it queued.
    task->m_runCount.store(0, std::memory_order_relaxed);
    task->m_state.store(kTaskQueued, std::memory_order_release);
    if (!Push(task))
    {
        // Out of memory: the task stays with its owner, idle.
        task->m_state.store(kTaskIdle, std::memory_order_release);
        task->m_queue.store(nullptr, std::memory_order_release);
        task->Release();
        return kTaskOutOfMemory;
    }
    return kSuccess;
}

bool TaskQueue::RunOne(JobContext context)
{
    if (m_delayedCount.load(std::memory_order_acquire) != 0)
    {
        ErrorCode result;
        if (m_delayLock.TryLock(result) == kSuccess)
        {
            const Tick now = TimeCounter::Now();
            const Tick elapsed = now - m_lastUpdate;
            for (auto it = m_delayed.begin(); it != m_delayed.end();)
            {
                Task* task = *it;
                if (task->m_delay > elapsed)
                {
                    task->m_delay -= elapsed;
                    ++it;
                }
                else
                {
                    task->m_delay = 0;
                    task->m_runAgain = 0;
                    Requeue(task);
                    it = m_delayed.erase(it);
                }
            }
            m_lastUpdate = now;
            m_delayedCount.store(static_cast<std::uint32_t>(m_delayed.size()), std::memory_order_release);
            m_delayLock.Unlock();
        }
    }

    Task* task = Pop();
    if (task == nullptr)
        return false;
    if (!task->TryLock())
    {
        // Being cancelled right now: look at it again later.
        Requeue(task);
        return false;
    }
    if (task->GetState() == kTaskCancelled)
    {
        task->m_queue.store(nullptr, std::memory_order_release);
        task->Unlock();
        task->Release();
        return false;
    }

    task->m_runAgain = 0;
    task->m_delay = 0;
    task->Execute(&context);
    task->m_runCount.fetch_add(1, std::memory_order_acq_rel);

    if (task->m_runAgain == 0)
    {
        task->m_queue.store(nullptr, std::memory_order_release);
        task->m_state.store(kTaskDone, std::memory_order_release);
        task->Unlock();
        task->Release();
        return true;
    }
    if (task->m_delay != 0)
    {
        m_delayLock.Lock();
        const Tick now = TimeCounter::Now();
        // Delays in the list count from the last pass over it.
        task->m_delay = task->m_delay + (now - m_lastUpdate);
        m_delayed.push_back(task);
        m_delayedCount.fetch_add(1, std::memory_order_acq_rel);
        m_delayLock.Unlock();
    }
    else
    {
        task->Unlock();
        Requeue(task);
        return true;
    }
    task->Unlock();
    return true;
}

void TaskQueue::Clear()
{
    std::list<Task*> delayed;
    m_delayLock.Lock();
    delayed.swap(m_delayed);
    m_delayedCount.store(0, std::memory_order_release);
    m_delayLock.Unlock();
    // A dropped task never runs again; marking it cancelled lets its owner Reset and reuse it.
    while (Task* task = Pop())
    {
        task->m_state.store(kTaskCancelled, std::memory_order_release);
        Drop(task);
    }
    for (Task* task : delayed)
    {
        task->m_state.store(kTaskCancelled, std::memory_order_release);
        Drop(task);
    }
}
} // namespace impl

// ---------------------------------------------------------------------------------------------

void JobPool::JobList::PushFrontLocked(Job* job)
{
    job->m_listPrevious = nullptr;
    job->m_listNext = m_head;
    if (m_head != nullptr)
        m_head->m_listPrevious = job;
    else
        m_tail = job;
    m_head = job;
    ++m_count;
}

void JobPool::JobList::PushFront(Job* job)
{
    ScopedSpinLock lock(m_lock);
    PushFrontLocked(job);
}

void JobPool::JobList::PushBack(Job* job)
{
    ScopedSpinLock lock(m_lock);
    job->m_listNext = nullptr;
    job->m_listPrevious = m_tail;
    if (m_tail != nullptr)
        m_tail->m_listNext = job;
    else
        m_head = job;
    m_tail = job;
    ++m_count;
}

void JobPool::JobList::RemoveLocked(Job* job)
{
    if (job->m_listPrevious != nullptr)
        job->m_listPrevious->m_listNext = job->m_listNext;
    else
        m_head = job->m_listNext;
    if (job->m_listNext != nullptr)
        job->m_listNext->m_listPrevious = job->m_listPrevious;
    else
        m_tail = job->m_listPrevious;
    job->m_listPrevious = job->m_listNext = nullptr;
    --m_count;
}

Job* JobPool::JobList::PopFront()
{
    ScopedSpinLock lock(m_lock);
    Job* job = m_head;
    if (job != nullptr)
        RemoveLocked(job);
    return job;
}

bool JobPool::JobList::Remove(Job* job)
{
    ScopedSpinLock lock(m_lock);
    // Only a job known to be in this list is removed.
    for (Job* j = m_head; j != nullptr; j = j->m_listNext)
        if (j == job)
        {
            RemoveLocked(job);
            return true;
        }
    return false;
}

std::uint32_t JobPool::JobList::Count()
{
    ScopedSpinLock lock(m_lock);
    return m_count;
}

// ---------------------------------------------------------------------------------------------

JobPool::JobPool(const JobPoolSettings& settings) : m_settings(settings)
{
    std::uint32_t count = settings.executorCount;
    if (count == 0)
        count = platform::ProcessorCount();
    if (count == 0)
        count = 1;
    m_executors.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        m_executors.push_back(std::make_unique<JobExecutor>(this, i, settings.scratchSize));
    if (count != 1)
    {
        std::vector<ThreadSettings> threads(count - 1);
        for (ThreadSettings& t : threads)
        {
            t.name = "JobExecutor";
            t.stackSize = 0x10000;
            t.startHook = settings.executorStartHook;
            t.endHook = settings.executorEndHook;
        }
        m_threadPool = std::make_unique<ThreadPool<JobExecutor*>>(threads);
        // Finish hands the other executors to the workers and expects them to start at once.
        m_threadPool->SetWakeOnPush(true);
    }
    m_executorCount = count;
}

JobPool::~JobPool()
{
    if (GetState() != kJobPoolRunning)
        Finish();
    {
        ScopedSpinLock lock(m_ownedLock);
        m_ownedCallbacks.clear();
    }
    for (JobList* list : {&m_waiting, &m_done, &m_ready[0], &m_ready[1]})
        while (Job* job = list->PopFront())
            Detach(job);
    while (Job* job = m_submitted.PopFront())
        DetachSubmitted(job);
    m_threadPool.reset();
    m_executors.clear();
    m_taskQueue.Clear();
}

JobExecutor* JobPool::GetExecutor(std::uint32_t index) const
{
    return index < m_executors.size() ? m_executors[index].get() : nullptr;
}

std::uint32_t JobPool::GetReadyCount(std::uint32_t readyClass)
{
    return readyClass < 2 ? m_ready[readyClass].Count() : 0;
}

std::uint32_t JobPool::GetPacketCount()
{
    ScopedSpinLock lock(m_packetLock);
    std::uint32_t n = 0;
    for (JobPacket* p = m_packetHead; p != nullptr; p = p->m_listNext)
        ++n;
    return n;
}

ErrorCode JobPool::SubmitJob(Job* job)
{
    if (job == nullptr)
        return kJobPreparationFailed;
    if (job->GetPool() != nullptr)
        return kJobAlreadyInPool;
    if (static_cast<std::int32_t>(job->Prepare()) < 0)
        return kJobPreparationFailed;
    job->m_state.store(kJobSubmitted, std::memory_order_release);
    job->m_pool.store(this, std::memory_order_release);
    job->AddRef();
    m_submitted.PushFront(job);
    return kSuccess;
}

ErrorCode JobPool::SubmitTask(Task* task)
{
    return m_taskQueue.Submit(task);
}

std::int32_t JobPool::RunOneTask(std::int32_t& result)
{
    JobExecutor* executor = GetCurrentJobExecutor();
    if (executor == nullptr || executor->GetPool() != this)
    {
        if (GetState() != kJobPoolRunning)
            return result = -1;
        executor = m_executors[0].get();
    }
    m_taskRuns.fetch_add(1, std::memory_order_acq_rel);
    return result = m_taskQueue.RunOne(executor->GetTaskContext()) ? 1 : 0;
}

void JobPool::AddCallback(JobPoolCallback* callback)
{
    m_drainCallbacks.Add(callback);
}

void JobPool::RemoveCallback(JobPoolCallback* callback)
{
    m_drainCallbacks.Remove(callback);
}

void JobPool::AddExecutorStartListener(JobPoolCallback* listener)
{
    m_executorStartListeners.Add(listener);
}

void JobPool::RemoveExecutorStartListener(JobPoolCallback* listener)
{
    m_executorStartListeners.Remove(listener);
}

void JobPool::AddExecutorEndListener(JobPoolCallback* listener)
{
    m_executorEndListeners.Add(listener);
}

void JobPool::RemoveExecutorEndListener(JobPoolCallback* listener)
{
    m_executorEndListeners.Remove(listener);
}

void JobPool::AddHeldCallback(JobPoolCallback* callback)
{
    if (callback == nullptr)
        return;
    ScopedSpinLock lock(m_heldLock);
    m_heldCallbacks.emplace_back(callback);
}

ErrorCode JobPool::AddImmediateJob(ImmediateJob* job)
{
    if (job == nullptr)
        return kJobPreparationFailed;
    ScopedSpinLock lock(m_immediateLock);
    const std::int32_t state = job->GetState();
    if (state == ImmediateJob::kQueued || state == ImmediateJob::kRunning)
        return kJobAlreadyInPool;
    job->m_state.store(ImmediateJob::kQueued, std::memory_order_release);
    job->m_next = nullptr;
    if (m_immediateTail != nullptr)
        m_immediateTail->m_next = job;
    else
        m_immediateHead = job;
    m_immediateTail = job;
    return kSuccess;
}

bool JobPool::HasImmediateJobs()
{
    ScopedSpinLock lock(m_immediateLock);
    return m_immediateHead != nullptr;
}

bool JobPool::RunImmediateJob(JobExecutor* executor)
{
    ImmediateJob* job;
    {
        ScopedSpinLock lock(m_immediateLock);
        job = m_immediateHead;
        if (job == nullptr)
            return false;
        m_immediateHead = job->m_next;
        if (m_immediateHead == nullptr)
            m_immediateTail = nullptr;
        job->m_next = nullptr;
        job->m_state.store(ImmediateJob::kRunning, std::memory_order_release);
    }
    const JobContext* context = executor != nullptr ? &executor->GetJobContext() : nullptr;
    {
        impl::ScopeAllocatorImpl scope(executor != nullptr ? executor->m_scratch : nullptr,
                                       executor != nullptr ? executor->m_scratchSize : 0);
        const JobContext* const previousContext = GetCurrentJobContext();
        SetCurrentJobContext(context);
        job->Run(context);
        SetCurrentJobContext(previousContext);
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    job->m_state.store(ImmediateJob::kDone, std::memory_order_release);
    return true;
}

void JobPool::AddOneShotCallback(JobPoolCallback* callback)
{
    if (callback == nullptr)
        return;
    ScopedSpinLock lock(m_oneShotLock);
    m_oneShotCallbacks.emplace_back(callback);
}

void JobPool::AddOwnedCallback(JobPoolCallback* callback)
{
    if (callback == nullptr)
        return;
    ScopedSpinLock lock(m_ownedLock);
    m_ownedCallbacks.emplace_back(callback);
}

bool JobPool::IsDone()
{
    if (GetState() != kJobPoolFinishing || HasImmediateJobs())
        return false;
    if (m_done.Count() >= m_registered.load(std::memory_order_acquire))
        return true;
    // Nothing running and nothing ready means nothing can become ready: the rest of the jobs
    // wait on packets whose writers cannot finish (a cycle), so the generation ends here.
    const std::uint64_t progress = m_progress.load(std::memory_order_seq_cst);
    return m_inFlight.load(std::memory_order_seq_cst) == 0 && m_ready[0].IsEmpty() && m_ready[1].IsEmpty() &&
           m_progress.load(std::memory_order_seq_cst) == progress;
}

JobPool::JobList& JobPool::ReadyList(Job* job)
{
    return m_ready[job->GetReadyClass() == 0 ? 0 : 1];
}

Job* JobPool::FetchReadyJob()
{
    // Counted in flight before it leaves the ready list, so the job is always seen somewhere.
    m_inFlight.fetch_add(1, std::memory_order_seq_cst);
    m_progress.fetch_add(1, std::memory_order_seq_cst);
    for (JobList& list : m_ready)
    {
        if (Job* job = list.PopFront())
        {
            job->m_state.store(kJobRunning, std::memory_order_release);
            return job;
        }
    }
    m_inFlight.fetch_sub(1, std::memory_order_seq_cst);
    return nullptr;
}

void JobPool::CompleteJob(Job* job)
{
    const std::int32_t generation = GetGeneration();
    job->m_completedGeneration.store(generation, std::memory_order_seq_cst);
    for (Job* dependent : job->m_dependents)
    {
        if (dependent->m_pool != this || !dependent->AreInputsReady(generation))
            continue;
        std::int32_t expected = kJobWaiting;
        if (dependent->m_state.compare_exchange_strong(expected, kJobReady, std::memory_order_acq_rel))
        {
            m_waiting.Remove(dependent);
            ReadyList(dependent).PushBack(dependent);
        }
    }
    for (std::uint32_t i = 0; i < job->m_outputs.count; ++i)
    {
        JobPacket* packet = job->m_outputs.slots[i].packet;
        if (packet == nullptr)
            continue;
        packet->m_currentGeneration.exchange(generation, std::memory_order_acq_rel);
        const std::int32_t finished = packet->m_finishedWriters.fetch_add(1, std::memory_order_acq_rel) + 1;
        if (finished == packet->GetWriterCount())
        {
            packet->m_completedGeneration.store(generation, std::memory_order_release);
            packet->m_currentGeneration.store(-1, std::memory_order_release);
            packet->m_finishedWriters.store(0, std::memory_order_release);
        }
    }
    for (std::uint32_t i = 0; i < job->m_outputs.count; ++i)
    {
        JobPacket* packet = job->m_outputs.slots[i].packet;
        if (packet == nullptr ||
            (packet->GetWriterCount() != 0 && packet->GetCompletedGeneration() != generation))
            continue;
        ScopedSpinLock lock(packet->m_readers.lock);
        for (JobSlot* slot = packet->m_readers.head; slot != nullptr; slot = slot->next)
        {
            Job* reader = slot->job;
            if (reader->GetPool() != this || !reader->AreInputsReady(generation))
                continue;
            std::int32_t expected = kJobWaiting;
            if (reader->m_state.compare_exchange_strong(expected, kJobReady, std::memory_order_acq_rel))
            {
                m_waiting.Remove(reader);
                ReadyList(reader).PushBack(reader);
            }
        }
    }
    job->m_state.store(kJobDone, std::memory_order_release);
    m_done.PushBack(job);
    m_progress.fetch_add(1, std::memory_order_seq_cst);
    m_inFlight.fetch_sub(1, std::memory_order_seq_cst);
}

void JobPool::ReleaseRoots(std::int32_t generation)
{
    std::vector<Job*> ready;
    {
        ScopedSpinLock lock(m_waiting.m_lock);
        for (Job* job = m_waiting.m_head; job != nullptr; job = job->m_listNext)
            if (job->AreInputsReady(generation))
                ready.push_back(job);
        for (Job* job : ready)
        {
            m_waiting.RemoveLocked(job);
            job->m_state.store(kJobReady, std::memory_order_release);
        }
    }
    for (Job* job : ready)
        ReadyList(job).PushBack(job);
}

void JobPool::RegisterPacket(JobPacket* packet)
{
    ScopedSpinLock lock(m_packetLock);
    if (packet->m_pool == nullptr)
    {
        packet->m_pool = this;
        packet->m_completedGeneration.store(0, std::memory_order_release);
        packet->m_currentGeneration.store(-1, std::memory_order_release);
        packet->m_finishedWriters.store(0, std::memory_order_release);
        packet->m_registrations = 0;
        packet->m_listPrevious = nullptr;
        packet->m_listNext = m_packetHead;
        if (m_packetHead != nullptr)
            m_packetHead->m_listPrevious = packet;
        m_packetHead = packet;
    }
    // A packet already used by another pool is not shared with this one.
    if (packet->m_pool == this)
        ++packet->m_registrations;
}

void JobPool::UnregisterPacket(JobPacket* packet)
{
    ScopedSpinLock lock(m_packetLock);
    if (packet->m_pool != this || --packet->m_registrations > 0)
        return;
    if (packet->m_listPrevious != nullptr)
        packet->m_listPrevious->m_listNext = packet->m_listNext;
    else
        m_packetHead = packet->m_listNext;
    if (packet->m_listNext != nullptr)
        packet->m_listNext->m_listPrevious = packet->m_listPrevious;
    packet->m_listPrevious = packet->m_listNext = nullptr;
    packet->m_registrations = 0;
    packet->m_pool = nullptr;
}

void JobPool::RegisterJobPackets(Job* job)
{
    for (std::uint32_t i = 0; i < job->m_inputs.count; ++i)
        if (JobPacket* p = job->m_inputs.slots[i].packet)
            RegisterPacket(p);
    for (std::uint32_t i = 0; i < job->m_outputs.count; ++i)
        if (JobPacket* p = job->m_outputs.slots[i].packet)
        {
            p->m_writerCount.fetch_add(1, std::memory_order_acq_rel);
            RegisterPacket(p);
        }
}

void JobPool::UnregisterJobPackets(Job* job)
{
    for (std::uint32_t i = 0; i < job->m_inputs.count; ++i)
        if (JobPacket* p = job->m_inputs.slots[i].packet)
            UnregisterPacket(p);
    for (std::uint32_t i = 0; i < job->m_outputs.count; ++i)
        if (JobPacket* p = job->m_outputs.slots[i].packet)
        {
            p->m_writerCount.fetch_sub(1, std::memory_order_acq_rel);
            UnregisterPacket(p);
        }
}

void JobPool::Detach(Job* job)
{
    job->UnlinkKeepingOrder();
    {
        ScopedSpinLock lock(m_registrationLock);
        UnregisterJobPackets(job);
        job->m_requestFlags.fetch_and(~Job::kDetachAfterRun, std::memory_order_acq_rel);
        job->m_state.store(kJobDetached, std::memory_order_release);
        job->m_pool.store(nullptr, std::memory_order_release);
    }
    // Outside the lock: the notification may link packets again.
    job->OnDetached();
    m_registered.fetch_sub(1, std::memory_order_acq_rel);
    job->Release();
}

void JobPool::DetachSubmitted(Job* job)
{
    {
        ScopedSpinLock lock(m_registrationLock);
        job->m_requestFlags.fetch_and(~Job::kDetachAfterRun, std::memory_order_acq_rel);
        job->m_state.store(kJobDetached, std::memory_order_release);
        job->m_pool.store(nullptr, std::memory_order_release);
    }
    job->OnDetached();
    job->Release();
}

void JobPool::Finish()
{
    // No executor loop runs outside Finish, so the listener lists change here.
    m_executorStartListeners.Merge();
    m_executorEndListeners.Merge();
    m_state.store(kJobPoolFinishing, std::memory_order_release);
    const std::int32_t generation = m_generation.fetch_add(1, std::memory_order_acq_rel) + 1;
    ReleaseRoots(generation);
    if (m_threadPool)
        for (std::uint32_t i = 1; i < m_executorCount; ++i)
            m_threadPool->Push(m_executors[i].get());
    m_executors[0]->Run();
    if (m_threadPool)
        m_threadPool->WaitIdle();

    while (Job* job = m_done.PopFront())
    {
        if (((job->m_schedulingWord | job->GetRequestFlags()) & Job::kDetachAfterRun) == 0)
        {
            job->m_state.store(kJobWaiting, std::memory_order_release);
            m_waiting.PushFront(job);
        }
        else
            Detach(job);
    }

    std::vector<SharedPtr<JobPoolCallback>> owned;
    {
        ScopedSpinLock lock(m_ownedLock);
        owned.swap(m_ownedCallbacks);
    }
    for (SharedPtr<JobPoolCallback>& callback : owned)
        callback->Invoke(this);
    owned.clear();

    // Pending functors added while they run wait for the next generation.
    std::vector<SharedPtr<Functor>> pending;
    {
        ScopedSpinLock lock(m_functorLock);
        pending.swap(m_pending);
    }
    for (SharedPtr<Functor>& functor : pending)
        functor->Execute();
    pending.clear();

    while (Job* job = m_submitted.PopFront())
    {
        if ((job->GetRequestFlags() & Job::kDetachAfterRun) != 0)
        {
            job->UnlinkKeepingOrder();
            DetachSubmitted(job);
            continue;
        }
        {
            ScopedSpinLock lock(m_registrationLock);
            job->m_state.store(kJobWaiting, std::memory_order_release);
            RegisterJobPackets(job);
        }
        m_waiting.PushBack(job);
        m_registered.fetch_add(1, std::memory_order_acq_rel);
    }

    m_state.store(kJobPoolRunning, std::memory_order_release);

    m_drainCallbacks.Merge();
    m_drainCallbacks.CallAll(this);

    ScopedSpinLock lock(m_oneShotLock);
    for (SharedPtr<JobPoolCallback>& callback : m_oneShotCallbacks)
        callback->Invoke(this);
    m_oneShotCallbacks.clear();
}

void JobPool::AddFrameBeginFunctor(Functor* functor)
{
    if (functor == nullptr)
        return;
    ScopedSpinLock lock(m_functorLock);
    m_frameBegin.emplace_back(functor);
}

void JobPool::AddFrameEndFunctor(Functor* functor)
{
    if (functor == nullptr)
        return;
    ScopedSpinLock lock(m_functorLock);
    m_frameEnd.emplace_back(functor);
}

void JobPool::AddPendingFunctor(Functor* functor)
{
    if (functor == nullptr)
        return;
    ScopedSpinLock lock(m_functorLock);
    m_pending.emplace_back(functor);
}

void JobPool::RunFrame()
{
    std::vector<SharedPtr<Functor>> functors;
    {
        ScopedSpinLock lock(m_functorLock);
        functors.swap(m_frameBegin);
    }
    for (SharedPtr<Functor>& functor : functors)
        functor->Execute();
    functors.clear();
    Finish();
    {
        ScopedSpinLock lock(m_functorLock);
        functors.swap(m_frameEnd);
    }
    for (SharedPtr<Functor>& functor : functors)
        functor->Execute();
}

// ---------------------------------------------------------------------------------------------

TaskExecutionJob::TaskExecutionJob(impl::TaskQueue* queue) : m_queue(queue)
{
    SetType(&GetJobTypes().task);
    SetOutputCount(1);
}

void TaskExecutionJob::Execute(const JobContext* context)
{
    if (m_queue == nullptr || (m_queue->IsEmpty() && m_queue->GetDelayedCount() == 0))
        return;
    const Tick deadline = TimeCounter::Now() + TimeCounter::FromSeconds(kBudgetSeconds);
    const JobContext copy = context != nullptr ? *context : JobContext{};
    while (m_queue->RunOne(copy) && TimeCounter::Now() <= deadline)
    {
    }
}

// ---------------------------------------------------------------------------------------------

namespace
{
struct KernelJobs
{
    JobPoolSettings settings;
    SharedPtr<JobPool> pool;
};

KernelJobs& Kernel()
{
    static KernelJobs kernel;
    return kernel;
}
} // namespace

JobPoolSettings& GetKernelJobPoolSettings()
{
    return Kernel().settings;
}
JobPool* GetKernelJobPool()
{
    return Kernel().pool.Get();
}

bool CreateKernelJobPool()
{
    JobPool* pool = new (std::nothrow) JobPool(Kernel().settings);
    Kernel().pool.Reset(pool);
    return pool != nullptr;
}

void ReleaseKernelJobPool()
{
    Kernel().pool.Reset(nullptr);
}

void ClearKernelSyncPacket()
{
    SetKernelPacket(0, nullptr);
}

bool CreateTaskExecutionJobs()
{
    JobPool* pool = GetKernelJobPool();
    if (pool == nullptr)
        return false;
    SharedPtr<JobPacket> packet = CreateSyncJobPacket();
    if (!packet)
        return false;
    for (std::uint32_t i = 0; i < pool->GetExecutorCount(); ++i)
    {
        SharedPtr<Job> job(new (std::nothrow) TaskExecutionJob(&pool->GetTaskQueue()));
        if (!job)
            return false;
        job->SetOutput(0, packet.Get());
        pool->SubmitJob(job.Get());
    }
    SetKernelPacket(0, packet.Get());
    return true;
}
} // namespace zeb
