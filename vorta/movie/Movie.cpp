#include "vorta/movie/Movie.h"

#include "vorta/system/base/CountedStart.h"
#include "vorta/system/base/ServiceStart.h"
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace movie
{
namespace
{
CountedStart g_starts;
RefPtr<impl::MovieModule> g_module;

heap::HeapId HeapOf(void* userData)
{
    return heap::HeapId{static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(userData))};
}
} // namespace

Result Initialize(impl::MovieModule* module)
{
    return g_starts.Start(
        [module]
        {
            const Result services = system::Initialize();
            Result outcome = kResultInvalidArgument;
            if (module != nullptr)
            {
                g_module = RefPtr<impl::MovieModule>::Share(module);
                outcome = module->Start();
                if (outcome == result::kAlreadyStarted)
                    outcome = result::kOk;
            }
            return result::StartSucceeded(services) ? outcome : services;
        });
}

Result Finalize()
{
    return g_starts.End(
        []
        {
            g_module.Reset();
            return system::Finalize();
        });
}

Result CallModule()
{
    return g_module ? g_module->Call() : kResultNoModule;
}

impl::MovieModule* GetModule()
{
    return g_module.Get();
}

void* AllocateForMiddleware(void* userData, std::uint32_t size)
{
    return heap::Allocate(HeapOf(userData), size, 32);
}

void FreeForMiddleware(void* userData, void* block)
{
    if (block != nullptr)
        heap::Free(HeapOf(userData), block);
}

Result SetModuleFlag(impl::MovieModule& module, std::uint32_t parameter)
{
    if (parameter > 1)
        return kResultInvalidArgument;
    module.SetFlag(static_cast<std::uint8_t>(parameter));
    return result::kOk;
}

void DestroyPlaying(PlayerPair& pair)
{
    if (pair.playing != nullptr)
        pair.playing->Destroy();
    pair.playing = nullptr;
}

void DestroyNext(PlayerPair& pair)
{
    if (pair.next != nullptr)
        pair.next->Destroy();
    pair.next = nullptr;
}

bool HaltPlayer(MiddlewarePlayer& player)
{
    const std::int32_t status = player.GetStatus();
    if (status == 0 || status == 6)
        return true;
    if ((status >= 1 && status <= 5) || status == 7)
        player.Stop();
    return false;
}

void ApplyPendingRequests(PlayerState& state, MiddlewarePlayer& player)
{
    if (state.pending == 0)
        return;
    std::uint8_t current;
    {
        ScopedLock lock(state.lock);
        current = state.state;
    }
    bool stateChanged = false;
    if ((state.pending & kRequestPause) != 0)
    {
        state.pending &= ~kRequestPause;
        player.SetPause(true);
        current = kStatePaused;
        stateChanged = true;
    }
    if ((state.pending & kRequestResume) != 0)
    {
        state.pending &= ~kRequestResume;
        player.SetPause(false);
        current = kStatePlaying;
        stateChanged = true;
    }
    if ((state.pending & kRequestVolume) != 0)
    {
        state.pending &= ~kRequestVolume;
        player.SetVolume(state.volume);
    }
    if ((state.pending & kRequestSecondOn) != 0)
    {
        state.pending &= ~kRequestSecondOn;
        player.SetSecondSwitch(true);
    }
    if ((state.pending & kRequestSecondOff) != 0)
    {
        state.pending &= ~kRequestSecondOff;
        player.SetSecondSwitch(false);
    }
    if (stateChanged)
    {
        ScopedLock lock(state.lock);
        state.state = current;
    }
}

namespace impl
{
std::int32_t GetStartCount()
{
    return g_starts.GetCount();
}
} // namespace impl
} // namespace movie
} // namespace vorta
