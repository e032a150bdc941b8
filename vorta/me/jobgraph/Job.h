#pragma once
// The job graph's unit of work: an object with one Execute operation and an argument, and the
// sequence that runs a list of them in order on one thread.
#include "vorta/system/base/HeapAllocator.h"

#include <cstdint>
#include <vector>

namespace vorta
{
namespace me
{
namespace jobgraph
{
// Wide enough for a pointer: chunk runners, yielding jobs and refill callbacks receive addresses
// through it.
using JobArgument = std::uintptr_t;

class Job
{
public:
    virtual ~Job() = default;
    // The result is ignored for ordinary jobs; refill callbacks and yielding jobs give it meaning.
    virtual std::uint32_t Execute(JobArgument argument) = 0;
};

struct JobEntry
{
    Job* job = nullptr;
    JobArgument argument = 0;
};

// Job lists live on the container heap like every framework array.
using JobList = std::vector<JobEntry, base::impl::HeapAllocator<JobEntry, 2>>;

// Runs its entries in list order on the calling thread. The jobs are not owned.
class JobSequence : public Job
{
public:
    JobSequence() = default;
    ~JobSequence() override = default;

    std::uint32_t Execute(JobArgument argument) override;

    JobList& GetList() { return m_list; }
    const JobList& GetList() const { return m_list; }

private:
    JobList m_list;
};
} // namespace jobgraph
} // namespace me
} // namespace vorta
