#include "main/appearance/AppearanceReaders.h"

#include "main/appearance/AppearanceRecords.h"
#include "main/seam/GameServices.h"
#include "main/seam/TeamDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using Slot = std::array<std::uint8_t, 8>;
using Reader = void (*)(tmpdb::Holder*, const void*, std::uint64_t);

// The compiled sample files of the build's data root, read as the database holder would.
class LoadedFile
{
public:
    explicit LoadedFile(const char* path)
    {
        sys::SetDataRoot(SV_BUILD_DIR "/Data/");
        m_file = sys::File::Create(path, 0);
        if (m_file)
            m_file->StartRead();
        sys::SetDataRoot("./Data/");
    }
    ~LoadedFile()
    {
        if (m_file)
            m_file->Release();
    }
    const void* Data() const { return m_file ? m_file->GetData() : nullptr; }
    std::uint64_t Size() const { return m_file ? m_file->GetSize() : 0; }

private:
    sys::File* m_file = nullptr;
};

Slot SlotOf(const tmpdb::TeamRecord& team, int index)
{
    Slot slot;
    std::memcpy(slot.data(), team.uniformSlots[index], 8);
    return slot;
}

class AppearanceReadersTest : public ::testing::Test
{
protected:
    AppearanceReadersTest() : holder(&database)
    {
        for (std::uint32_t id : {0x1u, 0x4001u, 0x5u, 0x34u /* 52 */, 0x4005u})
            database.AddTeam(PackedId(0, id));
        database.SetAppearanceCapacity(4);
    }
    void TearDown() override { sys::SetOnlineAccessLevel(0); }

    void Run(Reader reader, const char* path)
    {
        LoadedFile file(path);
        ASSERT_NE(file.Data(), nullptr) << path;
        reader(&holder, file.Data(), file.Size());
    }
    tmpdb::TeamRecord& Team(std::uint32_t id) { return *database.FindTeam(PackedId(0, id)); }

    tmpdb::Database database;
    tmpdb::Holder holder;
};

TEST_F(AppearanceReadersTest, UniColorFillsBaseSlotsAndExtensionsOnlyFillFreeOnes)
{
    Run(main::ReadUniColor, main::kUniColorPath);

    // Team 1: class = variant 0; selector 1 gives class 7; pattern 30 is too large to store.
    EXPECT_EQ(SlotOf(Team(1), 0), (Slot{0x00, 0x1C, 0x22, 0x11, 0x66, 0x55, 0x44, 0x33}));
    EXPECT_EQ(SlotOf(Team(1), 1), (Slot{0x17, 0x2D, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SlotOf(Team(1), 2), (Slot{0x20, 0x04, 0xCD, 0xAB, 0x04, 0x03, 0x02, 0x01}));
    // The later extension record for team 1 met an occupied slot 0 and wrote nothing.
    for (int s = 3; s < 10; ++s)
        EXPECT_EQ(SlotOf(Team(1), s), Slot{}) << s;

    // Variant 1 of team 1 gets class 1.
    EXPECT_EQ(SlotOf(Team(0x4001), 0), (Slot{0x41, 0x3D, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A}));
    // An extension record on free slots: written, but not marked as a base slot (bit 2).
    EXPECT_EQ(SlotOf(Team(5), 0), (Slot{0x60, 0x48, 0x01, 0x00, 0x02, 0, 0, 0}));
    EXPECT_EQ(SlotOf(Team(5), 1), (Slot{0x70, 0x51, 0x03, 0x00, 0x04, 0, 0, 0}));
    // Team 52 loads only with full online access.
    EXPECT_EQ(SlotOf(Team(52), 0), Slot{});
}

TEST_F(AppearanceReadersTest, UniColorLoadsOnlineOnlyTeamsWithFullAccess)
{
    sys::SetOnlineAccessLevel(2);
    Run(main::ReadUniColor, main::kUniColorPath);
    EXPECT_EQ(SlotOf(Team(52), 0), (Slot{0x30, 0x0C, 0, 0, 0, 0, 0, 0}));
}

TEST_F(AppearanceReadersTest, TeamColorWritesEveryVariantOfTheBaseTeam)
{
    Run(main::ReadTeamColor, main::kTeamColorPath);
    for (std::uint32_t id : {0x1u, 0x4001u})
    {
        SCOPED_TRACE(id);
        const tmpdb::TeamRecord& team = Team(id);
        EXPECT_EQ(team.colorPresent, 0x33);
        EXPECT_EQ(team.rawColors[0], (tmpdb::Rgb{255, 0, 0}));
        EXPECT_EQ(team.rawColors[1], (tmpdb::Rgb{255, 255, 255}));
        EXPECT_EQ(team.paletteColors[0], (tmpdb::Rgb{219, 30, 30}));
        EXPECT_EQ(team.paletteColors[1], (tmpdb::Rgb{219, 219, 219}));
        EXPECT_EQ(team.paletteColors[2], tmpdb::Rgb{});
    }
    // A count of 6 gives four palette colours and two raw colours.
    const tmpdb::TeamRecord& five = Team(5);
    EXPECT_EQ(five.colorPresent, 0x3F);
    EXPECT_EQ(five.rawColors[0], (tmpdb::Rgb{0, 0, 0}));
    EXPECT_EQ(five.rawColors[1], (tmpdb::Rgb{255, 255, 255}));
    EXPECT_EQ(five.paletteColors[0], (tmpdb::Rgb{30, 30, 30}));
    EXPECT_EQ(five.paletteColors[2], (tmpdb::Rgb{124, 124, 124}));
    EXPECT_EQ(five.paletteColors[3], (tmpdb::Rgb{41, 53, 65}));
    EXPECT_EQ(Team(0x4005).colorPresent, 0x3F); // variant 1 of team 5
}

TEST_F(AppearanceReadersTest, PlayerAppearanceFillsEntriesInOrderAndFinishesTheTable)
{
    Run(main::ReadPlayerAppearance, main::kPlayerAppearancePath);
    EXPECT_TRUE(database.IsAppearanceFinished());
    const auto id = [this](std::uint32_t i)
    {
        const std::uint8_t* b = database.GetAppearanceEntry(i)->bytes;
        return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24);
    };
    EXPECT_EQ(id(0), 1001u);
    EXPECT_EQ(id(1), 1002u);
    EXPECT_EQ(id(2), 1003u);
    EXPECT_EQ(id(3), 0u); // no fourth record
    const std::uint8_t* first =
        database.GetAppearanceEntry(0)->bytes + tmpdb::PlayerAppearanceEntry::kDataOffset;
    EXPECT_EQ(first[0], 0x01);
    EXPECT_EQ(first[15], 0x10);
    EXPECT_EQ(first[16], 0x00);
    const std::uint8_t* second =
        database.GetAppearanceEntry(1)->bytes + tmpdb::PlayerAppearanceEntry::kDataOffset;
    EXPECT_EQ(second[0], 0xFF);
    EXPECT_EQ(second[55], 0x28);
}

TEST_F(AppearanceReadersTest, PlayerAppearanceStopsAtTheEndOfTheTable)
{
    database.SetAppearanceCapacity(2);
    Run(main::ReadPlayerAppearance, main::kPlayerAppearancePath);
    EXPECT_TRUE(database.IsAppearanceFinished());
    EXPECT_EQ(database.GetAppearanceEntry(1)->bytes[0], 1002 & 0xFF);
    EXPECT_EQ(database.GetAppearanceEntry(2), nullptr);
}

TEST_F(AppearanceReadersTest, StadiumEditParamWritesTheFourNibbles)
{
    Run(main::ReadStadiumEditParam, main::kStadiumEditParamPath);
    for (std::uint32_t id : {0x1u, 0x4001u})
        EXPECT_EQ(std::vector<std::uint8_t>(Team(id).stadiumValues, Team(id).stadiumValues + 4),
                  (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<std::uint8_t>(Team(5).stadiumValues, Team(5).stadiumValues + 4),
              (std::vector<std::uint8_t>{15, 0, 7, 9}));
}

// ---- Records built by hand, for the cases the sample data does not hold ----------------------

std::vector<std::uint8_t> UniColorBytes(std::uint32_t teamWord, std::uint8_t count, std::uint32_t a)
{
    std::vector<std::uint8_t> r(main::kUniColorRecordSize, 0);
    for (int i = 0; i < 4; ++i)
        r[i] = static_cast<std::uint8_t>(teamWord >> (8 * i));
    r[4] = count;
    for (std::uint32_t j = 0; j < main::kUniColorEntryCapacity; ++j)
        for (int i = 0; i < 4; ++i)
            r[5 + 8 * j + i] = static_cast<std::uint8_t>((a + j) >> (8 * i));
    return r;
}

TEST_F(AppearanceReadersTest, UniColorEntryCountsAboveTenStayInsideTheirRecord)
{
    // Extension record for team 5 claiming 12 entries, followed by a base record for team 1.
    std::vector<std::uint8_t> bytes = UniColorBytes(5 | 1u << 18, 12, 0x0100);
    const std::vector<std::uint8_t> next = UniColorBytes(1, 1, 0x0200 | 3);
    bytes.insert(bytes.end(), next.begin(), next.end());
    main::ReadUniColor(&holder, bytes.data(), bytes.size());
    for (int s = 0; s < 10; ++s)
    {
        SCOPED_TRACE(s);
        EXPECT_EQ(SlotOf(Team(5), s)[0], (s & 0xF) << 4); // part = entry index, class 0
        EXPECT_EQ(SlotOf(Team(5), s)[1], 1 << 3);         // pattern 1, no base mark
    }
    // The next record was read as a record, not as entries 10 and 11 of the first.
    EXPECT_EQ(SlotOf(Team(1), 0), (Slot{0x30, 0x14, 0, 0, 0, 0, 0, 0}));
}

struct BadInputCase
{
    const char* what;
    Reader reader;
    std::uint32_t recordSize;
};

TEST_F(AppearanceReadersTest, UnusableCallsAndShortRecordsChangeNothing)
{
    const BadInputCase cases[] = {
        {"UniColor", main::ReadUniColor, main::kUniColorRecordSize},
        {"TeamColor", main::ReadTeamColor, main::kTeamColorRecordSize},
        {"PlayerAppearance", main::ReadPlayerAppearance, main::kPlayerAppearanceRecordSize},
        {"StadiumEditParam", main::ReadStadiumEditParam, main::kStadiumEditParamRecordSize},
    };
    // Records that would all hit team 1 if read: team words 1, every other byte 0x11.
    std::vector<std::uint8_t> junk(200, 0x11);
    junk[0] = 1;
    junk[1] = junk[2] = junk[3] = 0;
    for (const BadInputCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        tmpdb::Holder empty(nullptr);
        c.reader(nullptr, junk.data(), junk.size());
        c.reader(&empty, junk.data(), junk.size());
        c.reader(&holder, nullptr, 1000);
        c.reader(&holder, nullptr, 0);
        c.reader(&holder, junk.data(), 0);
        c.reader(&holder, junk.data(), c.recordSize - 1); // one short record only
        EXPECT_EQ(SlotOf(Team(1), 0), Slot{});
        EXPECT_EQ(Team(1).colorPresent, 0);
        EXPECT_EQ(Team(1).stadiumValues[0], 0);
        EXPECT_EQ(database.GetAppearanceEntry(0)->bytes[0], 0);
    }
}

TEST_F(AppearanceReadersTest, AShortFinalRecordIsIgnoredAfterTheWholeOnes)
{
    std::vector<std::uint8_t> bytes = {5, 0, 0, 0, 1, 2, 0, 3, 4, 0, 0, 0}; // stadium, base 5
    bytes.insert(bytes.end(), {1, 0, 0, 0, 9, 9, 0});                       // 7 bytes of a second
    main::ReadStadiumEditParam(&holder, bytes.data(), bytes.size());
    EXPECT_EQ(Team(5).stadiumValues[3], 4);
    EXPECT_EQ(Team(1).stadiumValues[0], 0);
}

TEST_F(AppearanceReadersTest, BaseIdsThatAreNotPlainBasesFindNothing)
{
    // TeamColor: a base id with variant bits is no team's base. StadiumEditParam: wider than a team id.
    const std::uint8_t color[16] = {0x05, 0x40, 1, 0, 10, 20, 30};
    main::ReadTeamColor(&holder, color, sizeof(color));
    EXPECT_EQ(Team(5).colorPresent, 0);
    EXPECT_EQ(Team(0x4005).colorPresent, 0);
    const std::uint8_t stadium[12] = {0x05, 0x00, 0x04, 0x00, 1, 1, 0, 1, 1};
    main::ReadStadiumEditParam(&holder, stadium, sizeof(stadium));
    EXPECT_EQ(Team(5).stadiumValues[0], 0);
}

TEST(AppearanceFieldsTest, SetPlayerAppearanceFieldGoesThroughTheDescriptor)
{
    tmpdb::PlayerAppearanceEntry entry;
    EXPECT_TRUE(main::SetPlayerAppearanceField(entry.bytes, 0xA1B2C3D4, 0));
    EXPECT_EQ(entry.bytes[0], 0xD4);
    EXPECT_EQ(entry.bytes[3], 0xA1);
    EXPECT_FALSE(main::SetPlayerAppearanceField(entry.bytes, 0, 123)); // no such field
    EXPECT_FALSE(main::SetPlayerAppearanceField(nullptr, 0, 0));
}

TEST(AppearanceFieldsTest, SetUniformSlotPatternKeepsTheLowBitsAndRefusesBadArguments)
{
    struct Case
    {
        std::uint32_t slot;
        std::uint32_t pattern;
        std::uint8_t expected; // second byte of the slot, starting from 0xFF
    };
    const Case cases[] = {
        {0, 0, 0x07}, {9, 23, 23 << 3 | 0x07}, {3, 24, 0xFF}, {10, 1, 0xFF}, {0xFFFFFFFF, 1, 0xFF}};
    for (const Case& c : cases)
    {
        std::uint8_t table[10 * 8];
        std::memset(table, 0xFF, sizeof(table));
        main::SetUniformSlotPattern(table, c.slot, c.pattern);
        const std::uint32_t checked = c.slot < 10 ? c.slot : 0;
        EXPECT_EQ(table[checked * 8 + 1], c.expected) << c.slot << "," << c.pattern;
        for (std::size_t i = 0; i < sizeof(table); ++i)
        {
            if (i != checked * 8 + 1)
            {
                EXPECT_EQ(table[i], 0xFF) << i;
            }
        }
    }
    main::SetUniformSlotPattern(nullptr, 0, 1);
}

TEST(AppearanceFieldsTest, PaletteChannelsSpan30To219)
{
    EXPECT_EQ(main::ToPaletteChannel(0), 30);
    EXPECT_EQ(main::ToPaletteChannel(255), 219);
    for (int c = 1; c < 256; ++c)
        EXPECT_GE(main::ToPaletteChannel(static_cast<std::uint8_t>(c)),
                  main::ToPaletteChannel(static_cast<std::uint8_t>(c - 1)));
}
} // namespace
