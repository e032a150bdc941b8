#include "vorta/hid/HidManager.h"

#include "vorta/game/input/manager/ButtonMap.h"
#include "vorta/hid/DeviceSystem.h"
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

namespace vorta
{
namespace hid
{
namespace
{
namespace ds = me::hid::impl::di8;

std::atomic<std::uint32_t> g_frameworkFrame{0};

template <typename T, typename... Args> T* NewHid(Args&&... args)
{
    heap::ScopedHeap scope(heap::kDefaultHeap);
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

std::uint8_t ClassOf(std::uint32_t kind)
{
    switch (kind >> 24)
    {
    case 1:
        return kClassPad;
    case 2:
        return kClassKeyboard;
    case 3:
        return kClassMouse;
    case 4:
        return kClassTouchPanel;
    default:
        return 0;
    }
}

std::uint8_t VariantOf(std::uint32_t kind)
{
    switch (kind)
    {
    case 0x1000001:
    case 0x2000001:
    case 0x3000001:
    case 0x4000001:
        return 1;
    case 0x1000002:
    case 0x4000002:
        return 2;
    case 0x1000003:
    case 0x4000003:
        return 3;
    case 0x1000004:
        return 4;
    case 0x1000005:
        return 5;
    case 0x1000006:
        return 6;
    case 0x1000007:
        return 7;
    case 0x1000009:
        return 9;
    case 0x100000a:
        return 10;
    default:
        return 0;
    }
}

// A framework device made by the factory.
class HidDevice : public Hid
{
};

// A framework device over one machine-level reader.
class MeHidDevice : public HidDevice
{
public:
    explicit MeHidDevice(RefPtr<me::hid::Hid> reader) : m_reader(std::move(reader)) {}

    Result Setup()
    {
        m_reader->Update();
        if (!m_reader->IsConnected())
            return result::kOk; // left unconnected: the manager drops it at its next update
        const me::hid::DeviceDescriptor* d = m_reader->GetDescriptor();
        m_descriptor.buttons = d->buttons;
        m_descriptor.analogs = static_cast<std::uint8_t>(d->analogs);
        m_descriptor.axes = d->axes;
        m_descriptor.directions = d->directions;
        m_descriptor.outputs = d->outputs;
        m_descriptor.deviceClass = ClassOf(d->kind);
        m_descriptor.variant = VariantOf(d->kind);
        m_descriptor.identity = d->identity;
        const bool keyboard = m_descriptor.deviceClass == kClassKeyboard;
        const std::uint32_t buttonWords = (m_descriptor.buttons + 31u) / 32u;
        const std::uint32_t words = buttonWords + 2u * m_descriptor.analogs + 2u * m_descriptor.axes +
                                    m_descriptor.directions + (keyboard ? 4u : 0u);
        {
            heap::ScopedHeap scope(heap::kDefaultHeap);
            m_buffer.reset(new (std::nothrow) std::uint32_t[words > 0 ? words : 1]);
        }
        if (!m_buffer)
            return kHidOutOfMemory;
        m_words = words;
        std::uint32_t* p = m_buffer.get();
        m_buttons = p;
        p += buttonWords;
        m_analogs = reinterpret_cast<float*>(p);
        p += m_descriptor.analogs;
        m_rawAnalogs = reinterpret_cast<float*>(p);
        p += m_descriptor.analogs;
        m_axes = reinterpret_cast<float*>(p);
        p += m_descriptor.axes;
        m_rawAxes = reinterpret_cast<float*>(p);
        p += m_descriptor.axes;
        m_directions = reinterpret_cast<float*>(p);
        p += m_descriptor.directions;
        m_chars = keyboard ? p : nullptr;
        m_state.buttons = m_buttons;
        m_state.analogs = m_analogs;
        m_state.rawAnalogs = m_rawAnalogs;
        m_state.axes = m_axes;
        m_state.rawAxes = m_rawAxes;
        m_state.directions = m_directions;
        m_state.chars = m_chars;
        if (m_descriptor.outputs > 0)
        {
            m_outputInfo.assign(m_descriptor.outputs, 0);
            if (m_reader->GetOutputInfo(m_outputInfo.data(), m_descriptor.outputs) != me::hid::kHidOk)
                m_outputInfo.clear();
        }
        std::memset(m_buffer.get(), 0, m_words * sizeof(std::uint32_t));
        m_connected = true;
        return result::kOk;
    }

    const HidDescriptor* GetDescriptor() const override { return &m_descriptor; }
    void Update() override
    {
        const std::uint32_t frame = GetFrameworkFrame();
        if (frame == m_frame)
            return;
        m_frame = frame;
        Read();
    }
    const HidState* GetState() const override { return &m_state; }
    bool IsConnected() const override { return m_connected; }
    const std::uint8_t* GetOutputInfo(std::uint32_t count) const override
    {
        return !m_outputInfo.empty() && count == m_descriptor.outputs ? m_outputInfo.data() : nullptr;
    }
    // Only pads have outputs (MePad).
    void SetOutputs(const float*, std::uint32_t) override {}

protected:
    virtual bool Read()
    {
        if (!m_connected)
            return false;
        std::memset(m_buffer.get(), 0, m_words * sizeof(std::uint32_t));
        m_state.charCount = 0;
        m_reader->Update();
        if (!m_reader->IsConnected())
        {
            m_connected = false;
            return false;
        }
        for (std::uint32_t i = 0; i < m_descriptor.buttons; ++i)
        {
            if (m_reader->GetButton(i) != 0)
                m_buttons[i / 32] |= 1u << (i % 32);
        }
        for (std::uint32_t i = 0; i < m_descriptor.analogs; ++i)
        {
            m_analogs[i] = m_reader->GetAnalog(i);
            m_rawAnalogs[i] = m_reader->GetAnalogRaw(i);
        }
        for (std::uint32_t i = 0; i < m_descriptor.axes; ++i)
        {
            m_axes[i] = m_reader->GetAxis(i);
            m_rawAxes[i] = m_reader->GetAxisRaw(i);
        }
        for (std::uint32_t i = 0; i < m_descriptor.directions; ++i)
            m_directions[i] = m_reader->GetDirection(i);
        return true;
    }

    RefPtr<me::hid::Hid> m_reader;
    HidDescriptor m_descriptor;
    HidState m_state;
    bool m_connected = false;
    std::uint32_t m_frame = 0xffffffffu;
    std::vector<std::uint8_t> m_outputInfo;
    std::unique_ptr<std::uint32_t[]> m_buffer;
    std::uint32_t m_words = 0;
    std::uint32_t* m_buttons = nullptr;
    float* m_analogs = nullptr;
    float* m_rawAnalogs = nullptr;
    float* m_axes = nullptr;
    float* m_rawAxes = nullptr;
    float* m_directions = nullptr;
    std::uint32_t* m_chars = nullptr;
};

class MePad final : public MeHidDevice
{
public:
    using MeHidDevice::MeHidDevice;

    bool GetPadInfo(game::buttonmap::PadInfo& out) const
    {
        return static_cast<const me::hid::Pad*>(m_reader.Get())->GetPadInfo(out.vendorProduct, out.axesPresent);
    }

    void SetOutputs(const float* values, std::uint32_t count) override
    {
        if (!m_outputInfo.empty())
            m_reader->SetOutputs(values, count);
    }
};

class MeMouse final : public MeHidDevice
{
public:
    using MeHidDevice::MeHidDevice;
};

// No reader of this platform is a touch panel; the class completes the family.
class MeTouchPanel final : public MeHidDevice
{
public:
    using MeHidDevice::MeHidDevice;
};

class MeKeyboard final : public MeHidDevice
{
public:
    using MeHidDevice::MeHidDevice;

protected:
    bool Read() override
    {
        if (!MeHidDevice::Read())
            return false;
        auto* keyboard = static_cast<me::hid::Keyboard*>(m_reader.Get());
        std::uint32_t count = 0;
        while (count < 4)
        {
            const std::uint32_t cp = keyboard->GetChar();
            if (cp == 0)
                break;
            m_chars[count++] = cp;
        }
        m_state.charCount = count;
        return true;
    }
};

template <typename Wrapper> Result Wrap(RefPtr<me::hid::Hid> reader, RefPtr<Hid>& out)
{
    Wrapper* wrapper = NewHid<Wrapper>(std::move(reader));
    if (wrapper == nullptr)
        return kHidOutOfMemory;
    RefPtr<Hid> holder(wrapper);
    const Result r = wrapper->Setup();
    if (r != result::kOk)
        return r;
    out = std::move(holder);
    return result::kOk;
}

impl::DeviceFactory* g_installedFactory = nullptr; // the factory the seam's device stop shuts down

Result CreateManager(DeviceSource* source, RefPtr<HidMan>* holder)
{
    auto* factory = dynamic_cast<impl::DeviceFactory*>(source);
    if (factory == nullptr || holder == nullptr)
        return kHidBadArgument;
    impl::Man* man = NewHid<impl::Man>(factory);
    if (man == nullptr)
        return kHidOutOfMemory;
    RefPtr<HidMan> owned(man);
    const Result r = man->Initialize();
    if (r != result::kOk)
        return r;
    *holder = std::move(owned);
    return result::kOk;
}

void StopDevices()
{
    if (g_installedFactory != nullptr)
        g_installedFactory->Shutdown();
}
} // namespace

std::uint32_t GetFrameworkFrame()
{
    return g_frameworkFrame.load();
}

// The button maps' question about a DirectInput pad ("@auto", axis order), answered from the
// record the device layer keeps of it.
bool ReadPadInfo(const Hid& device, game::buttonmap::PadInfo& out)
{
    const auto* pad = dynamic_cast<const MePad*>(&device);
    return pad != nullptr && pad->GetPadInfo(out);
}

void InstallInputLayer()
{
    game::buttonmap::SetPadInfoQuery(&ReadPadInfo);
    seam::InputLayer layer = seam::GetInputLayer();
    layer.createManager = &CreateManager;
    layer.stopDevices = &StopDevices;
    seam::SetInputLayer(layer);
}

HidModule::~HidModule()
{
    if (m_factory != nullptr)
    {
        if (g_installedFactory == m_factory)
            g_installedFactory = nullptr;
        m_factory->Release();
    }
}

DeviceSource* HidModule::GetDeviceSource()
{
    if (m_factory == nullptr)
    {
        m_factory = CreateFactory();
        g_installedFactory = m_factory;
    }
    return m_factory;
}

impl::DeviceFactory* ModMeHid::CreateFactory()
{
    // XInput mode and DirectInput pads exclude each other.
    return NewHid<impl::Factory>(m_window, m_xinputMode, !m_xinputMode);
}

namespace impl
{
Result SetModules(const DeviceModules& modules)
{
    // The input seam keeps the module's factory as the source the manager is made over.
    return RegisterDeviceModule(modules) == result::kOk ? result::kOk : kHidBadArgument;
}

void ReleaseFactory()
{
    StopDevices();
    seam::Unregister();
}

Factory::Factory(void* window, bool xinputMode, bool joysticksAllowed, bool runUpdater)
{
    ds::StartOptions options;
    options.window = window;
    options.xinputMode = xinputMode;
    options.joysticksAllowed = joysticksAllowed;
    options.runUpdater = runUpdater;
    m_started = ds::Start(options) == result::kOk;
}

Factory::~Factory()
{
    if (g_installedFactory == this)
        g_installedFactory = nullptr;
    Shutdown();
}

void Factory::Shutdown()
{
    for (std::uint32_t i = 0; i < kTableSize; ++i)
    {
        m_byIndex[i] = nullptr;
        m_byJoin[i] = nullptr;
    }
    m_joinUsed.reset();
    if (m_started)
        ds::Stop();
    m_started = false;
}

void Factory::GetCounts(HidCounts& out)
{
    out = HidCounts{};
    ds::Counts counts;
    if (!m_started || !ds::GetCounts(counts))
        return;
    out.pads = counts.pads;
    out.mice = counts.mice;
    out.keyboards = counts.keyboards;
    out.touchPanels = counts.touchPanels;
    m_padCount = std::min<std::uint32_t>(counts.pads, kTableSize);
}

void Factory::FrameUpdate()
{
    if (!m_started)
        return;
    ds::BeginFrame();
    ds::FrameUpdate();
    RefreshTable();
    ds::EndFrame();
}

void Factory::RefreshTable()
{
    const bool changed = ds::TakeDevicesChanged();
    for (std::uint32_t i = 0; i < m_padCount; ++i)
    {
        if (m_byIndex[i] || !changed)
            continue;
        RefPtr<me::hid::Pad> reader;
        if (ds::GetPad(i, reader) != me::hid::kHidOk || !reader)
            continue;
        std::uint32_t join = 0;
        while (join < kTableSize && m_joinUsed.test(join))
            ++join;
        if (join == kTableSize)
            break;
        m_joinUsed.set(join);
        m_joinOf[i] = join;
        m_byJoin[join] = reader;
        m_byIndex[i] = std::move(reader);
    }
    for (std::uint32_t i = 0; i < m_padCount; ++i)
    {
        if (!m_byIndex[i])
            continue;
        m_byIndex[i]->Update();
        if (!m_byIndex[i]->IsConnected())
        {
            m_byJoin[m_joinOf[i]] = nullptr;
            m_joinUsed.reset(m_joinOf[i]);
            m_byIndex[i] = nullptr;
        }
    }
}

Result Factory::CreatePad(RefPtr<Hid>& out, std::uint32_t index)
{
    out = nullptr;
    if (index >= kTableSize || !m_byJoin[index])
        return kHidNoDevice;
    return Wrap<MePad>(m_byJoin[index], out);
}

Result Factory::CreateMouse(RefPtr<Hid>& out, std::uint32_t index)
{
    out = nullptr;
    if (!m_started)
        return result::kOk;
    RefPtr<me::hid::Mouse> reader;
    if (ds::GetMouse(index, reader) != me::hid::kHidOk || !reader)
        return result::kOk;
    return Wrap<MeMouse>(std::move(reader), out);
}

Result Factory::CreateKeyboard(RefPtr<Hid>& out, std::uint32_t index)
{
    out = nullptr;
    if (!m_started)
        return result::kOk;
    RefPtr<me::hid::Keyboard> reader;
    if (ds::GetKeyboard(index, reader) != me::hid::kHidOk || !reader)
        return result::kOk;
    // Text typed before the keyboard was listed is not the game's.
    while (reader->GetChar() != 0)
    {
    }
    return Wrap<MeKeyboard>(std::move(reader), out);
}

Result Factory::CreateTouchPanel(RefPtr<Hid>& out, std::uint32_t)
{
    out = nullptr;
    return result::kOk;
}

Man::Man(DeviceFactory* factory) : m_factory(RefPtr<DeviceFactory>::Share(factory)) {}

Man::~Man() = default;

Result Man::Create(int kind, std::uint32_t index, RefPtr<Hid>& out)
{
    switch (kind)
    {
    case 0:
        return m_factory->CreatePad(out, index);
    case 1:
        return m_factory->CreateMouse(out, index);
    case 2:
        return m_factory->CreateKeyboard(out, index);
    default:
        return m_factory->CreateTouchPanel(out, index);
    }
}

Result Man::Initialize()
{
    m_factory->GetCounts(m_counts);
    const std::uint32_t counts[4] = {m_counts.pads, m_counts.mice, m_counts.keyboards, m_counts.touchPanels};
    for (int kind = 0; kind < 4; ++kind)
    {
        m_lists[kind].resize(counts[kind]);
        for (std::uint32_t i = 0; i < counts[kind]; ++i)
            Create(kind, i, m_lists[kind][i]);
    }
    return result::kOk;
}

void Man::Update()
{
    g_frameworkFrame.fetch_add(1);
    m_factory->FrameUpdate();
    for (int kind = 0; kind < 4; ++kind)
    {
        for (std::uint32_t i = 0; i < m_lists[kind].size(); ++i)
        {
            RefPtr<Hid>& device = m_lists[kind][i];
            if (!device)
            {
                Create(kind, i, device);
                continue;
            }
            device->Update();
            if (!device->IsConnected())
                device = nullptr;
        }
    }
}

RefPtr<Hid> Man::At(int kind, std::uint32_t index) const
{
    if (index >= m_lists[kind].size())
        return nullptr;
    return m_lists[kind][index];
}
} // namespace impl
} // namespace hid
} // namespace vorta
