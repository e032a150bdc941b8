#include "zeb/kernel/job/Job.h"

#include "platform/Time.h"
#include "zeb/kernel/job/JobPool.h"

#include <cmath>
#include <new>
#include <vector>

namespace zeb
{
namespace
{
std::uint32_t ColourByte(float c)
{
    if (!(c > 0.0f)) // also NaN
        return 0;
    const float scaled = std::trunc(c * 255.0f);
    return scaled >= 255.0f ? 255u : static_cast<std::uint32_t>(scaled);
}

void Append(JobPort& port, JobSlot* slot)
{
    ScopedSpinLock lock(port.lock);
    slot->port = &port;
    slot->previous = port.tail;
    slot->next = nullptr;
    if (port.tail != nullptr)
        port.tail->next = slot;
    else
        port.head = slot;
    port.tail = slot;
    port.count.fetch_add(1, std::memory_order_acq_rel);
}

void Remove(JobPort& port, JobSlot* slot)
{
    ScopedSpinLock lock(port.lock);
    if (slot->previous != nullptr)
        slot->previous->next = slot->next;
    else
        port.head = slot->next;
    if (slot->next != nullptr)
        slot->next->previous = slot->previous;
    else
        port.tail = slot->previous;
    slot->previous = slot->next = nullptr;
    slot->port = nullptr;
    port.count.fetch_sub(1, std::memory_order_acq_rel);
}
} // namespace

JobTypeRecord* RegisterJobType(JobTypeRecord* record, const char* category, const char* name, float red,
                               float green, float blue)
{
    if (record == nullptr)
        return nullptr;
    record->category = category;
    record->name = name;
    record->colour = ColourByte(red) | (ColourByte(green) << 8) | (ColourByte(blue) << 16) | 0xff000000u;
    return record;
}

const JobTypes& GetJobTypes()
{
    static const JobTypes types = []
    {
        JobTypes t;
        RegisterJobType(&t.blockHelper, "Block", "BlockHelper", 0.54901963f, 0.45882353f, 1.0f);
        RegisterJobType(&t.messageManagerJob, "ZebCore", "MessageManagerJob", 0.5647059f, 0.6901961f,
                        0.8156863f);
        RegisterJobType(&t.blockController, "Block", "BlockController", 0.5f, 0.8f, 1.0f);
        RegisterJobType(&t.hidDummyDriver, "HID", "Hid Dummy Driver", 0.5f, 0.8f, 1.0f);
        RegisterJobType(&t.actorJob, "ActorCollector", "ActorJob", 0.8f, 0.8f, 1.0f);
        RegisterJobType(&t.startAct, "ActorCollector", "StartAct", 0.6f, 0.6f, 1.0f);
        RegisterJobType(&t.finishAct, "ActorCollector", "FinishAct", 0.7f, 0.7f, 1.0f);
        RegisterJobType(&t.actorLevel, "ActorCollector", "ActorLevel", 0.8f, 0.8f, 1.0f);
        RegisterJobType(&t.packageHelper, "Block", "PackageHelper", 0.32941177f, 0.27529413f, 0.6f);
        RegisterJobType(&t.fsCommandJob, "Fs", "FsCommandJob", 0.627451f, 0.627451f, 0.8784314f);
        RegisterJobType(&t.defaultTask, "No-Category", "No-Name", 0.5f, 0.5f, 0.5f);
        RegisterJobType(&t.defaultJob, "NoCategory", "NoName", 0.5f, 0.5f, 0.5f);
        RegisterJobType(&t.tinyJob, "TinyJob", "NoName", 0.5f, 0.5f, 0.5f);
        RegisterJobType(&t.task, "Task", "Task", 0.6666667f, 0.60784316f, 0.76862746f);
        return t;
    }();
    return types;
}

// ---------------------------------------------------------------------------------------------

Job::Job(std::int32_t kind) : m_type(&GetJobTypes().defaultJob), m_kind(kind)
{
    m_inputs.job = this;
    m_outputs.job = this;
}

Job::~Job()
{
    for (Job* prerequisite : m_prerequisites)
        std::erase(prerequisite->m_dependents, this);
    for (Job* dependent : m_dependents)
        std::erase(dependent->m_prerequisites, this);
    UnlinkAll(m_inputs, false);
    UnlinkAll(m_outputs, true);
    delete[] m_inputs.slots;
    delete[] m_outputs.slots;
}

const char* Job::GetName() const
{
    return m_type != nullptr ? m_type->name : "Unnamed";
}

void Job::UnlinkAll(JobSlotArray& array, bool output)
{
    for (std::uint32_t i = 0; i < array.count; ++i)
        Link(array, i, nullptr, output);
}

void Job::SetSlotCount(JobSlotArray& array, std::uint32_t n)
{
    // Slots still linked would leave dangling entries in their packets' ports.
    UnlinkAll(array, &array == &m_outputs);
    delete[] array.slots;
    array.slots = nullptr;
    array.count = 0;
    if (n == 0)
        return;
    array.slots = new JobSlot[n];
    for (std::uint32_t i = 0; i < n; ++i)
    {
        array.slots[i].array = &array;
        array.slots[i].job = this;
    }
    array.count = n;
}

void Job::SetInputCount(std::uint32_t n)
{
    SetSlotCount(m_inputs, n);
}
void Job::SetOutputCount(std::uint32_t n)
{
    SetSlotCount(m_outputs, n);
}
void Job::SetInput(std::uint32_t index, JobPacket* packet)
{
    Link(m_inputs, index, packet, false);
}
void Job::SetOutput(std::uint32_t index, JobPacket* packet)
{
    Link(m_outputs, index, packet, true);
}

JobPacket* Job::GetInput(std::uint32_t index) const
{
    return index < m_inputs.count ? m_inputs.slots[index].packet : nullptr;
}

JobPacket* Job::GetOutput(std::uint32_t index) const
{
    return index < m_outputs.count ? m_outputs.slots[index].packet : nullptr;
}

void Job::Link(JobSlotArray& array, std::uint32_t index, JobPacket* packet, bool output)
{
    if (index >= array.count)
        return;
    JobSlot& slot = array.slots[index];
    if (slot.packet == packet)
        return;
    // Whether the job is registered with its packets is read and acted on under its pool's
    // registration lock, which the pool holds while it registers or detaches the job.
    JobPool* pool = m_pool.load(std::memory_order_acquire);
    while (pool != nullptr)
    {
        pool->m_registrationLock.Lock();
        JobPool* const now = m_pool.load(std::memory_order_acquire);
        if (now == pool)
            break;
        pool->m_registrationLock.Unlock();
        pool = now;
    }
    struct Unlock
    {
        JobPool* pool;
        ~Unlock()
        {
            if (pool != nullptr)
                pool->m_registrationLock.Unlock();
        }
    } unlock{pool};
    // A submitted job is registered with its packets only when the pool takes it in.
    const bool registered = pool != nullptr && GetState() != kJobSubmitted;
    if (JobPacket* old = slot.packet)
    {
        Remove(old->PortOf(output), &slot);
        if (registered)
        {
            if (output)
                old->m_writerCount.fetch_sub(1, std::memory_order_acq_rel);
            pool->UnregisterPacket(old);
        }
        slot.packet = nullptr;
        old->Release();
    }
    if (packet != nullptr)
    {
        packet->AddRef();
        slot.packet = packet;
        if (registered)
        {
            if (output)
                packet->m_writerCount.fetch_add(1, std::memory_order_acq_rel);
            pool->RegisterPacket(packet);
        }
        Append(packet->PortOf(output), &slot);
    }
}

void Job::Lock()
{
    std::uint32_t expected = 0;
    while (!m_lock.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        expected = 0;
}

void Job::Unlock()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_lock.store(0, std::memory_order_release);
}

void Job::Run(const JobContext* context)
{
    Lock();
    m_currentContext = context;
    Execute(context);
    m_currentContext = nullptr;
    Unlock();
}

ErrorCode Job::Request()
{
    if (GetPool() == nullptr)
        return kJobNotInPool;
    m_requestFlags.fetch_or(kDetachAfterRun, std::memory_order_acq_rel);
    return kSuccess;
}

bool Job::AreInputsReady(std::int32_t generation) const
{
    if (GetState() != kJobWaiting)
        return false;
    for (std::uint32_t i = 0; i < m_inputs.count; ++i)
    {
        const JobPacket* p = m_inputs.slots[i].packet;
        if (p != nullptr && p->GetWriterCount() != 0 && p->GetCompletedGeneration() != generation)
            return false;
    }
    for (const Job* prerequisite : m_prerequisites)
    {
        // A prerequisite still waiting to be registered does not run in this generation.
        if (prerequisite->m_pool == m_pool && prerequisite->GetState() >= kJobWaiting &&
            prerequisite->GetCompletedGeneration() != generation)
            return false;
    }
    return true;
}

void Job::AddPrerequisite(Job* job)
{
    if (job == nullptr || job == this)
        return;
    for (const Job* existing : m_prerequisites)
    {
        if (existing == job)
            return;
    }
    m_prerequisites.push_back(job);
    job->m_dependents.push_back(this);
}

void Job::RemovePrerequisite(Job* job)
{
    if (job == nullptr)
        return;
    std::erase(m_prerequisites, job);
    std::erase(job->m_dependents, this);
}

void Job::UnlinkKeepingOrder()
{
    const std::vector<Job*> prerequisites = m_prerequisites;
    const std::vector<Job*> dependents = m_dependents;
    for (Job* prerequisite : prerequisites)
        RemovePrerequisite(prerequisite);
    for (Job* dependent : dependents)
    {
        dependent->RemovePrerequisite(this);
        for (Job* prerequisite : prerequisites)
            dependent->AddPrerequisite(prerequisite);
    }
}

// ---------------------------------------------------------------------------------------------

JobPacket::JobPacket(std::int32_t kind) : m_kind(kind)
{
    m_writers.packet = this;
    m_readers.packet = this;
}

JobPacket::~JobPacket() = default;

SharedPtr<JobPacket> CreateSyncJobPacket()
{
    return SharedPtr<JobPacket>(new (std::nothrow) SyncJobPacket());
}

namespace
{
SharedPtr<JobPacket>& KernelPacketSlot()
{
    static SharedPtr<JobPacket> slot;
    return slot;
}
} // namespace

JobPacket* GetKernelPacket(std::uint32_t index)
{
    return index == 0 ? KernelPacketSlot().Get() : nullptr;
}

void SetKernelPacket(std::uint32_t index, JobPacket* packet)
{
    if (index == 0)
        KernelPacketSlot().Reset(packet);
}

// ---------------------------------------------------------------------------------------------

Task::Task() : m_type(&GetJobTypes().defaultTask) {}

std::int32_t Task::Reset()
{
    if (GetState() == kTaskQueued)
        return -1;
    m_state.store(kTaskIdle, std::memory_order_release);
    return 0;
}

void Task::RunAgainAfter(double seconds)
{
    m_delay = 0;
    m_runAgain = 1;
    m_delay = TimeCounter::FromSeconds(seconds);
}

bool Task::TryLock()
{
    std::uint32_t expected = 0;
    return m_lock.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
}

void Task::Unlock()
{
    m_lock.exchange(0, std::memory_order_acq_rel);
}

void Task::WaitUntilUnlocked()
{
    while (m_lock.load(std::memory_order_acquire) != 0)
        platform::time::Sleep(1);
}

void Task::Cancel()
{
    while (!TryLock())
        platform::time::Sleep(1);
    if (GetState() == kTaskQueued)
    {
        OnCancel();
        m_state.store(kTaskCancelled, std::memory_order_release);
    }
    Unlock();
}
} // namespace zeb
