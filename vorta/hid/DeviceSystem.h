#pragma once
// The device system: one per process. It opens every attached pad, the keyboard and the mouse
// through the platform layer, keeps the four XInput-style slots, and runs the updater thread
// "vorta::hid::updator" that polls them every 10 ms. Input crosses to the frame through three
// records per device: the updater polls into the first, commits it to the second under the map
// lock, and the frame latches the second into the third under the same lock once per frame, so a
// frame sees one consistent state however many polls ran since the last.
#include "platform/Input.h"
#include "vorta/hid/MeHid.h"
#include "vorta/hid/Notifier.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <type_traits>

namespace vorta
{
namespace me
{
namespace hid
{
namespace impl
{
namespace di8
{
using Guid = std::array<std::uint8_t, 16>;

constexpr std::uint8_t kDeviceJoystick = 1;
constexpr std::uint8_t kDeviceKeyboard = 2;
constexpr std::uint8_t kDeviceMouse = 3;
constexpr std::uint8_t kNoSlot = 255;

constexpr std::uint32_t kPollPeriodMs = 10;
constexpr std::uint32_t kFocusRefreshRounds = 240;
constexpr std::uint32_t kMaxDirectInputPads = 32;

// A poll's answer: read, found unplugged, or failed for now (the device keeps its last state).
enum class PollResult
{
    Ok,
    Unplugged,
    Skip,
};

struct MouseRecord
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::uint8_t buttons[4] = {};
};
using KeyRecord = std::array<std::uint8_t, 256>;
using JoystickRecord = platform::input::JoystickState;

// One open device.
class Device : public I
{
public:
    ~Device() override;

    virtual PollResult Poll() = 0;
    virtual void Commit() = 0;
    virtual void Latch() = 0;

    Device* previous = nullptr;
    Device* next = nullptr;
    std::uint8_t list = 0;
    std::uint8_t kind = 0;
    std::uint8_t slot = kNoSlot;
    std::uint8_t focused = 0;
    std::atomic<std::uint8_t> alive{1};
    Guid instanceGuid{};
    std::uint32_t vendorProduct = 0; // low word vendor, high word product
    std::uint32_t buttonsPresent = 0;
    std::uint8_t axesPresent = 0;
    std::uint8_t povsPresent = 0;
    platform::input::PadDevice* pad = nullptr; // game controllers only; closed with the device
};

template <typename Record> class SubDevice final : public Device
{
public:
    PollResult Poll() override;
    void Commit() override
    {
        if constexpr (std::is_same_v<Record, MouseRecord>)
        {
            // Motion since the last latch adds up, so rounds that run between two frames lose none.
            stateB.x += stateA.x;
            stateB.y += stateA.y;
            stateB.z += stateA.z;
            for (int i = 0; i < 4; ++i)
                stateB.buttons[i] = stateA.buttons[i];
        }
        else
        {
            stateB = stateA;
        }
        statusB = statusA;
    }
    void Latch() override
    {
        stateC = stateB;
        statusC = statusB;
        if constexpr (std::is_same_v<Record, MouseRecord>)
            stateB.x = stateB.y = stateB.z = 0;
    }
    // The frame's record and the status of the read that produced it.
    std::int32_t Read(Record& out) const
    {
        out = stateC;
        return statusC;
    }

    Record stateA{}, stateB{}, stateC{};
    std::int32_t statusA = 0, statusB = 0, statusC = 0;
};

template <> PollResult SubDevice<JoystickRecord>::Poll();
template <> PollResult SubDevice<MouseRecord>::Poll();
template <> PollResult SubDevice<KeyRecord>::Poll();

using JoystickDevice = SubDevice<JoystickRecord>;
using MouseDevice = SubDevice<MouseRecord>;
using KeyboardDevice = SubDevice<KeyRecord>;

struct Counts
{
    std::uint8_t family = 1;
    std::uint16_t pads = kMaxDirectInputPads;
    std::uint8_t mice = 1;
    std::uint8_t keyboards = 1;
    std::uint8_t touchPanels = 0;
};

// Start results beyond 0.
constexpr std::uint32_t kStartFailed = 1;
constexpr std::uint32_t kStartInconsistent = 5;

struct StartOptions
{
    void* window = nullptr; // the game window (an SDL_Window*), or null
    bool xinputMode = false;
    bool joysticksAllowed = true;
    // Without the thread every FrameUpdate runs one polling round itself (tools and tests).
    bool runUpdater = true;
};

std::uint32_t Start(const StartOptions& options);
// The last stop takes the system away from every caller first, waits until none is inside, then
// destroys it.
std::uint32_t Stop();
std::uint32_t IsStarted();
// False (and `out` untouched) while the system does not run.
bool GetCounts(Counts& out);

// A frame holds the system from BeginFrame to EndFrame on the calling thread, so a stop elsewhere
// waits for its end.
void BeginFrame();
void FrameUpdate();
void EndFrame();
bool TakeDevicesChanged();
// The device frame number the readers compare, raised by each FrameUpdate.
std::uint32_t GetFrameNumber();

std::uint32_t GetPad(std::uint32_t index, RefPtr<Pad>& out);
std::uint32_t GetMouse(std::uint32_t index, RefPtr<Mouse>& out);
std::uint32_t GetKeyboard(std::uint32_t index, RefPtr<Keyboard>& out);
std::uint32_t GetTouchPanel(std::uint32_t index, RefPtr<Hid>& out);

// Diagnostics: open devices in the map, and game controllers not yet bound to a reader.
std::uint32_t GetOpenDeviceCount();
std::uint32_t GetFreePadCount();
// One polling round as the updater runs it (for the benchmark; not while the thread runs).
void RunRound();
// The notifier the system made, for tests that feed it by hand (valid until the stop).
Notifier* GetNotifier();
} // namespace di8
} // namespace impl
} // namespace hid
} // namespace me
} // namespace vorta
