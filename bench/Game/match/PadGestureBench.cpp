// Gesture matching for one seat in one tick: every special-move gesture a controlled player could
// start, matched against a busy input history. The frame budget is 16.7 ms.
#include <benchmark/benchmark.h>

#include "Game/match/input/PadGesture.h"

#include <memory>
#include <vector>

namespace
{
namespace mr = match::registry;

match::PadGestureStep Stick(std::uint8_t kind, std::uint8_t minimum, std::uint8_t maximum, float offset)
{
    match::PadGestureStep step{0, kind, minimum, maximum};
    step.stickStep = 1;
    step.offset = offset;
    return step;
}

std::vector<match::PadGesture> Gestures()
{
    std::vector<match::PadGesture> all;
    for (std::uint32_t i = 0; i < 6; ++i)
    {
        match::PadGesture tap; // button held, then released a few frames ago
        tap.count = 2;
        tap.steps[0] = {1u << i, 0, 2, 10};
        tap.steps[1] = {1u << i, 3, 0, 6};
        all.push_back(tap);
        match::PadGesture flick; // a stick flick, then a button press
        flick.count = 2;
        flick.steps[0] = Stick(6, 0, 8, 60.0f * static_cast<float>(i));
        flick.steps[1] = {1u << i, 1, 0, 12};
        all.push_back(flick);
        match::PadGesture hold; // a stick held one way then pushed another
        hold.count = 2;
        hold.steps[0] = Stick(0, 4, 0, 90.0f * static_cast<float>(i % 4));
        hold.steps[1] = Stick(4, 0, 10, 180.0f);
        all.push_back(hold);
        match::PadGesture rotation; // a half turn from ahead
        rotation.count = 3;
        rotation.steps[0] = Stick(8, 0, 0, 0.0f);
        rotation.steps[1] = Stick(i % 2 == 0 ? 9 : 10, 0, 20, 90.0f);
        rotation.steps[2] = Stick(i % 2 == 0 ? 9 : 10, 0, 20, 180.0f);
        all.push_back(rotation);
    }
    return all;
}

void BM_GestureMatchingPerSeatTick(benchmark::State& state)
{
    auto ring = std::make_unique<mr::PadInput::Ring>();
    for (std::uint32_t t = 0; t < mr::PadInput::kSamples; ++t)
    {
        mr::PadSample& s = ring->samples[t];
        s.buttons = (t / 3) % 2 == 0 ? 0x5u : 0x2u;
        s.sticks[0] = {static_cast<float>((t * 23) % 360), (t % 7) < 5 ? 1.0f : 0.1f};
        s.sticks[1] = {static_cast<float>((t * 11) % 360), 0.5f};
    }
    ring->index = 42;
    const match::PadGestureReader reader(*ring);
    const std::vector<match::PadGesture> gestures = Gestures();
    for (auto _ : state)
    {
        std::uint32_t matched = 0;
        float heading = -1.0f;
        for (const match::PadGesture& g : gestures)
            matched += reader.MatchGesture(g, &heading, false, 0.0f, -1, 0.0f) ? 1 : 0;
        matched += reader.IsMultiPress(0, 2, 8, 0, false, 0) ? 1 : 0;
        benchmark::DoNotOptimize(matched);
        benchmark::DoNotOptimize(heading);
    }
    state.counters["gestures"] = static_cast<double>(gestures.size() + 1);
    // Seconds per tick over a 16.7 ms frame: the share of the frame one seat's matching takes.
    state.counters["frame_share"] =
        benchmark::Counter(0.0167, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GestureMatchingPerSeatTick);
} // namespace
BENCHMARK_MAIN();
