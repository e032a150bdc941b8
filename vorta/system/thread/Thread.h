#pragma once
// The framework's thread base. A subclass supplies Run; Start makes the system thread (suspended,
// then given its affinity and priority, then resumed) and Join waits for it and fetches Run's
// 64-bit result. The running thread holds its own reference on the object, so an owner may drop
// its reference early; an object must be joined (or its thread must have ended) before the
// owner destroys it directly.
#include "vorta/system/I.h"
#include "vorta/system/Result.h"
#include "vorta/system/heap/Heap.h"

#include <cstdint>
#include <string>

namespace platform
{
class Thread;
}

namespace vorta
{
namespace thread
{
// Framework priorities 0..6 (idle .. time critical); 3 is normal.
constexpr std::int32_t kPriorityIdle = 0;
constexpr std::int32_t kPriorityLowest = 1;
constexpr std::int32_t kPriorityBelowNormal = 2;
constexpr std::int32_t kPriorityNormal = 3;
constexpr std::int32_t kPriorityAboveNormal = 4;
constexpr std::int32_t kPriorityHighest = 5;
constexpr std::int32_t kPriorityTimeCritical = 6;

// The smallest stack a framework thread asks for.
constexpr std::uint32_t kMinimumStackSize = 4096;

// The system thread priority of a framework priority (any value outside 0..6 is normal).
std::int32_t MapPriority(std::int32_t priority);
// The stack size a start asks the system for: 0 and anything below 4,096 become 4,096.
std::uint32_t EffectiveStackSize(std::uint32_t stackSize);

// Observes a thread's start and end. A callback given to Start belongs to the thread from that
// call on: it is deleted through Delete after OnEnd, or at once when the start fails.
class Callback
{
public:
    virtual ~Callback() = default;
    // Destroys the callback through whichever heap owns it.
    virtual void Delete()
    {
        heap::ScopedHeap scope(heap::kAnyHeap);
        delete this;
    }
    virtual void OnStart(std::uint32_t threadId) = 0;
    virtual void OnEnd(std::uint32_t threadId) = 0;
};

struct StartParameters
{
    std::string name;               // empty: the thread keeps the system's name
    std::uint64_t affinityMask = 0; // 0: leave the affinity as it is
    std::int32_t priority = kPriorityNormal;
    std::uint32_t stackSize = 0; // 0: the minimum
    Callback* callback = nullptr;
};

namespace impl
{
// Shared by the thread object and the running thread: the exit result and the system thread.
class ThreadHandle : public I
{
public:
    ThreadHandle() = default;
    ~ThreadHandle() override;

    std::uint64_t exitResult = 0;
    platform::Thread* thread = nullptr;
};
} // namespace impl

class Thread : public I
{
public:
    Thread();
    ~Thread() override;

    // The thread's body; its result is what Join reports.
    virtual std::uint64_t Run() = 0;

    // 0 when the thread runs; 0x1000005 when it cannot be made (the callback is then deleted);
    // 0x1000001 when the object already has a running or unjoined thread.
    Result Start(const StartParameters& parameters);
    // Waits for the thread to end: 0 with Run's result in `result` (may be null). 0x1000001 when
    // there is no thread to join (never started, or already joined), when the wait fails, or when
    // called from the thread itself.
    Result Join(std::uint64_t* result = nullptr);

    bool IsStarted() const { return m_handle != nullptr; }
    // The system id of the running thread, 0 when not started.
    std::uint32_t GetThreadId() const;
    // The system thread while started (for tests and diagnostics).
    platform::Thread* GetPlatformThread() const;

private:
    impl::ThreadHandle* m_handle = nullptr;
};

// The thread library: counted start and end like every framework library. Every Thread holds one
// reference from construction to destruction. The first start takes a heap system reference; the
// last end waits until no framework thread runs, then gives that reference back.
Result Initialize();
Result Finalize();

// Lock-free push of a record onto a list of changed records. `flags` is the record's flag byte:
// when 0x20 is already set nothing happens (false); otherwise it is set and the record is pushed
// at `*head`, its link word receiving the previous head. Any number of threads may push at once.
constexpr std::uint8_t kChangeQueued = 0x20;
bool PushChange(std::uint8_t* flags, void** link, void** head, void* record);

namespace impl
{
std::int32_t GetRunningCount();
std::int32_t GetLibraryStartCount();
} // namespace impl
} // namespace thread
} // namespace vorta
