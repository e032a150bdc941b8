#include "zeb/input/HidListener.h"
#include "zeb/kernel/input/HidRawAccess.h"
#include "zeb/kernel/input/InputDevices.h"

#include "platform/input/SdlVirtualPad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace hid = zeb::hid;
using zeb::HidListeners;
using zeb::PadListener;

namespace
{
class HidListenerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        svtest::UseHeadlessSdl();
        zeb::TimeCounter::Initialize();
    }
    void SetUp() override
    {
        HidListeners::Reset();
        hid::ResetInputSettings();
        zeb::ClearKeyboardQueue();
    }
    void TearDown() override
    {
        zeb::DestroyPadListeners();
        zeb::DestroyKeyboardListeners();
        zeb::DestroyMouseListeners();
        HidListeners::Reset();
        hid::ResetInputSettings();
    }

    static PadListener* MakePads(std::uint32_t count)
    {
        hid::RawInputSettings settings;
        settings.padCount = count;
        EXPECT_TRUE(zeb::CreatePadListeners(settings));
        return zeb::HidDefaultListeners<PadListener>::Get().GetDefault(0);
    }

    static hid::PadState State(std::uint32_t buttons, zeb::Tick time = 0)
    {
        hid::PadState state;
        state.buttons = buttons;
        state.readTime = time;
        return state;
    }
};

struct Receiver : zeb::PadEventReceiver
{
    void OnPress(std::uint32_t buttons) override { presses.push_back(buttons); }
    void OnRelease(std::uint32_t buttons) override { releases.push_back(buttons); }
    std::vector<std::uint32_t> presses;
    std::vector<std::uint32_t> releases;
};

TEST_F(HidListenerTest, Settings)
{
    hid::SetDigitalTriggerThreshold(0.5f);
    hid::PadState state;
    state.analog[hid::kLeftTrigger] = 16384;
    state.analog[hid::kRightTrigger] = 16383;
    state.buttons = hid::kButtonRightTrigger; // follows the trigger, not the read
    hid::PadInputRecord record = hid::MakePadRecord(state, 0);
    EXPECT_EQ(record.buttons, hid::kButtonLeftTrigger);
    EXPECT_EQ(record.pressed, hid::kButtonLeftTrigger);
    EXPECT_EQ(record.frame, -1);

    const std::pair<float, float> thresholds[] = {
        {-1.0f, 0.0f}, {2.0f, 0.9f * 32767.0f}, {0.25f, 0.25f * 32767.0f}};
    for (const auto& [value, stored] : thresholds)
    {
        hid::SetDigitalTriggerThreshold(value);
        EXPECT_FLOAT_EQ(hid::GetDigitalTriggerThreshold(), stored) << value;
    }
    hid::SetHistoryLength(100);
    EXPECT_EQ(hid::GetHistoryLength(), 60u);
    hid::SetHistoryLength(5);
    EXPECT_EQ(hid::GetHistoryLength(), 5u);
}

TEST_F(HidListenerTest, DefaultsAndRegistration)
{
    PadListener* first = MakePads(4);
    auto& pads = zeb::HidDefaultListeners<PadListener>::Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pads.GetListeners().GetCapacity(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        ASSERT_NE(pads.GetDefault(i), nullptr);
        EXPECT_EQ(pads.GetDefault(i)->GetIndex(), i);
        EXPECT_TRUE(pads.GetDefault(i)->IsActive());
        EXPECT_EQ(pads.GetListeners().GetRegistrationCount(i), 1u);
    }
    EXPECT_EQ(pads.GetDefault(4), nullptr);

    // A newer listener of the same index takes over as default.
    auto* newer = new PadListener();
    newer->Attach(0);
    ASSERT_TRUE(pads.Add(newer));
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(newer->IsActive());
    EXPECT_EQ(pads.GetDefault(0), newer);
    EXPECT_EQ(pads.GetListeners().GetRegistrationCount(0), 2u);
    EXPECT_FALSE(pads.Add(newer)); // already registered

    PadListener outside;
    outside.Attach(7); // beyond the capacity
    EXPECT_FALSE(pads.Add(&outside));

    // Names never outlive their listener.
    ASSERT_TRUE(zeb::NamePadListener("p1", newer));
    EXPECT_EQ(zeb::FindPadListener("p1"), newer);
    pads.Destroy(newer);
    EXPECT_EQ(zeb::FindPadListener("p1"), nullptr);
    EXPECT_EQ(pads.GetDefault(0), nullptr);
    EXPECT_EQ(zeb::FindPadListener("nobody"), nullptr);

    // Deleted directly, a listener still leaves its set and its default slot.
    PadListener* second = pads.GetDefault(1);
    delete second;
    EXPECT_EQ(pads.GetDefault(1), nullptr);
    EXPECT_EQ(pads.GetListeners().GetRegistrationCount(1), 0u);
    EXPECT_EQ(pads.GetListeners().GetListeners().size(), 3u);
}

TEST_F(HidListenerTest, RecordsBecomeHeldPressedAndReleased)
{
    PadListener* pad = MakePads(2);
    Receiver receiver;
    pad->AddReceiver(&receiver);

    zeb::PushPadState(0, State(0x1, 100), true, true);
    zeb::PushPadState(0, State(0x3, 200), true, true);
    zeb::PushPadState(1, State(0x8, 300), true, true); // another pad's ring
    pad->Update();
    EXPECT_TRUE(pad->IsConnected());
    EXPECT_EQ(pad->GetRecordsThisFrame(), 2u);
    // Button 1 is the second alias, so bit 25 joins it.
    EXPECT_EQ(pad->GetButtons(), 0x3u | PadListener::kSecondAliasBit);
    EXPECT_EQ(pad->GetPressed(), 0x3u | PadListener::kSecondAliasBit);
    EXPECT_EQ(pad->GetPressTime(0), 100u);
    EXPECT_EQ(pad->GetPressTime(1), 200u);
    EXPECT_EQ(pad->GetHistory().size(), 2u);

    zeb::PushPadState(0, State(0x4, 400), true, true);
    pad->Update();
    EXPECT_EQ(pad->GetPressed(), 0x4u | PadListener::kFirstAliasBit);
    EXPECT_EQ(pad->GetReleased(), 0x3u | PadListener::kSecondAliasBit);
    EXPECT_EQ(pad->GetReleaseTime(0), 400u);

    pad->Update(); // nothing new: the held buttons stay, nothing pressed or released
    EXPECT_EQ(pad->GetRecordsThisFrame(), 0u);
    EXPECT_EQ(pad->GetButtons() & 0xFFFF, 0x4u);
    EXPECT_EQ(pad->GetPressed(), 0u);

    ASSERT_EQ(receiver.presses.size(), 3u);
    EXPECT_EQ(receiver.presses[0], 0x1u);
    ASSERT_EQ(receiver.releases.size(), 1u);
    pad->RemoveReceiver(&receiver);

    // A full ring keeps the newest records.
    for (std::uint32_t n = 0; n < 25; ++n)
        zeb::PushPadState(0, State(n & 1, 1000 + n), true, true);
    pad->Update();
    EXPECT_EQ(pad->GetRecordsThisFrame(), hid::GetHistoryLength());
    EXPECT_EQ(pad->GetRecordTime(), 1024u);
    EXPECT_EQ(pad->GetHistory().size(), hid::GetHistoryLength());
}

TEST_F(HidListenerTest, OverrideGivesOneRecordPerFrame)
{
    PadListener* pad = MakePads(1);
    pad->SetOverrideState(State(0x1)); // no override yet: ignored
    pad->BeginOverride();
    ASSERT_TRUE(pad->IsOverridden());
    pad->SetOverrideState(State(0x1));
    zeb::PushPadState(0, State(0x8), true, true); // the real pad is not reported meanwhile

    std::uint32_t presses = 0;
    for (int frame = 0; frame < 4; ++frame)
    {
        pad->Update();
        EXPECT_EQ(pad->GetRecordsThisFrame(), 1u);
        EXPECT_EQ(pad->GetButtons() & 0xFFFF, 0x1u);
        presses += (pad->GetPressed() & 0x1) != 0;
    }
    EXPECT_EQ(presses, 1u);

    // The scripted buttons end with the override: back to the real pad's last state.
    pad->EndOverride();
    EXPECT_FALSE(pad->IsOverridden());
    pad->Update();
    EXPECT_EQ(pad->GetRecordsThisFrame(), 1u);
    EXPECT_EQ(pad->GetButtons() & 0xFFFF, 0x8u);
    EXPECT_EQ(pad->GetReleased() & 0xFFFF, 0x1u);
    pad->Update();
    EXPECT_EQ(pad->GetRecordsThisFrame(), 0u);
    EXPECT_EQ(pad->GetButtons() & 0xFFFF, 0x8u);
}

TEST_F(HidListenerTest, RemovedPadReleasesWhatItHeld)
{
    PadListener* pad = MakePads(1);
    zeb::PushPadState(0, State(0x5), true, true);
    pad->Update();
    ASSERT_EQ(pad->GetButtons() & 0xFFFF, 0x5u);

    zeb::PushPadState(0, State(0x5), false, false); // gone, with no new read
    pad->Update();
    EXPECT_FALSE(pad->IsConnected());
    EXPECT_EQ(pad->GetButtons(), 0u);
    EXPECT_EQ(pad->GetReleased() & 0xFFFF, 0x5u);
    pad->Update();
    EXPECT_EQ(pad->GetReleased(), 0u);
}

struct ScriptedRecorder : zeb::PadRecorder
{
    bool Start(std::uint32_t) override { return started = true; }
    void Stop() override { started = false; }
    void Append(const hid::PadInputRecord& record) override { records.push_back(record); }
    std::int32_t GetCurrentFrame() const override { return frame; }
    std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(records.size()); }
    const hid::PadInputRecord& GetRecord(std::uint32_t n) const override { return records[n]; }
    bool started = false;
    std::int32_t frame = 0;
    std::vector<hid::PadInputRecord> records;
};

TEST_F(HidListenerTest, RecorderFeedsAndReplays)
{
    PadListener* pad = MakePads(1);
    EXPECT_FALSE(pad->StartRecording(0)); // no recorder
    auto owned = std::make_unique<ScriptedRecorder>();
    ScriptedRecorder* recorder = owned.get();
    pad->SetRecorder(std::move(owned));
    pad->SetMode(pad->GetMode() | PadListener::kRecordingEnabled);
    zeb::PushPadState(0, State(0x1), true, true);
    zeb::PushPadState(0, State(0x0), true, true);
    pad->Update();
    EXPECT_EQ(recorder->records.size(), 2u);

    // Replay: the records of the recorder's current frame only.
    recorder->records.clear();
    const std::pair<std::int32_t, std::uint32_t> script[] = {{1, 0x2}, {2, 0x4}, {2, 0xC}, {3, 0x0}};
    for (const auto& [frame, buttons] : script)
    {
        hid::PadInputRecord record = hid::MakePadRecord(State(buttons), 0);
        record.frame = frame;
        recorder->records.push_back(record);
    }
    ASSERT_TRUE(pad->StartRecording(0));
    EXPECT_TRUE(recorder->started);
    zeb::PushPadState(0, State(0x80), true, true); // live input is not consumed meanwhile
    recorder->frame = 2;
    pad->Update();
    EXPECT_EQ(pad->GetRecordsThisFrame(), 2u);
    EXPECT_EQ(pad->GetButtons() & 0xFFFF, 0xCu);
    recorder->frame = 9;
    pad->Update();
    EXPECT_EQ(pad->GetRecordsThisFrame(), 0u);
    pad->StopRecording();
    EXPECT_FALSE(recorder->started);
    pad->Update();
    EXPECT_EQ(pad->GetButtons() & 0xFFFF, 0x80u);
}

TEST_F(HidListenerTest, ListenersSeePadsReadOnTheRawInputThread)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    {
        svtest::VirtualPad xbox(0x045E, 0x028E);
        hid::RawInputSettings settings;
        settings.padCount = 4;
        PadListener* pad = MakePads(settings.padCount);
        ASSERT_TRUE(zeb::StartHidRawAccess(settings));
        xbox.SetButton(SDL_CONTROLLER_BUTTON_X, true);

        auto waitFor = [&](auto condition)
        {
            for (int i = 0; i < 3000 && !condition(); ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                zeb::UpdateHidListeners();
            }
            return condition();
        };
        EXPECT_TRUE(waitFor([&] { return (pad->GetButtons() & 0x1) != 0; }));
        EXPECT_TRUE(pad->IsConnected());

        // Pulled out mid-run: the listener lets go and shows the pad gone.
        xbox.Detach();
        EXPECT_TRUE(waitFor([&] { return !pad->IsConnected() && (pad->GetButtons() & 0xFFFF) == 0; }));
        zeb::EndHidRawAccess();
    }
    svtest::FlushSdlEvents();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(HidListenerTest, KeyboardQueue)
{
    hid::RawInputSettings settings;
    settings.keyboard = 1;
    ASSERT_TRUE(zeb::CreateKeyboardListener(settings));
    auto* keyboard = zeb::HidDefaultListeners<zeb::KeyboardListener>::Get().GetDefault(0);
    ASSERT_NE(keyboard, nullptr);
    // The key table starts with every byte 255 and the 255-bit key set empty.
    for (std::uint32_t i = 0; i < zeb::KeyboardListener::kKeyTableSize; ++i)
        ASSERT_EQ(keyboard->KeyTable()[i], 255) << i;
    EXPECT_EQ(keyboard->KeySet().size(), 255u);
    EXPECT_TRUE(keyboard->KeySet().none());

    EXPECT_TRUE(zeb::PushKeyboardEvent({60, 'a', false, false}));
    EXPECT_TRUE(zeb::PushKeyboardEvent({13, -1, false, false})); // tab
    EXPECT_TRUE(zeb::PushKeyboardEvent({61, 'b', false, false}));
    EXPECT_TRUE(zeb::PushKeyboardEvent({15, -1, false, false})); // backspace
    EXPECT_TRUE(zeb::PushKeyboardEvent({61, 'b', true, false}));
    EXPECT_FALSE(zeb::PushKeyboardEvent({hid::kEngineKeyCount, -1, false, false}));
    keyboard->Update();
    EXPECT_EQ(keyboard->GetText(), "a        ");
    EXPECT_TRUE(keyboard->IsHeld(60));
    EXPECT_TRUE(keyboard->IsPressed(60));
    EXPECT_FALSE(keyboard->IsHeld(61));
    EXPECT_TRUE(keyboard->IsReleased(61));
    EXPECT_TRUE(keyboard->IsCharacterPressed('a'));
    EXPECT_TRUE(keyboard->IsCharacterReleased('b'));

    // The queue was emptied: the next update only moves held to previous.
    keyboard->Update();
    EXPECT_TRUE(keyboard->WasHeld(60));
    EXPECT_FALSE(keyboard->IsPressed(60));

    // A snapshot batch replaces held keys but leaves the key-event set alone.
    EXPECT_TRUE(zeb::PushKeyboardEvent({62, -1, false, true}));
    keyboard->Update();
    EXPECT_FALSE(keyboard->IsHeld(60));
    EXPECT_TRUE(keyboard->IsHeldByKeyEvents(60));
    EXPECT_TRUE(keyboard->IsHeld(62));
    EXPECT_FALSE(keyboard->IsHeldByKeyEvents(62));

    // A full queue refuses; the text keeps the newest 128 characters.
    for (std::uint32_t n = 0; n < zeb::kKeyboardQueueCapacity; ++n)
        EXPECT_TRUE(zeb::PushKeyboardEvent({70, 'x', false, false}));
    EXPECT_FALSE(zeb::PushKeyboardEvent({70, 'x', false, false}));
    for (int round = 0; round < 6; ++round)
    {
        keyboard->Update();
        for (std::uint32_t n = 0; n < zeb::kKeyboardQueueCapacity; ++n)
            zeb::PushKeyboardEvent({70, 'x', false, false});
    }
    EXPECT_EQ(keyboard->GetText(), std::string(zeb::KeyboardListener::kTextCapacity, 'x'));
}

struct MouseReceiver : zeb::MouseEventReceiver
{
    explicit MouseReceiver(bool raw) : raw(raw) {}
    bool WantsRaw() const override { return raw; }
    void OnMove(float x, float) override { moves.push_back(x); }
    void OnPress(std::uint32_t buttons, float, float) override { pressed |= buttons; }
    void OnRelease(std::uint32_t buttons, float, float) override { released |= buttons; }
    bool raw;
    std::vector<float> moves;
    std::uint32_t pressed = 0;
    std::uint32_t released = 0;
};

TEST_F(HidListenerTest, MouseInput)
{
    hid::RawInputSettings settings;
    settings.mouse = 1;
    ASSERT_TRUE(zeb::CreateMouseListener(settings));
    auto* mouse = zeb::HidDefaultListeners<zeb::MouseListener>::Get().GetDefault(0);
    ASSERT_NE(mouse, nullptr);
    mouse->SetScreenSize(200.0f, 100.0f);
    MouseReceiver screen(false);
    MouseReceiver raw(true);
    mouse->AddReceiver(&screen);
    mouse->AddReceiver(&raw);

    mouse->OnInput(&static_cast<const zeb::MouseRecord&>(zeb::MouseRecord{250, 50, 10, 0, 120, 0x1}));
    EXPECT_FLOAT_EQ(mouse->GetX(), 200.0f);
    EXPECT_EQ(mouse->GetRawX(), 250);
    EXPECT_FLOAT_EQ(mouse->GetNormalisedX(), 1.0f);
    EXPECT_FLOAT_EQ(mouse->GetNormalisedY(), 0.0f);
    EXPECT_EQ(mouse->GetWheel(), 120);
    ASSERT_EQ(screen.moves.size(), 1u);
    EXPECT_FLOAT_EQ(screen.moves[0], 200.0f);
    EXPECT_FLOAT_EQ(raw.moves[0], 250.0f);
    EXPECT_EQ(screen.pressed, 0x1u);

    zeb::MouseRecord still{-5, 50, 0, 0, 0, 0x0};
    mouse->OnInput(&still);
    EXPECT_FLOAT_EQ(mouse->GetX(), 0.0f);
    EXPECT_EQ(screen.moves.size(), 1u); // no movement
    EXPECT_EQ(screen.released, 0x1u);

    mouse->Update();
    EXPECT_EQ(mouse->GetPrevious(0), 0x1u); // pressed at some point of the frame
    mouse->Update();
    EXPECT_EQ(mouse->GetPrevious(1), 0x1u);
    EXPECT_EQ(mouse->GetPrevious(0), 0x0u);
    mouse->RemoveReceiver(&screen);
    mouse->RemoveReceiver(&raw);
}
} // namespace
