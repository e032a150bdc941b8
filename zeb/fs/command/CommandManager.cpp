#include "zeb/fs/command/CommandManager.h"

#include "zeb/fs/file/Stream.h"
#include "zeb/kernel/thread/Mutex.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <array>
#include <atomic>

namespace zeb::fs
{
namespace
{
// Half of a 59.94 Hz frame: longer than this on the processor and the thread gives up its slice.
constexpr double kFramesPerSecond = 59.940059940059946;
constexpr double kSliceFrames = 0.5;

struct ManagerSlot
{
    Mutex mutex;
    impl::CommandManager* manager = nullptr;
};

std::array<ManagerSlot, kCommandManagerCount>& Slots()
{
    static std::array<ManagerSlot, kCommandManagerCount> slots;
    return slots;
}

std::atomic<Tick> g_timeBase{0};

SharedPtr<CommandJob>& CommandJobReference()
{
    static SharedPtr<CommandJob> job;
    return job;
}

// Finishes a command on the calling thread: every step, then done and the completion callback.
void RunHere(impl::Command& command)
{
    std::int32_t r;
    do
        r = command.Step();
    while (r != impl::kStepFinished && r != impl::kStepFailed);
    command.SetFlag(impl::kCommandDone);
    command.CallCompletion();
}

bool TakesSlice(Tick from, Tick to)
{
    return TimeCounter::ToSeconds(to - from) * kFramesPerSecond > kSliceFrames;
}

// The queue is re-sorted at every pick and is nearly sorted already, so insertion sort does little
// work; unlike std::sort it stays within bounds whatever the order rules say about mixed cases.
void SortQueue(std::vector<SharedPtr<impl::Command>>& queue, Tick now)
{
    for (std::size_t i = 1; i < queue.size(); ++i)
    {
        std::size_t j = i;
        while (j > 0 && impl::CommandPrecedes(*queue[j].Get(), *queue[j - 1].Get(), now))
        {
            SharedPtr<impl::Command> moved = std::move(queue[j]);
            queue[j] = std::move(queue[j - 1]);
            queue[j - 1] = std::move(moved);
            --j;
        }
    }
}

bool RemoveEntry(std::vector<SharedPtr<impl::Command>>& list, const impl::Command* command)
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].Get() == command)
        {
            for (std::size_t k = i + 1; k < list.size(); ++k)
                list[k - 1] = std::move(list[k]);
            list.pop_back();
            return true;
        }
    }
    return false;
}
} // namespace

CommandJob::CommandJob()
{
    SetInputCount(1);
    SetOutputCount(1);
}

void CommandJob::Execute(const JobContext*)
{
    impl::FlushDeferredCommands();
}

namespace impl
{
std::uint32_t EffectivePriority(const Command& command, Tick now)
{
    const Tick deadline = command.GetOptions().deadline;
    if (deadline != 0 && now + TimeCounter::GetFrequency() > deadline)
        return 0;
    return command.GetOptions().priority;
}

bool CommandPrecedes(const Command& a, const Command& b, Tick now)
{
    const std::uint32_t pa = EffectivePriority(a, now);
    const std::uint32_t pb = EffectivePriority(b, now);
    if (pa != pb)
        return pa > pb;
    const bool createdLater = a.GetCreated() != b.GetCreated() ? a.GetCreated() > b.GetCreated()
                                                               : a.GetSequence() > b.GetSequence();
    if (a.GetStream() == b.GetStream())
        return createdLater;
    if (a.GetSteps() == 0 && b.GetSteps() == 0)
        return createdLater;
    const Tick sa = a.GetStream() != nullptr ? a.GetStream()->lastStepStart : 0;
    const Tick sb = b.GetStream() != nullptr ? b.GetStream()->lastStepStart : 0;
    return sa > sb;
}

CommandManager::CommandManager(std::uint16_t index) : Thread(ThreadSettings(1000, 0x10000)), m_index(index)
{
    SetName("FsCommandManagerThread");
}

void CommandManager::Post(const SharedPtr<Command>& command)
{
    m_monitor.Lock();
    command->SetFlag(kCommandQueued);
    if (command->GetOptions().deferred != 0)
    {
        m_deferred.push_back(command);
    }
    else
    {
        m_queue.push_back(command);
        m_monitor.NotifyOne();
    }
    m_monitor.Unlock();
}

void CommandManager::FlushDeferred()
{
    m_monitor.Lock();
    if (!m_deferred.empty())
    {
        for (SharedPtr<Command>& command : m_deferred)
            m_queue.push_back(std::move(command));
        m_deferred.clear();
        m_monitor.NotifyOne();
    }
    m_monitor.Unlock();
}

bool CommandManager::ResumeStream(const Stream* stream)
{
    bool cleared = false;
    m_monitor.Lock();
    for (std::vector<SharedPtr<Command>>* list : {&m_deferred, &m_queue})
    {
        for (SharedPtr<Command>& command : *list)
        {
            if (command->GetStream() == stream && command->HasFlag(kCommandHeld))
            {
                command->ClearFlag(kCommandHeld);
                cleared = true;
            }
        }
    }
    if (cleared)
        m_monitor.NotifyOne();
    m_monitor.Unlock();
    return cleared;
}

void CommandManager::RequestStop()
{
    m_monitor.Lock();
    m_stopping = true;
    m_monitor.NotifyOne();
    m_monitor.Unlock();
}

std::size_t CommandManager::GetQueueSize()
{
    m_monitor.Lock();
    const std::size_t n = m_queue.size();
    m_monitor.Unlock();
    return n;
}

std::size_t CommandManager::GetDeferredSize()
{
    m_monitor.Lock();
    const std::size_t n = m_deferred.size();
    m_monitor.Unlock();
    return n;
}

SharedPtr<Command> CommandManager::SelectNext()
{
    SortQueue(m_queue, TimeCounter::Now());
    for (std::size_t i = m_queue.size(); i > 0; --i)
    {
        if (!m_queue[i - 1]->HasFlag(kCommandHeld))
            return m_queue[i - 1];
    }
    return SharedPtr<Command>();
}

void CommandManager::Retire(Command* command)
{
    m_monitor.Lock();
    if (command->GetOptions().deferred != 0)
        RemoveEntry(m_deferred, command);
    RemoveEntry(m_queue, command);
    command->ClearFlag(kCommandQueued);
    m_monitor.Unlock();

    ConditionVariable& monitor = command->GetMonitor();
    monitor.Lock();
    monitor.NotifyOne();
    monitor.Unlock();
}

void CommandManager::Drain()
{
    // Everything still here is cancelled, held and never-released commands included: the manager
    // is about to go, and a command left behind would keep its waiter blocked for ever.
    std::vector<SharedPtr<Command>> cancelled;
    m_monitor.Lock();
    for (SharedPtr<Command>& command : m_deferred)
        m_queue.push_back(std::move(command));
    m_deferred.clear();
    for (;;)
    {
        SharedPtr<Command> command = SelectNext();
        if (!command && !m_queue.empty())
            command = m_queue.back();
        if (!command)
            break;
        command->SetFlag(kCommandCancelled);
        command->SetResult(static_cast<std::int32_t>(kFsCancelled));
        command->CallCompletion();
        Retire(command.Get());
        cancelled.push_back(std::move(command));
    }
    m_monitor.Unlock();
    // Only once the queue is empty: a hook may free what a queued command still points at (a
    // transfer's stream goes with its callback), and the queue's ordering reads the streams.
    for (SharedPtr<Command>& command : cancelled)
        command->OnCancelled();
}

void CommandManager::Run()
{
    const Tick base = g_timeBase.load(std::memory_order_acquire);
    Tick idleMark = 0;
    for (;;)
    {
        m_monitor.Lock();
        SharedPtr<Command> command = SelectNext();
        while (!command && !m_stopping)
        {
            m_monitor.Wait();
            idleMark = TimeCounter::Now() - base;
            command = SelectNext();
        }
        const bool stopping = m_stopping;
        m_monitor.Unlock();
        if (stopping)
            break;

        if (command->HasFlag(kCommandCancelled))
        {
            command->CallCompletion();
            Retire(command.Get());
            command->OnCancelled();
            continue;
        }

        const Tick t0 = TimeCounter::Now() - base;
        const std::int32_t r = command->Step();
        if (r == kStepFinished || r == kStepFailed)
        {
            command->SetFlag(kCommandDone);
            command->CallCompletion();
            Retire(command.Get());
        }
        const Tick t1 = TimeCounter::Now() - base;
        if (TakesSlice(t0, t1) || TakesSlice(idleMark, t1))
        {
            ErrorCode ignored;
            Thread::Sleep(ignored, 0);
            idleMark = TimeCounter::Now() - base;
        }
    }
    Drain();
}

void StartCommandManagers()
{
    for (std::uint32_t i = 0; i < kCommandManagerCount; ++i)
    {
        ManagerSlot& slot = Slots()[i];
        slot.mutex.Lock();
        if (slot.manager == nullptr)
        {
            slot.manager = new CommandManager(static_cast<std::uint16_t>(i));
            ErrorCode result;
            slot.manager->Start(result);
        }
        slot.mutex.Unlock();
    }
    g_timeBase.store(TimeCounter::Now(), std::memory_order_release);
}

void StopCommandManagers()
{
    std::array<CommandManager*, kCommandManagerCount> taken{};
    for (std::uint32_t i = 0; i < kCommandManagerCount; ++i)
    {
        ManagerSlot& slot = Slots()[i];
        slot.mutex.Lock();
        taken[i] = slot.manager;
        slot.manager = nullptr;
        if (taken[i] != nullptr)
            taken[i]->RequestStop();
        slot.mutex.Unlock();
    }
    for (CommandManager* manager : taken)
    {
        if (manager == nullptr)
            continue;
        ErrorCode result;
        manager->Join(result);
        delete manager;
    }
}

bool AreCommandManagersRunning()
{
    return GetCommandManager(0) != nullptr;
}

CommandManager* GetCommandManager(std::uint32_t index)
{
    if (index >= kCommandManagerCount)
        return nullptr;
    ManagerSlot& slot = Slots()[index];
    slot.mutex.Lock();
    CommandManager* manager = slot.manager;
    slot.mutex.Unlock();
    return manager;
}

Tick GetCommandTimeBase()
{
    return g_timeBase.load(std::memory_order_acquire);
}

void PostCommand(const SharedPtr<Command>& command, std::int32_t index)
{
    if (!command)
        return;
    if (index == -1)
        index = command->GetStream() != nullptr ? command->GetStream()->GetPath().managerNumber : 0;
    // The slot's mutex is held until the command is in the queue, so a manager being stopped cannot
    // be deleted under us; stopping takes the same mutex before it asks the manager to end.
    CommandManager* manager = nullptr;
    if (index >= 0 && static_cast<std::uint32_t>(index) < kCommandManagerCount)
    {
        ManagerSlot& slot = Slots()[static_cast<std::uint32_t>(index)];
        slot.mutex.Lock();
        manager = slot.manager;
        if (manager != nullptr)
            manager->Post(command);
        slot.mutex.Unlock();
    }
    if (manager == nullptr)
        RunHere(*command.Get());
}

void ResumeStreamCommands(const Stream* stream)
{
    for (std::uint32_t i = 0; i < kCommandManagerCount; ++i)
    {
        ManagerSlot& slot = Slots()[i];
        slot.mutex.Lock();
        if (slot.manager != nullptr)
            slot.manager->ResumeStream(stream);
        slot.mutex.Unlock();
    }
}

void FlushDeferredCommands()
{
    for (std::uint32_t i = 0; i < kCommandManagerCount; ++i)
    {
        ManagerSlot& slot = Slots()[i];
        slot.mutex.Lock();
        if (slot.manager != nullptr)
            slot.manager->FlushDeferred();
        slot.mutex.Unlock();
    }
}

void CreateCommandJob()
{
    CommandJobReference() = new CommandJob();
}

void ReleaseCommandJob()
{
    CommandJobReference().Reset(nullptr);
}

CommandJob* GetCommandJob()
{
    return CommandJobReference().Get();
}
} // namespace impl
} // namespace zeb::fs
