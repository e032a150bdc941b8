#pragma once
// What the game loop needs of the input devices layer, and no more: the device module a program
// registers, the framework input manager, the game input manager's slots, the game input devices
// the button trackers read and the input update counter. The input layer proper fills this in by
// installing its operations (InputLayer); until it does, the stand-ins below answer as a layer
// without devices would.
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <cstdint>
#include <vector>

namespace vorta
{
namespace game
{
class HidMan;
class Pad;

// A game input device as the button trackers see it.
class Device : public I
{
public:
    // Brings the device's state up to date for this input update.
    virtual void Refresh() = 0;
    // Where the device keeps its button count and its current button bits (one bit per button,
    // 32-bit words); both may move when the device refreshes.
    virtual const std::uint16_t* GetButtonCountAddress() = 0;
    virtual const std::uint32_t* GetButtonBits() = 0;
    // Whether the device currently reports a state at all.
    virtual bool HasState() = 0;
};

// The input update counter: the game input manager advances it once per input update; trackers
// compare against it to act once per update.
std::uint32_t GetInputUpdateCount();
void AdvanceInputUpdateCount();
} // namespace game

namespace hid
{
// What a device module hands over: the source of devices the framework input manager is built on.
class DeviceSource : public I
{
};

class DeviceModule
{
public:
    virtual ~DeviceModule() = default;
    virtual DeviceSource* GetDeviceSource() = 0;
};
using DeviceModules = std::vector<DeviceModule*>;

// The framework input manager; opaque to the game loop.
class HidMan : public I
{
};

// Exactly one non-null module with a device source, else 0xd000002. The source is kept (counted)
// for GetHidMan.
Result RegisterDeviceModule(const DeviceModules& modules);
// Null holder: 0xd000002. The one framework input manager with one more reference when it exists;
// 0xd000004 when no device module is registered (the holder stays empty); otherwise it is made
// over the registered source and kept for later calls.
Result GetHidMan(RefPtr<HidMan>* holder);

namespace seam
{
// The input layer's operations. Null members keep the stand-ins: no framework input manager can
// be made (0xd000004), no game input manager can be made (0xd000004), the game manager's
// initialisation only requests the framework manager, and there are no device threads to stop.
struct InputLayer
{
    Result (*createManager)(DeviceSource* source, RefPtr<HidMan>* holder) = nullptr;
    game::HidMan* (*allocateGameManager)() = nullptr; // from heap 1; null when memory is short
    Result (*initializeGameManager)(game::HidMan* manager) = nullptr;
    void (*stopDevices)() = nullptr;
};
void SetInputLayer(const InputLayer& layer);
const InputLayer& GetInputLayer();

// Forgets the registered source and the framework input manager (the input library's last end).
void Unregister();
} // namespace seam
} // namespace hid

namespace game
{
// The game's input manager. Its slots are the input layer's; the static functions forward to the
// one game input manager made by CreateHidMan, doing nothing without one.
class HidMan : public I
{
public:
    // Clears the process-wide game input manager when it is this one.
    ~HidMan() override;

    // Null when the index is out of range.
    virtual Pad* PadAt(const std::uint32_t* index) = 0;
    virtual Device* DeviceAt(std::uint32_t index) = 0;
    virtual Device* SharedKeyboard() = 0;
    virtual void StorePadMask(std::uint32_t mask) = 0;
    virtual std::uint32_t LoadPadMask() = 0;

    static Pad* GetPad(std::uint32_t index);
    static Device* GetDevice(std::uint32_t index);
    static Device* GetKeyboard();
    static void SetPadMask(std::uint32_t mask);
    // 0 without a game input manager.
    static std::uint32_t GetPadMask();
};
} // namespace game
} // namespace vorta
