#include "vorta/hid/Notifier.h"

#include "platform/Input.h"
#include "vorta/system/heap/Heap.h"

#include <mutex>
#include <new>

namespace vorta
{
namespace me
{
namespace hid
{
namespace impl
{
namespace
{
// Guards the registration; taken before a notifier's own lock, never after.
std::mutex g_globalLock;
NotifierImpl* g_registered = nullptr;
bool g_watchInstalled = false;

// Decodes UTF-8 into UTF-16 units; malformed bytes are skipped.
template <typename Sink> void ForEachUtf16Unit(const char* text, Sink sink)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0)
    {
        std::uint32_t cp = 0;
        std::uint32_t extra = 0;
        const unsigned char lead = *p++;
        if (lead < 0x80)
            cp = lead;
        else if ((lead & 0xe0) == 0xc0)
            cp = lead & 0x1f, extra = 1;
        else if ((lead & 0xf0) == 0xe0)
            cp = lead & 0x0f, extra = 2;
        else if ((lead & 0xf8) == 0xf0)
            cp = lead & 0x07, extra = 3;
        else
            continue;
        bool ok = true;
        for (std::uint32_t i = 0; i < extra; ++i)
        {
            if ((*p & 0xc0) != 0x80)
            {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p++ & 0x3f);
        }
        if (!ok || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            continue;
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            sink(0xd800 + (cp >> 10));
            sink(0xdc00 + (cp & 0x3ff));
        }
        else
        {
            sink(cp);
        }
    }
}

void OnNotice(const platform::input::Notice& notice, void*)
{
    std::lock_guard<std::mutex> guard(g_globalLock);
    NotifierImpl* notifier = g_registered;
    if (notifier == nullptr)
        return;
    const bool ourWindow = notifier->Window() == nullptr || notice.windowId == notifier->WindowId();
    switch (notice.kind)
    {
    case platform::input::NoticeKind::PadArrived:
        notifier->QueueArrival(notice.instanceId);
        break;
    case platform::input::NoticeKind::FocusGained:
    case platform::input::NoticeKind::FocusLost:
        if (ourWindow && notifier->Window() != nullptr)
            notifier->SetFocused(notice.kind == platform::input::NoticeKind::FocusGained);
        break;
    case platform::input::NoticeKind::Text:
        if (ourWindow)
            ForEachUtf16Unit(notice.text, [&](std::uint32_t unit) { notifier->QueueUnit(unit); });
        break;
    }
}

bool IsHigh(std::uint32_t u)
{
    return u >= 0xd800 && u <= 0xdbff;
}
bool IsLow(std::uint32_t u)
{
    return u >= 0xdc00 && u <= 0xdfff;
}
} // namespace

Result CreateNotifier(void* window, RefPtr<Notifier>& out)
{
    out = nullptr;
    std::lock_guard<std::mutex> guard(g_globalLock);
    if (!g_watchInstalled)
    {
        if (!platform::input::AddNoticeWatch(OnNotice, nullptr))
            return kNotifierSetupFailed;
        g_watchInstalled = true;
    }
    if (g_registered != nullptr)
        return kNotifierSetupFailed;
    NotifierImpl* notifier = nullptr;
    {
        heap::ScopedHeap scope(heap::kDefaultHeap);
        notifier = new (std::nothrow) NotifierImpl(window);
    }
    if (notifier == nullptr)
        return kNotifierOutOfMemory;
    g_registered = notifier;
    out = RefPtr<Notifier>(notifier);
    return result::kOk;
}

NotifierImpl::NotifierImpl(void* window)
    : m_window(window), m_windowId(platform::input::GetWindowId(window)), m_registered(true)
{
    m_focused.store(window == nullptr || platform::input::HasKeyboardFocus(window) ? 1u : 0u);
}

NotifierImpl::~NotifierImpl()
{
    std::lock_guard<std::mutex> guard(g_globalLock);
    if (m_registered && g_registered == this)
        g_registered = nullptr;
}

bool NotifierImpl::TakeChanged()
{
    return m_changed.exchange(0) != 0;
}

void NotifierImpl::QueueArrival(std::int32_t instanceId)
{
    {
        ScopedLock lock(m_lock);
        m_arrivals[m_fillIndex].push_back(instanceId);
    }
    m_changed.store(1);
}

void NotifierImpl::ProcessArrivals(ArrivalHandler handler, void* user)
{
    std::vector<std::int32_t>* closed = nullptr;
    {
        ScopedLock lock(m_lock);
        closed = &m_arrivals[m_fillIndex];
        m_fillIndex ^= 1;
    }
    // Only this thread (the updater) closes lists, so the closed one is ours until the next flip.
    for (const std::int32_t instanceId : *closed)
    {
        if (handler != nullptr && handler(instanceId, user) != 0)
            break;
    }
    closed->clear();
}

void NotifierImpl::PushLocked(std::uint32_t unit)
{
    m_chars[m_charWrite] = unit;
    m_charWrite = (m_charWrite + 1) % kRingSize;
    if (m_charWrite == m_charRead)
    {
        // Full: the oldest character leaves whole.
        m_charRead = (m_charRead + 1) % kRingSize;
        if (m_charRead != m_charWrite && IsLow(m_chars[m_charRead]))
            m_charRead = (m_charRead + 1) % kRingSize;
    }
}

void NotifierImpl::QueueUnit(std::uint32_t unit)
{
    ScopedLock lock(m_lock);
    if (IsHigh(unit))
    {
        m_pendingHigh = unit;
        return;
    }
    if (IsLow(unit))
    {
        if (m_pendingHigh != 0)
        {
            PushLocked(m_pendingHigh);
            PushLocked(unit);
        }
        m_pendingHigh = 0;
        return;
    }
    m_pendingHigh = 0;
    PushLocked(unit);
}

bool NotifierImpl::GetChar(std::uint32_t& codePoint)
{
    codePoint = 0;
    ScopedLock lock(m_lock);
    while (m_charRead != m_charWrite)
    {
        const std::uint32_t unit = m_chars[m_charRead];
        const std::uint32_t next = (m_charRead + 1) % kRingSize;
        if (!IsHigh(unit) && !IsLow(unit))
        {
            m_charRead = next;
            codePoint = unit;
            return true;
        }
        if (IsLow(unit))
        {
            m_charRead = next;
            continue;
        }
        if (next == m_charWrite)
            return false; // the low half is still to come
        const std::uint32_t low = m_chars[next];
        m_charRead = (next + 1) % kRingSize;
        if (!IsLow(low))
            continue;
        const std::uint32_t cp = 0x10000 + (((unit - 0xd800) << 10) | (low - 0xdc00));
        if (cp > 0x10ffff)
            continue;
        codePoint = cp;
        return true;
    }
    return false;
}

void NotifierImpl::ClearChars()
{
    ScopedLock lock(m_lock);
    m_charRead = m_charWrite = 0;
}

bool NotifierImpl::IsFocused() const
{
    return m_focused.load() != 0;
}

void NotifierImpl::SetFocused(bool focused)
{
    m_focused.store(focused ? 1u : 0u);
}

void NotifierImpl::RefreshFocus()
{
    if (m_window != nullptr)
        SetFocused(platform::input::HasKeyboardFocus(m_window));
}
} // namespace impl
} // namespace hid
} // namespace me
} // namespace vorta
