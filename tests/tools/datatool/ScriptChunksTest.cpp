#include "tools/lib/ScriptChunks.h"
#include "zeb/script/ScriptChunk.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string DecodeAs(const std::vector<std::uint8_t>& stored, const char* path)
{
    std::string text;
    zeb::DecodeScriptBlob(stored.data(), stored.size(), zeb::MakeScriptKey(path), text);
    return text;
}
} // namespace

TEST(ScriptChunksWriter, BothStoredFormsReadBackThroughTheEnginesLoader)
{
    const std::string text = "local t = {}\nfor i = 1, 3 do t[i] = i end\nreturn t\n";
    const std::vector<std::uint8_t> scrambled = svtools::WriteStoredScript(text, "Sample.lua", false);
    const std::vector<std::uint8_t> compressed = svtools::WriteStoredScript(text, "Sample.lua", true);
    ASSERT_EQ(scrambled.size(), text.size() + 2); // marker and terminator
    EXPECT_EQ(scrambled[0], zeb::kScriptMarkerScrambled);
    EXPECT_EQ(compressed[0], zeb::kScriptMarkerCompressed);
    EXPECT_EQ(DecodeAs(scrambled, "Zeb/Scripts/sample.LUA"), text);
    EXPECT_EQ(DecodeAs(compressed, "sample.lua"), text);
    // The text is not readable in the stored form, and another name does not decode it.
    EXPECT_EQ(std::string(scrambled.begin(), scrambled.end()).find("local"), std::string::npos);
    EXPECT_NE(DecodeAs(scrambled, "Other.lua"), text);
}
