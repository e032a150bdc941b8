#pragma once
// The game input manager: the game's logical pads, mice and keyboards. Each pad slot has a button
// map; the manager builds the slot's remapped and merged devices from it, wraps the result in a
// game pad that tracks presses, releases and auto-repeat, and rebuilds it when devices come and go.
// It assigns physical pads to slots in connection order or by stored device identity, and keeps a
// combined pad of the slots a pad mask selects. Updated once per game tick on the game thread;
// every operation takes the manager's lock, so maps and masks may be set from any thread.
#include "vorta/game/input/GameInput.h"
#include "vorta/game/input/InputDevicesSeam.h"
#include "vorta/game/input/manager/ButtonMap.h"
#include "vorta/hid/HidManager.h"
#include "vorta/hid/remap/RemappedPad.h"
#include "vorta/system/thread/CriticalSection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorta
{
namespace game
{
// A game input device: the tracked state of one framework device for this tick.
class Hid : public I
{
public:
    virtual void SetRepeat(float delay, float interval) = 0;
    virtual bool IsConnected() const = 0;
    virtual std::uint32_t GetButtonCount() const = 0;
    virtual std::uint32_t GetAnalogCount() const = 0;
    virtual std::uint32_t GetAxisCount() const = 0;
    // The reads below answer only while the device was updated this tick (false or 0 otherwise).
    virtual bool IsDown(std::uint32_t button) const = 0;
    virtual bool IsPressed(std::uint32_t button) const = 0;
    virtual bool IsRepeated(std::uint32_t button) const = 0;
    virtual bool IsReleased(std::uint32_t button) const = 0;
    virtual float GetAnalog(std::uint32_t index) const = 0;
    virtual float GetAxis(std::uint32_t index) const = 0;
    // The framework device read; null once the game device is dropped.
    virtual hid::Hid* GetSource() const = 0;
};

class Pad : public Hid
{
};

class Mouse : public Hid
{
};

class Keyboard : public Hid
{
public:
    virtual std::uint32_t GetCharCount() const = 0;
    virtual std::uint32_t GetChar(std::uint32_t index) const = 0;
};

namespace impl
{
class HidMan final : public game::HidMan
{
public:
    HidMan();
    ~HidMan() override;

    // Takes the framework manager given, or the process-wide one (its error is passed on).
    Result Initialize(RefPtr<hid::impl::HidManImpl> framework = nullptr);

    void Update();
    Pad* GetPad(std::uint32_t index);
    RefPtr<Pad> GetPadRef(std::uint32_t index);
    Mouse* GetMouse(std::uint32_t index);
    Keyboard* GetKeyboard(std::uint32_t index);
    Pad* GetCombinedPad();
    void SetPadMask(std::uint32_t mask);
    // The mask as taken at the last update.
    std::uint32_t GetPadMask();
    // Applied at the next update.
    void Enable();
    void Disable();
    hid::HidCounts GetCounts();

    // For i below the start-up setting "pad_assign", the text setting "pad_assign<i>" becomes
    // slot i's map. `lookup` answers a setting's text, false when it is absent.
    using SettingLookup = std::function<bool(const std::string& name, std::string& value)>;
    void LoadPadAssign(const SettingLookup& lookup);
    void SetButtonMapAll(const char* map);
    void SetButtonMap(std::uint32_t index, const char* map);
    void SetThresholdAll(float value);
    void SetThreshold(std::uint32_t index, float value);
    void SetDeadZoneAll(float value);
    void SetDeadZone(std::uint32_t index, float value);
    // Only while the device table is in use.
    void SetDeviceIdentity(std::uint32_t index, const std::uint8_t (&identity)[16]);
    void UseDeviceTable();
    void SetAxisReorder(std::uint32_t index);

    // Force-feedback settings, stored only.
    void SetFeedbackRequest()
    {
        Locked([&] { m_feedback.request = 1; });
    }
    void RaiseFeedbackCount()
    {
        Locked([&] { ++m_feedback.counter; });
    }
    void LowerFeedbackCount()
    {
        Locked([&] { --m_feedback.counter; });
    }
    void SetFeedbackLevel(float level)
    {
        Locked([&] { m_feedback.level = level; });
    }
    float GetFeedbackLevel();
    void DisableFeedback()
    {
        Locked([&] { m_feedback.enabled = 0; });
    }
    void EnableFeedback()
    {
        Locked([&] { m_feedback.enabled = 1; });
    }

    // Diagnostics for tests and tools.
    std::string GetButtonMap(std::uint32_t index);
    std::uint32_t GetSlotLayers(std::uint32_t index);
    hid::Hid* GetSlotDevice(std::uint32_t index); // the slot's output device, or null
    std::int32_t GetMatchedDevice(std::uint32_t slot);

    // The seam's slots.
    game::Pad* PadAt(const std::uint32_t* index) override;
    Device* DeviceAt(std::uint32_t index) override;
    Device* SharedKeyboard() override;
    void StorePadMask(std::uint32_t mask) override { SetPadMask(mask); }
    std::uint32_t LoadPadMask() override { return GetPadMask(); }

private:
    struct Slot
    {
        RefPtr<hid::Hid> layers[buttonmap::kLayerCount];
        RefPtr<hid::MergedHid> merged;
        std::string map;
        std::int32_t sourceIndex = 0;
        std::int32_t padIndex = 0;
        std::uint32_t layerMask = 1;
        std::uint32_t layerCount = 0;
        std::uint32_t dirty = 0;
        float threshold = -1.0f;
        float deadZone = -1.0f;
    };
    struct DeviceRecord
    {
        RefPtr<hid::Hid> device;
        std::int32_t assignedSlot = -1;
        std::int32_t matchedDevice = -1;
        std::uint8_t identity[16] = {};
    };
    struct Feedback
    {
        float level = 1.0f;
        std::int32_t counter = 0;
        std::uint8_t request = 0;
        std::uint8_t enabled = 1;
    };

    template <typename F> void Locked(F&& f)
    {
        ScopedLock lock(m_lock);
        f();
    }
    bool InMask(std::uint32_t slot) const { return slot < 32 && (m_maskApplied >> slot & 1u) != 0; }
    void DropCombinedSourceFor(std::uint32_t slot);
    void ReleaseSlotDevices(Slot& slot);
    hid::Hid* OutputOf(const Slot& slot) const;
    RefPtr<hid::Hid> SourceOf(std::uint32_t slot, std::uint32_t layer);
    void RefreshDeviceTable();
    void LinkIdentity(std::uint32_t deviceIndex);
    void RefreshSlots();
    void BuildCombinedSource();
    void UpdateCombinedPad();
    void UpdateGamePads();

    CriticalSection m_lock;
    RefPtr<hid::impl::HidManImpl> m_framework;
    hid::HidCounts m_counts;
    std::vector<RefPtr<Pad>> m_pads;
    std::vector<RefPtr<Mouse>> m_mice;
    std::vector<RefPtr<Keyboard>> m_keyboards;
    std::vector<Slot> m_slots;
    std::uint32_t m_enabled = 1;
    std::uint32_t m_enableRequest = 1;
    RefPtr<Pad> m_combinedPad;
    RefPtr<hid::MergedHid> m_combinedSource;
    std::uint32_t m_maskRequest = 0;
    std::uint32_t m_maskApplied = 0;
    std::uint32_t m_maskReported = 0;
    std::uint32_t m_rebuild = 0;
    Feedback m_feedback;
    std::vector<DeviceRecord> m_deviceTable;
    std::uint8_t m_useDeviceTable = 0;
    std::vector<bool> m_axisReorder;
};
} // namespace impl

// Puts the game input manager into the input seam, keeping whatever else the seam holds.
void InstallGameInputManager();
} // namespace game
} // namespace vorta
