#include "vorta/hid/remap/RemappedPad.h"

#include "vorta/hid/HidManager.h"
#include "vorta/system/heap/Heap.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace vorta
{
namespace hid
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kCentred = 4.0f * kPi;
constexpr float kCentredFrom = 3.0f * kPi;
constexpr std::uint32_t kMaxChars = 4;

// The sense of a kind: which part of its range it covers and whether it runs backwards.
enum Sense
{
    kPositive,    // B A P U R
    kPositiveInv, // p
    kFull,        // X V H
    kFullInv,     // x v h
    kNegative,    // M D L
    kNegativeInv, // m
};

Sense SenseOf(std::uint32_t kind)
{
    switch (kind)
    {
    case kControlAxisPosInv:
        return kPositiveInv;
    case kControlAxis:
    case kControlDirV:
    case kControlDirH:
        return kFull;
    case kControlAxisInv:
    case kControlDirVInv:
    case kControlDirHInv:
        return kFullInv;
    case kControlAxisNeg:
    case kControlDirDown:
    case kControlDirLeft:
        return kNegative;
    case kControlAxisNegInv:
        return kNegativeInv;
    default:
        return kPositive;
    }
}

// [destination sense][source sense] = {scale, offset}, senses in the order of Sense.
constexpr float kScaleOffset[6][6][2] = {
    {{1, 0}, {-1, 1}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-1, 0}, {1, 1}},
    {{-1, 1}, {1, 0}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {-1, 0}},
    {{2, -1}, {-2, 1}, {1, 0}, {-1, 0}, {-2, -1}, {2, 1}},
    {{-2, 1}, {2, -1}, {-1, 0}, {1, 0}, {2, 1}, {-2, -1}},
    {{-1, 0}, {1, -1}, {-0.5f, -0.5f}, {0.5f, -0.5f}, {1, 0}, {-1, -1}},
    {{1, -1}, {-1, 0}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-1, -1}, {1, 0}},
};

float Convert(const ControlConversion& c, float v)
{
    return std::clamp(v, c.min, c.max) * c.scale + c.offset;
}

template <typename T, typename... Args> T* NewDevice(Args&&... args)
{
    heap::ScopedHeap scope(heap::kDefaultHeap);
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

bool TestBit(const std::uint32_t* bits, std::uint32_t count, std::uint32_t index)
{
    return bits != nullptr && index < count && (bits[index / 32] >> (index % 32) & 1u) != 0;
}

// Starts below the current frame, so a device made mid-frame still updates once in it.
std::uint32_t FrameBefore()
{
    return GetFrameworkFrame() - 1;
}

class RemappedPad final : public ShuffledHid
{
public:
    RemappedPad(Hid* source, const RemapParams& params)
        : m_source(RefPtr<Hid>::Share(source)), m_threshold(params.threshold), m_deadZone(params.deadZone)
    {
        for (const RemapEntry& e : params.entries)
        {
            if ((e.sourceKind & 0x80) != 0 || (e.destKind & 0x80) != 0 || e.sourceKind >= kControlKindCount ||
                e.destKind > kControlCondition)
                continue;
            // Analog, axis and direction counts are 8 bits wide: an entry at index 255 would make a
            // count of 256 that wraps to none, so such an entry is refused like any unusable one.
            const bool buttonLike = e.destKind == kControlButton || e.destKind == kControlCondition;
            if (!buttonLike && e.destIndex == 0xFF)
                continue;
            m_entries.push_back(e);
        }
    }

    bool Setup()
    {
        try
        {
            if (const HidDescriptor* d = m_source->GetDescriptor())
                m_descriptor = *d;
            std::uint32_t buttons = 0, analogs = 0, axes = 0, directions = 0;
            for (const RemapEntry& e : m_entries)
            {
                const std::uint32_t n = e.destIndex + 1u;
                if (e.destKind == kControlButton || e.destKind == kControlCondition)
                    buttons = std::max(buttons, n);
                else if (e.destKind == kControlAnalog)
                    analogs = std::max(analogs, n);
                else if (e.destKind <= kControlAxisNegInv)
                    axes = std::max(axes, n);
                else
                    directions = std::max(directions, n);
            }
            m_descriptor.buttons = static_cast<std::uint16_t>(buttons);
            m_descriptor.analogs = static_cast<std::uint8_t>(analogs);
            m_descriptor.axes = static_cast<std::uint8_t>(axes);
            m_descriptor.directions = static_cast<std::uint8_t>(directions);
            m_buttons.assign((buttons + 31) / 32, 0);
            m_analogs.assign(analogs, 0.0f);
            m_rawAnalogs.assign(analogs, 0.0f);
            m_axes.assign(axes, 0.0f);
            m_rawAxes.assign(axes, 0.0f);
            m_dirX.assign(directions, 0.0f);
            m_dirY.assign(directions, 0.0f);
            m_directions.assign(directions, kCentred);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        m_view.buttons = m_buttons.data();
        m_view.analogs = m_analogs.data();
        m_view.axes = m_axes.data();
        m_view.directions = m_directions.data();
        m_view.chars = m_chars;
        return true;
    }

    const HidDescriptor* GetDescriptor() const override { return &m_descriptor; }
    const HidState* GetState() const override { return &m_view; }
    bool IsConnected() const override { return m_source->IsConnected(); }
    const std::uint8_t* GetOutputInfo(std::uint32_t count) const override
    {
        return m_source->GetOutputInfo(count);
    }
    void SetOutputs(const float* values, std::uint32_t count) override
    {
        m_source->SetOutputs(values, count);
    }

    void Update() override
    {
        const std::uint32_t frame = GetFrameworkFrame();
        if (frame == m_frame)
            return;
        m_frame = frame;
        m_source->Update();
        Clear();
        if (!m_source->IsConnected())
            return;
        const HidState* s = m_source->GetState();
        const HidDescriptor* d = m_source->GetDescriptor();
        if (s == nullptr || d == nullptr)
            return;
        m_view.charCount = std::min<std::uint32_t>(s->charCount, kMaxChars);
        for (std::uint32_t i = 0; i < m_view.charCount; ++i)
            m_chars[i] = s->chars != nullptr ? s->chars[i] : 0;

        bool skipping = false;
        for (const RemapEntry& e : m_entries)
        {
            if (skipping)
            {
                // A failed condition skips the rest of its run and the one action after it.
                if (e.destKind != kControlCondition)
                    skipping = false;
                continue;
            }
            float value = 0.0f;
            float raw = 0.0f;
            Read(*s, *d, e, value, raw);
            const std::uint32_t convertTo =
                e.destKind == kControlCondition ? std::uint32_t{kControlButton} : std::uint32_t{e.destKind};
            const ControlConversion c = GetControlConversion(e.sourceKind, convertTo);
            value = Convert(c, value);
            raw = Convert(c, raw);
            Apply(e, value, raw, skipping);
        }
        for (float& a : m_axes)
            a = std::clamp(a, -1.0f, 1.0f);
        for (std::size_t j = 0; j < m_directions.size(); ++j)
        {
            const float x = m_dirX[j];
            const float y = m_dirY[j];
            if (x * x + y * y < m_deadZone)
                m_directions[j] = kCentred;
            else
            {
                float a = std::atan2(y, x);
                if (a < 0.0f)
                    a += 2.0f * kPi;
                m_directions[j] = a;
            }
        }
    }

private:
    void Clear()
    {
        std::fill(m_buttons.begin(), m_buttons.end(), 0u);
        std::fill(m_analogs.begin(), m_analogs.end(), 0.0f);
        std::fill(m_rawAnalogs.begin(), m_rawAnalogs.end(), 0.0f);
        std::fill(m_axes.begin(), m_axes.end(), 0.0f);
        std::fill(m_rawAxes.begin(), m_rawAxes.end(), 0.0f);
        std::fill(m_dirX.begin(), m_dirX.end(), 0.0f);
        std::fill(m_dirY.begin(), m_dirY.end(), 0.0f);
        std::fill(m_directions.begin(), m_directions.end(), kCentred);
        m_view.charCount = 0;
    }

    static void Read(const HidState& s, const HidDescriptor& d, const RemapEntry& e, float& value, float& raw)
    {
        const std::uint32_t i = e.sourceIndex;
        switch (e.sourceKind)
        {
        case kControlButton:
            value = raw = TestBit(s.buttons, d.buttons, i) ? 1.0f : 0.0f;
            return;
        case kControlAnalog:
            if (i < d.analogs && s.analogs != nullptr)
            {
                value = s.analogs[i];
                raw = s.rawAnalogs != nullptr ? s.rawAnalogs[i] : value;
            }
            return;
        default:
            break;
        }
        if (e.sourceKind <= kControlAxisNegInv)
        {
            if (i < d.axes && s.axes != nullptr)
            {
                value = s.axes[i];
                raw = s.rawAxes != nullptr ? s.rawAxes[i] : value;
            }
            return;
        }
        if (i >= d.directions || s.directions == nullptr || s.directions[i] >= kCentredFrom)
            return;
        const float angle = s.directions[i];
        const bool vertical = e.sourceKind == kControlDirV || e.sourceKind == kControlDirVInv ||
                              e.sourceKind == kControlDirUp || e.sourceKind == kControlDirDown;
        value = raw = vertical ? std::sin(angle) : std::cos(angle);
    }

    void Apply(const RemapEntry& e, float value, float raw, bool& skipping)
    {
        const std::uint32_t i = e.destIndex;
        switch (e.destKind)
        {
        case kControlCondition:
            skipping = !(value > m_threshold);
            return;
        case kControlButton:
            if (value > m_threshold && i / 32 < m_buttons.size())
                m_buttons[i / 32] |= 1u << (i % 32);
            return;
        case kControlAnalog:
            if (i < m_analogs.size() && raw > m_rawAnalogs[i])
            {
                m_analogs[i] = value;
                m_rawAnalogs[i] = raw;
            }
            return;
        default:
            break;
        }
        if (e.destKind <= kControlAxisNegInv)
        {
            if (i < m_axes.size())
            {
                m_axes[i] += value;
                m_rawAxes[i] += raw;
            }
            return;
        }
        if (i >= m_directions.size())
            return;
        const bool horizontal = e.destKind == kControlDirH || e.destKind == kControlDirHInv ||
                                e.destKind == kControlDirLeft || e.destKind == kControlDirRight;
        (horizontal ? m_dirX : m_dirY)[i] += value;
    }

    std::uint32_t m_frame = FrameBefore();
    HidDescriptor m_descriptor;
    HidState m_view;
    RefPtr<Hid> m_source;
    float m_threshold;
    float m_deadZone;
    std::vector<RemapEntry> m_entries;
    std::vector<std::uint32_t> m_buttons;
    std::vector<float> m_analogs, m_rawAnalogs, m_axes, m_rawAxes, m_dirX, m_dirY, m_directions;
    std::uint32_t m_chars[kMaxChars] = {};
};

class MergedPad final : public MergedHid
{
public:
    explicit MergedPad(const MergedPadCounts& counts)
    {
        m_descriptor.buttons = counts.buttons;
        m_descriptor.analogs = counts.analogs;
        m_descriptor.axes = counts.axes;
        m_descriptor.directions = counts.directions;
        m_descriptor.outputs = counts.outputs;
        m_descriptor.deviceClass = kClassPad;
    }

    bool Setup()
    {
        try
        {
            m_buttons.assign((m_descriptor.buttons + 31u) / 32u, 0);
            m_analogs.assign(m_descriptor.analogs, 0.0f);
            m_axes.assign(m_descriptor.axes, 0.0f);
            m_directions.assign(m_descriptor.directions, kCentred);
            m_sources.reserve(4);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        m_view.buttons = m_buttons.data();
        m_view.analogs = m_analogs.data();
        m_view.axes = m_axes.data();
        m_view.directions = m_directions.data();
        m_view.chars = m_chars;
        return true;
    }

    const HidDescriptor* GetDescriptor() const override { return &m_descriptor; }
    const HidState* GetState() const override { return &m_view; }
    bool IsConnected() const override { return m_anyConnected != 0; }
    bool AllConnected() const override { return m_allConnected != 0; }
    std::uint32_t GetSourceCount() const override { return static_cast<std::uint32_t>(m_sources.size()); }
    const std::uint8_t* GetOutputInfo(std::uint32_t count) const override
    {
        return m_sources.empty() ? nullptr : m_sources.front()->GetOutputInfo(count);
    }
    void SetOutputs(const float* values, std::uint32_t count) override
    {
        if (!m_sources.empty())
            m_sources.front()->SetOutputs(values, count);
    }

    void Add(Hid* source) override
    {
        if (source == nullptr)
            return;
        try
        {
            m_sources.push_back(RefPtr<Hid>::Share(source));
        }
        catch (const std::bad_alloc&)
        {
        }
    }
    void Remove(Hid* source) override
    {
        auto it = std::find_if(m_sources.begin(), m_sources.end(),
                               [source](const RefPtr<Hid>& s) { return s.Get() == source; });
        if (it != m_sources.end())
            m_sources.erase(it);
    }
    void Replace(Hid* old, Hid* replacement) override
    {
        if (old == nullptr || old == replacement)
            return;
        for (RefPtr<Hid>& s : m_sources)
        {
            if (s.Get() == old)
            {
                if (replacement == nullptr)
                    Remove(old); // a null slot would be read by every update
                else
                    s = RefPtr<Hid>::Share(replacement);
                return;
            }
        }
    }
    void Clear() override { m_sources.clear(); }

    void Update() override
    {
        const std::uint32_t frame = GetFrameworkFrame();
        if (frame == m_frame)
            return;
        m_frame = frame;
        m_anyConnected = 0;
        m_allConnected = 1;
        std::fill(m_buttons.begin(), m_buttons.end(), 0u);
        std::fill(m_analogs.begin(), m_analogs.end(), 0.0f);
        std::fill(m_axes.begin(), m_axes.end(), 0.0f);
        std::fill(m_directions.begin(), m_directions.end(), kCentred);
        m_view.charCount = 0;
        std::vector<bool> directionSet(m_directions.size(), false);

        for (const RefPtr<Hid>& source : m_sources)
        {
            source->Update();
            if (!source->IsConnected())
            {
                m_allConnected = 0;
                continue;
            }
            m_anyConnected = 1;
            const HidState* s = source->GetState();
            const HidDescriptor* d = source->GetDescriptor();
            if (s == nullptr || d == nullptr)
                continue;
            if (s->buttons != nullptr)
            {
                const std::size_t words = std::min<std::size_t>(m_buttons.size(), (d->buttons + 31u) / 32u);
                for (std::size_t w = 0; w < words; ++w)
                    m_buttons[w] |= s->buttons[w];
            }
            if (s->analogs != nullptr)
                for (std::size_t i = 0; i < std::min<std::size_t>(m_analogs.size(), d->analogs); ++i)
                    m_analogs[i] = std::max(m_analogs[i], s->analogs[i]);
            if (s->axes != nullptr)
                for (std::size_t i = 0; i < std::min<std::size_t>(m_axes.size(), d->axes); ++i)
                    m_axes[i] += s->axes[i];
            if (s->directions != nullptr)
                for (std::size_t j = 0; j < std::min<std::size_t>(m_directions.size(), d->directions); ++j)
                    if (!directionSet[j] && s->directions[j] < kCentredFrom)
                    {
                        m_directions[j] = s->directions[j];
                        directionSet[j] = true;
                    }
            for (std::uint32_t c = 0; c < s->charCount && s->chars != nullptr && m_view.charCount < kMaxChars;
                 ++c)
                m_chars[m_view.charCount++] = s->chars[c];
        }
        for (float& a : m_axes)
            a = std::clamp(a, -1.0f, 1.0f);
    }

private:
    std::uint32_t m_frame = FrameBefore();
    HidDescriptor m_descriptor;
    HidState m_view;
    std::vector<RefPtr<Hid>> m_sources;
    std::vector<std::uint32_t> m_buttons;
    std::vector<float> m_analogs, m_axes, m_directions;
    std::uint32_t m_chars[kMaxChars] = {};
    std::uint8_t m_anyConnected = 0;
    std::uint8_t m_allConnected = 1;
};
} // namespace

ControlConversion GetControlConversion(std::uint32_t sourceKind, std::uint32_t destKind)
{
    if (sourceKind >= kControlKindCount || destKind >= kControlKindCount)
        return {-1e30f, 1e30f, 1.0f, 0.0f};
    const Sense src = SenseOf(sourceKind);
    const Sense dst = SenseOf(destKind);
    ControlConversion c;
    switch (src)
    {
    case kPositive:
    case kPositiveInv:
        c.min = 0.0f, c.max = 1.0f;
        break;
    case kFull:
    case kFullInv:
        c.min = -1.0f, c.max = 1.0f;
        break;
    default:
        c.min = -1.0f, c.max = 0.0f;
        break;
    }
    c.scale = kScaleOffset[dst][src][0];
    c.offset = kScaleOffset[dst][src][1];
    return c;
}

Result CreateRemappedPad(RefPtr<ShuffledHid>* out, const RemapParams& params, Hid* source)
{
    if (out == nullptr || source == nullptr)
        return kHidBadArgument;
    RemappedPad* pad = nullptr;
    try
    {
        pad = NewDevice<RemappedPad>(source, params);
    }
    catch (const std::bad_alloc&)
    {
        pad = nullptr;
    }
    if (pad == nullptr)
        return kHidOutOfMemory;
    RefPtr<ShuffledHid> holder(pad);
    if (!pad->Setup())
        return kHidOutOfMemory;
    *out = std::move(holder);
    return result::kOk;
}

Result CreateMergedPad(RefPtr<MergedHid>* out, const MergedPadCounts& counts)
{
    if (out == nullptr)
        return kHidBadArgument;
    MergedPad* pad = NewDevice<MergedPad>(counts);
    if (pad == nullptr)
        return kHidOutOfMemory;
    RefPtr<MergedHid> holder(pad);
    if (!pad->Setup())
        return kHidOutOfMemory;
    *out = std::move(holder);
    return result::kOk;
}
} // namespace hid
} // namespace vorta
