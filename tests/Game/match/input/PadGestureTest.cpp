#include "Game/match/input/PadGesture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
namespace mr = match::registry;
using match::PadGesture;
using match::PadGestureContext;
using match::PadGestureReader;
using match::PadGestureStep;

mr::PadSample Buttons(std::uint32_t word)
{
    mr::PadSample s;
    s.buttons = word;
    return s;
}

mr::PadSample Stick(float angle, float magnitude)
{
    mr::PadSample s;
    s.sticks[0] = {angle, magnitude};
    return s;
}

// A history ring written oldest first, starting at a ring index near the wrap so that every
// gesture reads across it.
struct History
{
    explicit History(std::uint32_t startIndex = 97) { ring->index = startIndex; }

    History& Push(const mr::PadSample& s, std::uint32_t times = 1)
    {
        for (std::uint32_t i = 0; i < times; ++i)
        {
            ring->index = (ring->index + 1) % mr::PadInput::kSamples;
            ring->samples[ring->index] = s;
        }
        return *this;
    }
    PadGestureReader Reader() const { return PadGestureReader(*ring); }

    std::unique_ptr<mr::PadInput::Ring> ring = std::make_unique<mr::PadInput::Ring>();
};

PadGestureStep ButtonStep(std::uint32_t mask, std::uint8_t kind, std::uint8_t minimum, std::uint8_t maximum)
{
    return {mask, kind, minimum, maximum};
}

PadGestureStep StickStep(std::uint8_t kind, std::uint8_t minimum, std::uint8_t maximum, float offset = 0.0f,
                         float windowStart = 0.0f, float windowEnd = 0.0f, float threshold = 0.8f)
{
    PadGestureStep step{0, kind, minimum, maximum};
    step.stickStep = 1;
    step.offset = offset;
    step.windowStart = windowStart;
    step.windowEnd = windowEnd;
    step.threshold = threshold;
    return step;
}

std::int32_t MatchOne(const History& h, const PadGestureStep& step, std::int32_t age = 0,
                 const PadGestureContext& context = {})
{
    return PadGesture::Match(h.Reader(), age, &step, 1, context).age;
}

TEST(PadGesture, ButtonHoldCountsAgainstItsRange)
{
    History h;
    h.Push(Buttons(0), 10).Push(Buttons(0b110), 5).Push(Buttons(0b100));
    struct Case
    {
        std::uint32_t mask;
        std::uint8_t flags, minimum, maximum;
        std::int32_t start, age;
    };
    for (const Case& c : {Case{0b100, 0, 1, 0, 0, 6}, // maximum 0 reads as 100
                          Case{0b100, 0, 7, 255, 0, -1}, Case{0b100, 0, 6, 255, 0, 6}, Case{0b100, 0, 1, 5, 0, -1},
                          Case{0b110, 0, 1, 0, 0, -1}, // every bit: the newest frame lacks bit 1
                          Case{0b110, 0, 1, 0, 1, 6}, Case{0b011, 1, 1, 0, 1, 6}, // any bit
                          Case{0b001, 0, 1, 0, 0, -1}})
    {
        PadGestureStep step = ButtonStep(c.mask, 0, c.minimum, c.maximum);
        step.flags = c.flags;
        EXPECT_EQ(MatchOne(h, step, c.start), c.age) << c.mask << " " << int(c.minimum) << ".." << int(c.maximum);
    }
    // A hold that runs into the limit cannot be counted.
    History all;
    all.Push(Buttons(1), 100);
    EXPECT_EQ(MatchOne(all, ButtonStep(1, 0, 1, 255)), -1);
}

TEST(PadGesture, EdgesGapsAndNoDataFrames)
{
    History h;
    h.Push(Buttons(0), 5).Push(Buttons(1), 4).Push(Buttons(0), 3);
    // Ages: 0..2 up, 3..6 held, 7.. up. Release edge at 2, press edge at 6.
    EXPECT_EQ(MatchOne(h, ButtonStep(1, 2, 0, 255)), 3) << "release: f + 1";
    EXPECT_EQ(MatchOne(h, ButtonStep(1, 5, 2, 2)), 2) << "release at";
    EXPECT_EQ(MatchOne(h, ButtonStep(1, 5, 3, 3)), -1) << "the first release is at 2";
    EXPECT_EQ(MatchOne(h, ButtonStep(1, 1, 0, 255)), 7);
    EXPECT_EQ(MatchOne(h, ButtonStep(1, 4, 0, 6)), 6);
    EXPECT_EQ(MatchOne(h, ButtonStep(1, 4, 0, 5)), -1);
    EXPECT_EQ(MatchOne(h, ButtonStep(1, 3, 3, 3)), 3) << "gap";
    EXPECT_EQ(MatchOne(h, ButtonStep(1, 3, 0, 2)), -1);

    // An older frame without data is never the low side of an edge.
    History none;
    none.Push(Buttons(0), 5).Push(Buttons(0x80000000u)).Push(Buttons(1));
    EXPECT_EQ(MatchOne(none, ButtonStep(1, 1, 0, 255)), -1);
    // Bad kinds: button kind 6 and kinds past the tables never match.
    EXPECT_EQ(MatchOne(h, ButtonStep(1, 6, 0, 255)), -1);
    EXPECT_EQ(MatchOne(h, ButtonStep(1, 12, 0, 255)), -1);
}

TEST(PadGesture, TapsAndMultiplePresses)
{
    struct Case
    {
        std::uint32_t held, up;
        bool tap;
    };
    for (const Case& c : {Case{5, 3, true}, Case{5, 2, false}, Case{5, 4, false}, Case{11, 3, false},
                          Case{2, 3, true}, Case{1, 3, false}})
    {
        History h;
        h.Push(Buttons(0), 20).Push(Buttons(1u << 9), c.held).Push(Buttons(0), c.up);
        EXPECT_EQ(h.Reader().IsTap(9, 2, 10, 3, 0), c.tap) << c.held << " held, " << c.up << " up";
    }

    // Presses (newest first) at ages 1, 5 and 9.
    History h;
    h.Push(Buttons(0), 20);
    for (int i = 0; i < 3; ++i)
        h.Push(Buttons(4), 2).Push(Buttons(0), 2);
    h.Push(Buttons(4), 2);
    // Ages: 0..1 held, press edge at 1; 2..3 up; 4..5 held, edge at 5; edges at 9, 13.
    const PadGestureReader r = h.Reader();
    EXPECT_TRUE(r.IsMultiPress(2, 2, 3, 1, false, 0));
    EXPECT_FALSE(r.IsMultiPress(2, 2, 3, 0, false, 0)) << "the newest press is at age 1";
    EXPECT_FALSE(r.IsMultiPress(2, 2, 2, 1, false, 0)) << "presses are 4 frames apart";
    EXPECT_TRUE(r.IsMultiPress(2, 4, 3, 1, false, 0));
    EXPECT_FALSE(r.IsMultiPress(2, 3, 3, 1, true, 0)) << "a fourth press lies within the gap";
    EXPECT_TRUE(r.IsMultiPress(2, 4, 3, 1, true, 0));
    EXPECT_FALSE(r.IsMultiPress(2, 5, 3, 1, false, 0));
}

TEST(PadGesture, StickDirectionWindowsAndTheMirror)
{
    PadGestureContext plain;
    PadGestureContext mirrored;
    mirrored.mirror = 1;
    const PadGestureStep step = StickStep(3, 0, 255, 0.0f, 30.0f, 90.0f);
    struct Case
    {
        float heading;
        bool plain, mirrored;
    };
    for (const Case& c : {Case{60, true, false}, Case{300, false, true}, Case{29, false, false},
                          Case{91, false, false}, Case{270, false, true}, Case{90, true, false}})
    {
        History h;
        h.Push(Stick(c.heading, 1.0f), 3);
        EXPECT_EQ(MatchOne(h, step, 0, plain) == 0, c.plain) << c.heading;
        EXPECT_EQ(MatchOne(h, step, 0, mirrored) == 0, c.mirrored) << c.heading;
    }
    // Offsets turn with the mirror; the second base angle and the absolute flag.
    PadGestureStep offset = StickStep(0, 1, 0, 90.0f);
    PadGestureContext based;
    based.baseA = 10.0f;
    based.baseB = 200.0f;
    EXPECT_EQ(PadGesture::ReferenceAngle(offset, based), 100.0f);
    based.mirror = 1;
    EXPECT_EQ(PadGesture::ReferenceAngle(offset, based), 280.0f);
    offset.flags = PadGestureStep::kSecondBase | PadGestureStep::kAbsolute;
    EXPECT_EQ(PadGesture::ReferenceAngle(offset, based), 200.0f);
}

TEST(PadGesture, StickMatchers)
{
    History h;
    h.Push(Stick(0, 0), 10).Push(Stick(90, 1), 4).Push(Stick(92, 1), 2).Push(Stick(90, 0.1f), 2);
    // Ages: 0..1 released (heading 90), 2..3 at 92, 4..7 at 90, 8.. neutral.
    const PadGestureStep right = StickStep(0, 1, 0, 90.0f);
    float heading = -1.0f;
    EXPECT_EQ(PadGesture::MatchStickHold(h.Reader(), right, 2, {}, heading), 7)
        << "the last pushed frame has nothing pushed behind it";
    EXPECT_EQ(heading, 92.0f);
    const PadGestureStep windowed = StickStep(0, 1, 0, 0.0f, 80.0f, 100.0f);
    EXPECT_EQ(MatchOne(h, windowed, 2), 7) << "later frames within 4 degrees of the first";
    EXPECT_EQ(MatchOne(h, StickStep(0, 1, 0, 0.0f, 80.0f, 91.0f), 2), -1) << "92 lies outside the window";
    EXPECT_EQ(MatchOne(h, StickStep(2, 0, 0, 90.0f), 1), 2) << "release edge at 1";
    EXPECT_EQ(MatchOne(h, StickStep(2, 0, 0, 270.0f), 1), -1) << "released from the wrong side";
    EXPECT_EQ(MatchOne(h, StickStep(1, 0, 0, 90.0f), 7), 8) << "push edge at 7";
    EXPECT_EQ(MatchOne(h, StickStep(3, 2, 2, 90.0f)), 0) << "held from age 2, nothing consumed";
    EXPECT_EQ(MatchOne(h, StickStep(3, 0, 1, 90.0f)), -1);
    EXPECT_EQ(MatchOne(h, StickStep(4, 7, 7, 90.0f)), 0);
    EXPECT_EQ(MatchOne(h, StickStep(5, 3, 255, 90.0f)), -1) << "released 1 frame back";
    EXPECT_EQ(MatchOne(h, StickStep(5, 0, 1, 90.0f)), 0) << "the release is at least max frames back";

    History empty;
    EXPECT_EQ(MatchOne(empty, StickStep(5, 0, 10)), 0) << "no release in an empty history";
    EXPECT_EQ(MatchOne(empty, StickStep(1, 0, 0)), -1);
    EXPECT_EQ(h.Reader().GetStickMagnitude(0, 4), 1.0f);
    EXPECT_EQ(h.Reader().GetStickMagnitude(0, 100), 0.0f);
    EXPECT_FLOAT_EQ(h.Reader().GetStickMagnitudeChange(0, 1), -0.9f);
    EXPECT_EQ(h.Reader().GetStickMagnitudeChange(0, 99), 0.0f);
    EXPECT_EQ(h.Reader().CountHeldInDirection(0, 90.0f, 5.0f, 0.5f, 2), 5);
    EXPECT_EQ(h.Reader().CountHeldInDirection(0, 90.0f, 1.0f, 0.5f, 2), 0);
}

TEST(PadGesture, FlicksAndNeutralReturns)
{
    // Pushed at 180, flicked across to 0 and let go.
    History flick;
    flick.Push(Stick(0, 0), 5).Push(Stick(180, 1), 3).Push(Stick(0, 1), 2).Push(Stick(0, 0), 1);
    const PadGestureStep toward = StickStep(6, 0, 10, 0.0f);
    float heading = -1.0f;
    // Ages: 0 let go, 1..2 at 0, 3..5 at 180: the frame pointing away is 3.
    EXPECT_EQ(PadGesture::MatchStickFlick(flick.Reader(), toward, 0, {}, heading), 4);
    EXPECT_EQ(heading, 0.0f);
    EXPECT_EQ(MatchOne(flick, StickStep(6, 0, 1, 0.0f)), -1) << "the turn lies beyond max frames";

    // A sideways swing between 30 and 150 degrees away spoils it.
    History sideways;
    sideways.Push(Stick(0, 0), 5).Push(Stick(90, 1), 3).Push(Stick(0, 1), 2).Push(Stick(0, 0), 1);
    EXPECT_EQ(MatchOne(sideways, toward), -1);
    // Pushed straight from neutral: the push edge ends it.
    History straight;
    straight.Push(Stick(0, 0), 5).Push(Stick(0, 1), 2).Push(Stick(0, 0), 1);
    EXPECT_EQ(MatchOne(straight, toward), 3);

    // Back to exactly 0 at age 5 from a pushed frame behind it.
    History dip;
    dip.Push(Stick(0, 0), 2).Push(Stick(45, 1), 10).Push(Stick(0, 0)).Push(Stick(45, 0.5f), 5);
    EXPECT_EQ(MatchOne(dip, StickStep(7, 0, 4)), 0);
    EXPECT_EQ(MatchOne(dip, StickStep(7, 0, 5)), -1);
    EXPECT_EQ(MatchOne(dip, StickStep(7, 0, 200)), -1) << "runs into the limit";
}

// A quarter-turn rotation gesture: start pointing at the base angle, then turn one way.
struct Rotation
{
    PadGestureStep steps[2];
    Rotation(std::uint8_t kind, float endOffset)
    {
        steps[0] = StickStep(8, 0, 0); // start step: ahead
        steps[1] = StickStep(kind, 0, 20, endOffset);
    }
};

TEST(PadGesture, RotationsTurnThroughTheirTargets)
{
    auto turn = [](std::initializer_list<float> headings, float lastMagnitude)
    {
        History h;
        h.Push(Stick(0, 0), 3);
        for (float a : headings)
            h.Push(Stick(a, 1.0f), 2);
        h.Push(Stick(*(headings.end() - 1), lastMagnitude)).Push(Stick(0, 0));
        return h;
    };
    const Rotation clockwise(9, 180.0f);
    PadGesture gesture;
    gesture.count = 2;
    gesture.steps[0] = clockwise.steps[0];
    gesture.steps[1] = clockwise.steps[1];
    float heading = -1.0f;

    const History half = turn({0, 45, 90, 135, 180}, 0.3f);
    EXPECT_TRUE(half.Reader().MatchGesture(gesture, &heading, false, 0.0f, -1, 0.0f));
    EXPECT_EQ(heading, 180.0f) << "the end heading";
    const PadGestureStep buffer[2] = {clockwise.steps[1], clockwise.steps[0]};
    const PadGesture::RotationStart start = PadGesture::FindRotationStart(half.Reader(), buffer, 2, 0, {});
    EXPECT_EQ(start.age, 11);
    EXPECT_EQ(start.endHeading, 180.0f);
    EXPECT_FALSE(start.halfCircle);

    EXPECT_FALSE(turn({0, 45, 90}, 0.3f).Reader().MatchGesture(gesture, &heading, false, 0.0f, -1, 0.0f))
        << "stopped a quarter short";
    EXPECT_FALSE(turn({0, 315, 270, 225, 180}, 0.3f).Reader().MatchGesture(gesture, &heading, false, 0.0f, -1, 0.0f))
        << "turned the other way";
    EXPECT_TRUE(turn({0, 315, 270, 225, 180}, 0.3f).Reader().MatchGesture(gesture, &heading, true, 0.0f, -1, 0.0f))
        << "mirrored, the other way is right";
    EXPECT_FALSE(turn({90, 135, 180, 225, 270}, 0.3f).Reader().MatchGesture(gesture, &heading, false, 0.0f, -1, 0.0f))
        << "started off the start direction";
    EXPECT_FALSE(turn({0, 45, 90, 135, 180}, 1.0f).Reader().MatchGesture(gesture, &heading, false, 0.0f, -1, 0.0f))
        << "never let go and nothing recorded before";

    const Rotation anticlockwise(10, 180.0f);
    gesture.steps[1] = anticlockwise.steps[1];
    EXPECT_TRUE(turn({0, 315, 270, 225, 180}, 0.3f).Reader().MatchGesture(gesture, &heading, false, 0.0f, -1, 0.0f));
}

TEST(PadGesture, SequencesAcrossTheRingWrapAndTheLimit)
{
    // Button 1 tapped, then the stick pushed right: read last step first.
    PadGesture gesture;
    gesture.count = 2;
    gesture.steps[0] = ButtonStep(2, 1, 0, 255);
    gesture.steps[1] = StickStep(1, 0, 0, 90.0f);
    for (std::uint32_t startIndex : {0u, 50u, 97u, 99u})
    {
        History h(startIndex);
        h.Push(Buttons(0), 4).Push(Buttons(2), 2);
        mr::PadSample push = Stick(90, 1);
        h.Push(Stick(0, 0), 1).Push(push, 1);
        float heading = -1.0f;
        EXPECT_TRUE(h.Reader().MatchGesture(gesture, &heading, false, 0.0f, -1, 0.0f)) << startIndex;
        EXPECT_EQ(heading, 90.0f);
        EXPECT_FALSE(h.Reader().MatchGesture(gesture, &heading, false, 0.0f, 3, 0.0f))
            << "the press lies beyond a limit of 3";
        EXPECT_EQ(heading, -1.0f);
    }
    // A step count past the gesture's room is read as the room, never beyond it.
    gesture.count = 1000;
    History h;
    EXPECT_FALSE(h.Reader().MatchGesture(gesture, nullptr, false, 0.0f, -1, 0.0f));
}
} // namespace
