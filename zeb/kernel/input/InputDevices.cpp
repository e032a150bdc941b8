#include "zeb/kernel/input/InputDevices.h"

#include "zeb/input/HidListener.h"
#include "zeb/kernel/input/PadDeviceList.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <algorithm>
#include <iterator>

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

void OpenDirectInput(void*, void* window)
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

namespace hid
{
namespace
{
std::atomic<float> g_triggerThreshold{0.0f};
std::atomic<std::uint32_t> g_historyLength{10};
} // namespace

void SetDigitalTriggerThreshold(float value)
{
    // NaN counts as 0.
    const float clamped = value > 0.9f ? 0.9f : (value > 0.0f ? value : 0.0f);
    g_triggerThreshold.store(clamped * 32767.0f, std::memory_order_relaxed);
}

float GetDigitalTriggerThreshold()
{
    return g_triggerThreshold.load(std::memory_order_relaxed);
}

void SetHistoryLength(std::uint32_t value)
{
    g_historyLength.store(std::min(value, kMaxHistoryLength), std::memory_order_relaxed);
}

std::uint32_t GetHistoryLength()
{
    return g_historyLength.load(std::memory_order_relaxed);
}

void ResetInputSettings()
{
    g_triggerThreshold.store(0.0f, std::memory_order_relaxed);
    g_historyLength.store(10, std::memory_order_relaxed);
}

PadInputRecord MakePadRecord(const PadState& state, std::uint32_t previousButtons)
{
    PadInputRecord record;
    const float threshold = GetDigitalTriggerThreshold();
    std::uint32_t buttons = state.buttons & ~(kButtonLeftTrigger | kButtonRightTrigger);
    if (static_cast<float>(state.analog[kLeftTrigger]) > threshold)
        buttons |= kButtonLeftTrigger;
    if (static_cast<float>(state.analog[kRightTrigger]) > threshold)
        buttons |= kButtonRightTrigger;
    record.buttons = buttons;
    record.pressed = buttons & ~previousButtons;
    record.released = previousButtons & ~buttons;
    std::copy(std::begin(state.analog), std::end(state.analog), record.analog);
    std::copy(std::begin(state.pressures), std::end(state.pressures), record.pressures);
    record.frame = -1;
    record.stateTime = state.readTime;
    return record;
}
} // namespace hid

namespace
{
// Records of one pad: filled by the raw-input thread, drained by the pad's listener. A full ring
// drops its oldest record.
struct PadRing
{
    hid::PadInputRecord records[hid::kMaxHistoryLength];
    std::uint32_t head = 0;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
    std::uint32_t previousButtons = 0;
};

struct ListenerSet
{
    SpinLock lock;
    std::uint32_t connectedMask = 0;
    hid::PadState states[HidListeners::kListenerCount];
    std::uint32_t counts[HidListeners::kListenerCount] = {};
    PadRing rings[HidListeners::kListenerCount];
    std::uint32_t ringCount = 0;
};

ListenerSet& Listeners()
{
    static ListenerSet set;
    return set;
}
} // namespace

HidListeners::~HidListeners()
{
    DeleteAll();
}

bool HidListeners::Register(HidListener* listener)
{
    if (listener == nullptr)
        return false;
    ScopedSpinLock guard(m_lock);
    const std::uint32_t index = listener->GetIndex();
    if (index >= m_capacity || index >= kListenerCount)
        return false;
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return false;
    m_listeners.push_back(listener);
    ++m_counts[index];
    return true;
}

bool HidListeners::Unregister(HidListener* listener)
{
    ScopedSpinLock guard(m_lock);
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return false;
    m_listeners.erase(it);
    const std::uint32_t index = listener->GetIndex();
    if (index < kListenerCount && m_counts[index] != 0)
        --m_counts[index];
    return true;
}

void HidListeners::DeleteAll()
{
    std::vector<HidListener*> listeners;
    {
        ScopedSpinLock guard(m_lock);
        listeners.swap(m_listeners);
        std::fill(std::begin(m_counts), std::end(m_counts), 0u);
    }
    for (HidListener* listener : listeners)
        delete listener;
}

void HidListeners::SetCapacity(std::uint32_t capacity)
{
    ScopedSpinLock guard(m_lock);
    m_capacity = std::min(capacity, kListenerCount);
}

std::uint32_t HidListeners::GetRegistrationCount(std::uint32_t index) const
{
    ScopedSpinLock guard(m_lock);
    return index < kListenerCount ? m_counts[index] : 0;
}

std::vector<HidListener*> HidListeners::GetListeners() const
{
    ScopedSpinLock guard(m_lock);
    return m_listeners;
}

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
    if (!changed)
        return;
    set.states[index] = state;
    ++set.counts[index];
    if (index >= set.ringCount)
        return;
    PadRing& ring = set.rings[index];
    if (ring.capacity == 0)
        return;
    const hid::PadInputRecord record = hid::MakePadRecord(state, ring.previousButtons);
    ring.previousButtons = record.buttons;
    if (ring.count == ring.capacity)
    {
        ring.head = (ring.head + 1) % ring.capacity;
        --ring.count;
    }
    ring.records[(ring.head + ring.count) % ring.capacity] = record;
    ++ring.count;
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
        set.rings[i] = PadRing{};
    }
    set.ringCount = 0;
}

void HidListeners::CreatePadRings(std::uint32_t count)
{
    ListenerSet& set = Listeners();
    // A history of 0 would lose every live record; one record is the least a pad can work with.
    const std::uint32_t capacity = std::max(hid::GetHistoryLength(), 1u);
    ScopedSpinLock guard(set.lock);
    set.ringCount = std::min(count, kListenerCount);
    for (std::uint32_t i = 0; i < kListenerCount; ++i)
    {
        set.rings[i] = PadRing{};
        set.rings[i].capacity = i < set.ringCount ? capacity : 0;
    }
}

void HidListeners::DestroyPadRings()
{
    ListenerSet& set = Listeners();
    ScopedSpinLock guard(set.lock);
    for (PadRing& ring : set.rings)
        ring = PadRing{};
    set.ringCount = 0;
}

std::uint32_t HidListeners::TakePadRecords(std::uint32_t index, hid::PadInputRecord* out,
                                           std::uint32_t capacity)
{
    if (index >= kListenerCount || out == nullptr)
        return 0;
    ListenerSet& set = Listeners();
    ScopedSpinLock guard(set.lock);
    PadRing& ring = set.rings[index];
    const std::uint32_t taken = std::min(ring.count, capacity);
    for (std::uint32_t n = 0; n < taken; ++n)
        out[n] = ring.records[(ring.head + n) % ring.capacity];
    if (taken != 0)
    {
        ring.head = (ring.head + taken) % ring.capacity;
        ring.count -= taken;
    }
    return taken;
}
} // namespace zeb
