#pragma once
// Button maps of the pads, built from the input records of the settings file as the text the
// game's input manager parses: pairs of a target name and a source name written one after the
// other, each name a letter of "BAXxPpMmVvHhUDLRK" and a decimal number ("B0K30B19K30...").
#include <cstdint>
#include <string>

#include "main/settings/Settings.h"

namespace main
{
// What the map building needs of the game's input manager.
class PadMapTarget
{
public:
    virtual ~PadMapTarget() = default;
    // Parses the map text for a pad; a pad index the manager does not have is ignored.
    virtual void SetButtonMap(std::int32_t pad, const char* text) = 0;
    // Sets bit `pad` of the manager's pad bit set.
    virtual void MarkPad(std::int32_t pad) = 0;
    // Switches the assignment of devices to pads by device identity on.
    virtual void EnableDeviceIdentity() = 0;
    virtual void SetDeviceIdentity(std::int32_t pad,
                                   const std::uint8_t (&identity)[kInputDeviceIdentitySize]) = 0;
};

constexpr std::size_t kPadTargetsPerEntry = 5;
// For each of the 24 input entries, the input manager's targets it feeds, in order; null ends a row.
extern const char* const PadTargetTable[kInputEntryCount][kPadTargetsPerEntry];

// The map every pad gets when the settings ask for the standard pad maps.
constexpr char StandardPadMap[] =
    "B0B14B1B12B2B13B3B15B4A0B5A1B6B8B7B9B8B4B9B5B10B6B11B7B12B0B13B1B14B2B15B3B16B13B17B12B19B14"
    "B20B12B21B13B22B15B23A0B24A1B25B8B26B9B27B4B28B5B29B6B30B7B31B0B32B1B33B2B34B3B35B13B36B12B37B0"
    "B37P1B38B1B38M1B39B2B39M0B40B3B40P0B41P3B42M3B43M2B44P2B45B14B45B12B45B13B45B15B45A0B45A1B45B8"
    "B45B9B45B4B45B5B45B6B45B7B45B0B45B1B45B2B45B3B46A0B47A1B48B0B49B1B50B2B51B3M1P1P1M1M0M0P0P0M3P3"
    "P3M3M2M2P2P2P4A0P5A1";
static_assert(sizeof(StandardPadMap) - 1 == 396);

// Escape and Enter on the keyboard, added to the keyboard's map while it drives the first pad.
// Unlike the rest these keep single spaces between their pairs; the input manager reads them so.
constexpr char kKeyboardEscapeMap[] = "B16K1 B35K1";
constexpr char kKeyboardEnterMap[] = "B17K28 B36K28";

// The map text of one input record: for every assigned entry, each of its targets followed by
// the entry's source name.
std::string BuildInputRecordMap(const InputRecord& record);

// The keyboard flag of the last build. The first build always runs; later ones only when the
// flag has changed since.
struct PadButtonMapState
{
    bool built = false;
    std::uint8_t lastKeyboardFlag = 0;
};

// Builds the maps from the settings and hands them to the input manager when `state` says they
// are due. The keyboard flag is 1 while the keyboard also drives the first pad. True when built.
bool BuildPadButtonMaps(PadMapTarget& hidMan, const Settings& settings, std::uint8_t keyboardFlag,
                        PadButtonMapState& state);

// The same over the process-wide settings record, the status record's keyboard flag and the
// process-wide state.
void BuildPadButtonMaps(PadMapTarget& hidMan);
// Forgets the last build, so that the next one runs whatever the flag.
void ResetPadButtonMaps();
} // namespace main
