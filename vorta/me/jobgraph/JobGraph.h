#pragma once
// The job graph: categories with "waits for" edges, executed as a whole on request by a fixed set of
// worker threads; a first-in-first-out lane of asynchronous jobs; and one-off runs of a category.
#include "vorta/me/jobgraph/Job.h"
#include "vorta/me/jobgraph/JobCategory.h"
#include "vorta/me/jobgraph/Library.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <cstdint>

namespace vorta
{
namespace me
{
namespace jobgraph
{
struct JobGraphCreateInfo
{
    std::uint8_t syncWorkerCount = 0;
    std::uint8_t asyncWorkerCount = 0;
    std::uint8_t flags = 0; // bit 0: the two counts are given

    static constexpr std::uint8_t kCountsGiven = 0x1;
};

// Thread settings for one kind of worker, given to Start.
struct WorkerThreadInfo
{
    std::uint64_t affinityMask = 0; // 0: automatic
    std::uint32_t stackSize = 0;    // 0: the thread layer's minimum
    std::int32_t priority = 0;      // framework priority 0..6; 0 means the default 3
    void (*threadStart)() = nullptr;
    void (*threadEnd)() = nullptr;
};

class JobGraph : public I
{
public:
    // Starts the worker threads (either settings may be null: those workers then never run and
    // executions do without them). 1 when already started, else 0.
    virtual std::uint32_t Start(const WorkerThreadInfo* sync, const WorkerThreadInfo* async) = 0;
    // Executes with at most `workers` synchronous workers. 1 when not started.
    virtual std::uint32_t ExecuteWith(std::uint32_t workers) = 0;
    // Executes with every synchronous worker. Returns at once when workers take part (call Wait);
    // without workers the calling thread runs the whole graph before it returns. 1 when not started.
    virtual std::uint32_t Execute() = 0;
    // `busy` := 1 while any thread takes part in an execution. Returns 0.
    virtual std::uint32_t IsBusy(std::uint8_t* busy) = 0;
    // Waits until no execution runs; `out` (may be null) := 0. The semaphore's result code.
    virtual vorta::Result Wait(std::uint32_t* out = nullptr) = 0;
    // The graph holds a reference from here on. 1 for a null category.
    virtual std::uint32_t AddCategory(const RefPtr<JobCategory>& category) = 0;
    // `then` waits for `first`. 1 when both are the same (nothing changes). No cycle check: a
    // category in a cycle never runs and its execution never ends.
    virtual std::uint32_t AddDependency(const RefPtr<JobCategory>& first,
                                        const RefPtr<JobCategory>& then) = 0;
    // When categories become ready together, `first`'s branch is offered to the workers before
    // `second`'s. 1 when both are the same (nothing changes).
    virtual std::uint32_t SetOrder(const RefPtr<JobCategory>& first, const RefPtr<JobCategory>& second) = 0;
    virtual std::uint32_t RemoveAllCategories() = 0;
    // Queues the job for the asynchronous workers; without them it runs on the calling thread before
    // the call returns. Returns 0.
    virtual std::uint32_t RunAsync(Job* job, JobArgument argument) = 0;
    // As RunCategory with at most `workers` synchronous workers.
    virtual std::uint32_t RunCategoryWith(std::uint32_t workers, const RefPtr<JobCategory>& category) = 0;
    // Runs one category at once, the calling thread taking part, and returns when it is done: it
    // joins an execution in progress or starts one of its own. The category's jobs are released
    // afterwards. 1 when not started. May be called from any thread, a job included.
    virtual std::uint32_t RunCategory(const RefPtr<JobCategory>& category) = 0;
    // How many synchronous workers an execution wakes.
    virtual std::uint32_t GetWorkerCount(std::uint32_t* count) = 0;
    virtual std::uint32_t GetAsyncWorkerCount(std::uint32_t* count) = 0;
};

// 5 while the library is not started (`out` released and cleared). Without counts in `info` (null,
// or flag bit 0 clear) there is one synchronous worker per processor of the low 32 bits of the
// process affinity mask, none on a single processor, and no asynchronous worker. 2 when the graph
// or a worker cannot be made. 0 with the graph (no threads yet) in `out`, the previous one released.
std::uint32_t CreateJobGraph(RefPtr<JobGraph>& out, const JobGraphCreateInfo* info);

namespace impl
{
// The synchronous worker count the process affinity mask gives: its set bits among the low 32,
// and 0 when that is 1.
std::uint32_t SyncWorkersForMask(std::uint64_t mask);
// The single-processor masks of `count` workers in rotation over the set bits of `mask`, starting
// at bit 0 and wrapping after bit 63 (all 0 when the mask is 0).
void AssignAffinities(std::uint64_t mask, std::uint32_t count, std::uint64_t* masks);
// Replaces the process affinity query (null restores the system's); returns the previous one.
using AffinityQuery = std::uint64_t (*)();
AffinityQuery SetAffinityQuery(AffinityQuery query);
} // namespace impl
} // namespace jobgraph
} // namespace me
} // namespace vorta
