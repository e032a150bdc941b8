#include "main/settings/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <unistd.h>

#include "platform/Documents.h"

namespace main
{
namespace
{
constexpr char kCompany[] = "MORVEX";
constexpr char kProduct[] = "Strikevale 2015";
constexpr char kFileName[] = "settings.dat";

// Error number of a missing documents folder in ReadSettingsFile's upper bytes.
constexpr std::uint32_t kNoDocumentsFolder = 1;

// Bounds-checked little-endian cursor over a byte range. Once a step runs past the end the
// cursor stays failed and later steps do nothing.
class ByteWriter
{
public:
    ByteWriter(std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    void U8(std::uint8_t value)
    {
        if (Reserve(1))
            m_data[m_at++] = value;
    }
    void U32(std::uint32_t value)
    {
        if (!Reserve(4))
            return;
        for (int i = 0; i < 4; ++i)
            m_data[m_at++] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void Bytes(const std::uint8_t* bytes, std::size_t count)
    {
        if (!Reserve(count))
            return;
        std::memcpy(m_data + m_at, bytes, count);
        m_at += count;
    }
    // The layout walk's steps: a field of the record goes out.
    void Field(const std::uint32_t& value) { U32(value); }
    void Field(const std::uint8_t& value) { U8(value); }
    std::size_t Offset() const { return m_at; }
    bool Ok() const { return m_ok; }

private:
    bool Reserve(std::size_t count)
    {
        m_ok = m_ok && count <= m_size - m_at;
        return m_ok;
    }
    std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    bool m_ok = true;
};

class ByteReader
{
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t U8() { return Reserve(1) ? m_data[m_at++] : 0; }
    std::uint32_t U32()
    {
        if (!Reserve(4))
            return 0;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(m_data[m_at++]) << (8 * i);
        return value;
    }
    void Bytes(std::uint8_t* bytes, std::size_t count)
    {
        if (!Reserve(count))
            return;
        std::memcpy(bytes, m_data + m_at, count);
        m_at += count;
    }
    // The layout walk's steps: a field of the record comes in.
    void Field(std::uint32_t& value) { value = U32(); }
    void Field(std::uint8_t& value) { value = U8(); }
    std::size_t Offset() const { return m_at; }
    bool Ok() const { return m_ok; }

private:
    bool Reserve(std::size_t count)
    {
        m_ok = m_ok && count <= m_size - m_at;
        return m_ok;
    }
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    bool m_ok = true;
};

// One function walks the layout for both directions, so reader and writer cannot drift apart.
template <typename Cursor, typename Record> void WalkSettings(Cursor& cursor, Record& settings)
{
    // The record's constness picks the direction: each cursor has Field steps of its own.
    cursor.Field(settings.magic);           // 0
    cursor.Field(settings.version);         // 4
    cursor.Field(settings.flags);           // 8
    cursor.Field(settings.screenWidth);     // 12
    cursor.Field(settings.screenHeight);    // 16
    cursor.Field(settings.unused);          // 20
    cursor.Field(settings.graphicsQuality); // 24
    cursor.Field(settings.soundBufferStep); // 28
    cursor.Field(settings.speakerSetting);  // 32
    cursor.Field(settings.onlinePort);      // 36
    for (auto& record : settings.inputs) // 40 + 64 i
    {
        cursor.Bytes(record.deviceIdentity, kInputDeviceIdentitySize);
        for (auto& entry : record.entries) // 16 + 2 j within the record
        {
            cursor.Field(entry.kind);
            cursor.Field(entry.code);
        }
    }
}

// The keyboard's default scan codes for entries 0 to 19 (A X D W Z C Q E V B, two free, the
// numeric pad's 8 2 4 6, the cursor keys up down left right); 0 marks a free entry.
constexpr std::uint8_t kDefaultKeys[kInputEntryCount] = {
    30, 45, 32, 17, 44, 46, 16, 18, 47, 48, 0, 0, 72, 80, 75, 77, 200, 208, 203, 205, 0, 0, 0, 0,
};
} // namespace

bool InputRecord::HasDeviceIdentity() const
{
    for (std::uint8_t byte : deviceIdentity)
        if (byte != 0)
            return true;
    return false;
}

void Settings::SetDefaults()
{
    *this = Settings{};
    magic = kSettingsMagic;
    version = kSettingsVersion;
    flags = kSettingsStandardPadMaps | kSettingsOnlineFlag5;
    screenWidth = 1280;
    screenHeight = 720;
    unused = 1;
    graphicsQuality = 2;
    soundBufferStep = 0;
    speakerSetting = 2;
    onlinePort = 5739;
    for (std::size_t j = 0; j < kInputEntryCount; ++j)
        inputs[0].entries[j] = kDefaultKeys[j] != 0 ? InputEntry{kInputKindKey, kDefaultKeys[j]}
                                                    : InputEntry{kInputKindUnassigned, 0};
}

bool SerializeSettings(const Settings& settings, std::uint8_t* buffer, std::size_t size)
{
    if (buffer == nullptr || size < kSettingsFileSize)
        return false;
    ByteWriter writer(buffer, kSettingsFileSize);
    WalkSettings(writer, settings);
    return writer.Ok() && writer.Offset() == kSettingsFileSize;
}

bool DeserializeSettings(const std::uint8_t* buffer, std::size_t size, Settings& settings)
{
    if (buffer == nullptr || size < kSettingsFileSize)
        return false;
    Settings read;
    ByteReader reader(buffer, kSettingsFileSize);
    WalkSettings(reader, read);
    if (!reader.Ok() || reader.Offset() != kSettingsFileSize)
        return false;
    settings = read;
    return true;
}

bool GetSettingsFilePath(std::string& path)
{
    if (!platform::documents::GetProductFolder(kCompany, kProduct, path))
        return false;
    path += '/';
    path += kFileName;
    return true;
}

std::uint32_t ReadSettingsFile(std::uint8_t* buffer, std::int32_t length)
{
    if (buffer == nullptr || length < 0)
        return static_cast<std::uint32_t>(EINVAL) << 8;
    std::string path;
    if (!GetSettingsFilePath(path))
        return kNoDocumentsFolder << 8;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return static_cast<std::uint32_t>(errno & 0xffffff) << 8;
    const std::size_t wanted = static_cast<std::size_t>(length);
    const std::size_t read = std::fread(buffer, 1, wanted, file);
    std::fclose(file);
    return read == wanted ? 1u : 0u;
}

void LoadSettings()
{
    Settings& settings = GetSettings();
    std::uint8_t bytes[kSettingsFileSize] = {};
    Settings read;
    if ((ReadSettingsFile(bytes, static_cast<std::int32_t>(kSettingsFileSize)) & 0xff) == 1 &&
        DeserializeSettings(bytes, sizeof(bytes), read) && read.IsCurrent())
    {
        settings = read;
        return;
    }
    settings.SetDefaults();
}

bool SaveSettings(const Settings& settings)
{
    std::uint8_t bytes[kSettingsFileSize];
    if (!SerializeSettings(settings, bytes, sizeof(bytes)))
        return false;
    std::string folder;
    if (!platform::documents::GetProductFolder(kCompany, kProduct, folder) ||
        !platform::documents::CreateFolders(folder))
        return false;
    const std::string path = folder + '/' + kFileName;
    const std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(bytes, 1, sizeof(bytes), file) == sizeof(bytes);
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

Settings& GetSettings()
{
    static Settings settings = []
    {
        Settings defaults;
        defaults.SetDefaults();
        return defaults;
    }();
    return settings;
}
} // namespace main
