#pragma once
// The "other" row's members of the game loop: the initial listener that brings the menus, the
// databases and the online layer up over many ticks, the pad watch that gives a short vibration
// when a pad is connected, and the quit listener that takes them down again at shutdown.
#include "vorta/game/dispatcher/Listener.h"
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <cstdint>

namespace main
{
// Objects of the first boot live on heap 10.
constexpr vorta::heap::HeapId kBootHeap{10};

namespace other
{
// Category "match_begin": one step of the first-boot sequence per tick until stopped.
class ListenerInit final : public vorta::game::Listener
{
public:
    ListenerInit();
    std::int32_t Execute(const vorta::game::Context& context,
                         const vorta::game::MessageRecord& message) override;

    // Any thread: freezes the sequence where it is.
    void RequestStop() { m_stop.store(1, std::memory_order_release); }
    bool IsDone() const { return m_done.load(std::memory_order_acquire) != 0; }
    std::int32_t GetStep() const { return m_step.load(std::memory_order_acquire); }

private:
    void Step(const vorta::game::Context& context);
    bool FileStep();

    std::atomic<std::int32_t> m_step{1};
    std::atomic<std::uint8_t> m_stop{0};
    std::atomic<std::uint8_t> m_done{0};
};

// Phase "LAST": pads 0 to 3 vibrate briefly when seen connected after being absent.
class ListenerMain final : public vorta::game::Job
{
public:
    static constexpr std::uint32_t kPadCount = 4;
    static constexpr float kStrength = 0.33333334f;
    static constexpr float kSeconds = 0.06666667f;

    ListenerMain();
    void Execute(const vorta::game::Context& context) override;
    bool HasSeen(std::uint32_t pad) const { return pad < kPadCount && (m_seen >> pad & 1u) != 0; }

private:
    std::uint32_t m_seen = 0;
};

// Category "match_begin": one step of the quit sequence per tick, then the menu-side end and the
// game-side quit step, then done.
class ListenerQuit final : public vorta::game::Listener
{
public:
    ListenerQuit();
    std::int32_t Execute(const vorta::game::Context& context,
                         const vorta::game::MessageRecord& message) override;
    bool IsDone() const { return m_done.load(std::memory_order_acquire) != 0; }

private:
    std::atomic<std::uint8_t> m_done{0};
};
} // namespace other

// Menu files the initial listener loads.
constexpr const char* kFirstBindPath = "cpk_dat/common/menu/system/firstBind.bin";
constexpr const char* kCommonTexturePath = "cpk_dat/common/menu/system/cmnTexture.bin";
constexpr const char* kPartsCompositePath = "cpk_dat/common/menu/system/cmnPartsComposite.bin";

// Messages of the quit sequence.
constexpr std::uint32_t kQuitMatchMessage = 0x1050007;
constexpr std::uint32_t kQuitFlowMessage = 0x1030001;
constexpr std::uint32_t kQuitTaskMessage = 8;
constexpr std::uint32_t kQuitTaskValue = 0x4000000;
constexpr std::uint32_t kQuitTaskMask = 0xFFF00000;

// One step of the quit sequence through the caller's output cursor; true when it has finished
// (at once when the menus were never booted).
bool QuitStep(const vorta::game::Context& context);
// Ends what the first-boot sequence started; nothing when the menus were never booted.
void MenuSideEnd();
bool IsMenuBooted();
std::int32_t GetQuitStepCounter();
// Forgets the module state: menu-booted flag, file step flags, quit step counter.
void ResetBootListenerState();
} // namespace main

namespace menu
{
// Sets the menu-booted flag, registers the flow factories, gives the flow engine its menu hooks,
// installs the four root tasks and starts the menu system.
void RegisterFlowFactories(const vorta::game::Context& context);
} // namespace menu
