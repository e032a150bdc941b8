#pragma once
// Jobs of the queued file I/O and the queues that run them: five priority lists per queue (0 first),
// one worker thread "vorta::fileio::io" per queue. A job's Execute is called again and again until it
// reports it is complete; jobs waiting for the cache or another job are parked and retried shortly.
#include "vorta/jobgraph/jobqueue/JobQueue.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"
#include "vorta/system/thread/CriticalSection.h"
#include "vorta/system/thread/Event.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace fileio
{
namespace impl
{
namespace jobqueue
{
constexpr std::uint32_t kPriorityCount = 5;

// What Execute reports.
enum Status : std::uint32_t
{
    kStatusDone = 0,      // complete; result holds the outcome
    kStatusAgain = 1,     // progress made (or the next back end is due): run again
    kStatusCacheFull = 3, // run again later
    kStatusWaiting = 4,   // waiting for another job: run again later
};

class Job : public vorta::jobgraph::jobqueue::SharedJob
{
public:
    Job() = default;

    virtual Status Execute() = 0;
    virtual void OnFinished() {}
    virtual void OnAbort() {}
    // Ends the job at once with 0x400000c.
    virtual void Cancel();

    // One step when the framework job queue runs the job.
    void Run(vorta::jobgraph::jobqueue::RunRecord* record) override;

    // Completion as handles see it: polling and waiting never consume it for later callers.
    bool IsBusy();
    void WaitDone();
    // Sets abortRequested; true for the first request (the caller then forwards OnAbort).
    bool RequestAbort() { return abortRequested.exchange(1) == 0; }
    void Complete();

    Job* next = nullptr;
    std::atomic<Result> result{0}; // read by handles on other threads
    std::atomic<std::int32_t> abortRequested{0};
    std::atomic<std::int32_t> done{0};
    std::uint8_t mayExceedBudget = 0;
    Event doneEvent;
    std::uint32_t priority = 0; // the list the job was posted to
};

// Runs one step of a job on the calling thread; on completion finishes it as a worker would.
Status RunJobInline(Job* job);

class Worker;

class Queue : public I
{
public:
    Queue();
    ~Queue() override;

    // Starts the worker thread; 0x4000003 when it cannot be made.
    Result Start();
    // Stops taking jobs, cancels what is left and joins the worker.
    void Stop();

    // 0x4000002 (job cancelled) for a priority above 4, 0x400000c (cancelled) once stopping.
    Result Push(Job* job, std::uint32_t priority);
    void Request(std::uint32_t bits);
    // Wakes the worker so that parked jobs are looked at again at once.
    void Wake() { m_wake.Signal(); }

    // The worker's loop (also usable on a thread of the caller's for tests).
    void RunWorker();

private:
    Job* TakeLocked();
    void AppendLocked(Job* job);

    CriticalSection m_lock;
    Event m_wake;
    Job* m_heads[kPriorityCount] = {};
    Job* m_tails[kPriorityCount] = {};
    bool m_stopping = false;
    std::uint32_t m_requests = 0;
    Worker* m_worker = nullptr;
};
} // namespace jobqueue

// Request bit posted before every read and write.
constexpr std::uint32_t kRequestIo = 4;
} // namespace impl
} // namespace fileio
} // namespace vorta
