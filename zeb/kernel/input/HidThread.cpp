#include "zeb/kernel/input/HidThread.h"

#include "zeb/kernel/input/InputDevices.h"
#include "zeb/kernel/input/PadSet.h"

namespace zeb
{
namespace hid
{
HidThread::HidThread(std::uint32_t flags) : FrameThread(kName, kRate, kPriority), m_flags(flags) {}

HidThread::~HidThread()
{
    Stop();
}

void HidThread::Update()
{
    const std::uint32_t flags = m_flags.load(std::memory_order_relaxed);
    if ((flags & kHidPadsCreated) != 0)
        UpdatePads();
    if ((flags & (kHidMouse | kHidKeyboard)) != 0)
    {
        if (RawInputReader* reader = GetRawInputReader())
            reader->Update();
    }
    m_frames.fetch_add(1, std::memory_order_relaxed);
}
} // namespace hid
} // namespace zeb
