#include "vorta/game/dispatcher/DispatcherImpl.h"

#include "vorta/game/dispatcher/Allocation.h"

#include <algorithm>
#include <limits>

namespace vorta
{
namespace game
{
namespace impl
{
namespace
{
namespace jg = me::jobgraph;

const MessageRecord kTickRecord{kMessageTick, 0, 0, 0};
constexpr std::int32_t kNoPhase = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kFreeSlot = -2;

Result FromGraphResult(std::uint32_t code)
{
    return code == jg::result::kOutOfMemory ? result::kGameOutOfMemory : result::kNotStarted;
}
} // namespace

// ---- member runners ----

void JobExecListener::Release()
{
    DeleteCursor(reader);
    DeleteCursor(writer);
    DeleteCursor(inReader);
    DeleteCursor(outWriter);
    reader = nullptr;
    writer = nullptr;
    inReader = nullptr;
    outWriter = nullptr;
    game::Delete(m_listener);
    m_listener = nullptr;
}

bool JobExecListener::Deliver(InputQueue& queue, const Context& context)
{
    for (const MessageRecord* record = queue.Begin(); record->kind != kMessageEnd; record = queue.Next())
    {
        if (record->Reaches(m_bits) && m_listener->Execute(context, *record) != 0)
            return false;
    }
    return true;
}

std::uint32_t JobExecListener::Execute(me::jobgraph::JobArgument)
{
    if (reader == nullptr || writer == nullptr || m_listener == nullptr)
        return 0;
    reader->Begin();
    writer->Begin();
    if (outWriter != nullptr)
        outWriter->Begin();

    Context context = *reader->GetContext();
    context.output = outWriter != nullptr ? outWriter : writer;
    if (m_data)
        context.registry = m_data.Get();

    bool going = true;
    if (inReader != nullptr)
    {
        going = Deliver(*inReader, context);
        inReader->End();
    }
    if (going)
        going = Deliver(*reader, context);
    if (going)
        m_listener->Execute(context, kTickRecord);

    reader->End();
    writer->End();
    if (outWriter != nullptr)
        outWriter->End();
    return 0;
}

void ExecTaskJob::Execute(jobgraph::jobqueue::RunRecord* record)
{
    auto* task = reinterpret_cast<Task*>(record->argument);
    if (task == nullptr)
        return;
    task->Run();
    task->Release();
}

// ---- construction ----

DispatcherImpl::DispatcherImpl() = default;

DispatcherImpl::~DispatcherImpl()
{
    m_shutdown.store(1, std::memory_order_release);
    {
        ScopedLock lock(m_requestSection);
        // Twice: a member destroyed while the first batch is applied may have queued a request.
        ApplyRequests();
        ApplyRequests();
        RemoveEverything();
    }
    ReleaseGraph();
    m_jobQueue = nullptr; // waits for the tasks already handed over
    if (m_taskRunner != nullptr)
        DeleteAnyHeap(m_taskRunner);
    m_in = nullptr;
    m_out = nullptr;
    m_queues.clear();
}

impl::Queue* DispatcherImpl::GetOrMakeQueue(const Name& name, Result& status)
{
    if (name.IsEmpty())
        return nullptr;
    auto found = m_queues.find(name);
    if (found != m_queues.end())
        return found->second.Get();
    impl::Queue* queue = NewOnHeap<impl::Queue>(heap::kDefaultHeap, &m_template);
    if (queue == nullptr)
    {
        status = result::kGameOutOfMemory;
        return nullptr;
    }
    try
    {
        m_queues.emplace(name, RefPtr<impl::Queue>(queue));
    }
    catch (...)
    {
        queue->Release();
        status = result::kGameOutOfMemory;
        return nullptr;
    }
    if (name.View() == "IN")
        m_in = queue;
    else if (name.View() == "OUT")
        m_out = queue;
    return queue;
}

Result DispatcherImpl::Build(const CategoryRows& rows, const DispatcherSettings& settings)
{
    if (rows.empty())
        return result::kGameNullHolder;
    try
    {
        jg::JobGraphCreateInfo info;
        if ((settings.flags & DispatcherSettings::kWorkerCountGiven) != 0)
        {
            info.syncWorkerCount =
                static_cast<std::uint8_t>(std::min<std::uint32_t>(settings.workerCount, 255));
            info.flags = jg::JobGraphCreateInfo::kCountsGiven;
        }
        std::uint32_t code = jg::CreateJobGraph(m_graph, &info);
        if (code != jg::result::kOk)
            return FromGraphResult(code);

        auto addCategory = [&](std::uint8_t kind, std::uint32_t flags, std::string_view name) -> std::int32_t
        {
            RefPtr<jg::JobCategory> category;
            if (jg::CreateCategory(category, jg::CategoryKindInfo{kind}) != jg::result::kOk)
                return -1;
            category->SetName(name);
            if (m_graph->AddCategory(category) != jg::result::kOk)
                return -1;
            m_categories.push_back(CategoryEntry{category, flags});
            m_categoryFlags.push_back(flags);
            return static_cast<std::int32_t>(m_categories.size() - 1);
        };

        m_startIndex = addCategory(jg::kCategorySequence, kCategorySequence, "START");
        m_lastIndex = addCategory(jg::kCategorySequence, kCategorySequence, "LAST");
        if (m_startIndex != 0 || m_lastIndex != 1)
            return result::kGameOutOfMemory;
        m_categories[0].category->SetChunkSize(1);
        m_categories[1].category->SetChunkSize(1);
        m_phaseKeys.emplace(Name("START"), kPhaseStart);
        m_phaseKeys.emplace(Name("LAST"), kPhaseLast);

        auto indexOf = [&](const Name& name) -> std::int32_t
        {
            auto category = m_categoryIndex.find(name);
            if (category != m_categoryIndex.end())
                return category->second;
            auto phase = m_phaseKeys.find(name);
            if (phase != m_phaseKeys.end())
                return CategoryOfPhaseKey(phase->second);
            return -1;
        };

        // Named rows in table order, for the edges.
        HeapVector<std::pair<std::int32_t, CategoryDefinition>> named;
        for (const CategoryRow& row : rows)
        {
            if ((row.flags & kCategoryPair) != 0)
            {
                const std::int32_t first = indexOf(Name(TextRef(row.readQueue)));
                const std::int32_t second = indexOf(Name(TextRef(row.writeQueue)));
                if (first >= 0 && second >= 0)
                    m_graph->SetOrder(m_categories[first].category, m_categories[second].category);
                continue;
            }
            if (row.name.empty())
                continue;
            const Name name{TextRef(row.name)};
            CategoryDefinition definition{Name(TextRef(row.readQueue)), Name(TextRef(row.writeQueue))};
            if (name.IsEmpty())
                return result::kGameOutOfMemory;
            m_definitions[name] = definition;
            Result status = result::kOk;
            GetOrMakeQueue(definition.readQueue, status);
            GetOrMakeQueue(definition.writeQueue, status);
            if (status != result::kOk)
                return status;

            const bool sequence = (row.flags & kCategorySequence) != 0;
            const std::int32_t index =
                addCategory(sequence ? jg::kCategorySequence : jg::kCategoryParallel, row.flags, row.name);
            if (index < 0)
                return result::kGameOutOfMemory;
            if ((row.flags & (kCategoryPhase | kCategoryPermanent)) != 0)
            {
                std::size_t slot = row.order;
                if (slot == 0)
                {
                    auto free = std::find(m_phaseSlots.begin(), m_phaseSlots.end(), kFreeSlot);
                    slot = static_cast<std::size_t>(free - m_phaseSlots.begin());
                }
                // Slots only ever grow: a later row that takes a lower slot never drops a phase
                // placed above it.
                if (slot >= 0x10000)
                    continue; // an absurd slot would only waste memory; the phase stays unreachable
                if (m_phaseSlots.size() <= slot)
                    m_phaseSlots.resize(slot + 1, kFreeSlot);
                m_phaseSlots[slot] = index;
                m_phaseKeys[name] = static_cast<std::int32_t>(slot);
            }
            else
                m_categoryIndex[name] = index;
            named.emplace_back(index, definition);
        }

        for (const auto& [index, definition] : named)
        {
            const RefPtr<jg::JobCategory>& category = m_categories[index].category;
            m_graph->AddDependency(m_categories[m_startIndex].category, category);
            m_graph->AddDependency(category, m_categories[m_lastIndex].category);
            category->SetChunkSize(1);
            if (definition.readQueue.IsEmpty())
                continue;
            for (const auto& [writerIndex, writerDefinition] : named)
            {
                if (writerDefinition.writeQueue == definition.readQueue)
                    m_graph->AddDependency(m_categories[writerIndex].category, category);
            }
        }
        m_categoryCount = static_cast<std::uint32_t>(m_categories.size());

        jg::WorkerThreadInfo threads;
        threads.affinityMask = settings.graphAffinityMask;
        threads.stackSize = settings.graphStackSize;
        threads.priority = settings.graphPriority;
        threads.threadStart = settings.graphThreadStart;
        threads.threadEnd = settings.graphThreadEnd;
        m_graph->Start(&threads, nullptr);

        m_taskRunner = NewOnHeap<ExecTaskJob>(heap::kDefaultHeap);
        if (m_taskRunner == nullptr)
            return result::kGameOutOfMemory;
        std::uint32_t workers = 0;
        m_graph->GetWorkerCount(&workers);
        jobgraph::jobqueue::JobQueueCreateInfo queueInfo;
        queueInfo.affinityMask = settings.queueAffinityMask;
        queueInfo.priority = settings.queuePriority != 0 ? settings.queuePriority : thread::kPriorityNormal;
        queueInfo.stackSize = settings.queueStackSize;
        queueInfo.workerCount = std::max<std::uint32_t>(workers, 1);
        queueInfo.queueCount = 1;
        queueInfo.threadStart = settings.queueThreadStart;
        queueInfo.threadEnd = settings.queueThreadEnd;
        if (jobgraph::jobqueue::CreateJobQueue(&m_jobQueue, queueInfo) != result::kOk)
            return result::kGameOutOfMemory;
    }
    catch (...)
    {
        return result::kGameOutOfMemory;
    }
    return result::kOk;
}

// ---- lookups ----

std::int32_t DispatcherImpl::PhaseKeyOf(TextRef phase) const
{
    if (phase.IsEmpty())
        return kNoPhase;
    const Name name(phase);
    auto found = m_phaseKeys.find(name);
    return found != m_phaseKeys.end() ? found->second : kNoPhase;
}

std::int32_t DispatcherImpl::CategoryOfPhaseKey(std::int32_t key) const
{
    std::int32_t index = -1;
    if (key == kPhaseStart)
        index = m_startIndex;
    else if (key == kPhaseLast)
        index = m_lastIndex;
    else if (key >= 0 && static_cast<std::size_t>(key) < m_phaseSlots.size())
        index = m_phaseSlots[static_cast<std::size_t>(key)];
    return index >= 0 ? index : -1;
}

impl::Queue* DispatcherImpl::FindQueue(TextRef name) const
{
    auto found = m_queues.find(Name(name));
    return found != m_queues.end() ? found->second.Get() : nullptr;
}

me::jobgraph::JobCategory* DispatcherImpl::FindCategory(TextRef text) const
{
    const Name name(text);
    std::int32_t index = -1;
    if (auto category = m_categoryIndex.find(name); category != m_categoryIndex.end())
        index = category->second;
    else if (auto phase = m_phaseKeys.find(name); phase != m_phaseKeys.end())
        index = CategoryOfPhaseKey(phase->second);
    if (index < 0 || static_cast<std::size_t>(index) >= m_categories.size())
        return nullptr;
    return m_categories[static_cast<std::size_t>(index)].category.Get();
}

std::uint32_t DispatcherImpl::GetListenerCount() const
{
    ScopedLock lock(m_requestSection);
    return static_cast<std::uint32_t>(m_listeners.size());
}

std::uint32_t DispatcherImpl::GetJobCount() const
{
    ScopedLock lock(m_requestSection);
    return static_cast<std::uint32_t>(m_jobs.size() + m_permanentJobs.size());
}

// ---- requests ----

bool DispatcherImpl::Enqueue(Request&& request, bool isAdd)
{
    ScopedLock lock(m_requestSection);
    if (isAdd && m_shutdown.load(std::memory_order_acquire) != 0)
        return false;
    try
    {
        m_requests[m_fillIndex].push_back(std::move(request));
    }
    catch (...)
    {
        return false;
    }
    m_active.store(1, std::memory_order_release);
    m_activeNext.store(1, std::memory_order_release);
    return true;
}

bool DispatcherImpl::ListenerHeldElsewhere(const Listener* listener, const void* runner) const
{
    if (listener == nullptr)
        return false;
    for (const ListenerEntry& entry : m_listeners)
        if (entry.listener == listener && entry.runner != runner)
            return true;
    auto pending = [&](const HeapVector<Request>& requests, std::size_t from)
    {
        for (std::size_t i = from; i < requests.size(); ++i)
        {
            const Request& r = requests[i];
            if (r.type == kAddListener && r.object != runner &&
                static_cast<const JobExecListener*>(r.object)->GetListener() == listener)
                return true;
        }
        return false;
    };
    if (pending(m_requests[m_fillIndex], 0))
        return true;
    return m_applying != nullptr && pending(*m_applying, m_applyPosition + 1);
}

bool DispatcherImpl::JobHeldElsewhere(const Job* job, const void* runner) const
{
    if (job == nullptr)
        return false;
    for (const JobListEntry& entry : m_jobs)
        if (entry.job == job && entry.runner != runner)
            return true;
    for (const JobExecJob* permanent : m_permanentJobs)
        if (permanent->GetJob() == job && permanent != runner)
            return true;
    auto pending = [&](const HeapVector<Request>& requests, std::size_t from)
    {
        for (std::size_t i = from; i < requests.size(); ++i)
        {
            const Request& r = requests[i];
            if (r.type == kAddJob && r.object != runner &&
                static_cast<const JobExecJob*>(r.object)->GetJob() == job)
                return true;
        }
        return false;
    };
    if (pending(m_requests[m_fillIndex], 0))
        return true;
    return m_applying != nullptr && pending(*m_applying, m_applyPosition + 1);
}

// A member registered more than once is shared by its runners: only the last one deletes it.
void DispatcherImpl::DisposeListenerRunner(JobExecListener* runner)
{
    ScopedLock lock(m_requestSection);
    if (ListenerHeldElsewhere(runner->GetListener(), runner))
        runner->DetachListener();
    runner->Release();
    DeleteAnyHeap(runner);
}

void DispatcherImpl::DisposeJobRunner(JobExecJob* runner)
{
    ScopedLock lock(m_requestSection);
    if (JobHeldElsewhere(runner->GetJob(), runner))
        runner->DetachJob();
    DeleteAnyHeap(runner);
}

void DispatcherImpl::AddListenerWithData(Listener* listener, TextRef category, std::uint32_t bits,
                                         const RefPtr<I>& data)
{
    JobExecListener* runner = NewOnHeap<JobExecListener>(heap::kDefaultHeap, listener, bits, data);
    if (runner == nullptr)
    {
        // The listener is ours from this call on: refused, it is destroyed.
        ScopedLock lock(m_requestSection);
        if (!ListenerHeldElsewhere(listener, nullptr))
            game::Delete(listener);
        return;
    }
    if (listener == nullptr || category.IsEmpty())
    {
        DisposeListenerRunner(runner);
        return;
    }
    Request request(kAddListener);
    request.object = runner;
    request.bits = bits;
    request.name = Name(category);
    if (request.name.IsEmpty() || !Enqueue(std::move(request), true))
        DisposeListenerRunner(runner);
}

void DispatcherImpl::AddListener(Listener* listener, TextRef category, std::uint32_t bits)
{
    AddListenerWithData(listener, category, bits, RefPtr<I>());
}

void DispatcherImpl::RemoveListenersByBits(std::uint32_t value, std::uint32_t mask)
{
    Request request(kRemoveListenersByBits);
    request.bits = value & mask;
    request.mask = mask;
    Enqueue(std::move(request), false);
}

void DispatcherImpl::RemoveListener(Listener* listener, std::uint32_t bits)
{
    if (listener == nullptr)
        return;
    Request request(kRemoveListener);
    request.object = listener;
    request.bits = bits;
    Enqueue(std::move(request), false);
}

void DispatcherImpl::AddJobAt(Job* job, std::int32_t phaseKey)
{
    if (job == nullptr)
        return;
    job->OnAdd();
    const std::int32_t index = CategoryOfPhaseKey(phaseKey);
    JobExecJob* runner = nullptr;
    if (m_shutdown.load(std::memory_order_acquire) == 0 && index >= 0 &&
        static_cast<std::uint32_t>(index) < m_categoryCount)
        runner = NewOnHeap<JobExecJob>(heap::kDefaultHeap, job, &m_jobContext);
    if (runner == nullptr)
    {
        ScopedLock lock(m_requestSection);
        if (!JobHeldElsewhere(job, nullptr))
            game::Delete(job);
        return;
    }
    Request request(kAddJob);
    request.object = runner;
    request.key = phaseKey;
    request.index = index;
    request.permanent = (m_categoryFlags[static_cast<std::size_t>(index)] & kCategoryPermanent) != 0;
    if (!Enqueue(std::move(request), true))
        DisposeJobRunner(runner);
}

void DispatcherImpl::AddJob(Job* job, TextRef phase)
{
    if (job == nullptr)
        return;
    const std::int32_t key = PhaseKeyOf(phase);
    if (key == kNoPhase)
    {
        // Not a phase: refused like any other unknown phase, after the job has been offered.
        job->OnAdd();
        ScopedLock lock(m_requestSection);
        if (!JobHeldElsewhere(job, nullptr))
            game::Delete(job);
        return;
    }
    AddJobAt(job, key);
}

void DispatcherImpl::RemoveJob(Job* job)
{
    if (job == nullptr)
        return;
    Request request(kRemoveJob);
    request.object = job;
    Enqueue(std::move(request), false);
}

void DispatcherImpl::RemoveJobAt(Job* job, std::int32_t phaseKey)
{
    if (job == nullptr)
        return;
    Request request(kRemoveJobAt);
    request.object = job;
    request.key = phaseKey;
    Enqueue(std::move(request), false);
}

void DispatcherImpl::RemoveJobFrom(Job* job, TextRef phase)
{
    const std::int32_t key = PhaseKeyOf(phase);
    if (key != kNoPhase)
        RemoveJobAt(job, key);
}

void DispatcherImpl::RequestShutdown()
{
    m_shutdown.store(1, std::memory_order_release);
}

bool DispatcherImpl::IsActive() const
{
    if (m_active.load(std::memory_order_acquire) != 0)
        return true;
    ScopedLock lock(m_requestSection);
    return !m_requests[m_fillIndex].empty();
}

void DispatcherImpl::RunTask(Task* task)
{
    if (task == nullptr)
        return;
    if (m_jobQueue && m_taskRunner != nullptr &&
        m_jobQueue->Push(0, m_taskRunner, reinterpret_cast<jobgraph::jobqueue::JobArgument>(task)) ==
            result::kOk)
        return;
    // No queue, or no room in it: the task still runs, on the calling thread.
    task->Run();
    task->Release();
}

void DispatcherImpl::SetWorkerLimit(std::int32_t workers)
{
    m_workerLimit.store(workers, std::memory_order_release);
}

// ---- applying requests (game thread, between ticks) ----

void DispatcherImpl::ApplyRequests()
{
    ScopedLock lock(m_requestSection);
    HeapVector<Request>& requests = m_requests[m_fillIndex];
    m_fillIndex ^= 1;
    m_applying = &requests;
    for (m_applyPosition = 0; m_applyPosition < requests.size(); ++m_applyPosition)
        ApplyOne(requests[m_applyPosition]);
    m_applying = nullptr;
    m_applyPosition = 0;
    requests.clear();
    UpdateActive();
}

void DispatcherImpl::UpdateActive()
{
    if (!m_listeners.empty() || !m_jobs.empty() || m_permanentAdded > 0)
    {
        m_active.store(1, std::memory_order_release);
        m_activeNext.store(1, std::memory_order_release);
    }
    else
        m_activeNext.store(0, std::memory_order_release);
}

void DispatcherImpl::ApplyOne(Request& request)
{
    switch (request.type)
    {
    case kAddListener:
        ApplyAddListener(request);
        break;
    case kRemoveListener:
        for (std::size_t i = 0; i < m_listeners.size();)
        {
            const ListenerEntry& entry = m_listeners[i];
            if (entry.listener == request.object && (request.bits == 0 || entry.bits == request.bits))
            {
                RemoveListenerAt(i);
                if (request.bits != 0)
                    break;
            }
            else
                ++i;
        }
        break;
    case kRemoveListenersByBits:
        for (std::size_t i = 0; i < m_listeners.size();)
        {
            if ((m_listeners[i].bits & request.mask) == request.bits)
                RemoveListenerAt(i);
            else
                ++i;
        }
        break;
    case kAddJob:
    {
        auto* runner = static_cast<JobExecJob*>(request.object);
        const auto index = static_cast<std::size_t>(request.index);
        bool added = false;
        if (index < m_categories.size() &&
            m_categories[index].category->AddJob(runner, 0) == me::jobgraph::result::kOk)
        {
            try
            {
                if (request.permanent)
                {
                    m_permanentJobs.push_back(runner);
                    ++m_permanentAdded;
                }
                else
                    m_jobs.push_back(JobListEntry{runner, request.index, runner->GetJob(), request.key});
                added = true;
            }
            catch (...)
            {
                m_categories[index].category->RemoveJob(runner, 0);
            }
        }
        if (!added)
            DisposeJobRunner(runner);
        break;
    }
    case kRemoveJob:
    case kRemoveJobAt:
        for (std::size_t i = 0; i < m_jobs.size(); ++i)
        {
            if (m_jobs[i].job == request.object &&
                (request.type == kRemoveJob || m_jobs[i].key == request.key))
            {
                RemoveJobAtIndex(i);
                break;
            }
        }
        break;
    case kRemoveEverything:
        RemoveEverything();
        break;
    }
}

void DispatcherImpl::ApplyAddListener(Request& request)
{
    auto* runner = static_cast<JobExecListener*>(request.object);
    auto definition = m_definitions.find(request.name);
    auto category = m_categoryIndex.find(request.name);
    if (definition == m_definitions.end() || category == m_categoryIndex.end() ||
        static_cast<std::size_t>(category->second) >= m_categories.size())
    {
        DisposeListenerRunner(runner);
        return;
    }
    auto readQueue = m_queues.find(definition->second.readQueue);
    auto writeQueue = m_queues.find(definition->second.writeQueue);
    if (readQueue == m_queues.end() || writeQueue == m_queues.end())
    {
        DisposeListenerRunner(runner);
        return;
    }
    impl::Queue* reads = readQueue->second.Get();
    impl::Queue* writes = writeQueue->second.Get();
    runner->reader = NewOnHeap<InputQueueImpl>(heap::kDefaultHeap, reads);
    runner->writer = NewOnHeap<OutputQueueImpl>(heap::kDefaultHeap, writes);
    bool made = runner->reader != nullptr && runner->writer != nullptr;
    if (made && m_in != nullptr && reads != m_in)
        made = (runner->inReader = NewOnHeap<InputQueueImpl>(heap::kDefaultHeap, m_in)) != nullptr;
    if (made && m_out != nullptr && writes != m_out)
        made = (runner->outWriter = NewOnHeap<OutputQueueImpl>(heap::kDefaultHeap, m_out)) != nullptr;
    const RefPtr<me::jobgraph::JobCategory>& graphCategory =
        m_categories[static_cast<std::size_t>(category->second)].category;
    if (!made || graphCategory->AddJob(runner, 0) != me::jobgraph::result::kOk)
    {
        DisposeListenerRunner(runner);
        return;
    }
    try
    {
        m_listeners.push_back(
            ListenerEntry{runner, category->second, runner->GetListener(), runner->GetBits()});
    }
    catch (...)
    {
        graphCategory->RemoveJob(runner, 0);
        DisposeListenerRunner(runner);
    }
}

void DispatcherImpl::RemoveListenerAt(std::size_t index)
{
    const ListenerEntry entry = m_listeners[index];
    m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(index));
    if (static_cast<std::size_t>(entry.category) < m_categories.size())
        m_categories[static_cast<std::size_t>(entry.category)].category->RemoveJob(entry.runner, 0);
    DisposeListenerRunner(entry.runner);
}

void DispatcherImpl::RemoveJobAtIndex(std::size_t index)
{
    const JobListEntry entry = m_jobs[index];
    m_jobs.erase(m_jobs.begin() + static_cast<std::ptrdiff_t>(index));
    if (static_cast<std::size_t>(entry.category) < m_categories.size())
        m_categories[static_cast<std::size_t>(entry.category)].category->RemoveJob(entry.runner, 0);
    DisposeJobRunner(entry.runner);
}

void DispatcherImpl::RemoveEverything()
{
    ScopedLock lock(m_requestSection);
    for (CategoryEntry& entry : m_categories)
        entry.category->ClearJobs();
    while (!m_listeners.empty())
    {
        JobExecListener* runner = m_listeners.back().runner;
        m_listeners.pop_back();
        DisposeListenerRunner(runner);
    }
    while (!m_jobs.empty())
    {
        JobExecJob* runner = m_jobs.back().runner;
        m_jobs.pop_back();
        DisposeJobRunner(runner);
    }
    while (!m_permanentJobs.empty())
    {
        JobExecJob* runner = m_permanentJobs.back();
        m_permanentJobs.pop_back();
        DisposeJobRunner(runner);
    }
    m_permanentAdded = 0;
}

void DispatcherImpl::ReleaseGraph()
{
    if (m_graph)
        m_graph->RemoveAllCategories();
    m_categories.clear();
    m_graph = nullptr;
}

// ---- the tick ----

void DispatcherImpl::Tick(const Context& contextTemplate)
{
    m_template = contextTemplate;
    m_template.dispatcher = this;
    m_jobContext = m_template;

    if (m_shutdown.load(std::memory_order_acquire) != 0)
    {
        {
            ScopedLock lock(m_requestSection);
            ApplyRequests();
            RemoveEverything();
            UpdateActive();
            m_active.store(m_activeNext.load(std::memory_order_acquire), std::memory_order_release);
        }
        ReleaseGraph();
        return;
    }

    ApplyRequests();
    for (auto& [name, queue] : m_queues)
        queue->PrepareTick();
    if (m_out != nullptr)
    {
        MessageBlock* posted = m_out->TakeReadList();
        if (m_in != nullptr)
            m_in->ReplaceInput(posted);
        else
            MessageBlockPool::ReturnList(posted);
    }

    if (m_graph)
    {
        const std::int32_t limit = m_workerLimit.exchange(-1, std::memory_order_acq_rel);
        const std::uint32_t started =
            limit < 0 ? m_graph->Execute() : m_graph->ExecuteWith(static_cast<std::uint32_t>(limit));
        if (started == me::jobgraph::result::kOk)
            m_graph->Wait();
    }

    m_permanentAdded = 0;
    ApplyRequests();
    m_active.store(m_activeNext.load(std::memory_order_acquire), std::memory_order_release);
}
} // namespace impl

Result CreateDispatcher(RefPtr<Dispatcher>* holder, const CategoryRows& rows,
                        const DispatcherSettings& settings)
{
    if (holder == nullptr)
        return result::kGameNullHolder;
    *holder = nullptr;
    impl::DispatcherImpl* made = impl::NewOnHeap<impl::DispatcherImpl>(heap::kDefaultHeap);
    if (made == nullptr)
        return result::kGameOutOfMemory;
    RefPtr<impl::DispatcherImpl> dispatcher(made);
    const Result status = dispatcher->Build(rows, settings);
    if (status != result::kOk)
        return status;
    *holder = dispatcher;
    return result::kOk;
}
} // namespace game
} // namespace vorta
