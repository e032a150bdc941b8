#include "vorta/game/input/GameInput.h"

#include "vorta/system/base/CountedStart.h"
#include "vorta/system/base/ServiceStart.h"
#include "vorta/system/heap/Heap.h"
#include "vorta/system/thread/CriticalSection.h"

#include <atomic>
#include <cstring>

namespace vorta
{
namespace hid
{
namespace
{
CountedStart g_starts;

void EndServices()
{
    time::Finalize();
    system::Finalize();
}
} // namespace

Result StartLibrary(const DeviceModules& modules)
{
    // Left half started, the library would answer "already started" to every retry.
    return g_starts.StartOrUndo(
        [&modules]
        {
            Result first = result::kOk;
            for (const Result r : {system::Initialize(), time::Initialize(), RegisterDeviceModule(modules)})
                if (first == result::kOk && !result::StartSucceeded(r))
                    first = r;
            if (first != result::kOk)
                EndServices();
            return first;
        });
}

Result EndLibrary()
{
    return g_starts.End(
        []
        {
            if (void (*stop)() = seam::GetInputLayer().stopDevices)
                stop();
            seam::Unregister();
            EndServices();
            return result::kOk;
        });
}
} // namespace hid

namespace game
{
namespace
{
CriticalSection g_managerSection;
HidMan* g_manager = nullptr; // not counted: the holders keep it alive

HidMan* Manager()
{
    return __atomic_load_n(&g_manager, __ATOMIC_ACQUIRE);
}
} // namespace

HidMan::~HidMan()
{
    ScopedLock lock(g_managerSection);
    if (g_manager == this)
        __atomic_store_n(&g_manager, nullptr, __ATOMIC_RELEASE);
}

Pad* HidMan::GetPad(std::uint32_t index)
{
    HidMan* manager = Manager();
    return manager != nullptr ? manager->PadAt(&index) : nullptr;
}

Device* HidMan::GetDevice(std::uint32_t index)
{
    HidMan* manager = Manager();
    return manager != nullptr ? manager->DeviceAt(index) : nullptr;
}

Device* HidMan::GetKeyboard()
{
    HidMan* manager = Manager();
    return manager != nullptr ? manager->SharedKeyboard() : nullptr;
}

void HidMan::SetPadMask(std::uint32_t mask)
{
    if (HidMan* manager = Manager())
        manager->StorePadMask(mask);
}

std::uint32_t HidMan::GetPadMask()
{
    HidMan* manager = Manager();
    return manager != nullptr ? manager->LoadPadMask() : 0;
}

Result CreateHidMan(RefPtr<HidMan>* holder, const void* /*startData*/)
{
    if (holder == nullptr)
        return result::kGameNullHolder;
    ScopedLock lock(g_managerSection);
    if (g_manager != nullptr)
    {
        *holder = RefPtr<HidMan>::Share(g_manager);
        return result::kOk;
    }
    const hid::seam::InputLayer& layer = hid::seam::GetInputLayer();
    if (layer.allocateGameManager == nullptr)
        return result::kInputNoDeviceModule;
    RefPtr<HidMan> made(layer.allocateGameManager());
    if (!made)
        return result::kGameOutOfMemory;
    Result r = result::kOk;
    if (layer.initializeGameManager != nullptr)
        r = layer.initializeGameManager(made.Get());
    else
    {
        RefPtr<hid::HidMan> framework;
        r = hid::GetHidMan(&framework);
    }
    if (r != result::kOk)
        return r; // `made` goes, and with it the half-made manager
    __atomic_store_n(&g_manager, made.Get(), __ATOMIC_RELEASE);
    *holder = std::move(made);
    return result::kOk;
}

// ---- button tracker ----

namespace
{
std::uint32_t WordsFor(std::uint32_t count)
{
    return (count + 31) / 32;
}
std::size_t BufferBytes(std::uint32_t count)
{
    return static_cast<std::size_t>(count) * 4 + static_cast<std::size_t>(WordsFor(count)) * 16;
}
} // namespace

ButtonTracker::ButtonTracker(Device* device) : m_device(RefPtr<Device>::Share(device))
{
    if (m_device)
    {
        m_deviceCount = m_device->GetButtonCountAddress();
        m_deviceBits = m_device->GetButtonBits();
    }
}

ButtonTracker::~ButtonTracker()
{
    m_extra = nullptr;
    m_device = nullptr;
    if (m_buffer != nullptr)
        heap::Free(heap::kDefaultHeap, m_buffer);
}

void ButtonTracker::SetExtra(I* extra)
{
    m_extra = RefPtr<I>(extra);
}

bool ButtonTracker::MakeBuffer(std::uint32_t count)
{
    std::uint32_t* buffer = nullptr;
    if (count != 0)
    {
        // Reallocated rather than allocated: its contents are zeroed anyway, but a failure must
        // leave the old buffer in place.
        buffer = static_cast<std::uint32_t*>(
            m_buffer != nullptr ? heap::Reallocate(heap::kDefaultHeap, m_buffer, BufferBytes(count))
                                : heap::Allocate(heap::kDefaultHeap, BufferBytes(count)));
        if (buffer == nullptr)
            return false;
    }
    else if (m_buffer != nullptr)
        heap::Free(heap::kDefaultHeap, m_buffer);
    const std::uint32_t words = WordsFor(count);
    m_buffer = buffer;
    m_count = count;
    m_pressed = buffer != nullptr ? buffer + words : nullptr;
    m_repeat = buffer != nullptr ? buffer + 2 * words : nullptr;
    m_released = buffer != nullptr ? buffer + 3 * words : nullptr;
    m_timers = buffer != nullptr ? reinterpret_cast<float*>(buffer + 4 * words) : nullptr;
    ZeroBuffer();
    return true;
}

void ButtonTracker::ZeroBuffer()
{
    if (m_buffer != nullptr)
        std::memset(m_buffer, 0, BufferBytes(m_count));
}

Result ButtonTracker::Allocate()
{
    if (!m_device)
        return result::kGameNullHolder;
    const std::uint32_t count = m_deviceCount != nullptr ? *m_deviceCount : 0;
    if (!MakeBuffer(count))
        return result::kGameOutOfMemory;
    m_hasState = m_device->HasState() ? 1 : 0;
    return result::kOk;
}

void ButtonTracker::Reset()
{
    m_updated = 0;
    const std::uint32_t counter = GetInputUpdateCount();
    if (counter != m_stamp)
    {
        m_stamp = counter;
        ZeroBuffer();
    }
}

void ButtonTracker::ReadDevice()
{
    m_device->Refresh();
    m_deviceCount = m_device->GetButtonCountAddress();
    m_deviceBits = m_device->GetButtonBits();
}

void ButtonTracker::Update()
{
    const std::uint32_t counter = GetInputUpdateCount();
    m_updated = 1;
    if (counter == m_stamp || !m_device)
        return;
    m_stamp = counter;
    ReadDevice();
    const std::uint32_t count = m_deviceCount != nullptr ? *m_deviceCount : 0;
    // A device that names buttons but shows no bits has no state to compare.
    const bool hasState = m_device->HasState() && (count == 0 || m_deviceBits != nullptr);

    if (!hasState || m_disabled != 0)
    {
        if (m_hasState != 0)
        {
            m_hasState = 0;
            ZeroBuffer();
        }
        return;
    }
    m_hasState = 1;
    if (count != m_count && !MakeBuffer(count))
        return;
    if (m_count == 0)
        return;

    const std::uint32_t words = WordsFor(m_count);
    std::uint32_t* previous = m_buffer;
    for (std::uint32_t w = 0; w < words; ++w)
    {
        m_pressed[w] = m_deviceBits[w] & ~previous[w];
        m_released[w] = previous[w] & ~m_deviceBits[w];
        m_repeat[w] = 0;
    }
    // Summed in double precision, as the timers were compared on the x87 unit: the float timer
    // after 42 steps (0.69999999) stays short of it.
    const double threshold = static_cast<double>(m_delay) + static_cast<double>(m_interval);
    for (std::uint32_t i = 0; i < m_count; ++i)
    {
        float& timer = m_timers[i];
        if ((m_deviceBits[i / 32] >> (i % 32) & 1u) == 0)
        {
            timer = 0.0f;
            continue;
        }
        if (timer == 0.0f)
            m_repeat[i / 32] |= 1u << (i % 32);
        else if (static_cast<double>(timer) >= threshold)
        {
            m_repeat[i / 32] |= 1u << (i % 32);
            timer -= m_interval;
        }
        timer += kUpdateStep;
    }
    std::memcpy(previous, m_deviceBits, static_cast<std::size_t>(words) * 4);
}
} // namespace game
} // namespace vorta
