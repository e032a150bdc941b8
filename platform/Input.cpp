#include "platform/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <vector>

namespace platform
{
namespace input
{
class PadDevice
{
public:
    SDL_Joystick* joystick = nullptr; // null once the layer's end has closed it
    std::int32_t instanceId = -1;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    PadDevice* next = nullptr;
};

namespace
{
constexpr std::uint16_t kMicrosoftVendorId = 0x045E;
constexpr std::int32_t kWheelDelta = 120;

// Lock order: g_lifeLock, then g_deviceLock, then SDL's own locks, then g_rawLock. The event watch
// runs under SDL's watcher lock and takes only g_rawLock.
std::mutex g_lifeLock;
std::uint32_t g_starts = 0;
bool g_padsAvailable = false;

struct XInputSlot
{
    SDL_GameController* controller = nullptr;
    std::uint32_t packet = 0;
    XInputGamepad last;
};

std::mutex g_deviceLock;
PadDevice* g_openDevices = nullptr;
XInputSlot g_slots[kXInputSlotCount];

struct RawState
{
    bool mouseRegistered = false;
    bool keyboardRegistered = false;
    bool keys[SDL_NUM_SCANCODES] = {};
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    std::int64_t wheel = 0;
    std::uint32_t buttons = 0;
};

std::mutex g_rawLock;
RawState g_raw;

std::int64_t Saturate(std::int64_t value)
{
    // Far beyond any motion between two takes; keeps the sum from ever overflowing.
    constexpr std::int64_t kLimit = std::int64_t{1} << 40;
    return std::clamp(value, -kLimit, kLimit);
}

std::int32_t ToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

int WatchRawEvent(SDL_Event& ev)
{
    SDL_Event* event = &ev;
    std::lock_guard<std::mutex> guard(g_rawLock);
    switch (event->type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const int scancode = event->key.keysym.scancode;
        if (g_raw.keyboardRegistered && scancode >= 0 && scancode < SDL_NUM_SCANCODES)
            g_raw.keys[scancode] = event->type == SDL_KEYDOWN;
        break;
    }
    case SDL_MOUSEMOTION:
        if (g_raw.mouseRegistered && event->motion.which != SDL_TOUCH_MOUSEID)
        {
            g_raw.dx = Saturate(g_raw.dx + event->motion.xrel);
            g_raw.dy = Saturate(g_raw.dy + event->motion.yrel);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (g_raw.mouseRegistered && event->button.which != SDL_TOUCH_MOUSEID && event->button.button >= 1 &&
            event->button.button <= 5)
        {
            const std::uint32_t bit = 1u << (event->button.button - 1);
            if (event->type == SDL_MOUSEBUTTONDOWN)
                g_raw.buttons |= bit;
            else
                g_raw.buttons &= ~bit;
        }
        break;
    case SDL_MOUSEWHEEL:
        if (g_raw.mouseRegistered && event->wheel.which != SDL_TOUCH_MOUSEID)
        {
            std::int64_t notches = event->wheel.y;
            if (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            g_raw.wheel = Saturate(g_raw.wheel + notches * kWheelDelta);
        }
        break;
    default:
        break;
    }
    return 0;
}

// Device-style keyboard and mouse and the notice watchers, kept apart from the raw-input record so
// the framework's device layer and the engine's raw input never take each other's counts.
struct DeviceInputState
{
    bool keys[SDL_NUM_SCANCODES] = {};
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    std::int64_t wheel = 0;
    std::uint32_t buttons = 0;
};
DeviceInputState g_deviceInput; // guarded by g_rawLock

struct NoticeWatch
{
    NoticeCallback callback;
    void* user;
};
std::mutex g_noticeLock;
std::vector<NoticeWatch> g_noticeWatches;

void RecordDeviceEventLocked(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const int scancode = event.key.keysym.scancode;
        if (scancode >= 0 && scancode < SDL_NUM_SCANCODES)
            g_deviceInput.keys[scancode] = event.type == SDL_KEYDOWN;
        break;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
        {
            g_deviceInput.dx = Saturate(g_deviceInput.dx + event.motion.xrel);
            g_deviceInput.dy = Saturate(g_deviceInput.dy + event.motion.yrel);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button >= 1 && event.button.button <= 5)
        {
            // A mouse device numbers its buttons left, right, middle, then the extras.
            static constexpr std::uint8_t kPosition[6] = {0, 0, 2, 1, 3, 4};
            const std::uint32_t bit = 1u << kPosition[event.button.button];
            if (event.type == SDL_MOUSEBUTTONDOWN)
                g_deviceInput.buttons |= bit;
            else
                g_deviceInput.buttons &= ~bit;
        }
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID)
        {
            std::int64_t notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            g_deviceInput.wheel = Saturate(g_deviceInput.wheel + notches * kWheelDelta);
        }
        break;
    default:
        break;
    }
}

void DispatchNotice(const SDL_Event& event)
{
    Notice notice;
    switch (event.type)
    {
    case SDL_JOYDEVICEADDED:
        notice.kind = NoticeKind::PadArrived;
        notice.instanceId = SDL_JoystickGetDeviceInstanceID(event.jdevice.which);
        if (notice.instanceId < 0)
            return;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            notice.kind = NoticeKind::FocusGained;
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            notice.kind = NoticeKind::FocusLost;
        else
            return;
        notice.windowId = event.window.windowID;
        break;
    case SDL_TEXTINPUT:
        notice.kind = NoticeKind::Text;
        notice.windowId = event.text.windowID;
        static_assert(sizeof(notice.text) == sizeof(event.text.text));
        std::memcpy(notice.text, event.text.text, sizeof(notice.text));
        notice.text[sizeof(notice.text) - 1] = 0;
        break;
    default:
        return;
    }
    std::lock_guard<std::mutex> guard(g_noticeLock);
    for (const NoticeWatch& watch : g_noticeWatches)
        watch.callback(notice, watch.user);
}

int SDLCALL WatchEvent(void*, SDL_Event* event)
{
    DispatchNotice(*event);
    {
        std::lock_guard<std::mutex> guard(g_rawLock);
        RecordDeviceEventLocked(*event);
    }
    return WatchRawEvent(*event);
}

void ClearRawLocked(bool keyboard, bool mouse)
{
    if (keyboard)
        std::fill(std::begin(g_raw.keys), std::end(g_raw.keys), false);
    if (mouse)
    {
        g_raw.dx = g_raw.dy = g_raw.wheel = 0;
        g_raw.buttons = 0;
    }
}

bool IsXboxClass(int deviceIndex)
{
    if (SDL_JoystickGetDeviceVendor(deviceIndex) == kMicrosoftVendorId)
        return true;
    const SDL_GameControllerType type = SDL_GameControllerTypeForIndex(deviceIndex);
    return type == SDL_CONTROLLER_TYPE_XBOX360 || type == SDL_CONTROLLER_TYPE_XBOXONE;
}

void CloseSlotLocked(XInputSlot& slot)
{
    if (slot.controller != nullptr)
        SDL_GameControllerClose(slot.controller);
    slot = XInputSlot{};
}

SDL_GameController* FindSlotControllerLocked(std::uint32_t userIndex)
{
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
    {
        if (SDL_JoystickGetDevicePlayerIndex(i) != static_cast<int>(userIndex) || !SDL_IsGameController(i) ||
            !IsXboxClass(i))
            continue;
        if (SDL_GameController* controller = SDL_GameControllerOpen(i))
            return controller;
    }
    return nullptr;
}

std::int16_t InvertAxis(std::int16_t value)
{
    // SDL's vertical axes grow downwards, XInput's upwards; the lowest value has no negation.
    return value == std::numeric_limits<std::int16_t>::min() ? std::numeric_limits<std::int16_t>::max()
                                                             : static_cast<std::int16_t>(-value);
}

std::uint32_t HatToHundredths(std::uint8_t hat)
{
    switch (hat)
    {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return kHatCentred;
    }
}

void CentredJoystickState(JoystickState& state)
{
    state = JoystickState{};
    std::fill(std::begin(state.axes), std::end(state.axes), 32768);
    std::fill(std::begin(state.hats), std::end(state.hats), kHatCentred);
}
} // namespace

bool Initialize()
{
    std::lock_guard<std::mutex> life(g_lifeLock);
    if (g_starts > 0)
    {
        ++g_starts;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        return false;
    // Pads keep answering while the game window is in the background.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    g_padsAvailable = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    SDL_AddEventWatch(WatchEvent, nullptr);
    g_starts = 1;
    return true;
}

void Shutdown()
{
    std::lock_guard<std::mutex> life(g_lifeLock);
    if (g_starts == 0 || --g_starts > 0)
        return;
    SDL_DelEventWatch(WatchEvent, nullptr);
    {
        std::lock_guard<std::mutex> devices(g_deviceLock);
        for (XInputSlot& slot : g_slots)
            CloseSlotLocked(slot);
        for (PadDevice* device = g_openDevices; device != nullptr; device = device->next)
        {
            if (device->joystick != nullptr)
                SDL_JoystickClose(device->joystick);
            device->joystick = nullptr;
        }
    }
    if (g_padsAvailable)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_padsAvailable = false;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    ResetRawInput();
    {
        std::lock_guard<std::mutex> guard(g_rawLock);
        g_deviceInput = DeviceInputState{};
    }
}

bool IsInitialized()
{
    std::lock_guard<std::mutex> life(g_lifeLock);
    return g_starts > 0;
}

bool RegisterRawInputDevices(const RawInputDevice* devices, std::uint32_t count)
{
    if (devices == nullptr || count == 0)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const RawInputDevice& d = devices[i];
        if (d.usagePage != kUsagePageGeneric || (d.usage != kUsageMouse && d.usage != kUsageKeyboard))
            return false;
        if ((d.flags & ~(kRawInputRemove | kRawInputSink)) != 0)
            return false;
        if ((d.flags & kRawInputRemove) != 0 && (d.target != nullptr || (d.flags & kRawInputSink) != 0))
            return false;
        if ((d.flags & kRawInputSink) != 0 && d.target == nullptr)
            return false;
    }
    // Input is only seen while the layer's event watch is in place.
    std::lock_guard<std::mutex> life(g_lifeLock);
    if (g_starts == 0)
        return false;
    std::lock_guard<std::mutex> guard(g_rawLock);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const bool add = (devices[i].flags & kRawInputRemove) == 0;
        if (devices[i].usage == kUsageMouse)
        {
            if (!add)
                ClearRawLocked(false, true);
            g_raw.mouseRegistered = add;
        }
        else
        {
            if (!add)
                ClearRawLocked(true, false);
            g_raw.keyboardRegistered = add;
        }
    }
    return true;
}

bool IsMouseRegistered()
{
    std::lock_guard<std::mutex> guard(g_rawLock);
    return g_raw.mouseRegistered;
}

bool IsKeyboardRegistered()
{
    std::lock_guard<std::mutex> guard(g_rawLock);
    return g_raw.keyboardRegistered;
}

void ResetRawInput()
{
    std::lock_guard<std::mutex> guard(g_rawLock);
    g_raw.mouseRegistered = false;
    g_raw.keyboardRegistered = false;
    ClearRawLocked(true, true);
}

bool GetClientSize(void* window, std::int32_t& width, std::int32_t& height)
{
    width = 0;
    height = 0;
    if (window == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    if (SDL_GetWindowID(sdlWindow) == 0)
        return false;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    width = w;
    height = h;
    return true;
}

std::uint8_t VirtualKeyFromScancode(std::int32_t scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<std::uint8_t>(0x41 + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<std::uint8_t>(0x31 + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<std::uint8_t>(0x70 + (scancode - SDL_SCANCODE_F1));
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return static_cast<std::uint8_t>(0x7c + (scancode - SDL_SCANCODE_F13));
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return static_cast<std::uint8_t>(0x61 + (scancode - SDL_SCANCODE_KP_1));
    switch (scancode)
    {
    case SDL_SCANCODE_0:
        return 0x30;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return 0x0d;
    case SDL_SCANCODE_ESCAPE:
        return 0x1b;
    case SDL_SCANCODE_BACKSPACE:
        return 0x08;
    case SDL_SCANCODE_TAB:
        return 0x09;
    case SDL_SCANCODE_SPACE:
        return 0x20;
    case SDL_SCANCODE_MINUS:
        return 0xbd;
    case SDL_SCANCODE_EQUALS:
        return 0xbb;
    case SDL_SCANCODE_LEFTBRACKET:
        return 0xdb;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 0xdd;
    case SDL_SCANCODE_BACKSLASH:
        return 0xdc;
    case SDL_SCANCODE_SEMICOLON:
        return 0xba;
    case SDL_SCANCODE_APOSTROPHE:
        return 0xde;
    case SDL_SCANCODE_GRAVE:
        return 0xc0;
    case SDL_SCANCODE_COMMA:
        return 0xbc;
    case SDL_SCANCODE_PERIOD:
        return 0xbe;
    case SDL_SCANCODE_SLASH:
        return 0xbf;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return 0xe2;
    case SDL_SCANCODE_CAPSLOCK:
        return 0x14;
    case SDL_SCANCODE_PRINTSCREEN:
        return 0x2c;
    case SDL_SCANCODE_SCROLLLOCK:
        return 0x91;
    case SDL_SCANCODE_PAUSE:
        return 0x13;
    case SDL_SCANCODE_INSERT:
        return 0x2d;
    case SDL_SCANCODE_HOME:
        return 0x24;
    case SDL_SCANCODE_PAGEUP:
        return 0x21;
    case SDL_SCANCODE_DELETE:
        return 0x2e;
    case SDL_SCANCODE_END:
        return 0x23;
    case SDL_SCANCODE_PAGEDOWN:
        return 0x22;
    case SDL_SCANCODE_RIGHT:
        return 0x27;
    case SDL_SCANCODE_LEFT:
        return 0x25;
    case SDL_SCANCODE_DOWN:
        return 0x28;
    case SDL_SCANCODE_UP:
        return 0x26;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return 0x90;
    case SDL_SCANCODE_KP_DIVIDE:
        return 0x6f;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 0x6a;
    case SDL_SCANCODE_KP_MINUS:
        return 0x6d;
    case SDL_SCANCODE_KP_PLUS:
        return 0x6b;
    case SDL_SCANCODE_KP_0:
        return 0x60;
    case SDL_SCANCODE_KP_PERIOD:
        return 0x6e;
    case SDL_SCANCODE_KP_COMMA:
        return 0x6c;
    case SDL_SCANCODE_APPLICATION:
        return 0x5d;
    case SDL_SCANCODE_LCTRL:
        return 0xa2;
    case SDL_SCANCODE_RCTRL:
        return 0xa3;
    case SDL_SCANCODE_LSHIFT:
        return 0xa0;
    case SDL_SCANCODE_RSHIFT:
        return 0xa1;
    case SDL_SCANCODE_LALT:
        return 0xa4;
    case SDL_SCANCODE_RALT:
        return 0xa5;
    case SDL_SCANCODE_LGUI:
        return 0x5b;
    case SDL_SCANCODE_RGUI:
        return 0x5c;
    case SDL_SCANCODE_INTERNATIONAL2: // katakana/hiragana
    case SDL_SCANCODE_LANG1:
        return 0x15; // kana
    case SDL_SCANCODE_LANG2:
        return 0x19; // kanji
    case SDL_SCANCODE_INTERNATIONAL4:
        return 0x1c; // convert
    case SDL_SCANCODE_INTERNATIONAL5:
        return 0x1d; // non-convert
    default:
        return 0;
    }
}

namespace
{
void KeyboardStateLocked(std::uint8_t (&keys)[256])
{
    std::fill(std::begin(keys), std::end(keys), std::uint8_t{0});
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
    {
        if (!g_raw.keys[scancode])
            continue;
        const std::uint8_t vk = VirtualKeyFromScancode(scancode);
        if (vk != 0)
            keys[vk] = 0x80;
    }
    // The side-less codes follow either side.
    keys[0x10] = keys[0xa0] | keys[0xa1];
    keys[0x11] = keys[0xa2] | keys[0xa3];
    keys[0x12] = keys[0xa4] | keys[0xa5];
}
} // namespace

bool IsKeyDown(std::uint8_t virtualKey)
{
    std::uint8_t keys[256];
    GetKeyboardState(keys);
    return keys[virtualKey] != 0;
}

void GetKeyboardState(std::uint8_t (&keys)[256])
{
    std::lock_guard<std::mutex> guard(g_rawLock);
    KeyboardStateLocked(keys);
}

MouseDelta TakeMouseDelta()
{
    std::lock_guard<std::mutex> guard(g_rawLock);
    MouseDelta delta;
    delta.dx = ToInt32(g_raw.dx);
    delta.dy = ToInt32(g_raw.dy);
    delta.wheel = ToInt32(g_raw.wheel);
    delta.buttons = g_raw.buttons;
    g_raw.dx = g_raw.dy = g_raw.wheel = 0;
    return delta;
}

std::uint32_t EnumeratePads(PadEnumCallback callback, void* user)
{
    if (callback == nullptr)
        return 0;
    // Gather first and call back afterwards: callbacks open devices, which takes g_deviceLock,
    // and that lock is never taken inside SDL's joystick lock.
    std::vector<PadInstance> found;
    {
        std::lock_guard<std::mutex> life(g_lifeLock);
        if (g_starts == 0 || !g_padsAvailable)
            return 0;
        SDL_LockJoysticks();
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i)
        {
            PadInstance instance;
            instance.instanceId = SDL_JoystickGetDeviceInstanceID(i);
            if (instance.instanceId < 0)
                continue;
            instance.vendorId = SDL_JoystickGetDeviceVendor(i);
            instance.productId = SDL_JoystickGetDeviceProduct(i);
            if (const char* name = SDL_JoystickNameForIndex(i))
                std::strncpy(instance.name, name, sizeof(instance.name) - 1);
            found.push_back(instance);
        }
        SDL_UnlockJoysticks();
    }
    std::uint32_t calls = 0;
    for (const PadInstance& instance : found)
    {
        ++calls;
        if (!callback(instance, user))
            break;
    }
    return calls;
}

void RefreshPads()
{
    std::lock_guard<std::mutex> life(g_lifeLock);
    if (g_starts > 0 && g_padsAvailable)
        SDL_GameControllerUpdate();
}

PadDevice* OpenPadDevice(std::int32_t instanceId)
{
    std::lock_guard<std::mutex> life(g_lifeLock);
    if (g_starts == 0 || !g_padsAvailable || instanceId < 0)
        return nullptr;
    std::lock_guard<std::mutex> devices(g_deviceLock);
    SDL_Joystick* joystick = nullptr;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && joystick == nullptr; ++i)
    {
        if (SDL_JoystickGetDeviceInstanceID(i) == instanceId)
            joystick = SDL_JoystickOpen(i);
    }
    if (joystick == nullptr)
        return nullptr;
    PadDevice* device = new PadDevice;
    device->joystick = joystick;
    device->instanceId = instanceId;
    device->vendorId = SDL_JoystickGetVendor(joystick);
    device->productId = SDL_JoystickGetProduct(joystick);
    device->next = g_openDevices;
    g_openDevices = device;
    return device;
}

void ClosePadDevice(PadDevice* device)
{
    if (device == nullptr)
        return;
    {
        std::lock_guard<std::mutex> devices(g_deviceLock);
        for (PadDevice** link = &g_openDevices; *link != nullptr; link = &(*link)->next)
        {
            if (*link == device)
            {
                *link = device->next;
                break;
            }
        }
        if (device->joystick != nullptr)
            SDL_JoystickClose(device->joystick);
    }
    delete device;
}

bool GetPadDeviceIds(const PadDevice* device, std::uint16_t& vendorId, std::uint16_t& productId)
{
    vendorId = 0;
    productId = 0;
    if (device == nullptr)
        return false;
    vendorId = device->vendorId;
    productId = device->productId;
    return true;
}

bool ReadJoystickState(PadDevice* device, JoystickState& state)
{
    CentredJoystickState(state);
    if (device == nullptr)
        return false;
    std::lock_guard<std::mutex> devices(g_deviceLock);
    SDL_Joystick* joystick = device->joystick;
    if (joystick == nullptr || !SDL_JoystickGetAttached(joystick))
        return false;
    const int axes = std::min(SDL_JoystickNumAxes(joystick), 8);
    for (int i = 0; i < axes; ++i)
        state.axes[i] = static_cast<std::int32_t>(SDL_JoystickGetAxis(joystick, i)) + 32768;
    const int hats = std::min(SDL_JoystickNumHats(joystick), 4);
    for (int i = 0; i < hats; ++i)
        state.hats[i] = HatToHundredths(SDL_JoystickGetHat(joystick, i));
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
    for (int i = 0; i < buttons; ++i)
        state.buttons[i] = SDL_JoystickGetButton(joystick, i) != 0 ? 0x80 : 0;
    return true;
}

std::uint32_t GetXInputCapabilities(std::uint32_t userIndex, std::uint8_t& subType)
{
    subType = 0;
    XInputGamepad gamepad;
    const std::uint32_t result = GetXInputState(userIndex, gamepad);
    if (result != kXInputSuccess)
        return result;
    std::lock_guard<std::mutex> devices(g_deviceLock);
    SDL_GameController* c = g_slots[userIndex].controller;
    SDL_Joystick* joystick = c != nullptr ? SDL_GameControllerGetJoystick(c) : nullptr;
    switch (joystick != nullptr ? SDL_JoystickGetType(joystick) : SDL_JOYSTICK_TYPE_UNKNOWN)
    {
    case SDL_JOYSTICK_TYPE_WHEEL:
        subType = 2;
        break;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK:
        subType = 3;
        break;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
        subType = 4;
        break;
    case SDL_JOYSTICK_TYPE_DANCE_PAD:
        subType = 5;
        break;
    case SDL_JOYSTICK_TYPE_GUITAR:
        subType = 6;
        break;
    case SDL_JOYSTICK_TYPE_DRUM_KIT:
        subType = 8;
        break;
    case SDL_JOYSTICK_TYPE_ARCADE_PAD:
        subType = 0x13;
        break;
    default:
        subType = kXInputSubTypeGamepad;
        break;
    }
    return kXInputSuccess;
}

std::uint8_t TriggerByteFromAxis(std::int16_t value)
{
    if (value <= 0)
        return 0;
    return static_cast<std::uint8_t>((static_cast<std::int32_t>(value) * 255 + 16383) / 32767);
}

std::uint32_t GetXInputState(std::uint32_t userIndex, XInputGamepad& gamepad, std::uint32_t* packetNumber)
{
    gamepad = XInputGamepad{};
    if (packetNumber != nullptr)
        *packetNumber = 0;
    if (userIndex >= kXInputSlotCount)
        return kXInputBadArguments;
    std::lock_guard<std::mutex> life(g_lifeLock);
    if (g_starts == 0 || !g_padsAvailable)
        return kXInputDeviceNotConnected;
    std::lock_guard<std::mutex> devices(g_deviceLock);
    XInputSlot& slot = g_slots[userIndex];
    if (slot.controller != nullptr &&
        (!SDL_GameControllerGetAttached(slot.controller) ||
         SDL_GameControllerGetPlayerIndex(slot.controller) != static_cast<int>(userIndex)))
        CloseSlotLocked(slot);
    if (slot.controller == nullptr)
    {
        slot.controller = FindSlotControllerLocked(userIndex);
        if (slot.controller == nullptr)
            return kXInputDeviceNotConnected;
        // A controller reads its triggers as released until it has been polled once after opening.
        SDL_GameControllerUpdate();
    }

    SDL_GameController* c = slot.controller;
    struct ButtonBit
    {
        SDL_GameControllerButton button;
        std::uint16_t mask;
    };
    static constexpr ButtonBit kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kXInputDpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kXInputDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kXInputDpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kXInputDpadRight},
        {SDL_CONTROLLER_BUTTON_START, kXInputStart},
        {SDL_CONTROLLER_BUTTON_BACK, kXInputBack},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, kXInputLeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kXInputRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kXInputLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kXInputRightShoulder},
        {SDL_CONTROLLER_BUTTON_A, kXInputA},
        {SDL_CONTROLLER_BUTTON_B, kXInputB},
        {SDL_CONTROLLER_BUTTON_X, kXInputX},
        {SDL_CONTROLLER_BUTTON_Y, kXInputY},
    };
    for (const ButtonBit& b : kButtons)
    {
        if (SDL_GameControllerGetButton(c, b.button) != 0)
            gamepad.buttons = static_cast<std::uint16_t>(gamepad.buttons | b.mask);
    }
    gamepad.leftTrigger = TriggerByteFromAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    gamepad.rightTrigger =
        TriggerByteFromAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    gamepad.thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    gamepad.thumbLY = InvertAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    gamepad.thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    gamepad.thumbRY = InvertAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));

    const XInputGamepad& last = slot.last;
    const bool same = gamepad.buttons == last.buttons && gamepad.leftTrigger == last.leftTrigger &&
                      gamepad.rightTrigger == last.rightTrigger && gamepad.thumbLX == last.thumbLX &&
                      gamepad.thumbLY == last.thumbLY && gamepad.thumbRX == last.thumbRX &&
                      gamepad.thumbRY == last.thumbRY;
    if (!same)
    {
        ++slot.packet;
        slot.last = gamepad;
    }
    if (packetNumber != nullptr)
        *packetNumber = slot.packet;
    return kXInputSuccess;
}
bool AddNoticeWatch(NoticeCallback callback, void* user)
{
    if (callback == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(g_noticeLock);
    for (const NoticeWatch& watch : g_noticeWatches)
    {
        if (watch.callback == callback && watch.user == user)
            return false;
    }
    g_noticeWatches.push_back(NoticeWatch{callback, user});
    return true;
}

void RemoveNoticeWatch(NoticeCallback callback, void* user)
{
    std::lock_guard<std::mutex> guard(g_noticeLock);
    g_noticeWatches.erase(std::remove_if(g_noticeWatches.begin(), g_noticeWatches.end(),
                                         [&](const NoticeWatch& watch)
                                         { return watch.callback == callback && watch.user == user; }),
                          g_noticeWatches.end());
}

std::uint32_t GetWindowId(void* window)
{
    if (window == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return 0;
    return SDL_GetWindowID(static_cast<SDL_Window*>(window));
}

bool HasKeyboardFocus(void* window)
{
    if (window == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_GetKeyboardFocus() == static_cast<SDL_Window*>(window);
}

std::uint8_t DeviceKeyFromScancode(std::int32_t scancode)
{
    static constexpr char kRowQ[] = "QWERTYUIOP";
    static constexpr char kRowA[] = "ASDFGHJKL";
    static constexpr char kRowZ[] = "ZXCVBNM";
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    {
        const char letter = static_cast<char>('A' + (scancode - SDL_SCANCODE_A));
        for (std::uint8_t i = 0; kRowQ[i] != 0; ++i)
            if (kRowQ[i] == letter)
                return static_cast<std::uint8_t>(0x10 + i);
        for (std::uint8_t i = 0; kRowA[i] != 0; ++i)
            if (kRowA[i] == letter)
                return static_cast<std::uint8_t>(0x1e + i);
        for (std::uint8_t i = 0; kRowZ[i] != 0; ++i)
            if (kRowZ[i] == letter)
                return static_cast<std::uint8_t>(0x2c + i);
        return 0;
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<std::uint8_t>(0x02 + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return static_cast<std::uint8_t>(0x3b + (scancode - SDL_SCANCODE_F1));
    switch (scancode)
    {
    case SDL_SCANCODE_ESCAPE:
        return 0x01;
    case SDL_SCANCODE_0:
        return 0x0b;
    case SDL_SCANCODE_MINUS:
        return 0x0c;
    case SDL_SCANCODE_EQUALS:
        return 0x0d;
    case SDL_SCANCODE_BACKSPACE:
        return 0x0e;
    case SDL_SCANCODE_TAB:
        return 0x0f;
    case SDL_SCANCODE_LEFTBRACKET:
        return 0x1a;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 0x1b;
    case SDL_SCANCODE_RETURN:
        return 0x1c;
    case SDL_SCANCODE_LCTRL:
        return 0x1d;
    case SDL_SCANCODE_SEMICOLON:
        return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
        return 0x28;
    case SDL_SCANCODE_GRAVE:
        return 0x29;
    case SDL_SCANCODE_LSHIFT:
        return 0x2a;
    case SDL_SCANCODE_BACKSLASH:
        return 0x2b;
    case SDL_SCANCODE_COMMA:
        return 0x33;
    case SDL_SCANCODE_PERIOD:
        return 0x34;
    case SDL_SCANCODE_SLASH:
        return 0x35;
    case SDL_SCANCODE_RSHIFT:
        return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 0x37;
    case SDL_SCANCODE_LALT:
        return 0x38;
    case SDL_SCANCODE_SPACE:
        return 0x39;
    case SDL_SCANCODE_CAPSLOCK:
        return 0x3a;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return 0x45;
    case SDL_SCANCODE_SCROLLLOCK:
        return 0x46;
    case SDL_SCANCODE_KP_7:
        return 0x47;
    case SDL_SCANCODE_KP_8:
        return 0x48;
    case SDL_SCANCODE_KP_9:
        return 0x49;
    case SDL_SCANCODE_KP_MINUS:
        return 0x4a;
    case SDL_SCANCODE_KP_4:
        return 0x4b;
    case SDL_SCANCODE_KP_5:
        return 0x4c;
    case SDL_SCANCODE_KP_6:
        return 0x4d;
    case SDL_SCANCODE_KP_PLUS:
        return 0x4e;
    case SDL_SCANCODE_KP_1:
        return 0x4f;
    case SDL_SCANCODE_KP_2:
        return 0x50;
    case SDL_SCANCODE_KP_3:
        return 0x51;
    case SDL_SCANCODE_KP_0:
        return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
        return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return 0x56;
    case SDL_SCANCODE_F11:
        return 0x57;
    case SDL_SCANCODE_F12:
        return 0x58;
    case SDL_SCANCODE_KP_ENTER:
        return 0x9c;
    case SDL_SCANCODE_RCTRL:
        return 0x9d;
    case SDL_SCANCODE_KP_DIVIDE:
        return 0xb5;
    case SDL_SCANCODE_PRINTSCREEN:
        return 0xb7;
    case SDL_SCANCODE_RALT:
        return 0xb8;
    case SDL_SCANCODE_PAUSE:
        return 0xc5;
    case SDL_SCANCODE_HOME:
        return 0xc7;
    case SDL_SCANCODE_UP:
        return 0xc8;
    case SDL_SCANCODE_PAGEUP:
        return 0xc9;
    case SDL_SCANCODE_LEFT:
        return 0xcb;
    case SDL_SCANCODE_RIGHT:
        return 0xcd;
    case SDL_SCANCODE_END:
        return 0xcf;
    case SDL_SCANCODE_DOWN:
        return 0xd0;
    case SDL_SCANCODE_PAGEDOWN:
        return 0xd1;
    case SDL_SCANCODE_INSERT:
        return 0xd2;
    case SDL_SCANCODE_DELETE:
        return 0xd3;
    case SDL_SCANCODE_LGUI:
        return 0xdb;
    case SDL_SCANCODE_RGUI:
        return 0xdc;
    case SDL_SCANCODE_APPLICATION:
        return 0xdd;
    default:
        return 0;
    }
}

void GetDeviceKeyState(std::uint8_t (&keys)[256])
{
    std::fill(std::begin(keys), std::end(keys), std::uint8_t{0});
    std::lock_guard<std::mutex> guard(g_rawLock);
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
    {
        if (!g_deviceInput.keys[scancode])
            continue;
        const std::uint8_t key = DeviceKeyFromScancode(scancode);
        if (key != 0)
            keys[key] = 0x80;
    }
}

MouseDelta TakeDeviceMouseDelta()
{
    std::lock_guard<std::mutex> guard(g_rawLock);
    MouseDelta delta;
    delta.dx = ToInt32(g_deviceInput.dx);
    delta.dy = ToInt32(g_deviceInput.dy);
    delta.wheel = ToInt32(g_deviceInput.wheel);
    delta.buttons = g_deviceInput.buttons;
    g_deviceInput.dx = g_deviceInput.dy = g_deviceInput.wheel = 0;
    return delta;
}

bool GetPadDeviceLayout(PadDevice* device, std::uint32_t& buttons, std::uint32_t& axes, std::uint32_t& hats)
{
    buttons = axes = hats = 0;
    if (device == nullptr)
        return false;
    std::lock_guard<std::mutex> devices(g_deviceLock);
    SDL_Joystick* joystick = device->joystick;
    if (joystick == nullptr)
        return false;
    buttons = static_cast<std::uint32_t>(std::clamp(SDL_JoystickNumButtons(joystick), 0, 32));
    axes = static_cast<std::uint32_t>(std::clamp(SDL_JoystickNumAxes(joystick), 0, 8));
    hats = static_cast<std::uint32_t>(std::clamp(SDL_JoystickNumHats(joystick), 0, 4));
    return true;
}

bool IsXInputPad(std::int32_t instanceId)
{
    std::lock_guard<std::mutex> life(g_lifeLock);
    if (g_starts == 0 || !g_padsAvailable || instanceId < 0)
        return false;
    bool xinput = false;
    SDL_LockJoysticks();
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
    {
        if (SDL_JoystickGetDeviceInstanceID(i) == instanceId)
        {
            xinput = SDL_IsGameController(i) && IsXboxClass(i);
            break;
        }
    }
    SDL_UnlockJoysticks();
    return xinput;
}

std::uint32_t SetXInputState(std::uint32_t userIndex, std::uint16_t leftMotor, std::uint16_t rightMotor)
{
    if (userIndex >= kXInputSlotCount)
        return kXInputBadArguments;
    std::lock_guard<std::mutex> life(g_lifeLock);
    if (g_starts == 0 || !g_padsAvailable)
        return kXInputDeviceNotConnected;
    std::lock_guard<std::mutex> devices(g_deviceLock);
    SDL_GameController* controller = g_slots[userIndex].controller;
    if (controller == nullptr || SDL_GameControllerRumble(controller, leftMotor, rightMotor, 0) != 0)
        return kXInputDeviceNotConnected;
    return kXInputSuccess;
}
} // namespace input
} // namespace platform
