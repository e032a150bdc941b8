#include "vorta/hid/Notifier.h"

#include "platform/Input.h"
#include "platform/input/SdlVirtualPad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using vorta::RefPtr;
using vorta::me::hid::impl::CreateNotifier;
using vorta::me::hid::impl::Notifier;
using vorta::me::hid::impl::NotifierImpl;

class NotifierTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { svtest::UseHeadlessSdl(); }
    void SetUp() override
    {
        ASSERT_TRUE(platform::input::Initialize());
        ASSERT_EQ(CreateNotifier(nullptr, m_notifier), 0u);
        svtest::FlushSdlEvents();
    }
    void TearDown() override
    {
        m_notifier = nullptr;
        platform::input::Shutdown();
    }
    NotifierImpl& Impl() { return *static_cast<NotifierImpl*>(m_notifier.Get()); }
    std::vector<std::uint32_t> Drain()
    {
        std::vector<std::uint32_t> out;
        std::uint32_t cp = 0;
        while (m_notifier->GetChar(cp))
            out.push_back(cp);
        return out;
    }

    RefPtr<Notifier> m_notifier;
};

TEST_F(NotifierTest, OnlyOneNotifierIsRegisteredAtATime)
{
    RefPtr<Notifier> second;
    EXPECT_EQ(CreateNotifier(nullptr, second), vorta::me::hid::impl::kNotifierSetupFailed);
    EXPECT_FALSE(second);
    m_notifier = nullptr;
    EXPECT_EQ(CreateNotifier(nullptr, second), 0u);
    m_notifier = second;
}

TEST_F(NotifierTest, SurrogatePairsComeOutAsOneCodePoint)
{
    Impl().QueueUnit('a');
    Impl().QueueUnit(0xd83d); // high half of U+1F600
    // Only the high half arrived so far: nothing past 'a'.
    EXPECT_EQ(Drain(), (std::vector<std::uint32_t>{'a'}));
    Impl().QueueUnit(0xde00);
    EXPECT_EQ(Drain(), (std::vector<std::uint32_t>{0x1f600}));

    // A lone low half is dropped, a high half followed by a plain unit is forgotten.
    Impl().QueueUnit(0xdc00);
    Impl().QueueUnit(0xd800);
    Impl().QueueUnit('b');
    EXPECT_EQ(Drain(), (std::vector<std::uint32_t>{'b'}));
}

TEST_F(NotifierTest, FullRingDropsTheOldestCharacterWhole)
{
    for (std::uint32_t i = 0; i < 32; ++i)
        Impl().QueueUnit('A' + i);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 1; i < 32; ++i)
        expected.push_back('A' + i);
    EXPECT_EQ(Drain(), expected);

    // A pair at the front leaves with both halves.
    Impl().QueueUnit(0xd83d);
    Impl().QueueUnit(0xde00);
    for (std::uint32_t i = 0; i < 30; ++i)
        Impl().QueueUnit('a' + (i % 26));
    const std::vector<std::uint32_t> chars = Drain();
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(chars.front(), 'a');
    EXPECT_EQ(chars.size(), 30u);

    Impl().QueueUnit('x');
    m_notifier->ClearChars();
    EXPECT_TRUE(Drain().empty());
}

TEST_F(NotifierTest, TypedTextArrivesThroughTheEventQueue)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "\xc3\xa9\xf0\x9f\x98\x80z"); // é, U+1F600, z
    ASSERT_GE(SDL_PushEvent(&event), 0);
    EXPECT_EQ(Drain(), (std::vector<std::uint32_t>{0xe9, 0x1f600, 'z'}));
}

TEST_F(NotifierTest, ArrivalsBetweenTwoRoundsAreHandedOverTogether)
{
    EXPECT_TRUE(m_notifier->TakeChanged()); // the first round always looks
    EXPECT_FALSE(m_notifier->TakeChanged());

    std::vector<std::int32_t> seen;
    auto collect = [](std::int32_t id, void* user) -> std::uint32_t
    {
        static_cast<std::vector<std::int32_t>*>(user)->push_back(id);
        return 0;
    };
    {
        svtest::VirtualPad a(0x1234, 0x0001);
        svtest::VirtualPad b(0x1234, 0x0002);
        ASSERT_TRUE(a.IsAttached() && b.IsAttached());
        EXPECT_TRUE(m_notifier->TakeChanged());
        m_notifier->ProcessArrivals(collect, &seen);
        EXPECT_EQ(seen, (std::vector<std::int32_t>{a.Instance(), b.Instance()}));
    }
    seen.clear();
    m_notifier->ProcessArrivals(collect, &seen);
    EXPECT_TRUE(seen.empty());
}

TEST(NotifierWindowTest, FocusFollowsTheGameWindowOnly)
{
    svtest::UseHeadlessSdl();
    ASSERT_TRUE(platform::input::Initialize());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        platform::input::Shutdown();
        GTEST_SKIP() << "no video driver";
    }
    SDL_Window* window = SDL_CreateWindow("hid", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    {
        RefPtr<Notifier> notifier;
        ASSERT_EQ(CreateNotifier(window, notifier), 0u);
        auto push = [&](std::uint8_t what, std::uint32_t windowId)
        {
            SDL_Event event;
            SDL_zero(event);
            event.type = SDL_WINDOWEVENT;
            event.window.event = what;
            event.window.windowID = windowId;
            SDL_PushEvent(&event);
        };
        const std::uint32_t id = SDL_GetWindowID(window);
        push(SDL_WINDOWEVENT_FOCUS_GAINED, id);
        EXPECT_TRUE(notifier->IsFocused());
        push(SDL_WINDOWEVENT_FOCUS_LOST, id + 1); // another window
        EXPECT_TRUE(notifier->IsFocused());
        push(SDL_WINDOWEVENT_FOCUS_LOST, id);
        EXPECT_FALSE(notifier->IsFocused());

        // Text typed into another window is not ours.
        SDL_Event text;
        SDL_zero(text);
        text.type = SDL_TEXTINPUT;
        text.text.windowID = id + 1;
        std::strcpy(text.text.text, "q");
        SDL_PushEvent(&text);
        std::uint32_t cp = 0;
        EXPECT_FALSE(notifier->GetChar(cp));
        text.text.windowID = id;
        SDL_PushEvent(&text);
        EXPECT_TRUE(notifier->GetChar(cp));
        EXPECT_EQ(cp, 'q');

        // The refresh asks the window system and agrees with it.
        notifier->RefreshFocus();
        EXPECT_EQ(notifier->IsFocused(), SDL_GetKeyboardFocus() == window);
    }
    SDL_DestroyWindow(window);
    svtest::FlushSdlEvents();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    platform::input::Shutdown();
}
} // namespace
