#include "platform/Documents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;
namespace docs = platform::documents;

namespace
{
// Sets or clears one variable for the life of the object, then puts it back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};
} // namespace

TEST(Documents, FolderFollowsXdgDataHomeThenHome)
{
    std::string folder;
    {
        ScopedEnv data("XDG_DATA_HOME", "/tmp/sv_docs/data//");
        ASSERT_TRUE(docs::GetDocumentsFolder(folder));
        EXPECT_EQ(folder, "/tmp/sv_docs/data");
        ASSERT_TRUE(docs::GetProductFolder("MORVEX", "Strikevale 2015", folder));
        EXPECT_EQ(folder, "/tmp/sv_docs/data/MORVEX/Strikevale 2015");
    }
    ScopedEnv home("HOME", "/tmp/sv_docs/home");
    for (const char* ignored : {"relative/data", "", static_cast<const char*>(nullptr)})
    {
        ScopedEnv data("XDG_DATA_HOME", ignored);
        ASSERT_TRUE(docs::GetDocumentsFolder(folder));
        EXPECT_EQ(folder, "/tmp/sv_docs/home/.local/share");
    }
    EXPECT_FALSE(docs::GetProductFolder(nullptr, "x", folder));
    EXPECT_TRUE(folder.empty());
}

TEST(Documents, WithoutHomeTheAccountsFolderIsUsed)
{
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    std::string folder;
    // Every account has a password entry with a home folder, even one without HOME set.
    ASSERT_TRUE(docs::GetDocumentsFolder(folder));
    EXPECT_EQ(folder.front(), '/');
    EXPECT_TRUE(folder.ends_with("/.local/share"));
}

TEST(Documents, CreateFoldersMakesEveryMissingParent)
{
    char pattern[] = "/tmp/sv_docs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const fs::path deep = root / "a" / "b c" / "d";
    EXPECT_TRUE(docs::CreateFolders(deep.string()));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(docs::CreateFolders(deep.string())); // already there
    // A file in the way is not a folder.
    {
        std::FILE* f = std::fopen((root / "file").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    EXPECT_FALSE(docs::CreateFolders((root / "file").string()));
    EXPECT_FALSE(docs::CreateFolders((root / "file" / "below").string()));
    EXPECT_FALSE(docs::CreateFolders(""));
    fs::remove_all(root);
}
