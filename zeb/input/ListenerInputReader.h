#pragma once
// The raw-input reader that feeds the keyboard and mouse listeners: run by the "HID Raw Access"
// thread each frame, it turns key changes into keyboard-queue events and mouse motion, wheel and
// buttons into records for every registered mouse listener. The listeners must outlive the thread.
#include "zeb/kernel/input/InputDevices.h"

#include <bitset>
#include <cstdint>

namespace zeb
{
class ListenerInputReader : public hid::RawInputReader
{
public:
    void Update() override;
    // Deletes the reader.
    void Release() override;

    // The character a key types, or -1: letters (lower case), digits and the space.
    static std::int32_t CharacterOf(std::uint8_t virtualKey);

private:
    std::bitset<256> m_down;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::uint32_t m_buttons = 0;
};

// Makes a reader and hands it to the raw-input thread; false when it cannot be allocated.
bool InstallListenerInputReader();
} // namespace zeb
