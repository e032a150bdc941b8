#include "Game/match/input/PadGesture.h"

#include "Game/match/math/MatchMath.h"

#include <cmath>

namespace match
{
namespace
{
using Reader = PadGestureReader;
using Step = PadGestureStep;
using Context = PadGestureContext;

constexpr std::int32_t kRingFrames = static_cast<std::int32_t>(registry::PadInput::kSamples);
constexpr float kRotationPush = 0.7f;
constexpr float kDirectionSlack = 22.5f;
constexpr std::uint32_t kRotationBuffer = 10;

// Signed difference folded into (-180, 180].
float Fold(float d)
{
    while (d > 180.0f)
        d -= 360.0f;
    while (d <= -180.0f)
        d += 360.0f;
    return d;
}

float AbsDiff(float a, float b)
{
    return std::fabs(Fold(a - b));
}

std::int32_t Limit(const Context& context)
{
    return context.limit < 0 || context.limit > kRingFrames ? kRingFrames : context.limit;
}

// Frames at age limit - 1 and older are out of reach.
bool Readable(std::int32_t age, const Context& context)
{
    return age >= 0 && age < Limit(context) - 1;
}

bool Within(std::int32_t n, const Step& step, bool zeroIsHundred)
{
    if (n < step.minimum)
        return false;
    if (step.maximum == Step::kNoMaximum)
        return true;
    const std::int32_t maximum = step.maximum == 0 && zeroIsHundred ? kRingFrames : step.maximum;
    return n <= maximum;
}

bool Beyond(std::int32_t n, const Step& step, bool zeroIsHundred)
{
    if (step.maximum == Step::kNoMaximum)
        return false;
    const std::int32_t maximum = step.maximum == 0 && zeroIsHundred ? kRingFrames : step.maximum;
    return n > maximum;
}

bool ButtonTest(std::uint32_t word, const Step& step)
{
    return (step.flags & Step::kAnyBit) != 0 ? PadGesture::AnyBit(word, step.maskOrStick)
                                             : PadGesture::AllBits(word, step.maskOrStick);
}

// The window test around a reference heading; `absoluteWidth` lets a reversed window keep its width.
bool InWindow(float heading, float reference, const Step& step, const Context& context, bool absoluteWidth)
{
    if (step.windowStart == 0.0f && step.windowEnd == 0.0f)
        return AbsDiff(heading, reference) <= kDirectionSlack;
    float width = step.windowEnd - step.windowStart;
    if (absoluteWidth)
        width = std::fabs(width);
    const float half = width / 2.0f;
    const float centre =
        math::WrapHeading((context.mirror != 0 ? -step.windowEnd : step.windowStart) + reference + half);
    return AbsDiff(heading, centre) <= half;
}

bool DirectionTest(float heading, const Step& step, const Context& context, bool absoluteWidth = false)
{
    return InWindow(heading, PadGesture::ReferenceAngle(step, context), step, context, absoluteWidth);
}

std::uint32_t StickOf(const Step& step)
{
    return step.maskOrStick != 0 ? 1u : 0u;
}

float Magnitude(const Reader& history, const Step& step, std::int32_t age)
{
    return history.Frame(age).sticks[StickOf(step)].magnitude;
}

float Heading(const Reader& history, const Step& step, std::int32_t age)
{
    return history.Frame(age).sticks[StickOf(step)].angle;
}

// Press (rising) or release (falling) edge at f: new and old words, the old one holding data.
bool ButtonEdge(const Reader& history, const Step& step, std::int32_t f, bool rising)
{
    const std::uint32_t newer = history.Frame(f).buttons;
    const std::uint32_t older = history.Frame(f + 1).buttons;
    if ((older & registry::PadSample::kNoData) != 0)
        return false;
    return ButtonTest(rising ? newer & ~older : older & ~newer, step);
}

// The first edge at f >= age, f - age within the step's range: f, else -1.
std::int32_t FindButtonEdge(const Reader& history, const Step& step, std::int32_t age, const Context& context,
                            bool rising)
{
    for (std::int32_t f = age; Readable(f + 1, context); ++f)
    {
        if (Beyond(f - age, step, false))
            return -1;
        if (ButtonEdge(history, step, f, rising))
            return Within(f - age, step, false) ? f : -1;
    }
    return -1;
}

bool Above(const Reader& history, const Step& step, std::int32_t f, float threshold)
{
    return Magnitude(history, step, f) > threshold;
}

bool PushEdge(const Reader& history, const Step& step, std::int32_t f)
{
    return Above(history, step, f, step.threshold) && !Above(history, step, f + 1, step.threshold);
}

bool ReleaseEdge(const Reader& history, const Step& step, std::int32_t f)
{
    return !Above(history, step, f, step.threshold) && Above(history, step, f + 1, step.threshold);
}

// The first frame f >= age of the kind asked whose heading passes, f - age within the step's
// range: nothing consumed (age), the heading at f; else -1.
template <class Test>
std::int32_t FindStickFrame(const Reader& history, const Step& step, std::int32_t age, const Context& context,
                            float& heading, Test test)
{
    for (std::int32_t f = age; Readable(f + 1, context); ++f)
    {
        if (Beyond(f - age, step, false))
            return -1;
        if (test(history, step, f) && DirectionTest(Heading(history, step, f), step, context))
        {
            if (!Within(f - age, step, false))
                return -1;
            heading = Heading(history, step, f);
            return age;
        }
    }
    return -1;
}
} // namespace

const registry::PadSample& PadGestureReader::Frame(std::int32_t age) const
{
    const std::int32_t back = ((age % kRingFrames) + kRingFrames) % kRingFrames;
    const std::int32_t index = static_cast<std::int32_t>(m_ring->index % registry::PadInput::kSamples);
    return m_ring->samples[(index - back + kRingFrames) % kRingFrames];
}

float PadGestureReader::GetStickMagnitude(std::uint32_t stick, std::int32_t age) const
{
    if (age < 0 || age >= kRingFrames)
        return 0.0f;
    return Frame(age).sticks[stick != 0 ? 1 : 0].magnitude;
}

float PadGestureReader::GetStickMagnitudeChange(std::uint32_t stick, std::int32_t age) const
{
    if (age < 0 || age >= kRingFrames - 1)
        return 0.0f;
    return GetStickMagnitude(stick, age) - GetStickMagnitude(stick, age + 1);
}

std::int32_t PadGestureReader::CountHeldInDirection(std::uint32_t stick, float heading, float tolerance,
                                                    float threshold, std::int32_t start) const
{
    const std::uint32_t s = stick != 0 ? 1 : 0;
    std::int32_t n = 0;
    for (std::int32_t f = start < 0 ? 0 : start; f < kRingFrames - 1; ++f, ++n)
    {
        const registry::PadSample& now = Frame(f);
        if (!(now.sticks[s].magnitude > threshold && Frame(f + 1).sticks[s].magnitude > threshold))
            break;
        if (AbsDiff(now.sticks[s].angle, heading) > tolerance)
            break;
    }
    return n;
}

bool PadGestureReader::MatchSequence(const PadGestureStep* steps, std::uint32_t count, std::int32_t start) const
{
    return PadGesture::Match(*this, start, steps, count, PadGestureContext{}).age >= 0;
}

bool PadGestureReader::IsTap(std::uint32_t button, std::uint8_t holdMin, std::uint8_t holdMax, std::uint8_t gap,
                             std::int32_t start) const
{
    const std::uint32_t mask = 1u << (button % 32);
    Step steps[2];
    steps[0] = {mask, 0, holdMin, holdMax};
    steps[1] = {mask, 3, gap, gap};
    return MatchSequence(steps, 2, start);
}

bool PadGestureReader::IsMultiPress(std::uint32_t button, std::uint32_t count, std::uint8_t gapMax,
                                    std::uint8_t lastPressAge, bool exact, std::int32_t start) const
{
    const std::uint32_t mask = 1u << (button % 32);
    const Context context;
    float heading = -1.0f;
    Step edge{mask, 1, 0, 0};
    Step at{mask, 4, lastPressAge, lastPressAge};
    // One press: the edge found by the "at" step, then consumed by the edge step.
    auto press = [&](std::int32_t age)
    {
        const std::int32_t f = PadGesture::MatchButtonPressAt(*this, at, age, context, heading);
        return f < 0 ? -1 : PadGesture::MatchButtonPress(*this, edge, f, context, heading);
    };
    std::int32_t age = press(start);
    if (age < 0)
        return false;
    at.minimum = 0;
    at.maximum = gapMax;
    for (std::uint32_t i = 1; i < count; ++i)
    {
        age = press(age);
        if (age < 0)
            return false;
    }
    return !exact || press(age) < 0;
}

bool PadGestureReader::MatchGesture(const PadGesture& gesture, float* heading, bool mirror, float baseA,
                                    std::int32_t limit, float baseB) const
{
    PadGestureContext context;
    context.mirror = mirror ? 1 : 0;
    context.baseA = baseA;
    context.baseB = baseB;
    context.limit = limit < 0 ? kRingFrames : limit;
    const PadGestureResult result = PadGesture::Match(*this, 0, gesture, context);
    if (heading != nullptr)
        *heading = result.heading;
    return result.age >= 0;
}

float PadGesture::ReferenceAngle(const PadGestureStep& step, const PadGestureContext& context)
{
    float angle = math::WrapHeading((step.flags & Step::kSecondBase) != 0 ? context.baseB : context.baseA);
    if ((step.flags & Step::kAbsolute) == 0)
        angle = math::WrapHeading(angle + (context.mirror != 0 ? -step.offset : step.offset));
    return angle;
}

std::int32_t PadGesture::MatchButtonHold(const Reader& history, const Step& step, std::int32_t age,
                                         const Context& context, float&)
{
    std::int32_t n = 0;
    for (;; ++n)
    {
        if (Beyond(n, step, true) || !Readable(age + n, context))
            return -1;
        if (!ButtonTest(history.Frame(age + n).buttons, step))
            break;
    }
    return n >= 1 && Within(n, step, true) ? age + n : -1;
}

std::int32_t PadGesture::MatchButtonPress(const Reader& history, const Step& step, std::int32_t age,
                                          const Context& context, float&)
{
    const std::int32_t f = FindButtonEdge(history, step, age, context, true);
    return f < 0 ? -1 : f + 1;
}

std::int32_t PadGesture::MatchButtonRelease(const Reader& history, const Step& step, std::int32_t age,
                                            const Context& context, float&)
{
    const std::int32_t f = FindButtonEdge(history, step, age, context, false);
    return f < 0 ? -1 : f + 1;
}

std::int32_t PadGesture::MatchButtonGap(const Reader& history, const Step& step, std::int32_t age,
                                        const Context& context, float&)
{
    for (std::int32_t f = age; Readable(f, context); ++f)
    {
        if (Beyond(f - age, step, false))
            return -1;
        if (ButtonTest(history.Frame(f).buttons, step))
            return Within(f - age, step, false) ? f : -1;
    }
    return -1;
}

std::int32_t PadGesture::MatchButtonPressAt(const Reader& history, const Step& step, std::int32_t age,
                                            const Context& context, float&)
{
    return FindButtonEdge(history, step, age, context, true);
}

std::int32_t PadGesture::MatchButtonReleaseAt(const Reader& history, const Step& step, std::int32_t age,
                                              const Context& context, float&)
{
    return FindButtonEdge(history, step, age, context, false);
}

std::int32_t PadGesture::MatchStickHold(const Reader& history, const Step& step, std::int32_t age,
                                        const Context& context, float& heading)
{
    const bool window = !(step.windowStart == 0.0f && step.windowEnd == 0.0f);
    std::int32_t n = 0;
    for (;; ++n)
    {
        const std::int32_t f = age + n;
        if (Beyond(n, step, true) || !Readable(f + 1, context))
            return -1;
        if (!Above(history, step, f, step.threshold) || !Above(history, step, f + 1, step.threshold))
            break;
        const float h = Heading(history, step, f);
        const bool passes = !window || n == 0 ? DirectionTest(h, step, context, true)
                                              : AbsDiff(h, Heading(history, step, age)) <= 4.0f;
        if (!passes)
            break;
    }
    if (n < 1 || !Within(n, step, true))
        return -1;
    heading = Heading(history, step, age);
    return age + n;
}

std::int32_t PadGesture::MatchStickPush(const Reader& history, const Step& step, std::int32_t age,
                                        const Context& context, float& heading)
{
    if (!Readable(age + 1, context) || !PushEdge(history, step, age))
        return -1;
    const float h = Heading(history, step, age);
    if (!DirectionTest(h, step, context))
        return -1;
    heading = h;
    return age + 1;
}

std::int32_t PadGesture::MatchStickRelease(const Reader& history, const Step& step, std::int32_t age,
                                           const Context& context, float& heading)
{
    if (!Readable(age + 1, context) || !ReleaseEdge(history, step, age))
        return -1;
    const float h = Heading(history, step, age + 1);
    if (!DirectionTest(h, step, context))
        return -1;
    heading = h;
    return age + 1;
}

std::int32_t PadGesture::MatchStickHeldWithin(const Reader& history, const Step& step, std::int32_t age,
                                              const Context& context, float& heading)
{
    return FindStickFrame(history, step, age, context, heading,
                          [](const Reader& h, const Step& s, std::int32_t f)
                          { return Above(h, s, f, s.threshold) && Above(h, s, f + 1, s.threshold); });
}

std::int32_t PadGesture::MatchStickPushWithin(const Reader& history, const Step& step, std::int32_t age,
                                              const Context& context, float& heading)
{
    return FindStickFrame(history, step, age, context, heading, &PushEdge);
}

std::int32_t PadGesture::MatchStickNoReleaseWithin(const Reader& history, const Step& step, std::int32_t age,
                                                   const Context& context, float& heading)
{
    for (std::int32_t f = age; Readable(f + 1, context); ++f)
        if (ReleaseEdge(history, step, f) && DirectionTest(Heading(history, step, f + 1), step, context))
        {
            const std::int32_t needed = step.maximum == Step::kNoMaximum ? step.minimum : step.maximum;
            if (f - age < needed)
                return -1;
            heading = Heading(history, step, f + 1);
            return age;
        }
    return age;
}

std::int32_t PadGesture::MatchStickFlick(const Reader& history, const Step& step, std::int32_t age,
                                         const Context& context, float& heading)
{
    if (!Readable(age + 1, context) || !ReleaseEdge(history, step, age))
        return -1;
    const float g = Heading(history, step, age + 1);
    if (!DirectionTest(g, step, context))
        return -1;
    for (std::int32_t f = age + 1; Readable(f + 1, context); ++f)
    {
        if (step.maximum != Step::kNoMaximum && f - (age + 1) >= step.maximum)
            return -1;
        if (Above(history, step, f, step.threshold))
        {
            const float away = AbsDiff(Heading(history, step, f), g);
            if (away > 150.0f)
            {
                heading = g;
                return f + 1;
            }
            if (away >= 30.0f)
                return -1;
        }
        if (PushEdge(history, step, f))
        {
            heading = g;
            return f + 1;
        }
    }
    return -1;
}

std::int32_t PadGesture::MatchStickNotNeutral(const Reader& history, const Step& step, std::int32_t age,
                                              const Context& context, float&)
{
    const std::int32_t frames = step.maximum;
    for (std::int32_t f = age; f - age <= frames; ++f)
    {
        if (!Readable(f + 1, context))
            return -1;
        if (Magnitude(history, step, f) == 0.0f && Magnitude(history, step, f + 1) != 0.0f)
            return -1;
    }
    return age;
}

PadGesture::RotationStart PadGesture::FindRotationStart(const Reader& history, const Step* buffer,
                                                        std::uint32_t count, std::int32_t age,
                                                        const Context& context)
{
    RotationStart start;
    if (count == 0)
        return start;
    const Step& first = buffer[count - 1];
    std::int32_t span = 1;
    for (std::uint32_t i = 0; i + 1 < count; ++i)
        span += buffer[i].maximum;
    bool pushed = false;
    for (std::int32_t f = age; f - age < span && Readable(f + 1, context); ++f)
    {
        const bool now = Above(history, first, f, kRotationPush);
        const bool before = Above(history, first, f + 1, kRotationPush);
        if (!pushed)
        {
            if (before)
            {
                start.endHeading = Heading(history, first, now ? f : f + 1);
                pushed = true;
            }
            continue;
        }
        if (!(now && !before))
            continue;
        const float h = Heading(history, first, f);
        if (!DirectionTest(h, first, context))
            return start;
        start.age = f;
        start.halfCircle = first.windowEnd - first.windowStart >= 180.0f;
        start.startHeading = start.halfCircle ? h : ReferenceAngle(first, context);
        return start;
    }
    return start;
}

namespace
{
// One segment of a rotation as it is walked.
struct Segment
{
    const Step* step = nullptr;
    float turnSign = 1.0f;
    float stepAngle = 0.0f;
    float turned = 0.0f;
    float previousTarget = 0.0f;
    float target = 0.0f;
    float reference = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
    std::int32_t frames = 0;

    void Begin(const Step& s, float from, float ref, float mirror, float previousLow, bool first)
    {
        step = &s;
        turnSign = s.kind == 9 ? 1.0f : -1.0f;
        stepAngle = mirror * 45.0f * turnSign;
        turned = 0.0f;
        frames = 0;
        previousTarget = from;
        target = math::WrapHeading(from + stepAngle);
        reference = ref;
        const float d = Fold(ref - from);
        // The first segment counts from the start direction and must go all round to come back to
        // it; a later one turns no further when it starts where the last one ended.
        const float sign = first ? mirror * turnSign : turnSign;
        float needed;
        if (d == 0.0f)
            needed = first ? 360.0f : 0.0f;
        else if (std::fabs(d) == 180.0f)
            needed = 180.0f;
        else if ((d > 0.0f) == (sign > 0.0f))
            needed = std::fabs(d);
        else
            needed = 360.0f - previousLow;
        if (s.kind == 9)
        {
            low = needed + s.windowStart;
            high = needed + s.windowEnd;
        }
        else
        {
            low = needed - s.windowEnd;
            high = needed - s.windowStart;
        }
    }
};
} // namespace

PadGestureResult PadGesture::MatchRotation(const Reader& history, const Step* buffer, std::uint32_t count,
                                           std::int32_t age, const Context& context, bool headingRecorded)
{
    PadGestureResult result;
    if (count < 2)
        return result;
    const RotationStart start = FindRotationStart(history, buffer, count, age, context);
    if (start.age < 0)
        return result;
    const float mirror = context.mirror != 0 ? -1.0f : 1.0f;
    std::int32_t index = static_cast<std::int32_t>(count) - 2;
    Segment segment;
    segment.Begin(buffer[index], start.startHeading,
                  start.halfCircle ? start.startHeading : ReferenceAngle(buffer[index], context), mirror, 0.0f, true);
    bool interrupted = false;
    for (std::int32_t f = start.age; f > 0; --f)
    {
        const Step& step = *segment.step;
        const Step& stick = buffer[count - 1];
        const float h = Heading(history, stick, f - 1);
        const float g = Heading(history, stick, f);
        if (!Above(history, stick, f - 1, kRotationPush) || !Above(history, stick, f, kRotationPush))
            interrupted = true;
        else
        {
            const float s = (step.kind == 9 ? 1.0f : -1.0f) * mirror;
            const float moved = Fold(h - g);
            if ((moved >= 0.0f) == (s > 0.0f))
            {
                if (AbsDiff(h, segment.target) <= kDirectionSlack)
                {
                    segment.turned += std::fabs(Fold(segment.target - segment.previousTarget)) + 1.0f;
                    segment.previousTarget = segment.target;
                    segment.target = math::WrapHeading(segment.target + segment.stepAngle);
                }
                else if ((Fold(h - segment.target) >= 0.0f) == (s > 0.0f))
                    return result;
            }
        }
        if (++segment.frames >= step.maximum)
            return result;
        if (segment.turned <= 0.0f)
            continue;
        const bool reached = InWindow(h, segment.reference, step, context, false);
        if (!reached)
        {
            if (segment.high <= segment.turned)
                return result;
            continue;
        }
        if (index == 0)
        {
            if (segment.turned >= segment.low && (interrupted || headingRecorded))
            {
                result.age = start.age + 1;
                result.heading = start.endHeading;
                return result;
            }
            if (segment.high >= 360.0f && segment.turned >= 360.0f)
            {
                result.age = start.age + 1;
                result.heading = context.baseA;
                return result;
            }
            continue;
        }
        const float from = segment.reference;
        const float previousLow = segment.low;
        --index;
        segment.Begin(buffer[index], from, ReferenceAngle(buffer[index], context), mirror, previousLow, false);
    }
    return result;
}

PadGestureResult PadGesture::Match(const Reader& history, std::int32_t age, const Step* steps, std::uint32_t count,
                                   const Context& context)
{
    static constexpr Matcher kButtonMatchers[6] = {MatchButtonHold,    MatchButtonPress,   MatchButtonRelease,
                                                   MatchButtonGap,     MatchButtonPressAt, MatchButtonReleaseAt};
    static constexpr Matcher kStickMatchers[8] = {MatchStickHold,       MatchStickPush,       MatchStickRelease,
                                                  MatchStickHeldWithin, MatchStickPushWithin, MatchStickNoReleaseWithin,
                                                  MatchStickFlick,      MatchStickNotNeutral};
    PadGestureResult result;
    float firstHeading = -1.0f;
    Step rotation[kRotationBuffer];
    for (Step& s : rotation)
        s.kind = 11;
    std::uint32_t buffered = 0;
    for (std::uint32_t i = count; i-- > 0;)
    {
        const Step& step = steps[i];
        float heading = -1.0f;
        if (step.kind >= 8 && step.kind <= 10)
        {
            if (buffered < kRotationBuffer)
                rotation[buffered++] = step;
            if (step.kind != 8)
                continue;
            const PadGestureResult turned =
                MatchRotation(history, rotation, buffered, age, context, firstHeading >= 0.0f);
            buffered = 0;
            age = turned.age;
            heading = turned.heading;
        }
        else if (step.stickStep != 0 && step.kind < 8)
            age = kStickMatchers[step.kind](history, step, age, context, heading);
        else if (step.stickStep == 0 && step.kind < 6)
            age = kButtonMatchers[step.kind](history, step, age, context, heading);
        else
            age = -1; // no matcher: button kind 6 and unknown kinds never match
        if (age < 0)
            return result;
        if (firstHeading < 0.0f && heading >= 0.0f)
            firstHeading = heading;
    }
    result.age = age;
    result.heading = firstHeading;
    return result;
}

PadGestureResult PadGesture::Match(const Reader& history, std::int32_t age, const PadGesture& gesture,
                                   const Context& context)
{
    const std::uint32_t count = gesture.count < kMaxSteps ? gesture.count : kMaxSteps;
    return Match(history, age, gesture.steps, count, context);
}
} // namespace match
