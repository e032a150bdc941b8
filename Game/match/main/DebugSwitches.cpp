#include "Game/match/main/DebugSwitches.h"

#include "Game/match/registry/OnlineInterface.h"
#include "platform/Time.h"
#include "vorta/system/base/Info.h"
#include "vorta/system/heap/Heap.h"

#include <new>

namespace match
{
std::int32_t ReadDebugSwitch(const char* name, std::int32_t fallback)
{
    const vorta::info::DefaultValue* value = vorta::info::FindValue(name);
    if (value == nullptr || value->GetCount() == 0)
        return fallback;
    return value->GetInteger(0);
}

void SetDebugSwitch(const char* name, std::int32_t value)
{
    // The store owns the value and its entry (heap 1).
    auto* entry = static_cast<vorta::info::ValueEntry*>(vorta::heap::Allocate(vorta::heap::kDefaultHeap, sizeof(vorta::info::ValueEntry)));
    if (entry == nullptr)
        return;
    entry->type = vorta::info::kTypeInteger;
    entry->integer = value;
    vorta::info::SetValue(name, new vorta::info::impl::ValueImpl(entry, 1, true));
}

std::uint32_t ChooseProgressSeed()
{
    registry::online::Interface& online = *registry::online::GetInterface();
    if (online.IsOnlineMatch())
        return static_cast<std::uint32_t>(online.GetSyncSeed(0));
    const std::int32_t fixed = ReadDebugSwitch(kSwitchRandomSeed, -1);
    if (fixed >= 0)
        return static_cast<std::uint32_t>(fixed) % 32768u;
    return platform::time::Milliseconds() % 10000u;
}
} // namespace match
