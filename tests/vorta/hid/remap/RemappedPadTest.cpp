#include "vorta/hid/remap/RemappedPad.h"

#include "FakeDevices.h"

#include <gtest/gtest.h>

namespace
{
namespace vh = vorta::hid;
using hidtest::Bit;
using hidtest::FakeHid;
using hidtest::kCentred;
using hidtest::kPi;
using hidtest::MakeFake;
using vorta::RefPtr;

class RemapTest : public ::testing::Test
{
protected:
    RefPtr<vh::ShuffledHid> Remap(FakeHid* source, std::vector<vh::RemapEntry> entries)
    {
        vh::RemapParams params;
        params.entries = std::move(entries);
        RefPtr<vh::ShuffledHid> pad;
        EXPECT_EQ(vh::CreateRemappedPad(&pad, params, source), 0u);
        return pad;
    }
    void Tick(vh::Hid& pad)
    {
        m_frames.Next();
        pad.Update();
    }

    hidtest::FrameDriver m_frames;
};

TEST_F(RemapTest, ConversionTableCells)
{
    struct Case
    {
        std::uint8_t src, dst;
        float in, out;
    };
    const Case cases[] = {
        {vh::kControlButton, vh::kControlAxis, 0.0f, -1.0f},
        {vh::kControlButton, vh::kControlAxis, 1.0f, 1.0f},
        {vh::kControlAxis, vh::kControlButton, 0.5f, 0.75f},
        {vh::kControlAxisNeg, vh::kControlButton, -0.4f, 0.4f},
        {vh::kControlAxisNeg, vh::kControlButton, 0.7f, 0.0f},
        {vh::kControlAxisInv, vh::kControlAxis, 0.3f, -0.3f},
        {vh::kControlAxisPosInv, vh::kControlAxisNegInv, 0.25f, -0.25f},
        {vh::kControlAxis, vh::kControlAxisNeg, 1.0f, -1.0f},
        {vh::kControlDirLeft, vh::kControlDirRight, -1.0f, 1.0f},
        {vh::kControlAxisNegInv, vh::kControlAxisInv, -1.0f, 1.0f},
        {vh::kControlAnalog, vh::kControlAxisPos, 2.0f, 1.0f}, // clamped to the source's range
    };
    for (const Case& c : cases)
    {
        const vh::ControlConversion conv = vh::GetControlConversion(c.src, c.dst);
        const float v = std::clamp(c.in, conv.min, conv.max) * conv.scale + conv.offset;
        EXPECT_FLOAT_EQ(v, c.out) << int(c.src) << "->" << int(c.dst) << " at " << c.in;
    }
}

TEST_F(RemapTest, CountsFollowTheHighestDestinationsAndBadEntriesAreDropped)
{
    RefPtr<FakeHid> source = MakeFake(8, 2, 4, 1);
    source->SetIdentity(9);
    RefPtr<vh::ShuffledHid> pad = Remap(source.Get(), {{0, 0, 0, 4},
                                                       {2, 1, 3, 2},
                                                       {12, 0, 8, 1},
                                                       {16, 0, 0, 30},   // read from a condition
                                                       {0x80, 0, 0, 40}, // marked: another layer's
                                                       {0, 0, 16, 6}});
    ASSERT_TRUE(pad);
    const vh::HidDescriptor* d = pad->GetDescriptor();
    EXPECT_EQ(d->buttons, 7);
    EXPECT_EQ(d->analogs, 0);
    EXPECT_EQ(d->axes, 3);
    EXPECT_EQ(d->directions, 2);
    EXPECT_EQ(d->deviceClass, vh::kClassPad);
    EXPECT_EQ(d->identity, source->GetDescriptor()->identity);
    EXPECT_FLOAT_EQ(pad->GetState()->directions[1], kCentred);

    RefPtr<vh::ShuffledHid> none;
    EXPECT_EQ(vh::CreateRemappedPad(&none, {}, nullptr), vh::kHidBadArgument);
    EXPECT_EQ(vh::CreateRemappedPad(nullptr, {}, source.Get()), vh::kHidBadArgument);
    EXPECT_EQ(source->RefCount(), 1); // the remapped pad holds it
}

TEST_F(RemapTest, CountsThatWouldPassTheirWidthAreNeverWrapped)
{
    RefPtr<FakeHid> source = MakeFake(8, 2, 4, 1);
    // Destination index 255 of an analog, an axis or a direction would need a count of 256.
    RefPtr<vh::ShuffledHid> pad = Remap(source.Get(), {{1, 0, 1, 255},
                                                       {1, 1, 1, 3},
                                                       {2, 0, 2, 255},
                                                       {8, 0, 8, 255},
                                                       {0, 0, 0, 255}}); // buttons count in 16 bits
    ASSERT_TRUE(pad);
    const vh::HidDescriptor* d = pad->GetDescriptor();
    EXPECT_EQ(d->analogs, 4);
    EXPECT_EQ(d->axes, 0);
    EXPECT_EQ(d->directions, 0);
    EXPECT_EQ(d->buttons, 256);
}

TEST_F(RemapTest, ButtonFromAxisHalfNeedsTheThreshold)
{
    RefPtr<FakeHid> source = MakeFake(4, 0, 4, 0);
    RefPtr<vh::ShuffledHid> pad = Remap(source.Get(), {{vh::kControlAxisPos, 2, vh::kControlButton, 4}});
    for (const auto& [axis, down] : {std::pair{0.3f, false}, {0.5f, false}, {0.6f, true}, {-0.9f, false}})
    {
        source->SetAxis(2, axis);
        Tick(*pad);
        EXPECT_EQ(Bit(*pad, 4), down) << axis;
    }
}

TEST_F(RemapTest, AxesAddUpAndClamp)
{
    RefPtr<FakeHid> source = MakeFake(4, 0, 2, 0);
    RefPtr<vh::ShuffledHid> pad = Remap(source.Get(), {{vh::kControlAxis, 0, vh::kControlAxis, 0},
                                                       {vh::kControlButton, 0, vh::kControlAxis, 0}});
    source->SetAxis(0, 0.5f);
    Tick(*pad);
    EXPECT_FLOAT_EQ(pad->GetState()->axes[0], -0.5f);
    source->SetButton(0, true);
    Tick(*pad);
    EXPECT_FLOAT_EQ(pad->GetState()->axes[0], 1.0f);
    // Only the view's own fields are shown.
    EXPECT_EQ(pad->GetState()->rawAxes, nullptr);
}

TEST_F(RemapTest, DirectionFromPovHalves)
{
    RefPtr<FakeHid> source = MakeFake(0, 0, 0, 1);
    RefPtr<vh::ShuffledHid> pad = Remap(source.Get(), {{vh::kControlDirUp, 0, vh::kControlDirUp, 0},
                                                       {vh::kControlDirDown, 0, vh::kControlDirDown, 0},
                                                       {vh::kControlDirLeft, 0, vh::kControlDirLeft, 0},
                                                       {vh::kControlDirRight, 0, vh::kControlDirRight, 0}});
    struct Case
    {
        float in, out;
    };
    for (const Case c :
         {Case{kPi / 2, kPi / 2}, {kPi, kPi}, {3 * kPi / 2, 3 * kPi / 2}, {0.0f, 0.0f}, {kCentred, kCentred}})
    {
        source->SetDirection(0, c.in);
        Tick(*pad);
        EXPECT_NEAR(pad->GetState()->directions[0], c.out, 1e-5f) << c.in;
    }
}

TEST_F(RemapTest, AnalogKeepsTheStrongestFeed)
{
    RefPtr<FakeHid> source = MakeFake(2, 2, 0, 0);
    RefPtr<vh::ShuffledHid> pad = Remap(source.Get(), {{vh::kControlAnalog, 0, vh::kControlAnalog, 0},
                                                       {vh::kControlButton, 1, vh::kControlAnalog, 0}});
    source->SetAnalog(0, 0.4f);
    Tick(*pad);
    EXPECT_FLOAT_EQ(pad->GetState()->analogs[0], 0.4f);
    source->SetButton(1, true);
    Tick(*pad);
    EXPECT_FLOAT_EQ(pad->GetState()->analogs[0], 1.0f);
}

TEST_F(RemapTest, FailedConditionSkipsItsRunAndOneAction)
{
    RefPtr<FakeHid> source = MakeFake(8, 0, 0, 0);
    // &<-B0 &<-B1 B2<-B2 B3<-B3: with B0 or B1 up the B2 entry is skipped, B3 always applies.
    RefPtr<vh::ShuffledHid> pad =
        Remap(source.Get(), {{0, 0, 16, 0}, {0, 1, 16, 0}, {0, 2, 0, 2}, {0, 3, 0, 3}});
    source->SetButton(2, true);
    source->SetButton(3, true);
    struct Case
    {
        bool b0, b1, out2;
    };
    for (const Case c : {Case{false, false, false}, {true, false, false}, {true, true, true}})
    {
        source->SetButton(0, c.b0);
        source->SetButton(1, c.b1);
        Tick(*pad);
        EXPECT_EQ(Bit(*pad, 2), c.out2) << c.b0 << c.b1;
        EXPECT_TRUE(Bit(*pad, 3));
    }
}

TEST_F(RemapTest, UnpluggedSourceGivesAnEmptyStateAndCharactersPassThrough)
{
    RefPtr<FakeHid> source = MakeFake(2, 0, 1, 1);
    RefPtr<vh::ShuffledHid> pad = Remap(source.Get(), {{0, 0, 0, 0}, {2, 0, 2, 0}, {8, 0, 8, 0}});
    source->SetButton(0, true);
    source->SetAxis(0, 0.7f);
    source->SetDirection(0, kPi / 2);
    source->SetChars({'a', 'b'});
    Tick(*pad);
    EXPECT_TRUE(Bit(*pad, 0));
    EXPECT_EQ(pad->GetState()->charCount, 2u);
    EXPECT_EQ(pad->GetState()->chars[1], static_cast<std::uint32_t>('b'));
    pad->Update(); // same frame: nothing read again
    EXPECT_EQ(source->updates, 1);

    source->connected = false;
    Tick(*pad);
    EXPECT_FALSE(pad->IsConnected());
    EXPECT_FALSE(Bit(*pad, 0));
    EXPECT_FLOAT_EQ(pad->GetState()->axes[0], 0.0f);
    EXPECT_FLOAT_EQ(pad->GetState()->directions[0], kCentred);
    EXPECT_EQ(pad->GetState()->charCount, 0u);
}

TEST_F(RemapTest, IndexBeyondTheSourceReadsZero)
{
    RefPtr<FakeHid> source = MakeFake(1, 0, 1, 0);
    source->SetButton(0, true);
    RefPtr<vh::ShuffledHid> pad = Remap(source.Get(), {{0, 5, 2, 0}, {2, 9, 0, 0}, {8, 3, 0, 1}});
    Tick(*pad);
    EXPECT_FLOAT_EQ(pad->GetState()->axes[0], -1.0f); // a released button
    EXPECT_FALSE(Bit(*pad, 0));                       // an axis at 0 is 0.5, not above it
    EXPECT_FALSE(Bit(*pad, 1));
}

class MergeTest : public RemapTest
{
protected:
    RefPtr<vh::MergedHid> Merge(std::uint16_t buttons, std::uint8_t analogs, std::uint8_t axes,
                                std::uint8_t dirs)
    {
        RefPtr<vh::MergedHid> pad;
        EXPECT_EQ(vh::CreateMergedPad(&pad, {buttons, analogs, axes, dirs, 0}), 0u);
        return pad;
    }
};

TEST_F(MergeTest, CombinesButtonsAnalogsAxesDirectionsAndCharacters)
{
    RefPtr<FakeHid> a = MakeFake(40, 2, 2, 2);
    RefPtr<FakeHid> b = MakeFake(8, 2, 2, 2);
    RefPtr<vh::MergedHid> merged = Merge(40, 2, 2, 2);
    merged->Add(a.Get());
    merged->Add(b.Get());
    a->SetButton(35, true);
    b->SetButton(2, true);
    a->SetAnalog(0, 0.2f);
    b->SetAnalog(0, 0.6f);
    a->SetAxis(0, 0.7f);
    b->SetAxis(0, 0.6f);
    a->SetAxis(1, 0.2f);
    b->SetAxis(1, -0.5f);
    b->SetDirection(0, 1.0f);
    a->SetDirection(1, 2.0f);
    b->SetDirection(1, 3.0f);
    a->SetChars({'1', '2', '3'});
    b->SetChars({'4', '5'});
    Tick(*merged);
    EXPECT_TRUE(Bit(*merged, 35));
    EXPECT_TRUE(Bit(*merged, 2));
    EXPECT_FLOAT_EQ(merged->GetState()->analogs[0], 0.6f);
    EXPECT_FLOAT_EQ(merged->GetState()->axes[0], 1.0f);
    EXPECT_FLOAT_EQ(merged->GetState()->axes[1], -0.3f);
    EXPECT_FLOAT_EQ(merged->GetState()->directions[0], 1.0f);
    EXPECT_FLOAT_EQ(merged->GetState()->directions[1], 2.0f);
    EXPECT_EQ(merged->GetState()->charCount, 4u);
    EXPECT_EQ(merged->GetState()->chars[3], static_cast<std::uint32_t>('4'));
    EXPECT_TRUE(merged->IsConnected());
    EXPECT_TRUE(merged->AllConnected());
    ASSERT_NE(merged->GetOutputInfo(1), nullptr);
    const float out = 0.5f;
    merged->SetOutputs(&out, 1);
    EXPECT_FLOAT_EQ(a->lastOutput, 0.5f);
}

TEST_F(MergeTest, UnpluggedSourceIsSkippedAndTheListEdits)
{
    RefPtr<FakeHid> a = MakeFake(4, 0, 0, 0);
    RefPtr<FakeHid> b = MakeFake(4, 0, 0, 0);
    RefPtr<FakeHid> c = MakeFake(4, 0, 0, 0);
    RefPtr<vh::MergedHid> merged = Merge(4, 0, 0, 0);
    EXPECT_FALSE(merged->IsConnected());
    merged->Add(a.Get());
    merged->Add(b.Get());
    a->SetButton(0, true);
    b->SetButton(1, true);
    a->connected = false;
    Tick(*merged);
    EXPECT_TRUE(merged->IsConnected());
    EXPECT_FALSE(merged->AllConnected());
    EXPECT_FALSE(Bit(*merged, 0));
    EXPECT_TRUE(Bit(*merged, 1));

    merged->Replace(b.Get(), c.Get());
    EXPECT_EQ(b->RefCount(), 0);
    EXPECT_EQ(c->RefCount(), 1);
    merged->Replace(nullptr, b.Get());
    merged->Remove(a.Get());
    EXPECT_EQ(merged->GetSourceCount(), 1u);
    EXPECT_EQ(a->RefCount(), 0);
    Tick(*merged);
    EXPECT_TRUE(merged->AllConnected());
    EXPECT_FALSE(Bit(*merged, 1));
    merged->Clear();
    EXPECT_EQ(c->RefCount(), 0);
    Tick(*merged);
    EXPECT_FALSE(merged->IsConnected());
    EXPECT_EQ(merged->GetOutputInfo(1), nullptr);
    EXPECT_EQ(vh::CreateMergedPad(nullptr, {}), vh::kHidBadArgument);
}
} // namespace
