#include "vorta/jobgraph/jobqueue/JobQueue.h"

#include "vorta/jobgraph/jobqueue/ConditionVariable.h"
#include "vorta/system/base/HeapAllocator.h"
#include "vorta/system/heap/FixedSizeAllocator.h"
#include "vorta/system/heap/Heap.h"
#include "vorta/system/thread/CriticalSection.h"
#include "vorta/system/thread/Event.h"

#include <atomic>
#include <new>
#include <utility>
#include <vector>

namespace vorta
{
namespace jobgraph
{
namespace jobqueue
{
namespace
{
constexpr const char* kWorkerName = "VORTA::JOBQUEUE";
constexpr std::size_t kPageSize = 4096;

std::atomic<std::int32_t> g_failCountdown{-1};

// Whether the next allocation of the queue may go ahead (tests make it fail on a countdown).
bool AllocationAllowed()
{
    std::int32_t countdown = g_failCountdown.load(std::memory_order_acquire);
    while (countdown >= 0)
    {
        if (g_failCountdown.compare_exchange_weak(countdown, countdown - 1, std::memory_order_acq_rel))
            return countdown != 0;
    }
    return true;
}

template <typename T, typename... Args> T* NewOnHeap(heap::HeapId id, Args&&... args)
{
    if (!AllocationAllowed())
        return nullptr;
    void* block = heap::Allocate(id, sizeof(T), alignof(T));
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

struct Node
{
    Node* next;
    Job* job;
    JobArgument argument;
};

struct Queue
{
    Node* first = nullptr;
    Node** last = &first; // the first-node field while empty
    CriticalSection section;
};

class Context final : public I
{
public:
    Context(const JobQueueCreateInfo& info)
        : threadStart(info.threadStart), threadEnd(info.threadEnd),
          m_nodes(heap::GetHeapSlot(heap::kDefaultHeap), sizeof(Node), kPageSize),
          m_managed(heap::GetHeapSlot(heap::kDefaultHeap), kManagedSize, kPageSize)
    {
    }

    ~Context() override
    {
        if (queues != nullptr)
        {
            for (std::uint32_t i = 0; i < queueCount; ++i)
                queues[i].~Queue();
            heap::Free(heap::kDefaultHeap, queues);
        }
        m_nodes.FreeAll();
        m_managed.FreeAll();
    }

    bool MakeQueues(std::uint32_t count)
    {
        if (!AllocationAllowed())
            return false;
        void* block = heap::Allocate(heap::kDefaultHeap, sizeof(Queue) * count, alignof(Queue));
        if (block == nullptr)
            return false;
        queues = static_cast<Queue*>(block);
        for (std::uint32_t i = 0; i < count; ++i)
            new (&queues[i]) Queue();
        queueCount = count;
        return true;
    }

    bool IsWhole() const
    {
        return condition.IsCreated() && work.IsCreated() && m_nodes.GetElementSize() != 0;
    }

    Node* AllocateNode()
    {
        if (!AllocationAllowed())
            return nullptr;
        return static_cast<Node*>(m_nodes.Allocate(sizeof(Node), alignof(Node)));
    }
    void FreeNode(Node* node) { m_nodes.Free(node); }

    void* AllocateManaged()
    {
        if (!AllocationAllowed())
            return nullptr;
        return m_managed.Allocate(kManagedSize, 8);
    }
    heap::FixedSizeAllocator& ManagedAllocator() { return m_managed; }

    void Append(std::uint32_t index, Node* node)
    {
        Queue& queue = queues[index];
        ScopedLock lock(queue.section);
        *queue.last = node;
        queue.last = &node->next;
    }

    // Claims one available job and takes it from the highest-priority queue holding one. The
    // first take after a wake-up passes the wake-up on while more jobs are available.
    Node* Take(bool passWakeUp)
    {
        const std::int32_t before = available.fetch_sub(1, std::memory_order_acq_rel);
        if (before <= 0)
        {
            available.fetch_add(1, std::memory_order_acq_rel);
            return nullptr;
        }
        Node* node = nullptr;
        for (std::uint32_t i = 0; i < queueCount && node == nullptr; ++i)
        {
            Queue& queue = queues[i];
            ScopedLock lock(queue.section);
            node = queue.first;
            if (node != nullptr)
            {
                queue.first = node->next;
                if (queue.first == nullptr)
                    queue.last = &queue.first;
            }
        }
        if (passWakeUp && before != 1)
            work.Signal();
        if (node == nullptr)
            available.fetch_add(1, std::memory_order_acq_rel);
        return node;
    }

    // Runs a taken job and accounts for it; the node goes back to its pool.
    void Run(JobQueue* owner, Node* node)
    {
        Job* const job = node->job;
        RunRecord record{owner, node->argument};
        FreeNode(node);
        job->Execute(&record);
        if (pending.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            condition.Lock();
            allDone = 1;
            // A job pushed meanwhile keeps the waiters waiting.
            if (pending.load(std::memory_order_acquire) != 0)
                allDone = 0;
            else
                condition.NotifyOne();
            condition.Unlock();
        }
    }

    void WaitAll()
    {
        condition.Lock();
        if (pending.load(std::memory_order_acquire) != 0)
        {
            allDone = 0;
            while (allDone == 0)
                if (condition.Wait() != result::kOk)
                    break;
            condition.NotifyOne();
        }
        condition.Unlock();
    }

    static constexpr std::size_t kManagedSize = 24;

    JobQueue* owner = nullptr;
    Queue* queues = nullptr;
    std::uint32_t queueCount = 0;
    std::atomic<std::int32_t> quit{0};
    std::atomic<std::int32_t> available{0};
    std::atomic<std::int32_t> pending{0};
    std::int32_t allDone = 0; // under the condition's lock
    ConditionVariable condition;
    Event work;
    void (*threadStart)();
    void (*threadEnd)();

private:
    heap::FixedSizeAllocator m_nodes;
    heap::FixedSizeAllocator m_managed;
};

// Runs a counted job object, then drops the queue's reference and gives its block back.
class JobManagedJob final : public Job
{
public:
    JobManagedJob(const RefPtr<SharedJob>& object, heap::FixedSizeAllocator* from)
        : m_object(object), m_from(from)
    {
    }

    void Execute(RunRecord* record) override
    {
        m_object->Run(record);
        Destroy();
    }

    void Destroy()
    {
        heap::FixedSizeAllocator* from = m_from;
        this->~JobManagedJob();
        from->Free(this);
    }

private:
    RefPtr<SharedJob> m_object;
    heap::FixedSizeAllocator* m_from;
};
static_assert(sizeof(JobManagedJob) <= Context::kManagedSize, "managed job block too small");

class Worker final : public thread::Thread
{
public:
    explicit Worker(Context* context) : m_context(RefPtr<Context>::Share(context)) {}

    std::uint64_t Run() override
    {
        Context& context = *m_context;
        if (context.threadStart != nullptr)
            context.threadStart();
        for (;;)
        {
            if (context.available.load(std::memory_order_acquire) == 0)
                context.work.Wait();
            Node* node = context.Take(true);
            if (node == nullptr)
            {
                if (context.quit.load(std::memory_order_acquire) != 0)
                {
                    // The next worker leaves too.
                    context.work.Signal();
                    if (context.threadEnd != nullptr)
                        context.threadEnd();
                    return 0;
                }
                continue;
            }
            while (node != nullptr)
            {
                context.Run(context.owner, node);
                node = context.Take(false);
            }
        }
    }

private:
    RefPtr<Context> m_context;
};

// Lends each worker's thread the creator's callback without handing it over: the queue deletes
// the creator's callback once, after every worker has ended.
class ForwardingCallback final : public thread::Callback
{
public:
    explicit ForwardingCallback(thread::Callback* target) : m_target(target) {}
    void OnStart(std::uint32_t threadId) override { m_target->OnStart(threadId); }
    void OnEnd(std::uint32_t threadId) override { m_target->OnEnd(threadId); }

private:
    thread::Callback* m_target;
};

class Man final : public JobQueue
{
public:
    Man() = default;

    ~Man() override
    {
        if (m_context)
        {
            m_context->quit.store(1, std::memory_order_release);
            m_context->work.Signal();
            if (m_runningWorkers != 0)
                m_context->WaitAll();
        }
        for (Worker* worker : m_workers)
        {
            if (worker->IsStarted())
                worker->Join();
            worker->Release();
        }
        m_workers.clear();
        m_context = nullptr;
        if (m_callback != nullptr)
            m_callback->Delete();
    }

    Result PushManaged(std::uint32_t queue, const RefPtr<SharedJob>& job, JobArgument argument) override
    {
        if (!job)
            return result::kJobQueueBadArgument;
        void* block = m_context->AllocateManaged();
        if (block == nullptr)
            return result::kJobQueueOutOfMemory;
        auto* managed = new (block) JobManagedJob(job, &m_context->ManagedAllocator());
        const Result pushed = Push(queue, managed, argument);
        if (pushed != result::kOk)
            managed->Destroy();
        return pushed;
    }

    Result PushManagedCopy(std::uint32_t queue, RefPtr<SharedJob> job, JobArgument argument) override
    {
        return PushManaged(queue, job, argument);
    }

    Result Push(std::uint32_t queue, Job* job, JobArgument argument) override
    {
        Context& context = *m_context;
        if (queue >= context.queueCount || job == nullptr)
            return result::kJobQueueBadArgument;
        Node* node = context.AllocateNode();
        if (node == nullptr)
            return result::kJobQueueOutOfMemory;
        *node = Node{nullptr, job, argument};
        context.Append(queue, node);
        context.pending.fetch_add(1, std::memory_order_acq_rel);
        context.available.fetch_add(1, std::memory_order_acq_rel);
        context.work.Signal();
        if (m_runningWorkers == 0)
        {
            // Nobody else will run it: the pushing thread does.
            while (Node* taken = context.Take(false))
                context.Run(this, taken);
        }
        return result::kOk;
    }

    bool IsBusy() override { return m_context->pending.load(std::memory_order_acquire) != 0; }

    void WaitAll() override
    {
        if (m_runningWorkers != 0)
            m_context->WaitAll();
    }

    Result Build(const JobQueueCreateInfo& info)
    {
        Context* context = NewOnHeap<Context>(heap::kDefaultHeap, info);
        if (context == nullptr)
            return result::kJobQueueOutOfMemory;
        m_context = RefPtr<Context>(context);
        context->owner = this;
        if (!context->IsWhole() || !context->MakeQueues(info.queueCount != 0 ? info.queueCount : 1))
            return result::kJobQueueOutOfMemory;
        try
        {
            m_workers.reserve(info.workerCount);
        }
        catch (...)
        {
            return result::kJobQueueOutOfMemory;
        }
        for (std::uint32_t i = 0; i < info.workerCount; ++i)
        {
            Worker* worker = NewOnHeap<Worker>(heap::kDefaultHeap, context);
            if (worker == nullptr)
                return result::kJobQueueOutOfMemory;
            m_workers.push_back(worker);
        }
        m_workerCount = info.workerCount;
        for (Worker* worker : m_workers)
        {
            thread::StartParameters parameters;
            parameters.name = kWorkerName;
            parameters.affinityMask = info.affinityMask;
            parameters.priority = info.priority;
            parameters.stackSize = info.stackSize;
            if (m_callback != nullptr)
            {
                parameters.callback = NewOnHeap<ForwardingCallback>(heap::kDefaultHeap, m_callback);
                if (parameters.callback == nullptr)
                    continue; // not started: the queue does without this worker
            }
            if (worker->Start(parameters) == vorta::result::kOk)
                ++m_runningWorkers;
        }
        return result::kOk;
    }

    void AdoptCallback(thread::Callback* callback) { m_callback = callback; }
    std::uint32_t RunningWorkers() const { return m_runningWorkers; }

private:
    std::vector<Worker*, base::impl::HeapAllocator<Worker*, 2>> m_workers;
    RefPtr<Context> m_context;
    std::uint32_t m_workerCount = 0;
    // The count operations test: workers whose thread runs.
    std::uint32_t m_runningWorkers = 0;
    thread::Callback* m_callback = nullptr;
};
} // namespace

Result CreateJobQueue(RefPtr<JobQueue>* out, const JobQueueCreateInfo& info)
{
    if (out == nullptr)
    {
        if (info.threadCallback != nullptr)
            info.threadCallback->Delete();
        return result::kJobQueueBadArgument;
    }
    *out = nullptr;
    Man* man = NewOnHeap<Man>(heap::kDefaultHeap);
    if (man == nullptr)
    {
        if (info.threadCallback != nullptr)
            info.threadCallback->Delete();
        return result::kJobQueueOutOfMemory;
    }
    RefPtr<JobQueue> made(man);
    man->AdoptCallback(info.threadCallback);
    const Result built = man->Build(info);
    if (built != result::kOk)
        return built; // releasing `made` takes down whatever was built
    *out = std::move(made);
    return result::kOk;
}

namespace impl
{
void SetAllocationFailureCountdown(std::int32_t countdown)
{
    g_failCountdown.store(countdown, std::memory_order_release);
}

std::uint32_t GetRunningWorkerCount(JobQueue* queue)
{
    return queue != nullptr ? static_cast<Man*>(queue)->RunningWorkers() : 0;
}
} // namespace impl
} // namespace jobqueue
} // namespace jobgraph
} // namespace vorta
