#include "zeb/kernel/input/PadSet.h"

#include "zeb/kernel/input/InputDevices.h"

#include <new>

namespace zeb
{
namespace hid
{
namespace
{
impl::Pad** g_pads = nullptr;
std::uint32_t g_padCount = 0;
} // namespace

std::uint32_t CreatePads(std::uint32_t count)
{
    DestroyPads();
    const std::uint32_t n = count < 1 ? 1 : (count > kMaxPads ? kMaxPads : count);
    impl::Pad** pads = new (std::nothrow) impl::Pad*[n]();
    if (pads == nullptr)
        return 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        pads[i] = new (std::nothrow) impl::Pad(i);
        if (pads[i] == nullptr)
        {
            for (std::uint32_t j = 0; j < i; ++j)
                delete pads[j];
            delete[] pads;
            return 0;
        }
        pads[i]->ClearState();
    }
    g_pads = pads;
    g_padCount = n;
    return n;
}

void UpdatePads()
{
    platform::input::RefreshPads();
    for (std::uint32_t i = 0; i < g_padCount; ++i)
    {
        impl::Pad* pad = g_pads[i];
        pad->Update();
        HidListeners::Publish(pad->GetIndex(), pad->GetState(), pad->IsChanged(), pad->IsConnected());
    }
}

void DestroyPads()
{
    for (std::uint32_t i = 0; i < g_padCount; ++i)
        delete g_pads[i];
    delete[] g_pads;
    g_pads = nullptr;
    g_padCount = 0;
}

std::uint32_t GetPadCount()
{
    return g_padCount;
}

impl::Pad* GetPad(std::uint32_t index)
{
    return index < g_padCount ? g_pads[index] : nullptr;
}
} // namespace hid
} // namespace zeb
