#pragma once
// The settings file "settings.dat": display, sound, online and control settings chosen outside
// the game, read once at boot into one process-wide record that stays for the whole run.
//
// The file is 360 bytes, little-endian, without padding. It is read and written only through
// the serialiser below, field by field; nothing casts a buffer to the record.
#include <cstddef>
#include <cstdint>
#include <string>

namespace main
{
constexpr std::size_t kInputDeviceIdentitySize = 16;
constexpr std::size_t kInputEntryCount = 24;
constexpr std::size_t kInputEntrySize = 2;
constexpr std::size_t kInputRecordSize = kInputDeviceIdentitySize + kInputEntryCount * kInputEntrySize;
constexpr std::size_t kInputRecordCount = 5; // record 0: keyboard; records 1 to 4: pads 0 to 3
constexpr std::size_t kSettingsHeaderSize = 40;
constexpr std::size_t kSettingsFileSize = kSettingsHeaderSize + kInputRecordCount * kInputRecordSize;
static_assert(kInputRecordSize == 64, "an input record is 64 bytes");
static_assert(kSettingsFileSize == 360, "the settings file is 360 bytes");

// "ZUCF" read as one little-endian 32-bit word.
constexpr std::uint32_t kSettingsMagic = 0x4643555au;
constexpr std::uint32_t kSettingsVersion = 103;

// Bits of Settings::flags.
constexpr std::uint32_t kSettingsFullScreen = 0x01;
constexpr std::uint32_t kSettingsStandardPadMaps = 0x10;
constexpr std::uint32_t kSettingsOnlineFlag5 = 0x20; // clear: the online layer takes the port below
constexpr std::uint32_t kSettingsOnlineFlag6 = 0x40;

// Source kinds of an input entry are the letters of this text by index; 17 or more is unassigned.
constexpr char kInputSourceKinds[] = "BAXxPpMmVvHhUDLRK";
constexpr std::uint8_t kInputKindCount = 17;
constexpr std::uint8_t kInputKindKey = 16;        // 'K': a keyboard scan code
constexpr std::uint8_t kInputKindUnassigned = 17; // what the defaults write for a free entry
static_assert(sizeof(kInputSourceKinds) == kInputKindCount + 1);

struct InputEntry
{
    std::uint8_t kind = 0;
    std::uint8_t code = 0;

    bool IsAssigned() const { return kind < kInputKindCount; }
    bool operator==(const InputEntry&) const = default;
};

struct InputRecord
{
    std::uint8_t deviceIdentity[kInputDeviceIdentitySize] = {}; // a GUID; all zero: any device
    InputEntry entries[kInputEntryCount] = {};

    bool HasDeviceIdentity() const;
    bool operator==(const InputRecord&) const = default;
};

struct Settings
{
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    std::uint32_t flags = 0;
    std::uint32_t screenWidth = 0;
    std::uint32_t screenHeight = 0;
    std::uint32_t unused = 0;          // written by the defaults, read by nothing
    std::uint32_t graphicsQuality = 0; // 0 selects the low shader pack
    std::uint32_t soundBufferStep = 0;
    std::uint32_t speakerSetting = 0;
    std::uint32_t onlinePort = 0;
    InputRecord inputs[kInputRecordCount] = {};

    // Magic "ZUCF", version 103, flags 0x30, 1280 x 720, quality 2, speaker setting 2, port 5739,
    // no device identities, all pad entries 0 and the standard keyboard layout in record 0.
    void SetDefaults();

    // Whether magic and version are the ones this build reads.
    bool IsCurrent() const { return magic == kSettingsMagic && version == kSettingsVersion; }

    bool operator==(const Settings&) const = default;
};

// Writes the record's 360 bytes. False (nothing written) when the buffer is shorter.
bool SerializeSettings(const Settings& settings, std::uint8_t* buffer, std::size_t size);
// Reads the first 360 bytes of the buffer into the record. False, with the record untouched,
// when fewer bytes are given; magic and version are not judged here.
bool DeserializeSettings(const std::uint8_t* buffer, std::size_t size, Settings& settings);

// The settings file's full path: "<documents>/MORVEX/Strikevale 2015/settings.dat".
// False when there is no documents folder.
bool GetSettingsFilePath(std::string& path);

// Reads up to `length` bytes of the settings file into the buffer. The low byte of the result
// is 1 when exactly `length` bytes were read and 0 otherwise; the bytes above it carry the
// failing step's error number (1 for a missing documents folder, else the errno of the open).
std::uint32_t ReadSettingsFile(std::uint8_t* buffer, std::int32_t length);

// Fills the process-wide record from the file, or with the defaults when the file cannot be
// read in full or its magic or version differ. Reports nothing and never writes the file.
void LoadSettings();

// Writes the record to the settings file, creating its folders; the old file is replaced only
// once the new one is complete. False when any step fails.
bool SaveSettings(const Settings& settings);

// The process-wide record (the defaults until LoadSettings runs).
Settings& GetSettings();
} // namespace main
