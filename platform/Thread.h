#pragma once
// Threads of the platform layer over pthreads: created suspended and then resumed, joined with a
// time-out by any number of waiters, with a 32-bit exit code, a name (15 characters visible),
// a processor affinity and a Windows-style priority.
//
// Priorities are the Windows thread priorities (-15 idle .. 15 time critical). An unprivileged
// process cannot raise a thread above the process's own niceness, so the requested value is
// recorded and only lowering is applied (as a higher nice value of the thread); nothing fails
// because of it.
#include "platform/Sync.h"

#include <cstdint>

namespace platform
{
using ThreadEntry = std::uint32_t (*)(void* argument);

constexpr int kThreadPriorityIdle = -15;
constexpr int kThreadPriorityLowest = -2;
constexpr int kThreadPriorityBelowNormal = -1;
constexpr int kThreadPriorityNormal = 0;
constexpr int kThreadPriorityAboveNormal = 1;
constexpr int kThreadPriorityHighest = 2;
constexpr int kThreadPriorityTimeCritical = 15;

// The smallest stack a thread gets; smaller requests are raised to it.
std::uint32_t MinimumThreadStackSize();

class Thread
{
public:
    // Makes a thread that waits, before calling `entry`, until Resume. Null when the system
    // refuses (the entry is then never called). Stack size 0 takes the system default.
    static Thread* CreateSuspended(ThreadEntry entry, void* argument, std::uint32_t stackSize);

    // Lets a suspended thread run; false when it already runs.
    bool Resume();
    // Waits for the thread to end and fetches its exit code. Several threads may wait at once.
    WaitResult Join(std::uint32_t timeoutMs, std::uint32_t* exitCode = nullptr);
    bool HasEnded();
    // Gives up the handle. A thread still running goes on by itself; one never resumed is
    // released without calling its entry. No other call on the handle may be in progress.
    static void Close(Thread* thread);

    std::uint32_t Id() const { return m_id; }

    // Records the priority and lowers the thread's scheduling when it asks for less than normal.
    void SetPriority(int priority);
    int Priority() const { return m_priority.load(std::memory_order_relaxed); }
    // The nice value the thread actually runs with (for diagnostics and tests).
    int NiceValue() const;

    // Pins the thread to the processors of the mask (bit n = processor n). False when the mask
    // names no usable processor or the system refuses.
    bool SetAffinity(std::uint64_t mask);
    std::uint64_t Affinity() const;

    // Names the thread; longer names are cut to the 15 characters the system keeps.
    bool SetName(const char* name);
    // Copies the name into `buffer` (at least 16 bytes).
    bool GetName(char* buffer, std::uint32_t size) const;

private:
    Thread() = default;
    ~Thread();
    static void* Trampoline(void* self);
    void DropReference();

    pthread_t m_thread{};
    ThreadEntry m_entry = nullptr;
    void* m_argument = nullptr;
    std::uint32_t m_id = 0;
    std::uint32_t m_exitCode = 0;
    std::atomic<int> m_priority{kThreadPriorityNormal};
    std::atomic<std::uint32_t> m_references{2}; // the creator's handle and the running thread
    Event* m_born = nullptr;                    // the new thread has published its id
    Event* m_resume = nullptr;                  // manual: let the thread start (or give up)
    Event* m_ended = nullptr;                   // manual: the entry has returned
    bool m_resumed = false;
    bool m_cancelled = false;
    std::atomic<bool> m_joined{false};
    CriticalSection m_lock;
};

// Names the calling thread (cut to 15 characters).
bool SetCurrentThreadName(const char* name);
// The processors this process may run on (bit n = processor n, first 64 only).
std::uint64_t ProcessAffinityMask();
std::uint32_t ProcessorCount();
// Sleep(0) yields the processor, like the call it replaces.
void Sleep(std::uint32_t milliseconds);
void YieldProcessor();
} // namespace platform
