#pragma once
// The raw-input frame thread "HID Raw Access": each frame it updates the pads when they were
// created and runs the raw-input reader when the mouse or the keyboard was registered.
#include "zeb/kernel/frame/FrameThread.h"

#include <atomic>
#include <cstdint>

namespace zeb
{
namespace hid
{
constexpr std::uint32_t kHidPadsCreated = 0x1;
constexpr std::uint32_t kHidMouse = 0x2;
constexpr std::uint32_t kHidKeyboard = 0x4;

class HidThread : public FrameThread
{
public:
    static constexpr const char* kName = "HID Raw Access";
    static constexpr float kRate = 59.94006f;
    static constexpr std::uint32_t kPriority = 1000;

    explicit HidThread(std::uint32_t flags);
    ~HidThread() override;

    void Update() override;

    std::uint32_t GetFlags() const { return m_flags.load(std::memory_order_relaxed); }
    std::uint64_t GetFrameCount() const { return m_frames.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> m_flags;
    std::atomic<std::uint64_t> m_frames{0};
};
} // namespace hid
} // namespace zeb
