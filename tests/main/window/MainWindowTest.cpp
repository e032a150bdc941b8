#include "main/window/MainWindow.h"
#include "main/status/GameStatus.h"
#include "main/window/PlatformServices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace win = platform::window;

namespace
{
int g_storeStarts = 0;
int g_storeCallbackRuns = 0;
int g_storeEnds = 0;
bool g_storeAsksToEnd = false;
bool g_rightToLeft = false;
bool g_checkPasses = true;

bool CountingCheck(const char* title, bool* rightToLeft)
{
    EXPECT_STREQ(title, "Strikevale 2015");
    *rightToLeft = g_rightToLeft;
    return g_checkPasses;
}
bool CountingStoreStart()
{
    ++g_storeStarts;
    return true;
}
bool CountingStoreCallbacks()
{
    ++g_storeCallbackRuns;
    return !g_storeAsksToEnd;
}
void CountingStoreEnd()
{
    ++g_storeEnds;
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

class MainWindowTest : public ::testing::TestWithParam<Mode>
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", GetParam().videoDriver, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        win::SetBackend(GetParam().backend);
        g_storeStarts = g_storeCallbackRuns = g_storeEnds = 0;
        g_storeAsksToEnd = false;
        g_rightToLeft = false;
        g_checkPasses = true;
        main::PlatformServices services;
        services.systemCheck = CountingCheck;
        services.storeStart = CountingStoreStart;
        services.storeRunCallbacks = CountingStoreCallbacks;
        services.storeEnd = CountingStoreEnd;
        main::SetPlatformServices(services);
        main::ResetMainWindowState();
        m_status = sys::CreateGameStatus();
        m_status->screenWidth = 640;
        m_status->screenHeight = 360;
        m_status->fullScreen = 0;
    }
    void TearDown() override
    {
        win::Shutdown();
        main::ResetMainWindowState();
        main::SetPlatformServices(main::StandInPlatformServices());
        sys::DestroyGameStatus();
    }

    bool Sdl() const { return GetParam().backend == win::Backend::kSdl; }

    win::WindowHandle Boot()
    {
        EXPECT_TRUE(main::CreateMainWindow());
        const win::WindowHandle window = main::GetMainWindow();
        EXPECT_NE(window, 0u) << SDL_GetError();
        // Whatever the video driver queued at creation is handled before the test's own events.
        EXPECT_TRUE(main::PumpMessages());
        g_storeCallbackRuns = 0;
        return window;
    }
    std::uint32_t SdlId() const
    {
        void* native = win::GetNativeWindow(main::GetMainWindow());
        return native != nullptr ? SDL_GetWindowID(static_cast<SDL_Window*>(native)) : 0;
    }
    void PushKey(SDL_Scancode scancode, std::uint16_t mod)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SdlId();
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushClose()
    {
        SDL_Event event{};
        if (Sdl())
        {
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = SdlId();
            event.window.event = SDL_WINDOWEVENT_CLOSE;
        }
        else
            event.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void MoveCursor(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SdlId();
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // The cursor display count, read by raising and lowering it again.
    static std::int32_t CursorCount()
    {
        const std::int32_t count = win::ShowCursor(true) - 1;
        win::ShowCursor(false);
        return count;
    }

    sys::GameStatus* m_status = nullptr;
};
} // namespace

TEST_P(MainWindowTest, WindowedPlayHasDecorationsAndTheConfiguredClientSize)
{
    const win::WindowHandle window = Boot();
    EXPECT_EQ(g_storeStarts, 1);
    win::WindowInfo info;
    ASSERT_TRUE(win::GetWindowInfo(window, info));
    EXPECT_EQ(info.clientWidth, 640);
    EXPECT_EQ(info.clientHeight, 360);
    EXPECT_TRUE(info.visible);
    EXPECT_FALSE(info.borderless);
    EXPECT_FALSE(info.resizable); // maximise box, but no frame to drag
    EXPECT_EQ(info.style, win::kStyleCaption | win::kStyleSysMenu | win::kStyleMaximizeBox);
    EXPECT_EQ(info.exStyle, win::kExStyleWindowEdge | win::kExStyleClientEdge);
    EXPECT_FALSE(info.inputMethodEnabled);
    if (Sdl())
    {
        EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(win::GetNativeWindow(window))),
                     "Strikevale 2015");
    }
    main::PlatformShutdown();
    EXPECT_EQ(g_storeEnds, 1);
    EXPECT_TRUE(win::IsWindow(window)); // the window stays until the process ends
}

TEST_P(MainWindowTest, FullScreenIsABorderlessWindowOfTheConfiguredSize)
{
    m_status->fullScreen = 1;
    m_status->screenWidth = 800;
    m_status->screenHeight = 450;
    g_rightToLeft = true;
    const win::WindowHandle window = Boot();
    win::WindowInfo info;
    ASSERT_TRUE(win::GetWindowInfo(window, info));
    EXPECT_EQ(info.clientWidth, 800);
    EXPECT_EQ(info.clientHeight, 450);
    EXPECT_TRUE(info.visible);
    EXPECT_TRUE(info.borderless);
    EXPECT_EQ(info.style, win::kStylePopup | win::kStyleVisible);
    EXPECT_EQ(info.exStyle, win::kExStyleWindowEdge | win::kExStyleClientEdge | win::kExStyleLayoutRtl);
}

TEST_P(MainWindowTest, ClosingTheWindowEndsThePumpBeforeTheStoreAndStatusSteps)
{
    Boot();
    m_status->OnWindowMoveStarted();
    PushClose();
    EXPECT_FALSE(main::PumpMessages());
    EXPECT_EQ(g_storeCallbackRuns, 0);
    EXPECT_TRUE(m_status->IsWindowMoveStarted()); // the status was not told of this pump
    EXPECT_FALSE(win::IsWindow(main::GetMainWindow()));
}

TEST_P(MainWindowTest, QuitInTheMiddleOfTheQueueLeavesTheRestForLater)
{
    const win::WindowHandle window = Boot();
    const std::uint32_t commands = m_status->GetSystemCommandCount();
    win::PostMessage(window, win::kMessageSysCommand, win::kCommandMinimize + 3, 0);
    win::PostQuitMessage(0);
    win::PostMessage(window, win::kMessageSysCommand, win::kCommandRestore, 0);
    EXPECT_FALSE(main::PumpMessages());
    EXPECT_EQ(m_status->GetSystemCommandCount(), commands + 1);
    EXPECT_EQ(g_storeCallbackRuns, 0);

    EXPECT_TRUE(main::PumpMessages());
    EXPECT_EQ(m_status->GetSystemCommandCount(), commands + 2);
    EXPECT_EQ(g_storeCallbackRuns, 1);
}

TEST_P(MainWindowTest, StoreAskingToEndEndsThePump)
{
    Boot();
    g_storeAsksToEnd = true;
    EXPECT_FALSE(main::PumpMessages());
    EXPECT_EQ(g_storeCallbackRuns, 1);
}

TEST_P(MainWindowTest, SystemKeysNeverOpenTheMenu)
{
    const win::WindowHandle window = Boot();
    const std::uint32_t before = m_status->GetSystemCommandCount();
    // Alt alone and F10 stop at the procedure: no key-menu command follows.
    PushKey(SDL_SCANCODE_LALT, KMOD_LALT);
    PushKey(SDL_SCANCODE_F10, 0);
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_EQ(m_status->GetSystemCommandCount(), before);
    // Alt+Space reaches the default processing, whose key-menu command is then swallowed.
    PushKey(SDL_SCANCODE_SPACE, KMOD_LALT);
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_EQ(m_status->GetSystemCommandCount(), before + 1);
    // Alt+Enter reaches the default processing, which has nothing to do with it.
    PushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_EQ(m_status->GetSystemCommandCount(), before + 1);
    EXPECT_TRUE(win::IsWindow(window));
    // Alt+F4 closes the window through the close command, and the process ends.
    PushKey(SDL_SCANCODE_F4, KMOD_LALT);
    EXPECT_FALSE(main::PumpMessages());
    EXPECT_EQ(m_status->GetSystemCommandCount(), before + 2);
    EXPECT_FALSE(win::IsWindow(window));
}

TEST_P(MainWindowTest, SystemCommandsAreReportedAndScreenSaverRefused)
{
    const win::WindowHandle window = Boot();
    const std::uint32_t before = m_status->GetSystemCommandCount();
    EXPECT_EQ(main::WindowProc(window, win::kMessageSysCommand, win::kCommandScreenSave, 0), 1);
    EXPECT_EQ(main::WindowProc(window, win::kMessageSysCommand, win::kCommandMonitorPower + 2, 2), 1);
    EXPECT_EQ(main::WindowProc(window, win::kMessageSysCommand, win::kCommandKeyMenu, ' '), 0);
    EXPECT_EQ(m_status->GetSystemCommandCount(), before + 3);
    EXPECT_NE(m_status->GetLastSystemCommandTime(), 0u);
    EXPECT_FALSE(m_status->IsWindowMoveStarted());

    EXPECT_EQ(main::WindowProc(window, win::kMessageSysCommand, win::kCommandMove + 2, 0), 0);
    EXPECT_TRUE(m_status->IsWindowMoveStarted());
    EXPECT_EQ(m_status->GetSystemCommandCount(), before + 4);
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_FALSE(m_status->IsWindowMoveStarted());
    EXPECT_NE(m_status->GetLastMoveEndTime(), 0u);
    EXPECT_TRUE(win::IsWindow(window));

    // Without a status record the commands are still answered.
    sys::DestroyGameStatus();
    m_status = nullptr;
    EXPECT_EQ(main::WindowProc(window, win::kMessageSysCommand, win::kCommandScreenSave, 0), 1);
    EXPECT_TRUE(main::PumpMessages());
}

TEST_P(MainWindowTest, CursorIsHiddenStrictlyInsideTheClientArea)
{
    if (!Sdl())
        GTEST_SKIP() << "the null back end has no pointer";
    Boot();
    EXPECT_TRUE(main::IsCursorShown());
    MoveCursor(0, 100); // the left edge counts as outside
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_TRUE(main::IsCursorShown());
    EXPECT_EQ(CursorCount(), 0);

    MoveCursor(1, 1);
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_FALSE(main::IsCursorShown());
    EXPECT_EQ(CursorCount(), -1);

    // Someone else shows the cursor; later frames inside leave the count alone.
    EXPECT_EQ(win::ShowCursor(true), 0);
    MoveCursor(5, 5);
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_EQ(CursorCount(), 0);
    // Driving it well below zero, then leaving: it is raised back to exactly zero.
    for (int i = 0; i < 3; ++i)
        win::ShowCursor(false);
    MoveCursor(640, 10); // the right edge is outside
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_TRUE(main::IsCursorShown());
    EXPECT_EQ(CursorCount(), 0);

    MoveCursor(639, 359);
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_FALSE(main::IsCursorShown());
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.windowID = SdlId();
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    ASSERT_EQ(SDL_PushEvent(&leave), 1);
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_TRUE(main::IsCursorShown());
}

TEST_P(MainWindowTest, FailedCreationIsIgnored)
{
    m_status->screenWidth = 0;
    EXPECT_TRUE(main::CreateMainWindow());
    EXPECT_EQ(main::GetMainWindow(), 0u);
    EXPECT_TRUE(main::PumpMessages());
    EXPECT_TRUE(main::IsCursorShown());
}

TEST_P(MainWindowTest, RefusedSystemCheckEndsTheProcessWithCodeZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_checkPasses = false;
    EXPECT_EXIT(main::CreateMainWindow(), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, MainWindowTest,
                         ::testing::Values(Mode{"offscreen", win::Backend::kSdl, "offscreen"},
                                           Mode{"dummy", win::Backend::kSdl, "dummy"},
                                           Mode{"null", win::Backend::kNull, "offscreen"}),
                         [](const ::testing::TestParamInfo<Mode>& info)
                         { return std::string(info.param.name); });
