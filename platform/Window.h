#pragma once
// Top-level windows and the thread's message queue, over SDL2, in the shape the game's window
// code was written for: window classes with a window procedure, numbered messages with a word
// and a long parameter, default processing, a quit message and a cursor display count.
//
// SDL's events become messages when the queue is drained: close and quit, focus, size and
// position, keys (Alt combinations and F10 as system keys), text input as characters, and device
// arrival or removal as a device-change notice. Keys are given as Windows virtual-key codes.
//
// Two back ends: SDL (a real window; works with SDL_VIDEODRIVER=offscreen or =dummy) and null,
// a headless mode with window objects but nothing on screen, which still drains SDL's events.
// Windows are made with the OpenGL flag (when the video driver has OpenGL) so that the renderer's
// device can draw into them; the context is the device's. Main thread only, except PostQuitMessage.
#include <cstdint>

namespace platform
{
namespace window
{
// 0 is no window; ids are never reused, so a stale handle simply names no window.
using WindowHandle = std::uint32_t;
using WindowProc = std::int32_t (*)(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                    std::int32_t lParam);

enum class Backend : std::uint8_t
{
    kSdl,
    kNull,
};
// Chooses the back end for the next start (the first window, class or queue use). The default is
// SDL unless the environment variable STRIKEVALE_WINDOW is "null". Ignored while started.
void SetBackend(Backend backend);
Backend GetBackend();
// Destroys every window without sending it anything, forgets classes, queued messages and the
// cursor count, and ends what this layer started of SDL.
void Shutdown();

// ---- Messages -------------------------------------------------------------------------------
constexpr std::uint32_t kMessageCreate = 0x0001;
constexpr std::uint32_t kMessageDestroy = 0x0002;
constexpr std::uint32_t kMessageMove = 0x0003;     // lParam: client x (low 16 bits), y (high)
constexpr std::uint32_t kMessageSize = 0x0005;     // wParam: size kind; lParam: width (low), height (high)
constexpr std::uint32_t kMessageActivate = 0x0006; // wParam: kInactive or kActive
constexpr std::uint32_t kMessageSetFocus = 0x0007;
constexpr std::uint32_t kMessageKillFocus = 0x0008;
constexpr std::uint32_t kMessageClose = 0x0010;
constexpr std::uint32_t kMessageQuit = 0x0012;    // wParam: exit code; never has a window
constexpr std::uint32_t kMessageKeyDown = 0x0100; // wParam: virtual key; lParam: key data
constexpr std::uint32_t kMessageKeyUp = 0x0101;
constexpr std::uint32_t kMessageChar = 0x0102; // wParam: Unicode code point
constexpr std::uint32_t kMessageSysKeyDown = 0x0104;
constexpr std::uint32_t kMessageSysKeyUp = 0x0105;
constexpr std::uint32_t kMessageImeComposition = 0x010F;
constexpr std::uint32_t kMessageSysCommand = 0x0112;   // wParam: command (low 4 bits free); lParam: key
constexpr std::uint32_t kMessageDeviceChange = 0x0219; // wParam: kDeviceNodesChanged

constexpr std::uint32_t kSizeRestored = 0;
constexpr std::uint32_t kSizeMinimized = 1;
constexpr std::uint32_t kSizeMaximized = 2;
constexpr std::uint32_t kInactive = 0;
constexpr std::uint32_t kActive = 1;
constexpr std::uint32_t kDeviceNodesChanged = 0x0007;

// Key data in the long parameter of key messages: repeat count in bits 0-15, scan code in bits
// 16-23, then these.
constexpr std::int32_t kKeyAltDown = 1 << 29;
constexpr std::int32_t kKeyWasDown = 1 << 30;
constexpr std::uint32_t kKeyReleased = 1u << 31;

// Virtual keys the default processing looks at.
constexpr std::uint32_t kKeyReturn = 0x0D;
constexpr std::uint32_t kKeyAlt = 0x12;
constexpr std::uint32_t kKeySpace = 0x20;
constexpr std::uint32_t kKeyF4 = 0x73;
constexpr std::uint32_t kKeyF10 = 0x79;

// System commands (wParam & 0xFFF0 of kMessageSysCommand).
constexpr std::uint32_t kCommandMask = 0xFFF0;
constexpr std::uint32_t kCommandSize = 0xF000;
constexpr std::uint32_t kCommandMove = 0xF010;
constexpr std::uint32_t kCommandMinimize = 0xF020;
constexpr std::uint32_t kCommandMaximize = 0xF030;
constexpr std::uint32_t kCommandClose = 0xF060;
constexpr std::uint32_t kCommandKeyMenu = 0xF100;
constexpr std::uint32_t kCommandRestore = 0xF120;
constexpr std::uint32_t kCommandScreenSave = 0xF140;
constexpr std::uint32_t kCommandMonitorPower = 0xF170;

struct Message
{
    WindowHandle window = 0;
    std::uint32_t message = 0;
    std::uint32_t wParam = 0;
    std::int32_t lParam = 0;
};

// ---- Classes and windows --------------------------------------------------------------------
constexpr std::uint32_t kClassRedrawVertical = 0x0001;
constexpr std::uint32_t kClassRedrawHorizontal = 0x0002;

constexpr std::uint32_t kStylePopup = 0x80000000u;
constexpr std::uint32_t kStyleVisible = 0x10000000u;
constexpr std::uint32_t kStyleCaption = 0x00C00000u;
constexpr std::uint32_t kStyleSysMenu = 0x00080000u;
constexpr std::uint32_t kStyleThickFrame = 0x00040000u; // resizable by dragging
constexpr std::uint32_t kStyleMinimizeBox = 0x00020000u;
constexpr std::uint32_t kStyleMaximizeBox = 0x00010000u;
constexpr std::uint32_t kExStyleWindowEdge = 0x00000100u;
constexpr std::uint32_t kExStyleClientEdge = 0x00000200u;
constexpr std::uint32_t kExStyleLayoutRtl = 0x00400000u;
constexpr std::int32_t kDefaultPosition = static_cast<std::int32_t>(0x80000000u);

constexpr std::int32_t kShowHide = 0;
constexpr std::int32_t kShowNormal = 1;

struct WindowClass
{
    const char* name = nullptr;
    WindowProc proc = nullptr;
    std::uint32_t style = 0;
    const char* iconName = nullptr; // kept; there is no icon resource to load it from
    std::uint32_t background = 0;   // kept; nothing is painted here
};
// False for a null or empty name, a null procedure, a name already registered, or when the
// back end cannot start.
bool RegisterWindowClass(const WindowClass& windowClass);

struct Rect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};
// The outer rectangle of a window whose client area is `rect`. Windows here are sized by their
// client area and the window manager draws any frame outside it, so the rectangle stays as it is.
bool AdjustWindowRect(Rect& rect, std::uint32_t style, bool hasMenu, std::uint32_t exStyle);

// Creates a window of a registered class whose client area is width x height. A popup style or
// one without a caption gives a borderless window; the visible style shows it at once; only the
// thick frame makes it resizable. The procedure receives kMessageCreate before this returns and
// can refuse the window by answering -1. 0 on failure.
WindowHandle CreateWindow(std::uint32_t exStyle, const char* className, const char* title,
                          std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height);
// Sends kMessageDestroy, then removes the window. False for no window.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

bool ShowWindow(WindowHandle window, std::int32_t show);
bool SetActiveWindow(WindowHandle window);
bool SetFocus(WindowHandle window);
// Nothing is painted by this layer, so there is nothing to bring up to date.
bool UpdateWindow(WindowHandle window);
// With the input-method context dissociated, composition text is dropped; finished text still
// arrives as characters. Windows start associated.
bool SetInputMethodEnabled(WindowHandle window, bool enabled);

struct WindowInfo
{
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    bool visible = false;
    bool borderless = false;
    bool resizable = false;
    bool inputMethodEnabled = false;
};
bool GetWindowInfo(WindowHandle window, WindowInfo& info);
bool GetClientRect(WindowHandle window, Rect& rect);
// The SDL_Window* behind a window (null on the null back end or for no window).
void* GetNativeWindow(WindowHandle window);

// ---- Message queue --------------------------------------------------------------------------
// Runs the window's procedure now; 0 for no window.
std::int32_t SendMessage(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam);
// Queues a message for a window (or 0 for the thread). False when the window does not exist.
bool PostMessage(WindowHandle window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);
void PostQuitMessage(std::int32_t exitCode);
// Takes the next message: posted ones first, then whatever SDL has queued, translated. False
// when there is none.
bool PeekMessage(Message& message);
// Runs the procedure of the message's window; messages without a live window do nothing.
std::int32_t DispatchMessage(const Message& message);
// What a window does with a message its procedure leaves alone: close destroys the window,
// Alt+F4 and Alt+Space become the system commands close and key menu, Alt and F10 the key menu,
// and the system commands close, minimise, maximise and restore act on the window.
std::int32_t DefWindowProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                           std::int32_t lParam);

// ---- Cursor ---------------------------------------------------------------------------------
// The cursor's position in the window's client coordinates as last seen by the queue; false
// while the pointer is outside the window or has not been seen over it.
bool GetCursorClientPosition(WindowHandle window, std::int32_t& x, std::int32_t& y);
// Raises or lowers the display count and returns it; the cursor is drawn while it is 0 or more.
std::int32_t ShowCursor(bool show);
} // namespace window
} // namespace platform
