#pragma once
// A pad device whose buttons and axes a test sets.
#include "vorta/game/input/manager/GameHidMan.h"

#include <set>

namespace match_test
{
class FakePad : public vorta::game::Pad
{
public:
    void SetRepeat(float, float) override {}
    bool IsConnected() const override { return connected; }
    std::uint32_t GetButtonCount() const override { return 64; }
    std::uint32_t GetAnalogCount() const override { return 0; }
    std::uint32_t GetAxisCount() const override { return 4; }
    bool IsDown(std::uint32_t button) const override { return held.count(button) != 0; }
    bool IsPressed(std::uint32_t) const override { return false; }
    bool IsRepeated(std::uint32_t) const override { return false; }
    bool IsReleased(std::uint32_t) const override { return false; }
    float GetAnalog(std::uint32_t) const override { return 0.0f; }
    float GetAxis(std::uint32_t index) const override { return index < 4 ? axes[index] : 0.0f; }
    vorta::hid::Hid* GetSource() const override { return nullptr; }

    bool connected = true;
    std::set<std::uint32_t> held;
    float axes[4] = {};
};
} // namespace match_test
