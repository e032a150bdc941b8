#pragma once
// The device layer's window onto the desktop: pads that arrive, the game window's keyboard focus
// and the characters typed into it. Fed by the platform layer's event watch on whatever thread
// queues the events; read by the updater thread (arrivals, focus refresh) and by the frame
// (characters, focus).
#include "vorta/system/I.h"
#include "vorta/system/Result.h"
#include "vorta/system/thread/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace vorta
{
namespace me
{
namespace hid
{
namespace impl
{
// Non-zero from the handler stops the walk; the rest of that batch is dropped.
using ArrivalHandler = std::uint32_t (*)(std::int32_t instanceId, void* user);

class Notifier : public I
{
public:
    // True once after one or more arrivals (and once at first, so the first round looks).
    virtual bool TakeChanged() = 0;
    // Hands every arrival queued since the last call to the handler, in arrival order.
    virtual void ProcessArrivals(ArrivalHandler handler, void* user) = 0;
    // The next typed code point; false when none is complete yet.
    virtual bool GetChar(std::uint32_t& codePoint) = 0;
    virtual void ClearChars() = 0;
    virtual bool IsFocused() const = 0;
    // Reads the focus from the window system again, in case a focus message was missed.
    virtual void RefreshFocus() = 0;
};

// Result codes of the notifier's creation.
constexpr Result kNotifierSetupFailed = 1; // also: another notifier is registered
constexpr Result kNotifierOutOfMemory = 3;

// The notifier for the game window (an SDL_Window*). Only one notifier is registered at a time.
// Without a window there is nothing to watch: the notifier then counts as focused and takes the
// text typed into any window.
Result CreateNotifier(void* window, RefPtr<Notifier>& out);

class NotifierImpl final : public Notifier
{
public:
    static constexpr std::uint32_t kRingSize = 32;

    explicit NotifierImpl(void* window);
    ~NotifierImpl() override;

    bool TakeChanged() override;
    void ProcessArrivals(ArrivalHandler handler, void* user) override;
    bool GetChar(std::uint32_t& codePoint) override;
    void ClearChars() override;
    bool IsFocused() const override;
    void RefreshFocus() override;

    // What the event watch feeds in (public for the watch and for tests).
    void QueueArrival(std::int32_t instanceId);
    void QueueUnit(std::uint32_t unit);
    void SetFocused(bool focused);
    void* Window() const { return m_window; }
    std::uint32_t WindowId() const { return m_windowId; }

private:
    void PushLocked(std::uint32_t unit);

    void* m_window;
    std::uint32_t m_windowId;
    std::vector<std::int32_t> m_arrivals[2];
    CriticalSection m_lock;
    std::uint8_t m_fillIndex = 0;
    std::atomic<std::uint32_t> m_changed{1};
    std::atomic<std::uint32_t> m_focused{0};
    std::uint32_t m_chars[kRingSize] = {};
    std::uint32_t m_pendingHigh = 0;
    std::uint32_t m_charWrite = 0;
    std::uint32_t m_charRead = 0;
    bool m_registered = false;
};
} // namespace impl
} // namespace hid
} // namespace me
} // namespace vorta
