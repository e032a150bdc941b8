#include "main/window/MainWindow.h"

#include <cstdlib>

#include "main/status/GameStatus.h"
#include "main/window/PlatformServices.h"

namespace main
{
namespace win = platform::window;

namespace
{
win::WindowHandle g_window = 0;
bool g_cursorShown = true;

constexpr std::uint32_t kWindowedStyle = win::kStyleCaption | win::kStyleSysMenu | win::kStyleMaximizeBox;
constexpr std::uint32_t kFullScreenStyle = win::kStylePopup | win::kStyleVisible;
constexpr std::uint32_t kWindowColour = 5 + 1;
} // namespace

bool CreateMainWindow()
{
    const sys::GameStatus* status = sys::GetGameStatus();
    const sys::GameStatus fallback;
    if (status == nullptr)
        status = &fallback;
    const bool fullScreen = status->fullScreen != 0;
    const std::int32_t width = static_cast<std::int32_t>(status->screenWidth);
    const std::int32_t height = static_cast<std::int32_t>(status->screenHeight);

    // Nothing to initialise for COM's sake here: no component here needs a threading model.
    const PlatformServices& services = GetPlatformServices();
    bool rightToLeft = false;
    if (!services.systemCheck(kWindowTitle, &rightToLeft))
        std::exit(0);

    win::WindowClass windowClass;
    windowClass.name = kWindowClassName;
    windowClass.proc = &WindowProc;
    windowClass.style = win::kClassRedrawHorizontal | win::kClassRedrawVertical;
    windowClass.iconName = kWindowIconName;
    windowClass.background = kWindowColour;
    win::RegisterWindowClass(windowClass);

    std::uint32_t exStyle = win::kExStyleWindowEdge | win::kExStyleClientEdge;
    if (rightToLeft)
        exStyle |= win::kExStyleLayoutRtl;

    if (fullScreen)
    {
        g_window =
            win::CreateWindow(exStyle, kWindowClassName, kWindowTitle, kFullScreenStyle, 0, 0, width, height);
    }
    else
    {
        win::Rect rect{0, 0, width, height};
        win::AdjustWindowRect(rect, kWindowedStyle, false, exStyle);
        g_window =
            win::CreateWindow(exStyle, kWindowClassName, kWindowTitle, kWindowedStyle, win::kDefaultPosition,
                              win::kDefaultPosition, rect.right - rect.left, rect.bottom - rect.top);
        win::ShowWindow(g_window, win::kShowNormal);
        win::SetActiveWindow(g_window);
        win::SetFocus(g_window);
        win::UpdateWindow(g_window);
    }
    return services.storeStart();
}

void PlatformShutdown()
{
    GetPlatformServices().storeEnd();
}

std::int32_t WindowProc(win::WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                        std::int32_t lParam)
{
    switch (message)
    {
    case win::kMessageCreate:
        win::SetInputMethodEnabled(window, false);
        break;
    case win::kMessageDestroy:
        win::PostQuitMessage(0);
        break;
    case win::kMessageSysKeyDown:
        if (wParam == win::kKeyAlt || wParam == win::kKeyF10)
            return 0;
        break;
    case win::kMessageSysCommand:
    {
        const std::uint32_t command = wParam & win::kCommandMask;
        if (sys::GameStatus* status = sys::GetGameStatus())
        {
            if (command == win::kCommandMove)
                status->OnWindowMoveStarted();
            else
                status->OnSystemCommand();
            status->CountSystemCommand();
        }
        if (command == win::kCommandKeyMenu && lParam == static_cast<std::int32_t>(win::kKeySpace))
            return 0;
        if (command == win::kCommandScreenSave || command == win::kCommandMonitorPower)
            return 1;
        break;
    }
    default:
        break;
    }
    return win::DefWindowProc(window, message, wParam, lParam);
}

bool PumpMessages()
{
    win::Message message;
    while (win::PeekMessage(message))
    {
        // Text arrives as characters already, so there is no key translation step.
        win::DispatchMessage(message);
        if (message.message == win::kMessageQuit)
            return false;
    }
    UpdateCursorVisibility();
    if (!GetPlatformServices().storeRunCallbacks())
        return false;
    if (sys::GameStatus* status = sys::GetGameStatus())
        status->OnMessagesPumped();
    return true;
}

void UpdateCursorVisibility()
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    win::Rect client;
    const bool inside = win::GetCursorClientPosition(g_window, x, y) &&
                        win::GetClientRect(g_window, client) && 0 < x && x < client.right && 0 < y &&
                        y < client.bottom;
    if (inside && g_cursorShown)
    {
        while (win::ShowCursor(false) >= 0)
        {
        }
        g_cursorShown = false;
    }
    else if (!inside && !g_cursorShown)
    {
        while (win::ShowCursor(true) < 0)
        {
        }
        g_cursorShown = true;
    }
}

win::WindowHandle GetMainWindow()
{
    return g_window;
}

bool IsCursorShown()
{
    return g_cursorShown;
}

void ResetMainWindowState()
{
    g_window = 0;
    g_cursorShown = true;
}
} // namespace main
