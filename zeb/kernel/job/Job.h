#pragma once
// Engine jobs, job packets and tasks. A job runs once per generation of its job pool; packets
// order jobs: a job reading a packet runs only after every job writing it has finished in the
// same generation. A task is one-off work for the pool's task queue that may ask to run again.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/kernel/thread/SpinLock.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace zeb
{
class Job;
class JobPacket;
class JobPool;
class Task;
namespace impl
{
class TaskQueue;
}

// Category, name and display colour (RGBA, red in the lowest byte, alpha 255) of a kind of job
// or task. Records live for the whole process.
struct JobTypeRecord
{
    const char* category = nullptr;
    const char* name = nullptr;
    std::uint32_t colour = 0;
};

// Fills `record`; each colour component in 0..1 becomes the byte trunc(c * 255), clamped.
JobTypeRecord* RegisterJobType(JobTypeRecord* record, const char* category, const char* name, float red,
                               float green, float blue);

// The records the system registers, built on first use.
struct JobTypes
{
    JobTypeRecord blockHelper;
    JobTypeRecord messageManagerJob;
    JobTypeRecord blockController;
    JobTypeRecord hidDummyDriver;
    JobTypeRecord actorJob;
    JobTypeRecord startAct;
    JobTypeRecord finishAct;
    JobTypeRecord actorLevel;
    JobTypeRecord packageHelper;
    JobTypeRecord fsCommandJob;
    JobTypeRecord defaultTask; // "No-Category" / "No-Name"
    JobTypeRecord defaultJob;  // "NoCategory" / "NoName"
    JobTypeRecord tinyJob;
    JobTypeRecord task; // the task execution jobs
};
const JobTypes& GetJobTypes();

// What an executor hands to every job or task it runs: its number and its scratch memory.
struct JobContext
{
    std::uint32_t index = 0;
    std::uint32_t scratchSize = 0;
    void* scratch = nullptr;
};

struct JobSlot;

// The slots linked to one side of a packet (its writers or its readers).
struct JobPort
{
    JobPacket* packet = nullptr;
    JobSlot* head = nullptr;
    JobSlot* tail = nullptr;
    std::atomic<std::uint32_t> count{0};
    SpinLock lock;
};

struct JobSlotArray
{
    Job* job = nullptr;
    JobSlot* slots = nullptr;
    std::uint32_t count = 0;
};

struct JobSlot
{
    JobSlotArray* array = nullptr;
    JobPort* port = nullptr;
    Job* job = nullptr;
    JobPacket* packet = nullptr;
    JobSlot* previous = nullptr;
    JobSlot* next = nullptr;
};

enum JobState : std::int32_t
{
    kJobDetached = 0,
    kJobSubmitted = 1,
    kJobWaiting = 2,
    kJobReady = 3,
    kJobRunning = 4,
    kJobDone = 5,
};

class Job : public SharedObject
{
public:
    static constexpr std::uint32_t kDefaultSchedulingWord = 0x1000000; // ready class 1
    static constexpr std::uint32_t kDetachAfterRun = 1;

    ~Job() override;

    virtual void Execute(const JobContext* context) = 0;
    virtual ErrorCode Prepare() = 0;
    // Called by the pool when it lets go of the job.
    virtual void OnDetached() {}
    // The type record's name, "Unnamed" without a record.
    virtual const char* GetName() const;

    // Replace the slots by n empty ones (unlinking any packets the old slots held).
    void SetInputCount(std::uint32_t n);
    void SetOutputCount(std::uint32_t n);
    // Link a packet to a slot (null unlinks); an index out of range is ignored.
    void SetInput(std::uint32_t index, JobPacket* packet);
    void SetOutput(std::uint32_t index, JobPacket* packet);

    void Lock();
    void Unlock();
    // Runs Execute under the job's lock with `context` as the current context.
    void Run(const JobContext* context);
    // Asks the pool to detach the job after its next run; kJobNotInPool without a pool.
    ErrorCode Request();
    // True in the waiting state when every input packet with writers completed in `generation` and
    // every registered prerequisite of the same pool finished in it.
    bool AreInputsReady(std::int32_t generation) const;

    // Ordering between jobs besides packets: this job runs after `job` in every generation in which
    // both are registered with the same pool. The links change only while that pool runs no
    // generation (the pool's pending functors run at such a point).
    void AddPrerequisite(Job* job);
    void AddDependent(Job* job) { job->AddPrerequisite(this); }
    void RemovePrerequisite(Job* job);
    // Leaves the order: each prerequisite of this job becomes a prerequisite of each of its dependents.
    void UnlinkKeepingOrder();
    const std::vector<Job*>& GetPrerequisites() const { return m_prerequisites; }
    const std::vector<Job*>& GetDependents() const { return m_dependents; }
    // The generation in which the job last finished (-1 before its first run).
    std::int32_t GetCompletedGeneration() const { return m_completedGeneration.load(std::memory_order_seq_cst); }
    std::uint32_t GetReadyClass() const { return (m_schedulingWord >> 24) & 0xf; }

    const JobTypeRecord* GetType() const { return m_type; }
    void SetType(const JobTypeRecord* type) { m_type = type; }
    std::int32_t GetKind() const { return m_kind; }
    std::int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
    std::uint32_t GetSchedulingWord() const { return m_schedulingWord; }
    void SetSchedulingWord(std::uint32_t word) { m_schedulingWord = word; }
    std::uint32_t GetRequestFlags() const { return m_requestFlags.load(std::memory_order_acquire); }
    JobPool* GetPool() const { return m_pool.load(std::memory_order_acquire); }
    std::uint32_t GetInputCount() const { return m_inputs.count; }
    std::uint32_t GetOutputCount() const { return m_outputs.count; }
    JobPacket* GetInput(std::uint32_t index) const;
    JobPacket* GetOutput(std::uint32_t index) const;
    const JobContext* GetCurrentContext() const { return m_currentContext; }

protected:
    explicit Job(std::int32_t kind);

private:
    friend class JobPool;

    void SetSlotCount(JobSlotArray& array, std::uint32_t n);
    void Link(JobSlotArray& array, std::uint32_t index, JobPacket* packet, bool output);
    void UnlinkAll(JobSlotArray& array, bool output);

    const JobTypeRecord* m_type;
    std::int32_t m_kind;
    std::atomic<std::int32_t> m_state{kJobDetached};
    std::uint32_t m_schedulingWord = kDefaultSchedulingWord;
    std::atomic<std::uint32_t> m_requestFlags{0};
    std::atomic<std::uint32_t> m_lock{0};
    // Set by submission and cleared by detaching on the pool's thread; a link reads it (and the
    // state) under the pool's registration lock.
    std::atomic<JobPool*> m_pool{nullptr};
    Job* m_listPrevious = nullptr; // the job's place in one of its pool's lists
    Job* m_listNext = nullptr;
    JobSlotArray m_inputs;
    JobSlotArray m_outputs;
    const JobContext* m_currentContext = nullptr;
    std::vector<Job*> m_prerequisites;
    std::vector<Job*> m_dependents;
    std::atomic<std::int32_t> m_completedGeneration{-1};
};

// Every concrete job of the system derives from BigJob (kind 0).
class BigJob : public Job
{
public:
    BigJob() : Job(0) {}
};

enum JobPacketKind : std::int32_t
{
    kJobPacketPlain = 0,
    kJobPacketSync = 1,
};

class JobPacket : public SharedObject
{
public:
    explicit JobPacket(std::int32_t kind = kJobPacketPlain);
    ~JobPacket() override;

    std::int32_t GetKind() const { return m_kind; }
    JobPool* GetPool() const { return m_pool; }
    std::int32_t GetCompletedGeneration() const
    {
        return m_completedGeneration.load(std::memory_order_acquire);
    }
    std::int32_t GetCurrentGeneration() const { return m_currentGeneration.load(std::memory_order_acquire); }
    std::int32_t GetFinishedWriters() const { return m_finishedWriters.load(std::memory_order_acquire); }
    std::int32_t GetRegistrations() const { return m_registrations; }
    std::int32_t GetWriterCount() const { return m_writerCount.load(std::memory_order_acquire); }
    std::uint32_t GetWriterSlotCount() const { return m_writers.count.load(std::memory_order_acquire); }
    std::uint32_t GetReaderSlotCount() const { return m_readers.count.load(std::memory_order_acquire); }

private:
    friend class Job;
    friend class JobPool;

    JobPort& PortOf(bool output) { return output ? m_writers : m_readers; }

    JobPacket* m_listPrevious = nullptr; // the pool's packet list
    JobPacket* m_listNext = nullptr;
    JobPool* m_pool = nullptr;
    std::int32_t m_kind;
    std::atomic<std::int32_t> m_completedGeneration{0};
    std::atomic<std::int32_t> m_currentGeneration{-1};
    std::atomic<std::int32_t> m_finishedWriters{0};
    std::int32_t m_registrations = 0;
    std::atomic<std::int32_t> m_writerCount{0};
    JobPort m_writers;
    JobPort m_readers;
};

class SyncJobPacket : public JobPacket
{
public:
    SyncJobPacket() : JobPacket(kJobPacketSync) {}
};

// Null when memory runs out.
SharedPtr<JobPacket> CreateSyncJobPacket();

// The kernel's packet table; only index 0 exists. The table holds a reference.
JobPacket* GetKernelPacket(std::uint32_t index);
void SetKernelPacket(std::uint32_t index, JobPacket* packet);

enum TaskState : std::int32_t
{
    kTaskIdle = 0,
    kTaskQueued = 1,
    kTaskDone = 2,
    kTaskCancelled = 3,
};

class Task : public SharedObject
{
public:
    Task();

    virtual void Execute(const JobContext* context) = 0;
    virtual void OnCancel() {}

    // -1 while queued; otherwise back to idle so the task can be submitted again.
    std::int32_t Reset();
    // Called from Execute: run again once `seconds` have passed.
    void RunAgainAfter(double seconds);
    bool TryLock();
    void Unlock();
    void WaitUntilUnlocked();
    // A queued task is marked cancelled (OnCancel runs) and the queue drops it when reached.
    void Cancel();

    const JobTypeRecord* GetType() const { return m_type; }
    void SetType(const JobTypeRecord* type) { m_type = type; }
    std::int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
    std::uint32_t GetRunCount() const { return m_runCount.load(std::memory_order_acquire); }
    impl::TaskQueue* GetQueue() const { return m_queue.load(std::memory_order_acquire); }
    bool IsRunAgainRequested() const { return m_runAgain != 0; }
    Tick GetDelay() const { return m_delay; }

private:
    friend class impl::TaskQueue;

    const JobTypeRecord* m_type;
    std::atomic<impl::TaskQueue*> m_queue{nullptr};
    std::atomic<std::int32_t> m_state{kTaskIdle};
    std::atomic<std::uint32_t> m_runCount{0};
    std::atomic<std::uint32_t> m_lock{0};
    std::uint8_t m_runAgain = 0;
    Tick m_delay = 0;
};
} // namespace zeb
