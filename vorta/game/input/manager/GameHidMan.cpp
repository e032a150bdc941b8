#include "vorta/game/input/manager/GameHidMan.h"

#include "vorta/system/heap/Heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vorta
{
namespace game
{
namespace
{
template <typename T, typename... Args> T* NewObject(Args&&... args)
{
    heap::ScopedHeap scope(heap::kDefaultHeap);
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

bool Bit(const std::uint32_t* bits, std::uint32_t i)
{
    return bits != nullptr && (bits[i / 32] >> (i % 32) & 1u) != 0;
}

// What the button tracker reads: a framework device's button count and bits.
class TrackerSource final : public Device
{
public:
    explicit TrackerSource(hid::Hid* device) : m_device(RefPtr<hid::Hid>::Share(device)) {}
    void Refresh() override { m_device->Update(); }
    const std::uint16_t* GetButtonCountAddress() override
    {
        const hid::HidDescriptor* d = m_device->GetDescriptor();
        return d != nullptr ? &d->buttons : nullptr;
    }
    const std::uint32_t* GetButtonBits() override
    {
        const hid::HidState* s = m_device->GetState();
        return s != nullptr ? s->buttons : nullptr;
    }
    bool HasState() override { return m_device->IsConnected(); }

private:
    RefPtr<hid::Hid> m_device;
};

// A game device over one framework device: the tracker's edges and the source's current state.
template <typename Base> class HidBase : public Base
{
public:
    explicit HidBase(hid::Hid* source) : m_source(RefPtr<hid::Hid>::Share(source)) {}

    // False when the tracker cannot be set up.
    bool Setup()
    {
        TrackerSource* adapter = NewObject<TrackerSource>(m_source.Get());
        if (adapter == nullptr)
            return false;
        m_adapter = RefPtr<TrackerSource>(adapter);
        m_tracker = std::unique_ptr<ButtonTracker>(new (std::nothrow) ButtonTracker(adapter));
        return m_tracker != nullptr && m_tracker->Allocate() == result::kOk;
    }
    ButtonTracker& Tracker() { return *m_tracker; }
    Device* TrackedDevice() const { return m_adapter.Get(); }

    void SetRepeat(float delay, float interval) override { m_tracker->SetRepeat(delay, interval); }
    // A disabled tracker shows the device as gone, whatever the device says.
    bool IsConnected() const override
    {
        return (m_tracker == nullptr || !m_tracker->IsDisabled()) && m_source->IsConnected();
    }
    std::uint32_t GetButtonCount() const override { return Desc() != nullptr ? Desc()->buttons : 0; }
    std::uint32_t GetAnalogCount() const override { return Desc() != nullptr ? Desc()->analogs : 0; }
    std::uint32_t GetAxisCount() const override { return Desc() != nullptr ? Desc()->axes : 0; }
    bool IsDown(std::uint32_t i) const override
    {
        return Active() && i < GetButtonCount() && Bit(m_source->GetState()->buttons, i);
    }
    bool IsPressed(std::uint32_t i) const override { return Active() && m_tracker->IsPressed(i); }
    bool IsRepeated(std::uint32_t i) const override { return Active() && m_tracker->IsRepeated(i); }
    bool IsReleased(std::uint32_t i) const override { return Active() && m_tracker->IsReleased(i); }
    float GetAnalog(std::uint32_t i) const override
    {
        return Active() && i < GetAnalogCount() && m_source->GetState()->analogs != nullptr
                   ? m_source->GetState()->analogs[i]
                   : 0.0f;
    }
    float GetAxis(std::uint32_t i) const override
    {
        return Active() && i < GetAxisCount() && m_source->GetState()->axes != nullptr
                   ? m_source->GetState()->axes[i]
                   : 0.0f;
    }
    hid::Hid* GetSource() const override { return m_source.Get(); }

protected:
    const hid::HidDescriptor* Desc() const { return m_source->GetDescriptor(); }
    bool Active() const
    {
        return m_tracker != nullptr && m_tracker->WasUpdated() && m_tracker->HasState() &&
               m_source->GetState() != nullptr;
    }

    RefPtr<hid::Hid> m_source;
    RefPtr<TrackerSource> m_adapter;
    std::unique_ptr<ButtonTracker> m_tracker;
};

class GamePad final : public HidBase<Pad>
{
    using HidBase::HidBase;
};
class GameMouse final : public HidBase<Mouse>
{
    using HidBase::HidBase;
};
class GameKeyboard final : public HidBase<Keyboard>
{
public:
    using HidBase::HidBase;
    std::uint32_t GetCharCount() const override { return Active() ? m_source->GetState()->charCount : 0; }
    std::uint32_t GetChar(std::uint32_t i) const override
    {
        const hid::HidState* s = m_source->GetState();
        return Active() && i < s->charCount && s->chars != nullptr ? s->chars[i] : 0;
    }
};

template <typename T> RefPtr<T> MakeTracked(hid::Hid* source)
{
    T* made = NewObject<T>(source);
    if (made == nullptr)
        return nullptr;
    RefPtr<T> holder(made);
    if (!made->Setup())
        return nullptr;
    return holder;
}

template <typename Base> HidBase<Base>* Impl(Base* device)
{
    return static_cast<HidBase<Base>*>(device);
}

// The steps of an existing tracked device for this tick; false when it is to be dropped.
template <typename Base> bool Step(Base* device, bool enabled)
{
    HidBase<Base>* d = Impl(device);
    if (!enabled)
    {
        d->Tracker().Reset();
        return true;
    }
    d->Tracker().Update();
    return d->IsConnected();
}
} // namespace

namespace impl
{
HidMan::HidMan() = default;

HidMan::~HidMan()
{
    ScopedLock lock(m_lock);
    m_combinedPad = nullptr;
    m_combinedSource = nullptr;
    m_pads.clear();
    m_mice.clear();
    m_keyboards.clear();
    m_slots.clear();
    m_deviceTable.clear();
    m_framework = nullptr;
}

Result HidMan::Initialize(RefPtr<hid::impl::HidManImpl> framework)
{
    ScopedLock lock(m_lock);
    if (!framework)
    {
        RefPtr<hid::HidMan> any;
        const Result r = hid::GetHidMan(&any);
        if (r != result::kOk)
            return r;
        auto* impl = dynamic_cast<hid::impl::HidManImpl*>(any.Get());
        if (impl == nullptr)
            return hid::kHidNoFactory;
        framework = RefPtr<hid::impl::HidManImpl>::Share(impl);
    }
    m_framework = std::move(framework);
    m_framework->GetCounts(m_counts);
    try
    {
        m_pads.assign(m_counts.pads, nullptr);
        m_mice.assign(m_counts.mice, nullptr);
        m_keyboards.assign(m_counts.keyboards, nullptr);
        m_slots.assign(m_counts.pads, Slot{});
        for (std::uint32_t i = 0; i < m_slots.size(); ++i)
            m_slots[i].sourceIndex = m_slots[i].padIndex = static_cast<std::int32_t>(i);
        m_deviceTable.assign(m_counts.pads, DeviceRecord{});
        m_axisReorder.assign(m_counts.pads, false);
    }
    catch (const std::bad_alloc&)
    {
        return result::kGameOutOfMemory;
    }
    return result::kOk;
}

// ---- reads ----

Pad* HidMan::GetPad(std::uint32_t index)
{
    ScopedLock lock(m_lock);
    return index < m_pads.size() ? m_pads[index].Get() : nullptr;
}

RefPtr<Pad> HidMan::GetPadRef(std::uint32_t index)
{
    ScopedLock lock(m_lock);
    return index < m_pads.size() ? m_pads[index] : nullptr;
}

Mouse* HidMan::GetMouse(std::uint32_t index)
{
    ScopedLock lock(m_lock);
    return index < m_mice.size() ? m_mice[index].Get() : nullptr;
}

Keyboard* HidMan::GetKeyboard(std::uint32_t index)
{
    ScopedLock lock(m_lock);
    return index < m_keyboards.size() ? m_keyboards[index].Get() : nullptr;
}

Pad* HidMan::GetCombinedPad()
{
    ScopedLock lock(m_lock);
    return m_combinedPad.Get();
}

void HidMan::SetPadMask(std::uint32_t mask)
{
    ScopedLock lock(m_lock);
    m_maskRequest = mask;
}

std::uint32_t HidMan::GetPadMask()
{
    ScopedLock lock(m_lock);
    return m_maskReported;
}

void HidMan::Enable()
{
    ScopedLock lock(m_lock);
    m_enableRequest = 1;
}

void HidMan::Disable()
{
    ScopedLock lock(m_lock);
    m_enableRequest = 0;
}

hid::HidCounts HidMan::GetCounts()
{
    ScopedLock lock(m_lock);
    return m_counts;
}

float HidMan::GetFeedbackLevel()
{
    ScopedLock lock(m_lock);
    return m_feedback.level;
}

std::string HidMan::GetButtonMap(std::uint32_t index)
{
    ScopedLock lock(m_lock);
    return index < m_slots.size() ? m_slots[index].map : std::string();
}

std::uint32_t HidMan::GetSlotLayers(std::uint32_t index)
{
    ScopedLock lock(m_lock);
    return index < m_slots.size() ? m_slots[index].layerMask : 0;
}

hid::Hid* HidMan::GetSlotDevice(std::uint32_t index)
{
    ScopedLock lock(m_lock);
    return index < m_slots.size() ? OutputOf(m_slots[index]) : nullptr;
}

std::int32_t HidMan::GetMatchedDevice(std::uint32_t slot)
{
    ScopedLock lock(m_lock);
    return slot < m_deviceTable.size() ? m_deviceTable[slot].matchedDevice : -1;
}

game::Pad* HidMan::PadAt(const std::uint32_t* index)
{
    return index != nullptr ? GetPad(*index) : nullptr;
}

Device* HidMan::DeviceAt(std::uint32_t index)
{
    ScopedLock lock(m_lock);
    return index < m_pads.size() && m_pads[index] ? Impl<Pad>(m_pads[index].Get())->TrackedDevice() : nullptr;
}

Device* HidMan::SharedKeyboard()
{
    ScopedLock lock(m_lock);
    return !m_keyboards.empty() && m_keyboards[0] ? Impl<Keyboard>(m_keyboards[0].Get())->TrackedDevice()
                                                  : nullptr;
}

// ---- settings ----

void HidMan::DropCombinedSourceFor(std::uint32_t slot)
{
    if (InMask(slot))
        m_combinedSource = nullptr;
}

void HidMan::ReleaseSlotDevices(Slot& slot)
{
    slot.merged = nullptr;
    for (RefPtr<hid::Hid>& layer : slot.layers)
        layer = nullptr;
    slot.layerCount = 0;
}

void HidMan::SetButtonMap(std::uint32_t index, const char* map)
{
    ScopedLock lock(m_lock);
    if (index >= m_slots.size())
        return;
    Slot& slot = m_slots[index];
    slot.map = map != nullptr ? map : "";
    const buttonmap::MapShape shape = buttonmap::ShapeOf(slot.map);
    slot.layerMask = shape.layers;
    ReleaseSlotDevices(slot);
    slot.dirty = 1;
    if ((shape.layers & 0xeu) != 0)
    {
        RefPtr<hid::MergedHid> merged;
        if (hid::CreateMergedPad(&merged, shape.counts) == result::kOk)
            slot.merged = std::move(merged);
    }
    DropCombinedSourceFor(index);
}

void HidMan::SetButtonMapAll(const char* map)
{
    ScopedLock lock(m_lock);
    for (std::uint32_t i = 0; i < m_slots.size(); ++i)
        SetButtonMap(i, map);
}

void HidMan::SetThreshold(std::uint32_t index, float value)
{
    ScopedLock lock(m_lock);
    if (index >= m_slots.size())
        return;
    m_slots[index].threshold = value;
    DropCombinedSourceFor(index);
}

void HidMan::SetThresholdAll(float value)
{
    ScopedLock lock(m_lock);
    for (std::uint32_t i = 0; i < m_slots.size(); ++i)
        SetThreshold(i, value);
}

void HidMan::SetDeadZone(std::uint32_t index, float value)
{
    ScopedLock lock(m_lock);
    if (index >= m_slots.size())
        return;
    m_slots[index].deadZone = value;
    DropCombinedSourceFor(index);
}

void HidMan::SetDeadZoneAll(float value)
{
    ScopedLock lock(m_lock);
    for (std::uint32_t i = 0; i < m_slots.size(); ++i)
        SetDeadZone(i, value);
}

void HidMan::SetDeviceIdentity(std::uint32_t index, const std::uint8_t (&identity)[16])
{
    ScopedLock lock(m_lock);
    if (m_useDeviceTable == 0 || index >= m_deviceTable.size())
        return;
    DeviceRecord& record = m_deviceTable[index];
    if (std::memcmp(record.identity, identity, 16) == 0)
        return;
    std::memcpy(record.identity, identity, 16);
    // The slot lets go of the pad it followed and takes the one now named, if already present:
    // otherwise a pad found before the settings were read would never be assigned.
    if (record.matchedDevice >= 0)
    {
        m_deviceTable[static_cast<std::size_t>(record.matchedDevice)].assignedSlot = -1;
        record.matchedDevice = -1;
    }
    if (index < m_slots.size())
    {
        Slot& slot = m_slots[index];
        if (slot.layers[buttonmap::kLayerPad])
        {
            if (slot.merged)
                slot.merged->Remove(slot.layers[buttonmap::kLayerPad].Get());
            slot.layers[buttonmap::kLayerPad] = nullptr;
            --slot.layerCount;
            slot.dirty = 1;
            DropCombinedSourceFor(index);
        }
    }
    for (std::uint32_t i = 0; i < m_deviceTable.size(); ++i)
        if (m_deviceTable[i].device && m_deviceTable[i].assignedSlot < 0)
            LinkIdentity(i);
}

void HidMan::UseDeviceTable()
{
    ScopedLock lock(m_lock);
    m_useDeviceTable = 1;
}

void HidMan::SetAxisReorder(std::uint32_t index)
{
    ScopedLock lock(m_lock);
    if (index < m_axisReorder.size())
        m_axisReorder[index] = true;
}

void HidMan::LoadPadAssign(const SettingLookup& lookup)
{
    ScopedLock lock(m_lock);
    if (!lookup)
        return;
    std::string text;
    if (!lookup("pad_assign", text))
        return;
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    for (long i = 0; i < n && i < static_cast<long>(m_slots.size()); ++i)
    {
        std::string map;
        if (lookup("pad_assign" + std::to_string(i), map))
            SetButtonMap(static_cast<std::uint32_t>(i), map.c_str());
    }
}

// ---- update ----

hid::Hid* HidMan::OutputOf(const Slot& slot) const
{
    if (slot.merged && slot.layerCount != 0)
        return slot.merged.Get();
    return slot.layers[buttonmap::kLayerPad].Get();
}

RefPtr<hid::Hid> HidMan::SourceOf(std::uint32_t slot, std::uint32_t layer)
{
    switch (layer)
    {
    case buttonmap::kLayerPad:
        if (m_useDeviceTable == 0)
            return m_framework->GetPad(slot);
        if (slot < m_deviceTable.size() && m_deviceTable[slot].matchedDevice >= 0)
            return m_deviceTable[static_cast<std::size_t>(m_deviceTable[slot].matchedDevice)].device;
        return nullptr;
    case buttonmap::kLayerKeyboard:
        return m_framework->GetKeyboard(0);
    case buttonmap::kLayerMouse:
        return m_framework->GetMouse(0);
    default:
        return m_framework->GetTouchPanel(slot);
    }
}

void HidMan::LinkIdentity(std::uint32_t deviceIndex)
{
    DeviceRecord& record = m_deviceTable[deviceIndex];
    const hid::HidDescriptor* d = record.device->GetDescriptor();
    if (d == nullptr || d->identity == nullptr)
        return;
    static const std::uint8_t kNone[16] = {};
    if (std::memcmp(d->identity, kNone, 16) == 0)
        return;
    for (std::uint32_t j = 0; j < m_deviceTable.size(); ++j)
    {
        if (std::memcmp(m_deviceTable[j].identity, d->identity, 16) == 0)
        {
            // A slot follows one pad: a second pad with the same identity stays unassigned.
            if (m_deviceTable[j].matchedDevice >= 0)
                return;
            m_deviceTable[j].matchedDevice = static_cast<std::int32_t>(deviceIndex);
            record.assignedSlot = static_cast<std::int32_t>(j);
            return;
        }
    }
}

void HidMan::RefreshDeviceTable()
{
    for (std::uint32_t i = 0; i < m_deviceTable.size(); ++i)
    {
        DeviceRecord& record = m_deviceTable[i];
        if (!record.device)
        {
            record.device = m_framework->GetPad(i);
            if (record.device)
                LinkIdentity(i);
        }
        if (!record.device)
            continue;
        record.device->Update();
        if (record.device->IsConnected())
            continue;
        record.device = nullptr;
        if (record.assignedSlot >= 0)
            m_deviceTable[static_cast<std::size_t>(record.assignedSlot)].matchedDevice = -1;
        record.assignedSlot = -1;
    }
}

void HidMan::RefreshSlots()
{
    for (std::uint32_t s = 0; s < m_slots.size(); ++s)
    {
        Slot& slot = m_slots[s];
        for (std::uint32_t j = 0; j < buttonmap::kLayerCount; ++j)
        {
            if ((slot.layerMask >> j & 1u) == 0)
                continue;
            RefPtr<hid::Hid>& layer = slot.layers[j];
            if (!layer)
            {
                RefPtr<hid::Hid> source = SourceOf(s, j);
                if (!source)
                    continue;
                buttonmap::LayerBuild build;
                build.map = &slot.map;
                build.layer = j;
                build.threshold = slot.threshold;
                build.deadZone = slot.deadZone;
                build.axisReorder = s < m_axisReorder.size() && m_axisReorder[s];
                RefPtr<hid::Hid> made = buttonmap::BuildLayerDevice(build, source.Get());
                if (!made)
                    continue; // tried again next tick
                if (slot.merged)
                    slot.merged->Add(made.Get());
                layer = std::move(made);
                ++slot.layerCount;
                DropCombinedSourceFor(s);
            }
            layer->Update();
            if (layer->IsConnected())
                continue;
            if (slot.merged)
                slot.merged->Remove(layer.Get());
            if (m_combinedSource)
                m_combinedSource->Remove(layer.Get());
            layer = nullptr;
            --slot.layerCount;
            if (slot.layerCount == 0)
            {
                slot.dirty = 1;
                // The merged device would otherwise stay in the combined pad with nothing behind it.
                if (m_combinedSource && slot.merged)
                    m_combinedSource->Remove(slot.merged.Get());
            }
        }
        if (m_pads[s] && slot.layerCount == 0)
            slot.dirty = 1;
        if (hid::Hid* out = OutputOf(slot))
            out->Update();
    }
}

void HidMan::BuildCombinedSource()
{
    if (m_combinedSource || m_maskApplied == 0)
        return;
    hid::MergedPadCounts counts;
    for (std::uint32_t s = 0; s < m_slots.size(); ++s)
    {
        if (!InMask(s))
            continue;
        const hid::Hid* out = OutputOf(m_slots[s]);
        const hid::HidDescriptor* d = out != nullptr ? out->GetDescriptor() : nullptr;
        if (d == nullptr)
            continue;
        counts.buttons = std::max(counts.buttons, d->buttons);
        counts.analogs = std::max(counts.analogs, d->analogs);
        counts.axes = std::max(counts.axes, d->axes);
        counts.directions = std::max(counts.directions, d->directions);
    }
    RefPtr<hid::MergedHid> merged;
    if (hid::CreateMergedPad(&merged, counts) != result::kOk)
        return;
    for (std::uint32_t s = 0; s < m_slots.size(); ++s)
        if (InMask(s))
            merged->Add(OutputOf(m_slots[s]));
    m_combinedSource = std::move(merged);
    m_rebuild = 1;
}

void HidMan::UpdateCombinedPad()
{
    if (!m_combinedPad)
    {
        m_rebuild = 0;
        if (m_combinedSource)
        {
            m_combinedPad = MakeTracked<GamePad>(m_combinedSource.Get());
            if (!m_combinedPad)
                m_combinedSource = nullptr;
        }
        return;
    }
    if (m_rebuild == 0)
    {
        if (!Step<Pad>(m_combinedPad.Get(), m_enabled != 0))
        {
            m_combinedPad = nullptr;
            m_combinedSource = nullptr;
        }
        return;
    }
    m_rebuild = 0;
    m_combinedPad = nullptr;
    m_combinedSource = nullptr;
}

void HidMan::UpdateGamePads()
{
    const bool enabled = m_enabled != 0;
    for (std::uint32_t s = 0; s < m_pads.size(); ++s)
    {
        RefPtr<Pad>& pad = m_pads[s];
        Slot& slot = m_slots[s];
        if (!pad)
        {
            slot.dirty = 0;
            hid::Hid* out = OutputOf(slot);
            if (out == nullptr || !out->IsConnected())
                continue;
            pad = MakeTracked<GamePad>(out);
            if (!pad)
                continue;
        }
        if (slot.dirty != 0)
        {
            slot.dirty = 0;
            pad = nullptr;
        }
        else if (!Step<Pad>(pad.Get(), enabled))
            pad = nullptr;
    }
    for (std::uint32_t i = 0; i < m_mice.size(); ++i)
    {
        RefPtr<Mouse>& mouse = m_mice[i];
        if (!mouse)
        {
            RefPtr<hid::Hid> source = m_framework->GetMouse(i);
            if (!source || !source->IsConnected() || !(mouse = MakeTracked<GameMouse>(source.Get())))
                continue;
        }
        if (!Step<Mouse>(mouse.Get(), enabled))
            mouse = nullptr;
    }
    for (std::uint32_t i = 0; i < m_keyboards.size(); ++i)
    {
        RefPtr<Keyboard>& keyboard = m_keyboards[i];
        if (!keyboard)
        {
            RefPtr<hid::Hid> source = m_framework->GetKeyboard(i);
            if (!source || !source->IsConnected() || !(keyboard = MakeTracked<GameKeyboard>(source.Get())))
                continue;
        }
        if (!Step<Keyboard>(keyboard.Get(), enabled))
            keyboard = nullptr;
    }
}

void HidMan::Update()
{
    ScopedLock lock(m_lock);
    if (!m_framework)
        return;
    m_maskReported = m_maskRequest;
    if (m_maskRequest != m_maskApplied)
    {
        m_maskApplied = m_maskRequest;
        m_combinedSource = nullptr;
        m_rebuild = 1;
    }
    m_framework->Update();
    AdvanceInputUpdateCount();
    RefreshDeviceTable();
    RefreshSlots();
    BuildCombinedSource();
    if (m_combinedSource)
    {
        m_combinedSource->Update();
        if (!m_combinedSource->IsConnected())
        {
            m_combinedSource = nullptr;
            m_rebuild = 1;
        }
    }
    m_enabled = m_enableRequest;
    UpdateCombinedPad();
    UpdateGamePads();
    m_feedback.request = 0;
}
} // namespace impl

namespace
{
game::HidMan* AllocateManager()
{
    return NewObject<impl::HidMan>();
}

Result InitializeManager(game::HidMan* manager)
{
    auto* made = dynamic_cast<impl::HidMan*>(manager);
    return made != nullptr ? made->Initialize() : result::kGameNullHolder;
}
} // namespace

void InstallGameInputManager()
{
    hid::seam::InputLayer layer = hid::seam::GetInputLayer();
    layer.allocateGameManager = &AllocateManager;
    layer.initializeGameManager = &InitializeManager;
    hid::seam::SetInputLayer(layer);
}
} // namespace game
} // namespace vorta
