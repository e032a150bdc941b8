#include "main/syscheck/TextTable.h"
#include "main/syscheck/TextResource.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace main
{
namespace
{
std::vector<TextLanguageTable> SampleTables()
{
    auto table = [](const char* language, const char* country, const char* text)
    {
        return TextLanguageTable{
            language, country, kSystemCheckTableId, {{8, text}, {120, std::string(text) + "!"}}};
    };
    return {table("en", "GB", "gb"),    table("en", "US", "us"),    table("pt", "PT", "pt-pt"),
            table("pt", "BR", "pt-br"), table("ar", "SA", "ar-sa"), table("fr", "", "fr-any")};
}

bool LoadBytes(TextTable& table, const std::vector<std::uint8_t>& bytes)
{
    MemoryStreambuf buffer(bytes.data(), bytes.size());
    std::istream stream(&buffer);
    return table.Load(stream);
}

TEST(TextTable, LanguageSelectionFallsBackInOrder)
{
    TextTable table;
    ASSERT_TRUE(LoadBytes(table, WriteTextTable(SampleTables())));
    ASSERT_EQ(table.GetTables().size(), 6u);
    struct Case
    {
        const char* language;
        const char* country;
        const char* text8;
        const char* tableLanguage;
    };
    const Case cases[] = {
        {"en", "US", "us", "en"},    {"EN", "us", "us", "en"},    {"pt", "BR", "pt-br", "pt"},
        {"pt", "AO", "pt-pt", "pt"}, {"ar", "EG", "ar-sa", "ar"}, {"fr", "CA", "fr-any", "fr"},
        {"xx", "YY", "gb", "en"},    {"", "", "gb", "en"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.language) + "-" + c.country);
        table.SelectLanguage(c.language, c.country);
        EXPECT_EQ(table.GetText(8), c.text8);
        EXPECT_EQ(table.GetText(120), std::string(c.text8) + "!");
        EXPECT_EQ(table.GetText(999), ""); // not in the table
        EXPECT_EQ(table.GetSelectedTableLanguage(), c.tableLanguage);
    }
    EXPECT_EQ(table.Find(kSystemCheckTableId, "pt", "AO", true), -1);
    EXPECT_EQ(table.Find(kSystemCheckTableId, "pt", "BR", true), 3);
    EXPECT_EQ(table.Find(kSystemCheckTableId, "pt", "", false), 2); // any country of the language
    EXPECT_EQ(table.Find(7, "en", "GB", false), -1);                // no table of that id
    table.SelectLanguage("english", "unitedkingdom");
    EXPECT_EQ(table.GetLanguage(), "engl");
    EXPECT_EQ(table.GetCountry(), "UNIT");
}

TEST(TextTable, TheProgramTableCarriesFifteenLanguages)
{
    TextTable table;
    ASSERT_TRUE(LoadBytes(table, GetWinTextBin()));
    const char* const order[15][2] = {{"en", "GB"}, {"en", "US"}, {"fr", "FR"}, {"de", "DE"}, {"it", "IT"},
                                      {"es", "ES"}, {"es", "MX"}, {"pt", "PT"}, {"pt", "BR"}, {"nl", "NL"},
                                      {"el", "GR"}, {"ru", "RU"}, {"sv", "SE"}, {"tr", "TR"}, {"ar", "SA"}};
    ASSERT_EQ(table.GetTables().size(), 15u);
    for (std::size_t i = 0; i < 15; ++i)
    {
        const TextLanguageTable& language = table.GetTables()[i];
        EXPECT_EQ(language.language, order[i][0]) << i;
        EXPECT_EQ(language.country, order[i][1]) << i;
        ASSERT_EQ(language.entries.size(), kSystemCheckTextCount) << i;
        for (std::size_t k = 0; k < kSystemCheckTextCount; ++k)
        {
            EXPECT_EQ(language.entries[k].id, kSystemCheckTextIds[k]) << i;
            EXPECT_FALSE(language.entries[k].text.empty()) << i << " " << k;
        }
    }

    // Languages without a table fall to en-GB.
    table.SelectLanguage("xx", "YY");
    EXPECT_EQ(table.GetText(kTextAlreadyRunning), "Strikevale 2015 is already running. ");
    EXPECT_EQ(table.GetText(kTextCloseOtherPrograms),
              "Please close all other Programs then start \"Strikevale 2015\".");
    EXPECT_NE(table.GetText(kTextGameSpeed).find("\xE3\x83\xBBLower Resolution."), std::string::npos);
    table.SelectLanguage("en", "US");
    EXPECT_NE(table.GetText(kTextColourDepth).find("256 color."), std::string::npos);

    // Each language reads its own texts; a country without a table takes the language's first.
    table.SelectLanguage("de", "AT");
    EXPECT_EQ(table.GetText(kTextAlreadyRunning), "Strikevale 2015 wird bereits ausgef\xC3\xBChrt. ");
    table.SelectLanguage("pt", "AO");
    EXPECT_EQ(table.GetSelectedTableLanguage(), "pt");
    EXPECT_EQ(table.GetText(kTextRemoteLogin), table.GetTables()[7].entries[25].text);
    EXPECT_NE(table.GetText(kTextRemoteLogin), table.GetTables()[8].entries[25].text);
    table.SelectLanguage("ar", "EG");
    EXPECT_EQ(table.GetSelectedTableLanguage(), "ar");
    EXPECT_EQ(table.GetText(kTextRemoteLogin), table.GetTables()[14].entries[25].text);
    // Every other language's text differs from the English one.
    for (std::size_t i = 2; i < 15; ++i)
        EXPECT_NE(table.GetTables()[i].entries[23].text, table.GetTables()[0].entries[23].text) << i;
}

TEST(TextTable, MalformedTablesAreRefusedAndLeaveNoTexts)
{
    const std::vector<std::uint8_t> good = WriteTextTable(SampleTables());
    std::vector<std::vector<std::uint8_t>> bad;
    bad.push_back({});                                                         // nothing
    bad.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 15)); // short header
    bad.push_back(good);
    bad.back()[0] = 'X';                                                       // magic
    bad.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 40)); // directory cut
    bad.push_back(std::vector<std::uint8_t>(good.begin(), good.end() - 40));   // texts cut
    bad.push_back(good);
    bad.back()[8] = 0xFF; // language count far beyond the data
    bad.push_back(good);
    bad.back()[16 + 8 + 3] = 0x7F; // first table offset beyond the data
    for (std::size_t i = 0; i < bad.size(); ++i)
    {
        SCOPED_TRACE(i);
        TextTable table;
        EXPECT_FALSE(LoadBytes(table, bad[i]));
        table.SelectLanguage("en", "GB");
        EXPECT_EQ(table.GetText(8), "");
        EXPECT_EQ(table.GetSelectedTableLanguage(), "");
    }
}

TEST(MemoryStreambuf, SeeksStayInsideTheBlock)
{
    const char block[] = "0123456789";
    MemoryStreambuf buffer(block, 10);
    std::istream stream(&buffer);
    char c = 0;
    ASSERT_TRUE(stream.seekg(4));
    stream.get(c);
    EXPECT_EQ(c, '4');
    ASSERT_TRUE(stream.seekg(-2, std::ios_base::end));
    stream.get(c);
    EXPECT_EQ(c, '8');
    ASSERT_TRUE(stream.seekg(-3, std::ios_base::cur));
    stream.get(c);
    EXPECT_EQ(c, '6');
    EXPECT_EQ(buffer.pubseekpos(10), std::streampos(-1)); // absolute positions end at size - 1
    EXPECT_EQ(buffer.pubseekpos(-1), std::streampos(-1));
    EXPECT_EQ(buffer.pubseekoff(-20, std::ios_base::cur), std::streampos(-1));
    EXPECT_EQ(buffer.pubseekoff(1, std::ios_base::end), std::streampos(-1));
    stream.get(c);
    EXPECT_EQ(c, '7'); // the failed seeks moved nothing
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::end), std::streampos(10));
    EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
}
} // namespace
} // namespace main
