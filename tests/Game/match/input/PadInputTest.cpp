#include "FakePad.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/OnlineInterface.h"
#include "Game/match/registry/PadInput.h"
#include "Game/match/support/MatchState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace match_test
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Points a stick at `degrees` (ground-plane heading: x = sin, y = cos) with `length`.
void PointStick(FakePad& pad, std::uint32_t stick, float degrees, float length)
{
    const double r = degrees * kPi / 180.0;
    pad.axes[stick * 2] = static_cast<float>(std::sin(r) * length);
    pad.axes[stick * 2 + 1] = static_cast<float>(std::cos(r) * length);
}

TEST(PadInput, StickMagnitudeMapping)
{
    EXPECT_EQ(mr::MapStickMagnitude(0.2f), 0.0f);
    EXPECT_FLOAT_EQ(mr::MapStickMagnitude(0.5f), 0.5f);
    EXPECT_EQ(mr::MapStickMagnitude(0.8f), 1.0f);
    EXPECT_EQ(mr::MapStickMagnitude(1.3f), 1.0f);
}

TEST(PadInput, RingKeepsTheLastHundredSamplesAndAnswersEdges)
{
    auto input = std::make_unique<mr::PadInput>();
    FakePad pad;
    for (std::uint32_t t = 0; t < 150; ++t)
    {
        pad.held.clear();
        if (t % 2 == 1)
            pad.held.insert(mr::DefaultButtonCode(4));
        input->SampleDevice(3, &pad, nullptr);
    }
    // t = 149 is the newest (held), t = 50 the oldest kept.
    EXPECT_TRUE(input->IsButtonDown(3, 4, 0));
    EXPECT_FALSE(input->IsButtonDown(3, 4, 99));
    EXPECT_TRUE(input->IsButtonDown(3, 4, 98));
    EXPECT_FALSE(input->IsButtonDown(3, 4, 100));
    EXPECT_TRUE(input->IsButtonPressed(3, 4, 0));
    EXPECT_TRUE(input->IsButtonReleased(3, 4, 1));
    EXPECT_TRUE(input->IsButtonPressed(3, 4, 98));
    EXPECT_FALSE(input->IsButtonPressed(3, 4, 99)) << "the oldest sample has nothing older";
    EXPECT_EQ(&input->GetSample(3, 99), &input->GetSample(3, 199));

    // A no-data sample before: nothing counts as pressed on the next tick.
    input->PushEmptySample(3);
    EXPECT_EQ(input->GetSample(3, 0).buttons, 0x80000000u);
    pad.held = {mr::DefaultButtonCode(4), mr::DefaultButtonCode(0)};
    input->SampleDevice(3, &pad, nullptr);
    EXPECT_TRUE(input->IsButtonDown(3, 4, 0));
    for (std::uint32_t b = 0; b < 36; ++b)
        EXPECT_FALSE(input->IsButtonPressed(3, b, 0)) << b;

    // Button 32 shares bit 0 with button 0.
    EXPECT_TRUE(input->IsButtonDown(3, 32, 0));

    // Out of range rings neither write nor crash.
    input->SampleDevice(24, &pad, nullptr);
    input->PushEmptySample(99);
    EXPECT_EQ(input->GetSample(24, 0).buttons, 0u);
    EXPECT_FALSE(input->IsButtonPressed(30, 4, 0));

    // A disconnected or absent device leaves a cleared sample.
    pad.connected = false;
    input->SampleDevice(3, &pad, nullptr);
    EXPECT_EQ(input->GetSample(3, 0).buttons, 0u);
    input->SampleInto(3, 9, nullptr);
    EXPECT_EQ(input->GetSample(3, 0).buttons, 0u);
}

TEST(PadInput, SticksMappingsAndEnabledPads)
{
    auto input = std::make_unique<mr::PadInput>();
    FakePad pad;
    PointStick(pad, 0, 100.4f, 0.5f);
    pad.axes[2] = -1.0f; // straight left: 270 degrees
    pad.axes[3] = 0.0f;
    mr::PadMapping mapping;
    mapping.codes[7] = 3;
    pad.held = {3};
    input->SampleDevice(0, &pad, &mapping);
    const mr::PadSample& s = input->GetSample(0, 0);
    EXPECT_EQ(s.sticks[0].angle, 100.0f);
    EXPECT_NEAR(s.sticks[0].magnitude, 0.5f, 1e-5f);
    EXPECT_EQ(input->GetStickAngle(0, 1, 0), 270.0f);
    EXPECT_EQ(input->GetStickAngle(0, 1, 100), 0.0f);
    EXPECT_EQ(s.buttons, 1u << 7);

    input->SetPadEnabled(2, false);
    input->SetPadEnabled(12, false);
    input->SetPadMapping(2, mapping);
    EXPECT_EQ(input->GetPadMapping(2).codes[7], 3);
    const std::uint32_t before = input->rings[2].index;
    input->SamplePad(2);
    EXPECT_EQ(input->rings[2].index, before) << "a disabled pad is not sampled";
    input->SamplePad(1);
    EXPECT_EQ(input->rings[1].index, 1u) << "without a device the ring still advances";
}

TEST(PadInput, DirectionModeTurnsTheLeftStickIntoSectors)
{
    auto input = std::make_unique<mr::PadInput>();
    FakePad pad;
    mr::PadMapping mapping;
    mapping.mode = 1;
    struct Case
    {
        float angle;
        std::uint32_t bits;
    };
    for (const Case& c : {Case{100, 32}, Case{260, 128}, Case{22.5f, 64}, Case{0, 64}, Case{180, 16},
                          Case{315, 192}, Case{45, 96}})
    {
        PointStick(pad, 0, c.angle + 0.2f, 1.0f);
        pad.held.clear();
        input->SampleDevice(0, &pad, &mapping);
        const mr::PadSample& s = input->GetSample(0, 0);
        EXPECT_EQ(s.buttons & 0xF0u, c.bits) << c.angle;
        EXPECT_EQ(s.sticks[0].magnitude, 0.0f) << "the stick becomes buttons";
    }
    // The direction buttons alone point stick 0 at their sector.
    PointStick(pad, 0, 0, 0);
    pad.held = {mr::DefaultButtonCode(5), mr::DefaultButtonCode(7)}; // bits 32 and 128: no sector
    input->SampleDevice(0, &pad, &mapping);
    EXPECT_EQ(input->GetSample(0, 0).sticks[0].magnitude, 0.0f);
    EXPECT_EQ(input->GetSample(0, 0).buttons & 0xF0u, 0u);
    pad.held = {mr::DefaultButtonCode(4), mr::DefaultButtonCode(7)}; // 16 + 128 = 144: 225 degrees
    input->SampleDevice(0, &pad, &mapping);
    EXPECT_EQ(input->GetSample(0, 0).sticks[0].angle, 225.0f);
    EXPECT_EQ(input->GetSample(0, 0).sticks[0].magnitude, 1.0f);
}

class PadInputOnline : public MatchStateFixture
{
protected:
    struct Online : mr::online::Interface
    {
        bool IsOnlineMatch() override { return true; }
    };
    void TearDown() override
    {
        mr::online::SetInterface(nullptr);
        match::ResetLogicFrameRate();
        MatchStateFixture::TearDown();
    }
};

TEST_F(PadInputOnline, TheRestartButtonBlinksAfterALongWait)
{
    match::SetLogicFrameRate(48);
    ASSERT_EQ(match::TicksFor15Seconds(), 720u);
    auto input = std::make_unique<mr::PadInput>();
    FakePad pad;
    Online online;
    struct Case
    {
        std::uint32_t wait;
        std::uint32_t situation;
        bool online;
        bool held;
    };
    for (const Case& c : {Case{780, 3, true, false}, Case{781, 3, true, false}, Case{789, 3, true, false},
                          Case{790, 3, true, true}, Case{799, 3, true, true}, Case{800, 3, true, false},
                          Case{795, 1, true, false}, Case{795, 3, false, false}, Case{0, 3, true, false}})
    {
        mr::online::SetInterface(c.online ? &online : nullptr);
        Info().situation = c.situation;
        Info().progressWords[4] = c.wait;
        Publish();
        input->SampleDevice(0, &pad, nullptr);
        EXPECT_EQ(input->IsButtonDown(0, 13, 0), c.held) << c.wait << " " << c.situation << " " << c.online;
    }
}
} // namespace
} // namespace match_test
