#pragma once
// What the raw input and the pads need of the input devices layer, in the narrowest form: the
// pad listeners that receive each frame's pad states, the raw-input reader's interface, and the
// DirectInput-style start and end that collect and release the controller devices.
#include "platform/Input.h"
#include "zeb/kernel/input/Pad.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <cstdint>
#include <vector>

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
void OpenDirectInput(void* moduleInstance, void* window);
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

// Base of every engine input object.
class HidObj
{
public:
    virtual ~HidObj() = default;
};

class HidListener;

namespace hid
{
constexpr std::uint32_t kMaxHistoryLength = 60;

// Engine input settings. The digital-trigger threshold is clamp(value, 0, 0.9) of the trigger's
// full travel (default 0); the history length is min(value, 60) records (default 10).
void SetDigitalTriggerThreshold(float value);
float GetDigitalTriggerThreshold();
void SetHistoryLength(std::uint32_t value);
std::uint32_t GetHistoryLength();
// Back to the defaults.
void ResetInputSettings();

// One timestamped pad input record.
struct PadInputRecord
{
    std::uint32_t buttons = 0;
    std::uint32_t pressed = 0;  // down now, not in the previous record
    std::uint32_t released = 0; // down in the previous record, not now
    std::int16_t analog[kPadAnalogCount] = {};
    std::uint8_t pressures[kPadButtonCount] = {};
    std::int32_t frame = -1; // -1 for live input
    std::uint32_t reserved = 0;
    Tick stateTime = 0;
    Tick frameTime = 0;
};

// Builds a record from a raw state against the previous buttons. The trigger bits 4 and 5 follow
// the analogue triggers: set above the digital-trigger threshold, cleared otherwise.
PadInputRecord MakePadRecord(const PadState& state, std::uint32_t previousButtons);
} // namespace hid

// The registered listeners of one device kind, and the engine pads' publishing side: the connected
// mask, the last state of each pad and a ring of records per pad that the raw-input thread fills
// and the pad listener drains.
class HidListeners : public HidObj
{
public:
    static constexpr std::uint32_t kListenerCount = 16;

    explicit HidListeners(std::uint32_t capacity = kListenerCount) : m_capacity(capacity) {}
    ~HidListeners() override;
    HidListeners(const HidListeners&) = delete;
    HidListeners& operator=(const HidListeners&) = delete;

    // False for a null listener, one already registered or one whose index is at or beyond the
    // capacity.
    bool Register(HidListener* listener);
    bool Unregister(HidListener* listener);
    // Deletes every registered listener.
    void DeleteAll();
    void SetCapacity(std::uint32_t capacity);
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetRegistrationCount(std::uint32_t index) const;
    // The registered listeners in registration order.
    std::vector<HidListener*> GetListeners() const;

    // Sets or clears the pad's bit in the connected mask; when `changed` is set, the state becomes
    // the pad's last state and, while the pad rings exist, a record of it joins the pad's ring.
    // Indices at or beyond the listener count are ignored.
    static void Publish(std::uint32_t index, const hid::PadState& state, bool changed, bool connected);
    static std::uint32_t GetConnectedMask();
    // The last state of the pad and how many states it has been handed; false for an index out of
    // range.
    static bool GetLatest(std::uint32_t index, hid::PadState& state, std::uint32_t* count = nullptr);
    // Back to no states, an empty mask and no rings.
    static void Reset();

    // Makes `count` empty pad rings (at most the listener count) of the history length.
    static void CreatePadRings(std::uint32_t count);
    static void DestroyPadRings();
    // Moves up to `capacity` of the pad's queued records, oldest first, into `out`; the count.
    static std::uint32_t TakePadRecords(std::uint32_t index, hid::PadInputRecord* out,
                                        std::uint32_t capacity);

private:
    mutable SpinLock m_lock;
    std::vector<HidListener*> m_listeners;
    std::uint32_t m_capacity;
    std::uint32_t m_counts[kListenerCount] = {};
};

// The input thread's push of one pad read.
inline void PushPadState(std::uint32_t index, const hid::PadState& state, bool updated, bool connected)
{
    HidListeners::Publish(index, state, updated, connected);
}
} // namespace zeb
