#pragma once
// The loophole: any thread may have callbacks run once on the game thread, at the "START" phase
// of the next tick, with that tick's context. A batch (BeginLoophole .. EndLoophole) gathers its
// callbacks in one loophole job; the job's lock holds the game thread back until the batch ends,
// and the job's first callback removes the job again, so each job runs exactly once.
#include "vorta/game/dispatcher/Listener.h"
#include "vorta/system/heap/Heap.h"

#include "platform/Sync.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorta
{
namespace game
{
namespace util
{
class LoopholeCallback
{
public:
    LoopholeCallback() = default;
    LoopholeCallback(const LoopholeCallback&) = delete;
    LoopholeCallback& operator=(const LoopholeCallback&) = delete;
    virtual ~LoopholeCallback() = default;
    // Deletes the callback (whichever heap owns it).
    virtual void Delete()
    {
        heap::ScopedHeap scope(heap::kDefaultHeap);
        delete this;
    }
    // Game thread, with the job context of the tick.
    virtual void Run(const Context& context) = 0;
};

class Loophole
{
public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // The job owns the callback from now on; null is ignored.
    virtual void AddCallback(LoopholeCallback* callback) = 0;
    virtual void AddText(const char* text, std::uint32_t length) = 0;
    // An empty or null name is ignored.
    virtual void AddName(const char* name) = 0;

protected:
    ~Loophole() = default;
};

// The loophole job.
class Job final : public Loophole, public game::Job
{
public:
    enum EntryKind : std::uint32_t
    {
        kCallback = 1,
        kName = 2,
        kText = 3,
    };
    struct Entry
    {
        EntryKind kind;
        LoopholeCallback* callback;
        std::string name;
        std::string text;
    };

    Job() = default;
    // Waits for a batch that still fills the job, deletes callbacks that never ran and gives the
    // lock up (a dispatcher that refuses the job deletes it at once, inside the open batch).
    ~Job() override;

    void Delete() override;
    // Commits the registry, waits for the batch, runs and then deletes every callback in order,
    // and commits again.
    void Execute(const Context& context) override;

    void Lock() override;
    void Unlock() override;
    void AddCallback(LoopholeCallback* callback) override;
    void AddText(const char* text, std::uint32_t length) override;
    void AddName(const char* name) override;

    std::size_t GetEntryCount();

private:
    platform::CriticalSection m_section{4000};
    std::vector<Entry> m_entries;
};

namespace editor
{
// The first callback of every loophole job: asks the dispatcher to remove that job.
class Callback final : public LoopholeCallback
{
public:
    explicit Callback(Job* job) : m_job(job) {}
    void Run(const Context& context) override;

private:
    Job* m_job;
};
} // namespace editor

// A batch: one at a time over all threads.
void BeginLoophole();
// Adds the callback to the batch's job, making the job (added to the game dispatcher at "START")
// on the first callback. False when no job could be made (no game dispatcher, no memory, or a
// dispatcher that refuses new jobs): the callback then stays the caller's.
bool AddLoopholeCallback(LoopholeCallback* callback);
// Lets the batch's job run and ends the batch. Nothing happens on a thread that has not begun one.
void EndLoophole();
} // namespace util
} // namespace game
} // namespace vorta
