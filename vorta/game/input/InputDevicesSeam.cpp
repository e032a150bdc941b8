#include "vorta/game/input/InputDevicesSeam.h"

#include "vorta/system/thread/CriticalSection.h"

#include <atomic>
#include <utility>

namespace vorta
{
namespace game
{
namespace
{
std::atomic<std::uint32_t> g_inputUpdateCount{0};
}

std::uint32_t GetInputUpdateCount()
{
    return g_inputUpdateCount.load(std::memory_order_acquire);
}

void AdvanceInputUpdateCount()
{
    g_inputUpdateCount.fetch_add(1, std::memory_order_acq_rel);
}
} // namespace game

namespace hid
{
namespace
{
CriticalSection g_section;
seam::InputLayer g_layer;
DeviceSource* g_source = nullptr; // one counted reference while registered
HidMan* g_manager = nullptr;      // one counted reference while it exists
} // namespace

Result RegisterDeviceModule(const DeviceModules& modules)
{
    if (modules.size() != 1 || modules[0] == nullptr)
        return result::kInputBadArgument;
    DeviceSource* source = modules[0]->GetDeviceSource();
    if (source == nullptr)
        return result::kInputBadArgument;
    source->AddRef();
    DeviceSource* previous = nullptr;
    {
        ScopedLock lock(g_section);
        previous = g_source;
        g_source = source;
    }
    if (previous != nullptr)
        previous->Release();
    return result::kOk;
}

Result GetHidMan(RefPtr<HidMan>* holder)
{
    if (holder == nullptr)
        return result::kInputBadArgument;
    ScopedLock lock(g_section);
    if (g_manager != nullptr)
    {
        *holder = RefPtr<HidMan>::Share(g_manager);
        return result::kOk;
    }
    if (g_source == nullptr || g_layer.createManager == nullptr)
        return result::kInputNoDeviceModule;
    RefPtr<HidMan> made;
    const Result r = g_layer.createManager(g_source, &made);
    if (r != result::kOk)
        return r;
    if (!made)
        return result::kInputOutOfMemory;
    made->AddRef();
    g_manager = made.Get();
    *holder = std::move(made);
    return result::kOk;
}

namespace seam
{
void SetInputLayer(const InputLayer& layer)
{
    ScopedLock lock(g_section);
    g_layer = layer;
}

const InputLayer& GetInputLayer()
{
    return g_layer;
}

void Unregister()
{
    DeviceSource* source = nullptr;
    HidMan* manager = nullptr;
    {
        ScopedLock lock(g_section);
        source = std::exchange(g_source, nullptr);
        manager = std::exchange(g_manager, nullptr);
    }
    if (manager != nullptr)
        manager->Release();
    if (source != nullptr)
        source->Release();
}
} // namespace seam
} // namespace hid
} // namespace vorta
