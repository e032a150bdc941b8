#include "Game/match/constant/ConstantManager.h"
#include "Game/match/support/ConstantTestSupport.h"
#include "Game/match/support/MatchTestSupport.h"
#include "vorta/system/base/Info.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace match_test
{
namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void SetTextFileSwitch(bool on)
{
    static vorta::info::ValueEntry entries[2];
    entries[0].type = vorta::info::kTypeInteger;
    entries[0].integer = 1;
    entries[1].type = vorta::info::kTypeInteger;
    entries[1].integer = 0;
    vorta::info::SetValue(constant::kUseTextFileSetting,
                          new vorta::info::impl::ValueImpl(&entries[on ? 0 : 1], 1, false));
}

Bytes FloatImage(std::initializer_list<float> values)
{
    Bytes bytes(values.size() * 4);
    std::size_t at = 0;
    for (float v : values)
    {
        std::memcpy(bytes.data() + at, &v, 4);
        at += 4;
    }
    return bytes;
}

struct Entry
{
    std::string name;
    Bytes data;
};

// A linked archive: count, table offset, rows {data, size, name}, then names and data.
Bytes Archive(const std::vector<Entry>& entries)
{
    Bytes out(8 + entries.size() * 12, 0);
    auto put = [&](std::size_t at, std::uint32_t word) { std::memcpy(out.data() + at, &word, 4); };
    put(0, static_cast<std::uint32_t>(entries.size()));
    put(4, 8);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const std::uint32_t name = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), entries[i].name.begin(), entries[i].name.end());
        out.push_back(0);
        while (out.size() % 4 != 0)
            out.push_back(0);
        const std::uint32_t data = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
        put(8 + i * 12, data);
        put(12 + i * 12, static_cast<std::uint32_t>(entries[i].data.size()));
        put(16 + i * 12, name);
    }
    return out;
}

class Constants : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallMatchHeaps();
        ASSERT_TRUE(constant::AiDataManager::Create());
        ASSERT_TRUE(constant::Manager::Create());
        EXPECT_FALSE(constant::Manager::Create()) << "one global manager";
    }
    void TearDown() override
    {
        constant::AiDataManager::Destroy();
        constant::Manager::Destroy();
        SetTextFileSwitch(false);
        sys::SetDataRoot("./Data/");
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }

    // A private data root holding the given files.
    void UseFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "sv_constants_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        sys::SetDataRoot((m_folder + "/").c_str());
    }
    void Write(const std::string& name, const Bytes& bytes)
    {
        const fs::path path = fs::path(m_folder) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) { Write(name, Bytes(text.begin(), text.end())); }

    static std::vector<std::vector<std::string>> Snapshot()
    {
        std::vector<std::vector<std::string>> rows;
        for (std::int32_t row = 0; row < constant::GetFileCount(); ++row)
        {
            constant::ConstantData* data = constant::Get(row);
            rows.push_back(data != nullptr ? Flatten(*data) : std::vector<std::string>{"(not loaded)"});
        }
        return rows;
    }
    static bool NothingLoaded()
    {
        for (std::int32_t row = 0; row < constant::GetFileCount(); ++row)
            if (constant::Get(row) != nullptr)
                return false;
        return true;
    }
    static constant::Cursor* CursorRow() { return dynamic_cast<constant::Cursor*>(constant::Get(4)); }

    std::string m_folder;
};

TEST_F(Constants, ArchivesAndTextListsReachTheSameRowsFieldByField)
{
    for (const char* name : constant::kArchiveNames)
        ASSERT_TRUE(constant::AiDataManager::GetInstance()->LoadAiFile(name)) << name;
    const auto fromArchives = Snapshot();
    for (const char* name : constant::kArchiveNames)
        constant::AiDataManager::GetInstance()->UnloadAiFile(name);
    EXPECT_TRUE(NothingLoaded()) << "unloading the six archives releases every row";

    SetTextFileSwitch(true);
    for (const char* name : constant::kArchiveNames)
        ASSERT_TRUE(constant::AiDataManager::GetInstance()->LoadAiFile(name)) << name;
    const auto fromJson = Snapshot();
    EXPECT_STREQ(constant::AiDataManager::GetInstance()->GetSlot(0)->name,
                 "cpk_dat/common/match/constant/constant_match.lst");
    EXPECT_EQ(constant::AiDataManager::GetInstance()->GetSlot(0)->kind, 1);

    for (std::int32_t row = 0; row < constant::GetFileCount(); ++row)
    {
        ASSERT_NE(fromArchives[row].front(), "(not loaded)") << constant::GetFileEntry(row)->path;
        ASSERT_EQ(fromArchives[row].size(), fromJson[row].size()) << constant::GetFileEntry(row)->path;
        for (std::size_t i = 0; i < fromJson[row].size(); ++i)
            ASSERT_EQ(fromArchives[row][i], fromJson[row][i]) << constant::GetFileEntry(row)->path;
    }

    // Row 136 is a lesson object holding Volley.json's values; there is no row 137.
    auto* volley = dynamic_cast<constant::TutorialNone*>(constant::Get(136));
    ASSERT_NE(volley, nullptr);
    EXPECT_EQ(volley->matchLevelHome, "PROFESSIONAL");
    EXPECT_EQ(volley->playerData[1].playerNo, 9);
    EXPECT_EQ(constant::Get(137), nullptr);
    EXPECT_EQ(constant::Get(-1), nullptr);
    auto* ball = dynamic_cast<constant::Ball*>(constant::Get(0));
    ASSERT_NE(ball, nullptr);
    EXPECT_GT(ball->airRegistNormal, 0.0f);
}

TEST_F(Constants, AnArchiveLoadedTwiceKeepsItsRowsUntilItsLastUnload)
{
    auto* aiData = constant::AiDataManager::GetInstance();
    ASSERT_TRUE(aiData->LoadAiFile(constant::kArchiveNames[0]));
    ASSERT_TRUE(aiData->LoadAiFile(constant::kArchiveNames[0]));
    EXPECT_EQ(aiData->GetSlotCount(), 1u);
    EXPECT_EQ(aiData->GetSlot(0)->references, 2);
    aiData->UnloadAiFile(constant::kArchiveNames[0]);
    EXPECT_NE(constant::Get(0), nullptr);
    aiData->UnloadAiFile(constant::kArchiveNames[0]);
    EXPECT_EQ(constant::Get(0), nullptr);
    EXPECT_EQ(aiData->GetSlot(0), nullptr) << "a freed entry leaves an empty slot";
    ASSERT_TRUE(aiData->LoadAiFile(constant::kArchiveNames[1]));
    EXPECT_EQ(aiData->GetSlotCount(), 1u) << "which the next load reuses";
    EXPECT_FALSE(aiData->LoadAiFile(nullptr));
}

TEST_F(Constants, TheFirstImageOfARowStaysAndEntryNamesMatchByTheirBaseName)
{
    UseFolder();
    Write("a.bin", Archive({{"cursor.bin", FloatImage({1, 2, 3, 4})}, {"ball", Bytes(600, 0)}}));
    Write("b.bin", Archive({{"cursor", FloatImage({9, 9, 9, 9})}}));
    Write("c.bin", Archive({{"cursor.bin", FloatImage({5, 5, 5, 5})}, {"Ball.bin", Bytes(600, 0)}}));
    auto* aiData = constant::AiDataManager::GetInstance();
    ASSERT_TRUE(aiData->LoadArchive("a.bin"));
    ASSERT_NE(constant::Get(0), nullptr) << "\"ball\" lands on row 0 as \"ball.bin\" would";
    ASSERT_TRUE(aiData->LoadArchive("b.bin"));
    ASSERT_NE(CursorRow(), nullptr);
    EXPECT_FLOAT_EQ(CursorRow()->dist, 1.0f) << "the second image only adds a reference";
    aiData->UnloadAiFile("a.bin");
    ASSERT_NE(CursorRow(), nullptr);
    EXPECT_FLOAT_EQ(CursorRow()->distWide, 2.0f);
    aiData->UnloadAiFile("b.bin");
    EXPECT_TRUE(NothingLoaded());

    // A name that matches no row (case matters) abandons the whole archive.
    ASSERT_TRUE(aiData->LoadArchive("c.bin"));
    EXPECT_TRUE(NothingLoaded());
    EXPECT_EQ(aiData->GetSlot(0)->rows, nullptr) << "the archive's entry stays without rows";
}

TEST_F(Constants, BrokenArchivesRegisterNothingAndLeaveNoRowHalfFilled)
{
    UseFolder();
    const Bytes good = Archive({{"cursor.bin", FloatImage({1, 2, 3, 4})}, {"injury.bin", Bytes(44, 1)}});
    Bytes truncatedTable(good.begin(), good.begin() + 14);
    Bytes hugeCount = good;
    hugeCount[1] = 0x01; // 257 entries announced, two present
    Bytes dataOutside = good;
    const std::uint32_t past = static_cast<std::uint32_t>(good.size());
    std::memcpy(dataOutside.data() + 20, &past, 4);
    Bytes shortImage = Archive({{"cursor.bin", FloatImage({1, 2, 3, 4})}, {"injury.bin", Bytes(43, 1)}});
    Bytes nameOutside = good;
    std::memcpy(nameOutside.data() + 28, &past, 4);
    std::vector<Entry> many;
    for (std::int32_t row = 47; row < 47 + 33; ++row)
        many.push_back({std::string(std::filesystem::path(constant::GetFileEntry(row)->path).stem()), Bytes(400, 0)});
    const struct
    {
        const char* file;
        Bytes bytes;
    } cases[] = {{"empty.bin", {}},
                 {"header-only.bin", Bytes(4, 0)},
                 {"truncated-table.bin", truncatedTable},
                 {"huge-count.bin", hugeCount},
                 {"data-outside.bin", dataOutside},
                 {"short-image.bin", shortImage},
                 {"name-outside.bin", nameOutside},
                 {"too-many.bin", Archive(many)}};
    auto* aiData = constant::AiDataManager::GetInstance();
    for (const auto& c : cases)
    {
        Write(c.file, c.bytes);
        ASSERT_TRUE(aiData->LoadArchive(c.file)) << c.file;
        EXPECT_TRUE(NothingLoaded()) << c.file;
        aiData->UnloadAiFile(c.file);
    }
    EXPECT_FALSE(aiData->LoadArchive("missing.bin")) << "an archive that cannot be read makes no entry";
    EXPECT_EQ(aiData->GetSlot(0), nullptr);
    EXPECT_FALSE(aiData->LoadArchive(std::string(128, 'a').c_str())) << "names of 128 characters are refused";

    Write("good.bin", good);
    ASSERT_TRUE(aiData->LoadArchive("good.bin"));
    ASSERT_NE(constant::Get(6), nullptr);
    EXPECT_EQ(dynamic_cast<constant::Injury*>(constant::Get(6))->levelDamageSerious, 0x01010101);
}

TEST_F(Constants, TextListsLoadAsAWholeOrNotAtAll)
{
    UseFolder();
    const std::string dir = "cpk_dat/common/match/constant/";
    Write(dir + "match/cursor.json", R"({"dist": 12.5, "distWide": 25, "suspendTime": 0.5, "waitTime": 0.25})");
    Write(dir + "match/ball.json", "{}");
    Write(dir + "match/injury.json", "{ this is not json");
    Write("empty.lst", R"({"files": []})");
    Write("none.lst", R"({"other": 1})");
    Write("good.lst", R"({"files": [")" + dir + R"(match/cursor.json", ")" + dir + R"(match/ball.json"]})");
    Write("third-outside.lst", R"({"files": [")" + dir + R"(match/cursor.json", ")" + dir + R"(match/ball.json", ")" + dir +
                                   R"(match/nothing.json"]})");
    Write("number.lst", R"({"files": [7]})");
    Write("broken.lst", R"({"files": [)");
    Write("missing-file.lst", R"({"files": [")" + dir + R"(team/support.json"]})");
    auto* aiData = constant::AiDataManager::GetInstance();

    EXPECT_TRUE(aiData->LoadTextList("empty.lst"));
    EXPECT_TRUE(aiData->LoadTextList("none.lst"));
    EXPECT_EQ(aiData->GetSlot(0)->rows->count, 0);
    for (const char* failing : {"third-outside.lst", "number.lst", "broken.lst", "missing-file.lst", "absent.lst"})
    {
        EXPECT_FALSE(aiData->LoadTextList(failing)) << failing;
        EXPECT_TRUE(NothingLoaded()) << failing << ": the rows it had taken are released";
    }
    ASSERT_TRUE(aiData->LoadTextList("good.lst"));
    ASSERT_NE(CursorRow(), nullptr);
    EXPECT_FLOAT_EQ(CursorRow()->dist, 12.5f);
    EXPECT_FLOAT_EQ(CursorRow()->waitTime, 0.25f);

    // A file that does not parse leaves its row loading, with no data, until it is released.
    std::int32_t row = -5;
    auto* manager = constant::Manager::GetInstance();
    EXPECT_FALSE(manager->LoadByPath(row, "cpk_dat/common/match/constant/match/Injury.json"));
    EXPECT_EQ(row, -5) << "a path outside the table leaves the out row alone";
    EXPECT_TRUE(manager->LoadByPath(row, (dir + "match/injury.json").c_str()));
    EXPECT_EQ(row, 6);
    EXPECT_EQ(constant::Get(6), nullptr);
    manager->Release(6);
    EXPECT_TRUE(manager->LoadByPath(row, (dir + "match/cursor.json").c_str()));
    EXPECT_EQ(row, 4);
    manager->Release(4);
    ASSERT_NE(CursorRow(), nullptr) << "the list still holds its reference";
    manager->Release(400);
}

TEST_F(Constants, ReleaseAllAndReloadAllRebuildTheRowsFromTheFiles)
{
    UseFolder();
    Write("a.bin", Archive({{"cursor.bin", FloatImage({1, 2, 3, 4})}}));
    auto* aiData = constant::AiDataManager::GetInstance();
    ASSERT_TRUE(aiData->LoadArchive("a.bin"));
    ASSERT_TRUE(aiData->LoadArchive("a.bin"));
    constant::Manager::GetInstance()->ReleaseAll();
    EXPECT_EQ(CursorRow(), nullptr);

    Write("a.bin", Archive({{"cursor.bin", FloatImage({7, 2, 3, 4})}}));
    ASSERT_TRUE(aiData->ReloadAll());
    ASSERT_NE(CursorRow(), nullptr);
    EXPECT_FLOAT_EQ(CursorRow()->dist, 7.0f);
    EXPECT_EQ(aiData->GetSlot(0)->references, 2) << "the fresh entry keeps the old one's references";

    // Lists naming rows that were released meanwhile release nothing when unloaded.
    constant::Manager::GetInstance()->ReleaseAll();
    aiData->UnloadAiFile("a.bin");
    aiData->UnloadAiFile("a.bin");
    EXPECT_EQ(aiData->GetSlot(0), nullptr);

    fs::remove(fs::path(m_folder) / "a.bin");
    ASSERT_TRUE(aiData->LoadArchive("gone.bin") == false);
    Write("b.bin", Archive({{"cursor.bin", FloatImage({1, 2, 3, 4})}}));
    ASSERT_TRUE(aiData->LoadArchive("b.bin"));
    fs::remove(fs::path(m_folder) / "b.bin");
    EXPECT_FALSE(aiData->ReloadAll()) << "an archive that is gone cannot be made again";
    EXPECT_EQ(CursorRow(), nullptr);
}

TEST(ConstantsWithoutManager, GetAnswersNullAndArchivesRegisterNothing)
{
    EXPECT_EQ(constant::Get(0), nullptr);
    const Bytes archive = Archive({{"cursor.bin", FloatImage({1, 2, 3, 4})}});
    EXPECT_EQ(constant::RegisterArchive(archive.data(), archive.size()), nullptr);
    EXPECT_EQ(constant::LoadTextListRows("{}", 2), nullptr);
}
} // namespace
} // namespace match_test
