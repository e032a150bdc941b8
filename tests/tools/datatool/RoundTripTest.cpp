// The data tools' writers against the game's readers, and the compiled data root against the
// sources it was built from.
#include "main/appearance/AppearanceRecords.h"
#include "main/render/PluginArchive.h"
#include "tools/lib/DataWriters.h"
#include "tools/lib/TextSources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using svtools::Bytes;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes ReadBytes(const std::string& path)
{
    const std::string text = ReadText(path);
    return Bytes(text.begin(), text.end());
}

TEST(PluginArchiveRoundTripTest, WrittenArchivesReadBackInBothByteOrders)
{
    std::vector<svtools::PluginFileEntry> entries = {
        {"Simple.vso", {'v', 's', 0, 1, 2}},    {"empty.bin", {}},
        {"light_factor.dds", Bytes(300, 0xAB)}, {"unnamed", {'u'}, false, true},
        {"nodata.bin", {}, true, false},
    };
    for (const bool big : {false, true})
    {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const Bytes bytes = svtools::WritePluginArchive(entries, big);
        main::render::PluginArchive archive;
        ASSERT_EQ(archive.Parse(bytes.data(), bytes.size()), main::render::PluginArchiveStatus::kOk);
        EXPECT_EQ(archive.GetByteOrder(), big ? main::data::ByteOrder::kBig : main::data::ByteOrder::kLittle);
        ASSERT_EQ(archive.GetReadableCount(), entries.size());
        for (std::uint32_t i = 0; i < entries.size(); ++i)
        {
            SCOPED_TRACE(entries[i].name);
            main::render::PluginArchiveEntry entry;
            ASSERT_TRUE(archive.GetEntry(i, entry));
            EXPECT_EQ(entry.hasName, entries[i].hasName);
            if (entries[i].hasName)
            {
                EXPECT_EQ(entry.name, entries[i].name);
            }
            EXPECT_EQ(entry.data != nullptr, entries[i].hasData);
            if (entries[i].hasData)
            {
                EXPECT_EQ(Bytes(entry.data, entry.data + entry.size), entries[i].data);
            }
            if (entry.data && entry.size)
            {
                EXPECT_EQ((entry.data - bytes.data()) % 16, 0); // data is 16-byte aligned
            }
        }
        const void* data = nullptr;
        std::uint64_t size = 0;
        EXPECT_TRUE(archive.Find("texture/light_factor.dds", data, size));
        EXPECT_EQ(size, 300u);
        EXPECT_FALSE(archive.Find("x/unnamed", data, size));
    }
}

TEST(AppearanceRoundTripTest, EncodedRecordsDecodeToThemselves)
{
    main::UniColorRecord uni;
    uni.teamWord = 0x12345678;
    uni.entryCount = 10;
    for (std::uint32_t j = 0; j < 10; ++j)
    {
        uni.a[j] = 0x01020304u * (j + 1);
        uni.b[j] = 0xF0E0D0C0u - j;
    }
    const Bytes uniBytes = svtools::WriteUniColor({uni, uni});
    ASSERT_EQ(uniBytes.size(), 2u * main::kUniColorRecordSize);
    const main::UniColorRecord uniBack =
        main::DecodeUniColorRecord(uniBytes.data() + main::kUniColorRecordSize);
    EXPECT_EQ(uniBack.teamWord, uni.teamWord);
    EXPECT_EQ(uniBack.entryCount, uni.entryCount);
    EXPECT_EQ(0, std::memcmp(uniBack.a, uni.a, sizeof(uni.a)));
    EXPECT_EQ(0, std::memcmp(uniBack.b, uni.b, sizeof(uni.b)));
    EXPECT_EQ(uniBytes[0], 0x78); // little-endian on disk

    main::TeamColorRecord color;
    color.baseTeamId = 0xBEEF;
    color.colorCount = 6;
    color.spare = 0x5A;
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            color.colors[i][c] = static_cast<std::uint8_t>(i * 16 + c);
    const Bytes colorBytes = svtools::WriteTeamColor({color});
    ASSERT_EQ(colorBytes.size(), main::kTeamColorRecordSize);
    const main::TeamColorRecord colorBack = main::DecodeTeamColorRecord(colorBytes.data());
    EXPECT_EQ(colorBack.baseTeamId, color.baseTeamId);
    EXPECT_EQ(colorBack.colorCount, color.colorCount);
    EXPECT_EQ(colorBack.spare, color.spare);
    EXPECT_EQ(0, std::memcmp(colorBack.colors, color.colors, sizeof(color.colors)));

    main::PlayerAppearanceRecord look;
    look.appearanceId = 0xCAFEF00D;
    for (std::uint32_t i = 0; i < main::kPlayerAppearanceDataSize; ++i)
        look.data[i] = static_cast<std::uint8_t>(255 - i);
    const Bytes lookBytes = svtools::WritePlayerAppearance({look});
    ASSERT_EQ(lookBytes.size(), main::kPlayerAppearanceRecordSize);
    const main::PlayerAppearanceRecord lookBack = main::DecodePlayerAppearanceRecord(lookBytes.data());
    EXPECT_EQ(lookBack.appearanceId, look.appearanceId);
    EXPECT_EQ(0, std::memcmp(lookBack.data, look.data, sizeof(look.data)));

    main::StadiumEditParamRecord stadium;
    stadium.baseTeamId = 0x0001ABCD;
    const std::uint8_t values[4] = {15, 0, 9, 6};
    std::memcpy(stadium.values, values, 4);
    const Bytes stadiumBytes = svtools::WriteStadiumEditParam({stadium});
    ASSERT_EQ(stadiumBytes.size(), main::kStadiumEditParamRecordSize);
    EXPECT_EQ(stadiumBytes[6], 0); // unused bytes stay zero
    EXPECT_EQ(stadiumBytes[9], 0);
    const main::StadiumEditParamRecord stadiumBack = main::DecodeStadiumEditParamRecord(stadiumBytes.data());
    EXPECT_EQ(stadiumBack.baseTeamId, stadium.baseTeamId);
    EXPECT_EQ(0, std::memcmp(stadiumBack.values, values, 4));
}

TEST(DataSourceTest, SourceFaultsAreRefusedWithTheirLine)
{
    struct Case
    {
        const char* what;
        bool (*parse)(const std::string&, std::string&);
        const char* text;
    };
    const auto uni = [](const std::string& t, std::string& e)
    {
        std::vector<main::UniColorRecord> r;
        return svtools::ParseUniColorSource(t, r, e);
    };
    const auto color = [](const std::string& t, std::string& e)
    {
        std::vector<main::TeamColorRecord> r;
        return svtools::ParseTeamColorSource(t, r, e);
    };
    const auto look = [](const std::string& t, std::string& e)
    {
        std::vector<main::PlayerAppearanceRecord> r;
        return svtools::ParsePlayerAppearanceSource(t, r, e);
    };
    const auto stadium = [](const std::string& t, std::string& e)
    {
        std::vector<main::StadiumEditParamRecord> r;
        return svtools::ParseStadiumEditParamSource(t, r, e);
    };
    const auto manifest = [](const std::string& t, std::string& e)
    {
        std::vector<svtools::ManifestLine> r;
        return svtools::ParsePluginManifest(t, r, e);
    };
    std::string eleven = "team 1\n";
    for (int i = 0; i < 11; ++i)
        eleven += "entry 0 0 0 0 0 0\n";
    const std::string tooLong = "appearance 1 " + std::string(114, '0') + "\n";
    const Case cases[] = {
        {"entry before team", uni, "# c\nentry 0 0 0 0 0 0\n"},
        {"team id too wide", uni, "team 0x40000\n"},
        {"unknown team option", uni, "team 1 ext\n"},
        {"part too wide", uni, "team 1\nentry 16 0 0 0 0 0\n"},
        {"negative number", uni, "team 1\nentry -1 0 0 0 0 0\n"},
        {"too few words", uni, "team 1\nentry 0 0 0 0 0\n"},
        {"eleven entries", uni, eleven.c_str()},
        {"unknown keyword", uni, "kit 1\n"},
        {"five colours", color, "team 1 5 000000 000000 000000 000000 000000\n"},
        {"short colour", color, "team 1 1 fff\n"},
        {"base id too wide", color, "team 0x10000 1\n"},
        {"odd hex digits", look, "appearance 1 abc\n"},
        {"57 bytes", look, tooLong.c_str()},
        {"stadium value 16", stadium, "stadium 1 16 0 0 0\n"},
        {"name with a folder", manifest, "shader_bin/Simple.vso Simple.vso\n"},
        {"manifest line of one word", manifest, "Simple.vso\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(c.parse(c.text, error));
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

// The build compiled data/ into the data root with the tool; the files must be exactly what the
// writers make of the sources, so the readers' tests see the authored data.
TEST(CompiledDataTest, TheDataRootHoldsTheCompiledSources)
{
    const std::string source = SV_SOURCE_DIR "/data/";
    const std::string root = SV_BUILD_DIR "/Data/";
    std::string error;

    std::vector<main::UniColorRecord> uni;
    ASSERT_TRUE(svtools::ParseUniColorSource(ReadText(source + "appearance/UniColor.txt"), uni, error))
        << error;
    EXPECT_EQ(ReadBytes(root + main::kUniColorPath), svtools::WriteUniColor(uni));

    std::vector<main::TeamColorRecord> color;
    ASSERT_TRUE(svtools::ParseTeamColorSource(ReadText(source + "appearance/TeamColor.txt"), color, error))
        << error;
    EXPECT_EQ(ReadBytes(root + main::kTeamColorPath), svtools::WriteTeamColor(color));

    std::vector<main::PlayerAppearanceRecord> look;
    ASSERT_TRUE(svtools::ParsePlayerAppearanceSource(ReadText(source + "appearance/PlayerAppearance.txt"),
                                                     look, error))
        << error;
    EXPECT_EQ(ReadBytes(root + main::kPlayerAppearancePath), svtools::WritePlayerAppearance(look));

    std::vector<main::StadiumEditParamRecord> stadium;
    ASSERT_TRUE(svtools::ParseStadiumEditParamSource(ReadText(source + "appearance/StadiumEditParam.txt"),
                                                     stadium, error))
        << error;
    EXPECT_EQ(ReadBytes(root + main::kStadiumEditParamPath), svtools::WriteStadiumEditParam(stadium));

    std::vector<svtools::ManifestLine> lines;
    ASSERT_TRUE(
        svtools::ParsePluginManifest(ReadText(source + "render/PluginFiles/manifest.txt"), lines, error))
        << error;
    std::vector<svtools::PluginFileEntry> entries;
    for (const svtools::ManifestLine& line : lines)
        entries.push_back({line.name, ReadBytes(source + "render/PluginFiles/" + line.source)});
    EXPECT_EQ(ReadBytes(root + "cpk_dat/common/render/PluginFiles.bin"),
              svtools::WritePluginArchive(entries, false));

    EXPECT_EQ(ReadText(root + "Revision.txt"), ReadText(source + "Revision.txt"));
}
} // namespace
