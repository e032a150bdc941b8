#pragma once
// The engine's data-flow job scheduler and its task queue. Jobs are registered with the pool at
// a Finish; each Finish runs one generation: jobs whose input packets are complete (or have no
// writers) become ready, executors run ready jobs by ready class (class 0 first), and completing
// a job may complete its output packets and so release their readers. Tasks run from the task
// queue, either from task execution jobs or from any thread that lends its time (RunOneTask).
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/concurrent/Queue.h"
#include "zeb/kernel/job/Functor.h"
#include "zeb/kernel/job/Job.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/kernel/job/ThreadPool.h"
#include "zeb/kernel/thread/Mutex.h"
#include "zeb/kernel/thread/SpinLock.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace zeb
{
class JobExecutor;

// Engine callbacks held by shared reference.
class JobPoolCallback : public SharedObject
{
public:
    virtual void Invoke(void* argument) = 0;
};

// A job run by an executor before any ready job, outside the packet graph: its Run is called once
// with the executor's job context, inside a scope over the executor's scratch block.
class ImmediateJob
{
public:
    enum State : std::int32_t
    {
        kIdle = 0,
        kQueued = 1,
        kRunning = 2,
        kDone = 3,
    };

    virtual void Run(const JobContext* context) = 0;
    virtual ~ImmediateJob() = default;

    std::int32_t GetState() const { return m_state.load(std::memory_order_acquire); }

private:
    friend class JobPool;
    std::atomic<std::int32_t> m_state{kIdle};
    ImmediateJob* m_next = nullptr;
};

namespace impl
{
// A callback list whose changes wait: additions and removals go to pending arrays under their own
// locks, and take effect when the owner merges them at a point where nobody walks the list.
class PendingCallbackList
{
public:
    void Add(JobPoolCallback* callback);
    // Its first occurrence goes at the next merge.
    void Remove(JobPoolCallback* callback);
    void Merge();
    // Calls every current callback in order.
    void CallAll(void* argument);
    std::size_t GetCount() const { return m_current.size(); }
    void Clear();

private:
    std::vector<SharedPtr<JobPoolCallback>> m_current;
    std::vector<SharedPtr<JobPoolCallback>> m_pendingAdd;
    std::vector<SharedPtr<JobPoolCallback>> m_pendingRemove;
    SpinLock m_addLock;
    SpinLock m_removeLock;
};
} // namespace impl

struct JobPoolSettings
{
    static constexpr std::uint64_t kIdentifier = 0x3f89a02900419a03ull;

    JobPoolSettings();

    std::uint64_t identifier = kIdentifier;
    std::uint32_t executorCount; // 0: one per processor
    std::uint32_t scratchSize = 0x8000;
    ThreadHook executorStartHook = nullptr;
    ThreadHook executorEndHook = nullptr;
};

// The calling thread's current job context (null by default).
const JobContext* GetCurrentJobContext();
void SetCurrentJobContext(const JobContext* context);
// The executor the calling thread runs, or null.
JobExecutor* GetCurrentJobExecutor();

class JobExecutor
{
public:
    JobExecutor(JobPool* pool, std::uint32_t index, std::uint32_t scratchSize);
    ~JobExecutor();
    JobExecutor(const JobExecutor&) = delete;
    JobExecutor& operator=(const JobExecutor&) = delete;

    // Runs ready jobs until the pool is done with the generation.
    void Run();

    JobPool* GetPool() const { return m_pool; }
    const JobContext& GetJobContext() const { return m_jobContext; }
    const JobContext& GetTaskContext() const { return m_taskContext; }
    Job* GetCurrentJob() const { return m_currentJob.load(std::memory_order_acquire); }

private:
    friend class JobPool;
    JobPool* m_pool;
    JobContext m_jobContext;
    JobContext m_taskContext;
    std::uint32_t m_scratchSize;
    void* m_scratch;
    std::atomic<Job*> m_currentJob{nullptr};
};

namespace impl
{
class TaskQueue
{
public:
    TaskQueue();
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // kTaskNull, kTaskAlreadyQueued (the task belongs to a queue), kTaskNotIdle, or kTaskOutOfMemory
    // (the queue could not grow; the task stays idle with its owner); else queued.
    ErrorCode Submit(Task* task);
    // Runs (or reschedules) one task; true when one ran or was rescheduled.
    bool RunOne(JobContext context);

    bool IsEmpty();
    std::uint32_t GetDelayedCount() const { return m_delayedCount.load(std::memory_order_acquire); }
    // Drops every queued and delayed task (their queue reference goes).
    void Clear();

private:
    // False only when the queue cannot grow (out of memory).
    bool Push(Task* task);
    Task* Pop();
    // Puts a task that is already queued back; one that cannot be stored is dropped as cancelled.
    void Requeue(Task* task);
    void Drop(Task* task);

    static constexpr std::uint32_t kInitialCapacity = 32;

    // Queued tasks in order; pushes and pops never block.
    concurrent::Queue<Task*> m_queue{kInitialCapacity, true, false};
    // Tasks waiting for a re-run; each delay counts from m_lastUpdate.
    std::list<Task*> m_delayed;
    std::atomic<std::uint32_t> m_delayedCount{0};
    Mutex m_delayLock;
    Tick m_lastUpdate;
};
} // namespace impl

enum JobPoolState : std::int32_t
{
    kJobPoolFinishing = 1,
    kJobPoolRunning = 2,
};

class JobPool : public SharedObject
{
public:
    explicit JobPool(const JobPoolSettings& settings);
    ~JobPool() override;

    // kJobAlreadyInPool, kJobPreparationFailed, or 0: the job waits in the submitted list until
    // the next Finish registers it.
    ErrorCode SubmitJob(Job* job);
    ErrorCode SubmitTask(Task* task);
    // 1 when a task ran, 0 when none did, -1 from a thread without executor while finishing.
    std::int32_t RunOneTask(std::int32_t& result);

    void AddCallback(JobPoolCallback* callback);    // drain callbacks, merged at Finish
    void RemoveCallback(JobPoolCallback* callback); // its first occurrence, at the next Finish
    void AddOneShotCallback(JobPoolCallback* callback);
    void AddOwnedCallback(JobPoolCallback* callback);
    // Held until the pool goes; never called.
    void AddHeldCallback(JobPoolCallback* callback);
    // Called by every executor, with the executor as argument, when its loop starts or ends.
    // Changes take effect at the start of the next Finish, before any executor runs.
    void AddExecutorStartListener(JobPoolCallback* listener);
    void RemoveExecutorStartListener(JobPoolCallback* listener);
    void AddExecutorEndListener(JobPoolCallback* listener);
    void RemoveExecutorEndListener(JobPoolCallback* listener);

    // Queues a job that executors run before any ready job; the generation does not end while one
    // waits. kJobAlreadyInPool when it is queued or running.
    ErrorCode AddImmediateJob(ImmediateJob* job);
    // Runs the first immediate job with the executor's context; false when there was none.
    bool RunImmediateJob(JobExecutor* executor);
    bool HasImmediateJobs();

    // The frame lists: functors run once at the next frame's begin (before its generation) or end
    // (after it), and functors run once outside the job graph, after the generation's jobs have run
    // and before the jobs submitted meanwhile are registered (so jobs they submit run in the next
    // generation). Any thread may add.
    void AddFrameBeginFunctor(Functor* functor);
    void AddFrameEndFunctor(Functor* functor);
    void AddPendingFunctor(Functor* functor);
    // One frame of the engine: the frame-begin functors, Finish, the frame-end functors. One thread
    // at a time.
    void RunFrame();

    // Runs one generation to its end on the calling thread (and the executor threads), then
    // settles the lists: done jobs wait again or are detached, submitted jobs are registered.
    // Jobs waiting on a cycle of packets never become ready; the generation ends without them.
    // One thread at a time.
    void Finish();

    // True only while finishing, with every registered job done (or none able to become ready) and
    // no immediate job waiting.
    bool IsDone();
    Job* FetchReadyJob();
    void CompleteJob(Job* job);

    std::int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
    std::int32_t GetGeneration() const { return m_generation.load(std::memory_order_acquire); }
    std::uint32_t GetExecutorCount() const { return m_executorCount; }
    JobExecutor* GetExecutor(std::uint32_t index) const;
    const JobPoolSettings& GetSettings() const { return m_settings; }
    ThreadPool<JobExecutor*>* GetExecutorThreadPool() const { return m_threadPool.get(); }
    impl::TaskQueue& GetTaskQueue() { return m_taskQueue; }
    std::uint32_t GetRegisteredJobCount() const { return m_registered.load(std::memory_order_acquire); }
    std::uint32_t GetTaskRunRequests() const { return m_taskRuns.load(std::memory_order_acquire); }
    std::uint32_t GetSubmittedCount() { return m_submitted.Count(); }
    std::uint32_t GetWaitingCount() { return m_waiting.Count(); }
    std::uint32_t GetDoneCount() { return m_done.Count(); }
    std::uint32_t GetReadyCount(std::uint32_t readyClass);
    std::uint32_t GetPacketCount();

private:
    friend class Job;

    // A list of jobs threaded through the jobs' own list links.
    class JobList
    {
    public:
        void PushFront(Job* job);
        void PushBack(Job* job);
        Job* PopFront();
        bool Remove(Job* job);
        std::uint32_t Count();
        bool IsEmpty() { return Count() == 0; }

        // The pool walks a list under its lock when it moves several jobs at once.
        void PushFrontLocked(Job* job);
        void RemoveLocked(Job* job);
        Job* m_head = nullptr;
        Job* m_tail = nullptr;
        std::uint32_t m_count = 0;
        SpinLock m_lock;
    };

    void RegisterPacket(JobPacket* packet);
    void UnregisterPacket(JobPacket* packet);
    void RegisterJobPackets(Job* job);
    void UnregisterJobPackets(Job* job);
    void Detach(Job* job);
    // A submitted job that was never registered leaves the pool.
    void DetachSubmitted(Job* job);
    void ReleaseRoots(std::int32_t generation);
    JobList& ReadyList(Job* job);

    JobPoolSettings m_settings;
    std::uint32_t m_executorCount = 0;
    std::atomic<std::int32_t> m_state{kJobPoolRunning};
    std::atomic<std::int32_t> m_generation{0};
    std::atomic<std::uint32_t> m_taskRuns{0};
    std::atomic<std::uint32_t> m_inFlight{0};
    std::atomic<std::uint64_t> m_progress{0}; // bumped by every fetch and completion
    std::atomic<std::uint32_t> m_registered{0};
    impl::TaskQueue m_taskQueue;
    JobList m_waiting;
    JobList m_done;
    JobList m_ready[2];
    JobList m_submitted;
    JobPacket* m_packetHead = nullptr;
    SpinLock m_packetLock;
    // Held while a job is registered with its packets or detached, and by a job's link, so the two
    // never see each other half done.
    SpinLock m_registrationLock;
    std::vector<std::unique_ptr<JobExecutor>> m_executors;
    std::unique_ptr<ThreadPool<JobExecutor*>> m_threadPool;

    ImmediateJob* m_immediateHead = nullptr;
    ImmediateJob* m_immediateTail = nullptr;
    SpinLock m_immediateLock;

    friend class JobExecutor;
    impl::PendingCallbackList m_executorStartListeners;
    impl::PendingCallbackList m_executorEndListeners;
    impl::PendingCallbackList m_drainCallbacks;
    std::vector<SharedPtr<JobPoolCallback>> m_heldCallbacks;
    SpinLock m_heldLock;
    std::vector<SharedPtr<JobPoolCallback>> m_oneShotCallbacks;
    SpinLock m_oneShotLock;
    std::vector<SharedPtr<JobPoolCallback>> m_ownedCallbacks;
    SpinLock m_ownedLock;
    std::vector<SharedPtr<Functor>> m_frameBegin;
    std::vector<SharedPtr<Functor>> m_frameEnd;
    std::vector<SharedPtr<Functor>> m_pending;
    SpinLock m_functorLock;
};

// The task execution job: drains the pool's task queue for at most half a second a run.
class TaskExecutionJob : public BigJob
{
public:
    static constexpr double kBudgetSeconds = 0.5;

    explicit TaskExecutionJob(impl::TaskQueue* queue);
    void Execute(const JobContext* context) override;
    ErrorCode Prepare() override { return kSuccess; }

private:
    impl::TaskQueue* m_queue;
};

// The kernel's pool, built from the kernel's settings record.
JobPoolSettings& GetKernelJobPoolSettings();
JobPool* GetKernelJobPool();
bool CreateKernelJobPool();
void ReleaseKernelJobPool();
void ClearKernelSyncPacket();
// One task execution job per executor of the kernel's pool, all writing one sync packet that
// becomes the kernel packet.
bool CreateTaskExecutionJobs();
} // namespace zeb
