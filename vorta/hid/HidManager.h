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

// The platform's device module: starts the device system for the game window when it makes its
// factory.
class ModMeHid final : public DeviceModule
{
public:
    ModMeHid(void* window, bool xinputMode) : m_window(window), m_xinputMode(xinputMode) {}
    ~ModMeHid() override;
    // The factory, made on first use; null when it cannot be allocated.
    DeviceSource* GetDeviceSource() override;

private:
    void* m_window;
    bool m_xinputMode;
    DeviceSource* m_factory = nullptr; // one reference
};

// Installs the manager's creation and the device stop into the game side's input seam, keeping
// whatever else the seam already holds.
void InstallInputLayer();

// The current framework frame number (raised by every manager Update).
std::uint32_t GetFrameworkFrame();

namespace impl
{
class Factory final : public DeviceSource
{
public:
    static constexpr std::uint32_t kTableSize = 260;

    // Without the updater thread each frame polls the devices itself (tools and tests).
    Factory(void* window, bool xinputMode, bool joysticksAllowed, bool runUpdater = true);
    ~Factory() override;

    void GetCounts(HidCounts& out);
    // Device system frame, pad table refresh.
    void FrameUpdate();
    Result CreatePad(RefPtr<Hid>& out, std::uint32_t index);
    Result CreateMouse(RefPtr<Hid>& out, std::uint32_t index);
    Result CreateKeyboard(RefPtr<Hid>& out, std::uint32_t index);
    Result CreateTouchPanel(RefPtr<Hid>& out, std::uint32_t index);
    // Stops the device system and drops every reader; the factory answers as one without devices.
    void Shutdown();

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
    explicit Man(Factory* factory);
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
    RefPtr<Factory> m_factory;
};
} // namespace impl
} // namespace hid
} // namespace vorta
