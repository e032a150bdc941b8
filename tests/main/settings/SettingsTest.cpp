#include "main/settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Points the documents folder at a fresh temporary folder for each test and puts the
// environment back afterwards; the real home is never touched.
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        m_hadOld = old != nullptr;
        if (m_hadOld)
            m_old = old;
        char pattern[] = "/tmp/sv_settings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        m_folder = m_root / "MORVEX" / "Strikevale 2015";
        m_file = m_folder / "settings.dat";
        // Anything but the defaults, so that a fall-back is visible.
        main::GetSettings() = main::Settings{};
    }
    void TearDown() override
    {
        if (m_hadOld)
            setenv("XDG_DATA_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        main::GetSettings().SetDefaults();
    }

    void WriteFile(const std::vector<std::uint8_t>& bytes)
    {
        fs::create_directories(m_folder);
        std::ofstream out(m_file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> ReadFile() const
    {
        std::ifstream in(m_file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static main::Settings Defaults()
    {
        main::Settings settings;
        settings.SetDefaults();
        return settings;
    }
    static std::vector<std::uint8_t> Bytes(const main::Settings& settings)
    {
        std::vector<std::uint8_t> bytes(main::kSettingsFileSize);
        EXPECT_TRUE(main::SerializeSettings(settings, bytes.data(), bytes.size()));
        return bytes;
    }
    static main::Settings Custom()
    {
        main::Settings settings = Defaults();
        settings.flags = 0x41;
        settings.screenWidth = 1920;
        settings.screenHeight = 1080;
        settings.graphicsQuality = 0;
        settings.soundBufferStep = 9;
        settings.speakerSetting = 1;
        settings.onlinePort = 0x12345678;
        settings.inputs[2].deviceIdentity[0] = 0xAB;
        settings.inputs[2].deviceIdentity[15] = 0xCD;
        settings.inputs[1].entries[3] = {5, 250};
        settings.inputs[4].entries[23] = {16, 255};
        return settings;
    }

    fs::path m_root;
    fs::path m_folder;
    fs::path m_file;
    bool m_hadOld = false;
    std::string m_old;
};

std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           std::uint32_t{bytes[offset + 3]} << 24;
}
} // namespace

TEST(Settings, DefaultsAndTheirBytes)
{
    main::Settings settings;
    settings.SetDefaults();
    EXPECT_TRUE(settings.IsCurrent());
    EXPECT_EQ(settings.flags, 0x30u);
    EXPECT_EQ(settings.screenWidth, 1280u);
    EXPECT_EQ(settings.screenHeight, 720u);
    EXPECT_EQ(settings.unused, 1u);
    EXPECT_EQ(settings.graphicsQuality, 2u);
    EXPECT_EQ(settings.soundBufferStep, 0u);
    EXPECT_EQ(settings.speakerSetting, 2u);
    EXPECT_EQ(settings.onlinePort, 5739u);

    const int keys[24] = {30, 45, 32, 17, 44,  46,  16,  18,  47, 48, -1, -1,
                          72, 80, 75, 77, 200, 208, 203, 205, -1, -1, -1, -1};
    for (int j = 0; j < 24; ++j)
    {
        const main::InputEntry expected =
            keys[j] < 0 ? main::InputEntry{17, 0} : main::InputEntry{16, static_cast<std::uint8_t>(keys[j])};
        EXPECT_EQ(settings.inputs[0].entries[j], expected) << "entry " << j;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(settings.inputs[i].HasDeviceIdentity());
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(settings.inputs[i], main::InputRecord{});

    std::vector<std::uint8_t> bytes(360);
    ASSERT_TRUE(main::SerializeSettings(settings, bytes.data(), bytes.size()));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ZUCF");
    const std::uint32_t header[10] = {0x4643555a, 103, 0x30, 1280, 720, 1, 2, 0, 2, 5739};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(U32At(bytes, 4 * i), header[i]) << "word " << i;
    // Record 0 (keyboard): entry j at 40 + 16 + 2j; entry 16 is the cursor-up key.
    EXPECT_EQ(bytes[40 + 16 + 2 * 16], 16);
    EXPECT_EQ(bytes[40 + 16 + 2 * 16 + 1], 200);
    EXPECT_EQ(bytes[40 + 16 + 2 * 23], 17);
}

TEST(Settings, SerialiserPlacesEveryFieldAndRefusesShortBuffers)
{
    main::Settings settings;
    settings.SetDefaults();
    settings.onlinePort = 0x11223344;
    settings.inputs[4].deviceIdentity[15] = 0x99;
    settings.inputs[4].entries[23] = {0x0a, 0x0b};

    std::vector<std::uint8_t> bytes(400, 0xEE);
    ASSERT_TRUE(main::SerializeSettings(settings, bytes.data(), bytes.size()));
    EXPECT_EQ(U32At(bytes, 36), 0x11223344u);
    EXPECT_EQ(bytes[40 + 4 * 64 + 15], 0x99);
    EXPECT_EQ(bytes[358], 0x0a); // the last entry of the last record ends the file
    EXPECT_EQ(bytes[359], 0x0b);
    EXPECT_EQ(bytes[360], 0xEE); // nothing past the record

    std::vector<std::uint8_t> shortBuffer(359, 0xEE);
    EXPECT_FALSE(main::SerializeSettings(settings, shortBuffer.data(), shortBuffer.size()));
    EXPECT_EQ(shortBuffer, std::vector<std::uint8_t>(359, 0xEE));

    main::Settings untouched;
    untouched.SetDefaults();
    const main::Settings before = untouched;
    EXPECT_FALSE(main::DeserializeSettings(bytes.data(), 359, untouched));
    EXPECT_FALSE(main::DeserializeSettings(nullptr, 360, untouched));
    EXPECT_EQ(untouched, before);

    main::Settings back;
    ASSERT_TRUE(main::DeserializeSettings(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back, settings);
}

TEST_F(SettingsFileTest, SaveThenLoadRoundTrip)
{
    const main::Settings custom = Custom();
    ASSERT_TRUE(main::SaveSettings(custom));

    const std::vector<std::uint8_t> bytes = ReadFile();
    ASSERT_EQ(bytes.size(), 360u);
    EXPECT_EQ(bytes, Bytes(custom));
    EXPECT_EQ(U32At(bytes, 36), 0x12345678u);
    EXPECT_EQ(bytes[40 + 64 + 16 + 6], 5);
    EXPECT_EQ(bytes[40 + 64 + 16 + 7], 250);
    EXPECT_EQ(bytes[40 + 2 * 64], 0xAB);
    EXPECT_FALSE(fs::exists(m_folder / "settings.dat.new"));

    main::LoadSettings();
    EXPECT_EQ(main::GetSettings(), custom);

    // A second save replaces the first.
    main::Settings changed = custom;
    changed.screenWidth = 800;
    ASSERT_TRUE(main::SaveSettings(changed));
    main::LoadSettings();
    EXPECT_EQ(main::GetSettings().screenWidth, 800u);
}

TEST_F(SettingsFileTest, LongerFileIsReadUpToItsRecord)
{
    std::vector<std::uint8_t> bytes = Bytes(Custom());
    bytes.push_back(0x7F);
    WriteFile(bytes);
    main::LoadSettings();
    EXPECT_EQ(main::GetSettings(), Custom());
    EXPECT_EQ(ReadFile(), bytes);
}

TEST_F(SettingsFileTest, BadFilesGiveTheDefaultsAndStayUntouched)
{
    auto withWord = [](std::size_t offset, std::uint32_t value)
    {
        std::vector<std::uint8_t> bytes = Bytes(Custom());
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return bytes;
    };
    auto cut = [](std::size_t size)
    {
        std::vector<std::uint8_t> bytes = Bytes(Custom());
        bytes.resize(size);
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one byte short", cut(359)},
        {"header only", cut(40)},
        {"input records cut in the third", cut(40 + 2 * 64 + 20)},
        {"magic in the other byte order", withWord(0, 0x5a554346)},
        {"magic of zeros", withWord(0, 0)},
        {"version 102", withWord(4, 102)},
        {"version 104", withWord(4, 104)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(c.bytes);
        main::GetSettings() = Custom();
        main::LoadSettings();
        EXPECT_EQ(main::GetSettings(), Defaults());
        EXPECT_EQ(ReadFile(), c.bytes);
        // Nothing beside it either: no temporary, no rewritten copy.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
    }
}

TEST_F(SettingsFileTest, MissingFileOrFolderGivesTheDefaultsAndCreatesNothing)
{
    main::GetSettings() = Custom();
    main::LoadSettings();
    EXPECT_EQ(main::GetSettings(), Defaults());
    EXPECT_FALSE(fs::exists(m_root / "MORVEX"));

    // A folder where the file should be cannot be read either.
    fs::create_directories(m_file);
    main::GetSettings() = Custom();
    main::LoadSettings();
    EXPECT_EQ(main::GetSettings(), Defaults());
}

TEST_F(SettingsFileTest, ReadResultCarriesCompletenessInItsLowByte)
{
    std::uint8_t buffer[360] = {};
    const std::uint32_t missing = main::ReadSettingsFile(buffer, 360);
    EXPECT_EQ(missing & 0xff, 0u);
    EXPECT_EQ(missing >> 8, static_cast<std::uint32_t>(ENOENT));

    WriteFile(Bytes(Custom()));
    EXPECT_EQ(main::ReadSettingsFile(buffer, 360) & 0xff, 1u);
    EXPECT_EQ(buffer[12], 1920 & 0xff);
    EXPECT_EQ(main::ReadSettingsFile(buffer, 100) & 0xff, 1u);

    std::vector<std::uint8_t> cut = Bytes(Custom());
    cut.resize(359);
    WriteFile(cut);
    EXPECT_EQ(main::ReadSettingsFile(buffer, 360) & 0xff, 0u);
    EXPECT_EQ(main::ReadSettingsFile(nullptr, 360) & 0xff, 0u);
}
