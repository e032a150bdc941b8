#include "zeb/core/ActorCollector.h"

#include "zeb/core/ActMode.h"
#include "zeb/core/Actor.h"
#include "zeb/kernel/job/JobPool.h"
#include "zeb/script/LuaState.h"
#include "zeb/seam/ActorLevels.h"
#include "zeb/seam/StandardEntities.h"

#include <algorithm>

namespace zeb
{
namespace
{
ActorCollector* g_collector = nullptr;
thread_local ActorWorkerContext* t_context = nullptr;

class AddActorJobsFunctor final : public Functor
{
public:
    explicit AddActorJobsFunctor(ActorCollector* collector) : m_collector(collector) {}
    void Execute() override
    {
        if (g_collector == m_collector && m_collector != nullptr)
            m_collector->AddActorJobs();
    }

private:
    ActorCollector* m_collector;
};

std::uint32_t WorkerOf(const JobContext* context)
{
    return context != nullptr ? context->index : 0;
}
} // namespace

ActorWorkerContext* GetCurrentActorWorkerContext()
{
    return t_context;
}

// ---- Jobs --------------------------------------------------------------------------------------

namespace impl
{
void StartActJob::Execute(const JobContext*)
{
    if (m_collector != nullptr)
        m_collector->StartExecution();
}

void FinishActJob::Execute(const JobContext*)
{
    if (m_collector != nullptr)
        m_collector->FinishExecution();
}

ActorLevelJob::ActorLevelJob(ActorCollector* collector, std::uint32_t level)
    : CollectorJob(collector), m_level(level), m_name("ActorLevel:" + std::string(ActorLevels::GetName(level).CStr())),
      m_first(CreateSyncJobPacket()), m_second(CreateSyncJobPacket())
{
    SetType(&GetJobTypes().actorLevel);
    SetOutputCount(1);
    SetOutput(0, m_first.Get());
    SetInputCount(1);
    SetInput(0, m_second.Get());
}

void ActorLevelJob::Execute(const JobContext*)
{
    if (m_collector != nullptr)
        m_collector->RunLevelFunctors();
}

ActorJob::ActorJob(ActorCollector* collector, Actor* actor)
    : CollectorJob(collector), m_actor(actor),
      m_name("Actor:" + std::string(actor != nullptr ? actor->GetName().CStr() : ""))
{
    SetType(&GetJobTypes().actorJob);
}

void ActorJob::Execute(const JobContext* context)
{
    if (m_collector != nullptr && m_actor != nullptr)
        m_collector->ExecActor(WorkerOf(context), m_actor);
}
} // namespace impl

// ---- The collector -----------------------------------------------------------------------------

ActorCollector::ActorCollector()
{
    m_levelCount = ActorLevels::GetCount();
    m_startJob = new impl::StartActJob(this);
    m_startJob->SetType(&GetJobTypes().startAct);
    m_startJob->SetInputCount(1);
    m_startJob->SetInput(0, GetKernelPacket(0));
    m_finishJob = new impl::FinishActJob(this);
    m_finishJob->SetType(&GetJobTypes().finishAct);
    for (std::uint32_t level = 0; level < m_levelCount; ++level)
        m_levelJobs.emplace_back(new impl::ActorLevelJob(this, level));
    m_levelLists.resize(m_levelCount);

    Job* previous = m_startJob.Get();
    for (const SharedPtr<impl::ActorLevelJob>& levelJob : m_levelJobs)
    {
        levelJob->AddPrerequisite(previous);
        previous = levelJob.Get();
    }
    m_finishJob->AddPrerequisite(previous);

    JobPool* pool = GetKernelJobPool();
    if (pool != nullptr)
    {
        pool->SubmitJob(m_startJob.Get());
        pool->SubmitJob(m_finishJob.Get());
        for (const SharedPtr<impl::ActorLevelJob>& levelJob : m_levelJobs)
            pool->SubmitJob(levelJob.Get());
    }
    const std::uint32_t workers = pool != nullptr ? pool->GetExecutorCount() : 1;
    for (std::uint32_t i = 0; i < workers; ++i)
    {
        auto* context = new ActorWorkerContext;
        context->workerIndex = i;
        context->lua = GetScriptState(0);
        context->actMode = GetActMode();
        m_contexts.push_back(context);
    }
    t_context = m_contexts.front();
}

ActorCollector::~ActorCollector()
{
    for (const SharedPtr<impl::ActorLevelJob>& levelJob : m_levelJobs)
    {
        levelJob->Detach();
        levelJob->Request();
    }
    m_startJob->Detach();
    m_startJob->Request();
    m_finishJob->Detach();
    m_finishJob->Request();
    // Actors that outlive the collector no longer reach it; their jobs stop.
    std::lock_guard<std::recursive_mutex> hold(m_listLock);
    for (std::vector<Actor*>& list : m_levelLists)
    {
        for (Actor* actor : list)
        {
            actor->m_collector = nullptr;
            if (impl::ActorJob* job = actor->m_job.Get())
            {
                job->Detach();
                job->ClearActor();
                job->Request();
            }
            actor->m_job.Reset(nullptr);
        }
    }
    for (Actor* actor : m_newActors)
        actor->m_collector = nullptr;
    for (ActorWorkerContext* context : m_contexts)
    {
        if (t_context == context)
            t_context = nullptr;
        delete context;
    }
}

void ActorCollector::Register(Actor* actor)
{
    std::lock_guard<std::recursive_mutex> hold(m_listLock);
    actor->m_collector = this;
    m_newActors.push_back(actor);
}

void ActorCollector::Remove(Actor* actor)
{
    if (actor->m_level < m_levelLists.size())
        std::erase(m_levelLists[actor->m_level], actor);
    std::erase(m_newActors, actor);
    if (impl::ActorJob* job = actor->m_job.Get())
    {
        job->ClearActor();
        job->Request();
    }
    actor->m_job.Reset(nullptr);
}

void ActorCollector::Release(Actor* actor)
{
    {
        std::lock_guard<std::recursive_mutex> hold(m_listLock);
        if (m_executing)
        {
            m_releaseLists[m_currentRelease].push_back(actor);
            return;
        }
        Remove(actor);
    }
    delete actor;
}

void ActorCollector::StartExecution()
{
    std::vector<Actor*> newActors;
    {
        // Under the list lock, so that a release between ticks either deletes at once and finishes
        // first, or sees the tick started and defers.
        std::lock_guard<std::recursive_mutex> hold(m_listLock);
        m_executing = true;
        newActors = m_newActors;
    }
    if (IsActModeChanged())
    {
        const std::uint32_t mode = GetActMode();
        for (std::vector<Actor*>& list : m_levelLists)
        {
            for (Actor* actor : list)
                actor->OnActModeChanged(mode);
        }
    }
    const std::uint32_t mode = GetActMode();
    if (mode != 0)
    {
        for (Actor* actor : newActors)
            actor->OnActModeChanged(mode);
    }
    for (ActorWorkerContext* context : m_contexts)
        context->actMode = mode;
}

void ActorCollector::RunLevelFunctors()
{
    for (ActorWorkerContext* context : m_contexts)
    {
        for (SharedPtr<Functor>& functor : context->functors)
            functor->Execute();
        context->functors.clear();
        context->functors.shrink_to_fit();
    }
    std::vector<SharedPtr<Functor>> pending;
    {
        std::lock_guard<std::mutex> hold(m_functorLock);
        pending.swap(m_pendingFunctors);
    }
    for (SharedPtr<Functor>& functor : pending)
        functor->Execute();
}

void ActorCollector::ExecActor(std::uint32_t worker, Actor* actor)
{
    if (actor->IsReleased() || ActorPauseRegistry::IsAnyTagPaused(actor->GetTags()))
        return;
    ActorWorkerContext* context = worker < m_contexts.size() ? m_contexts[worker] : m_contexts.front();
    ActorWorkerContext* previous = t_context;
    t_context = context;
    actor->Update(*context);
    t_context = previous;
    m_updates.fetch_add(1, std::memory_order_relaxed);
}

void ActorCollector::FinishExecution()
{
    bool hasNewActors = false;
    {
        std::lock_guard<std::recursive_mutex> hold(m_listLock);
        hasNewActors = !m_newActors.empty();
    }
    if (hasNewActors)
    {
        if (JobPool* pool = GetKernelJobPool())
            pool->AddPendingFunctor(new AddActorJobsFunctor(this));
    }
    for (;;)
    {
        std::vector<Actor*> released;
        {
            std::lock_guard<std::recursive_mutex> hold(m_listLock);
            if (m_releaseLists[m_currentRelease].empty())
                break;
            released.swap(m_releaseLists[m_currentRelease]);
            m_currentRelease ^= 1;
            for (Actor* actor : released)
                Remove(actor);
        }
        // Deletions that release further actors add them to the other list, drained next round.
        for (Actor* actor : released)
            delete actor;
    }
    std::lock_guard<std::recursive_mutex> hold(m_listLock);
    m_executing = false;
}

void ActorCollector::AddActorJobs()
{
    JobPool* pool = GetKernelJobPool();
    std::lock_guard<std::recursive_mutex> hold(m_listLock);
    for (Actor* actor : m_newActors)
    {
        const std::uint32_t level = std::min(actor->m_level, m_levelCount - 1);
        std::vector<Actor*>& list = m_levelLists[level];
        Actor* previous = list.empty() ? nullptr : list.back();
        list.push_back(actor);
        SharedPtr<impl::ActorJob> job(new impl::ActorJob(this, actor));
        actor->m_job = job;
        job->AddPrerequisite(m_levelJobs[level].Get());
        if (level + 1 < m_levelCount)
            m_levelJobs[level + 1]->AddPrerequisite(job.Get());
        else
            m_finishJob->AddPrerequisite(job.Get());
        if ((ActorLevels::GetFlags(level) & ActorLevels::kSequential) != 0 && previous != nullptr &&
            previous->m_job)
            job->AddPrerequisite(previous->m_job.Get());
        if (pool != nullptr)
            pool->SubmitJob(job.Get());
    }
    m_newActors.clear();
}

void ActorCollector::AddPendingFunctor(Functor* functor)
{
    std::lock_guard<std::mutex> hold(m_functorLock);
    m_pendingFunctors.emplace_back(functor);
}

impl::ActorLevelJob* ActorCollector::GetLevelJob(std::uint32_t level) const
{
    return level < m_levelJobs.size() ? m_levelJobs[level].Get() : nullptr;
}

ActorWorkerContext* ActorCollector::GetWorkerContext(std::uint32_t worker) const
{
    return worker < m_contexts.size() ? m_contexts[worker] : nullptr;
}

std::uint32_t ActorCollector::GetScheduledCount(std::uint32_t level) const
{
    return level < m_levelLists.size() ? static_cast<std::uint32_t>(m_levelLists[level].size()) : 0;
}

void CreateActorCollector()
{
    delete g_collector;
    g_collector = new ActorCollector();
    ActorPauseRegistry::EnsureExists();
}

void DestroyActorCollector()
{
    ActorCollector* collector = g_collector;
    g_collector = nullptr;
    delete collector;
}

ActorCollector* GetActorCollector()
{
    return g_collector;
}

JobPacket* GetLevelBeginPacket(std::uint32_t level)
{
    if (g_collector == nullptr || static_cast<std::int32_t>(ActorLevels::GetFlags(level)) < 0)
        return nullptr;
    impl::ActorLevelJob* job = g_collector->GetLevelJob(level);
    return job != nullptr ? job->GetFirstPacket() : nullptr;
}

JobPacket* GetNextLevelEndPacket(std::uint32_t level)
{
    if (g_collector == nullptr || static_cast<std::int32_t>(ActorLevels::GetFlags(level)) < 0)
        return nullptr;
    impl::ActorLevelJob* job = g_collector->GetLevelJob(level + 1);
    return job != nullptr ? job->GetSecondPacket() : nullptr;
}
} // namespace zeb
