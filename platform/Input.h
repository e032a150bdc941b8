#pragma once
// Input devices of the platform layer, over SDL2: the raw keyboard and mouse, game controllers
// enumerated and opened like DirectInput devices, and an XInput-style state read of the four
// Xbox-class controller slots.
//
// Keyboard and mouse arrive as SDL events. An event watch sees every event as it is queued, on
// whichever thread queues it, so nothing here competes with the window's message pump for the
// queue. Keys are reported by Windows virtual-key code, since that is what the engine's key table
// is indexed by.
//
// Joysticks need SDL to poll them: RefreshPads runs SDL's controller update (hot-plug detection
// and fresh values) and is meant to be called once per input frame before the reads.
#include <cstdint>

namespace platform
{
namespace input
{
// Counted start and end. The first start brings up SDL's event queue and its joystick and game
// controller subsystems. A machine without controllers (or without a joystick back end at all)
// is not an error: it simply has no pads. False only when even the event queue cannot start.
bool Initialize();
// The last end closes every device this layer opened and shuts the subsystems down again;
// pad devices still held by callers read as detached from then on.
void Shutdown();
bool IsInitialized();

// ---- Raw keyboard and mouse ----------------------------------------------------------------

constexpr std::uint16_t kUsagePageGeneric = 1;
constexpr std::uint16_t kUsageMouse = 2;
constexpr std::uint16_t kUsageKeyboard = 6;
constexpr std::uint32_t kRawInputRemove = 0x1;
constexpr std::uint32_t kRawInputSink = 0x100; // also while the window is not in the foreground

struct RawInputDevice
{
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::uint32_t flags = 0;
    void* target = nullptr; // the window (an SDL_Window*), or null to follow the focus
};

// Registers the devices whose input is recorded. Only the mouse and the keyboard of the generic
// usage page are known. Refused as a whole (nothing changes) while the layer is not started, for
// a null list or count 0, an
// unknown usage, unknown flag bits, the sink flag without a target window, or a removal that
// names a target.
bool RegisterRawInputDevices(const RawInputDevice* devices, std::uint32_t count);
bool IsMouseRegistered();
bool IsKeyboardRegistered();
// Forgets every registration and all recorded state.
void ResetRawInput();

// The client size of a window given as an SDL_Window*; false (and 0 by 0) for a null window or
// when the video subsystem is not running.
bool GetClientSize(void* window, std::int32_t& width, std::int32_t& height);

// The Windows virtual-key code of an SDL scancode; 0 for keys without one.
std::uint8_t VirtualKeyFromScancode(std::int32_t scancode);

// Whether the key with this virtual-key code is held. The generic Shift, Control and Alt codes
// are held while either side is.
bool IsKeyDown(std::uint8_t virtualKey);
// One byte per virtual-key code: 0x80 while held, else 0.
void GetKeyboardState(std::uint8_t (&keys)[256]);

struct MouseDelta
{
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int32_t wheel = 0;    // in Windows wheel units: 120 per notch, positive away from the user
    std::uint32_t buttons = 0; // held buttons now: bit 0 left, 1 right, 2 middle, 3 and 4 the extras
};
// The motion and wheel gathered since the previous take (which it clears) and the held buttons.
MouseDelta TakeMouseDelta();

// ---- Game controllers as DirectInput-style devices -----------------------------------------

struct PadInstance
{
    std::int32_t instanceId = -1; // stays unique for the life of the process
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    char name[128] = {};
};

// Calls `callback` for every attached joystick in device order until it returns false; the number
// of calls. 0 when the layer is not started.
using PadEnumCallback = bool (*)(const PadInstance& instance, void* user);
std::uint32_t EnumeratePads(PadEnumCallback callback, void* user);

// Polls every open controller and looks for devices plugged in or pulled out.
void RefreshPads();

class PadDevice;
// Opens the joystick of an instance; null when it is not attached (any more) or cannot be opened.
PadDevice* OpenPadDevice(std::int32_t instanceId);
void ClosePadDevice(PadDevice* device);
// Vendor and product of the device's property; false (both 0) for a null device.
bool GetPadDeviceIds(const PadDevice* device, std::uint16_t& vendorId, std::uint16_t& productId);

// DirectInput's joystick state: axes in 0..65535 with the centre at 32768 (X, Y, Z, rotation X,
// rotation Y, rotation Z, then two sliders), hats in hundredths of a degree clockwise from up
// (0xFFFFFFFF centred), buttons 0x80 while held.
struct JoystickState
{
    std::int32_t axes[8] = {};
    std::uint32_t hats[4] = {};
    std::uint8_t buttons[32] = {};
};
constexpr std::uint32_t kHatCentred = 0xFFFFFFFFu;
// False (and a state with centred axes and hats) when the device is detached or closed by the
// layer's end.
bool ReadJoystickState(PadDevice* device, JoystickState& state);

// ---- XInput-style slots ---------------------------------------------------------------------

constexpr std::uint32_t kXInputSlotCount = 4;
constexpr std::uint32_t kXInputSuccess = 0;
constexpr std::uint32_t kXInputBadArguments = 160;        // ERROR_BAD_ARGUMENTS
constexpr std::uint32_t kXInputDeviceNotConnected = 1167; // ERROR_DEVICE_NOT_CONNECTED

// Button masks of the XInput buttons word.
constexpr std::uint16_t kXInputDpadUp = 0x0001;
constexpr std::uint16_t kXInputDpadDown = 0x0002;
constexpr std::uint16_t kXInputDpadLeft = 0x0004;
constexpr std::uint16_t kXInputDpadRight = 0x0008;
constexpr std::uint16_t kXInputStart = 0x0010;
constexpr std::uint16_t kXInputBack = 0x0020;
constexpr std::uint16_t kXInputLeftThumb = 0x0040;
constexpr std::uint16_t kXInputRightThumb = 0x0080;
constexpr std::uint16_t kXInputLeftShoulder = 0x0100;
constexpr std::uint16_t kXInputRightShoulder = 0x0200;
constexpr std::uint16_t kXInputA = 0x1000;
constexpr std::uint16_t kXInputB = 0x2000;
constexpr std::uint16_t kXInputX = 0x4000;
constexpr std::uint16_t kXInputY = 0x8000;

struct XInputGamepad
{
    std::uint16_t buttons = 0;
    std::uint8_t leftTrigger = 0;
    std::uint8_t rightTrigger = 0;
    std::int16_t thumbLX = 0;
    std::int16_t thumbLY = 0; // positive up, as XInput has it
    std::int16_t thumbRX = 0;
    std::int16_t thumbRY = 0;
};

// Slot n is the Xbox-class controller (Microsoft's vendor id or an Xbox layout in SDL's mapping)
// that SDL gave player index n. kXInputBadArguments for a slot above 3, kXInputDeviceNotConnected
// when nothing answers there; the gamepad is then all 0. A controller plugged in later is found
// by the next read after a RefreshPads.
std::uint32_t GetXInputState(std::uint32_t userIndex, XInputGamepad& gamepad,
                             std::uint32_t* packetNumber = nullptr);

// XInput device sub-types: 1 gamepad, 2 wheel, 3 arcade stick, 4 flight stick, 5 dance pad,
// 6 guitar, 8 drum kit, 0x13 arcade pad.
constexpr std::uint8_t kXInputSubTypeGamepad = 1;
// The capabilities of slot n: its sub-type, from the kind of controller SDL reports (a gamepad when
// SDL does not know). Same results as GetXInputState.
std::uint32_t GetXInputCapabilities(std::uint32_t userIndex, std::uint8_t& subType);

// The trigger byte for a game-controller trigger value (0..32767), rounded to nearest.
std::uint8_t TriggerByteFromAxis(std::int16_t value);
// ---- Device notices, focus and device-style keyboard and mouse --------------------------------

// What the event watch passes on to the framework's device layer: pads that arrived, the game
// window's keyboard focus and the text typed into it.
enum class NoticeKind : std::uint8_t
{
    PadArrived,  // instanceId names the new joystick
    FocusGained, // windowId names the window
    FocusLost,
    Text, // text holds UTF-8, null-terminated, typed into windowId
};
struct Notice
{
    NoticeKind kind = NoticeKind::PadArrived;
    std::int32_t instanceId = -1;
    std::uint32_t windowId = 0;
    char text[32] = {};
};
// Called on whichever thread queues the event. Once RemoveNoticeWatch returns, the callback
// is not running and will not run again for that pair.
using NoticeCallback = void (*)(const Notice& notice, void* user);
bool AddNoticeWatch(NoticeCallback callback, void* user);
void RemoveNoticeWatch(NoticeCallback callback, void* user);

// SDL's id of a window given as an SDL_Window*; 0 for null or when video is not running.
std::uint32_t GetWindowId(void* window);
// Whether the window holds the keyboard focus; false for null or without video.
bool HasKeyboardFocus(void* window);

// The keyboard as a DirectInput device sees it: one byte per DirectInput scan code (DIK_*),
// 0x80 while held. Recorded whenever the layer is started, independently of raw-input registration.
void GetDeviceKeyState(std::uint8_t (&keys)[256]);
// The DirectInput scan code of an SDL scancode; 0 for keys without one.
std::uint8_t DeviceKeyFromScancode(std::int32_t scancode);
// Mouse motion and wheel since the previous take, with the held buttons (bit 0 left, 1 right,
// 2 middle, 3 and 4 the extras), recorded like the keys above and kept apart from the raw-input
// counts.
MouseDelta TakeDeviceMouseDelta();

// How many buttons, axes and hats the device's joystick has (each capped at 32, 8 and 4); false
// (all 0) for a null or closed device.
bool GetPadDeviceLayout(PadDevice* device, std::uint32_t& buttons, std::uint32_t& axes, std::uint32_t& hats);
// Whether the attached joystick of an instance is served by the XInput-style slots.
bool IsXInputPad(std::int32_t instanceId);
// Rumble of an XInput-style slot, motor speeds 0..65535; kXInputDeviceNotConnected when the
// slot is empty or the device cannot rumble.
std::uint32_t SetXInputState(std::uint32_t userIndex, std::uint16_t leftMotor, std::uint16_t rightMotor);
} // namespace input
} // namespace platform
