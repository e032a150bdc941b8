#include "main/settings/PadButtonMaps.h"

#include <cstdio>

#include "main/status/GameStatus.h"

namespace main
{
const char* const PadTargetTable[kInputEntryCount][kPadTargetsPerEntry] = {
    {"B0", "B19", "B45"},
    {"B1", "B20", "B45", "B17", "B36"},
    {"B2", "B21", "B45", "B16", "B35"},
    {"B3", "B22", "B45"},
    {"B4", "B23", "B45", "P4"},
    {"B5", "B24", "B45", "P5"},
    {"B6", "B25", "B45"},
    {"B7", "B26", "B45"},
    {"B8", "B27", "B45"},
    {"B9", "B28", "B45"},
    {"B10", "B29", "B45"},
    {"B11", "B30", "B45"},
    {"B12", "B31", "B45", "B37"},
    {"B13", "B32", "B45", "B38"},
    {"B14", "B33", "B45", "B39"},
    {"B15", "B34", "B45", "B40"},
    {"B37", "M1"},
    {"B38", "P1"},
    {"B39", "M0"},
    {"B40", "P0"},
    {"B41", "M3"},
    {"B42", "P3"},
    {"B43", "M2"},
    {"B44", "P2"},
};

namespace
{
// Room for a full record and the keyboard's map behind it without growing.
constexpr std::size_t kMapCapacity = 512;

PadButtonMapState& GlobalState()
{
    static PadButtonMapState state;
    return state;
}
} // namespace

std::string BuildInputRecordMap(const InputRecord& record)
{
    std::string map;
    map.reserve(kMapCapacity);
    for (std::size_t j = 0; j < kInputEntryCount; ++j)
    {
        const InputEntry& entry = record.entries[j];
        if (!entry.IsAssigned())
            continue;
        char source[16];
        std::snprintf(source, sizeof(source), "%c%u", kInputSourceKinds[entry.kind], unsigned{entry.code});
        for (const char* target : PadTargetTable[j])
        {
            if (target == nullptr)
                break;
            map += target;
            map += source;
        }
    }
    return map;
}

bool BuildPadButtonMaps(PadMapTarget& hidMan, const Settings& settings, std::uint8_t keyboardFlag,
                        PadButtonMapState& state)
{
    if (state.built && keyboardFlag == state.lastKeyboardFlag)
        return false;
    state.built = true;
    state.lastKeyboardFlag = keyboardFlag;

    std::string maps[kInputRecordCount];
    for (std::size_t i = 0; i < kInputRecordCount; ++i)
        maps[i] = BuildInputRecordMap(settings.inputs[i]);

    if (keyboardFlag == 1)
    {
        maps[0] += kKeyboardEscapeMap;
        maps[0] += kKeyboardEnterMap;
        maps[1] += maps[0];
    }

    constexpr std::int32_t kPadCount = static_cast<std::int32_t>(kInputRecordCount) - 1;
    if ((settings.flags & kSettingsStandardPadMaps) != 0)
    {
        for (std::int32_t pad = 0; pad < kPadCount; ++pad)
        {
            std::string map = StandardPadMap;
            if (pad == 0 && keyboardFlag != 0)
                map += maps[0];
            hidMan.SetButtonMap(pad, map.c_str());
        }
        return true;
    }

    for (std::int32_t pad = 0; pad < kPadCount; ++pad)
    {
        const InputRecord& record = settings.inputs[pad + 1];
        hidMan.SetButtonMap(pad, maps[pad + 1].c_str());
        hidMan.MarkPad(pad);
        if (record.HasDeviceIdentity())
        {
            hidMan.EnableDeviceIdentity();
            hidMan.SetDeviceIdentity(pad, record.deviceIdentity);
        }
    }
    return true;
}

void BuildPadButtonMaps(PadMapTarget& hidMan)
{
    // Without a status record the keyboard keeps its start value: it drives the first pad.
    const sys::GameStatus* status = sys::GetGameStatus();
    const std::uint8_t keyboardFlag = status != nullptr ? status->keyboardFlag.load() : std::uint8_t{1};
    BuildPadButtonMaps(hidMan, GetSettings(), keyboardFlag, GlobalState());
}

void ResetPadButtonMaps()
{
    GlobalState() = PadButtonMapState{};
}
} // namespace main
