#pragma once
// The category every kind derives from, with the pass operations the graph drives: arming,
// chunk hand-out, completion and refill. Internal to the job graph and its tests.
#include "vorta/me/jobgraph/JobCategory.h"
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace vorta
{
namespace me
{
namespace jobgraph
{
namespace impl
{
class Category;
using CategoryList = std::vector<Category*, base::impl::HeapAllocator<Category*, 2>>;

class Category : public JobCategory
{
public:
    Category();
    ~Category() override;

    void SetName(std::string_view name) override;
    const char* GetName() const override { return m_name; }
    void Flip() override;
    std::uint32_t AddJob(Job* job, JobArgument argument = 0) override;
    std::uint32_t RemoveJob(Job* job, JobArgument argument = 0) override;
    void ClearJobs() override;
    void ReleaseJobs() override;
    void ReserveJobs(std::uint32_t count) override;
    void SetRefill(Job* refill) override;
    void SetChunkSize(std::uint32_t size) override;
    std::uint32_t Prepare() override;

    // Hands out the next chunk (the last one first): false when none is left. Any number of threads
    // may call it at once. The entry stays valid until the calling thread takes its next chunk.
    bool TakeChunk(JobEntry& out);

    enum class Report
    {
        Running,  // other chunks of the list are still out
        Refilled, // the list was finished and the refill armed it again
        Complete, // the category is finished for this pass
    };
    // Called after a thread has executed `executed` chunks of this category.
    Report ReportChunks(std::int32_t executed);

    // Inspection of the current pass.
    std::uint32_t GetPassChunkSize() const { return m_passChunkSize; }
    std::int32_t GetRemainingChunks() const { return m_remainingChunks.load(std::memory_order_acquire); }
    std::int32_t GetOutstandingChunks() const { return m_outstandingChunks.load(std::memory_order_acquire); }
    std::int32_t GetPassJobCount() const { return m_jobCount.load(std::memory_order_acquire); }
    const JobList& GetFillList() const { return *m_fill; }
    const JobList& GetRunList() const { return *m_run; }

    // Owned by the graph: edges and the per-pass counters it sets at the start of every pass.
    CategoryList successors;
    std::int32_t predecessorCount = 0;
    std::atomic<std::int32_t> pendingPredecessors{0};
    std::uint32_t passWorkerCount = 0;
    std::atomic<std::int32_t> done{0};

protected:
    JobList& FillList() { return *m_fill; }
    JobList& RunList() { return *m_run; }
    // Arms the chunks from the run list; false (counters zeroed) when it is empty.
    bool Arm();
    // Runs the refill callback; true when it asked for another run and the run list has entries.
    bool Refill();
    void SetRefillDirect(Job* refill) { m_refill = refill; }

private:
    JobList m_lists[2];
    JobList* m_fill;
    JobList* m_run;
    const JobEntry* m_runBase = nullptr;
    std::atomic<std::int32_t> m_remainingChunks{0};
    std::atomic<std::int32_t> m_outstandingChunks{0};
    std::uint8_t m_fillIndex = 0;
    std::uint32_t m_fixedChunkSize = 0;
    std::uint32_t m_passChunkSize = 0;
    std::atomic<std::int32_t> m_jobCount{0};
    Job* m_refill = nullptr;
    char* m_name = nullptr;
};

// Allocation of the job graph's objects, with a countdown tests use to make the n-th allocation
// from now fail (-1: never).
void* AllocateBlock(heap::HeapId id, std::size_t size, std::size_t alignment);
void SetAllocationFailureCountdown(std::int32_t countdown);

// Makes a T in a block of heap `id`; null when the block or the construction fails.
template <typename T, typename... Args> T* NewOnHeap(heap::HeapId id, Args&&... args)
{
    void* block = AllocateBlock(id, sizeof(T), alignof(T));
    if (block == nullptr)
        return nullptr;
    try
    {
        return new (block) T(std::forward<Args>(args)...);
    }
    catch (...)
    {
        heap::Free(id, block);
        return nullptr;
    }
}
} // namespace impl
} // namespace jobgraph
} // namespace me
} // namespace vorta
