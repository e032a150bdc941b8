#include "Game/match/constant/ConstantManager.h"
#include "Game/match/support/ConstantTestSupport.h"
#include "Game/match/support/MatchTestSupport.h"

#include <json/reader.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace match_test
{
namespace
{
Json::Value Parse(const std::string& text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

template <class Class> std::unique_ptr<Class> ReadJsonText(const std::string& text)
{
    InstallMatchHeaps();
    std::unique_ptr<Class> object(new Class);
    EXPECT_TRUE(object->Read(Parse(text)));
    return object;
}

TEST(ConstantClasses, EveryRecordListsItsKeysInAsciiOrder)
{
    InstallMatchHeaps();
    // The one record whose listing keeps another order: the pair animation's decision timing.
    const std::string exception = "decideTiming";
    for (std::int32_t row = 0; row < constant::GetFileCount(); ++row)
    {
        std::unique_ptr<constant::ConstantData> object(constant::GetFileEntry(row)->create());
        ASSERT_NE(object, nullptr);
        FlattenSink sink;
        object->Describe(sink);
        std::map<std::string, std::vector<std::string>> byRecord;
        for (const std::string& key : sink.keys)
        {
            const std::size_t slash = key.rfind('/');
            byRecord[key.substr(0, slash)].push_back(key.substr(slash + 1));
        }
        for (const auto& [record, keys] : byRecord)
        {
            if (record == exception)
                continue;
            EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << constant::GetFileEntry(row)->path << " " << record;
            EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << record;
        }
    }
}

TEST(ConstantClasses, TheFileTableKeepsItsRowsInTheirFixedOrder)
{
    const std::pair<std::int32_t, const char*> rows[] = {
        {0, "cpk_dat/common/match/constant/match/ball.json"},
        {8, "cpk_dat/common/match/constant/match/vik15Test.json"},
        {18, "cpk_dat/common/match/constant/player/avoid.json"},
        {47, "cpk_dat/common/match/constant/stadium/demoarea_st001.json"},
        {71, "cpk_dat/common/match/constant/stadium/studiumPositionData.json"},
        {72, "cpk_dat/common/match/constant/stadiumReserve/demoarea_st000.json"},
        {96, "cpk_dat/common/match/constant/stadiumReserve/demoarea_st050.json"},
        {97, "cpk_dat/common/match/constant/team/basePosition.json"},
        {111, "cpk_dat/common/match/constant/team/teamId.json"},
        {135, "cpk_dat/common/match/constant/tutorial/tutorialSetting.json"},
        {136, "cpk_dat/common/match/constant/tutorial/Volley.json"}};
    for (const auto& [row, path] : rows)
        EXPECT_STREQ(constant::GetFileEntry(row)->path, path) << row;
    EXPECT_EQ(constant::GetFileCount(), 137);
    EXPECT_EQ(constant::GetFileEntry(137), nullptr);
    EXPECT_EQ(constant::GetFileEntry(-1), nullptr);
    InstallMatchHeaps();
    std::unique_ptr<constant::ConstantData> volley(constant::GetFileEntry(136)->create());
    EXPECT_NE(dynamic_cast<constant::TutorialNone*>(volley.get()), nullptr);
    std::unique_ptr<constant::ConstantData> stadium(constant::GetFileEntry(80)->create());
    EXPECT_NE(dynamic_cast<constant::StudiumPositionData*>(stadium.get()), nullptr);
}

TEST(ConstantJson, AnEmptyDocumentGivesZeroesAndMissingKeysReadAsZero)
{
    auto ball = ReadJsonText<constant::Ball>("{}");
    for (const std::string& line : Flatten(*ball))
        EXPECT_TRUE(line.find(" = 0 (0x00000000)") != std::string::npos || line.ends_with(" = 0") ||
                    line.ends_with(" = false"))
            << line;
    // A file replaces the constructor's values completely, so a later read of {} clears them.
    auto passget = ReadJsonText<constant::Passget>(R"({"autoFrontMove": {"moveKind": 3}})");
    EXPECT_EQ(passget->autoFrontMove.moveKind, 3);
    passget->Read(Parse("{}"));
    EXPECT_EQ(passget->autoFrontMove.moveKind, 0);
}

TEST(ConstantJson, ValuesConvertByTheMembersKind)
{
    struct Case
    {
        const char* json;
        std::int32_t asInt;
        float asFloat;
        bool asBool;
        const char* asString;
    };
    const Case cases[] = {
        {"7", 7, 7.0f, true, ""},
        {"-2.9", -2, -2.9f, true, ""},
        {"0.0", 0, 0.0f, false, ""},
        {"true", 1, 1.0f, true, ""},
        {"false", 0, 0.0f, false, ""},
        {R"("12")", 0, 0.0f, true, "12"},
        {R"("")", 0, 0.0f, false, ""},
        {"[]", 0, 0.0f, false, ""},
        {"[0]", 0, 0.0f, true, ""},
        {"{}", 0, 0.0f, false, ""},
        {"null", 0, 0.0f, false, ""},
        {"1e12", 2147483647, 1e12f, true, ""},
        {"-1e12", -2147483647 - 1, -1e12f, true, ""},
        {"18446744073709551615", 2147483647, 1.8446744e19f, true, ""},
    };
    for (const Case& c : cases)
    {
        const std::string text = c.json;
        auto cursor = ReadJsonText<constant::Cursor>("{\"dist\": " + text + "}");
        EXPECT_FLOAT_EQ(cursor->dist, c.asFloat) << text;
        auto injury = ReadJsonText<constant::Injury>("{\"dummy\": " + text + "}");
        EXPECT_EQ(injury->dummy, c.asInt) << text;
        auto press = ReadJsonText<constant::Press>("{\"highBallPressSpeedAdjust\": " + text + "}");
        EXPECT_EQ(press->highBallPressSpeedAdjust, c.asBool) << text;
        auto rating = ReadJsonText<constant::Rating>("{\"df_rate\": " + text + "}");
        EXPECT_EQ(rating->df_rate, c.asString) << text;
    }
}

TEST(ConstantJson, FixedArraysTakeWhatFitsAndLeaveTheRestZero)
{
    auto debug = ReadJsonText<constant::BallplayerDebug>(R"({"param": [1, 2, 3]})");
    EXPECT_EQ(debug->param[2], 3);
    EXPECT_EQ(debug->param[3], 0);
    EXPECT_EQ(debug->param[50], 0);
    std::string many = "{\"param\": [";
    for (int i = 0; i < 60; ++i)
        many += std::to_string(i + 1) + (i < 59 ? "," : "]}");
    debug = ReadJsonText<constant::BallplayerDebug>(many);
    EXPECT_EQ(debug->param[50], 51) << "read only up to its 51st element";

    auto team = ReadJsonText<constant::TeamId>(R"({"away": ["a", "b"], "home": "not an array", "useJson": 1})");
    EXPECT_EQ(team->away[1], "b");
    EXPECT_EQ(team->away[2], "");
    EXPECT_EQ(team->home[0], "");
    EXPECT_TRUE(team->useJson);

    std::string combs = R"({"combsSide": [{"combs": [)";
    for (int i = 0; i < 10; ++i)
        combs += R"({"area": 4, "kind": 5})" + std::string(i < 9 ? "," : "]}]}");
    auto combination = ReadJsonText<constant::Combination>(combs);
    EXPECT_EQ(combination->combsSide[0].combs[9].kind, 5);
    EXPECT_EQ(combination->combsSide[0].combs[10].area, 0);
    EXPECT_EQ(combination->combsSide[1].combs[0].area, 0);

    auto feint = ReadJsonText<constant::Feint>(R"({"angleKind": [{"value": "A"}, {"value": "B"}]})");
    EXPECT_EQ(feint->angleKind[0].value, "A");
    auto style = ReadJsonText<constant::PlayStyle>("{}");
    EXPECT_EQ(style->style[21].kind[19].style, 0);
}

TEST(ConstantJson, ADocumentNestedTooDeeplyIsRefusedWithItsReason)
{
    InstallMatchHeaps();
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    std::string errors;
    EXPECT_EQ(constant::ReadJsonRow(4, deep.data(), deep.size(), errors), nullptr);
    EXPECT_FALSE(errors.empty());
    errors.clear();
    EXPECT_EQ(constant::ReadJsonRow(4, "{\"dist\": ", 9, errors), nullptr);
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(constant::ReadJsonRow(137, "{}", 2, errors), nullptr) << "no such row";
    std::unique_ptr<constant::ConstantData> cursor(constant::ReadJsonRow(4, "{\"dist\": 3}", 11, errors));
    ASSERT_NE(cursor, nullptr);
    EXPECT_FLOAT_EQ(static_cast<constant::Cursor*>(cursor.get())->dist, 3.0f);
}

TEST(ConstantImage, MembersLieWhereTheImageRuleSaysTeamIdAndPassgetExamples)
{
    // TeamId: offset of "away" (3 text offsets), offset of "home", then the flag at byte 8.
    std::vector<std::uint8_t> image(64, 0);
    auto put = [&](std::size_t at, std::uint32_t word) { std::memcpy(image.data() + at, &word, 4); };
    put(0, 12);
    put(4, 24);
    image[8] = 1;
    put(12, 40);
    put(16, 0);
    put(20, 43);
    put(24, 46);
    put(28, 40);
    put(32, 0);
    std::memcpy(image.data() + 40, "ab\0cd\0ef\0", 9);
    InstallMatchHeaps();
    constant::TeamId team;
    ASSERT_TRUE(team.ReadBinary(image.data(), image.size()));
    EXPECT_EQ(team.away[0], "ab");
    EXPECT_EQ(team.away[1], "") << "offset 0 is the empty text";
    EXPECT_EQ(team.away[2], "cd");
    EXPECT_EQ(team.home[0], "ef");
    EXPECT_EQ(team.home[1], "ab");
    EXPECT_TRUE(team.useJson);

    // Passget: two record offsets; "autoFrontMove" = enable, moveKind at 4, "pressure" offset at
    // 8, slowMoveEnable at 12; "pressure" = circleDist, mode, secDiff, thinkDelay at 12.
    std::vector<std::uint8_t> passget(80, 0);
    auto put2 = [&](std::size_t at, std::uint32_t word) { std::memcpy(passget.data() + at, &word, 4); };
    auto putf = [&](std::size_t at, float value) { std::memcpy(passget.data() + at, &value, 4); };
    put2(0, 8);
    put2(4, 24);
    passget[8] = 1;
    put2(12, 7);
    put2(16, 40);
    passget[20] = 1;
    putf(24, 90.0f);
    putf(28, 40.0f);
    putf(32, 0.6f);
    putf(36, 0.2f);
    putf(40, 3.0f);
    put2(44, 2);
    putf(48, 0.25f);
    passget[52] = 1;
    constant::Passget object;
    ASSERT_TRUE(object.ReadBinary(passget.data(), passget.size()));
    EXPECT_TRUE(object.autoFrontMove.enable);
    EXPECT_EQ(object.autoFrontMove.moveKind, 7);
    EXPECT_TRUE(object.autoFrontMove.slowMoveEnable);
    EXPECT_EQ(object.autoFrontMove.pressure.mode, 2);
    EXPECT_FLOAT_EQ(object.autoFrontMove.pressure.secDiff, 0.25f);
    EXPECT_TRUE(object.autoFrontMove.pressure.thinkDelay);
    EXPECT_FLOAT_EQ(object.defence.paraMax, 90.0f);
    EXPECT_FLOAT_EQ(object.defence.secMin, 0.2f);

    // Cut anywhere short of its last value, the same image is refused.
    EXPECT_FALSE(constant::Passget().ReadBinary(passget.data(), 52));
    EXPECT_FALSE(constant::Passget().ReadBinary(nullptr, 80));
    // A text that runs to the end without its terminator is refused too.
    std::vector<std::uint8_t> open(image.begin(), image.begin() + 42);
    EXPECT_FALSE(constant::TeamId().ReadBinary(open.data(), open.size()));
}

TEST(ConstantImage, OneImageReadsIntoEveryGuideClassAlike)
{
    InstallMatchHeaps();
    std::vector<std::uint8_t> image(256, 0);
    float gage = 0.75f;
    std::memcpy(image.data(), &gage, 4);
    constant::SetplayGuideCornerKick corner;
    constant::SetplayGuideGoalKick goal;
    ASSERT_TRUE(corner.ReadBinary(image.data(), image.size()));
    ASSERT_TRUE(goal.ReadBinary(image.data(), image.size()));
    EXPECT_EQ(Flatten(corner), Flatten(goal));
    EXPECT_FLOAT_EQ(goal.gage, 0.75f);
}

TEST(ConstantImage, TheGroundersBlendRecordSkipsTwoLeadingFloats)
{
    InstallMatchHeaps();
    constant::Vik15Test test;
    FlattenSink sink;
    test.Describe(sink);
    const auto skip = std::find_if(sink.lines.begin(), sink.lines.end(),
                                   [](const std::string& line) { return line.find("skips") != std::string::npos; });
    ASSERT_NE(skip, sink.lines.end());
    EXPECT_EQ(*skip, "projectKick.grounder.manualBlend skips 8");
    EXPECT_EQ(std::count_if(sink.lines.begin(), sink.lines.end(),
                            [](const std::string& line) { return line.find("skips") != std::string::npos; }),
              1);
}
} // namespace
} // namespace match_test
