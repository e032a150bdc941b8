#pragma once
// The actor collector turns the live actors into jobs of the engine's job pool once per tick: each
// actor's job calls its update, and the jobs are grouped by actor level (a level job at each level's
// start), so all actors of one level update after all actors of the levels before it; in a sequential
// level they update one after another in the order they got their jobs. It also defers the deletion
// of released actors to the end of the tick's execution and tells actors about act-mode changes.
//
// Tick order: start job; level 0's boundary; level 0's actors; level 1's boundary; ...; finish job.
// An actor registered during a tick gets its job after that tick's jobs have run and updates for the
// first time in the next tick.
#include "zeb/kernel/job/Functor.h"
#include "zeb/kernel/job/Job.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zeb
{
class Actor;
class ActorCollector;
class Lua;

// One per job-pool worker; actor updates receive the context of the worker that runs them.
struct ActorWorkerContext
{
    std::uint32_t workerIndex = 0;
    Lua* lua = nullptr;
    std::uint32_t actMode = 0;
    // Run and emptied at the next level boundary.
    std::vector<SharedPtr<Functor>> functors;
};

// The context of the worker running an actor job on this thread (context 0 for the thread that
// made the collector), or null.
ActorWorkerContext* GetCurrentActorWorkerContext();

namespace impl
{
// The jobs keep a pointer to their collector, which the collector clears when it goes first.
class CollectorJob : public BigJob
{
public:
    explicit CollectorJob(ActorCollector* collector) : m_collector(collector) {}
    ErrorCode Prepare() override { return kSuccess; }
    void Detach() { m_collector = nullptr; }

protected:
    ActorCollector* m_collector;
};

class StartActJob final : public CollectorJob
{
public:
    using CollectorJob::CollectorJob;
    void Execute(const JobContext* context) override;
};

class FinishActJob final : public CollectorJob
{
public:
    using CollectorJob::CollectorJob;
    void Execute(const JobContext* context) override;
};

// The boundary of one level. Its first packet is written by it (jobs that read it run inside the
// level); its second is read by it (jobs of the level before that write it run before it).
class ActorLevelJob final : public CollectorJob
{
public:
    ActorLevelJob(ActorCollector* collector, std::uint32_t level);
    void Execute(const JobContext* context) override;
    const char* GetName() const override { return m_name.c_str(); }

    std::uint32_t GetLevel() const { return m_level; }
    JobPacket* GetFirstPacket() const { return m_first.Get(); }
    JobPacket* GetSecondPacket() const { return m_second.Get(); }

private:
    std::uint32_t m_level;
    std::string m_name;
    SharedPtr<JobPacket> m_first;
    SharedPtr<JobPacket> m_second;
};

class ActorJob final : public CollectorJob
{
public:
    ActorJob(ActorCollector* collector, Actor* actor);
    void Execute(const JobContext* context) override;
    const char* GetName() const override { return m_name.c_str(); }

    Actor* GetActor() const { return m_actor; }
    void ClearActor() { m_actor = nullptr; }

private:
    Actor* m_actor;
    std::string m_name;
};
} // namespace impl

class ActorCollector
{
public:
    ActorCollector();
    ~ActorCollector();
    ActorCollector(const ActorCollector&) = delete;
    ActorCollector& operator=(const ActorCollector&) = delete;

    // From any thread.
    void Register(Actor* actor);
    void Release(Actor* actor);

    // The jobs' work.
    void StartExecution();
    void RunLevelFunctors();
    void ExecActor(std::uint32_t worker, Actor* actor);
    void FinishExecution();
    void AddActorJobs();

    // Run at the next level boundary.
    void AddPendingFunctor(Functor* functor);

    std::uint32_t GetLevelCount() const { return m_levelCount; }
    impl::ActorLevelJob* GetLevelJob(std::uint32_t level) const;
    ActorWorkerContext* GetWorkerContext(std::uint32_t worker) const;
    std::uint32_t GetWorkerCount() const { return static_cast<std::uint32_t>(m_contexts.size()); }
    bool IsExecuting() const { return m_executing; }
    // Updates run so far (ticks of the actors that were not skipped).
    std::uint64_t GetUpdateCount() const { return m_updates.load(std::memory_order_relaxed); }
    std::uint32_t GetScheduledCount(std::uint32_t level) const;

private:
    void Remove(Actor* actor);

    std::uint32_t m_levelCount = 0;
    SharedPtr<impl::StartActJob> m_startJob;
    SharedPtr<impl::FinishActJob> m_finishJob;
    std::vector<SharedPtr<impl::ActorLevelJob>> m_levelJobs;
    std::vector<std::vector<Actor*>> m_levelLists;
    std::vector<Actor*> m_newActors;
    std::vector<Actor*> m_releaseLists[2];
    std::uint32_t m_currentRelease = 0;
    std::recursive_mutex m_listLock;
    std::vector<ActorWorkerContext*> m_contexts;
    std::mutex m_functorLock;
    std::vector<SharedPtr<Functor>> m_pendingFunctors;
    volatile bool m_executing = false;
    std::atomic<std::uint64_t> m_updates{0};
};

// The process-wide collector; creating it also makes sure the actor-pause registry exists.
void CreateActorCollector();
void DestroyActorCollector();
ActorCollector* GetActorCollector();

// Where other components place their jobs inside a level: the level job's first packet, and the next
// level job's second packet; null for the error level or without a collector.
JobPacket* GetLevelBeginPacket(std::uint32_t level);
JobPacket* GetNextLevelEndPacket(std::uint32_t level);
} // namespace zeb
