#pragma once
// Categories: the nodes of the job graph. A category holds jobs, hands them to the graph's threads
// in chunks and knows which categories wait for it (the graph keeps those edges).
#include "vorta/me/jobgraph/Job.h"
#include "vorta/system/I.h"

#include <cstdint>
#include <string_view>

namespace vorta
{
namespace me
{
namespace jobgraph
{
namespace impl
{
class Category;
}

// Kinds made by CreateCategory.
enum CategoryKind : std::uint8_t
{
    kCategoryParallel = 0,         // jobs run in chunks, in parallel
    kCategoryParallelLocked = 1,   // kind 0 with its changes serialised
    kCategorySync = 2,             // jobs posted from any thread run once, in order, at the next pass
    kCategorySequence = 3,         // jobs run strictly in order on one thread
    kCategorySequenceLocked = 4,   // kind 3 with its changes serialised
    kCategoryAllowYield = 5,       // jobs may yield and are called again until they report completion
    kCategoryAllowYieldLocked = 6, // kind 5 with its changes serialised
};

struct CategoryKindInfo
{
    std::uint8_t kind = kCategoryParallel;
};

// Only the graph's own category classes implement this interface.
class JobCategory : public I
{
public:
    // Stores a copy of the text; an empty text clears the name.
    virtual void SetName(std::string_view name) = 0;
    // Null when the category has no name.
    virtual const char* GetName() const = 0;
    // Swaps the fill and run lists; the new fill list starts empty.
    virtual void Flip() = 0;
    // 0, or 1 when the kind refuses. A null job is ignored by kinds 0, 1, 5 and 6; kinds 2, 3 and
    // 4 would store and call it, so callers must not add null jobs to them.
    virtual std::uint32_t AddJob(Job* job, JobArgument argument = 0) = 0;
    // Removes the first matching entry of the fill list: 0 when found, 1 when not. Kinds 0 and 1
    // match on the job alone, the others on job and argument; kind 2 always refuses.
    virtual std::uint32_t RemoveJob(Job* job, JobArgument argument = 0) = 0;
    // Empties the fill list (storage kept).
    virtual void ClearJobs() = 0;
    // Empties the fill list and frees its storage.
    virtual void ReleaseJobs() = 0;
    virtual void ReserveJobs(std::uint32_t count) = 0;
    // Called with the category as argument when the run list is finished; a nonzero result with
    // entries in the run list runs the list again in the same pass.
    virtual void SetRefill(Job* refill) = 0;
    // Jobs per chunk; 0 chooses from the job count and the number of threads in the pass.
    virtual void SetChunkSize(std::uint32_t size) = 0;
    // Arms the category for a pass: 1 when it has work, 0 when not. Called by the graph.
    virtual std::uint32_t Prepare() = 0;

private:
    friend class impl::Category;
    JobCategory() = default;
};

// Makes a category of the kind in info.kind. 0 with the category in `out` (the previous one
// released); 2 when it cannot be made (`out` then null); 3 for a kind above 6 and 5 while the
// library is not started (both with `out` released and cleared).
std::uint32_t CreateCategory(RefPtr<JobCategory>& out, const CategoryKindInfo& info);
} // namespace jobgraph
} // namespace me
} // namespace vorta
