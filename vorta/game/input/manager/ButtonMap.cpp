#include "vorta/game/input/manager/ButtonMap.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace vorta
{
namespace game
{
namespace buttonmap
{
const char kXInputMap[] =
    "B0B14B1B12B2B13B3B15B4A0B5A1B6B8B7B9B8B4B9B5B10B6B11B7B12B0B13B1B14B2B15B3B16B13B17B12A0B14A1B12A2B13A3B"
    "15A4A0"
    "A5A1A6B8A7B9A8B4A9B5A10B6A11B7A12B0A13B1A14B2A15B3A16B13A17B12X0X0X1x1X2X2X3x3P4A0P5A1";
const char kXbox360Map[] = "B0B2B1B0B2B1B3B3B4P2B5M2B6B4B7B5B8B7B9B6B10B8B11B9B12U0B13D0B14L0B15R0B16B1B17B0A"
                           "0B2A1B0A2B1A3B3A4P2A5M2A6B4"
                           "A7B5A8B7A9B6A10B8A11B9A12U0A13D0A14L0A15R0A16B1A17B0X0X0X1X1X2X3X3X4P4P2P5M2";
const char kPs3Map[] = "B0B3B1B2B2B1B3B0B4B4B5B5B6B6B7B7B8B8B9B9B10B10B11B11B12U0B13D0B14L0B15R0B16B1B17B2A0B"
                       "3A1x6A2x7A3B0A4x3A5x4A6B6"
                       "A7B7A8B8A9B9A10B10A11B11A12U0A13D0A14L0A15R0A16x7A17x6X0X0X1X1X2X2X3X5P4x3P5x4";

namespace
{
constexpr std::uint32_t kVidPidPs3 = 0x0268054C;
constexpr std::uint32_t kVidPidXbox360 = 0x028E045E;

std::atomic<PadInfoQuery> g_padInfo{nullptr};

struct Token
{
    std::uint8_t kind = 0;
    std::uint8_t index = 0;
    std::uint32_t layer = 0;
};

bool LetterKind(char c, std::uint8_t& kind, std::uint32_t& layer)
{
    static constexpr char kLetters[] = "BAXxPpMmVvHhUDLR";
    layer = kLayerPad;
    if (c == 'K' || c == 'T')
    {
        kind = hid::kControlButton;
        layer = c == 'K' ? kLayerKeyboard : kLayerMouse;
        return true;
    }
    const char* at = c != '\0' ? std::strchr(kLetters, c) : nullptr;
    if (at == nullptr)
        return false;
    kind = static_cast<std::uint8_t>(at - kLetters);
    return true;
}

bool ReadToken(const char*& p, Token& out)
{
    while (*p == ' ')
        ++p;
    const bool touch = *p == 't';
    if (touch)
        ++p;
    if (*p == '&' && !touch)
    {
        ++p;
        out = {hid::kControlCondition, 0, kLayerPad};
        return true;
    }
    if (!LetterKind(*p, out.kind, out.layer) || (touch && out.layer != kLayerPad))
        return false;
    ++p;
    // Digits only: strtoul would also take a sign or spaces for a number.
    if (*p < '0' || *p > '9')
        return false;
    std::uint32_t n = 0;
    while (*p >= '0' && *p <= '9')
    {
        n = n * 10 + static_cast<std::uint32_t>(*p++ - '0');
        if (n > 255)
            return false; // an index wider than a byte would alias a smaller one
    }
    out.index = static_cast<std::uint8_t>(n);
    if (touch)
        out.layer = kLayerTouch;
    return true;
}

bool IsNamed(const std::string& map)
{
    return map.empty() || map[0] == '@';
}

// The pair text a named map stands for on `source`; null when the source is used unchanged.
const char* ResolveNamed(const std::string& map, const hid::Hid& source)
{
    const std::string name = map.empty() ? std::string("auto") : map.substr(1);
    if (name == "auto")
    {
        const hid::HidDescriptor* d = source.GetDescriptor();
        if (d == nullptr)
            return nullptr;
        if (d->variant == 2)
            return kXInputMap;
        if (d->variant == 1 && d->deviceClass == hid::kClassPad)
        {
            PadInfo info;
            const PadInfoQuery query = g_padInfo.load();
            if (query == nullptr || !query(source, info))
                return nullptr;
            if (info.vendorProduct == kVidPidPs3)
                return kPs3Map;
            if (info.vendorProduct == kVidPidXbox360)
                return kXbox360Map;
        }
        return nullptr;
    }
    if (name == "DI8_Xbox360")
        return kXbox360Map;
    if (name == "DI8_PS3")
        return kPs3Map;
    if (name == "XInput")
        return kXInputMap;
    return nullptr;
}
} // namespace

void SetPadInfoQuery(PadInfoQuery query)
{
    g_padInfo.store(query);
}

bool ParsePairs(const char* text, std::vector<MapPair>& out)
{
    out.clear();
    if (text == nullptr)
        return false;
    const char* p = text;
    for (;;)
    {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            return true;
        Token dst, src;
        if (!ReadToken(p, dst) || dst.layer != kLayerPad)
            return false;
        while (*p == ' ')
            ++p;
        if (*p == '\0' || !ReadToken(p, src))
            return false;
        MapPair pair;
        pair.entry = {src.kind, src.index, dst.kind, dst.index};
        pair.layer = src.layer;
        out.push_back(pair);
    }
}

MapShape ShapeOf(const std::string& map)
{
    MapShape shape;
    if (IsNamed(map))
    {
        shape.layers = 1u << kLayerPad;
        shape.counts = {18, 18, 6, 0, 0};
        return shape;
    }
    std::vector<MapPair> pairs;
    if (!ParsePairs(map.c_str(), pairs))
        return shape;
    std::uint32_t buttons = 0, analogs = 0, axes = 0, directions = 0;
    for (const MapPair& pair : pairs)
    {
        shape.layers |= 1u << pair.layer;
        const std::uint32_t n = pair.entry.destIndex + 1u;
        const std::uint8_t kind = pair.entry.destKind;
        if (kind == hid::kControlButton)
            buttons = std::max(buttons, n);
        else if (kind == hid::kControlAnalog)
            analogs = std::max(analogs, n);
        else if (kind <= hid::kControlAxisNegInv)
            axes = std::max(axes, n);
        else if (kind < hid::kControlCondition)
            directions = std::max(directions, n);
    }
    shape.counts = {static_cast<std::uint16_t>(buttons), static_cast<std::uint8_t>(analogs),
                    static_cast<std::uint8_t>(axes), static_cast<std::uint8_t>(directions), 0};
    return shape;
}

void AxisOrder(std::uint8_t axesPresent, std::uint8_t (&order)[8])
{
    static constexpr std::uint8_t kPreferred[8] = {0, 1, 3, 4, 6, 7, 2, 5};
    std::uint32_t n = 0;
    std::uint8_t lastAbsent = 7;
    for (std::uint8_t axis : kPreferred)
    {
        if ((axesPresent >> axis & 1u) != 0)
            order[n++] = axis;
        else
            lastAbsent = axis;
    }
    while (n < 8)
        order[n++] = lastAbsent;
}

RefPtr<hid::Hid> BuildLayerDevice(const LayerBuild& build, hid::Hid* source)
{
    if (source == nullptr || build.map == nullptr || build.layer >= kLayerCount)
        return nullptr;
    const char* text = build.map->c_str();
    if (IsNamed(*build.map))
    {
        if (build.layer != kLayerPad)
            return nullptr;
        text = ResolveNamed(*build.map, *source);
        if (text == nullptr)
            return RefPtr<hid::Hid>::Share(source);
    }
    std::vector<MapPair> pairs;
    if (!ParsePairs(text, pairs))
        return nullptr;

    std::uint8_t order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const hid::HidDescriptor* d = source->GetDescriptor();
    if (build.axisReorder && build.layer == kLayerPad && d != nullptr && d->deviceClass == hid::kClassPad &&
        d->variant == 1)
    {
        PadInfo info;
        const PadInfoQuery query = g_padInfo.load();
        if (query == nullptr || !query(*source, info))
        {
            // Without the device layer's record the pad has the axes its descriptor counts, in
            // DirectInput order, not all eight.
            info = PadInfo{};
            info.axesPresent = static_cast<std::uint8_t>((1u << std::min<std::uint32_t>(d->axes, 8)) - 1u);
        }
        AxisOrder(info.axesPresent, order);
    }

    hid::RemapParams params[kLayerCount];
    bool used[kLayerCount] = {};
    for (const MapPair& pair : pairs)
    {
        hid::RemapEntry e = pair.entry;
        if (e.sourceKind >= hid::kControlAxis && e.sourceKind <= hid::kControlAxisNegInv && e.sourceIndex < 8)
            e.sourceIndex = order[e.sourceIndex];
        if (pair.layer == kLayerTouch)
            e.sourceKind |= 0x80; // no touch panel here: the entry is kept but never read
        hid::RemapParams& p = params[pair.layer];
        p.entries.push_back(e);
        if (build.threshold >= 0.0f)
            p.threshold = build.threshold;
        if (build.deadZone >= 0.0f)
            p.deadZone = build.deadZone;
        used[pair.layer] = true;
    }
    if (!used[build.layer])
        return build.layer == kLayerPad ? RefPtr<hid::Hid>::Share(source) : nullptr;
    RefPtr<hid::ShuffledHid> pad;
    if (hid::CreateRemappedPad(&pad, params[build.layer], source) != 0)
        return nullptr;
    return RefPtr<hid::Hid>(pad);
}
} // namespace buttonmap
} // namespace game
} // namespace vorta
