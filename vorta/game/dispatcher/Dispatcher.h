#pragma once
// The game dispatcher: the game loop, built once from a table of categories. Every category reads
// one named queue and writes another; each tick the dispatcher applies the pending registrations,
// moves what was posted to "OUT" into "IN", and runs every category through the job graph, a
// category that writes a queue before every category that reads it, the phase "START" before all
// of them and "LAST" after.
#include "vorta/game/dispatcher/Context.h"
#include "vorta/game/dispatcher/Listener.h"
#include "vorta/game/dispatcher/Message.h"
#include "vorta/game/dispatcher/Queue.h"
#include "vorta/game/name/TextRef.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"
#include "vorta/system/base/HeapAllocator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorta
{
namespace game
{
// Category row flags.
constexpr std::uint32_t kCategorySequence = 0x2;  // members run one after another
constexpr std::uint32_t kCategoryPhase = 0x4;     // takes jobs instead of listeners
constexpr std::uint32_t kCategoryPermanent = 0x8; // a phase whose jobs stay until shutdown
constexpr std::uint32_t kCategoryPair = 0x10;     // no name: the queue fields name two categories

// Phase keys of the two phases every dispatcher has.
constexpr std::int32_t kPhaseStart = -2;
constexpr std::int32_t kPhaseLast = -3;

// One row of the category table. A pair row holds in its queue fields the category offered to the
// workers first and the one offered second when both become ready together.
struct CategoryRow
{
    std::string name;
    std::string readQueue;
    std::string writeQueue;
    std::uint32_t flags = 0;
    std::uint32_t value = 0; // carried along, never read
    std::uint32_t order = 0; // phase slot of a phase category (0: the first free one)
};
using CategoryRows = std::vector<CategoryRow>;

// Thread and worker settings of the game loop's job graph and framework job queue.
struct DispatcherSettings
{
    static constexpr std::uint32_t kWorkerCountGiven = 0x1;

    std::uint32_t workerCount = 0; // used only with kWorkerCountGiven
    std::uint32_t flags = 0;
    std::int32_t graphPriority = 0; // framework priority; 0 means normal
    std::uint32_t graphStackSize = 131072;
    std::uint64_t graphAffinityMask = 0; // 0: the graph pins its workers in rotation
    void (*graphThreadStart)() = nullptr;
    void (*graphThreadEnd)() = nullptr;
    std::int32_t queuePriority = 0;
    std::uint32_t queueStackSize = 131072;
    std::uint64_t queueAffinityMask = 0;
    void (*queueThreadStart)() = nullptr;
    void (*queueThreadEnd)() = nullptr;
};

// Work handed to RunTask: a counted object whose Run is called once on a job-queue worker, after
// which the dispatcher drops the reference it was given.
class Task : public I
{
public:
    virtual void Run() = 0;
};

class Dispatcher : public I
{
public:
    // From now on every add is refused (the member offered is destroyed at once) and the next
    // Tick removes every member instead of running.
    virtual void RequestShutdown() = 0;
    // Game thread. Runs one tick with a context template (registry, -, -, command queue, -).
    virtual void Tick(const Context& contextTemplate) = 0;
    // True while a member is registered, a registration is pending, or a permanent job was added
    // since the previous tick.
    virtual bool IsActive() const = 0;

    // Any thread. Registrations are applied between ticks; a refused one destroys the member.
    virtual void AddListenerWithData(Listener* listener, TextRef category, std::uint32_t bits,
                                     const RefPtr<I>& data) = 0;
    virtual void AddListener(Listener* listener, TextRef category, std::uint32_t bits) = 0;
    // Removes every listener whose (bits & mask) equals (value & mask).
    virtual void RemoveListenersByBits(std::uint32_t value, std::uint32_t mask) = 0;
    // Bits 0 removes every registration of the listener; other bits the first one with those bits.
    virtual void RemoveListener(Listener* listener, std::uint32_t bits) = 0;
    // Key -2 is "START", -3 "LAST", others index the phase slots.
    virtual void AddJobAt(Job* job, std::int32_t phaseKey) = 0;
    virtual void AddJob(Job* job, TextRef phase) = 0;
    virtual void RemoveJob(Job* job) = 0;
    virtual void RemoveJobAt(Job* job, std::int32_t phaseKey) = 0;
    virtual void RemoveJobFrom(Job* job, TextRef phase) = 0;

    // Takes over one reference of the task and runs it on the framework job queue.
    virtual void RunTask(Task* task) = 0;
    // The next tick runs on at most `workers` job-graph workers; the tick after uses all again.
    virtual void SetWorkerLimit(std::int32_t workers) = 0;
};

// 0x5000002 for a null holder or an empty table, 0x5000003 when memory runs out; a dispatcher
// already in the holder is released first. The job-graph library and the game-loop name pool must
// be started.
Result CreateDispatcher(RefPtr<Dispatcher>* holder, const CategoryRows& rows,
                        const DispatcherSettings& settings);
} // namespace game
} // namespace vorta
