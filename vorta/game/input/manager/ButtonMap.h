#pragma once
// Button maps: the text that says which control of which device drives which control of a logical
// pad. A map is either named ("@auto", "@XInput", "@DI8_Xbox360", "@DI8_PS3"; empty means "@auto")
// or a run of pairs, each a destination token then a source token ("B0K28": button 0 from the
// Enter key). A token is an optional "t" (touch panel), a control letter and a decimal number;
// "&" alone is a condition on the next entry.
#include "vorta/hid/Hid.h"
#include "vorta/hid/remap/RemappedPad.h"
#include "vorta/system/I.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorta
{
namespace game
{
namespace buttonmap
{
constexpr std::uint32_t kLayerPad = 0;
constexpr std::uint32_t kLayerKeyboard = 1;
constexpr std::uint32_t kLayerMouse = 2;
constexpr std::uint32_t kLayerTouch = 3;
constexpr std::uint32_t kLayerCount = 4;

extern const char kXInputMap[];
extern const char kXbox360Map[];
extern const char kPs3Map[];

struct MapPair
{
    hid::RemapEntry entry;   // source and destination kinds and indexes
    std::uint32_t layer = 0; // the layer the source is read from
};

// False for any error (unknown letter, missing number, a number past 255, a destination not of the
// pad layer, a destination without a source); `out` then holds nothing usable.
bool ParsePairs(const char* text, std::vector<MapPair>& out);

// Which layers a slot's map reads from (bit i = layer i, 0 for a map that does not parse) and the
// counts of the pad it produces.
struct MapShape
{
    std::uint32_t layers = 0;
    hid::MergedPadCounts counts;
};
MapShape ShapeOf(const std::string& map);

// What the layer build needs to know of a pad beyond its framework descriptor.
struct PadInfo
{
    std::uint32_t vendorProduct = 0; // low word vendor, high word product; 0 when unknown
    std::uint8_t axesPresent = 0xff; // bit n = DirectInput axis n (X Y Z Rx Ry Rz slider0 slider1)
};
using PadInfoQuery = bool (*)(const hid::Hid& device, PadInfo& out);
// The machine layer's answer for DirectInput pads; without one, "@auto" leaves them unchanged.
void SetPadInfoQuery(PadInfoQuery query);

// The source index order of axes for a DirectInput pad with axis reordering: the present axes in
// the order X, Y, Rx, Ry, slider 0, slider 1, Z, Rz, the rest filled with the last absent axis.
void AxisOrder(std::uint8_t axesPresent, std::uint8_t (&order)[8]);

struct LayerBuild
{
    const std::string* map = nullptr;
    std::uint32_t layer = 0;
    float threshold = -1.0f; // negative keeps the default
    float deadZone = -1.0f;
    bool axisReorder = false;
};
// The layer device for `source`: a remapped pad, the source itself, or null (the layer unused,
// the map unusable, or memory short).
RefPtr<hid::Hid> BuildLayerDevice(const LayerBuild& build, hid::Hid* source);
} // namespace buttonmap
} // namespace game
} // namespace vorta
