#include "main/settings/PadButtonMaps.h"
#include "main/status/GameStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records what the map building asks of the input manager, one line per call.
class RecordingHidMan : public main::PadMapTarget
{
public:
    void SetButtonMap(std::int32_t pad, const char* text) override
    {
        calls.push_back("map " + std::to_string(pad));
        maps.emplace_back(text);
    }
    void MarkPad(std::int32_t pad) override { calls.push_back("mark " + std::to_string(pad)); }
    void EnableDeviceIdentity() override { calls.push_back("identity on"); }
    void SetDeviceIdentity(std::int32_t pad, const std::uint8_t (&identity)[16]) override
    {
        calls.push_back("identity " + std::to_string(pad) + " " + std::to_string(identity[0]) + "/" +
                        std::to_string(identity[15]));
    }
    void Clear()
    {
        calls.clear();
        maps.clear();
    }

    std::vector<std::string> calls;
    std::vector<std::string> maps;
};

// The default keyboard record's map, written out from the tables by hand.
const std::string kDefaultKeyboardMap =
    "B0K30B19K30B45K30B1K45B20K45B45K45B17K45B36K45B2K32B21K32B45K32B16K32B35K32B3K17B22K17B45K17"
    "B4K44B23K44B45K44P4K44B5K46B24K46B45K46P5K46B6K16B25K16B45K16B7K18B26K18B45K18B8K47B27K47B45K47"
    "B9K48B28K48B45K48B12K72B31K72B45K72B37K72B13K80B32K80B45K80B38K80B14K75B33K75B45K75B39K75"
    "B15K77B34K77B45K77B40K77B37K200M1K200B38K208P1K208B39K203M0K203B40K205P0K205";
const std::string kExtras = "B16K1 B35K1B17K28 B36K28";
// A record of all-zero entries: every target takes source "B0".
const std::string kAllZeroMap =
    "B0B0B19B0B45B0B1B0B20B0B45B0B17B0B36B0B2B0B21B0B45B0B16B0B35B0B3B0B22B0B45B0B4B0B23B0B45B0P4B0"
    "B5B0B24B0B45B0P5B0B6B0B25B0B45B0B7B0B26B0B45B0B8B0B27B0B45B0B9B0B28B0B45B0B10B0B29B0B45B0"
    "B11B0B30B0B45B0B12B0B31B0B45B0B37B0B13B0B32B0B45B0B38B0B14B0B33B0B45B0B39B0B15B0B34B0B45B0"
    "B40B0B37B0M1B0B38B0P1B0B39B0M0B0B40B0P0B0B41B0M3B0B42B0P3B0B43B0M2B0B44B0P2B0";

main::Settings Defaults()
{
    main::Settings settings;
    settings.SetDefaults();
    return settings;
}
} // namespace

TEST(PadButtonMaps, DefaultsGiveEveryPadTheStandardMapAndPadZeroTheKeyboard)
{
    ASSERT_EQ(std::string(main::StandardPadMap).size(), 396u);
    RecordingHidMan hid;
    main::PadButtonMapState state;
    ASSERT_TRUE(main::BuildPadButtonMaps(hid, Defaults(), 1, state));

    const std::vector<std::string> calls = {"map 0", "map 1", "map 2", "map 3"};
    EXPECT_EQ(hid.calls, calls);
    ASSERT_EQ(hid.maps.size(), 4u);
    EXPECT_EQ(hid.maps[0], main::StandardPadMap + kDefaultKeyboardMap + kExtras);
    EXPECT_TRUE(hid.maps[0].compare(396, 22, "B0K30B19K30B45K30B1K45") == 0);
    for (int pad = 1; pad < 4; ++pad)
        EXPECT_EQ(hid.maps[pad], main::StandardPadMap) << "pad " << pad;
}

TEST(PadButtonMaps, OwnMapsFromZeroRecordsMapEveryTargetToB0)
{
    main::Settings settings = Defaults();
    settings.flags &= ~main::kSettingsStandardPadMaps;
    RecordingHidMan hid;
    main::PadButtonMapState state;
    ASSERT_TRUE(main::BuildPadButtonMaps(hid, settings, 1, state));

    const std::vector<std::string> calls = {"map 0", "mark 0", "map 1", "mark 1",
                                            "map 2", "mark 2", "map 3", "mark 3"};
    EXPECT_EQ(hid.calls, calls);
    ASSERT_EQ(hid.maps.size(), 4u);
    // The first pad's own record, then the keyboard's with its extras.
    EXPECT_EQ(hid.maps[0], kAllZeroMap + kDefaultKeyboardMap + kExtras);
    for (int pad = 1; pad < 4; ++pad)
        EXPECT_EQ(hid.maps[pad], kAllZeroMap) << "pad " << pad;
}

TEST(PadButtonMaps, SourceNamesDeviceIdentitiesAndUnassignedEntries)
{
    main::Settings settings = Defaults();
    settings.flags = 0;
    // Pad 1's record: entry j of kind j for every letter, then kinds past the end.
    main::InputRecord& record = settings.inputs[2];
    for (std::uint8_t j = 0; j < 24; ++j)
        record.entries[j] = {j, static_cast<std::uint8_t>(j == 16 ? 255 : j)};
    record.deviceIdentity[0] = 7;
    record.deviceIdentity[15] = 9;
    settings.inputs[4].deviceIdentity[3] = 1;

    RecordingHidMan hid;
    main::PadButtonMapState state;
    ASSERT_TRUE(main::BuildPadButtonMaps(hid, settings, 0, state));
    const std::vector<std::string> calls = {"map 0",       "mark 0",         "map 1",       "mark 1",
                                            "identity on", "identity 1 7/9", "map 2",       "mark 2",
                                            "map 3",       "mark 3",         "identity on", "identity 3 0/0"};
    EXPECT_EQ(hid.calls, calls);
    EXPECT_EQ(hid.maps[0], kAllZeroMap); // keyboard off: nothing of record 0
    EXPECT_EQ(hid.maps[1], "B0B0B19B0B45B0"
                           "B1A1B20A1B45A1B17A1B36A1"
                           "B2X2B21X2B45X2B16X2B35X2"
                           "B3x3B22x3B45x3"
                           "B4P4B23P4B45P4P4P4"
                           "B5p5B24p5B45p5P5p5"
                           "B6M6B25M6B45M6"
                           "B7m7B26m7B45m7"
                           "B8V8B27V8B45V8"
                           "B9v9B28v9B45v9"
                           "B10H10B29H10B45H10"
                           "B11h11B30h11B45h11"
                           "B12U12B31U12B45U12B37U12"
                           "B13D13B32D13B45D13B38D13"
                           "B14L14B33L14B45L14B39L14"
                           "B15R15B34R15B45R15B40R15"
                           "B37K255M1K255");

    // Unassigned kinds, however large, contribute nothing.
    main::InputRecord unassigned;
    for (auto& entry : unassigned.entries)
        entry = {17, 1};
    unassigned.entries[5] = {255, 3};
    unassigned.entries[6] = {16, 1};
    EXPECT_EQ(main::BuildInputRecordMap(unassigned), "B6K1B25K1B45K1");
}

TEST(PadButtonMaps, RebuiltOnlyWhenTheKeyboardFlagChanges)
{
    for (const bool standard : {true, false})
    {
        SCOPED_TRACE(standard ? "standard maps" : "own maps");
        main::Settings settings = Defaults();
        if (!standard)
            settings.flags &= ~main::kSettingsStandardPadMaps;
        RecordingHidMan hid;
        main::PadButtonMapState state;
        ASSERT_TRUE(main::BuildPadButtonMaps(hid, settings, 1, state));

        hid.Clear();
        EXPECT_FALSE(main::BuildPadButtonMaps(hid, settings, 1, state));
        EXPECT_TRUE(hid.calls.empty());

        ASSERT_TRUE(main::BuildPadButtonMaps(hid, settings, 0, state));
        ASSERT_EQ(hid.maps.size(), 4u);
        EXPECT_EQ(hid.maps[0], standard ? std::string(main::StandardPadMap) : kAllZeroMap);

        hid.Clear();
        EXPECT_FALSE(main::BuildPadButtonMaps(hid, settings, 0, state));
        EXPECT_TRUE(hid.calls.empty());
    }
}

TEST(PadButtonMaps, KeyboardFlagOtherThanOneAddsTheKeyboardWithoutExtras)
{
    RecordingHidMan hid;
    main::PadButtonMapState state;
    ASSERT_TRUE(main::BuildPadButtonMaps(hid, Defaults(), 2, state));
    EXPECT_EQ(hid.maps[0], main::StandardPadMap + kDefaultKeyboardMap);
}

TEST(PadButtonMaps, FirstBuildRunsEvenWithTheKeyboardOff)
{
    // The manager would otherwise never get a map when the keyboard starts switched off.
    RecordingHidMan hid;
    main::PadButtonMapState state;
    EXPECT_TRUE(main::BuildPadButtonMaps(hid, Defaults(), 0, state));
    EXPECT_EQ(hid.maps.size(), 4u);
}

TEST(PadButtonMaps, ProcessWideBuildFollowsTheStatusRecord)
{
    main::GetSettings().SetDefaults();
    main::ResetPadButtonMaps();
    sys::GameStatus* status = sys::CreateGameStatus();
    ASSERT_NE(status, nullptr);
    RecordingHidMan hid;
    main::BuildPadButtonMaps(hid);
    ASSERT_EQ(hid.maps.size(), 4u);
    EXPECT_EQ(hid.maps[0], main::StandardPadMap + kDefaultKeyboardMap + kExtras);

    hid.Clear();
    main::BuildPadButtonMaps(hid);
    EXPECT_TRUE(hid.maps.empty());

    status->keyboardFlag = 0;
    main::BuildPadButtonMaps(hid);
    ASSERT_EQ(hid.maps.size(), 4u);
    EXPECT_EQ(hid.maps[0], main::StandardPadMap);

    sys::DestroyGameStatus();
    main::ResetPadButtonMaps();
}
