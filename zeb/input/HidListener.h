#pragma once
// The engine's input listeners: objects that engine code attaches to a pad, the keyboard or the
// mouse. A pad listener turns each frame's records into held, pressed and released buttons with
// per-button press and release times, tells its receivers, can feed and replay a recorder, and can
// be driven by an override state in place of the real pad.
#include "zeb/kernel/input/InputDevices.h"
#include "zeb/kernel/input/RawInput.h"
#include "zeb/kernel/thread/SpinLock.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zeb
{
class HidListener : public HidObj
{
public:
    static constexpr std::uint16_t kActive = 0x1;
    static constexpr std::uint16_t kConnected = 0x2;

    HidListener() = default;
    HidListener(const HidListener&) = delete;
    HidListener& operator=(const HidListener&) = delete;

    // Once per engine frame.
    virtual void Update() = 0;
    // Sets connected and the device index.
    virtual bool Attach(std::uint32_t index);
    virtual bool StartRecording(std::uint32_t argument);
    virtual void StopRecording();
    virtual void OnInput(const void* record);

    std::uint32_t GetIndex() const { return m_index; }
    bool IsActive() const { return (m_flags & kActive) != 0; }
    bool IsConnected() const { return (m_flags & kConnected) != 0; }
    void SetActive(bool active);

protected:
    void SetConnected(bool connected);

private:
    std::uint16_t m_flags = 0;
    std::uint16_t m_index = 0;
};

// Told of the buttons a pad listener's records press and release.
class PadEventReceiver
{
public:
    virtual ~PadEventReceiver() = default;
    virtual void OnPress(std::uint32_t buttons) = 0;
    virtual void OnRelease(std::uint32_t buttons) = 0;
};

// What a pad listener needs of a recorder. Its records are ordered by frame number.
class PadRecorder
{
public:
    virtual ~PadRecorder() = default;
    virtual bool Start(std::uint32_t argument) = 0;
    virtual void Stop() = 0;
    virtual void Append(const hid::PadInputRecord& record) = 0;
    virtual std::int32_t GetCurrentFrame() const = 0;
    virtual std::uint32_t GetCount() const = 0;
    virtual const hid::PadInputRecord& GetRecord(std::uint32_t position) const = 0;
};

class PadListener : public HidListener
{
public:
    // Mode bits.
    static constexpr std::uint32_t kHasRecorder = 0x2;
    static constexpr std::uint32_t kRecordingEnabled = 0x4;
    static constexpr std::uint32_t kRecorderPlays = 0x8;
    static constexpr std::uint32_t kSessionOpen = 0x10;
    // Alias bits added to every button word.
    static constexpr std::uint32_t kFirstAliasBit = 1u << 24;
    static constexpr std::uint32_t kSecondAliasBit = 1u << 25;

    PadListener();
    ~PadListener() override;

    void Update() override;
    bool StartRecording(std::uint32_t argument) override;
    void StopRecording() override;

    // Takes ownership; null removes the recorder.
    void SetRecorder(std::unique_ptr<PadRecorder> recorder);
    void SetMode(std::uint32_t mode) { m_mode = mode; }
    std::uint32_t GetMode() const { return m_mode; }
    void SetAliases(std::uint32_t first, std::uint32_t second);

    // The override state the scripted driver writes in place of the real pad.
    void BeginOverride();
    void EndOverride();
    void SetOverrideState(const hid::PadState& state);
    bool IsOverridden() const;

    void AddReceiver(PadEventReceiver* receiver);
    void RemoveReceiver(PadEventReceiver* receiver);

    std::uint32_t GetButtons() const { return m_buttons; }
    std::uint32_t GetHeld() const { return m_held; }
    std::uint32_t GetPressed() const { return m_pressed; }
    std::uint32_t GetReleased() const { return m_released; }
    std::int16_t GetAnalog(std::uint32_t which) const
    {
        return which < hid::kPadAnalogCount ? m_analog[which] : 0;
    }
    std::uint8_t GetPressure(std::uint32_t button) const
    {
        return button < hid::kPadButtonCount ? m_pressures[button] : 0;
    }
    Tick GetPressTime(std::uint32_t button) const { return button < 16 ? m_pressTimes[button] : 0; }
    Tick GetReleaseTime(std::uint32_t button) const { return button < 16 ? m_releaseTimes[button] : 0; }
    Tick GetRecordTime() const { return m_recordTime; }
    Tick GetLastUpdateTime() const { return m_lastUpdate; }
    std::uint32_t GetRecordsThisFrame() const { return m_recordsThisFrame; }
    // The history, oldest first.
    const std::deque<hid::PadInputRecord>& GetHistory() const { return m_history; }

private:
    void Consume(Tick now);
    void Apply(hid::PadInputRecord record);
    void AddToHistory(const hid::PadInputRecord& record);
    void PlayRecorder();

    std::uint32_t m_mode = 0;
    Tick m_lastUpdate = 0;
    std::uint32_t m_aliases[2] = {2, 1};
    std::uint32_t m_held = 0;
    std::uint32_t m_pressed = 0;
    std::uint32_t m_released = 0;
    std::int16_t m_analog[hid::kPadAnalogCount] = {};
    std::uint8_t m_pressures[hid::kPadButtonCount] = {};
    Tick m_recordTime = 0;
    Tick m_frameTime = 0;
    std::uint32_t m_buttons = 0;
    mutable SpinLock m_overrideLock;
    std::unique_ptr<hid::PadState> m_override;
    bool m_overrideEnded = false; // the next update goes back to the real pad
    Tick m_pressTimes[16];
    Tick m_releaseTimes[16];
    SpinLock m_receiverLock;
    std::vector<PadEventReceiver*> m_receivers;
    std::deque<hid::PadInputRecord> m_history;
    std::uint32_t m_historyLength;
    std::uint32_t m_recordsThisFrame = 0;
    std::unique_ptr<PadRecorder> m_recorder;
};

// One event of the process-wide keyboard queue.
struct KeyboardEvent
{
    std::uint8_t key = 0;        // engine key number
    std::int32_t character = -1; // -1 for none
    bool up = false;
    bool snapshot = false;
};
constexpr std::uint32_t kKeyboardQueueCapacity = 30;
// False when the queue is full or the key is out of range.
bool PushKeyboardEvent(const KeyboardEvent& event);
void ClearKeyboardQueue();

class KeyboardListener : public HidListener
{
public:
    static constexpr std::uint32_t kTextCapacity = 128;
    static constexpr std::uint32_t kTabWidth = 8;

    KeyboardListener();
    ~KeyboardListener() override;
    void Update() override;

    bool IsHeld(std::uint32_t key) const { return key < hid::kEngineKeyCount && m_held[key]; }
    bool IsPressed(std::uint32_t key) const { return key < hid::kEngineKeyCount && m_pressed[key]; }
    bool IsReleased(std::uint32_t key) const { return key < hid::kEngineKeyCount && m_released[key]; }
    bool WasHeld(std::uint32_t key) const { return key < hid::kEngineKeyCount && m_previous[key]; }
    bool IsHeldByKeyEvents(std::uint32_t key) const { return key < hid::kEngineKeyCount && m_held2[key]; }
    bool IsCharacterPressed(std::uint32_t c) const { return c < 128 && m_charPressed[c]; }
    bool IsCharacterReleased(std::uint32_t c) const { return c < 128 && m_charReleased[c]; }
    std::string GetText() const;
    void ClearText();
    std::uint32_t GetUpdateCount() const { return m_updates; }

    static constexpr std::uint32_t kKeySetSize = 255;
    static constexpr std::uint32_t kKeyTableSize = 128;
    static constexpr std::uint8_t kNoKey = 255;
    // A set of 255 key bits and a table of 128 key bytes (each kNoKey until set) that the listener
    // carries for its users; its own updates neither read nor change them.
    std::bitset<kKeySetSize>& KeySet() { return m_keySet; }
    const std::bitset<kKeySetSize>& KeySet() const { return m_keySet; }
    std::uint8_t* KeyTable() { return m_keyTable; }
    const std::uint8_t* KeyTable() const { return m_keyTable; }

private:
    void AppendCharacter(std::int32_t character);
    void Apply(const KeyboardEvent& event, bool first);

    SpinLock m_lock;
    std::bitset<hid::kEngineKeyCount> m_held, m_previous, m_pressed, m_released, m_held2;
    std::bitset<128> m_charPressed, m_charReleased;
    std::bitset<kKeySetSize> m_keySet;
    std::uint8_t m_keyTable[kKeyTableSize];
    std::deque<char> m_text;
    std::uint32_t m_updates = 0;
    std::uint64_t m_batchRead = 0; // the queue batch this listener has read
};

// One reading of the mouse.
struct MouseRecord
{
    std::int32_t x = 0; // position before clamping
    std::int32_t y = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int32_t wheel = 0;
    std::uint32_t buttons = 0;
};

class MouseEventReceiver
{
public:
    virtual ~MouseEventReceiver() = default;
    // Raw coordinates in place of the screen's when true.
    virtual bool WantsRaw() const { return false; }
    virtual void OnMove(float x, float y) = 0;
    virtual void OnPress(std::uint32_t buttons, float x, float y) = 0;
    virtual void OnRelease(std::uint32_t buttons, float x, float y) = 0;
};

class MouseListener : public HidListener
{
public:
    MouseListener();
    ~MouseListener() override;
    void Update() override;
    // `record` is a MouseRecord.
    void OnInput(const void* record) override;
    void SetScreenSize(float width, float height);

    void AddReceiver(MouseEventReceiver* receiver);
    void RemoveReceiver(MouseEventReceiver* receiver);

    std::uint32_t GetButtons() const { return m_buttons; }
    std::uint32_t GetAccumulated() const { return m_accumulated; }
    std::uint32_t GetPrevious(std::uint32_t framesBack) const
    {
        return framesBack < 2 ? m_previous[framesBack] : 0;
    }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    std::int32_t GetRawX() const { return m_rawX; }
    std::int32_t GetRawY() const { return m_rawY; }
    std::int32_t GetDeltaX() const { return m_dx; }
    std::int32_t GetDeltaY() const { return m_dy; }
    float GetNormalisedX() const { return m_nx; }
    float GetNormalisedY() const { return m_ny; }
    std::int32_t GetWheel() const { return m_wheel; }

private:
    SpinLock m_lock;
    std::uint32_t m_buttons = 0;
    std::uint32_t m_accumulated = 0;
    std::uint32_t m_previous[2] = {};
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
    std::int32_t m_rawX = 0;
    std::int32_t m_rawY = 0;
    std::int32_t m_dx = 0;
    std::int32_t m_dy = 0;
    float m_nx = 0.0f;
    float m_ny = 0.0f;
    std::int32_t m_wheel = 0;
    SpinLock m_receiverLock;
    std::vector<MouseEventReceiver*> m_receivers;
};

// The listeners of one kind and the default listener of each index.
template <class T> class HidDefaultListeners : public HidObj
{
public:
    static HidDefaultListeners& Get()
    {
        static HidDefaultListeners instance;
        return instance;
    }

    HidListeners& GetListeners() { return m_listeners; }

    // Registers the listener and, when that works, makes it the default of its index: the older
    // default is deactivated, the new one activated. False (and the caller keeps it) otherwise.
    bool Add(T* listener)
    {
        if (!m_listeners.Register(listener))
            return false;
        const std::uint32_t index = listener->GetIndex();
        if (m_defaults[index] != nullptr)
            m_defaults[index]->SetActive(false);
        m_defaults[index] = listener;
        listener->SetActive(true);
        return true;
    }

    // Unregisters and deletes one listener; its index is left without a default.
    void Destroy(T* listener)
    {
        if (!m_listeners.Unregister(listener))
            return;
        for (T*& slot : m_defaults)
        {
            if (slot == listener)
                slot = nullptr;
        }
        delete listener;
    }

    // A listener being deleted leaves the set and its default slot (it is not deleted again).
    void Forget(T* listener)
    {
        m_listeners.Unregister(listener);
        for (T*& slot : m_defaults)
        {
            if (slot == listener)
                slot = nullptr;
        }
    }

    T* GetDefault(std::uint32_t index) const { return index < 16 ? m_defaults[index] : nullptr; }

    void DestroyAll()
    {
        for (T*& slot : m_defaults)
            slot = nullptr;
        m_listeners.DeleteAll();
    }

    ~HidDefaultListeners() override { DestroyAll(); }

private:
    HidDefaultListeners() = default;
    HidListeners m_listeners;
    T* m_defaults[16] = {};
};

// Start and end of the listeners; the configuration is the raw-input bring-up's.
bool CreatePadListeners(const hid::RawInputSettings& configuration);
bool CreateKeyboardListener(const hid::RawInputSettings& configuration);
bool CreateMouseListener(const hid::RawInputSettings& configuration);
void DestroyPadListeners();
void DestroyKeyboardListeners();
void DestroyMouseListeners();
// Runs Update on every registered listener of every kind, in registration order.
void UpdateHidListeners();

// The pad-listener name map. A listener leaves it when it is deleted.
bool NamePadListener(const std::string& name, PadListener* listener);
PadListener* FindPadListener(const std::string& name);
} // namespace zeb
