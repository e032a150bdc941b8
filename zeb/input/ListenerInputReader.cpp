#include "zeb/input/ListenerInputReader.h"

#include "platform/Input.h"
#include "zeb/input/HidListener.h"

#include <algorithm>
#include <new>

namespace zeb
{
std::int32_t ListenerInputReader::CharacterOf(std::uint8_t virtualKey)
{
    if (virtualKey >= 0x41 && virtualKey <= 0x5a)
        return 'a' + (virtualKey - 0x41);
    if (virtualKey >= 0x30 && virtualKey <= 0x39)
        return virtualKey;
    if (virtualKey == 0x20)
        return ' ';
    return -1;
}

void ListenerInputReader::Update()
{
    std::uint8_t keys[256];
    platform::input::GetKeyboardState(keys);
    for (std::uint32_t key = 1; key < hid::kEngineKeyCount; ++key)
    {
        const std::uint8_t vk = hid::GetVirtualKey(key);
        if (vk == 0)
            continue;
        const bool down = keys[vk] != 0;
        if (down == m_down[vk])
            continue;
        KeyboardEvent event;
        event.key = static_cast<std::uint8_t>(key);
        event.character = CharacterOf(vk);
        event.up = !down;
        // A full queue keeps the change for the next frame rather than losing a key-up.
        if (PushKeyboardEvent(event))
            m_down[vk] = down;
    }

    const platform::input::MouseDelta delta = platform::input::TakeMouseDelta();
    if (delta.dx == 0 && delta.dy == 0 && delta.wheel == 0 && delta.buttons == m_buttons)
        return;
    // Kept well inside 32 bits however long the mouse travels one way.
    constexpr std::int64_t kLimit = 1 << 24;
    m_x = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{m_x} + delta.dx, -kLimit, kLimit));
    m_y = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{m_y} + delta.dy, -kLimit, kLimit));
    m_buttons = delta.buttons;
    MouseRecord record{m_x, m_y, delta.dx, delta.dy, delta.wheel, delta.buttons};
    for (HidListener* listener : HidDefaultListeners<MouseListener>::Get().GetListeners().GetListeners())
        listener->OnInput(&record);
}

void ListenerInputReader::Release()
{
    delete this;
}

bool InstallListenerInputReader()
{
    auto* reader = new (std::nothrow) ListenerInputReader();
    if (reader == nullptr)
        return false;
    hid::ReleaseRawInputReader();
    hid::SetRawInputReader(reader);
    return true;
}
} // namespace zeb
