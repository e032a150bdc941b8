#pragma once
// Device addressing, the queue and device tables, the settings the jobs read, and commands that step
// over a device's back ends.
#include "vorta/fileio/Backend.h"
#include "vorta/fileio/FileIO.h"
#include "vorta/fileio/impl/jobqueue/Queue.h"

#include <cstdint>

namespace vorta
{
namespace fileio
{
namespace impl
{
struct Settings
{
    std::uint32_t cacheBudget = 64u << 20;
    std::uint32_t maxRead = 1u << 20;   // largest single read
    std::uint32_t maxWrite = 1u << 20;  // largest single write (above 0)
    std::uint32_t pageSize = 64u << 10; // cache page, a power of two
};
// A copy taken under the lock the writer holds.
Settings GetSettings();
void SetSettings(const Settings& settings);

// The root queue index of a device (0 for anything out of range).
std::uint32_t ResolveDevice(const DeviceId& device);
std::uint32_t ResolveDeviceName(std::uint64_t name);
void SetNameAlias(std::uint64_t name, std::uint64_t target);
// An index naming itself is a root; out-of-range arguments are ignored.
void SetIndexAlias(std::uint32_t index, std::uint32_t target);
void ClearAliases();

// Installs (or with null, empties) a queue slot; the table holds one reference.
void SetQueue(std::uint32_t index, jobqueue::Queue* queue);
void SetCallbackQueue(jobqueue::Queue* queue);
RefPtr<jobqueue::Queue> GetQueue(std::uint32_t index);
RefPtr<jobqueue::Queue> GetCallbackQueue();
void SetDeviceContext(std::uint32_t index, DeviceContext* context);

Result EnqueueJob(std::uint32_t index, jobqueue::Job* job, std::uint32_t priority);
void RequestQueue(std::uint32_t index);
Result EnqueueCallback(jobqueue::Job* job);
// Slot `index`, or slot 0 when it is empty.
Result GetDevice(std::uint32_t index, RefPtr<DeviceContext>* context);

// A command run over the back ends of one device context, one back end per step.
class CompleteIO
{
public:
    explicit CompleteIO(std::uint32_t index);
    CompleteIO(const DeviceId& device);
    virtual ~CompleteIO() = default;
    CompleteIO(const CompleteIO&) = delete;
    CompleteIO& operator=(const CompleteIO&) = delete;

    virtual Result Execute(Backend& backend) = 0;

    // Every back end in turn; 0 while another may be stepped (again set), 0x4000015 when none had it.
    Result Step();
    // The first back end that answers 0 wins; 0x4000015 when none did.
    Result StepOpenRead();
    // StepOpenRead until finished, in one call.
    Result StepAll();
    // Moves on only past back ends that do not handle the request.
    Result StepOpenWrite();

    bool IsFinished() const { return m_finished; }
    bool WantsAgain() const { return m_again; }
    bool Found() const { return m_found; }

protected:
    CompleteIO(std::uint32_t index, bool again);

private:
    RefPtr<DeviceContext> m_context;
    std::size_t m_cursor = 0;
    bool m_finished = false;
    bool m_again = true;
    bool m_found = false;
};

class ReadWriteIOImpl : public CompleteIO
{
public:
    explicit ReadWriteIOImpl(std::uint32_t index) : CompleteIO(index, false) {}
};
} // namespace impl
} // namespace fileio
} // namespace vorta
