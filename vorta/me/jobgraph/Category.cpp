#include "vorta/me/jobgraph/impl/Category.h"
#include "vorta/me/jobgraph/JobCategory.h"
#include "vorta/me/jobgraph/Library.h"
#include "vorta/system/thread/CriticalSection.h"
#include "vorta/system/thread/Thread.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace vorta
{
namespace me
{
namespace jobgraph
{
namespace
{
std::atomic<std::int32_t> g_failCountdown{-1};
std::atomic<std::int32_t> g_startCount{0};

// Which entries a chunk covers. Kept per thread, so handing out a chunk allocates nothing.
struct ChunkDescriptor
{
    const JobEntry* first;
    std::uint32_t count;
};
thread_local ChunkDescriptor t_chunk{nullptr, 0};

// Runs the entries a chunk descriptor names, in order.
class MJob final : public Job
{
public:
    std::uint32_t Execute(JobArgument argument) override
    {
        // Copied first: a job of the chunk may run other chunks on this thread (RunCategory from a
        // job), which refills the same per-thread descriptor.
        const auto* descriptor = reinterpret_cast<const ChunkDescriptor*>(argument);
        const JobEntry* const first = descriptor->first;
        const std::uint32_t count = descriptor->count;
        for (std::uint32_t i = 0; i < count; ++i)
            first[i].job->Execute(first[i].argument);
        return 0;
    }
};
MJob g_chunkRunner;

bool Append(JobList& list, Job* job, JobArgument argument)
{
    try
    {
        list.push_back(JobEntry{job, argument});
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void Reserve(JobList& list, std::uint32_t count)
{
    try
    {
        list.reserve(count);
    }
    catch (...)
    {
        // A failed reservation leaves the list as it was; growth later reports its own failure.
    }
}

void FreeList(JobList& list)
{
    JobList().swap(list);
}

// Kind 3: one sequence is the category's only entry, so the whole list runs on one thread.
class CategorySequence : public impl::Category
{
public:
    CategorySequence()
    {
        Reserve(m_sequence.GetList(), 32);
        if (Category::AddJob(&m_sequence, 0) != result::kOk)
            throw std::bad_alloc();
    }

    std::uint32_t AddJob(Job* job, JobArgument argument) override
    {
        return Append(m_sequence.GetList(), job, argument) ? result::kOk : result::kOutOfMemory;
    }
    std::uint32_t RemoveJob(Job* job, JobArgument argument) override
    {
        JobList& list = m_sequence.GetList();
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const JobEntry& e) { return e.job == job && e.argument == argument; });
        if (it == list.end())
            return result::kRefused;
        list.erase(it);
        return result::kOk;
    }
    void ClearJobs() override { m_sequence.GetList().clear(); }
    void ReleaseJobs() override { FreeList(m_sequence.GetList()); }
    void ReserveJobs(std::uint32_t count) override { Reserve(m_sequence.GetList(), count); }

private:
    JobSequence m_sequence;
};

// Kind 2: jobs posted from any thread, even during a pass, run once at the next pass.
class CategorySync : public impl::Category
{
public:
    class SyncJob final : public Job
    {
    public:
        std::uint32_t Post(Job* job, JobArgument argument)
        {
            ScopedLock lock(m_section);
            return Append(m_posting->GetList(), job, argument) ? result::kOk : result::kOutOfMemory;
        }

        std::uint32_t Execute(JobArgument) override
        {
            JobSequence* previous;
            {
                ScopedLock lock(m_section);
                previous = m_posting;
                m_index ^= 1;
                m_posting = &m_sequences[m_index];
            }
            previous->Execute(0);
            FreeList(previous->GetList());
            return 0;
        }

    private:
        CriticalSection m_section;
        JobSequence m_sequences[2];
        JobSequence* m_posting = &m_sequences[0];
        std::uint8_t m_index = 0;
    };

    CategorySync()
    {
        if (Category::AddJob(&m_sync, 0) != result::kOk)
            throw std::bad_alloc();
    }

    std::uint32_t AddJob(Job* job, JobArgument argument) override { return m_sync.Post(job, argument); }
    std::uint32_t RemoveJob(Job*, JobArgument) override { return result::kRefused; }
    void Flip() override {}
    void ClearJobs() override {}

private:
    SyncJob m_sync;
};

// Kinds 5 and 6: a job that returns nonzero has yielded and is called again in a later run over
// the list, until it returns 0.
class CategoryAllowYield : public impl::Category
{
public:
    class JobYield final : public Job
    {
    public:
        JobYield(Job* job, JobArgument argument) : m_job(job), m_argument(argument) {}

        // The argument is the category's count of unfinished yielding jobs.
        std::uint32_t Execute(JobArgument argument) override
        {
            if (m_finished.load(std::memory_order_acquire) != 0)
                return 0;
            if (m_job->Execute(m_argument) == 0)
            {
                m_finished.store(1, std::memory_order_release);
                reinterpret_cast<std::atomic<std::int32_t>*>(argument)->fetch_sub(1,
                                                                                  std::memory_order_acq_rel);
            }
            return 0;
        }

        bool Matches(Job* job, JobArgument argument) const { return m_job == job && m_argument == argument; }
        void Rearm() { m_finished.store(0, std::memory_order_release); }

    private:
        Job* m_job;
        JobArgument m_argument;
        std::atomic<std::int32_t> m_finished{0};
    };

    // The built-in refill: runs the list again while yielding jobs are unfinished, then asks the
    // user's epilog whether they all start over.
    class JobYieldEpilog final : public Job
    {
    public:
        explicit JobYieldEpilog(CategoryAllowYield* owner) : m_owner(owner) {}
        std::uint32_t Execute(JobArgument argument) override
        {
            if (m_owner->m_unfinished.load(std::memory_order_acquire) > 0)
                return 1;
            if (m_owner->m_userEpilog == nullptr)
                return 0;
            const std::uint32_t again = m_owner->m_userEpilog->Execute(argument);
            if (again != 0)
                m_owner->RearmRunList();
            return again;
        }

    private:
        CategoryAllowYield* m_owner;
    };

    CategoryAllowYield() : m_epilog(this) { SetRefillDirect(&m_epilog); }
    ~CategoryAllowYield() override { DeleteOwned(); }

    std::uint32_t AddJob(Job* job, JobArgument argument) override
    {
        if (job == nullptr)
            return result::kOk;
        JobYield* yield = impl::NewOnHeap<JobYield>(heap::kDefaultHeap, job, argument);
        if (yield == nullptr)
            return result::kOutOfMemory;
        try
        {
            m_owned.push_back(yield);
        }
        catch (...)
        {
            delete yield;
            return result::kOutOfMemory;
        }
        if (!Append(FillList(), yield, reinterpret_cast<JobArgument>(&m_unfinished)))
        {
            m_owned.pop_back();
            delete yield;
            return result::kOutOfMemory;
        }
        return result::kOk;
    }

    std::uint32_t RemoveJob(Job* job, JobArgument argument) override
    {
        auto owned = std::find_if(m_owned.begin(), m_owned.end(),
                                  [&](const JobYield* y) { return y->Matches(job, argument); });
        if (owned == m_owned.end())
            return result::kRefused;
        JobYield* yield = *owned;
        m_owned.erase(owned);
        const bool found = Erase(FillList(), yield);
        // A flipped category may still run the other list: never leave it a deleted job.
        if (&RunList() != &FillList())
            Erase(RunList(), yield);
        delete yield;
        return found ? result::kOk : result::kRefused;
    }

    void ClearJobs() override
    {
        FillList().clear();
        if (&RunList() != &FillList())
            RunList().clear();
        DeleteOwned();
    }

    void SetRefill(Job* refill) override { m_userEpilog = refill; }

    std::uint32_t Prepare() override
    {
        RearmRunList();
        return Category::Prepare();
    }

private:
    static bool Erase(JobList& list, const Job* job)
    {
        auto it = std::find_if(list.begin(), list.end(), [&](const JobEntry& e) { return e.job == job; });
        if (it == list.end())
            return false;
        list.erase(it);
        return true;
    }

    // Counts what the run list holds rather than every owned job: a job outside the run list
    // would never finish and the list would be run again for ever.
    void RearmRunList()
    {
        const JobList& run = RunList();
        for (const JobEntry& entry : run)
            static_cast<JobYield*>(entry.job)->Rearm();
        m_unfinished.store(static_cast<std::int32_t>(run.size()), std::memory_order_release);
    }

    void DeleteOwned()
    {
        for (JobYield* yield : m_owned)
            delete yield;
        m_owned.clear();
    }

    std::vector<JobYield*, base::impl::HeapAllocator<JobYield*, 2>> m_owned;
    Job* m_userEpilog = nullptr;
    std::atomic<std::int32_t> m_unfinished{0};
    JobYieldEpilog m_epilog;
};

// Kinds 1, 4 and 6: the changing operations of X run under a lock of their own. The pass, Flip,
// Prepare and the name are not locked.
template <typename X> class CategoryTS final : public X
{
public:
    std::uint32_t AddJob(Job* job, JobArgument argument) override
    {
        ScopedLock lock(m_section);
        return X::AddJob(job, argument);
    }
    std::uint32_t RemoveJob(Job* job, JobArgument argument) override
    {
        ScopedLock lock(m_section);
        return X::RemoveJob(job, argument);
    }
    void ClearJobs() override
    {
        ScopedLock lock(m_section);
        X::ClearJobs();
    }
    void ReleaseJobs() override
    {
        ScopedLock lock(m_section);
        X::ReleaseJobs();
    }
    void ReserveJobs(std::uint32_t count) override
    {
        ScopedLock lock(m_section);
        X::ReserveJobs(count);
    }
    void SetRefill(Job* refill) override
    {
        ScopedLock lock(m_section);
        X::SetRefill(refill);
    }
    void SetChunkSize(std::uint32_t size) override
    {
        ScopedLock lock(m_section);
        X::SetChunkSize(size);
    }

private:
    CriticalSection m_section;
};
} // namespace

std::uint32_t JobSequence::Execute(JobArgument)
{
    for (const JobEntry& entry : m_list)
        entry.job->Execute(entry.argument);
    return 0;
}

namespace impl
{
void* AllocateBlock(heap::HeapId id, std::size_t size, std::size_t alignment)
{
    std::int32_t countdown = g_failCountdown.load(std::memory_order_acquire);
    while (countdown >= 0)
    {
        if (g_failCountdown.compare_exchange_weak(countdown, countdown - 1, std::memory_order_acq_rel))
        {
            if (countdown == 0)
                return nullptr;
            break;
        }
    }
    return heap::Allocate(id, size, alignment);
}

void SetAllocationFailureCountdown(std::int32_t countdown)
{
    g_failCountdown.store(countdown, std::memory_order_release);
}

Category::Category() : m_fill(&m_lists[0]), m_run(&m_lists[0])
{
    m_lists[0].reserve(32);
    m_lists[1].reserve(32);
}

Category::~Category()
{
    SetName(std::string_view());
}

void Category::SetName(std::string_view name)
{
    if (m_name != nullptr)
    {
        heap::Free(heap::kDefaultHeap, m_name);
        m_name = nullptr;
    }
    if (name.empty())
        return;
    auto* copy = static_cast<char*>(AllocateBlock(heap::kDefaultHeap, name.size() + 1, 1));
    if (copy == nullptr)
        return;
    std::memcpy(copy, name.data(), name.size());
    copy[name.size()] = '\0';
    m_name = copy;
}

void Category::Flip()
{
    m_fillIndex ^= 1;
    m_run = m_fill;
    m_fill = &m_lists[m_fillIndex];
    m_fill->clear();
}

std::uint32_t Category::AddJob(Job* job, JobArgument argument)
{
    if (job == nullptr)
        return result::kOk;
    return Append(*m_fill, job, argument) ? result::kOk : result::kOutOfMemory;
}

std::uint32_t Category::RemoveJob(Job* job, JobArgument)
{
    if (job == nullptr)
        return result::kOk;
    auto it = std::find_if(m_fill->begin(), m_fill->end(), [&](const JobEntry& e) { return e.job == job; });
    if (it == m_fill->end())
        return result::kRefused;
    m_fill->erase(it);
    return result::kOk;
}

void Category::ClearJobs()
{
    m_fill->clear();
}

void Category::ReleaseJobs()
{
    FreeList(*m_fill);
}

void Category::ReserveJobs(std::uint32_t count)
{
    Reserve(*m_fill, count);
}

void Category::SetRefill(Job* refill)
{
    m_refill = refill;
}

void Category::SetChunkSize(std::uint32_t size)
{
    m_fixedChunkSize = size;
}

std::uint32_t Category::Prepare()
{
    if (m_run->empty() && m_refill != nullptr)
    {
        if (Refill())
            return 1;
        m_remainingChunks.store(0, std::memory_order_release);
        m_outstandingChunks.store(0, std::memory_order_release);
        return 0;
    }
    return Arm() ? 1 : 0;
}

bool Category::Arm()
{
    const std::size_t count = m_run->size();
    if (count == 0)
    {
        m_jobCount.store(0, std::memory_order_relaxed);
        m_outstandingChunks.store(0, std::memory_order_release);
        m_remainingChunks.store(0, std::memory_order_release);
        return false;
    }
    const auto n = static_cast<std::uint32_t>(count);
    std::uint32_t size = m_fixedChunkSize;
    if (size == 0)
    {
        const std::uint32_t workers = passWorkerCount;
        if (workers > 1)
            size = std::min<std::uint32_t>((n + 2 * workers - 1) / (2 * workers), 16);
        else
            size = n;
    }
    const auto chunks = static_cast<std::int32_t>((n + size - 1) / size);
    m_runBase = m_run->data();
    m_passChunkSize = size;
    m_jobCount.store(static_cast<std::int32_t>(n), std::memory_order_relaxed);
    m_outstandingChunks.store(chunks, std::memory_order_release);
    // Published last: a thread that takes a chunk sees the fields above.
    m_remainingChunks.store(chunks, std::memory_order_release);
    return true;
}

bool Category::Refill()
{
    if (m_refill->Execute(reinterpret_cast<JobArgument>(this)) == 0)
        return false;
    return Arm();
}

bool Category::TakeChunk(JobEntry& out)
{
    std::int32_t remaining = m_remainingChunks.load(std::memory_order_acquire);
    do
    {
        if (remaining <= 0)
            return false;
    } while (!m_remainingChunks.compare_exchange_weak(remaining, remaining - 1, std::memory_order_acq_rel,
                                                      std::memory_order_acquire));
    const auto index = static_cast<std::uint32_t>(remaining - 1);
    const std::uint32_t size = m_passChunkSize;
    if (size == 1)
    {
        out = m_runBase[index];
        return true;
    }
    const auto n = static_cast<std::uint32_t>(m_jobCount.load(std::memory_order_relaxed));
    const std::uint32_t first = index * size;
    const std::uint32_t count = n < first + size ? n - first : size;
    t_chunk = ChunkDescriptor{m_runBase + first, count};
    out = JobEntry{&g_chunkRunner, reinterpret_cast<JobArgument>(&t_chunk)};
    return true;
}

Category::Report Category::ReportChunks(std::int32_t executed)
{
    if (m_outstandingChunks.fetch_sub(executed, std::memory_order_acq_rel) != executed)
        return Report::Running;
    if (m_refill != nullptr && Refill())
        return Report::Refilled;
    return Report::Complete;
}
} // namespace impl

std::uint32_t CreateCategory(RefPtr<JobCategory>& out, const CategoryKindInfo& info)
{
    if (IsStarted() == 0)
    {
        out = nullptr;
        return result::kNotStarted;
    }
    impl::Category* made = nullptr;
    switch (info.kind)
    {
    case kCategoryParallel:
        made = impl::NewOnHeap<impl::Category>(heap::kDefaultHeap);
        break;
    case kCategoryParallelLocked:
        made = impl::NewOnHeap<CategoryTS<impl::Category>>(heap::kDefaultHeap);
        break;
    case kCategorySync:
        made = impl::NewOnHeap<CategorySync>(heap::kDefaultHeap);
        break;
    case kCategorySequence:
        made = impl::NewOnHeap<CategorySequence>(heap::kDefaultHeap);
        break;
    case kCategorySequenceLocked:
        made = impl::NewOnHeap<CategoryTS<CategorySequence>>(heap::kDefaultHeap);
        break;
    case kCategoryAllowYield:
        made = impl::NewOnHeap<CategoryAllowYield>(heap::kDefaultHeap);
        break;
    case kCategoryAllowYieldLocked:
        made = impl::NewOnHeap<CategoryTS<CategoryAllowYield>>(heap::kDefaultHeap);
        break;
    default:
        out = nullptr;
        return result::kInvalidKind;
    }
    if (made == nullptr)
    {
        out = nullptr;
        return result::kOutOfMemory;
    }
    out = RefPtr<JobCategory>(made);
    return result::kOk;
}

vorta::Result Initialize()
{
    if (g_startCount.fetch_add(1, std::memory_order_acq_rel) > 0)
        return vorta::result::kAlreadyStarted;
    thread::Initialize();
    return vorta::result::kOk;
}

vorta::Result Finalize()
{
    std::int32_t count = g_startCount.load(std::memory_order_acquire);
    do
    {
        if (count <= 0)
            return vorta::result::kNotStarted;
    } while (!g_startCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
    if (count == 1)
        thread::Finalize();
    return vorta::result::kOk;
}

std::int32_t IsStarted()
{
    return g_startCount.load(std::memory_order_acquire);
}
} // namespace jobgraph
} // namespace me
} // namespace vorta
