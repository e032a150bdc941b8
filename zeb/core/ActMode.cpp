#include "zeb/core/ActMode.h"

#include "zeb/core/ActorCollector.h"
#include "zeb/seam/ActorLevels.h"
#include "zeb/kernel/job/JobPool.h"

#include <atomic>

namespace zeb
{
namespace
{
std::atomic<std::uint32_t> g_currentMode{0};
std::atomic<std::uint32_t> g_requestedMode{0};
SharedPtr<ActModeJobPacket> g_packet;
SharedPtr<impl::ActModeObserver> g_observer;
SharedPtr<JobPacket> g_packetTable[kJobPacketTableSize];
} // namespace

namespace impl
{
void ActModeObserver::Execute()
{
    if (pending != 0)
        return;
    if (JobPool* pool = GetKernelJobPool())
        pool->AddFrameEndFunctor(new ActModeFinishObserver());
    pending = 1;
    const std::uint32_t requested = g_requestedMode.load(std::memory_order_acquire);
    const std::uint32_t current = g_currentMode.load(std::memory_order_acquire);
    if (ActModeJobPacket* packet = g_packet.Get())
    {
        packet->mode = requested;
        packet->changed = requested != current ? 1 : 0;
    }
    if (requested != current)
        g_currentMode.store(requested, std::memory_order_release);
}

void ActModeFinishObserver::Execute()
{
    if (ActModeJobPacket* packet = g_packet.Get())
        packet->changed = 0;
    if (ActModeObserver* observer = g_observer.Get())
        observer->pending = 0;
}
} // namespace impl

void SetActMode(std::uint32_t mode)
{
    if (g_requestedMode.exchange(mode, std::memory_order_acq_rel) == mode)
        return;
    JobPool* pool = GetKernelJobPool();
    if (pool != nullptr && g_observer)
        pool->AddFrameBeginFunctor(g_observer.Get());
}

std::uint32_t GetActMode()
{
    return g_currentMode.load(std::memory_order_acquire);
}

bool IsActModeChanged()
{
    const ActModeJobPacket* packet = g_packet.Get();
    return packet != nullptr && packet->changed != 0;
}

bool GetActModeChange(std::uint32_t* mode)
{
    const ActModeJobPacket* packet = g_packet.Get();
    if (packet == nullptr)
        return false;
    if (mode != nullptr)
        *mode = packet->mode;
    return packet->changed != 0;
}

void CreateActModeObjects()
{
    g_packet = new ActModeJobPacket();
    g_observer = new impl::ActModeObserver();
}

void ReleaseActModeObjects()
{
    g_packet.Reset(nullptr);
    g_observer.Reset(nullptr);
    g_currentMode.store(0, std::memory_order_release);
    g_requestedMode.store(0, std::memory_order_release);
}

ActModeJobPacket* GetActModePacket()
{
    return g_packet.Get();
}

void CreateJobPacketTable()
{
    for (std::uint32_t i : {0u, 1u, 6u, 7u, 8u, 9u})
        g_packetTable[i] = CreateSyncJobPacket();
    const struct
    {
        std::uint32_t index;
        const char* level;
    } levelPackets[] = {{2, "Daemon"}, {4, "User"}};
    for (const auto& entry : levelPackets)
    {
        const std::uint32_t level = ActorLevels::FindIndex(entry.level);
        g_packetTable[entry.index] = GetLevelBeginPacket(level);
        g_packetTable[entry.index + 1] = GetNextLevelEndPacket(level);
    }
}

void DestroyJobPacketTable()
{
    for (SharedPtr<JobPacket>& packet : g_packetTable)
        packet.Reset(nullptr);
}

JobPacket* GetJobPacket(std::uint32_t index)
{
    return index < kJobPacketTableSize ? g_packetTable[index].Get() : nullptr;
}
} // namespace zeb
