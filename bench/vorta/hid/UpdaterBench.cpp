// One polling round of the input updater with four pads attached, against reading the same four
// joysticks straight from SDL in the same run. The "period_share" counter is the share of the updater's
// 10 ms sleep that one round takes.
#include "platform/Input.h"
#include "vorta/hid/DeviceSystem.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
namespace ds = vorta::me::hid::impl::di8;

// Four virtual pads with a controller layout, attached for the benchmark's lifetime.
class FourPads
{
public:
    FourPads()
    {
        for (int i = 0; i < 4; ++i)
        {
            SDL_VirtualJoystickDesc desc;
            SDL_zero(desc);
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            desc.nhats = 1;
            desc.vendor_id = 0x1234;
            desc.product_id = static_cast<Uint16>(i + 1);
            desc.name = "Bench pad";
            const int index = SDL_JoystickAttachVirtualEx(&desc);
            if (index >= 0)
                m_joysticks.push_back(SDL_JoystickOpen(index));
        }
    }
    ~FourPads()
    {
        for (SDL_Joystick* joystick : m_joysticks)
        {
            const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
            SDL_JoystickClose(joystick);
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
            {
                if (SDL_JoystickGetDeviceInstanceID(i) == id)
                {
                    SDL_JoystickDetachVirtual(i);
                    break;
                }
            }
        }
    }
    const std::vector<SDL_Joystick*>& Joysticks() const { return m_joysticks; }

private:
    std::vector<SDL_Joystick*> m_joysticks;
};

void SetRate(benchmark::State& state)
{
    // Seconds per iteration times 100: the share of the 10 ms poll period one round takes.
    state.counters["period_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void UpdaterRound(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!platform::input::Initialize())
    {
        state.SkipWithError("no SDL");
        return;
    }
    {
        FourPads pads;
        ds::StartOptions options;
        options.runUpdater = false;
        ds::Start(options);
        // Bind the four pads as a game would.
        ds::BeginFrame();
        ds::FrameUpdate();
        vorta::RefPtr<vorta::me::hid::Pad> readers[4];
        for (std::uint32_t i = 0; i < 4; ++i)
            ds::GetPad(i, readers[i]);
        ds::EndFrame();
        for (auto _ : state)
            ds::RunRound();
        SetRate(state);
        for (auto& reader : readers)
            reader = nullptr;
        ds::Stop();
    }
    platform::input::Shutdown();
}
BENCHMARK(UpdaterRound);

void DirectSdlRead(benchmark::State& state)
{
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        state.SkipWithError("no SDL");
        return;
    }
    {
        FourPads pads;
        std::int32_t sink = 0;
        for (auto _ : state)
        {
            SDL_JoystickUpdate();
            for (SDL_Joystick* joystick : pads.Joysticks())
            {
                for (int a = 0; a < SDL_JoystickNumAxes(joystick); ++a)
                    sink += SDL_JoystickGetAxis(joystick, a);
                for (int b = 0; b < SDL_JoystickNumButtons(joystick); ++b)
                    sink += SDL_JoystickGetButton(joystick, b);
                sink += SDL_JoystickGetHat(joystick, 0);
            }
            benchmark::DoNotOptimize(sink);
        }
        SetRate(state);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
BENCHMARK(DirectSdlRead);
} // namespace
BENCHMARK_MAIN();
