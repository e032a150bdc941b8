#pragma once
// A framework input manager over fake devices the test plugs and unplugs by index; its updates
// advance the real framework frame.
#include "../../../hid/remap/FakeDevices.h"
#include "vorta/hid/HidManager.h"

#include <vector>

namespace hidtest
{
class FakeMan final : public vorta::hid::impl::HidManImpl
{
public:
    explicit FakeMan(std::uint16_t pads)
        : pads(pads), keyboard(MakeFake(256, 0, 0, 0)), mouse(MakeFake(4, 0, 3, 0))
    {
    }
    void GetCounts(vorta::hid::HidCounts& out) const override
    {
        out.pads = static_cast<std::uint16_t>(pads.size());
        out.mice = 1;
        out.keyboards = 1;
        out.touchPanels = 0;
    }
    void Update() override
    {
        frames.Next();
        ++updates;
        for (auto& pad : pads)
        {
            if (!pad)
                continue;
            pad->Update();
            if (!pad->connected)
                pad = nullptr; // the framework forgets an unplugged device at once
        }
    }
    vorta::RefPtr<vorta::hid::Hid> GetPad(std::uint32_t i) override
    {
        return i < pads.size() ? vorta::RefPtr<vorta::hid::Hid>(pads[i]) : nullptr;
    }
    vorta::RefPtr<vorta::hid::Hid> GetMouse(std::uint32_t i) override
    {
        return i == 0 ? vorta::RefPtr<vorta::hid::Hid>(mouse) : nullptr;
    }
    vorta::RefPtr<vorta::hid::Hid> GetKeyboard(std::uint32_t i) override
    {
        return i == 0 ? vorta::RefPtr<vorta::hid::Hid>(keyboard) : nullptr;
    }
    vorta::RefPtr<vorta::hid::Hid> GetTouchPanel(std::uint32_t) override { return nullptr; }

    // Plugs a pad in at `index`; returns it for the test to drive.
    FakeHid* Plug(std::uint32_t index, std::uint8_t variant = 1, std::uint16_t buttons = 16,
                  std::uint8_t analogs = 2, std::uint8_t axes = 8, std::uint8_t directions = 1)
    {
        pads[index] = MakeFake(buttons, analogs, axes, directions, variant);
        return pads[index].Get();
    }

    FrameDriver frames;
    std::vector<vorta::RefPtr<FakeHid>> pads;
    vorta::RefPtr<FakeHid> keyboard;
    vorta::RefPtr<FakeHid> mouse;
    int updates = 0;
};
} // namespace hidtest
