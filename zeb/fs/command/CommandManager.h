#pragma once
// The nine file-system command manager threads. Every path carries manager number 0, so manager 0
// does the work; the queue order shares it between streams: smallest effective priority first
// (a deadline within a second counts as priority 0), then within a stream the oldest command, and
// between streams with work in progress the one that has waited longest since its last step.
#include "zeb/fs/command/Command.h"
#include "zeb/kernel/job/Job.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/kernel/thread/ConditionVariable.h"
#include "zeb/kernel/thread/Thread.h"

#include <cstdint>
#include <vector>

namespace zeb::fs
{
constexpr std::uint32_t kCommandManagerCount = 9;

// Releases the deferred commands once per run.
class CommandJob : public BigJob
{
public:
    CommandJob();
    void Execute(const JobContext* context) override;
    ErrorCode Prepare() override { return kSuccess; }
    const char* GetName() const override { return "FsCommandJob"; }
};

namespace impl
{
class CommandManager : public Thread
{
public:
    explicit CommandManager(std::uint16_t index);
    ~CommandManager() override = default;

    void Run() override;

    void Post(const SharedPtr<Command>& command);
    void FlushDeferred();
    // Clears the held flag of the stream's commands; true when any was held.
    bool ResumeStream(const Stream* stream);
    void RequestStop();

    std::uint16_t GetIndex() const { return m_index; }
    // Commands waiting or in progress, and deferred ones (for diagnostics and tests).
    std::size_t GetQueueSize();
    std::size_t GetDeferredSize();

private:
    // Under the monitor: sorts the queue and returns the last entry that is not held.
    SharedPtr<Command> SelectNext();
    void Retire(Command* command);
    void Drain();

    std::vector<SharedPtr<Command>> m_queue;
    std::vector<SharedPtr<Command>> m_deferred;
    ConditionVariable m_monitor;
    std::uint16_t m_index;
    bool m_stopping = false;
};

// Whether `a` goes before `b` in the queue at tick `now` (the pick is taken from the end).
bool CommandPrecedes(const Command& a, const Command& b, Tick now);
// The options' priority, or 0 when the deadline is less than a second away or past.
std::uint32_t EffectivePriority(const Command& command, Tick now);

void StartCommandManagers();
void StopCommandManagers();
bool AreCommandManagersRunning();
// index -1: the manager number of the command's stream path. Without a manager the command runs
// to its end on the calling thread.
void PostCommand(const SharedPtr<Command>& command, std::int32_t index);
void ResumeStreamCommands(const Stream* stream);
void FlushDeferredCommands();
// The manager in that slot (null when absent), for diagnostics and tests.
CommandManager* GetCommandManager(std::uint32_t index);
Tick GetCommandTimeBase();

// The module's command job: made after the managers start, released before they stop.
void CreateCommandJob();
void ReleaseCommandJob();
CommandJob* GetCommandJob();
} // namespace impl
} // namespace zeb::fs
