#include "Game/match/registry/OnlineInterface.h"

#include <atomic>

namespace match
{
namespace registry
{
namespace online
{
namespace
{
Interface& DefaultInterface()
{
    static Interface offline;
    return offline;
}

std::atomic<Interface*> g_interface{nullptr};

PadAssignment g_padAssignments[kPadAssignments];
} // namespace

Interface::StatusRecord* Interface::FillStatusRecord(StatusRecord* record)
{
    if (record != nullptr)
    {
        record->words[0] = 0x00020000u;
        record->words[1] = 0x01010100u;
        record->words[2] = 1u;
    }
    return record;
}

Interface* GetInterface()
{
    Interface* online = g_interface.load(std::memory_order_acquire);
    return online != nullptr ? online : &DefaultInterface();
}

void SetInterface(Interface* online)
{
    g_interface.store(online, std::memory_order_release);
}

PadAssignment* GetPadAssignment(std::uint32_t n)
{
    return n < kPadAssignments ? &g_padAssignments[n] : nullptr;
}
} // namespace online
} // namespace registry
} // namespace match
