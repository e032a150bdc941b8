#pragma once
// The framework job queue: worker threads "VORTA::JOBQUEUE" taking jobs from a few first-in-first-out
// queues ordered by priority (queue 0 first). A job runs as soon as a worker is free; callers may
// wait until every pushed job has finished.
#include "vorta/system/I.h"
#include "vorta/system/Result.h"
#include "vorta/system/thread/Thread.h"

#include <cstdint>
#include <string>

namespace vorta
{
namespace jobgraph
{
namespace jobqueue
{
class JobQueue;

// Wide enough for a pointer: callers hand objects to their jobs through it.
using JobArgument = std::uintptr_t;

// What a job is run with: the queue it came from and the argument given when it was pushed.
struct RunRecord
{
    JobQueue* queue;
    JobArgument argument;
};

// A job the caller owns; the queue never deletes it.
class Job
{
public:
    virtual ~Job() = default;
    virtual void Execute(RunRecord* record) = 0;
};

// A counted job object for the managed form: the queue holds one reference from the push until the
// job has run (the file I/O layer's jobs are of this kind).
class SharedJob : public I
{
public:
    virtual void Run(RunRecord* record) = 0;
};

struct JobQueueCreateInfo
{
    std::string threadName;         // not used: every worker is named "VORTA::JOBQUEUE"
    std::uint64_t affinityMask = 0; // the same mask for every worker; 0 leaves it as it is
    std::int32_t priority = thread::kPriorityNormal;
    std::uint32_t stackSize = 0;
    // Observes every worker's start and end. The queue owns it from CreateJobQueue on and deletes
    // it once, after its workers have ended (or at once when the queue cannot be made).
    thread::Callback* threadCallback = nullptr;
    std::uint32_t workerCount = 0;
    std::uint32_t queueCount = 0; // 0 means 1
    void (*threadStart)() = nullptr;
    void (*threadEnd)() = nullptr;
};

class JobQueue : public I
{
public:
    // Wraps the object in a job that runs it and then drops the queue's reference. 0x6000003 when
    // the wrapper cannot be made; otherwise as Push (the reference is given back on failure).
    virtual Result PushManaged(std::uint32_t queue, const RefPtr<SharedJob>& job, JobArgument argument) = 0;
    virtual Result PushManagedCopy(std::uint32_t queue, RefPtr<SharedJob> job, JobArgument argument) = 0;
    // Appends the job to its queue. 0x6000002 for an index past the queues or a null job, 0x6000003
    // when no node can be had. Without workers the job has already run when Push returns.
    virtual Result Push(std::uint32_t queue, Job* job, JobArgument argument) = 0;
    // True while pushed jobs have not finished.
    virtual bool IsBusy() = 0;
    // Returns when every pushed job has finished. Any number of threads may wait; a job must not
    // wait for its own queue.
    virtual void WaitAll() = 0;
};

// 0x6000002 for a null `out`. The previous queue in `out` is released first; 0 with the new queue
// in `out`, or 0x6000003 (with `out` null) when any part cannot be made. Workers whose thread
// cannot be started are left out; a queue without workers runs jobs on the pushing thread.
Result CreateJobQueue(RefPtr<JobQueue>* out, const JobQueueCreateInfo& info);

namespace impl
{
// Makes the n-th allocation of the job queue from now fail (-1: never); for tests.
void SetAllocationFailureCountdown(std::int32_t countdown);
// How many workers of a queue run (0 when none started).
std::uint32_t GetRunningWorkerCount(JobQueue* queue);
} // namespace impl
} // namespace jobqueue
} // namespace jobgraph
} // namespace vorta
