#include "ScriptTestSupport.h"

#include "zeb/script/ScriptChunk.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zeb;
using namespace zebtest;

namespace
{
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stored form, built with the engine's own scrambling (the data tool's files are checked apart).
std::string Store(const std::string& text, const char* name, bool compress)
{
    std::vector<std::uint8_t> payload(text.begin(), text.end());
    payload.push_back(0);
    if (compress)
    {
        uLongf size = compressBound(static_cast<uLong>(payload.size()));
        std::vector<std::uint8_t> packed(size);
        compress2(packed.data(), &size, payload.data(), static_cast<uLong>(payload.size()), 9);
        packed.resize(size);
        payload = packed;
    }
    ScrambleScriptBytes(payload.data(), payload.size(), MakeScriptKey(name));
    std::string stored(1, static_cast<char>(compress ? kScriptMarkerCompressed : kScriptMarkerScrambled));
    stored.append(payload.begin(), payload.end());
    return stored;
}

std::string Decode(const std::string& stored, const char* name, std::int64_t* result = nullptr)
{
    std::string text;
    const std::int64_t r = DecodeScriptBlob(stored.data(), stored.size(), MakeScriptKey(name), text);
    if (result != nullptr)
        *result = r;
    return text;
}

class CallbackTable : public ::testing::Test
{
protected:
    void TearDown() override { SetLuaFileCallbacks(&GetEngineLuaFileCallbacks()); }
};
} // namespace

TEST_F(CallbackTable, AnIncompleteTableIsRefusedAndUnsetEntriesAnswerNeutrally)
{
    ClearLuaFileCallbacks();
    EXPECT_EQ(LuaFileOpen("a.lua", "r"), nullptr);
    EXPECT_EQ(LuaFileReopen("a.lua", "r", nullptr), nullptr);
    EXPECT_EQ(LuaFileClose(nullptr), -1);
    char buffer[4];
    EXPECT_EQ(LuaFileRead(buffer, 1, 4, nullptr), 0u);
    EXPECT_EQ(LuaFileWrite(buffer, 1, 4, nullptr), 0u);
    EXPECT_EQ(LuaFileSeek(nullptr, 0, SEEK_SET), 0);
    EXPECT_EQ(LuaFileTell(nullptr), 0);

    EXPECT_EQ(SetLuaFileCallbacks(nullptr), -1);
    LuaFileCallbacks partial = GetEngineLuaFileCallbacks();
    partial.eighth = nullptr;
    EXPECT_EQ(SetLuaFileCallbacks(&partial), -1);
    EXPECT_EQ(LuaFileClose(nullptr), -1); // still the empty table
    EXPECT_EQ(SetLuaFileCallbacks(&GetEngineLuaFileCallbacks()), 0);
}

TEST(ScriptChunk, KeysComeFromTheLowerCasedFileName)
{
    EXPECT_EQ(MakeScriptKey("Zeb/Scripts/Foo.LUA"), MakeScriptKey("foo.lua"));
    EXPECT_EQ(MakeScriptKey("C:\\Scripts\\Foo.lua"), MakeScriptKey("foo.lua"));
    EXPECT_EQ(MakeScriptKey("a/b\\Foo.lua"), MakeScriptKey("x/B\\foo.lua")); // the slash wins
    EXPECT_NE(MakeScriptKey("foo.lua"), MakeScriptKey("bar.lua"));
}

TEST(ScriptChunk, StoredFormsDecodeAndEverythingElseIsLeftAlone)
{
    std::int64_t result = 0;
    EXPECT_EQ(Decode("return 1", "a.lua", &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Decode(std::string(1, '\x1b'), "a.lua", &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Decode("", "a.lua", &result), "");
    EXPECT_EQ(result, 0);

    EXPECT_EQ(Decode(Store("return 42", "Answer.lua", false), "answer.lua", &result), "return 42");
    EXPECT_EQ(result, 9);
    EXPECT_EQ(Decode(Store("return 42", "Answer.lua", true), "x/ANSWER.lua"), "return 42");
    // The byte-order mark goes only from texts longer than two bytes.
    EXPECT_EQ(Decode(Store("\xEF\xBB\xBFreturn 1", "b.lua", false), "b.lua"), "return 1");
    EXPECT_EQ(Decode(Store("\xEF\xBB\xBF", "b.lua", false), "b.lua"), "");
    EXPECT_EQ(Decode(Store("\xEF\xBB", "b.lua", false), "b.lua"), "\xEF\xBB");

    // A text far more than four times its stored size still inflates.
    const std::string big = "return '" + std::string(100000, 'a') + "'";
    EXPECT_EQ(Decode(Store(big, "big.lua", true), "big.lua"), big);

    // A truncated or wrongly keyed compressed body does not inflate.
    const std::string packed = Store(big, "big.lua", true);
    Decode(packed.substr(0, packed.size() / 2), "big.lua", &result);
    EXPECT_EQ(result, -1);
    Decode(packed, "other.lua", &result);
    EXPECT_EQ(result, -1);
}

TEST(ScriptChunk, TheDataToolsFilesDecodeToTheirSources)
{
    struct Sample
    {
        const char* compiled;
        const char* source;
        std::uint8_t marker;
    };
    const Sample samples[] = {
        {SV_BUILD_DIR "/Zeb/Scripts/Classes/Entity.lua", SV_SOURCE_DIR "/data/scripts/Zeb/Scripts/Classes/Entity.lua",
         kScriptMarkerScrambled},
        {SV_BUILD_DIR "/Zeb/Scripts/Classes/Scene.lua", SV_SOURCE_DIR "/data/scripts/Zeb/Scripts/Classes/Scene.lua",
         kScriptMarkerCompressed},
        {SV_BUILD_DIR "/Zeb/Scripts/Startup.lua", SV_SOURCE_DIR "/data/scripts/Zeb/Scripts/Startup.lua",
         kScriptMarkerCompressed},
    };
    for (const Sample& sample : samples)
    {
        const std::string stored = ReadWhole(sample.compiled);
        ASSERT_FALSE(stored.empty()) << sample.compiled;
        EXPECT_EQ(static_cast<std::uint8_t>(stored[0]), sample.marker);
        EXPECT_EQ(Decode(stored, sample.compiled), ReadWhole(sample.source)) << sample.compiled;
    }
}

using ScriptChunkLoading = ScriptStateTest;

TEST_F(ScriptChunkLoading, ChunksLoadDecodedOrAsTheyAre)
{
    EXPECT_EQ(RunScriptChunk(state, "return 6 * 7", 12, "plain.lua", "plain"), 0);
    EXPECT_EQ(lua_tointeger(state, -1), 42);
    lua_settop(state, 0);

    const std::string stored = Store("return 'stored'", "Stored.lua", true);
    EXPECT_EQ(RunScriptChunk(state, stored.data(), stored.size(), "Scripts/stored.lua", nullptr), 0);
    EXPECT_STREQ(lua_tostring(state, -1), "stored");
    lua_settop(state, 0);

    // The wrong key gives garbage, which is a syntax error, not a crash.
    const std::string scrambled = Store("return 'stored'", "Stored.lua", false);
    EXPECT_EQ(LoadScriptChunk(state, scrambled.data(), scrambled.size(), "Renamed.lua", "renamed"), LUA_ERRSYNTAX);
    lua_settop(state, 0);

    // A run error leaves 1 and its message.
    EXPECT_EQ(RunScriptChunk(state, "error('boom')", 13, "e.lua", "@e.lua"), 1);
    EXPECT_TRUE(Contains(lua_tostring(state, -1), "e.lua:1: boom")) << lua_tostring(state, -1);
    lua_settop(state, 0);
}

TEST_F(ScriptChunkLoading, PrecompiledChunksAreRefusedEverywhere)
{
    ASSERT_EQ(RunLua(state, "compiled = string.dump(function() return 1 end)"), "");
    lua_getglobal(state, "compiled");
    std::size_t size = 0;
    const char* bytes = lua_tolstring(state, -1, &size);
    const std::string binary(bytes, size);
    lua_settop(state, 0);
    // Its first byte is the scrambled marker: it is taken as a stored chunk and decodes to garbage.
    EXPECT_NE(LoadScriptChunk(state, binary.data(), binary.size(), "c.lua", "c"), 0);
    lua_settop(state, 0);
    const std::string wrapped = Store(binary, "c.lua", false);
    EXPECT_NE(LoadScriptChunk(state, wrapped.data(), wrapped.size(), "c.lua", "c"), 0);
    EXPECT_TRUE(Contains(lua_tostring(state, -1), "binary chunks are refused"));
    lua_settop(state, 0);
    EXPECT_EQ(Eval("select(2, loadstring(compiled))"), "binary chunks are refused");
    EXPECT_TRUE(Contains(Eval("select(2, load(function() local c = compiled compiled = nil return c end))"),
                         "binary chunks are refused"));
    EXPECT_EQ(Eval("loadstring('return 5')()"), "5");
}

TEST_F(ScriptChunkLoading, ScriptFileFunctionsGoThroughTheCallbackTable)
{
    ASSERT_EQ(SetLuaFileCallbacks(&GetEngineLuaFileCallbacks()), 0);
    // A relative path: resolution keeps scripts inside the working folder.
    const std::string name = "script_chunk_test_" + std::to_string(::getpid());
    const std::string plain = name + ".lua";
    const std::string stored = name + "_stored.lua";
    {
        std::ofstream(plain) << "value = (value or 0) + 1\nreturn 'ran'\n";
        std::ofstream(stored, std::ios::binary) << Store("return 'decoded'", stored.c_str(), true);
    }
    EXPECT_EQ(Eval("dofile('" + plain + "')"), "ran");
    EXPECT_EQ(Eval("loadfile('" + stored + "')()"), "decoded");
    EXPECT_EQ(Eval("(function() local n = 0 for line in io.lines('" + plain + "') do n = n + 1 end return n end)()"),
              "2");
    EXPECT_EQ(Eval("(function() local f = io.open('" + plain + "') local t = f:read('*l') f:close() return t end)()"),
              "value = (value or 0) + 1");
    EXPECT_EQ(Eval("select(2, io.open('no_such_file_here.lua'))"), "no_such_file_here.lua: No such file or directory");
    EXPECT_EQ(Eval("io.open('../outside.lua')"), "nil");
    EXPECT_EQ(Eval("select('#', loadfile('no_such_file_here.lua'))"), "2");
    EXPECT_TRUE(Contains(Eval("pcall(dofile, 'no_such_file_here.lua')"), "false"));
    std::remove(plain.c_str());
    std::remove(stored.c_str());
}
