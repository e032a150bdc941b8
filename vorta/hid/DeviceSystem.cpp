#include "vorta/hid/DeviceSystem.h"

#include "vorta/hid/Readers.h"
#include "vorta/system/heap/Heap.h"
#include "vorta/system/thread/CriticalSection.h"
#include "vorta/system/thread/Thread.h"

#include <chrono>
#include <map>
#include <mutex>
#include <utility>
#include <shared_mutex>
#include <new>
#include <thread>
#include <vector>

namespace vorta
{
namespace me
{
namespace hid
{
namespace impl
{
namespace di8
{
Device::~Device()
{
    if (pad != nullptr)
        platform::input::ClosePadDevice(pad);
}

template <> PollResult SubDevice<JoystickRecord>::Poll()
{
    // The platform answers false only for a joystick that has gone away.
    if (!platform::input::ReadJoystickState(pad, stateA))
    {
        stateA = JoystickRecord{};
        statusA = -1;
        return PollResult::Unplugged;
    }
    statusA = 0;
    return PollResult::Ok;
}

template <> PollResult SubDevice<MouseRecord>::Poll()
{
    const platform::input::MouseDelta delta = platform::input::TakeDeviceMouseDelta();
    stateA.x = delta.dx;
    stateA.y = delta.dy;
    stateA.z = delta.wheel;
    for (int i = 0; i < 4; ++i)
        stateA.buttons[i] = (delta.buttons >> i) & 1u ? 0x80 : 0;
    statusA = 0;
    return PollResult::Ok;
}

template <> PollResult SubDevice<KeyRecord>::Poll()
{
    std::uint8_t keys[256];
    platform::input::GetDeviceKeyState(keys);
    std::copy(std::begin(keys), std::end(keys), stateA.begin());
    statusA = 0;
    return PollResult::Ok;
}

namespace
{
constexpr std::uint8_t kListFreePads = 0;
constexpr std::uint8_t kListFreeMice = 1;
constexpr std::uint8_t kListFreeKeyboards = 2;
constexpr std::uint8_t kListBound = 3;

constexpr Guid kKeyboardGuid = {0xff, 0xff, 0xff, 0xff, 'S', 'y', 's', 'K',
                                'e',  'y',  'b',  'o',  'a', 'r', 'd', 0};
constexpr Guid kMouseGuid = {0xff, 0xff, 0xff, 0xfe, 'S', 'y', 's', 'M', 'o', 'u', 's', 'e', 0, 0, 0, 0};

// Joystick instance ids only grow, so the map (ordered by bytes, first byte first) keeps pads in
// the order they were connected.
Guid PadGuid(std::int32_t instanceId)
{
    Guid guid{};
    const auto id = static_cast<std::uint32_t>(instanceId);
    guid[0] = static_cast<std::uint8_t>(id >> 24);
    guid[1] = static_cast<std::uint8_t>(id >> 16);
    guid[2] = static_cast<std::uint8_t>(id >> 8);
    guid[3] = static_cast<std::uint8_t>(id);
    guid[4] = 'P';
    guid[5] = 'a';
    guid[6] = 'd';
    return guid;
}

template <typename T, typename... Args> T* NewHid(Args&&... args)
{
    heap::ScopedHeap scope(heap::kDefaultHeap);
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

struct PadSlots
{
    RefPtr<xb2::PadReader> slots[platform::input::kXInputSlotCount];
    CriticalSection lock;
    bool inFrame = false;
};

class System;

class Updator final : public thread::Thread
{
public:
    explicit Updator(System* system) : m_system(system) {}
    std::uint64_t Run() override;

private:
    System* m_system;
};

class System
{
public:
    void* window = nullptr;
    RefPtr<Notifier> notifier;
    std::atomic<std::uint32_t> stop{0};
    std::atomic<std::uint32_t> devicesChanged{0};
    bool inFrame = false;
    bool joysticksAllowed = true;
    CriticalSection mapLock;
    CriticalSection listLock;
    std::map<Guid, RefPtr<Device>> devices;
    Device* heads[4] = {};
    Device* tails[4] = {};
    RefPtr<hid::Pad> padReaders[kMaxDirectInputPads];
    RefPtr<hid::Keyboard> keyboardReader;
    RefPtr<hid::Mouse> mouseReader;
    PadSlots xinputSlots;
    PadSlots* xinput = nullptr;
    RefPtr<Updator> updater;
    std::uint32_t roundCount = 0;
    // Rounds left in which empty XInput slots are scanned again after an arrival: the platform may
    // begin serving a new pad some rounds after the arrival is noticed.
    std::uint32_t slotScanRounds = 0;
    Counts counts;
    std::vector<RefPtr<Device>> removed;

    void Append(Device* device, std::uint8_t list)
    {
        device->list = list;
        device->next = nullptr;
        device->previous = tails[list];
        if (tails[list] != nullptr)
            tails[list]->next = device;
        else
            heads[list] = device;
        tails[list] = device;
    }
    void Unlink(Device* device)
    {
        const std::uint8_t list = device->list;
        if (device->previous != nullptr)
            device->previous->next = device->next;
        else if (heads[list] == device)
            heads[list] = device->next;
        else
            return; // not on a list
        if (device->next != nullptr)
            device->next->previous = device->previous;
        else
            tails[list] = device->previous;
        device->previous = device->next = nullptr;
    }

    void Insert(Device* device, std::uint8_t list)
    {
        {
            ScopedLock lock(mapLock);
            devices.emplace(device->instanceGuid, RefPtr<Device>(device));
        }
        ScopedLock lock(listLock);
        Append(device, list);
    }

    void CreatePadDevice(std::int32_t instanceId)
    {
        devicesChanged.store(1);
        if (!joysticksAllowed || instanceId < 0)
            return;
        const Guid guid = PadGuid(instanceId);
        if (devices.count(guid) != 0)
            return;
        // Controllers the XInput slots serve are not opened a second time.
        if (xinput != nullptr && platform::input::IsXInputPad(instanceId))
            return;
        platform::input::PadDevice* pad = platform::input::OpenPadDevice(instanceId);
        if (pad == nullptr)
            return;
        JoystickDevice* device = NewHid<JoystickDevice>();
        if (device == nullptr)
        {
            platform::input::ClosePadDevice(pad);
            return;
        }
        device->pad = pad;
        device->kind = kDeviceJoystick;
        device->instanceGuid = guid;
        std::uint16_t vendor = 0, product = 0;
        platform::input::GetPadDeviceIds(pad, vendor, product);
        device->vendorProduct = static_cast<std::uint32_t>(vendor) | static_cast<std::uint32_t>(product)
                                                                         << 16;
        device->stateA = device->stateB = device->stateC = JoystickRecord{};
        Insert(device, kListFreePads);
    }

    template <typename D> void CreateSystemDevice(const Guid& guid, std::uint8_t kind, std::uint8_t list)
    {
        devicesChanged.store(1);
        if (devices.count(guid) != 0)
            return;
        D* device = NewHid<D>();
        if (device == nullptr)
            return;
        device->kind = kind;
        device->instanceGuid = guid;
        Insert(device, list);
    }

    static std::uint32_t OnArrival(std::int32_t instanceId, void* user)
    {
        static_cast<System*>(user)->CreatePadDevice(instanceId);
        return 0;
    }

    // True when a slot took up a pad.
    bool ScanSlots()
    {
        bool filled = false;
        for (std::uint32_t i = 0; i < platform::input::kXInputSlotCount; ++i)
        {
            {
                ScopedLock lock(xinput->lock);
                if (xinput->slots[i])
                    continue;
            }
            // The reader is made from the slot's capabilities: its sub-type picks the kind code.
            std::uint8_t subType = 0;
            if (platform::input::GetXInputCapabilities(i, subType) != platform::input::kXInputSuccess)
                continue;
            xb2::PadReader* reader = NewHid<xb2::PadReader>(i, subType);
            if (reader == nullptr)
                continue;
            ScopedLock lock(xinput->lock);
            xinput->slots[i] = RefPtr<xb2::PadReader>(reader);
            filled = true;
        }
        return filled;
    }

    void PollSlots()
    {
        for (std::uint32_t i = 0; i < platform::input::kXInputSlotCount; ++i)
        {
            RefPtr<xb2::PadReader> reader;
            {
                ScopedLock lock(xinput->lock);
                reader = xinput->slots[i];
            }
            if (!reader)
                continue;
            reader->Poll();
            if (!reader->IsConnected())
            {
                ScopedLock lock(xinput->lock);
                if (xinput->slots[i].Get() == reader.Get())
                    xinput->slots[i] = nullptr;
            }
        }
        ScopedLock lock(xinput->lock);
        for (auto& slot : xinput->slots)
        {
            if (slot)
                slot->Commit();
        }
    }

    void LatchSlots()
    {
        ScopedLock lock(xinput->lock);
        for (auto& slot : xinput->slots)
        {
            if (slot)
                slot->Latch();
        }
        for (auto& slot : xinput->slots)
        {
            if (slot && !slot->IsConnected())
                slot = nullptr;
        }
    }

    void Round()
    {
        bool periodic = false;
        if (++roundCount >= kFocusRefreshRounds)
        {
            roundCount = 0;
            notifier->RefreshFocus();
            periodic = true;
        }
        // SDL reads the joysticks and notices arrivals and removals here.
        platform::input::RefreshPads();
        if (notifier->TakeChanged())
        {
            notifier->ProcessArrivals(&System::OnArrival, this);
            if (xinput != nullptr)
                slotScanRounds = kFocusRefreshRounds;
            devicesChanged.store(1);
        }
        // The platform may serve a new pad only some rounds after its arrival is noticed, so empty
        // slots are scanned every round for a while after an arrival and on every focus refresh.
        // A pad taken up late tells the factory to ask for its slot again.
        if (xinput != nullptr && (slotScanRounds > 0 || periodic))
        {
            if (slotScanRounds > 0)
                --slotScanRounds;
            if (ScanSlots())
                devicesChanged.store(1);
        }
        if (xinput != nullptr)
            PollSlots();
        // Only this thread changes the map, so it walks it without the map lock.
        for (auto& [guid, device] : devices)
        {
            if (device->Poll() == PollResult::Unplugged)
                removed.push_back(device);
        }
        for (const RefPtr<Device>& device : removed)
        {
            {
                ScopedLock lock(listLock);
                Unlink(device.Get());
            }
            ScopedLock lock(mapLock);
            devices.erase(device->instanceGuid);
        }
        ScopedLock lock(mapLock);
        for (const RefPtr<Device>& device : removed)
            device->alive.store(0);
        removed.clear();
        for (auto& [guid, device] : devices)
            device->Commit();
    }

    void FrameStep()
    {
        if (!updater)
            Round();
        if (xinput != nullptr)
            LatchSlots();
        const std::uint8_t focused = notifier->IsFocused() ? 1 : 0;
        ScopedLock lock(mapLock);
        for (auto& [guid, device] : devices)
        {
            device->Latch();
            device->focused = focused;
        }
    }
};

std::uint64_t Updator::Run()
{
    while (m_system->stop.load() == 0)
    {
        m_system->Round();
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollPeriodMs));
    }
    return 0;
}

std::mutex g_startLock;
std::uint32_t g_startCount = 0;
// The running system. The frame functions and the readers' getters use it under a shared hold of
// g_systemLock; the last stop clears it under an exclusive hold, so it is never deleted under them.
System* g_system = nullptr;
std::shared_mutex g_systemLock;
// A frame keeps its shared hold from BeginFrame to EndFrame.
thread_local bool t_frameHeld = false;
std::atomic<std::uint32_t> g_frameNumber{0};

class SystemHold
{
public:
    SystemHold()
    {
        if (!t_frameHeld)
            g_systemLock.lock_shared();
    }
    ~SystemHold()
    {
        if (!t_frameHeld)
            g_systemLock.unlock_shared();
    }
    SystemHold(const SystemHold&) = delete;
    SystemHold& operator=(const SystemHold&) = delete;
    System* Get() const { return g_system; }
};

void Destroy(System* system)
{
    if (system->updater)
    {
        system->stop.store(1);
        system->updater->Join();
        system->updater = nullptr;
    }
    for (auto& reader : system->padReaders)
        reader = nullptr;
    system->keyboardReader = nullptr;
    system->mouseReader = nullptr;
    for (auto& slot : system->xinputSlots.slots)
        slot = nullptr;
    {
        ScopedLock lock(system->listLock);
        for (int list = 0; list < 4; ++list)
        {
            while (system->heads[list] != nullptr)
                system->Unlink(system->heads[list]);
        }
    }
    {
        ScopedLock lock(system->mapLock);
        for (auto& [guid, device] : system->devices)
            device->alive.store(0);
        system->devices.clear();
    }
    system->notifier = nullptr;
    {
        heap::ScopedHeap scope(heap::kDefaultHeap);
        delete system;
    }
    platform::input::Shutdown();
}

bool CollectPad(const platform::input::PadInstance& instance, void* user)
{
    static_cast<std::vector<std::int32_t>*>(user)->push_back(instance.instanceId);
    return true;
}
} // namespace

std::uint32_t Start(const StartOptions& options)
{
    std::lock_guard<std::mutex> guard(g_startLock);
    if (g_startCount > 0)
    {
        ++g_startCount;
        return result::kAlreadyStarted;
    }
    if (g_system != nullptr)
        return kStartInconsistent;
    if (!platform::input::Initialize())
        return kStartFailed;
    System* system = NewHid<System>();
    if (system == nullptr)
    {
        platform::input::Shutdown();
        return kStartFailed;
    }
    system->window = options.window;
    system->joysticksAllowed = options.joysticksAllowed;
    if (options.xinputMode)
    {
        system->xinput = &system->xinputSlots;
        system->counts.family = 3;
        system->counts.pads = kMaxDirectInputPads + platform::input::kXInputSlotCount;
    }
    const Result notifierResult = CreateNotifier(options.window, system->notifier);
    if (notifierResult != result::kOk)
    {
        Destroy(system);
        return notifierResult;
    }
    std::vector<std::int32_t> attached;
    platform::input::EnumeratePads(&CollectPad, &attached);
    for (const std::int32_t instanceId : attached)
        system->CreatePadDevice(instanceId);
    system->CreateSystemDevice<KeyboardDevice>(kKeyboardGuid, kDeviceKeyboard, kListFreeKeyboards);
    system->CreateSystemDevice<MouseDevice>(kMouseGuid, kDeviceMouse, kListFreeMice);
    system->removed.reserve(8);

    if (options.runUpdater)
    {
        Updator* updater = NewHid<Updator>(system);
        if (updater == nullptr)
        {
            Destroy(system);
            return kStartFailed;
        }
        system->updater = RefPtr<Updator>(updater);
        thread::StartParameters parameters;
        parameters.name = "vorta::hid::updator";
        parameters.priority = thread::kPriorityNormal;
        parameters.stackSize = 65536;
        if (system->updater->Start(parameters) != result::kOk)
        {
            system->updater = nullptr;
            Destroy(system);
            return kStartFailed;
        }
    }
    {
        std::unique_lock<std::shared_mutex> exclusive(g_systemLock);
        g_system = system;
    }
    g_startCount = 1;
    return result::kOk;
}

std::uint32_t Stop()
{
    std::lock_guard<std::mutex> guard(g_startLock);
    if (g_startCount == 0)
        return result::kNotStarted;
    if (--g_startCount > 0)
        return result::kOk;
    System* system = nullptr;
    {
        // Waits for every caller inside (a frame from BeginFrame to EndFrame included).
        std::unique_lock<std::shared_mutex> exclusive(g_systemLock);
        system = std::exchange(g_system, nullptr);
    }
    // Outside the hold: the updater thread, joined here, may still be using the system.
    if (system != nullptr)
        Destroy(system);
    return result::kOk;
}

std::uint32_t IsStarted()
{
    std::lock_guard<std::mutex> guard(g_startLock);
    return g_startCount;
}

bool GetCounts(Counts& out)
{
    SystemHold hold;
    if (hold.Get() == nullptr)
        return false;
    out = hold.Get()->counts;
    return true;
}

void BeginFrame()
{
    if (t_frameHeld)
        return;
    g_systemLock.lock_shared();
    System* system = g_system;
    if (system == nullptr)
    {
        g_systemLock.unlock_shared();
        return;
    }
    t_frameHeld = true;
    system->listLock.Lock();
    if (system->xinput != nullptr)
    {
        system->xinput->lock.Lock();
        system->xinput->inFrame = true;
    }
    system->inFrame = true;
}

void FrameUpdate()
{
    SystemHold hold;
    System* system = hold.Get();
    if (system == nullptr)
        return;
    g_frameNumber.fetch_add(1);
    system->FrameStep();
}

void EndFrame()
{
    if (!t_frameHeld)
        return;
    System* system = g_system;
    if (system != nullptr && system->inFrame)
    {
        system->inFrame = false;
        if (system->xinput != nullptr)
        {
            system->xinput->inFrame = false;
            system->xinput->lock.Unlock();
        }
        system->listLock.Unlock();
    }
    t_frameHeld = false;
    g_systemLock.unlock_shared();
}

bool TakeDevicesChanged()
{
    SystemHold hold;
    System* system = hold.Get();
    return system != nullptr && system->devicesChanged.exchange(0) != 0;
}

std::uint32_t GetFrameNumber()
{
    return g_frameNumber.load();
}

std::uint32_t GetPad(std::uint32_t index, RefPtr<hid::Pad>& out)
{
    out = nullptr;
    SystemHold hold;
    System* system = hold.Get();
    if (system == nullptr)
        return kHidNone;
    if (system->xinput != nullptr)
    {
        if (index < platform::input::kXInputSlotCount)
        {
            ScopedLock lock(system->xinput->lock);
            out = system->xinput->slots[index];
            return kHidOk;
        }
        index -= platform::input::kXInputSlotCount;
    }
    if (index >= kMaxDirectInputPads)
        return kHidBadArgument;
    RefPtr<hid::Pad>& cached = system->padReaders[index];
    if (cached && cached->IsConnected())
    {
        out = cached;
        return kHidOk;
    }
    cached = nullptr;
    ScopedLock lock(system->listLock);
    Device* device = system->heads[kListFreePads];
    if (device == nullptr)
        return kHidNone;
    PadReader* reader = NewHid<PadReader>(RefPtr<Device>::Share(device));
    if (reader == nullptr)
        return kHidOutOfMemory;
    system->Unlink(device);
    system->Append(device, kListBound);
    device->slot = static_cast<std::uint8_t>(index);
    cached = RefPtr<hid::Pad>(reader);
    out = cached;
    return kHidOk;
}

namespace
{
template <typename Reader, typename Interface>
std::uint32_t GetSystemReader(std::uint32_t index, std::uint8_t list, RefPtr<Interface> System::*member,
                              RefPtr<Interface>& out)
{
    out = nullptr;
    SystemHold hold;
    System* system = hold.Get();
    if (index != 0)
        return kHidBadArgument;
    if (system == nullptr)
        return kHidNone;
    RefPtr<Interface>& cached = system->*member;
    if (cached && cached->IsConnected())
    {
        out = cached;
        return kHidOk;
    }
    cached = nullptr;
    ScopedLock lock(system->listLock);
    Device* device = system->heads[list];
    if (device == nullptr)
        return kHidNone;
    Reader* reader = NewHid<Reader>(RefPtr<Device>::Share(device), system->notifier);
    if (reader == nullptr)
        return kHidOutOfMemory;
    system->Unlink(device);
    system->Append(device, kListBound);
    device->slot = 0;
    cached = RefPtr<Interface>(reader);
    out = cached;
    return kHidOk;
}
} // namespace

std::uint32_t GetMouse(std::uint32_t index, RefPtr<hid::Mouse>& out)
{
    return GetSystemReader<MouseReader>(index, kListFreeMice, &System::mouseReader, out);
}

std::uint32_t GetKeyboard(std::uint32_t index, RefPtr<hid::Keyboard>& out)
{
    const std::uint32_t result =
        GetSystemReader<KeyboardReader>(index, kListFreeKeyboards, &System::keyboardReader, out);
    if (result == kHidOk && out)
        out->ClearChars();
    return result;
}

std::uint32_t GetTouchPanel(std::uint32_t, RefPtr<Hid>& out)
{
    out = nullptr;
    return kHidOk;
}

std::uint32_t GetOpenDeviceCount()
{
    SystemHold hold;
    System* system = hold.Get();
    if (system == nullptr)
        return 0;
    ScopedLock lock(system->mapLock);
    return static_cast<std::uint32_t>(system->devices.size());
}

std::uint32_t GetFreePadCount()
{
    SystemHold hold;
    System* system = hold.Get();
    if (system == nullptr)
        return 0;
    ScopedLock lock(system->listLock);
    std::uint32_t count = 0;
    for (Device* d = system->heads[kListFreePads]; d != nullptr; d = d->next)
        ++count;
    return count;
}

void RunRound()
{
    SystemHold hold;
    if (System* system = hold.Get(); system != nullptr && !system->updater)
        system->Round();
}

Notifier* GetNotifier()
{
    SystemHold hold;
    return hold.Get() != nullptr ? hold.Get()->notifier.Get() : nullptr;
}
} // namespace di8
} // namespace impl
} // namespace hid
} // namespace me
} // namespace vorta
