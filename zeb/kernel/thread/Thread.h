#pragma once
// The engine's thread object. A thread's body is either an entry function with one argument or the
// object's virtual Run. Threads are created suspended, given their priority and affinity, and then
// resumed. Every constructed thread is listed in one process-wide list until it is destroyed.
//
// Owners stop a thread's body by their own means (a stop flag and a wake-up) and Join it before
// destroying the object.
#include "zeb/kernel/ErrorCode.h"

#include <cstdint>
#include <string>

namespace zeb
{
class Thread;

using ThreadHook = void (*)(Thread* thread);
using ThreadEntry = void (*)(void* argument);

constexpr std::uint32_t kInfiniteWait = 0xFFFFFFFFu;

struct ThreadSettings
{
    ThreadSettings() = default;
    ThreadSettings(std::uint32_t priorityNumber, std::uint32_t stack)
        : priority(priorityNumber), stackSize(stack)
    {
    }

    std::uint32_t priority = 1000; // lower numbers mean higher priority; 1000 is normal
    std::uint32_t flags = 0;       // free for the owner's use
    std::uint32_t stackSize = 0x10000;
    std::int32_t processor = -1;          // -1: any processor
    std::uint32_t affinity = 0xFFFFFFFFu; // all bits set: derive the mask from the processor
    std::string name = "zeb::DefaultThreadName";
    ThreadHook startHook = nullptr; // called on the new thread before the body
    ThreadHook endHook = nullptr;   // called on the new thread after the body
};

namespace impl
{
class ThreadImpl;

// The system thread priority (-15 idle .. 15 time critical) for a priority number.
int MapThreadPriority(std::uint32_t priorityNumber);
// The affinity mask a thread gets: an explicit mask as given, else one bit for the processor
// (numbered modulo 32), 0 (no affinity) for any processor.
std::uint32_t EffectiveAffinityMask(std::int32_t processor, std::uint32_t affinity);
// How long SleepMicro sleeps: whole milliseconds, at least one.
std::uint32_t MicrosecondsToSleepMilliseconds(std::uint32_t microseconds);
// Number of engine threads constructed and not yet destroyed; whether `thread` is among them.
std::uint32_t ThreadListSize();
bool ThreadListContains(const Thread* thread);
} // namespace impl

class Thread
{
public:
    Thread(ThreadEntry entry, void* argument);
    Thread();
    explicit Thread(const ThreadSettings& settings);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // The body used when the thread has no entry function; the base version returns at once.
    virtual void Run() {}

    // A non-null argument replaces the stored one. kThreadOperationFailed when the thread has no
    // implementation, is already running, or cannot be created or resumed.
    ErrorCode Start(ErrorCode& result, void* argument = nullptr);
    // Waits for the thread to end (kInfiniteWait: without limit), then releases it and copies the
    // two result words. kThreadOperationFailed when no thread is running or the wait fails,
    // kThreadWaitTimedOut when the time runs out first (the thread stays joinable).
    ErrorCode Join(ErrorCode& result, std::uint32_t* results = nullptr,
                   std::uint32_t timeoutMs = kInfiniteWait);

    void SetName(const char* name);
    const ThreadSettings& GetSettings() const { return m_settings; }
    // The system id of the running thread (0 before the first Start).
    std::uint32_t GetThreadId() const;
    bool IsRunning() const;
    // Bodies may leave two words for whoever joins.
    void SetResults(std::uint32_t first, std::uint32_t second);
    bool HasImplementation() const { return m_impl != nullptr; }

    static ErrorCode Sleep(ErrorCode& result, std::uint32_t milliseconds);
    static ErrorCode SleepMicro(ErrorCode& result, std::uint32_t microseconds);
    static ErrorCode Yield(ErrorCode& result);
    static std::uint32_t GetCurrentThreadId();

private:
    void Register();

    ThreadSettings m_settings;
    impl::ThreadImpl* m_impl = nullptr;
};
} // namespace zeb
