#include "zeb/fs/asset/AssetConfiguration.h"

#include "zeb/fs/alias/PathMapper.h"
#include "zeb/fs/asset/StateFile.h"
#include "zeb/fs/path/PathResolution.h"
#include "zeb/fs/path/SystemDirectories.h"

#include "../../fio/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace zeb;
using namespace zeb::fs;

namespace
{
std::string Parse(const std::string& text, ErrorCode expected)
{
    KernelString level("unchanged");
    EXPECT_EQ(ParseStateText(text.data(), text.size(), level), expected) << text;
    return level.GetString();
}

const std::string kBom = "\xEF\xBB\xBF";
} // namespace

TEST(AssetConfigurationSettings, LanguagesAndDirectories)
{
    AssetConfiguration store;
    store.SetDefaultLanguage("deu");
    EXPECT_EQ(store.GetDefaultLanguage(), "deu");
    EXPECT_EQ(store.LanguageDirectory("xml"), "#Ger");
    EXPECT_EQ(store.LanguageDirectory(""), "#Ger");

    store.SetLanguage(".txt", "xyz");
    EXPECT_EQ(store.LanguageDirectory("txt"), "xyz");
    EXPECT_EQ(store.GetLanguage("txt"), "xyz");
    store.SetLanguage("lua", "jpn");
    EXPECT_EQ(store.LanguageDirectory(".lua"), "#Jap");
    EXPECT_EQ(store.GetLanguage("lua"), "jpn");
    store.SetLanguageDirectory(".lua", "");
    EXPECT_EQ(store.LanguageDirectory("lua"), "#Ger");

    // Unknown codes are directory names as they stand.
    store.SetDefaultLanguage("#Custom");
    EXPECT_EQ(store.GetDefaultLanguage(), "#Custom");
    store.SetDefaultLanguageDirectory("#Eng");
    EXPECT_EQ(store.GetDefaultLanguage(), "eng");

    store.SetDefaultTargetDirectory("pc");
    store.SetTargetDirectory(".tex", "win");
    EXPECT_EQ(store.TargetDirectory("tex"), "win");
    EXPECT_EQ(store.TargetDirectory(".tex"), "win");
    EXPECT_EQ(store.TargetDirectory("mdl"), "pc");
    store.SetTargetDirectory("tex", nullptr);
    EXPECT_EQ(store.TargetDirectory("tex"), "pc");

    store.SetExtensionInfo(".png", 3);
    EXPECT_EQ(store.ExtensionInfo("png"), 3u);
    EXPECT_EQ(store.ExtensionInfo(".png"), 3u);
    store.SetExtensionInfo("png", kExtensionTarget);
    EXPECT_EQ(store.ExtensionInfo("png"), 1u);
    EXPECT_EQ(store.ExtensionInfo(nullptr), 0u);
    EXPECT_EQ(store.ExtensionInfo("dds"), 0u);
    store.SetExtensionInfo(nullptr, 3);
}

TEST(AssetConfigurationSettings, ScriptGroupForms)
{
    AssetConfiguration store;
    store.SetDefaultCategory("Language", "fre");
    store.SetDefaultCategory("Region", "ita");
    EXPECT_EQ(store.GetDefaultCategory("Language"), "fre");
    EXPECT_EQ(store.GetDefaultCategory("Region"), "");
    store.SetCategory("Language", "spa", {KernelString("txt"), KernelString(".csv")});
    store.SetCategory("Other", "rus", {KernelString("xml")});
    EXPECT_EQ(store.LanguageDirectory("csv"), "#Spa");
    EXPECT_EQ(store.LanguageDirectory("txt"), "#Spa");
    EXPECT_EQ(store.LanguageDirectory("xml"), "#Fre");
    store.RegisterExtensionInfo({KernelString("Target"), KernelString("Language"), KernelString("Size")},
                                {KernelString("loc"), KernelString(".bnk")});
    store.RegisterExtensionInfo({KernelString("Size")}, {KernelString("raw")});
    EXPECT_EQ(store.ExtensionInfo("loc"), 3u);
    EXPECT_EQ(store.ExtensionInfo("bnk"), 3u);
    EXPECT_EQ(store.ExtensionInfo("raw"), 0u);
}

TEST(AssetConfigurationSettings, DefaultLevel)
{
    EXPECT_STREQ(GetDefaultLevelNameAt(6), "all");
    EXPECT_EQ(GetDefaultLevelNameAt(7), nullptr);
    EXPECT_STREQ(FindLanguageDirectory("ara"), "#Ara");
    EXPECT_STREQ(FindLanguageCode("#Por"), "por");
    EXPECT_EQ(FindLanguageCode("por"), nullptr);

    SetDefaultAssetLevel("Release");
    EXPECT_EQ(GetDefaultAssetLevel(), 0u);
    EXPECT_EQ(DefaultLevelName(), "");
    SetDefaultAssetLevel("develop");
    EXPECT_EQ(DefaultLevelName(), "develop");

    AssetConfiguration store;
    KernelString level;
    EXPECT_EQ(store.DefaultLevelFor("/Assets/pkg/ui/a.tex", level), kPathOk);
    EXPECT_EQ(level, "develop");
    EXPECT_EQ(store.DefaultLevelFor("/Other/pkg/a.tex", level), kPathNotApplicable);
    EXPECT_EQ(level, "release");
    EXPECT_EQ(store.DefaultLevelFor(nullptr, level), kPathNotApplicable);

    SetDefaultAssetLevel(nullptr);
    EXPECT_EQ(GetDefaultAssetLevel(), 0u);
    SetDefaultAssetLevel("public");
    ResetDefaultAssetLevel();
    EXPECT_EQ(DefaultLevelName(), "");
}

TEST(StateText, Parsing)
{
    struct Case
    {
        std::string text;
        ErrorCode result;
        const char* level;
    };
    const Case cases[] = {
        {kBom + R"({"Level":"develop"})", kSuccess, "develop"},
        {R"({"Level":"release"})", kSuccess, "release"},
        {" {\n \"Other\": [1, -2.5e3, {\"x\": null}], \"Level\" : \"convert\" } \n", kSuccess, "convert"},
        {R"({"Level":"a", "Level":"workspace"})", kSuccess, "workspace"},
        {"// level of this asset\n{\"Level\": /* here */ \"public\"}", kSuccess, "public"},
        {R"({"Level":"\u0064evelop"})", kSuccess, "develop"},
        {R"({"Level":"caf\u00e9"})", kSuccess, "caf\xC3\xA9"},
        {kBom, kFioDataError, "unchanged"},
        {"\xEF\xBB", kFioDataError, "unchanged"},
        {"", kFioDataError, "unchanged"},
        {"{}", kFioDataError, "unchanged"},
        {R"({"Level":3})", kFioDataError, "unchanged"},
        {R"({"Level":{"name":"develop"}})", kFioDataError, "unchanged"},
        {R"(["Level","develop"])", kFioDataError, "unchanged"},
        {R"("develop")", kFioDataError, "unchanged"},
        {R"({"Level":"develop")", kFioDataError, "unchanged"},
        {R"({"Level":"develop"} x)", kFioDataError, "unchanged"},
        {R"({"Level":"develop" "x":1})", kFioDataError, "unchanged"},
        {R"({"Level":"dev)", kFioDataError, "unchanged"},
        {R"({"Level":"\q"})", kFioDataError, "unchanged"},
        {R"({"Level":"\ud800"})", kFioDataError, "unchanged"},
        {"{\"Level\":\"develop\"} /* open", kFioDataError, "unchanged"},
        {R"({"x":-})", kFioDataError, "unchanged"},
        {R"({"x":tru})", kFioDataError, "unchanged"},
        // The level is one directory below the asset root.
        {R"({"Level":""})", kFioDataError, "unchanged"},
        {R"({"Level":".."})", kFioDataError, "unchanged"},
        {R"({"Level":"../../etc"})", kFioDataError, "unchanged"},
        {R"({"Level":"a\\b"})", kFioDataError, "unchanged"},
        {R"({"Level":"c:"})", kFioDataError, "unchanged"},
        {R"({"Level":"a\u0000b"})", kFioDataError, "unchanged"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text, c.result), c.level) << c.text;

    // Deep nesting is refused, not recursed into without end.
    const std::string deep =
        "{\"x\":" + std::string(200, '[') + std::string(200, ']') + ",\"Level\":\"develop\"}";
    EXPECT_EQ(Parse(deep, kFioDataError), "unchanged");
    KernelString level;
    EXPECT_EQ(ParseStateText(nullptr, 0, level), kFioDataError);
}

TEST(StateText, SampleFileInTheDataSources)
{
    KernelString level;
    ASSERT_EQ(ReadStateFile(SV_SOURCE_DIR "/data/assets/state/ui/title.tex.state", level), kSuccess);
    EXPECT_EQ(level, "develop");
}

namespace
{
// A small asset tree in a temporary folder with the real alias table and asset configuration
// installed, as the file system sets them up at start.
class AssetResolutionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        root = temp.Path() + "/root";
        SetAssetRoot(root.c_str());
        StartPathMapper();
        StartAssetConfiguration();
        store = GetAssetConfiguration();
        ASSERT_NE(store, nullptr);
        store->RegisterExtensionInfo({KernelString("Target")}, {KernelString("tex")});
        store->RegisterExtensionInfo({KernelString("Language")}, {KernelString("txt")});
        store->SetTargetDirectory("tex", "win");
        store->SetDefaultLanguage("eng");
    }
    void TearDown() override
    {
        StopAssetConfiguration();
        StopPathMapper();
        ResetDefaultAssetLevel();
        DestroySystemDirectories();
    }

    void Write(const std::string& relative, const std::string& contents = "x")
    {
        temp.WriteFile("root/" + relative, contents);
    }
    std::string Resolve(const char* text, std::uint32_t kind = kLevelDefault, PathResult expected = kPathOk)
    {
        FilePath path(text);
        EXPECT_EQ(path.Resolve(kind), expected) << text;
        return path.GetText().GetString();
    }

    TempFolder temp;
    std::string root;
    AssetConfiguration* store = nullptr;
};
} // namespace

TEST_F(AssetResolutionTest, LevelsFromStateFiles)
{
    Write("state/ui/title.tex.state", kBom + R"({"Level":"develop"})");
    Write("state/ui/big.tex.state", R"({"Level":"develop", "pad":")" + std::string(300, ' ') + "\"}");
    Write("state/ui/bad.tex.state", "{\"Level\":");
    Write("state/ui/climb.tex.state", R"({"Level":"../.."})");

    EXPECT_EQ(Resolve("/Assets/pkg/ui/title.tex"), root + "/develop/ui/win/title.tex");
    EXPECT_EQ(Resolve("/Assets/pkg/ui/big.tex"), root + "/release/ui/win/big.tex");
    EXPECT_EQ(Resolve("/Assets/pkg/ui/bad.tex"), root + "/release/ui/win/bad.tex");
    EXPECT_EQ(Resolve("/Assets/pkg/ui/climb.tex"), root + "/release/ui/win/climb.tex");
    EXPECT_EQ(Resolve("/Assets/pkg/ui/missing.tex"), root + "/release/ui/win/missing.tex");
    // A package maps to the root itself; nothing beside the root is read.
    temp.WriteFile("root.state", R"({"Level":"develop"})");
    KernelString level;
    EXPECT_EQ(store->DefaultLevelFor("/Assets/pkg", level), kPathOk);
    EXPECT_EQ(level, "release");
    EXPECT_EQ(store->DefaultLevelFor("/Assets", level), kPathOk);
    EXPECT_EQ(level, "release");
    // An explicit level is not looked up.
    EXPECT_EQ(Resolve("/Assets/pkg/ui/title.tex", kLevelConvert), root + "/convert/ui/win/title.tex");
    // The default level wins over the state files.
    SetDefaultAssetLevel("public");
    EXPECT_EQ(Resolve("/Assets/pkg/ui/missing.tex"), root + "/public/ui/win/missing.tex");
    ResetDefaultAssetLevel();
    // Asset paths that climb out of the asset root are refused.
    EXPECT_EQ(
        Resolve("/Assets/pkg/../../etc/passwd", kLevelDefault, static_cast<PathResult>(kFioAccessDenied)),
        "/Assets/pkg/../../etc/passwd");
}

TEST_F(AssetResolutionTest, LanguageDirectories)
{
    Write("release/text/#Eng/menu.txt");
    Write("release/text/#Fre/menu.txt");
    EXPECT_EQ(Resolve("/Assets/pkg/text/menu.txt"), root + "/release/text/#Eng/menu.txt");
    // A missing localised file falls back to the common one.
    EXPECT_EQ(Resolve("/Assets/pkg/text/help.txt"), root + "/release/text/help.txt");
    store->SetLanguage("txt", "fre");
    EXPECT_EQ(Resolve("/Assets/pkg/text/menu.txt"), root + "/release/text/#Fre/menu.txt");
    store->SetDefaultLanguage("deu");
    store->SetLanguageDirectory("txt", "");
    Write("release/text/#Ger/menu.txt");
    EXPECT_EQ(Resolve("/Assets/pkg/text/menu.txt"), root + "/release/text/#Ger/menu.txt");
}

TEST_F(AssetResolutionTest, AliasesRedirectResolvedPrefixes)
{
    const std::string elsewhere = temp.Path() + "/elsewhere";
    PathMapper::Get().Register((root + "/release/movie").c_str(), elsewhere.c_str());
    EXPECT_EQ(Resolve("/Assets/pkg/movie/intro.bik"), elsewhere + "/intro.bik");
    EXPECT_EQ(Resolve("/Assets/pkg/music/intro.ogg"), root + "/release/music/intro.ogg");

    // An alias of a logical prefix applies before the asset path is mapped.
    PathMapper::Get().Register("/Assets/old", "/Assets/pkg/new");
    EXPECT_EQ(Resolve("/Assets/old/a.tex"), root + "/release/new/win/a.tex");

    // Registrations made before start wait for it.
    StopPathMapper();
    PathMapper::Get().Register((root + "/release/sound").c_str(), elsewhere.c_str());
    EXPECT_EQ(Resolve("/Assets/pkg/sound/a.bnk"), root + "/release/sound/a.bnk");
    StartPathMapper();
    EXPECT_EQ(Resolve("/Assets/pkg/sound/a.bnk"), elsewhere + "/a.bnk");
}

TEST_F(AssetResolutionTest, RealPathsForStateFilesAndProjectRoots)
{
    // The state tree lives on the host elsewhere; the real-path pair finds it.
    const std::string host = temp.Path() + "/host";
    temp.WriteFile("host/ui/title.tex.state", R"({"Level":"workspace"})");
    PathMapper::Get().RegisterRealPath((root + "/state").c_str(), host.c_str());
    EXPECT_EQ(Resolve("/Assets/pkg/ui/title.tex"), root + "/workspace/ui/win/title.tex");

    PathMapper::Get().RegisterRealPath("P:/project", host.c_str());
    EXPECT_TRUE(IsProjectPath("P:/project/scripts/a.lua"));
    EXPECT_FALSE(IsProjectPath("Q:/project/scripts/a.lua"));
    // A host path under the real-path target reads back as its project path.
    EXPECT_EQ(Resolve((host + "/scripts/a.lua").c_str()), "P:/project/scripts/a.lua");
}

TEST_F(AssetResolutionTest, RelativeAliasesInTheWorkingDirectory)
{
    const std::string target = temp.Path() + "/mods";
    PathMapper::Get().Add("mods", temp.Path().c_str());
    FilePath path("mods/a.lua");
    EXPECT_EQ(path.ToAbsoluteInWorkingDirectory(), kPathOk);
    EXPECT_EQ(path.GetText(), (target + "/a.lua").c_str());
    EXPECT_EQ(Resolve("mods/b.lua"), target + "/b.lua");
    // A relative text that would climb out stays refused.
    EXPECT_EQ(Resolve("../outside", kLevelDefault, static_cast<PathResult>(kFioAccessDenied)), "../outside");
}

TEST(AssetConfigurationLifecycle, StartInstallsAndStopRemoves)
{
    StartAssetConfiguration();
    AssetConfiguration* store = GetAssetConfiguration();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(&GetAssetLookup(), store);
    StartAssetConfiguration();
    EXPECT_EQ(GetAssetConfiguration(), store);
    store->SetExtensionInfo("tex", 1);
    EXPECT_EQ(GetAssetLookup().ExtensionInfo("tex"), 1u);
    StopAssetConfiguration();
    EXPECT_EQ(GetAssetConfiguration(), nullptr);
    EXPECT_EQ(GetAssetLookup().ExtensionInfo("tex"), 0u);
    StartAssetConfiguration();
    EXPECT_EQ(GetAssetConfiguration()->ExtensionInfo("tex"), 0u);
    StopAssetConfiguration();
}
