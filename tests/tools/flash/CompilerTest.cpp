// The movie compiler: its output against blocks worked out by hand, the action assembler, the
// source's errors, the dump, the big-endian form and the headless runner.
#include "sdk/win_lib/tfl/MovieFixtures.h"
#include "tools/flash/lib/ActionAssembler.h"
#include "tools/flash/lib/FlashMovie.h"
#include "tools/flash/lib/MovieDump.h"
#include "tools/flash/lib/MovieSource.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{
using namespace svtools::flash;

std::vector<std::uint8_t> Compile(const std::string& source, WriteOptions options = {})
{
    Movie movie;
    std::string error;
    EXPECT_TRUE(ParseMovieSource(source, movie, error)) << error;
    WrittenMovie written;
    EXPECT_TRUE(WriteMovie(movie, options, written, error)) << error;
    return written.bytes;
}

std::string CompileError(const std::string& source)
{
    Movie movie;
    std::string error;
    if (!ParseMovieSource(source, movie, error))
        return error;
    WrittenMovie written;
    if (!WriteMovie(movie, {}, written, error))
        return error;
    return "";
}

TEST(FlashCompilerTest, PlaceAndActionMatchTheHandWrittenBlock)
{
    std::vector<std::uint8_t> bytes = Compile("movie m\nstage 64 32\nrate 30\nframe\n"
                                              "  place 1 id 7 name a translate 1 2\n"
                                              "  action\n    push string \"hi\"\n    trace\n  end\n");
    EXPECT_EQ(bytes, tfltest::kPlaceAndAction);
}

TEST(FlashCompilerTest, LongTagsMatchTheHandWrittenBlock)
{
    EXPECT_EQ(Compile("movie m\nframe\nremove 3\n", {.longTags = true}), tfltest::kLongRemove);
}

std::vector<std::uint8_t> Assemble(const std::string& text, std::map<std::string, std::uint32_t>& strings)
{
    std::vector<std::uint8_t> out;
    std::string error;
    std::uint32_t next = 4;
    StringInterner interner = [&](const std::string& s) {
        auto found = strings.find(s);
        if (found != strings.end())
            return found->second;
        std::uint32_t at = next;
        next += static_cast<std::uint32_t>((s.size() + 4) & ~std::size_t{3});
        strings[s] = at;
        return at;
    };
    EXPECT_TRUE(AssembleActions(text, 1, interner, out, error)) << error;
    return out;
}

TEST(FlashAssemblerTest, PushItemsAreTypedAndBigEndian)
{
    std::map<std::string, std::uint32_t> strings;
    std::vector<std::uint8_t> bytes = Assemble("push int 0x01020304, float 1.0, null, undefined, reg 3, true, false\n"
                                               "push byte -2, const 1089, int64 -1, this, global\n",
                                               strings);
    const std::vector<std::uint8_t> expected = {
        0xFF, 0x00,                                           // no constant pool
        0x43, 0x07,                                           // PUSH, 7 items
        0x07, 0x01, 0x02, 0x03, 0x04,                         // integer, big-endian
        0x01, 0x3F, 0x80, 0x00, 0x00,                         // float 1.0, big-endian bits
        0x02, 0x03, 0x04, 0x03, 0x05, 0x06,                   // null, undefined, register 3, true, false
        0x43, 0x05,                                           // PUSH, 5 items
        0x37, 0xFE,                                           // signed byte -2
        0x16, 0x41,                                           // constant string 1024 + 65
        0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // 64-bit -1, high word first
        0x0C, 0x22,                                           // this, _global
        0x00,                                                 // END
    };
    EXPECT_EQ(bytes, expected);
}

TEST(FlashAssemblerTest, JumpsCountFromTheEndOfTheirOperand)
{
    std::map<std::string, std::uint32_t> strings;
    std::vector<std::uint8_t> bytes = Assemble("top:\nplay\njump top\nif2 4 done\nstop\ndone:\n", strings);
    const std::vector<std::uint8_t> expected = {0xFF, 0x00, 0x03, 0x44, 0xFF, 0xFC, 0x49, 0x04, 0x00, 0x01, 0x04, 0x00};
    EXPECT_EQ(bytes, expected);
}

TEST(FlashAssemblerTest, FunctionBodiesShareTheConstantPool)
{
    std::map<std::string, std::uint32_t> strings;
    std::vector<std::uint8_t> bytes =
        Assemble("function f (x:r1, y) flags 0x5 regs 2\n  push string \"k\"\n  return\nend\ntrace\n", strings);
    std::uint16_t k = CodedReference(strings["k"]);
    std::uint16_t f = CodedReference(strings["f"]);
    const std::vector<std::uint8_t> expected = {
        0xFF, 0x01, 0x01, 0x00, static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8), // pool
        0x40, 0x00, 0x05,                                                                      // flags
        static_cast<std::uint8_t>(f >> 8), static_cast<std::uint8_t>(f),                        // name
        0x00, 0x02, 0x02,                                                                      // 2 params, 2 regs
        0x00, 0x08,                                                                            // body size
        0x01, static_cast<std::uint8_t>(strings["x"] >> 8), static_cast<std::uint8_t>(strings["x"]),
        0x00, static_cast<std::uint8_t>(strings["y"] >> 8), static_cast<std::uint8_t>(strings["y"]),
        0xFF, 0x00, 0x43, 0x01, 0x08, 0x00, 0x1F, 0x00,                                        // body: push, RETURN
        0x14, 0x00,                                                                            // TRACE, END
    };
    EXPECT_EQ(bytes, expected);
}

TEST(FlashAssemblerTest, BadLinesNameTheirLine)
{
    struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"play\nfrobnicate\n", "line 2: unknown action frobnicate"},
        {"jump nowhere\n", "line 1: unknown label nowhere"},
        {"push\n", "line 1: PUSH takes 1 to 255 items"},
        {"push int\n", "line 1: push int needs a value"},
        {"push wat 1\n", "line 1: unknown push item wat"},
        {"stop 3\n", "line 1: STOP takes no operand"},
        {"function f\nplay\n", "line 1: function without end"},
        {"a:\na:\n", "line 2: label a given twice"},
        {"push string \"open\n", "line 1: unterminated text"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::uint8_t> out;
        std::string error;
        StringInterner interner = [](const std::string&) { return 4u; };
        EXPECT_FALSE(AssembleActions(c.text, 1, interner, out, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(FlashCompilerTest, SourceErrorsNameTheirLine)
{
    struct
    {
        const char* source;
        const char* error;
    } cases[] = {
        {"frame\n", "the source names no movie"},
        {"movie m\nplace 1\n", "line 2: place before the first frame"},
        {"movie m\nframe\nplace x\n", "line 3: place needs a depth"},
        {"movie m\nframe\nplace 1 wobble 3\n", "line 3: unknown place parameter wobble"},
        {"movie m\nsprite 1\nframe\n", "line 4: sprite without end"},
        {"movie m\nsprite 1\nimage 2 a\nend\n", "line 3: image is not allowed inside a sprite"},
        {"movie m\nshape 1\nshape 1\n", "character id 1 is used twice or reserved"},
        {"movie m\nversion 0x300\n", "version must be 0x100 or 0x200"},
        {"movie m\nframe\naction\n  push\nend\n", "line 4: PUSH takes 1 to 255 items"},
        {"movie m\nasset 1 x\n", "line 2: asset before an import"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompileError(c.source), c.error) << c.source;
}

TEST(FlashCompilerTest, LabelsAndExportsAreSortedByFoldedName)
{
    std::vector<std::uint8_t> bytes =
        Compile("movie m\nshape 1\nshape 2\nexport 1 zeta\nexport 2 Alpha\nframe\nlabel b\nframe\nlabel A\n");
    std::string dump = DumpMovie(bytes);
    EXPECT_LT(dump.find("export 2 \"Alpha\""), dump.find("export 1 \"zeta\""));
    EXPECT_LT(dump.find("label \"A\" frame 1"), dump.find("label \"b\" frame 0"));
    EXPECT_NE(dump.find("flags=0x2 labels=2 frames=2"), std::string::npos);
}

TEST(FlashCompilerTest, UntilFramesFollowTheRemoveRecords)
{
    std::string dump = DumpMovie(Compile("movie m\nframe\nplace 1 id 1\nplace 2 id 1\nframe\nplace 1 move scale 2 2\n"
                                    "frame\nremove 1\nframe\n"));
    EXPECT_NE(dump.find("flags=0x2 depth=1 until=2"), std::string::npos);
    EXPECT_NE(dump.find("flags=0x2 depth=2 until=65535"), std::string::npos);
    EXPECT_NE(dump.find("flags=0x105 depth=1 until=2 scale=2,2"), std::string::npos);
}

TEST(FlashCompilerTest, DumpNamesBrokenBlocks)
{
    std::vector<std::uint8_t> bytes = tfltest::kPlaceAndAction;
    bytes[36] = 0xF0;
    EXPECT_NE(DumpMovie(bytes).find("out of range"), std::string::npos);
    EXPECT_NE(DumpMovie({1, 2, 3}).find("too short"), std::string::npos);
}

TEST(FlashCompilerTest, ByteOrderCodesCoverEveryMultiByteField)
{
    Movie movie;
    std::string error;
    ASSERT_TRUE(ParseMovieSource("movie m\nstage 64 32\nrate 30\nframe\n  place 1 id 7 name a translate 1 2\n"
                                 "  action\n    push string \"hi\"\n    trace\n  end\n",
                                 movie, error));
    WrittenMovie big;
    ASSERT_TRUE(WriteMovie(movie, {.bigEndian = true}, big, error));
    // Header: 2 words, 2 halves, 1 word, 4 halves, 2 words, 2 halves, 5 words.
    ASSERT_GE(big.byteOrderInfo.size(), 3u);
    EXPECT_EQ(big.byteOrderInfo[0], 0x4080);
    EXPECT_EQ(big.byteOrderInfo[1], 0x2080);
    EXPECT_EQ(big.byteOrderInfo.back(), 0);
    EXPECT_EQ(big.bytes[3], 0x00);
    EXPECT_EQ(big.bytes[0], 'T');
}

} // namespace
