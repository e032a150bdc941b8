#pragma once
// The game dispatcher's implementation and the job-graph jobs that run its members.
#include "vorta/game/dispatcher/Dispatcher.h"
#include "vorta/game/name/Name.h"
#include "vorta/jobgraph/jobqueue/JobQueue.h"
#include "vorta/me/jobgraph/JobGraph.h"
#include "vorta/system/base/HeapAllocator.h"
#include "vorta/system/thread/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

namespace vorta
{
namespace game
{
namespace impl
{
template <typename T> using HeapVector = std::vector<T, base::impl::HeapAllocator<T, 2>>;
template <typename K, typename V>
using HeapMap = std::map<K, V, std::less<K>, base::impl::HeapAllocator<std::pair<const K, V>, 2>>;

// The job-graph job of one listener registration.
class JobExecListener final : public me::jobgraph::Job
{
public:
    JobExecListener(Listener* listener, std::uint32_t bits, RefPtr<I> data)
        : m_listener(listener), m_bits(bits), m_data(std::move(data))
    {
    }
    // Deletes the cursors and the listener.
    ~JobExecListener() override { Release(); }

    std::uint32_t Execute(me::jobgraph::JobArgument argument) override;

    // Deletes the four cursors and the listener and clears them.
    void Release();
    // Forgets the listener without deleting it (another registration still holds it).
    void DetachListener() { m_listener = nullptr; }

    Listener* GetListener() const { return m_listener; }
    std::uint32_t GetBits() const { return m_bits; }

    InputQueue* reader = nullptr;
    OutputQueue* writer = nullptr;
    InputQueue* inReader = nullptr;   // only when the read queue is not "IN"
    OutputQueue* outWriter = nullptr; // only when the write queue is not "OUT"

private:
    // False when the listener asked to stop.
    bool Deliver(InputQueue& queue, const Context& context);

    Listener* m_listener;
    std::uint32_t m_bits;
    RefPtr<I> m_data;
};

// The job-graph job of one job registration.
class JobExecJob final : public me::jobgraph::Job
{
public:
    JobExecJob(game::Job* job, const Context* context) : m_job(job), m_context(context) {}
    ~JobExecJob() override { game::Delete(m_job); }

    std::uint32_t Execute(me::jobgraph::JobArgument) override
    {
        if (m_job != nullptr)
            m_job->Execute(*m_context);
        return 0;
    }
    game::Job* GetJob() const { return m_job; }
    void DetachJob() { m_job = nullptr; }

private:
    game::Job* m_job;
    const Context* m_context;
};

// Runs a task handed to RunTask on a job-queue worker and drops the reference it came with.
class ExecTaskJob final : public jobgraph::jobqueue::Job
{
public:
    void Execute(jobgraph::jobqueue::RunRecord* record) override;
};

class DispatcherImpl final : public Dispatcher
{
public:
    DispatcherImpl();
    ~DispatcherImpl() override;

    // Construction from the rows: 0, or the code of what failed.
    Result Build(const CategoryRows& rows, const DispatcherSettings& settings);

    void RequestShutdown() override;
    void Tick(const Context& contextTemplate) override;
    bool IsActive() const override;
    void AddListenerWithData(Listener* listener, TextRef category, std::uint32_t bits,
                             const RefPtr<I>& data) override;
    void AddListener(Listener* listener, TextRef category, std::uint32_t bits) override;
    void RemoveListenersByBits(std::uint32_t value, std::uint32_t mask) override;
    void RemoveListener(Listener* listener, std::uint32_t bits) override;
    void AddJobAt(Job* job, std::int32_t phaseKey) override;
    void AddJob(Job* job, TextRef phase) override;
    void RemoveJob(Job* job) override;
    void RemoveJobAt(Job* job, std::int32_t phaseKey) override;
    void RemoveJobFrom(Job* job, TextRef phase) override;
    void RunTask(Task* task) override;
    void SetWorkerLimit(std::int32_t workers) override;

    // Inspection for tests and tools.
    std::uint32_t GetListenerCount() const;
    std::uint32_t GetJobCount() const;
    std::uint32_t GetCategoryCount() const { return static_cast<std::uint32_t>(m_categories.size()); }
    me::jobgraph::JobGraph* GetJobGraph() const { return m_graph.Get(); }
    Queue* FindQueue(TextRef name) const;
    // The job-graph category of a category or phase name; null when there is none.
    me::jobgraph::JobCategory* FindCategory(TextRef name) const;

private:
    enum RequestType : std::uint32_t
    {
        kAddListener = 1,
        kRemoveListener = 2,
        kRemoveListenersByBits = 3,
        kAddJob = 4,
        kRemoveJob = 5,
        kRemoveJobAt = 6,
        kRemoveEverything = 7,
    };

    struct Request
    {
        explicit Request(RequestType t) : type(t) {}

        RequestType type;
        void* object = nullptr;  // runner (adds) or member (removes)
        std::uint32_t bits = 0;  // listener bits, or the value for removal by bits
        std::uint32_t mask = 0;  // removal by bits
        std::int32_t key = 0;    // phase key
        std::int32_t index = -1; // category index of a job
        bool permanent = false;
        Name name; // category of a listener
    };

    struct CategoryDefinition
    {
        Name readQueue;
        Name writeQueue;
    };

    struct CategoryEntry
    {
        RefPtr<me::jobgraph::JobCategory> category;
        std::uint32_t flags;
    };

    struct ListenerEntry
    {
        JobExecListener* runner;
        std::int32_t category;
        Listener* listener;
        std::uint32_t bits;
    };

    struct JobListEntry
    {
        JobExecJob* runner;
        std::int32_t category;
        Job* job;
        std::int32_t key;
    };

    Queue* GetOrMakeQueue(const Name& name, Result& status);
    // Phase key of a phase name: -2, -3, a slot, or 0x7FFFFFFF when the name is no phase.
    std::int32_t PhaseKeyOf(TextRef phase) const;
    // Category index of a phase key, or -1.
    std::int32_t CategoryOfPhaseKey(std::int32_t key) const;

    // Appends under the lock; false when refused (shutdown for adds, or no memory).
    bool Enqueue(Request&& request, bool isAdd);
    void QueueListener(JobExecListener* runner, TextRef category);

    void ApplyRequests();
    void ApplyOne(Request& request);
    void ApplyAddListener(Request& request);
    void RemoveListenerAt(std::size_t index);
    void RemoveJobAtIndex(std::size_t index);
    void RemoveEverything();
    void UpdateActive();

    // Whether a member is held by a registration other than `runner` (listed, or pending).
    bool ListenerHeldElsewhere(const Listener* listener, const void* runner) const;
    bool JobHeldElsewhere(const Job* job, const void* runner) const;
    void DisposeListenerRunner(JobExecListener* runner);
    void DisposeJobRunner(JobExecJob* runner);

    void ReleaseGraph();

    HeapMap<Name, CategoryDefinition> m_definitions;
    HeapMap<Name, RefPtr<impl::Queue>> m_queues;
    impl::Queue* m_in = nullptr;
    impl::Queue* m_out = nullptr;
    Context m_template;

    std::atomic<std::int32_t> m_shutdown{0};
    std::atomic<std::int32_t> m_active{0};
    std::atomic<std::int32_t> m_activeNext{0};
    std::uint32_t m_permanentAdded = 0;
    std::atomic<std::int32_t> m_workerLimit{-1};

    mutable CriticalSection m_requestSection;
    HeapVector<Request> m_requests[2];
    std::uint32_t m_fillIndex = 0;
    // While requests are applied: the vector and the position, so that pending ones are seen.
    const HeapVector<Request>* m_applying = nullptr;
    std::size_t m_applyPosition = 0;

    RefPtr<me::jobgraph::JobGraph> m_graph;
    HeapVector<CategoryEntry> m_categories;
    HeapMap<Name, std::int32_t> m_categoryIndex;
    HeapMap<Name, std::int32_t> m_phaseKeys;
    HeapVector<std::int32_t> m_phaseSlots;
    std::int32_t m_startIndex = 0;
    std::int32_t m_lastIndex = 1;
    // Fixed once built: read by adds on any thread, while the category vector goes at shutdown.
    std::uint32_t m_categoryCount = 0;
    HeapVector<std::uint32_t> m_categoryFlags;

    RefPtr<jobgraph::jobqueue::JobQueue> m_jobQueue;
    ExecTaskJob* m_taskRunner = nullptr;

    HeapVector<ListenerEntry> m_listeners;
    HeapVector<JobListEntry> m_jobs;
    // Permanent jobs are never listed; their runners are kept only so that shutdown frees them.
    HeapVector<JobExecJob*> m_permanentJobs;
    Context m_jobContext;
};
} // namespace impl
} // namespace game
} // namespace vorta
