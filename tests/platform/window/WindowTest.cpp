#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace win = platform::window;

namespace
{
struct Seen
{
    win::WindowHandle window;
    std::uint32_t message;
    std::uint32_t wParam;
    std::int32_t lParam;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> g_seen;
std::int32_t g_createAnswer = 0;
bool g_destroyAgainOnDestroy = false;

std::int32_t RecordingProc(win::WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                           std::int32_t lParam)
{
    g_seen.push_back({window, message, wParam, lParam});
    if (message == win::kMessageCreate)
        return g_createAnswer;
    if (message == win::kMessageDestroy && g_destroyAgainOnDestroy)
    {
        EXPECT_FALSE(win::DestroyWindow(window)); // already on its way out
    }
    return win::DefWindowProc(window, message, wParam, lParam);
}

struct Mode
{
    const char* name;
    win::Backend backend;
    const char* videoDriver;
};

void PrintTo(const Mode& mode, std::ostream* out)
{
    *out << mode.name;
}

class WindowTest : public ::testing::TestWithParam<Mode>
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", GetParam().videoDriver, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        win::SetBackend(GetParam().backend);
        g_seen.clear();
        g_createAnswer = 0;
        g_destroyAgainOnDestroy = false;
        win::WindowClass windowClass;
        windowClass.name = "test window";
        windowClass.proc = RecordingProc;
        ASSERT_TRUE(win::RegisterWindowClass(windowClass)) << SDL_GetError();
    }
    void TearDown() override { win::Shutdown(); }

    bool Sdl() const { return GetParam().backend == win::Backend::kSdl; }

    win::WindowHandle Open(std::uint32_t style = win::kStyleCaption | win::kStyleSysMenu | win::kStyleVisible,
                           std::int32_t width = 320, std::int32_t height = 200)
    {
        const win::WindowHandle window = win::CreateWindow(
            0, "test window", "test", style, win::kDefaultPosition, win::kDefaultPosition, width, height);
        EXPECT_NE(window, 0u) << SDL_GetError();
        Drain();
        return window;
    }
    // Handles everything queued and keeps what the procedure saw; false when a quit came.
    bool Drain()
    {
        win::Message message;
        while (win::PeekMessage(message))
        {
            if (message.message == win::kMessageQuit)
            {
                g_seen.push_back({0, message.message, message.wParam, message.lParam});
                return false;
            }
            win::DispatchMessage(message);
        }
        return true;
    }
    std::vector<Seen> Take()
    {
        std::vector<Seen> seen;
        seen.swap(g_seen);
        return seen;
    }
    std::uint32_t SdlId(win::WindowHandle window) const
    {
        void* native = win::GetNativeWindow(window);
        return native != nullptr ? SDL_GetWindowID(static_cast<SDL_Window*>(native)) : 0;
    }
    void PushWindowEvent(win::WindowHandle window, std::uint8_t kind, int data1 = 0, int data2 = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SdlId(window);
        event.window.event = kind;
        event.window.data1 = data1;
        event.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void PushKey(win::WindowHandle window, SDL_Scancode scancode, bool down, std::uint16_t mod = 0)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SdlId(window);
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void PushType(std::uint32_t type)
    {
        SDL_Event event{};
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
};

constexpr std::int32_t Pack(std::int32_t low, std::int32_t high)
{
    return high << 16 | low;
}
} // namespace

TEST_P(WindowTest, ClassesAndWindowsLiveAndDie)
{
    win::WindowClass bad;
    EXPECT_FALSE(win::RegisterWindowClass(bad));
    bad.name = "test window";
    bad.proc = RecordingProc;
    EXPECT_FALSE(win::RegisterWindowClass(bad)); // taken
    bad.name = "";
    EXPECT_FALSE(win::RegisterWindowClass(bad));
    EXPECT_EQ(win::CreateWindow(0, "no such class", "x", 0, 0, 0, 10, 10), 0u);
    EXPECT_EQ(win::CreateWindow(0, "test window", "x", 0, 0, 0, 0, 10), 0u);

    const win::WindowHandle captioned =
        win::CreateWindow(win::kExStyleClientEdge, "test window", "captioned",
                          win::kStyleCaption | win::kStyleSysMenu | win::kStyleMaximizeBox,
                          win::kDefaultPosition, win::kDefaultPosition, 320, 200);
    ASSERT_NE(captioned, 0u);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.front(), (Seen{captioned, win::kMessageCreate, 0, 0}));
    win::WindowInfo info;
    ASSERT_TRUE(win::GetWindowInfo(captioned, info));
    EXPECT_EQ(info.clientWidth, 320);
    EXPECT_EQ(info.clientHeight, 200);
    EXPECT_FALSE(info.visible); // not shown until asked
    EXPECT_FALSE(info.borderless);
    EXPECT_FALSE(info.resizable);
    EXPECT_EQ(info.exStyle, win::kExStyleClientEdge);
    EXPECT_EQ(win::GetNativeWindow(captioned) != nullptr, Sdl());
    win::ShowWindow(captioned, win::kShowNormal);
    ASSERT_TRUE(win::GetWindowInfo(captioned, info));
    EXPECT_TRUE(info.visible);

    const win::WindowHandle popup =
        win::CreateWindow(0, "test window", "popup", win::kStylePopup | win::kStyleVisible, 0, 0, 640, 360);
    ASSERT_NE(popup, 0u);
    ASSERT_TRUE(win::GetWindowInfo(popup, info));
    EXPECT_TRUE(info.visible);
    EXPECT_TRUE(info.borderless);
    win::Rect client;
    ASSERT_TRUE(win::GetClientRect(popup, client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 360);

    Take();
    g_destroyAgainOnDestroy = true;
    EXPECT_TRUE(win::DestroyWindow(popup));
    EXPECT_EQ(Take(), (std::vector<Seen>{{popup, win::kMessageDestroy, 0, 0}}));
    EXPECT_FALSE(win::IsWindow(popup));
    EXPECT_FALSE(win::DestroyWindow(popup));
    EXPECT_FALSE(win::GetWindowInfo(popup, info));
    EXPECT_FALSE(win::PostMessage(popup, win::kMessageClose, 0, 0));
    EXPECT_EQ(win::SendMessage(popup, win::kMessageClose, 0, 0), 0);
    EXPECT_TRUE(Take().empty());

    // A procedure that refuses its creation gets no window.
    g_createAnswer = -1;
    EXPECT_EQ(win::CreateWindow(0, "test window", "refused", 0, 0, 0, 10, 10), 0u);
}

TEST_P(WindowTest, CloseAndQuitRequestsBecomeCloseThenQuit)
{
    const win::WindowHandle window = Open();
    Take();
    if (Sdl())
        PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    else
        PushType(SDL_QUIT);
    // The default for close destroys the window; posting the quit is the procedure's business,
    // and this one posts nothing.
    EXPECT_TRUE(Drain());
    EXPECT_EQ(Take(),
              (std::vector<Seen>{{window, win::kMessageClose, 0, 0}, {window, win::kMessageDestroy, 0, 0}}));
    EXPECT_FALSE(win::IsWindow(window));
}

TEST_P(WindowTest, FocusSizeKeysTextAndDevices)
{
    const win::WindowHandle window = Open();
    Take();
    if (Sdl())
    {
        PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
        PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
        PushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 400, 300);
        PushWindowEvent(window, SDL_WINDOWEVENT_MOVED, 5, 7);
    }
    PushKey(window, SDL_SCANCODE_A, true);
    PushKey(window, SDL_SCANCODE_A, false);
    PushKey(window, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(window, SDL_SCANCODE_RETURN, true, KMOD_LALT);
    PushKey(window, SDL_SCANCODE_F10, true);
    PushKey(window, SDL_SCANCODE_RSHIFT, true);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SdlId(window);
    std::snprintf(text.text.text, sizeof(text.text.text), "a\xC3\xA9\xF0\x9F\x98\x80\xFF");
    ASSERT_EQ(SDL_PushEvent(&text), 1);
    PushType(SDL_JOYDEVICEADDED);
    PushType(SDL_CONTROLLERDEVICEADDED);
    EXPECT_TRUE(Drain());

    std::vector<Seen> expected;
    if (Sdl())
        expected = {
            {window, win::kMessageActivate, win::kActive, 0},
            {window, win::kMessageSetFocus, 0, 0},
            {window, win::kMessageActivate, win::kInactive, 0},
            {window, win::kMessageKillFocus, 0, 0},
            {window, win::kMessageSize, win::kSizeRestored, Pack(400, 300)},
            {window, win::kMessageMove, 0, Pack(5, 7)},
        };
    const std::int32_t scanA = SDL_SCANCODE_A << 16 | 1;
    const std::int32_t released = static_cast<std::int32_t>(win::kKeyReleased) | win::kKeyWasDown;
    const std::vector<Seen> rest = {
        {window, win::kMessageKeyDown, 0x41, scanA},
        {window, win::kMessageKeyUp, 0x41, scanA | released},
        {window, win::kMessageSysKeyDown, win::kKeyAlt, SDL_SCANCODE_LALT << 16 | 1 | win::kKeyAltDown},
        {window, win::kMessageSysKeyDown, win::kKeyReturn, SDL_SCANCODE_RETURN << 16 | 1 | win::kKeyAltDown},
        {window, win::kMessageSysKeyDown, win::kKeyF10, SDL_SCANCODE_F10 << 16 | 1},
        {window, win::kMessageKeyDown, 0x10, SDL_SCANCODE_RSHIFT << 16 | 1},
        {window, win::kMessageChar, 'a', 1},
        {window, win::kMessageChar, 0xE9, 1},
        {window, win::kMessageChar, 0x1F600, 1},
        {window, win::kMessageChar, 0xFFFD, 1},
        {window, win::kMessageDeviceChange, win::kDeviceNodesChanged, 0},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    std::vector<Seen> seen = Take();
    // The default key-menu command that Alt and F10 produce is the procedure's to refuse; drop it.
    std::erase_if(seen, [](const Seen& s) { return s.message == win::kMessageSysCommand; });
    EXPECT_EQ(seen, expected);
}

TEST_P(WindowTest, DefaultProcessingOfSystemKeysAndCommands)
{
    const win::WindowHandle window = Open();
    Take();
    win::DefWindowProc(window, win::kMessageSysKeyDown, win::kKeySpace, win::kKeyAltDown);
    win::DefWindowProc(window, win::kMessageSysKeyDown, win::kKeyF10, 0);
    win::DefWindowProc(window, win::kMessageSysKeyDown, win::kKeyReturn, win::kKeyAltDown);
    EXPECT_EQ(Take(), (std::vector<Seen>{
                          {window, win::kMessageSysCommand, win::kCommandKeyMenu, ' '},
                          {window, win::kMessageSysCommand, win::kCommandKeyMenu, 0},
                      }));
    EXPECT_TRUE(win::IsWindow(window));
    win::DefWindowProc(window, win::kMessageSysKeyDown, win::kKeyF4, win::kKeyAltDown);
    EXPECT_EQ(Take(), (std::vector<Seen>{
                          {window, win::kMessageSysCommand, win::kCommandClose, 0},
                          {window, win::kMessageClose, 0, 0},
                          {window, win::kMessageDestroy, 0, 0},
                      }));
    EXPECT_FALSE(win::IsWindow(window));
}

TEST_P(WindowTest, PostedMessagesComeFirstAndQuitHasNoWindow)
{
    const win::WindowHandle window = Open();
    Take();
    PushKey(window, SDL_SCANCODE_B, true);
    EXPECT_TRUE(win::PostMessage(window, 0x8000, 1, 2));
    win::PostQuitMessage(3);
    win::Message message;
    ASSERT_TRUE(win::PeekMessage(message));
    EXPECT_EQ(message.message, 0x8000u);
    ASSERT_TRUE(win::PeekMessage(message));
    EXPECT_EQ(message.message, win::kMessageQuit);
    EXPECT_EQ(message.window, 0u);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(win::DispatchMessage(message), 0);
    ASSERT_TRUE(win::PeekMessage(message));
    EXPECT_EQ(message.message, win::kMessageKeyDown);
    EXPECT_FALSE(win::PeekMessage(message));
    EXPECT_TRUE(Take().empty());

    // With no window left, a quit request becomes the quit message itself.
    win::DestroyWindow(window);
    PushType(SDL_QUIT);
    ASSERT_TRUE(win::PeekMessage(message));
    EXPECT_EQ(message.message, win::kMessageQuit);
}

TEST_P(WindowTest, CursorPositionAndDisplayCount)
{
    const win::WindowHandle window = Open();
    std::int32_t x = -1;
    std::int32_t y = -1;
    EXPECT_FALSE(win::GetCursorClientPosition(window, x, y));
    if (Sdl())
    {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SdlId(window);
        motion.motion.x = 12;
        motion.motion.y = 34;
        ASSERT_EQ(SDL_PushEvent(&motion), 1);
        Drain();
        ASSERT_TRUE(win::GetCursorClientPosition(window, x, y));
        EXPECT_EQ(x, 12);
        EXPECT_EQ(y, 34);
        PushWindowEvent(window, SDL_WINDOWEVENT_LEAVE);
        Drain();
        EXPECT_FALSE(win::GetCursorClientPosition(window, x, y));
    }
    EXPECT_EQ(win::ShowCursor(false), -1);
    EXPECT_EQ(win::ShowCursor(false), -2);
    if (Sdl())
    {
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    }
    EXPECT_EQ(win::ShowCursor(true), -1);
    EXPECT_EQ(win::ShowCursor(true), 0);
    if (Sdl())
    {
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, WindowTest,
                         ::testing::Values(Mode{"offscreen", win::Backend::kSdl, "offscreen"},
                                           Mode{"dummy", win::Backend::kSdl, "dummy"},
                                           Mode{"null", win::Backend::kNull, "offscreen"}),
                         [](const ::testing::TestParamInfo<Mode>& info)
                         { return std::string(info.param.name); });
