#pragma once
// The framework's device-independent input: the device module of this platform, the factory that
// wraps each machine-level reader in a framework device and numbers pads in the order they were
// connected, and the manager that lists the devices by index and updates them once per frame.
// They plug into the game side's input seam: the module is what a program registers, the factory
// is the module's device source, and the manager is made over it by GetHidMan.
#include "vorta/game/input/InputDevicesSeam.h"
#include "vorta/hid/Hid.h"
#include "vorta/hid/MeHid.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace vorta
{
namespace hid
{
constexpr Result kHidNoDevice = 0xd000001;
constexpr Result kHidBadArgument = 0xd000002;
constexpr Result kHidOutOfMemory = 0xd000003;
constexpr Result kHidNoFactory = 0xd000004;

namespace impl
{
class DeviceFactory;
}

// A module describes the platform's devices and makes the device factory. The input seam asks it
// for its source: the factory it made on its first call.
class HidModule : public DeviceModule
{
public:
    ~HidModule() override;
    // A new factory with one reference for the caller; null when it cannot be made.
    virtual impl::DeviceFactory* CreateFactory() = 0;
    DeviceSource* GetDeviceSource() final;

private:
    impl::DeviceFactory* m_factory = nullptr; // one reference
};

// The platform's device module: starts the device system for the game window when it makes its
// factory.
class ModMeHid final : public HidModule
{
public:
    ModMeHid(void* window, bool xinputMode) : m_window(window), m_xinputMode(xinputMode) {}
    impl::DeviceFactory* CreateFactory() override;

private:
    void* m_window;
    bool m_xinputMode;
};

// Installs the manager's creation and the device stop into the game side's input seam, keeping
// whatever else the seam already holds.
void InstallInputLayer();

// The current framework frame number (raised by every manager Update).
std::uint32_t GetFrameworkFrame();

namespace impl
{
// Wraps the machine-level readers in framework devices.
class DeviceFactory : public DeviceSource
{
public:
    virtual void GetCounts(HidCounts& out) = 0;
    virtual void FrameUpdate() = 0;
    virtual Result CreatePad(RefPtr<Hid>& out, std::uint32_t index) = 0;
    virtual Result CreateMouse(RefPtr<Hid>& out, std::uint32_t index) = 0;
    virtual Result CreateKeyboard(RefPtr<Hid>& out, std::uint32_t index) = 0;
    virtual Result CreateTouchPanel(RefPtr<Hid>& out, std::uint32_t index) = 0;
    // Stops the devices and drops every reader; the factory answers as one without devices.
    virtual void Shutdown() = 0;
};

// The framework's HID start: exactly one module (0xd000002 otherwise, or when it makes no
// factory), whose factory becomes the process-wide one the manager is made over.
Result SetModules(const DeviceModules& modules);
// Stops the process-wide factory's devices and forgets it (and the manager made over it).
void ReleaseFactory();

class Factory final : public DeviceFactory
{
public:
    static constexpr std::uint32_t kTableSize = 260;

    // Without the updater thread each frame polls the devices itself (tools and tests).
    Factory(void* window, bool xinputMode, bool joysticksAllowed, bool runUpdater = true);
    ~Factory() override;

    void GetCounts(HidCounts& out) override;
    // Device system frame, pad table refresh.
    void FrameUpdate() override;
    Result CreatePad(RefPtr<Hid>& out, std::uint32_t index) override;
    Result CreateMouse(RefPtr<Hid>& out, std::uint32_t index) override;
    Result CreateKeyboard(RefPtr<Hid>& out, std::uint32_t index) override;
    Result CreateTouchPanel(RefPtr<Hid>& out, std::uint32_t index) override;
    void Shutdown() override;

    bool IsRunning() const { return m_started; }

private:
    void RefreshTable();

    RefPtr<me::hid::Pad> m_byIndex[kTableSize];
    RefPtr<me::hid::Pad> m_byJoin[kTableSize];
    std::uint32_t m_joinOf[kTableSize] = {};
    std::bitset<kTableSize> m_joinUsed;
    std::uint32_t m_padCount = 0;
    bool m_started = false;
};

class HidManImpl : public HidMan
{
public:
    virtual void GetCounts(HidCounts& out) const = 0;
    virtual void Update() = 0;
    // A new reference, or null for an index out of range or empty.
    virtual RefPtr<Hid> GetPad(std::uint32_t index) = 0;
    virtual RefPtr<Hid> GetMouse(std::uint32_t index) = 0;
    virtual RefPtr<Hid> GetKeyboard(std::uint32_t index) = 0;
    virtual RefPtr<Hid> GetTouchPanel(std::uint32_t index) = 0;
};

class Man final : public HidManImpl
{
public:
    explicit Man(DeviceFactory* factory);
    ~Man() override;

    Result Initialize();
    void GetCounts(HidCounts& out) const override { out = m_counts; }
    void Update() override;
    RefPtr<Hid> GetPad(std::uint32_t index) override { return At(0, index); }
    RefPtr<Hid> GetMouse(std::uint32_t index) override { return At(1, index); }
    RefPtr<Hid> GetKeyboard(std::uint32_t index) override { return At(2, index); }
    RefPtr<Hid> GetTouchPanel(std::uint32_t index) override { return At(3, index); }

private:
    RefPtr<Hid> At(int kind, std::uint32_t index) const;
    Result Create(int kind, std::uint32_t index, RefPtr<Hid>& out);

    std::vector<RefPtr<Hid>> m_lists[4];
    HidCounts m_counts;
    RefPtr<DeviceFactory> m_factory;
};
} // namespace impl
} // namespace hid
} // namespace vorta
