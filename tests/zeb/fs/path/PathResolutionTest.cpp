#include "zeb/fs/path/PathResolution.h"
#include "zeb/fs/path/PathServices.h"
#include "zeb/fs/path/SystemDirectories.h"

#include "../../fio/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace zeb;
using namespace zeb::fs;

namespace
{
// "tex" under a target directory, "txt" under a language directory, "loc" under both, "bnk" with
// the language directory used by ".lsub" markers.
class TestAssets : public AssetLookup
{
public:
    std::uint32_t ExtensionInfo(const char* extension) const override
    {
        const std::string name = Bare(extension);
        if (name == "tex")
            return kExtensionTarget;
        if (name == "txt")
            return kExtensionLanguage;
        if (name == "loc")
            return kExtensionTarget | kExtensionLanguage;
        return 0;
    }
    KernelString TargetDirectory(const char* extension) const override
    {
        const std::string name = extension;
        return KernelString(name == "tex" ? "win" : "pc");
    }
    KernelString LanguageDirectory(const char*) const override { return KernelString("#Eng"); }
    KernelString DefaultLevelFor(const char*) const override { return KernelString(level.c_str()); }

    std::string level = "release";

private:
    static std::string Bare(const char* extension) { return extension[0] == '.' ? extension + 1 : extension; }
};

class PathResolutionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        SetAssetLookup(&assets);
        SetAssetRoot(temp.Path().c_str());
        root = temp.Path();
    }
    void TearDown() override
    {
        SetAssetLookup(nullptr);
        DestroySystemDirectories();
    }

    std::string Resolve(const char* text, std::uint32_t kind, PathResult expected = kPathOk)
    {
        FilePath path(text);
        EXPECT_EQ(path.Resolve(kind), expected) << text;
        return path.GetText().GetString();
    }

    TempFolder temp;
    TestAssets assets;
    std::string root;
};
} // namespace

TEST_F(PathResolutionTest, LevelsAndTargetDirectories)
{
    struct Case
    {
        const char* path;
        std::uint32_t kind;
        const char* expected; // below the root
    };
    const Case cases[] = {
        {"/Assets/pkg/ui/menu.tex", kLevelDevelop, "/develop/ui/win/menu.tex"},
        {"/Assets/pkg/ui/menu.tex", kLevelConvert, "/convert/ui/win/menu.tex"},
        {"/Assets/pkg/ui/menu.tex", kLevelWorkspace, "/workspace/ui/menu.tex"},
        {"/Assets/pkg/ui/menu.tex", kLevelPublic, "/public/ui/menu.tex"},
        {"/Assets/pkg/ui/menu.tex", kLevelDefault, "/release/ui/win/menu.tex"},
        {"/Assets/pkg/ui/menu.tex", 99, "/release/ui/win/menu.tex"},
        {"/Assets/pkg/model.bin", kLevelDevelop, "/develop/model.bin"},
        {"/Assets/pkg/folder/noext", kLevelDevelop, "/develop/folder/noext"},
        {"/Assets/pkg", kLevelDevelop, ""},
        {"/Assets/", kLevelDevelop, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.path, c.kind), root + c.expected) << c.path << " kind " << c.kind;

    assets.level = "develop";
    EXPECT_EQ(Resolve("/Assets/pkg/a.bin", kLevelDefault), root + "/develop/a.bin");
}

TEST_F(PathResolutionTest, LanguageDirectoryWithFallBack)
{
    temp.WriteFile("release/text/#Eng/here.txt", "localised");
    EXPECT_EQ(Resolve("/Assets/pkg/text/here.txt", kLevelRelease), root + "/release/text/#Eng/here.txt");
    // The localised file is missing: the common one is used.
    EXPECT_EQ(Resolve("/Assets/pkg/text/gone.txt", kLevelRelease), root + "/release/text/gone.txt");
    // With target and language bits the fall-back keeps the target directory, even for workspace.
    EXPECT_EQ(Resolve("/Assets/pkg/d/x.loc", kLevelWorkspace), root + "/workspace/d/pc/x.loc");
    temp.WriteFile("workspace/d/y.loc", "plain");
    EXPECT_EQ(Resolve("/Assets/pkg/d/y.loc", kLevelWorkspace), root + "/workspace/d/y.loc");
}

TEST_F(PathResolutionTest, LanguageSubFolderMarkers)
{
    temp.WriteFile("develop/snd/voice.bnk.lsub", "");
    temp.WriteFile("develop/snd/#Eng/voice.bnk", "english");
    EXPECT_EQ(Resolve("/Assets/pkg/snd/voice.bnk", kLevelDevelop), root + "/develop/snd/#Eng/voice.bnk");
    // A marker without the localised file leaves the plain path.
    temp.WriteFile("develop/snd/music.bnk.lsub", "");
    EXPECT_EQ(Resolve("/Assets/pkg/snd/music.bnk", kLevelDevelop), root + "/develop/snd/music.bnk");
    // No marker: the localised file is not looked for.
    temp.WriteFile("develop/snd/#Eng/other.bnk", "english");
    EXPECT_EQ(Resolve("/Assets/pkg/snd/other.bnk", kLevelDevelop), root + "/develop/snd/other.bnk");
}

TEST_F(PathResolutionTest, UpdateFilesKeepTheirSuffix)
{
    FilePath path("/Assets/pkg/ui/menu.tex.u");
    EXPECT_EQ(path.ResolveUpdateFile(kLevelDevelop), kPathOk);
    EXPECT_EQ(path.GetText().GetString(), root + "/develop/ui/win/menu.tex.u");

    FilePath native("/Assets/pkg/a/b.bin");
    EXPECT_EQ(native.ResolveToNative(kLevelDevelop), kPathOk);
    std::string expected = root + "/develop/a/b.bin";
    for (char& c : expected)
        c = c == '/' ? '\\' : c;
    EXPECT_EQ(native.GetText().GetString(), expected);

    const FilePath original("/Assets/pkg/c.bin");
    const FilePath copy = original.Resolved(kLevelDevelop);
    EXPECT_STREQ(original.CStr(), "/Assets/pkg/c.bin");
    EXPECT_EQ(copy.GetText().GetString(), root + "/develop/c.bin");
}

TEST_F(PathResolutionTest, PathsLeavingTheRootAreRefused)
{
    const PathResult refused = static_cast<PathResult>(kFioAccessDenied);
    const char* escapes[] = {
        "/Assets/pkg/../../etc/passwd", "/Assets/pkg/a/..", "/Assets/../x.bin",
        "/Assets/pkg/a\\..\\..\\x.txt", "../outside.txt",   "a/../../outside.txt",
    };
    for (const char* text : escapes)
    {
        FilePath path(text);
        const std::string before = path.GetText().GetString();
        EXPECT_EQ(path.Resolve(kLevelDevelop), refused) << text;
        EXPECT_EQ(path.GetText().GetString(), before);
        EXPECT_EQ(path.ResolveUpdateFile(kLevelDevelop), refused) << text;
        EXPECT_EQ(path.GetText().GetString(), before);
    }
    KernelString out;
    EXPECT_EQ(MapAssetPath(out, "/Assets/pkg/a\\..\\b.bin", "develop", 0), refused);

    // A level from data that would climb is refused too.
    assets.level = "../..";
    EXPECT_EQ(Resolve("/Assets/pkg/x.bin", kLevelDefault, refused), "/Assets/pkg/x.bin");

    FilePath relative("../x");
    EXPECT_EQ(relative.ToAbsoluteInWorkingDirectory(), refused);
    EXPECT_STREQ(relative.CStr(), "../x");
}

TEST_F(PathResolutionTest, OtherPathsAgainstTheWorkingBase)
{
    const std::string base = GetWorkingBasePath().GetText().GetString();
    std::string expected = base + "data/file.bin";
    EXPECT_EQ(Resolve("data/file.bin", kLevelDevelop), expected);
    EXPECT_EQ(Resolve("./data/x/../file.bin", kLevelDevelop), expected);
    EXPECT_EQ(Resolve("/tmp/host.bin", kLevelDevelop), "/tmp/host.bin");

    FilePath relative("data\\file.bin");
    EXPECT_EQ(relative.ToAbsoluteInWorkingDirectory(), kPathOk);
    EXPECT_EQ(relative.GetText().GetString(),
              GetCurrentDirectoryPath().GetText().GetString() + "data/file.bin");
}

TEST_F(PathResolutionTest, MapAssetPathDirectly)
{
    KernelString out;
    EXPECT_EQ(MapAssetPath(out, "/Other/x", "develop", 0), kPathNotApplicable);
    EXPECT_EQ(out, "/Other/x");
    EXPECT_EQ(MapAssetPath(out, "/Assets/pkg/d/m.tex", "develop", kSkipTargetDirectory), kPathOk);
    EXPECT_EQ(out.GetString(), root + "/develop/d/m.tex");
    EXPECT_EQ(MapAssetPath(out, "/Assets/pkg/d/x.loc", "develop", kSkipLanguageDirectory), kPathOk);
    EXPECT_EQ(out.GetString(), root + "/develop/d/pc/x.loc");
    EXPECT_EQ(MapAssetPath(out, "/Assets/pkg/d/x.loc", "develop", 0), kPathOk);
    EXPECT_EQ(out.GetString(), root + "/develop/d/pc/#Eng/x.loc");
}

TEST_F(PathResolutionTest, PoolResolverText)
{
    KernelString resolved;
    EXPECT_EQ(ResolvePathText(KernelString("/Assets/pkg/x.bin"), resolved), kSuccess);
    EXPECT_EQ(resolved.GetString(), root + "/release/x.bin");
    EXPECT_EQ(ResolvePathText(KernelString("/Assets/p/../../x"), resolved), kFioAccessDenied);
    EXPECT_TRUE(resolved.IsEmpty());
}
