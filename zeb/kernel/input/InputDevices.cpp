#include "zeb/kernel/input/InputDevices.h"

#include "zeb/kernel/input/PadDeviceList.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <atomic>

namespace zeb
{
namespace hid
{
namespace
{
bool g_started = false;
void* g_window = nullptr; // kept for the devices' cooperative level
std::atomic<RawInputReader*> g_reader{nullptr};

bool EnumerateOne(const platform::input::PadInstance& instance, void* user)
{
    return OnPadDeviceFound(&instance, user) == 1;
}

bool ValidCooperativeLevel(std::uint32_t flags)
{
    const std::uint32_t known =
        kCooperativeExclusive | kCooperativeNonExclusive | kCooperativeForeground | kCooperativeBackground;
    if ((flags & ~known) != 0)
        return false;
    const std::uint32_t access = flags & (kCooperativeExclusive | kCooperativeNonExclusive);
    const std::uint32_t focus = flags & (kCooperativeForeground | kCooperativeBackground);
    return (access == kCooperativeExclusive || access == kCooperativeNonExclusive) &&
           (focus == kCooperativeForeground || focus == kCooperativeBackground);
}
} // namespace

void StartDirectInput(void*, void* window)
{
    // A second start without an end gives its devices back first rather than losing them.
    EndDirectInput();
    if (!platform::input::Initialize())
        return;
    g_started = true;
    g_window = window;
    platform::input::EnumeratePads(EnumerateOne, nullptr);
}

void EndDirectInput()
{
    ReleasePadDevices();
    if (g_started)
        platform::input::Shutdown();
    g_started = false;
    g_window = nullptr;
}

bool IsDirectInputStarted()
{
    return g_started;
}

platform::input::PadDevice* CreateDirectInputDevice(std::int32_t instanceId, std::uint32_t cooperativeFlags,
                                                    DataFormat format)
{
    if (!g_started || format != DataFormat::Joystick || !ValidCooperativeLevel(cooperativeFlags))
        return nullptr;
    return platform::input::OpenPadDevice(instanceId);
}

void SetRawInputReader(RawInputReader* reader)
{
    g_reader.store(reader, std::memory_order_release);
}

RawInputReader* GetRawInputReader()
{
    return g_reader.load(std::memory_order_acquire);
}
} // namespace hid

namespace
{
struct ListenerSet
{
    SpinLock lock;
    std::uint32_t connectedMask = 0;
    hid::PadState states[HidListeners::kListenerCount];
    std::uint32_t counts[HidListeners::kListenerCount] = {};
};

ListenerSet& Listeners()
{
    static ListenerSet set;
    return set;
}
} // namespace

void HidListeners::Publish(std::uint32_t index, const hid::PadState& state, bool changed, bool connected)
{
    if (index >= kListenerCount)
        return;
    ListenerSet& set = Listeners();
    ScopedSpinLock guard(set.lock);
    const std::uint32_t bit = 1u << (index & 31);
    if (connected)
        set.connectedMask |= bit;
    else
        set.connectedMask &= ~bit;
    if (changed)
    {
        set.states[index] = state;
        ++set.counts[index];
    }
}

std::uint32_t HidListeners::GetConnectedMask()
{
    ListenerSet& set = Listeners();
    ScopedSpinLock guard(set.lock);
    return set.connectedMask;
}

bool HidListeners::GetLatest(std::uint32_t index, hid::PadState& state, std::uint32_t* count)
{
    if (index >= kListenerCount)
        return false;
    ListenerSet& set = Listeners();
    ScopedSpinLock guard(set.lock);
    state = set.states[index];
    if (count != nullptr)
        *count = set.counts[index];
    return true;
}

void HidListeners::Reset()
{
    ListenerSet& set = Listeners();
    ScopedSpinLock guard(set.lock);
    set.connectedMask = 0;
    for (std::uint32_t i = 0; i < kListenerCount; ++i)
    {
        set.states[i] = hid::PadState{};
        set.counts[i] = 0;
    }
}
} // namespace zeb
