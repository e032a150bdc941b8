#include "platform/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/gpu/GlDevice.h"

namespace platform
{
namespace window
{
namespace
{
struct ClassRecord
{
    WindowProc proc = nullptr;
    std::uint32_t style = 0;
};

struct WindowRecord
{
    WindowProc proc = nullptr;
    SDL_Window* sdl = nullptr;
    std::uint32_t sdlId = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool visible = false;
    bool inputMethodEnabled = true;
    bool destroyPending = false; // its destroy message is running
    bool destroying = false;
    bool cursorKnown = false;
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
};

// Windows, classes and the cursor belong to the main thread; only the posted queue is shared.
std::map<std::string, ClassRecord> g_classes;
std::map<WindowHandle, WindowRecord> g_windows; // ordered: the first live window is the lowest id
WindowHandle g_nextHandle = 1;
std::int32_t g_cursorCount = 0;

std::mutex g_queueLock;
std::deque<Message> g_posted;

bool g_backendChosen = false;
Backend g_backend = Backend::kSdl;
std::uint32_t g_sdlSubsystem = 0; // what Start brought up, 0 while stopped

Backend DefaultBackend()
{
    const char* chosen = std::getenv("STRIKEVALE_WINDOW");
    return chosen != nullptr && std::strcmp(chosen, "null") == 0 ? Backend::kNull : Backend::kSdl;
}

bool Start()
{
    if (g_sdlSubsystem != 0)
        return true;
    if (!g_backendChosen)
    {
        g_backend = DefaultBackend();
        g_backendChosen = true;
    }
    // The null back end still wants SDL's queue: quit requests and device changes arrive there.
    const std::uint32_t subsystem = g_backend == Backend::kSdl ? SDL_INIT_VIDEO : SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(subsystem) != 0)
        return false;
    g_sdlSubsystem = subsystem;
    return true;
}

WindowRecord* Find(WindowHandle window)
{
    const auto it = g_windows.find(window);
    return it != g_windows.end() && !it->second.destroying ? &it->second : nullptr;
}

WindowHandle FirstWindow()
{
    for (const auto& [handle, record] : g_windows)
        if (!record.destroying)
            return handle;
    return 0;
}

// The window an SDL event names, or for keyboard input without one the first window, which is
// where the keyboard focus would be.
WindowHandle WindowOfSdlId(std::uint32_t sdlId, bool fallBackToFirst)
{
    if (sdlId != 0)
        for (const auto& [handle, record] : g_windows)
            if (!record.destroying && record.sdlId == sdlId)
                return handle;
    return fallBackToFirst ? FirstWindow() : 0;
}

std::int32_t PackPoint(std::int32_t low, std::int32_t high)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) & 0xFFFF) << 16 |
                                     (static_cast<std::uint32_t>(low) & 0xFFFF));
}

// Windows reports the generic modifier codes in key messages, not the left and right ones.
std::uint32_t GenericKey(std::uint8_t key)
{
    switch (key)
    {
    case 0xa0:
    case 0xa1:
        return 0x10;
    case 0xa2:
    case 0xa3:
        return 0x11;
    case 0xa4:
    case 0xa5:
        return kKeyAlt;
    default:
        return key;
    }
}

// Decodes UTF-8; a malformed sequence gives U+FFFD for its first byte and decoding goes on.
void DecodeUtf8(const char* text, std::vector<std::uint32_t>& out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const std::size_t n = std::strlen(text);
    for (std::size_t i = 0; i < n;)
    {
        const unsigned char lead = s[i];
        std::uint32_t cp = 0;
        std::size_t extra = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80)
            cp = lead;
        else if ((lead & 0xE0) == 0xC0)
            cp = lead & 0x1F, extra = 1, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            cp = lead & 0x0F, extra = 2, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            cp = lead & 0x07, extra = 3, minimum = 0x10000;
        else
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (std::size_t k = 1; ok && k <= extra; ++k)
        {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = cp << 6 | (s[i + k] & 0x3F);
        }
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}

void Post(std::deque<Message>& batch, WindowHandle window, std::uint32_t message, std::uint32_t wParam,
          std::int32_t lParam)
{
    if (window != 0)
        batch.push_back(Message{window, message, wParam, lParam});
}

std::uint32_t SizeKind(const WindowRecord& record)
{
    if (record.sdl == nullptr)
        return kSizeRestored;
    const std::uint32_t flags = SDL_GetWindowFlags(record.sdl);
    if ((flags & SDL_WINDOW_MINIMIZED) != 0)
        return kSizeMinimized;
    return (flags & SDL_WINDOW_MAXIMIZED) != 0 ? kSizeMaximized : kSizeRestored;
}

void TranslateWindowEvent(const SDL_WindowEvent& event, std::deque<Message>& batch)
{
    const WindowHandle handle = WindowOfSdlId(event.windowID, false);
    WindowRecord* record = Find(handle);
    if (record == nullptr)
        return;
    switch (event.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        Post(batch, handle, kMessageClose, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(batch, handle, kMessageActivate, kActive, 0);
        Post(batch, handle, kMessageSetFocus, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Post(batch, handle, kMessageActivate, kInactive, 0);
        Post(batch, handle, kMessageKillFocus, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        record->width = event.data1;
        record->height = event.data2;
        Post(batch, handle, kMessageSize, SizeKind(*record), PackPoint(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(batch, handle, kMessageSize, kSizeMinimized, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        Post(batch, handle, kMessageSize,
             event.event == SDL_WINDOWEVENT_MAXIMIZED ? kSizeMaximized : kSizeRestored,
             PackPoint(record->width, record->height));
        break;
    case SDL_WINDOWEVENT_MOVED:
        Post(batch, handle, kMessageMove, 0, PackPoint(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_SHOWN:
        record->visible = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        record->visible = false;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        record->cursorKnown = false;
        break;
    default:
        break;
    }
}

void TranslateKey(const SDL_KeyboardEvent& event, std::deque<Message>& batch)
{
    const std::uint8_t specific = input::VirtualKeyFromScancode(event.keysym.scancode);
    if (specific == 0)
        return;
    const std::uint32_t key = GenericKey(specific);
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0 || key == kKeyAlt;
    const bool system = alt || key == kKeyF10;
    const bool down = event.type == SDL_KEYDOWN;
    std::uint32_t data = 1u | (static_cast<std::uint32_t>(event.keysym.scancode) & 0xFF) << 16;
    if (alt)
        data |= static_cast<std::uint32_t>(kKeyAltDown);
    if (!down || event.repeat != 0)
        data |= static_cast<std::uint32_t>(kKeyWasDown);
    if (!down)
        data |= kKeyReleased;
    const std::uint32_t message =
        down ? (system ? kMessageSysKeyDown : kMessageKeyDown) : (system ? kMessageSysKeyUp : kMessageKeyUp);
    Post(batch, WindowOfSdlId(event.windowID, true), message, key, static_cast<std::int32_t>(data));
}

void TranslateEvent(const SDL_Event& event, std::deque<Message>& batch, bool& deviceChanged)
{
    switch (event.type)
    {
    case SDL_QUIT:
    {
        // A quit request closes the window first, as its close box would; with no window left
        // the thread is told to quit directly.
        const WindowHandle first = FirstWindow();
        if (first != 0)
            Post(batch, first, kMessageClose, 0, 0);
        else
            batch.push_back(Message{0, kMessageQuit, 0, 0});
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, batch);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, batch);
        break;
    case SDL_TEXTINPUT:
    {
        const WindowHandle handle = WindowOfSdlId(event.text.windowID, true);
        std::vector<std::uint32_t> points;
        DecodeUtf8(event.text.text, points);
        for (std::uint32_t point : points)
            Post(batch, handle, kMessageChar, point, 1);
        break;
    }
    case SDL_TEXTEDITING:
    {
        const WindowHandle handle = WindowOfSdlId(event.edit.windowID, true);
        const WindowRecord* record = Find(handle);
        if (record != nullptr && record->inputMethodEnabled)
            Post(batch, handle, kMessageImeComposition, 0, 0);
        break;
    }
    case SDL_MOUSEMOTION:
    {
        WindowRecord* record = Find(WindowOfSdlId(event.motion.windowID, false));
        if (record != nullptr)
        {
            record->cursorKnown = true;
            record->cursorX = event.motion.x;
            record->cursorY = event.motion.y;
        }
        break;
    }
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED:
        deviceChanged = true;
        break;
    default:
        break;
    }
}

// Moves everything SDL has queued into the posted queue as messages. One device change notice
// per drain is enough: it only says that the set of devices is worth looking at again.
void DrainSdl()
{
    if (g_sdlSubsystem == 0)
        return;
    SDL_PumpEvents();
    std::deque<Message> batch;
    bool deviceChanged = false;
    SDL_Event events[64];
    for (;;)
    {
        const int count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (count <= 0)
            break;
        for (int i = 0; i < count; ++i)
            TranslateEvent(events[i], batch, deviceChanged);
    }
    if (deviceChanged)
        for (const auto& [handle, record] : g_windows)
            if (!record.destroying)
                Post(batch, handle, kMessageDeviceChange, kDeviceNodesChanged, 0);
    if (batch.empty())
        return;
    std::lock_guard<std::mutex> guard(g_queueLock);
    g_posted.insert(g_posted.end(), batch.begin(), batch.end());
}

void ApplyCursorCount(std::int32_t before, std::int32_t after)
{
    if ((before >= 0) == (after >= 0) || g_sdlSubsystem != SDL_INIT_VIDEO)
        return;
    SDL_ShowCursor(after >= 0 ? SDL_ENABLE : SDL_DISABLE);
}
} // namespace

void SetBackend(Backend backend)
{
    if (g_sdlSubsystem != 0)
        return;
    g_backend = backend;
    g_backendChosen = true;
}

Backend GetBackend()
{
    return g_backendChosen ? g_backend : DefaultBackend();
}

void Shutdown()
{
    for (auto& [handle, record] : g_windows)
        if (record.sdl != nullptr)
            SDL_DestroyWindow(record.sdl);
    g_windows.clear();
    g_classes.clear();
    {
        std::lock_guard<std::mutex> guard(g_queueLock);
        g_posted.clear();
    }
    if (g_cursorCount < 0 && g_sdlSubsystem == SDL_INIT_VIDEO)
        SDL_ShowCursor(SDL_ENABLE);
    g_cursorCount = 0;
    if (g_sdlSubsystem != 0)
        SDL_QuitSubSystem(g_sdlSubsystem);
    g_sdlSubsystem = 0;
    g_backendChosen = false;
}

bool RegisterWindowClass(const WindowClass& windowClass)
{
    if (windowClass.name == nullptr || windowClass.name[0] == '\0' || windowClass.proc == nullptr)
        return false;
    if (!Start())
        return false;
    return g_classes.emplace(windowClass.name, ClassRecord{windowClass.proc, windowClass.style}).second;
}

bool AdjustWindowRect(Rect& rect, std::uint32_t, bool, std::uint32_t)
{
    return rect.right >= rect.left && rect.bottom >= rect.top;
}

WindowHandle CreateWindow(std::uint32_t exStyle, const char* className, const char* title,
                          std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height)
{
    if (className == nullptr || width <= 0 || height <= 0 || !Start())
        return 0;
    const auto cls = g_classes.find(className);
    if (cls == g_classes.end())
        return 0;

    WindowRecord record;
    record.proc = cls->second.proc;
    record.style = style;
    record.exStyle = exStyle;
    record.width = width;
    record.height = height;
    record.visible = (style & kStyleVisible) != 0;
    if (g_backend == Backend::kSdl)
    {
        std::uint32_t flags = record.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
        if ((style & kStylePopup) != 0 || (style & kStyleCaption) != kStyleCaption)
            flags |= SDL_WINDOW_BORDERLESS;
        if ((style & kStyleThickFrame) != 0)
            flags |= SDL_WINDOW_RESIZABLE;
        const int px = x == kDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
        const int py = y == kDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
        // Windows carry OpenGL so that the renderer's device can draw into them; a video driver
        // without OpenGL still gets its window.
        gpu::KeepGlLibrariesLoaded();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        record.sdl = SDL_CreateWindow(title != nullptr ? title : "", px, py, width, height, flags | SDL_WINDOW_OPENGL);
        if (record.sdl == nullptr)
            record.sdl = SDL_CreateWindow(title != nullptr ? title : "", px, py, width, height, flags);
        if (record.sdl == nullptr)
            return 0;
        record.sdlId = SDL_GetWindowID(record.sdl);
    }
    const WindowHandle handle = g_nextHandle++;
    g_windows.emplace(handle, record);
    if (SendMessage(handle, kMessageCreate, 0, 0) == -1)
    {
        DestroyWindow(handle);
        return 0;
    }
    return IsWindow(handle) ? handle : 0;
}

bool DestroyWindow(WindowHandle window)
{
    WindowRecord* record = Find(window);
    if (record == nullptr || record->destroyPending)
        return false;
    record->destroyPending = true;
    SendMessage(window, kMessageDestroy, 0, 0);
    // The procedure may have run anything; look the window up again.
    const auto it = g_windows.find(window);
    if (it == g_windows.end())
        return true;
    it->second.destroying = true;
    if (it->second.sdl != nullptr)
        SDL_DestroyWindow(it->second.sdl);
    g_windows.erase(it);
    return true;
}

bool IsWindow(WindowHandle window)
{
    return Find(window) != nullptr;
}

bool ShowWindow(WindowHandle window, std::int32_t show)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    const bool wasVisible = record->visible;
    record->visible = show != kShowHide;
    if (record->sdl != nullptr)
    {
        if (show == kShowHide)
            SDL_HideWindow(record->sdl);
        else
        {
            SDL_ShowWindow(record->sdl);
            SDL_RestoreWindow(record->sdl);
        }
    }
    return wasVisible;
}

bool SetActiveWindow(WindowHandle window)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    if (record->sdl != nullptr)
        SDL_RaiseWindow(record->sdl);
    return true;
}

bool SetFocus(WindowHandle window)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    // Not every video driver can move the focus; raising the window is the request all understand.
    if (record->sdl != nullptr && SDL_SetWindowInputFocus(record->sdl) != 0)
        SDL_RaiseWindow(record->sdl);
    return true;
}

bool UpdateWindow(WindowHandle window)
{
    return IsWindow(window);
}

bool SetInputMethodEnabled(WindowHandle window, bool enabled)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    record->inputMethodEnabled = enabled;
    return true;
}

bool GetWindowInfo(WindowHandle window, WindowInfo& info)
{
    info = WindowInfo{};
    const WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    info.clientWidth = record->width;
    info.clientHeight = record->height;
    info.style = record->style;
    info.exStyle = record->exStyle;
    info.visible = record->visible;
    info.inputMethodEnabled = record->inputMethodEnabled;
    info.borderless = (record->style & kStylePopup) != 0 || (record->style & kStyleCaption) != kStyleCaption;
    info.resizable = (record->style & kStyleThickFrame) != 0;
    if (record->sdl != nullptr)
    {
        const std::uint32_t flags = SDL_GetWindowFlags(record->sdl);
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(record->sdl, &w, &h);
        info.clientWidth = w;
        info.clientHeight = h;
        info.visible = (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_HIDDEN) == 0;
        info.borderless = (flags & SDL_WINDOW_BORDERLESS) != 0;
        info.resizable = (flags & SDL_WINDOW_RESIZABLE) != 0;
    }
    return true;
}

bool GetClientRect(WindowHandle window, Rect& rect)
{
    rect = Rect{};
    WindowInfo info;
    if (!GetWindowInfo(window, info))
        return false;
    rect.right = info.clientWidth;
    rect.bottom = info.clientHeight;
    return true;
}

void* GetNativeWindow(WindowHandle window)
{
    const WindowRecord* record = Find(window);
    return record != nullptr ? record->sdl : nullptr;
}

std::int32_t SendMessage(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam)
{
    const WindowRecord* record = Find(window);
    if (record == nullptr)
        return 0;
    return record->proc(window, message, wParam, lParam);
}

bool PostMessage(WindowHandle window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam)
{
    if (window != 0 && !IsWindow(window))
        return false;
    std::lock_guard<std::mutex> guard(g_queueLock);
    g_posted.push_back(Message{window, message, wParam, lParam});
    return true;
}

void PostQuitMessage(std::int32_t exitCode)
{
    std::lock_guard<std::mutex> guard(g_queueLock);
    g_posted.push_back(Message{0, kMessageQuit, static_cast<std::uint32_t>(exitCode), 0});
}

bool PeekMessage(Message& message)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        {
            std::lock_guard<std::mutex> guard(g_queueLock);
            if (!g_posted.empty())
            {
                message = g_posted.front();
                g_posted.pop_front();
                return true;
            }
        }
        if (attempt == 0 && Start())
            DrainSdl();
    }
    message = Message{};
    return false;
}

std::int32_t DispatchMessage(const Message& message)
{
    if (message.message == kMessageQuit)
        return 0;
    return SendMessage(message.window, message.message, message.wParam, message.lParam);
}

std::int32_t DefWindowProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                           std::int32_t lParam)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return 0;
    switch (message)
    {
    case kMessageClose:
        DestroyWindow(window);
        return 0;
    case kMessageSysKeyDown:
    {
        const bool alt = (lParam & kKeyAltDown) != 0;
        if (alt && wParam == kKeyF4)
            SendMessage(window, kMessageSysCommand, kCommandClose, 0);
        else if (alt && wParam == kKeySpace)
            SendMessage(window, kMessageSysCommand, kCommandKeyMenu, static_cast<std::int32_t>(kKeySpace));
        else if (wParam == kKeyAlt || wParam == kKeyF10)
            SendMessage(window, kMessageSysCommand, kCommandKeyMenu, 0);
        return 0;
    }
    case kMessageSysCommand:
        switch (wParam & kCommandMask)
        {
        case kCommandClose:
            SendMessage(window, kMessageClose, 0, 0);
            break;
        case kCommandMinimize:
            if (record->sdl != nullptr)
                SDL_MinimizeWindow(record->sdl);
            break;
        case kCommandMaximize:
            if (record->sdl != nullptr && (record->style & (kStyleMaximizeBox | kStyleThickFrame)) != 0)
                SDL_MaximizeWindow(record->sdl);
            break;
        case kCommandRestore:
            if (record->sdl != nullptr)
                SDL_RestoreWindow(record->sdl);
            break;
        default:
            break; // no system menu to open, no screen saver to start
        }
        return 0;
    default:
        return 0;
    }
}

bool GetCursorClientPosition(WindowHandle window, std::int32_t& x, std::int32_t& y)
{
    x = 0;
    y = 0;
    const WindowRecord* record = Find(window);
    if (record == nullptr || !record->cursorKnown)
        return false;
    x = record->cursorX;
    y = record->cursorY;
    return true;
}

std::int32_t ShowCursor(bool show)
{
    const std::int32_t before = g_cursorCount;
    g_cursorCount += show ? 1 : -1;
    ApplyCursorCount(before, g_cursorCount);
    return g_cursorCount;
}
} // namespace window
} // namespace platform
