// Situation position files: the compiled samples read back as authored, writing a record gives the
// same bytes, and a table of truncated, oversized and out-of-range files is refused with its reason
// and changes nothing; the loader reads through the file service and keeps its initial record
// when the file is missing or bad.
#include "Game/match/situation/Loader.h"
#include "Game/match/situation/SituationRecord.h"
#include "Game/match/support/MatchTestSupport.h"
#include "Game/seam/GameServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace match_test
{
namespace
{
namespace sit = match::situation;

const char* const kSamples[] = {
    "positionKickOff_4_2_3_1_offence.bin", "positionKickOff_4_2_3_1_defence.bin", "positionCK_5_1.bin",
    "positionPK_2.bin", "positionPK_3.bin", "positionPK_4.bin", "positionPK_5.bin",
};

std::vector<std::uint8_t> ReadCompiled(const std::string& name)
{
    std::ifstream in("./Data/cpk_dat/common/match/situation/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(SituationFile, CompiledSamplesReadAsAuthoredAndWriteBackTheSameBytes)
{
    for (const char* name : kSamples)
    {
        const std::vector<std::uint8_t> bytes = ReadCompiled(name);
        ASSERT_EQ(bytes.size(), sit::kFileSize) << name;
        auto record = std::make_unique<sit::Record>();
        ASSERT_EQ(sit::ReadRecord(bytes.data(), bytes.size(), *record), vorta::result::kOk) << name;
        std::vector<std::uint8_t> again;
        sit::WriteRecord(*record, again);
        EXPECT_EQ(again, bytes) << name;
    }

    const std::vector<std::uint8_t> bytes = ReadCompiled("positionKickOff_4_2_3_1_offence.bin");
    auto kickOff = std::make_unique<sit::Record>();
    ASSERT_EQ(sit::ReadRecord(bytes.data(), bytes.size(), *kickOff), vorta::result::kOk);
    EXPECT_EQ(kickOff->mode, 1);
    EXPECT_EQ(kickOff->restartKind, 1);
    EXPECT_EQ(kickOff->restartSlot[0], 10);
    EXPECT_EQ(kickOff->restartSlot[1], 8);
    EXPECT_EQ(kickOff->ballFlag, 1);
    for (std::size_t k = 0; k < 22; ++k)
    {
        EXPECT_EQ(kickOff->players[k].present, k < 11 ? 1 : 0) << k;
        EXPECT_EQ(kickOff->entryIndex[k], k < 11 ? k : 255) << k;
    }
    EXPECT_FLOAT_EQ(kickOff->players[0].position.x, -49.5f);
    EXPECT_FLOAT_EQ(kickOff->players[1].position.z, 24.0f);
    EXPECT_FLOAT_EQ(kickOff->players[10].facing, 90.0f);
    // The wingers' routes: three ground points, built and valid.
    const match::MoveRoute& route = kickOff->players[7].route;
    EXPECT_EQ(route.flags[0], 1);
    EXPECT_EQ(route.curve.count, 3);
    EXPECT_GE(route.pointCount, 3);
    EXPECT_FLOAT_EQ(route.target.x, 25.0f);
    EXPECT_FLOAT_EQ(route.target.z, 28.0f);
    EXPECT_FALSE(kickOff->players[8].route.HasRoute());
}

TEST(SituationFile, BadFilesAreRefusedWithTheirReasonAndChangeNothing)
{
    const std::vector<std::uint8_t> valid = ReadCompiled("positionCK_5_1.bin");
    ASSERT_EQ(valid.size(), sit::kFileSize);
    const std::size_t player5 = sit::kHeaderSize + 5 * sit::kPlayerSize;
    const std::size_t route5 = player5 + 24;
    const std::uint32_t nan = 0x7FC00000;
    const std::uint32_t infinity = 0x7F800000;

    struct Case
    {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        vorta::Result expected;
    };
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }, sit::kResultShort},
        {"one byte", [](auto& b) { b.resize(1); }, sit::kResultShort},
        {"header only", [](auto& b) { b.resize(sit::kHeaderSize); }, sit::kResultShort},
        {"one byte short", [](auto& b) { b.pop_back(); }, sit::kResultShort},
        {"one byte long", [](auto& b) { b.push_back(0); }, sit::kResultLong},
        {"twice the size", [](auto& b) { b.insert(b.end(), b.begin(), b.end()); }, sit::kResultLong},
        {"restart kind 9", [](auto& b) { PutU32(b, 20, 9); }, sit::kResultOutOfRange},
        {"negative restart side", [](auto& b) { PutU32(b, 24, 0xFFFFFFFF); }, sit::kResultOutOfRange},
        {"NaN match time", [&](auto& b) { PutU32(b, 4, nan); }, sit::kResultOutOfRange},
        {"infinite ball height", [&](auto& b) { PutU32(b, 100, infinity); }, sit::kResultOutOfRange},
        {"NaN player position", [&](auto& b) { PutU32(b, player5 + 8, nan); }, sit::kResultOutOfRange},
        {"21 route points", [&](auto& b) { b[route5 + 4] = 21; }, sit::kResultOutOfRange},
        {"route index past its points", [&](auto& b) { b[route5 + 3] = 200; }, sit::kResultOutOfRange},
        {"21 curve points", [&](auto& b) { b[route5 + 1012] = 21; }, sit::kResultOutOfRange},
        {"control map past the route", [&](auto& b) { b[route5 + 265] = 20; }, sit::kResultOutOfRange},
        {"speed class 9", [&](auto& b) { PutU32(b, route5 + 1016 + 4, 9); }, sit::kResultOutOfRange},
        {"negative style", [&](auto& b) { PutU32(b, route5 + 1016 + 8, 0xFFFFFFFF); }, sit::kResultOutOfRange},
        {"NaN route start position", [&](auto& b) { PutU32(b, route5 + 1264, nan); }, sit::kResultOutOfRange},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes = valid;
        c.damage(bytes);
        auto record = std::make_unique<sit::Record>();
        record->mode = 77;
        record->players[5].present = 9;
        EXPECT_EQ(sit::ReadRecord(bytes.empty() ? nullptr : bytes.data(), bytes.size(), *record),
                  bytes.empty() ? sit::kResultNoData : c.expected)
            << c.what;
        EXPECT_EQ(record->mode, 77) << c.what;
        EXPECT_EQ(record->players[5].present, 9) << c.what;
    }

    // An entry marked not present still carries its other values.
    std::vector<std::uint8_t> absent = valid;
    absent[player5] = 0;
    auto record = std::make_unique<sit::Record>();
    ASSERT_EQ(sit::ReadRecord(absent.data(), absent.size(), *record), vorta::result::kOk);
    EXPECT_EQ(record->players[5].present, 0);
    EXPECT_FLOAT_EQ(record->players[5].position.x, 36.0f);
}

class SituationLoader : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        m_folder = std::filesystem::temp_directory_path() /
                   ("sv_situation_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        sys::SetDataRoot("./Data/");
        std::filesystem::remove_all(m_folder);
        GameFixture::TearDown();
    }
    std::filesystem::path m_folder;
};

TEST_F(SituationLoader, ReadsAFileAndKeepsItsInitialRecordOtherwise)
{
    sit::Loader* loader = sit::Loader::Create("cpk_dat/common/match/situation/positionPK_4.bin");
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->Poll());
    EXPECT_EQ(loader->GetResult(), vorta::result::kOk);
    EXPECT_EQ(loader->GetRecord().restartKind, 6);
    EXPECT_EQ(loader->GetRecord().players[11].present, 1);
    EXPECT_TRUE(loader->Poll()) << "nothing pending any more";
    sit::DeleteLoader(loader);

    sit::Loader* missing = sit::Loader::Create("cpk_dat/common/match/situation/positionPK_9.bin");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->IsPending());
    EXPECT_TRUE(missing->Poll());
    for (const sit::Record::Player& player : missing->GetRecord().players)
        EXPECT_EQ(player.present, 0);
    sit::DeleteLoader(missing);

    std::ofstream(m_folder / "short.bin", std::ios::binary) << "not a situation";
    sys::SetDataRoot((m_folder.string() + "/").c_str());
    sit::Loader* bad = sit::Loader::Create("short.bin");
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(bad->Poll());
    EXPECT_EQ(bad->GetResult(), sit::kResultShort);
    EXPECT_EQ(bad->GetRecord().restartKind, 0);
    sit::DeleteLoader(bad);
    sit::DeleteLoader(nullptr);
}
} // namespace
} // namespace match_test
