#include "vorta/me/jobgraph/JobGraph.h"

#include "platform/Thread.h"
#include "vorta/me/jobgraph/impl/Category.h"
#include "vorta/system/thread/CriticalSection.h"
#include "vorta/system/thread/Event.h"
#include "vorta/system/thread/Semaphore.h"
#include "vorta/system/thread/Thread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <unordered_map>

namespace vorta
{
namespace me
{
namespace jobgraph
{
namespace
{
constexpr const char* kSyncWorkerName = "JobGraph::worker";
constexpr const char* kAsyncWorkerName = "JobGraph::asyncWorker";
// Fruitless walks a worker answers with a yield before it sleeps on the progress event.
constexpr std::int32_t kSpinWalks = 50;
// A sleeping participant looks again after this long even without a signal.
constexpr std::uint32_t kProgressWaitMs = 2;
constexpr std::uint32_t kPoolBlockNodes = 32;

std::atomic<impl::AffinityQuery> g_affinityQuery{nullptr};

std::uint64_t QueryProcessAffinity()
{
    const impl::AffinityQuery query = g_affinityQuery.load(std::memory_order_acquire);
    return query != nullptr ? query() : platform::ProcessAffinityMask();
}

impl::Category* AsCategory(const RefPtr<JobCategory>& category)
{
    // Every JobCategory is an impl::Category: the interface can only be derived through it.
    return static_cast<impl::Category*>(category.Get());
}

struct ReadyNode
{
    std::atomic<impl::Category*> category{nullptr};
    ReadyNode* next = nullptr;
};

// Nodes for categories made ready outside the graph's own array, in blocks of 32 from heap 1.
// Nodes are never given back one by one: every block goes at the end of an execution.
class NodePool
{
public:
    ~NodePool() { FreeAll(); }

    ReadyNode* Take()
    {
        if (m_head == nullptr || m_head->used == kPoolBlockNodes)
        {
            Block* block = impl::NewOnHeap<Block>(heap::kDefaultHeap);
            if (block == nullptr)
                return nullptr;
            block->next = m_head;
            m_head = block;
        }
        ReadyNode* node = &m_head->nodes[m_head->used++];
        node->category.store(nullptr, std::memory_order_relaxed);
        node->next = nullptr;
        return node;
    }

    void FreeAll()
    {
        while (Block* block = m_head)
        {
            m_head = block->next;
            block->~Block();
            heap::Free(heap::kDefaultHeap, block);
        }
    }

private:
    struct Block
    {
        Block* next = nullptr;
        std::uint32_t used = 0;
        std::array<ReadyNode, kPoolBlockNodes> nodes;
    };
    Block* m_head = nullptr;
};

class JobGraphImpl;

class Worker : public thread::Thread
{
public:
    explicit Worker(JobGraphImpl* graph) : m_graph(graph) {}

    Worker* next = nullptr;
    bool running = false;

protected:
    JobGraphImpl* m_graph;
};

class SyncWorker final : public Worker
{
public:
    using Worker::Worker;
    std::uint64_t Run() override;

    std::int32_t spinCount = 0;
};

class AsyncWorker final : public Worker
{
public:
    using Worker::Worker;
    std::uint64_t Run() override;
};

// Calls the creator's thread start and end functions on every synchronous worker. Part of the
// graph, so the threads' Delete leaves it alone.
class WorkerSetupFunctionCallback final : public thread::Callback
{
public:
    void Delete() override {}
    void OnStart(std::uint32_t) override
    {
        if (start != nullptr)
            start();
    }
    void OnEnd(std::uint32_t) override
    {
        if (end != nullptr)
            end();
    }

    void (*start)() = nullptr;
    void (*end)() = nullptr;
};

// Sorts the lists that lead to `first` or `second` so that, when categories become ready
// together, first's branch is pushed last and so offered first. Entry classes: 3 is `first`, 1 is
// `second`, others take the class of their successor list; a list is 0 (leads to neither), 1 (only
// to second), 3 (only to first) or 2 (both).
class OrderClassifier
{
public:
    OrderClassifier(impl::Category* first, impl::Category* second) : m_first(first), m_second(second) {}

    int EntryClass(impl::Category* entry)
    {
        if (entry == m_first)
            return 3;
        if (entry == m_second)
            return 1;
        return SuccessorClass(entry);
    }

    int SuccessorClass(impl::Category* owner)
    {
        auto it = m_memo.find(owner);
        if (it != m_memo.end())
            return it->second < 0 ? 0 : it->second; // a cycle leads nowhere new
        m_memo[owner] = -1;
        const int cls = ListClass(owner->successors);
        m_memo[owner] = cls;
        return cls;
    }

    int ListClass(const impl::CategoryList& list)
    {
        bool has1 = false, has2 = false, has3 = false;
        for (impl::Category* entry : list)
        {
            const int cls = EntryClass(entry);
            has1 |= cls == 1;
            has2 |= cls == 2;
            has3 |= cls == 3;
        }
        if (has2 || (has1 && has3))
            return 2;
        return has1 ? 1 : (has3 ? 3 : 0);
    }

    void Regroup(impl::CategoryList& list)
    {
        std::vector<std::size_t> positions;
        std::vector<std::pair<int, impl::Category*>> relevant;
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const int cls = EntryClass(list[i]);
            if (cls != 0)
            {
                positions.push_back(i);
                relevant.emplace_back(cls, list[i]);
            }
        }
        std::stable_sort(relevant.begin(), relevant.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t k = 0; k < positions.size(); ++k)
            list[positions[k]] = relevant[k].second;
        for (const auto& [cls, entry] : relevant)
        {
            if (m_regrouped.count(entry) != 0 || SuccessorClass(entry) == 0)
                continue;
            m_regrouped[entry] = true;
            Regroup(entry->successors);
        }
    }

private:
    impl::Category* m_first;
    impl::Category* m_second;
    std::unordered_map<impl::Category*, int> m_memo;
    std::unordered_map<impl::Category*, bool> m_regrouped;
};

class JobGraphImpl final : public JobGraph
{
public:
    JobGraphImpl() = default;
    ~JobGraphImpl() override;

    bool IsWhole() const
    {
        return m_idle.IsCreated() && m_start.IsCreated() && m_async.IsCreated() && m_progress.IsCreated();
    }

    std::uint32_t Start(const WorkerThreadInfo* sync, const WorkerThreadInfo* async) override;
    std::uint32_t ExecuteWith(std::uint32_t workers) override
    {
        return ExecuteInternal(std::min(workers, m_syncRunning));
    }
    std::uint32_t Execute() override { return ExecuteInternal(m_syncRunning); }
    std::uint32_t IsBusy(std::uint8_t* busy) override
    {
        if (busy != nullptr)
            *busy = m_active.load(std::memory_order_acquire) != 0 ? 1 : 0;
        return result::kOk;
    }
    vorta::Result Wait(std::uint32_t* out) override
    {
        if (out != nullptr)
            *out = 0;
        const vorta::Result waited = m_idle.Acquire();
        if (waited == vorta::result::kOk)
            m_idle.Release();
        return waited;
    }
    std::uint32_t AddCategory(const RefPtr<JobCategory>& category) override;
    std::uint32_t AddDependency(const RefPtr<JobCategory>& first, const RefPtr<JobCategory>& then) override;
    std::uint32_t SetOrder(const RefPtr<JobCategory>& first, const RefPtr<JobCategory>& second) override;
    std::uint32_t RemoveAllCategories() override;
    std::uint32_t RunAsync(Job* job, JobArgument argument) override;
    std::uint32_t RunCategoryWith(std::uint32_t workers, const RefPtr<JobCategory>& category) override
    {
        m_workersToUse = std::min(workers, m_syncRunning);
        return RunCategoryInternal(category);
    }
    std::uint32_t RunCategory(const RefPtr<JobCategory>& category) override
    {
        return RunCategoryInternal(category);
    }
    std::uint32_t GetWorkerCount(std::uint32_t* count) override
    {
        if (count != nullptr)
            *count = m_workersToUse;
        return result::kOk;
    }
    std::uint32_t GetAsyncWorkerCount(std::uint32_t* count) override
    {
        if (count != nullptr)
            *count = m_asyncCount;
        return result::kOk;
    }

    bool AddSyncWorker()
    {
        auto* worker = impl::NewOnHeap<SyncWorker>(heap::kDefaultHeap, this);
        if (worker == nullptr)
            return false;
        worker->next = m_syncHead;
        m_syncHead = worker;
        ++m_syncCount;
        m_workersToUse = m_syncCount;
        return true;
    }
    bool AddAsyncWorker()
    {
        auto* worker = impl::NewOnHeap<AsyncWorker>(heap::kDefaultHeap, this);
        if (worker == nullptr)
            return false;
        worker->next = m_asyncHead;
        m_asyncHead = worker;
        ++m_asyncCount;
        return true;
    }

    // One pass over the ready list. True when the execution was seen complete; the calling thread
    // has then left it.
    bool Walk(SyncWorker* worker);
    void RunSync(SyncWorker* worker);
    void RunAsyncWorker();

private:
    std::uint32_t ExecuteInternal(std::uint32_t workers);
    std::uint32_t RunCategoryInternal(const RefPtr<JobCategory>& category);
    bool ResizeReadyNodes(std::uint32_t count);
    bool ApplyOrder(impl::Category* first, impl::Category* second);
    ReadyNode* NextReadyNode();
    ReadyNode* TakePoolNode();
    void Push(ReadyNode* node);
    void MakeReady(impl::Category* category);
    void CompleteAtOnce(impl::Category* category);
    void NotifySuccessors(impl::Category* category);
    bool TryJoin();
    void Leave(std::int32_t participants);
    void Finish();
    bool HasChunksOnOffer() const;
    void StartWorkers(Worker* head, const WorkerThreadInfo& info, std::uint64_t mask, const char* name,
                      thread::Callback* callback, std::uint32_t* running);

    Semaphore m_idle{1, Semaphore::kLargestMaximum};
    Semaphore m_start{0, Semaphore::kLargestMaximum};
    Semaphore m_async{0, Semaphore::kLargestMaximum};
    CriticalSection m_structureLock;
    CriticalSection m_asyncLock;
    CriticalSection m_retainedLock;
    CriticalSection m_runCategoryLock;
    std::deque<JobEntry, base::impl::HeapAllocator<JobEntry, 2>> m_asyncQueue;
    impl::CategoryList m_categories;
    // Order requests, each holding its two categories, applied again whenever edges change.
    std::vector<std::pair<impl::Category*, impl::Category*>,
                base::impl::HeapAllocator<std::pair<impl::Category*, impl::Category*>, 2>>
        m_orders;
    ReadyNode* m_readyNodes = nullptr;
    std::uint32_t m_readyNodeCount = 0;
    NodePool m_pool;
    impl::CategoryList m_retained;
    std::atomic<std::uint32_t> m_nextReadyIndex{0};
    std::atomic<std::int32_t> m_outstanding{0};
    std::atomic<ReadyNode*> m_readyHead{nullptr};
    SyncWorker* m_syncHead = nullptr;
    std::uint32_t m_syncCount = 0;
    std::uint32_t m_syncRunning = 0; // workers whose threads did start
    std::atomic<std::uint32_t> m_workersToUse{0};
    std::atomic<std::int32_t> m_active{0};
    AsyncWorker* m_asyncHead = nullptr;
    std::uint32_t m_asyncCount = 0;
    std::uint32_t m_asyncRunning = 0;
    std::atomic<std::int32_t> m_quit{0};
    bool m_changed = false;
    bool m_started = false;
    WorkerSetupFunctionCallback m_setup;
    Event m_progress;
    std::atomic<std::int32_t> m_blocked{0};
};

JobGraphImpl::~JobGraphImpl()
{
    if (m_started)
    {
        m_quit.store(1, std::memory_order_release);
        {
            ScopedLock lock(m_asyncLock);
            m_asyncQueue.clear();
        }
        if (m_asyncCount != 0)
            m_async.Release(m_asyncCount);
        if (m_syncCount != 0)
            m_start.Release(m_syncCount);
        for (Worker* w = m_asyncHead; w != nullptr; w = w->next)
            if (w->running)
                w->Join();
        for (Worker* w = m_syncHead; w != nullptr; w = w->next)
            if (w->running)
                w->Join();
    }
    while (Worker* w = m_asyncHead)
    {
        m_asyncHead = static_cast<AsyncWorker*>(w->next);
        w->Release();
    }
    while (Worker* w = m_syncHead)
    {
        m_syncHead = static_cast<SyncWorker*>(w->next);
        w->Release();
    }
    RemoveAllCategories();
    for (impl::Category* retained : m_retained)
        retained->Release();
    m_retained.clear();
    ResizeReadyNodes(0);
}

void JobGraphImpl::StartWorkers(Worker* head, const WorkerThreadInfo& info, std::uint64_t mask,
                                const char* name, thread::Callback* callback, std::uint32_t* running)
{
    std::uint32_t count = 0;
    for (Worker* w = head; w != nullptr; w = w->next)
        ++count;
    std::vector<std::uint64_t> masks(count);
    impl::AssignAffinities(mask, count, masks.data());
    std::uint32_t index = 0;
    for (Worker* w = head; w != nullptr; w = w->next, ++index)
    {
        thread::StartParameters parameters;
        parameters.name = name;
        parameters.affinityMask = masks[index];
        parameters.priority = info.priority != 0 ? info.priority : thread::kPriorityNormal;
        parameters.stackSize = info.stackSize;
        parameters.callback = callback;
        if (w->Start(parameters) == vorta::result::kOk)
        {
            w->running = true;
            ++*running;
        }
    }
}

std::uint32_t JobGraphImpl::Start(const WorkerThreadInfo* sync, const WorkerThreadInfo* async)
{
    if (m_started)
        return result::kRefused;
    m_started = true;
    if (sync != nullptr)
    {
        thread::Callback* callback = nullptr;
        if (sync->threadStart != nullptr || sync->threadEnd != nullptr)
        {
            m_setup.start = sync->threadStart;
            m_setup.end = sync->threadEnd;
            callback = &m_setup;
        }
        const std::uint64_t mask = sync->affinityMask != 0 ? sync->affinityMask : QueryProcessAffinity();
        StartWorkers(m_syncHead, *sync, mask, kSyncWorkerName, callback, &m_syncRunning);
    }
    if (async != nullptr)
        StartWorkers(m_asyncHead, *async, async->affinityMask, kAsyncWorkerName, nullptr, &m_asyncRunning);
    // Workers without a thread would never finish an execution they were counted in.
    m_workersToUse = std::min(m_workersToUse.load(), m_syncRunning);
    return result::kOk;
}

bool JobGraphImpl::ResizeReadyNodes(std::uint32_t count)
{
    ReadyNode* nodes = nullptr;
    if (count != 0)
    {
        nodes = static_cast<ReadyNode*>(
            impl::AllocateBlock(heap::kContainerHeap, sizeof(ReadyNode) * count, alignof(ReadyNode)));
        if (nodes == nullptr)
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            new (&nodes[i]) ReadyNode();
    }
    if (m_readyNodes != nullptr)
    {
        for (std::uint32_t i = 0; i < m_readyNodeCount; ++i)
            m_readyNodes[i].~ReadyNode();
        heap::Free(heap::kContainerHeap, m_readyNodes);
    }
    m_readyNodes = nodes;
    m_readyNodeCount = count;
    return true;
}

ReadyNode* JobGraphImpl::TakePoolNode()
{
    ScopedLock lock(m_retainedLock);
    return m_pool.Take();
}

ReadyNode* JobGraphImpl::NextReadyNode()
{
    const std::uint32_t index = m_nextReadyIndex.fetch_add(1, std::memory_order_acq_rel);
    if (index < m_readyNodeCount)
    {
        ReadyNode* node = &m_readyNodes[index];
        node->next = nullptr;
        return node;
    }
    return TakePoolNode();
}

void JobGraphImpl::Push(ReadyNode* node)
{
    ReadyNode* head = m_readyHead.load(std::memory_order_acquire);
    do
    {
        node->next = head;
    } while (
        !m_readyHead.compare_exchange_weak(head, node, std::memory_order_acq_rel, std::memory_order_acquire));
}

void JobGraphImpl::MakeReady(impl::Category* category)
{
    if (category->Prepare() == 0)
    {
        CompleteAtOnce(category);
        return;
    }
    ReadyNode* node = NextReadyNode();
    if (node == nullptr)
    {
        // No node to publish it through: run it here rather than lose it.
        JobEntry entry;
        std::int32_t executed = 0;
        for (;;)
        {
            while (category->TakeChunk(entry))
            {
                entry.job->Execute(entry.argument);
                ++executed;
            }
            if (executed == 0)
                continue;
            const impl::Category::Report report = category->ReportChunks(executed);
            executed = 0;
            if (report == impl::Category::Report::Complete)
                break;
        }
        CompleteAtOnce(category);
        return;
    }
    node->category.store(category, std::memory_order_release);
    Push(node);
    m_progress.Signal();
}

void JobGraphImpl::NotifySuccessors(impl::Category* category)
{
    for (impl::Category* successor : category->successors)
        if (successor->pendingPredecessors.fetch_sub(1, std::memory_order_acq_rel) == 1)
            MakeReady(successor);
}

void JobGraphImpl::CompleteAtOnce(impl::Category* category)
{
    NotifySuccessors(category);
    category->done.store(1, std::memory_order_release);
    m_outstanding.fetch_sub(1, std::memory_order_acq_rel);
}

bool JobGraphImpl::HasChunksOnOffer() const
{
    for (ReadyNode* node = m_readyHead.load(std::memory_order_acquire); node != nullptr; node = node->next)
    {
        impl::Category* category = node->category.load(std::memory_order_acquire);
        if (category != nullptr && category->GetRemainingChunks() > 0)
            return true;
    }
    return false;
}

bool JobGraphImpl::Walk(SyncWorker* worker)
{
restart:
    for (ReadyNode* node = m_readyHead.load(std::memory_order_acquire); node != nullptr; node = node->next)
    {
        impl::Category* category = node->category.load(std::memory_order_acquire);
        if (category == nullptr)
            continue;
        JobEntry entry;
        std::int32_t executed = 0;
        while (category->TakeChunk(entry))
        {
            entry.job->Execute(entry.argument);
            ++executed;
        }
        if (executed == 0)
            continue;
        if (worker != nullptr)
            worker->spinCount = 0;
        if (category->ReportChunks(executed) != impl::Category::Report::Complete)
        {
            m_progress.Signal();
            goto restart;
        }
        node->category.store(nullptr, std::memory_order_release);
        CompleteAtOnce(category);
        m_progress.Signal();
        goto restart;
    }
    if (m_outstanding.load(std::memory_order_acquire) != 0)
        return false;
    m_progress.Signal();
    Leave(1);
    return true;
}

void JobGraphImpl::Leave(std::int32_t participants)
{
    if (m_active.fetch_sub(participants, std::memory_order_acq_rel) == participants)
        Finish();
}

void JobGraphImpl::Finish()
{
    {
        ScopedLock lock(m_retainedLock);
        for (impl::Category* retained : m_retained)
            retained->Release();
        m_retained.clear();
        m_pool.FreeAll();
    }
    m_nextReadyIndex.store(0, std::memory_order_release);
    m_readyHead.store(nullptr, std::memory_order_release);
    m_idle.Release();
}

std::uint32_t JobGraphImpl::ExecuteInternal(std::uint32_t workers)
{
    if (!m_started)
        return result::kRefused;
    if (m_idle.Acquire() != vorta::result::kOk)
        return result::kRefused;
    {
        ScopedLock lock(m_structureLock);
        const auto count = static_cast<std::uint32_t>(m_categories.size());
        m_workersToUse = workers;
        if (count == 0)
        {
            m_idle.Release();
            return result::kOk;
        }
        if (m_changed)
        {
            // Edges added after an order request would otherwise undo it in their successor lists.
            for (const auto& [first, second] : m_orders)
                ApplyOrder(first, second);
            if (!ResizeReadyNodes(count))
            {
                m_idle.Release();
                return result::kOutOfMemory;
            }
            m_changed = false;
        }
        for (impl::Category* category : m_categories)
        {
            category->passWorkerCount = workers;
            category->pendingPredecessors.store(category->predecessorCount, std::memory_order_relaxed);
            category->done.store(0, std::memory_order_relaxed);
        }
        // The workers to wake, and this call's own hold until it has handed the execution over.
        m_active.store(static_cast<std::int32_t>(workers) + 1, std::memory_order_release);
        m_outstanding.fetch_add(static_cast<std::int32_t>(count), std::memory_order_acq_rel);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            impl::Category* category = m_categories[i];
            if (category->predecessorCount == 0)
                MakeReady(category);
        }
    }
    if (m_outstanding.load(std::memory_order_acquire) == 0)
    {
        Leave(static_cast<std::int32_t>(workers) + 1);
        return result::kOk;
    }
    if (workers == 0)
    {
        // No worker: this thread runs the whole graph and returns when it is done.
        std::int32_t spins = 0;
        while (!Walk(nullptr))
        {
            if (++spins < kSpinWalks)
                platform::Sleep(0);
            else
                m_progress.Wait(kProgressWaitMs);
        }
        return result::kOk;
    }
    m_start.Release(workers);
    Leave(1);
    return result::kOk;
}

bool JobGraphImpl::TryJoin()
{
    std::int32_t outstanding = m_outstanding.load(std::memory_order_acquire);
    while (outstanding != 0)
    {
        if (m_outstanding.compare_exchange_weak(outstanding, outstanding + 2, std::memory_order_acq_rel,
                                                std::memory_order_acquire))
        {
            m_active.fetch_add(1, std::memory_order_acq_rel);
            return true;
        }
    }
    return false;
}

std::uint32_t JobGraphImpl::RunCategoryInternal(const RefPtr<JobCategory>& reference)
{
    if (!m_started)
    {
        m_workersToUse = m_syncRunning;
        return result::kRefused;
    }
    impl::Category* category = AsCategory(reference);
    // A category with successors would release categories that are not part of this run.
    if (category == nullptr || !category->successors.empty())
        return result::kRefused;

    // Either join the execution in progress or own a new one. The lock is never held while waiting
    // for the graph to become idle: a job of the running execution may itself be on its way here.
    bool joined = false;
    for (;;)
    {
        m_runCategoryLock.Lock();
        joined = TryJoin();
        if (joined)
            break;
        if (m_idle.TryAcquire() == vorta::result::kOk)
        {
            m_outstanding.fetch_add(2, std::memory_order_acq_rel);
            break;
        }
        // An execution is being set up or wound down.
        m_runCategoryLock.Unlock();
        platform::Sleep(0);
    }
    const std::uint32_t workers = m_workersToUse;
    category->passWorkerCount = workers + 1;
    category->pendingPredecessors.store(category->predecessorCount, std::memory_order_relaxed);
    category->done.store(0, std::memory_order_release);

    ReadyNode* node = nullptr;
    {
        ScopedLock lock(m_retainedLock);
        try
        {
            m_retained.push_back(category);
            category->AddRef();
            node = m_pool.Take();
        }
        catch (...)
        {
            node = nullptr;
        }
    }
    if (node == nullptr || category->Prepare() == 0)
    {
        // Nothing to run: the category is complete at once, and this call lets go of the execution.
        category->done.store(1, std::memory_order_release);
        m_outstanding.fetch_sub(2, std::memory_order_acq_rel);
        m_runCategoryLock.Unlock();
        m_progress.Signal();
        if (joined)
            Leave(1);
        else
            Finish();
        return result::kOk;
    }
    node->category.store(category, std::memory_order_release);
    Push(node);
    m_progress.Signal();
    if (!joined)
        m_active.fetch_add(static_cast<std::int32_t>(workers) + 1, std::memory_order_acq_rel);
    m_runCategoryLock.Unlock();
    if (!joined && workers != 0)
        m_start.Release(workers);

    Walk(nullptr);
    while (category->done.load(std::memory_order_acquire) == 0)
    {
        platform::Sleep(0);
        Walk(nullptr);
    }
    category->ReleaseJobs();
    m_outstanding.fetch_sub(1, std::memory_order_acq_rel);
    m_progress.Signal();
    Leave(1);
    return result::kOk;
}

std::uint32_t JobGraphImpl::AddCategory(const RefPtr<JobCategory>& reference)
{
    impl::Category* category = AsCategory(reference);
    if (category == nullptr)
        return result::kRefused;
    ScopedLock lock(m_structureLock);
    try
    {
        m_categories.push_back(category);
    }
    catch (...)
    {
        return result::kOutOfMemory;
    }
    category->AddRef();
    m_changed = true;
    return result::kOk;
}

std::uint32_t JobGraphImpl::AddDependency(const RefPtr<JobCategory>& firstRef,
                                          const RefPtr<JobCategory>& thenRef)
{
    impl::Category* first = AsCategory(firstRef);
    impl::Category* then = AsCategory(thenRef);
    if (first == nullptr || then == nullptr || first == then)
        return result::kRefused;
    ScopedLock lock(m_structureLock);
    try
    {
        first->successors.push_back(then);
    }
    catch (...)
    {
        return result::kOutOfMemory;
    }
    ++then->predecessorCount;
    m_changed = true;
    return result::kOk;
}

std::uint32_t JobGraphImpl::SetOrder(const RefPtr<JobCategory>& firstRef,
                                     const RefPtr<JobCategory>& secondRef)
{
    impl::Category* first = AsCategory(firstRef);
    impl::Category* second = AsCategory(secondRef);
    if (first == nullptr || second == nullptr || first == second)
        return result::kRefused;
    ScopedLock lock(m_structureLock);
    try
    {
        m_orders.emplace_back(first, second);
    }
    catch (...)
    {
        return result::kOutOfMemory;
    }
    first->AddRef();
    second->AddRef();
    return ApplyOrder(first, second) ? result::kOk : result::kOutOfMemory;
}

bool JobGraphImpl::ApplyOrder(impl::Category* first, impl::Category* second)
{
    try
    {
        OrderClassifier classifier(first, second);
        if (classifier.ListClass(m_categories) != 0)
            classifier.Regroup(m_categories);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

std::uint32_t JobGraphImpl::RemoveAllCategories()
{
    ScopedLock lock(m_structureLock);
    for (impl::Category* category : m_categories)
    {
        impl::CategoryList().swap(category->successors);
        category->predecessorCount = 0;
        category->Release();
    }
    impl::CategoryList().swap(m_categories);
    for (const auto& [first, second] : m_orders)
    {
        first->Release();
        second->Release();
    }
    m_orders.clear();
    ResizeReadyNodes(0);
    m_changed = true;
    return result::kOk;
}

std::uint32_t JobGraphImpl::RunAsync(Job* job, JobArgument argument)
{
    if (job == nullptr)
        return result::kOk;
    if (m_asyncRunning != 0)
    {
        bool queued = false;
        {
            ScopedLock lock(m_asyncLock);
            try
            {
                m_asyncQueue.push_back(JobEntry{job, argument});
                queued = true;
            }
            catch (...)
            {
            }
        }
        if (queued)
        {
            m_async.Release(1);
            return result::kOk;
        }
    }
    job->Execute(argument);
    return result::kOk;
}

void JobGraphImpl::RunSync(SyncWorker* worker)
{
    for (;;)
    {
        m_start.Acquire();
        if (m_quit.load(std::memory_order_acquire) != 0)
            return;
        while (!Walk(worker))
        {
            if (worker->spinCount < kSpinWalks)
            {
                ++worker->spinCount;
                platform::Sleep(0);
                continue;
            }
            m_blocked.fetch_add(1, std::memory_order_acq_rel);
            m_progress.Wait(kProgressWaitMs);
            const std::int32_t othersBlocked = m_blocked.fetch_sub(1, std::memory_order_acq_rel) - 1;
            // Pass the wake-up on only while there is work for another thread; an unconditional
            // chain keeps sleeping workers waking each other for nothing.
            if (othersBlocked > 0 && HasChunksOnOffer())
                m_progress.Signal();
        }
        platform::Sleep(0);
    }
}

void JobGraphImpl::RunAsyncWorker()
{
    while (m_quit.load(std::memory_order_acquire) == 0)
    {
        m_async.Acquire();
        JobEntry entry;
        {
            ScopedLock lock(m_asyncLock);
            if (m_quit.load(std::memory_order_acquire) != 0)
                return;
            if (m_asyncQueue.empty())
                continue;
            entry = m_asyncQueue.front();
            m_asyncQueue.pop_front();
        }
        entry.job->Execute(entry.argument);
    }
}

std::uint64_t SyncWorker::Run()
{
    m_graph->RunSync(this);
    return 0;
}

std::uint64_t AsyncWorker::Run()
{
    m_graph->RunAsyncWorker();
    return 0;
}
} // namespace

std::uint32_t CreateJobGraph(RefPtr<JobGraph>& out, const JobGraphCreateInfo* info)
{
    if (IsStarted() == 0)
    {
        out = nullptr;
        return result::kNotStarted;
    }
    std::uint32_t syncCount = 0;
    std::uint32_t asyncCount = 0;
    if (info != nullptr && (info->flags & JobGraphCreateInfo::kCountsGiven) != 0)
    {
        syncCount = info->syncWorkerCount;
        asyncCount = info->asyncWorkerCount;
    }
    else
    {
        syncCount = impl::SyncWorkersForMask(QueryProcessAffinity());
    }
    JobGraphImpl* graph = impl::NewOnHeap<JobGraphImpl>(heap::kDefaultHeap);
    if (graph == nullptr)
        return result::kOutOfMemory;
    RefPtr<JobGraph> made(graph);
    if (!graph->IsWhole())
        return result::kOutOfMemory;
    for (std::uint32_t i = 0; i < syncCount; ++i)
        if (!graph->AddSyncWorker())
            return result::kOutOfMemory;
    for (std::uint32_t i = 0; i < asyncCount; ++i)
        if (!graph->AddAsyncWorker())
            return result::kOutOfMemory;
    out = std::move(made);
    return result::kOk;
}

namespace impl
{
std::uint32_t SyncWorkersForMask(std::uint64_t mask)
{
    const auto count = static_cast<std::uint32_t>(__builtin_popcount(static_cast<std::uint32_t>(mask)));
    return count == 1 ? 0 : count;
}

void AssignAffinities(std::uint64_t mask, std::uint32_t count, std::uint64_t* masks)
{
    std::uint32_t position = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (mask == 0)
        {
            masks[i] = 0;
            continue;
        }
        while ((mask & (std::uint64_t{1} << position)) == 0)
            position = (position + 1) & 63;
        masks[i] = std::uint64_t{1} << position;
        position = (position + 1) & 63;
    }
}

AffinityQuery SetAffinityQuery(AffinityQuery query)
{
    return g_affinityQuery.exchange(query, std::memory_order_acq_rel);
}
} // namespace impl
} // namespace jobgraph
} // namespace me
} // namespace vorta
