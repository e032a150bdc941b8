#include "zeb/fs/script/ScriptFileCallbacks.h"

#include "zeb/fs/file/DecodeBlock.h"
#include "zeb/fs/path/SystemDirectories.h"
#include "zeb/kernel/module/DebugTrace.h"

#include "../../fio/TempFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace zeb::fs;

namespace
{
// What the script host's loader does with the callbacks: open by engine path, read the whole file,
// pass it through the filter and hand it to the interpreter as one chunk.
struct ChunkReader
{
    std::vector<char> data;
    bool given = false;

    static const char* Read(lua_State*, void* self, std::size_t* size)
    {
        ChunkReader& reader = *static_cast<ChunkReader*>(self);
        if (reader.given || reader.data.empty())
        {
            *size = 0;
            return nullptr;
        }
        reader.given = true;
        *size = reader.data.size();
        return reader.data.data();
    }
};

int LoadScript(lua_State* lua, const char* path)
{
    const ScriptFileCallbacks& files = GetScriptFileCallbacks();
    std::FILE* file = files.open(path, "rb");
    if (file == nullptr)
        return LUA_ERRFILE;
    ChunkReader reader;
    EXPECT_EQ(files.seek(file, 0, SEEK_END), 0);
    const std::int32_t length = files.tell(file);
    EXPECT_GE(length, 0);
    EXPECT_EQ(files.seek(file, 0, SEEK_SET), 0);
    reader.data.resize(static_cast<std::size_t>(length));
    EXPECT_EQ(files.read(reader.data.data(), 1, reader.data.size(), file), reader.data.size());
    EXPECT_EQ(files.close(file), 0);
    reader.data.resize(files.filter(reader.data.data(), static_cast<std::uint32_t>(reader.data.size())));
    return lua_load(lua, &ChunkReader::Read, &reader, path);
}

// Streams stay on the C library's list even when leaked, so closing is seen on the descriptors.
std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

std::string Scrambled(const std::string& plain, std::uint32_t key)
{
    std::string out(plain.size() + kScrambledBlockHeader, '\0');
    EncodeBlock(plain.data(), plain.size(), key, out.data());
    return out;
}

class ScriptFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        SetAssetRoot(temp.Path().c_str());
        lua = luaL_newstate();
        ASSERT_NE(lua, nullptr);
    }
    void TearDown() override
    {
        lua_close(lua);
        DestroySystemDirectories();
    }

    // The default asset level is "release", and the package component does not appear on disk.
    void WriteAsset(const std::string& below, const std::string& contents)
    {
        temp.WriteFile("release/" + below, contents);
    }

    // Runs the loaded chunk and gives its results joined by ",".
    std::string Run(const char* path)
    {
        const int top = lua_gettop(lua);
        const int loaded = LoadScript(lua, path);
        if (loaded != 0)
            return "load error " + std::to_string(loaded);
        if (lua_pcall(lua, 0, LUA_MULTRET, 0) != 0)
            return std::string("run error ") + lua_tostring(lua, -1);
        std::string results;
        for (int i = top + 1; i <= lua_gettop(lua); ++i)
            results += (i > top + 1 ? "," : "") + std::string(luaL_checkstring(lua, i));
        lua_settop(lua, top);
        return results;
    }

    TempFolder temp;
    lua_State* lua = nullptr;
};
} // namespace

TEST(ScriptFileModeTest, OnlyTheCLibraryModesPass)
{
    const char* valid[] = {"r",   "w",   "a",   "rb",  "wb",  "ab", "r+",  "w+",  "a+",   "r+b",
                           "rb+", "w+b", "wb+", "a+b", "ab+", "wx", "wbx", "w+x", "wb+x", "w+bx"};
    for (const char* mode : valid)
        EXPECT_TRUE(IsValidFileMode(mode)) << mode;
    const char* invalid[] = {nullptr,       "",   "x", "rw", "r++", "rbb", "rx", "ax", "wxb", "rt",
                             "r,ccs=UTF-8", "re", "R", " r", "r ",  "b",   "+r"};
    for (const char* mode : invalid)
        EXPECT_FALSE(IsValidFileMode(mode)) << (mode != nullptr ? mode : "(null)");
}

TEST_F(ScriptFilesTest, AssetScriptLoadsFromTheResolvedNativeFile)
{
    WriteAsset("scripts/boot.lua", "return 'boot', 40 + 2");
    EXPECT_EQ(Run("/Assets/pkg/scripts/boot.lua"), "boot,42");
    // Backslashes from data name the same file.
    EXPECT_EQ(Run("/Assets\\pkg\\scripts\\boot.lua"), "boot,42");
}

TEST_F(ScriptFilesTest, ScrambledChunksLoadAsTheirPlainText)
{
    WriteAsset("scripts/plain.lua", "return 'same'");
    WriteAsset("scripts/scrambled.lua", Scrambled("return 'same'", 0x1234ABCDu));
    WriteAsset("scripts/empty.lua", Scrambled("", 7));
    EXPECT_EQ(Run("/Assets/pkg/scripts/plain.lua"), "same");
    EXPECT_EQ(Run("/Assets/pkg/scripts/scrambled.lua"), "same");
    // Only the header: an empty chunk, which runs and returns nothing.
    EXPECT_EQ(Run("/Assets/pkg/scripts/empty.lua"), "");
}

TEST_F(ScriptFilesTest, RefusedAndFailedOpensGiveNull)
{
    WriteAsset("scripts/boot.lua", "return 1");
    std::filesystem::create_directories(temp / "release/scripts/folder.lua");
    struct Case
    {
        const char* path;
        const char* mode;
        int error;
    };
    const Case cases[] = {
        {"/Assets/pkg/../../etc/passwd", "rb", EACCES}, // climbs out of the data root
        {"/Assets/pkg/scripts/../../../x.lua", "r", EACCES},
        {"../outside.lua", "r", EACCES},
        {"/Assets/pkg/scripts/boot.lua", "rw", EINVAL}, // not a C mode
        {"/Assets/pkg/scripts/boot.lua", "", EINVAL},
        {"/Assets/pkg/scripts/boot.lua", nullptr, EINVAL},
        {nullptr, "r", EINVAL},
        {"/Assets/pkg/scripts/missing.lua", "r", ENOENT},
        {"/Assets/pkg/scripts/folder.lua", "r", EISDIR},
    };
    const ScriptFileCallbacks& files = GetScriptFileCallbacks();
    for (const Case& c : cases)
    {
        errno = 0;
        EXPECT_EQ(files.open(c.path, c.mode), nullptr) << (c.path ? c.path : "(null)");
        EXPECT_EQ(errno, c.error) << (c.path ? c.path : "(null)");
    }
    // A refused path does not reach the interpreter as a file.
    EXPECT_EQ(LoadScript(lua, "/Assets/pkg/../../etc/passwd"), LUA_ERRFILE);
}

TEST_F(ScriptFilesTest, ReopenResolvesTheNewPath)
{
    WriteAsset("a.txt", "first");
    WriteAsset("b.txt", "second");
    const ScriptFileCallbacks& files = GetScriptFileCallbacks();
    std::FILE* file = files.open("/Assets/pkg/a.txt", "r");
    ASSERT_NE(file, nullptr);
    file = files.reopen("/Assets/pkg/b.txt", "rb", file);
    ASSERT_NE(file, nullptr);
    char text[16] = {};
    EXPECT_EQ(files.read(text, 1, sizeof(text) - 1, file), 6u);
    EXPECT_STREQ(text, "second");

    // A refused reopen closes the stream it was given, as a failed reopen of the C library does.
    const std::size_t open = OpenDescriptors();
    EXPECT_EQ(files.reopen("/Assets/pkg/../../../etc/passwd", "r", file), nullptr);
    EXPECT_EQ(OpenDescriptors(), open - 1);
    file = files.open("/Assets/pkg/a.txt", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(files.reopen("/Assets/pkg/b.txt", "bad", file), nullptr);
    EXPECT_EQ(OpenDescriptors(), open - 1);
    EXPECT_EQ(files.reopen("/Assets/pkg/b.txt", "r", nullptr), nullptr);
}

TEST_F(ScriptFilesTest, WriteSeekTellAndCloseAreTheCLibrarys)
{
    const ScriptFileCallbacks& files = GetScriptFileCallbacks();
    std::filesystem::create_directories(temp / "release/save");
    std::FILE* file = files.open("/Assets/pkg/save/state.txt", "w+b");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(files.write("abcdef", 2, 3, file), 3u);
    EXPECT_EQ(files.tell(file), 6);
    EXPECT_EQ(files.seek(file, 2, SEEK_SET), 0);
    char two[3] = {};
    EXPECT_EQ(files.read(two, 1, 2, file), 2u);
    EXPECT_STREQ(two, "cd");
    EXPECT_EQ(files.seek(file, -1, SEEK_END), 0);
    EXPECT_EQ(files.tell(file), 5);
    EXPECT_EQ(files.close(file), 0);
    EXPECT_EQ(temp.ReadFile("release/save/state.txt"), "abcdef");

    // A null handle never reaches the C library.
    EXPECT_EQ(files.close(nullptr), EOF);
    EXPECT_EQ(files.read(two, 1, 2, nullptr), 0u);
    EXPECT_EQ(files.write("x", 1, 1, nullptr), 0u);
    EXPECT_EQ(files.seek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(files.tell(nullptr), -1);
}

TEST(ScriptFilterTest, OnlyScrambledBlocksChange)
{
    const ScriptFileCallbacks& files = GetScriptFileCallbacks();
    const std::string plain = "print('hello')\n";

    std::string block = Scrambled(plain, 99);
    EXPECT_EQ(files.filter(block.data(), static_cast<std::uint32_t>(block.size())), plain.size());
    EXPECT_EQ(block.substr(0, plain.size()), plain);

    std::string untouched = plain;
    EXPECT_EQ(files.filter(untouched.data(), static_cast<std::uint32_t>(untouched.size())), plain.size());
    EXPECT_EQ(untouched, plain);

    // The marker alone is too short to hold the header.
    std::string shortBlock = Scrambled("", 5).substr(0, 7);
    const std::string shortCopy = shortBlock;
    EXPECT_EQ(files.filter(shortBlock.data(), 7), 7u);
    EXPECT_EQ(shortBlock, shortCopy);

    std::string header = Scrambled("", 5);
    EXPECT_EQ(files.filter(header.data(), 8), 0u);
    EXPECT_EQ(files.filter(nullptr, 0), 0u);
}
