#pragma once
// What the raw input and the pads need of the input devices layer, in the narrowest form: the
// pad listeners that receive each frame's pad states, the raw-input reader's interface, and the
// DirectInput-style start and end that collect and release the controller devices.
#include "platform/Input.h"
#include "zeb/kernel/input/Pad.h"

#include <cstdint>

namespace zeb
{
namespace hid
{
// Cooperative-level flags.
constexpr std::uint32_t kCooperativeExclusive = 0x1;
constexpr std::uint32_t kCooperativeNonExclusive = 0x2;
constexpr std::uint32_t kCooperativeForeground = 0x4;
constexpr std::uint32_t kCooperativeBackground = 0x8;

enum class DataFormat : std::uint32_t
{
    Joystick,
    Mouse,
    Keyboard,
};

// Starts the device layer, empties the pad device list and enumerates the attached controllers
// into it. When the layer cannot start there is no interface and the list stays empty.
void StartDirectInput(void* moduleInstance, void* window);
// Releases every device of the list and the layer itself.
void EndDirectInput();
bool IsDirectInputStarted();

// Opens a controller instance with a data format and cooperative level; null when the layer is
// not started, the format is not the joystick's (keyboard and mouse come through raw input here)
// or the level is not one exclusive/non-exclusive choice plus one foreground/background choice.
platform::input::PadDevice* CreateDirectInputDevice(std::int32_t instanceId, std::uint32_t cooperativeFlags,
                                                    DataFormat format);

// The reader of raw keyboard and mouse input, run each frame by the raw-input thread.
class RawInputReader
{
public:
    virtual ~RawInputReader() = default;
    virtual void Update() = 0;
    virtual void Release() = 0;
};
void SetRawInputReader(RawInputReader* reader);
RawInputReader* GetRawInputReader();
} // namespace hid

// The listeners of the engine's pads.
class HidListeners
{
public:
    static constexpr std::uint32_t kListenerCount = 16;

    // Sets or clears the pad's bit in the connected mask; when `changed` is set, the state goes to
    // the listener of that index. Indices at or beyond the listener count are ignored.
    static void Publish(std::uint32_t index, const hid::PadState& state, bool changed, bool connected);
    static std::uint32_t GetConnectedMask();
    // The state the listener of `index` holds and how many states it has been handed; false for
    // an index out of range.
    static bool GetLatest(std::uint32_t index, hid::PadState& state, std::uint32_t* count = nullptr);
    // Back to no states and an empty mask.
    static void Reset();
};
} // namespace zeb
