#pragma once
// Framework devices made of other devices: a remapped pad reads one source device through a list of
// mapping entries (any control of the source may drive any control of the result), and a merged pad
// combines several devices into one (buttons or-ed, analog maxima, axes summed, first live
// direction). The game's input manager builds its logical pads out of both.
#include "vorta/hid/Hid.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <cstdint>
#include <vector>

namespace vorta
{
namespace hid
{
// Control kinds; the comment gives each one's letter in button-map texts.
enum ControlKind : std::uint8_t
{
    kControlButton = 0,     // B
    kControlAnalog = 1,     // A
    kControlAxis = 2,       // X
    kControlAxisInv = 3,    // x
    kControlAxisPos = 4,    // P
    kControlAxisPosInv = 5, // p
    kControlAxisNeg = 6,    // M
    kControlAxisNegInv = 7, // m
    kControlDirV = 8,       // V
    kControlDirVInv = 9,    // v
    kControlDirH = 10,      // H
    kControlDirHInv = 11,   // h
    kControlDirUp = 12,     // U
    kControlDirDown = 13,   // D
    kControlDirLeft = 14,   // L
    kControlDirRight = 15,  // R
    kControlCondition = 16, // & (destination only)
};
constexpr std::uint32_t kControlKindCount = 16; // kinds with a value (the condition has none)

// A mapping entry. Entries with bit 7 set in a kind or index byte, and entries read from a
// condition, are dropped when given to a remapped pad.
struct RemapEntry
{
    std::uint8_t sourceKind = 0;
    std::uint8_t sourceIndex = 0;
    std::uint8_t destKind = 0;
    std::uint8_t destIndex = 0;
};

struct RemapParams
{
    float threshold = 0.5f;     // a button or condition is on above it
    float deadZone = 0.000001f; // squared length under which a direction is centred
    std::vector<RemapEntry> entries;
};

// How a value of one kind becomes a value of another: clamp(v, min, max) * scale + offset.
struct ControlConversion
{
    float min = 0.0f;
    float max = 0.0f;
    float scale = 0.0f;
    float offset = 0.0f;
};
// Kinds at or above kControlKindCount give the identity without clamping.
ControlConversion GetControlConversion(std::uint32_t sourceKind, std::uint32_t destKind);

class ShuffledHid : public Hid
{
};

class MergedHid : public Hid
{
public:
    // Holds one more reference to `source`; null is ignored.
    virtual void Add(Hid* source) = 0;
    // Drops the first occurrence of `source`.
    virtual void Remove(Hid* source) = 0;
    // Swaps the first occurrence of `old` for `replacement` (nothing when `old` is null or equal).
    virtual void Replace(Hid* old, Hid* replacement) = 0;
    virtual void Clear() = 0;
    // As of the last Update: every source connected (true with no sources).
    virtual bool AllConnected() const = 0;
    virtual std::uint32_t GetSourceCount() const = 0;
};

struct MergedPadCounts
{
    std::uint16_t buttons = 0;
    std::uint8_t analogs = 0;
    std::uint8_t axes = 0;
    std::uint8_t directions = 0;
    std::uint8_t outputs = 0;
};

// 0xd000002 without out or source, 0xd000003 when memory is short. The pad holds a reference to
// the source.
Result CreateRemappedPad(RefPtr<ShuffledHid>* out, const RemapParams& params, Hid* source);
// 0xd000002 without out, 0xd000003 when memory is short.
Result CreateMergedPad(RefPtr<MergedHid>* out, const MergedPadCounts& counts);
} // namespace hid
} // namespace vorta
