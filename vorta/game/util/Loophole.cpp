#include "vorta/game/util/Loophole.h"

#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/game/dispatcher/Dispatcher.h"
#include "vorta/game/util/Game.h"
#include "vorta/registry/Registry.h"

#include <atomic>

namespace vorta
{
namespace game
{
namespace util
{
namespace
{
platform::CriticalSection g_batchSection{4000};
// The open batch's job; cleared by the job itself when a dispatcher deletes it on the spot.
std::atomic<Job*> g_current{nullptr};

void CommitRegistry(const Context& context)
{
    if (context.registry != nullptr)
        static_cast<registry::Registry*>(context.registry)->Commit();
}
} // namespace

Job::~Job()
{
    // A dispatcher that drops the job while a batch still fills it (at shutdown) waits for the batch.
    if (!m_section.IsOwnedByCurrentThread())
        m_section.Enter();
    Job* self = this;
    g_current.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    for (Entry& entry : m_entries)
        if (entry.kind == kCallback && entry.callback != nullptr)
            entry.callback->Delete();
    while (m_section.IsOwnedByCurrentThread())
        m_section.Leave();
}

void Job::Delete()
{
    heap::ScopedHeap scope(heap::kDefaultHeap);
    delete this;
}

void Job::Execute(const Context& context)
{
    CommitRegistry(context);
    m_section.Enter();
    for (Entry& entry : m_entries)
        if (entry.kind == kCallback && entry.callback != nullptr)
            entry.callback->Run(context);
    for (Entry& entry : m_entries)
        if (entry.kind == kCallback && entry.callback != nullptr)
            entry.callback->Delete();
    m_entries.clear();
    m_section.Leave();
    CommitRegistry(context);
}

void Job::Lock()
{
    m_section.Enter();
}

void Job::Unlock()
{
    m_section.Leave();
}

void Job::AddCallback(LoopholeCallback* callback)
{
    if (callback == nullptr)
        return;
    m_section.Enter();
    m_entries.push_back(Entry{kCallback, callback, {}, {}});
    m_section.Leave();
}

void Job::AddText(const char* text, std::uint32_t length)
{
    m_section.Enter();
    m_entries.push_back(
        Entry{kText, nullptr, {}, text != nullptr ? std::string(text, length) : std::string()});
    m_section.Leave();
}

void Job::AddName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    m_section.Enter();
    m_entries.push_back(Entry{kName, nullptr, name, {}});
    m_section.Leave();
}

std::size_t Job::GetEntryCount()
{
    m_section.Enter();
    const std::size_t count = m_entries.size();
    m_section.Leave();
    return count;
}

namespace editor
{
void Callback::Run(const Context& context)
{
    if (context.dispatcher != nullptr)
        context.dispatcher->RemoveJob(m_job);
}
} // namespace editor

namespace
{
// The open batch's job, made when missing. Null when none can be had.
Job* EnsureJob()
{
    if (Job* job = g_current.load(std::memory_order_acquire))
        return job;
    Game* game = GetGame();
    Dispatcher* dispatcher = game != nullptr ? game->GetDispatcher() : nullptr;
    if (dispatcher == nullptr)
        return nullptr;
    Job* job = impl::NewOnHeap<Job>(heap::kDefaultHeap);
    if (job == nullptr)
        return nullptr;
    auto* remover = impl::NewOnHeap<editor::Callback>(heap::kDefaultHeap, job);
    if (remover == nullptr)
    {
        job->Delete();
        return nullptr;
    }
    // Locked before the dispatcher can see it, so the game thread never runs a half-filled job.
    job->Lock();
    job->AddCallback(remover);
    g_current.store(job, std::memory_order_release);
    dispatcher->AddJob(job, TextRef("START"));
    // A refusing dispatcher deletes the job inside AddJob; its destructor cleared g_current.
    return g_current.load(std::memory_order_acquire);
}
} // namespace

void BeginLoophole()
{
    g_batchSection.Enter();
}

bool AddLoopholeCallback(LoopholeCallback* callback)
{
    if (callback == nullptr)
        return false;
    g_batchSection.Enter();
    Job* job = EnsureJob();
    if (job != nullptr)
        job->AddCallback(callback);
    g_batchSection.Leave();
    return job != nullptr;
}

void EndLoophole()
{
    // Without a batch of its own the thread has nothing to end: the batch (and its job) may be
    // another thread's.
    if (!g_batchSection.IsOwnedByCurrentThread())
        return;
    if (Job* job = g_current.exchange(nullptr, std::memory_order_acq_rel))
        job->Unlock();
    g_batchSection.Leave();
}
} // namespace util
} // namespace game
} // namespace vorta
