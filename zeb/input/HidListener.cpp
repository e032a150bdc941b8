#include "zeb/input/HidListener.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <new>

namespace zeb
{
// ---- HidListener ----------------------------------------------------------------------------

bool HidListener::Attach(std::uint32_t index)
{
    m_flags |= kConnected;
    m_index = static_cast<std::uint16_t>(index);
    return true;
}

bool HidListener::StartRecording(std::uint32_t)
{
    return false;
}

void HidListener::StopRecording() {}

void HidListener::OnInput(const void*) {}

void HidListener::SetActive(bool active)
{
    m_flags = active ? (m_flags | kActive) : (m_flags & ~kActive);
}

void HidListener::SetConnected(bool connected)
{
    m_flags = connected ? (m_flags | kConnected) : (m_flags & ~kConnected);
}

// ---- Pad-listener names ---------------------------------------------------------------------

namespace
{
struct NameMap
{
    SpinLock lock;
    std::map<std::string, PadListener*> names;
};

// Never destroyed: listeners deleted at process exit still look themselves up in it.
NameMap& Names()
{
    static NameMap* map = new NameMap();
    return *map;
}
} // namespace

bool NamePadListener(const std::string& name, PadListener* listener)
{
    if (name.empty() || listener == nullptr)
        return false;
    NameMap& map = Names();
    ScopedSpinLock guard(map.lock);
    map.names[name] = listener;
    return true;
}

PadListener* FindPadListener(const std::string& name)
{
    NameMap& map = Names();
    ScopedSpinLock guard(map.lock);
    auto it = map.names.find(name);
    return it != map.names.end() ? it->second : nullptr;
}

// ---- PadListener ----------------------------------------------------------------------------

PadListener::PadListener() : m_historyLength(hid::GetHistoryLength())
{
    const Tick now = TimeCounter::Now();
    std::fill(std::begin(m_pressTimes), std::end(m_pressTimes), now);
    std::fill(std::begin(m_releaseTimes), std::end(m_releaseTimes), now);
    m_lastUpdate = now;
}

PadListener::~PadListener()
{
    // No name, registration or default may lead to a deleted listener.
    HidDefaultListeners<PadListener>::Get().Forget(this);
    NameMap& map = Names();
    ScopedSpinLock guard(map.lock);
    for (auto it = map.names.begin(); it != map.names.end();)
        it = it->second == this ? map.names.erase(it) : std::next(it);
}

void PadListener::SetRecorder(std::unique_ptr<PadRecorder> recorder)
{
    m_recorder = std::move(recorder);
    if (m_recorder)
        m_mode |= kHasRecorder;
    else
        m_mode &= ~(kHasRecorder | kSessionOpen);
}

void PadListener::SetAliases(std::uint32_t first, std::uint32_t second)
{
    m_aliases[0] = first;
    m_aliases[1] = second;
}

void PadListener::BeginOverride()
{
    ScopedSpinLock guard(m_overrideLock);
    if (m_override || (m_mode & 0x1) != 0)
        return;
    m_override.reset(new (std::nothrow) hid::PadState());
}

void PadListener::EndOverride()
{
    ScopedSpinLock guard(m_overrideLock);
    if (m_override)
        m_overrideEnded = true;
    m_override.reset();
}

void PadListener::SetOverrideState(const hid::PadState& state)
{
    ScopedSpinLock guard(m_overrideLock);
    if (m_override)
        *m_override = state;
}

bool PadListener::IsOverridden() const
{
    ScopedSpinLock guard(m_overrideLock);
    return m_override != nullptr;
}

void PadListener::AddReceiver(PadEventReceiver* receiver)
{
    if (receiver == nullptr)
        return;
    ScopedSpinLock guard(m_receiverLock);
    if (std::find(m_receivers.begin(), m_receivers.end(), receiver) == m_receivers.end())
        m_receivers.push_back(receiver);
}

void PadListener::RemoveReceiver(PadEventReceiver* receiver)
{
    ScopedSpinLock guard(m_receiverLock);
    m_receivers.erase(std::remove(m_receivers.begin(), m_receivers.end(), receiver), m_receivers.end());
}

bool PadListener::StartRecording(std::uint32_t argument)
{
    if ((m_mode & kHasRecorder) == 0 || !m_recorder || !m_recorder->Start(argument))
        return false;
    m_mode |= kSessionOpen;
    return true;
}

void PadListener::StopRecording()
{
    if ((m_mode & (kHasRecorder | kSessionOpen)) != (kHasRecorder | kSessionOpen))
        return;
    m_mode &= ~kSessionOpen;
    if (m_recorder)
        m_recorder->Stop();
}

void PadListener::Update()
{
    m_recordsThisFrame = 0;
    const std::uint32_t index = GetIndex();
    SetConnected(index < 32 && (HidListeners::GetConnectedMask() & (1u << index)) != 0);

    const bool session = (m_mode & (kHasRecorder | kSessionOpen)) == (kHasRecorder | kSessionOpen);
    if (session && m_recorder)
    {
        PlayRecorder();
        return;
    }
    const Tick now = TimeCounter::Now();
    Consume(now);
    m_lastUpdate = now;
    const std::uint32_t all = kHasRecorder | kRecordingEnabled | kRecorderPlays;
    if ((m_mode & all) == all && m_recorder && !m_history.empty())
        m_recorder->Append(m_history.back());
}

void PadListener::Consume(Tick now)
{
    m_pressed = 0;
    m_released = 0;

    bool overridden = false;
    bool ended = false;
    hid::PadState state;
    {
        ScopedSpinLock guard(m_overrideLock);
        if (m_override)
        {
            overridden = true;
            state = *m_override;
        }
        ended = m_overrideEnded;
        m_overrideEnded = false;
    }
    // The pad's queued records are taken whether or not they are used, so an override's end does
    // not replay stale input.
    hid::PadInputRecord records[hid::kMaxHistoryLength];
    const std::uint32_t count = HidListeners::TakePadRecords(GetIndex(), records, hid::kMaxHistoryLength);

    if (overridden)
    {
        hid::PadInputRecord record = hid::MakePadRecord(state, m_buttons & 0xFFFF);
        record.frameTime = now;
        m_held = 0;
        Apply(record);
        AddToHistory(record);
        m_recordsThisFrame = 1;
        return;
    }
    if (count == 0 && ended)
    {
        // The scripted state does not outlive the override: back to the pad's own last state.
        hid::PadState real;
        if (IsConnected())
            HidListeners::GetLatest(GetIndex(), real);
        real.readTime = now;
        hid::PadInputRecord record = hid::MakePadRecord(real, m_buttons & 0xFFFF);
        record.frameTime = now;
        m_held = 0;
        Apply(record);
        AddToHistory(record);
        m_recordsThisFrame = 1;
        return;
    }
    if (count == 0 && !IsConnected() && (m_buttons & 0xFFFF) != 0)
    {
        // A pad that went away releases what it held instead of holding it for ever.
        hid::PadInputRecord release;
        release.released = m_buttons & 0xFFFF;
        release.stateTime = now;
        release.frameTime = now;
        m_held = 0;
        Apply(release);
        AddToHistory(release);
        m_recordsThisFrame = 1;
        return;
    }
    if (count == 0)
        return;
    m_held = 0;
    const bool record =
        (m_mode & (kHasRecorder | kRecordingEnabled | kRecorderPlays)) == (kHasRecorder | kRecordingEnabled);
    for (std::uint32_t n = 0; n < count; ++n)
    {
        records[n].frameTime = now;
        Apply(records[n]);
        AddToHistory(records[n]);
        if (record && m_recorder)
            m_recorder->Append(records[n]);
    }
    m_recordsThisFrame = count;
}

void PadListener::PlayRecorder()
{
    const std::int32_t frame = m_recorder->GetCurrentFrame();
    const std::uint32_t size = m_recorder->GetCount();
    // First record of the frame: the recorder is ordered by frame number.
    std::uint32_t low = 0;
    std::uint32_t high = size;
    while (low < high)
    {
        const std::uint32_t mid = low + (high - low) / 2;
        if (m_recorder->GetRecord(mid).frame < frame)
            low = mid + 1;
        else
            high = mid;
    }
    m_pressed = 0;
    m_released = 0;
    for (std::uint32_t n = low; n < size && m_recorder->GetRecord(n).frame == frame; ++n)
    {
        if (n == low)
            m_held = 0;
        Apply(m_recorder->GetRecord(n));
        ++m_recordsThisFrame;
    }
}

void PadListener::Apply(hid::PadInputRecord record)
{
    auto alias = [this](std::uint32_t word)
    {
        std::uint32_t out = word;
        if (m_aliases[0] < 24 && (word & (1u << m_aliases[0])) != 0)
            out |= kFirstAliasBit;
        if (m_aliases[1] < 24 && (word & (1u << m_aliases[1])) != 0)
            out |= kSecondAliasBit;
        return out;
    };
    record.buttons = alias(record.buttons);
    record.pressed = alias(record.pressed);
    record.released = alias(record.released);
    m_buttons = record.buttons;
    std::copy(std::begin(record.analog), std::end(record.analog), m_analog);
    std::copy(std::begin(record.pressures), std::end(record.pressures), m_pressures);
    m_recordTime = record.stateTime;
    m_frameTime = record.frameTime;
    m_held |= record.buttons;
    m_pressed |= record.pressed;
    m_released |= record.released;
    for (std::uint32_t b = 0; b < 16; ++b)
    {
        if ((record.pressed & (1u << b)) != 0)
            m_pressTimes[b] = record.stateTime;
        if ((record.released & (1u << b)) != 0)
            m_releaseTimes[b] = record.stateTime;
    }
    if (record.pressed == 0 && record.released == 0)
        return;
    ScopedSpinLock guard(m_receiverLock);
    for (PadEventReceiver* receiver : m_receivers)
    {
        if (record.pressed != 0)
            receiver->OnPress(record.pressed);
        if (record.released != 0)
            receiver->OnRelease(record.released);
    }
}

void PadListener::AddToHistory(const hid::PadInputRecord& record)
{
    if (m_historyLength == 0)
        return;
    if (m_history.size() >= m_historyLength)
        m_history.pop_front();
    m_history.push_back(record);
}

// ---- Keyboard -------------------------------------------------------------------------------

namespace
{
struct KeyboardQueue
{
    SpinLock lock;
    KeyboardEvent events[kKeyboardQueueCapacity];
    std::uint32_t count = 0;
    std::uint64_t batch = 1; // grows each time the queue is emptied
    std::uint32_t readers = 0;
};

KeyboardQueue& Keyboard()
{
    static KeyboardQueue queue;
    return queue;
}
} // namespace

bool PushKeyboardEvent(const KeyboardEvent& event)
{
    if (event.key >= hid::kEngineKeyCount)
        return false;
    KeyboardQueue& queue = Keyboard();
    ScopedSpinLock guard(queue.lock);
    if (queue.count == kKeyboardQueueCapacity)
        return false;
    queue.events[queue.count++] = event;
    return true;
}

void ClearKeyboardQueue()
{
    KeyboardQueue& queue = Keyboard();
    ScopedSpinLock guard(queue.lock);
    queue.count = 0;
    queue.readers = 0;
    ++queue.batch;
}

KeyboardListener::KeyboardListener()
{
    std::memset(m_keyTable, kNoKey, sizeof(m_keyTable));
}

KeyboardListener::~KeyboardListener()
{
    HidDefaultListeners<KeyboardListener>::Get().Forget(this);
}

void KeyboardListener::AppendCharacter(std::int32_t character)
{
    if (m_text.size() == kTextCapacity)
        m_text.pop_front();
    m_text.push_back(static_cast<char>(character));
}

void KeyboardListener::Apply(const KeyboardEvent& event, bool first)
{
    const bool hasCharacter = event.character >= 0 && event.character < 128;
    if (event.snapshot)
    {
        if (first)
        {
            m_held.reset();
            m_pressed.reset();
            m_charPressed.reset();
        }
        m_held.set(event.key);
        m_pressed.set(event.key);
    }
    else if (!event.up)
    {
        m_held.set(event.key);
        m_pressed.set(event.key);
        m_held2.set(event.key);
    }
    else
    {
        m_released.set(event.key);
        m_held.reset(event.key);
        m_held2.reset(event.key);
        if (hasCharacter)
            m_charReleased.set(static_cast<std::size_t>(event.character));
        return;
    }
    if (hasCharacter)
    {
        m_charPressed.set(static_cast<std::size_t>(event.character));
        AppendCharacter(event.character);
    }
    else if (event.key == 13)
    {
        for (std::uint32_t n = 0; n < kTabWidth; ++n)
            AppendCharacter(' ');
    }
    else if (event.key == 15 && !m_text.empty())
    {
        m_text.pop_back();
    }
}

void KeyboardListener::Update()
{
    ScopedSpinLock guard(m_lock);
    m_previous = m_held;
    m_pressed.reset();
    m_released.reset();
    m_charPressed.reset();
    m_charReleased.reset();

    const std::uint32_t listeners = static_cast<std::uint32_t>(
        HidDefaultListeners<KeyboardListener>::Get().GetListeners().GetListeners().size());
    KeyboardQueue& queue = Keyboard();
    {
        ScopedSpinLock queueGuard(queue.lock);
        if (m_batchRead != queue.batch)
        {
            m_batchRead = queue.batch;
            for (std::uint32_t n = 0; n < queue.count; ++n)
                Apply(queue.events[n], n == 0);
            // Emptied once every registered listener has read this batch.
            if (++queue.readers >= std::max(listeners, 1u))
            {
                queue.count = 0;
                queue.readers = 0;
                ++queue.batch;
            }
        }
    }
    ++m_updates;
}

std::string KeyboardListener::GetText() const
{
    return std::string(m_text.begin(), m_text.end());
}

void KeyboardListener::ClearText()
{
    m_text.clear();
}

// ---- Mouse ----------------------------------------------------------------------------------

MouseListener::MouseListener() : m_width(hid::GetClientWidth()), m_height(hid::GetClientHeight()) {}

MouseListener::~MouseListener()
{
    HidDefaultListeners<MouseListener>::Get().Forget(this);
}

void MouseListener::SetScreenSize(float width, float height)
{
    ScopedSpinLock guard(m_lock);
    m_width = width;
    m_height = height;
}

void MouseListener::AddReceiver(MouseEventReceiver* receiver)
{
    if (receiver == nullptr)
        return;
    ScopedSpinLock guard(m_receiverLock);
    if (std::find(m_receivers.begin(), m_receivers.end(), receiver) == m_receivers.end())
        m_receivers.push_back(receiver);
}

void MouseListener::RemoveReceiver(MouseEventReceiver* receiver)
{
    ScopedSpinLock guard(m_receiverLock);
    m_receivers.erase(std::remove(m_receivers.begin(), m_receivers.end(), receiver), m_receivers.end());
}

void MouseListener::OnInput(const void* data)
{
    if (data == nullptr)
        return;
    const MouseRecord& record = *static_cast<const MouseRecord*>(data);
    std::uint32_t pressed = 0;
    std::uint32_t released = 0;
    float x = 0.0f;
    float y = 0.0f;
    {
        ScopedSpinLock guard(m_lock);
        x = std::clamp(static_cast<float>(record.x), 0.0f, std::max(m_width, 0.0f));
        y = std::clamp(static_cast<float>(record.y), 0.0f, std::max(m_height, 0.0f));
        m_x = x;
        m_y = y;
        m_rawX = record.x;
        m_rawY = record.y;
        m_dx = record.dx;
        m_dy = record.dy;
        m_nx = m_width != 0.0f ? 2.0f * x / m_width - 1.0f : 0.0f;
        m_ny = m_height != 0.0f ? 2.0f * y / m_height - 1.0f : 0.0f;
        m_wheel = record.wheel;
        pressed = record.buttons & ~m_buttons;
        released = m_buttons & ~record.buttons;
        m_buttons = record.buttons;
        m_accumulated |= record.buttons;
    }
    const bool moved = record.dx != 0 || record.dy != 0;
    ScopedSpinLock guard(m_receiverLock);
    for (MouseEventReceiver* receiver : m_receivers)
    {
        const bool raw = receiver->WantsRaw();
        const float rx = raw ? static_cast<float>(record.x) : x;
        const float ry = raw ? static_cast<float>(record.y) : y;
        if (moved)
            receiver->OnMove(rx, ry);
        if (pressed != 0)
            receiver->OnPress(pressed, rx, ry);
        if (released != 0)
            receiver->OnRelease(released, rx, ry);
    }
}

void MouseListener::Update()
{
    ScopedSpinLock guard(m_lock);
    m_previous[1] = m_previous[0];
    m_previous[0] = m_accumulated;
    m_accumulated = m_buttons;
}

// ---- Start and end --------------------------------------------------------------------------

namespace
{
// False when the listener cannot be made or registered. A default the index already has (made by an
// earlier start, or by hand) is kept.
template <class T> bool CreateOne(std::uint32_t index)
{
    HidDefaultListeners<T>& defaults = HidDefaultListeners<T>::Get();
    if (defaults.GetDefault(index) != nullptr)
        return true;
    T* listener = new (std::nothrow) T();
    if (listener == nullptr)
        return false;
    listener->Attach(index);
    if (!defaults.Add(listener))
    {
        delete listener;
        return false;
    }
    return true;
}
} // namespace

bool CreatePadListeners(const hid::RawInputSettings& configuration)
{
    HidDefaultListeners<PadListener>& pads = HidDefaultListeners<PadListener>::Get();
    const std::uint32_t count = std::min(configuration.padCount, HidListeners::kListenerCount);
    pads.GetListeners().SetCapacity(count);
    bool made = true;
    for (std::uint32_t i = 0; i < count; ++i)
        made = CreateOne<PadListener>(i) && made;
    HidListeners::CreatePadRings(count);
    return made;
}

bool CreateKeyboardListener(const hid::RawInputSettings& configuration)
{
    if (configuration.keyboard == 0)
        return true;
    HidDefaultListeners<KeyboardListener>::Get().GetListeners().SetCapacity(1);
    return CreateOne<KeyboardListener>(0);
}

bool CreateMouseListener(const hid::RawInputSettings& configuration)
{
    if (configuration.mouse == 0)
        return true;
    HidDefaultListeners<MouseListener>::Get().GetListeners().SetCapacity(1);
    return CreateOne<MouseListener>(0);
}

void DestroyPadListeners()
{
    HidDefaultListeners<PadListener>::Get().DestroyAll();
    HidListeners::DestroyPadRings();
}

void DestroyKeyboardListeners()
{
    HidDefaultListeners<KeyboardListener>::Get().DestroyAll();
    ClearKeyboardQueue();
}

void DestroyMouseListeners()
{
    HidDefaultListeners<MouseListener>::Get().DestroyAll();
}

void UpdateHidListeners()
{
    for (HidListener* listener : HidDefaultListeners<PadListener>::Get().GetListeners().GetListeners())
        listener->Update();
    for (HidListener* listener : HidDefaultListeners<KeyboardListener>::Get().GetListeners().GetListeners())
        listener->Update();
    for (HidListener* listener : HidDefaultListeners<MouseListener>::Get().GetListeners().GetListeners())
        listener->Update();
}
} // namespace zeb
