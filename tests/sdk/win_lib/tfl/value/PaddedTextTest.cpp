// Padded texts (word-wise lengths, copies and appends with their cut and heap rules) and the UTF-8
// operations by character.
#include "sdk/win_lib/tfl/TflTestSupport.h"

#include <cstring>
#include <string>

namespace
{
using tfltest::PlayerTest;

// A word-aligned buffer filled with a marker byte so that untouched bytes show.
struct Buffer
{
    alignas(4) char bytes[64];
    Buffer() { std::memset(bytes, 'x', sizeof bytes); }
    std::string Upto(int n) const { return std::string(bytes, bytes + n); }
};

TEST(PaddedText, LengthsAndPadding)
{
    alignas(4) static const char four[8] = {'a', 'b', 'c', 'd', 0, 0, 0, 0};
    alignas(4) static const char empty[4] = {0, 0, 0, 0};
    EXPECT_EQ(tfl_str32_len(four), 4);
    EXPECT_EQ(tfl_str32_len(empty), 0);
    EXPECT_EQ(tfl_str32_len(nullptr), 0);
    EXPECT_EQ(tfl_str32_len_aligned(four), 4);
    alignas(4) char text[8] = {'a', 'b', 0, 'q', 'r', 's', 't', 0};
    EXPECT_EQ(tfl_str32_pad(text), 4);
    EXPECT_EQ(text[3], 0);
    EXPECT_EQ(text[4], 'r');
    EXPECT_EQ(tfl_str32_pad(nullptr), 0);
    alignas(4) static const char good[4] = {'a', 'b', 'c', 0};
    EXPECT_EQ(tfl_str32_get_from_str(good), good);
}

TEST(PaddedTextDeath, LiteralsThatAreNotPadded)
{
    alignas(4) static char bad[8] = {'a', 'b', 0, 'z', 0, 0, 0, 0};
    EXPECT_DEATH(tfl_str32_get_from_str(bad), "");
    EXPECT_DEATH(tfl_str32_get_from_str(bad + 1), "");
}

TEST(PaddedText, CopiesCutAtTheSize)
{
    for (auto copy : {tfl_str32_copy, tfl_str32_copy_assembled})
    {
        Buffer b;
        EXPECT_EQ(copy(b.bytes, "undefined", 8, nullptr), 8);
        EXPECT_STREQ(b.bytes, "undefin");
        Buffer c;
        EXPECT_EQ(copy(c.bytes, "abcde", 16, nullptr), 8);
        EXPECT_EQ(c.Upto(9), std::string("abcde\0\0\0x", 9));
        Buffer d;
        EXPECT_EQ(copy(d.bytes, "", 16, nullptr), 4);
        EXPECT_EQ(d.Upto(5), std::string("\0\0\0\0x", 5));
    }
    alignas(4) static const char padded[8] = {'a', 'b', 'c', 'd', 0, 0, 0, 0};
    Buffer e;
    EXPECT_EQ(tfl_str32_copy_padded(e.bytes, padded, 16, nullptr), 8);
    EXPECT_EQ(e.Upto(9), std::string("abcd\0\0\0\0x", 9));
    Buffer f;
    EXPECT_EQ(tfl_str32_copy_padded(f.bytes, padded, 4, nullptr), 4);
    EXPECT_STREQ(f.bytes, "abc");
}

class PaddedHeap : public PlayerTest
{
};

TEST_F(PaddedHeap, CopyWithResultMovesToTheHeap)
{
    Buffer b;
    char* out = nullptr;
    EXPECT_EQ(tfl_str32_copy(b.bytes, "undefined", 8, &out), 12);
    ASSERT_NE(out, b.bytes);
    EXPECT_STREQ(out, "undefined");
    EXPECT_EQ(std::memcmp(out + 9, "\0\0\0", 3), 0);
    tfl_free(out);
    EXPECT_EQ(tfl_str32_copy(b.bytes, "ok", 8, &out), 4);
    EXPECT_EQ(out, b.bytes);
    EXPECT_EQ(tfl_str32_copy_n(b.bytes, "abcdefgh", 4, 6, &out), 8);
    ASSERT_NE(out, b.bytes);
    EXPECT_STREQ(out, "abcdef");
    tfl_free(out);
}

TEST(PaddedText, CopyNKeepsAtMostMCharacters)
{
    Buffer b;
    EXPECT_EQ(tfl_str32_copy_n(b.bytes, "abcdef", 16, 3, nullptr), 4);
    EXPECT_EQ(b.Upto(5), std::string("abc\0x", 5));
    Buffer c;
    EXPECT_EQ(tfl_str32_copy_n(c.bytes, "abcdef", 16, 4, nullptr), 8);
    EXPECT_EQ(c.Upto(9), std::string("abcd\0\0\0\0x", 9));
    Buffer d;
    EXPECT_EQ(tfl_str32_copy_n(d.bytes, "ab", 16, 6, nullptr), 4);
    EXPECT_STREQ(d.bytes, "ab");
    Buffer e;
    EXPECT_EQ(tfl_str32_copy_n(e.bytes, "abcdefgh", 4, 8, nullptr), 4);
    EXPECT_STREQ(e.bytes, "abc");
    alignas(4) static const char padded[12] = {'a', 'b', 'c', 'd', 'e', 'f', 0, 0};
    Buffer f;
    EXPECT_EQ(tfl_str32_copy_padded_n(f.bytes, padded, 16, 5, nullptr), 8);
    EXPECT_EQ(f.Upto(9), std::string("abcde\0\0\0x", 9));
}

TEST(PaddedText, AppendsAtAnyPosition)
{
    Buffer b;
    EXPECT_EQ(tfl_str32_append_at(b.bytes, 5, "hi", 16), 8);
    EXPECT_EQ(b.Upto(9), std::string("xxxxxhi\0x", 9));
    EXPECT_EQ(tfl_str32_append_at(b.bytes, 8, "", 16), 12);
    EXPECT_EQ(b.Upto(13), std::string("xxxxxhi\0\0\0\0\0x", 13));
    EXPECT_EQ(tfl_str32_append_at(b.bytes, 16, "zz", 16), 16);
    EXPECT_EQ(b.bytes[16], 'x');
    Buffer c;
    EXPECT_EQ(tfl_str32_append_at(c.bytes, 2, "abcdefgh", 8), 8);
    EXPECT_EQ(c.Upto(9), std::string("xxabcde\0x", 9));
    Buffer d;
    EXPECT_EQ(tfl_str32_append_n_at(d.bytes, 1, "abcdef", 16, 2), 4);
    EXPECT_EQ(d.Upto(5), std::string("xab\0x", 5));
    alignas(4) char text[16] = {'a', 'b', 0, 0};
    EXPECT_EQ(tfl_str32_cat(text, "cdef", 16), 8);
    EXPECT_STREQ(text, "abcdef");
    alignas(4) static const char padded[4] = {'g', 0, 0, 0};
    EXPECT_EQ(tfl_str32_cat_padded(text, padded, 16), 8);
    EXPECT_STREQ(text, "abcdefg");
    EXPECT_EQ(tfl_str32_append_padded_at(text, 8, padded, 16), 12);
}

TEST(PaddedText, AsciiCaseCopies)
{
    alignas(4) static const char mixed[12] = {'H', 'e', 'l', 'L', 'o', '-', 0xC3 - 256, 0};
    Buffer b;
    EXPECT_EQ(tfl_str32_copy_lower(b.bytes, mixed, 16), b.bytes);
    EXPECT_EQ(b.Upto(9), std::string("hello-\xC3\0x", 9));
    EXPECT_STREQ(tfl_str32_copy_upper(b.bytes, mixed, 16), "HELLO-\xC3");
    EXPECT_STREQ(tfl_str32_copy_upper(b.bytes, mixed, 4), "HEL");
}

TEST(PaddedText, FloatFormatting)
{
    char text[64];
    tfl_str32_format_float(text, sizeof text, 1.5f);
    EXPECT_STREQ(text, "1.5");
    tfl_str32_format_float(text, sizeof text, 1e10f);
    EXPECT_STREQ(text, "10000000000.000000");
}

// "é" is two bytes, "€" three.
constexpr const char* kMixed = "a\xC3\xA9\xE2\x82\xAC";

TEST(Utf8, PackAndUnpack)
{
    EXPECT_EQ(tfl_utf8_pack(0x20AC), 0xE282ACu);
    EXPECT_EQ(tfl_utf8_unpack(0xE282AC), 0x20ACu);
    EXPECT_EQ(tfl_utf8_pack(0xE9), 0xC3A9u);
    EXPECT_EQ(tfl_utf8_unpack(0xC3A9), 0xE9u);
    EXPECT_EQ(tfl_utf8_pack(0x41), 0x41u);
    EXPECT_EQ(tfl_utf8_pack(0x1F600), tfl_utf8_pack(0xF600)) << "only 16 bits";
    EXPECT_EQ(tfl_utf8_char_code(kMixed + 1), 0xC3A9u);
    EXPECT_EQ(tfl_utf8_char_code(kMixed + 3), 0xE282ACu);
}

TEST(Utf8, LengthsAndPositions)
{
    EXPECT_EQ(tfl_utf8_length(kMixed), 3);
    EXPECT_EQ(tfl_utf8_length(nullptr), 0);
    EXPECT_EQ(tfl_utf8_char_at(kMixed, 1), kMixed + 1);
    EXPECT_EQ(tfl_utf8_char_at(kMixed, 2), kMixed + 3);
    EXPECT_EQ(tfl_utf8_char_at(kMixed, 3), kMixed + 6);
    EXPECT_EQ(tfl_utf8_char_at(kMixed, 4), nullptr);
    EXPECT_EQ(tfl_utf8_char_at(kMixed, -2), kMixed);
    // Invalid sequences: a lead byte cut by the terminator counts as one character ending there;
    // a stray continuation byte counts as a two-byte lead; four-byte leads count three.
    EXPECT_EQ(tfl_utf8_length("ab\xE2\x82"), 3);
    EXPECT_EQ(tfl_utf8_length("\x82z"), 1);
    EXPECT_EQ(tfl_utf8_length("\xF0\x9F\x98\x80"), 2);
    EXPECT_EQ(tfl_utf8_char_code("\xE2"), 0xE2u);
}

TEST(Utf8, PutChar)
{
    Buffer b;
    EXPECT_EQ(tfl_utf8_put_char(0xE282AC, b.bytes, 8), b.bytes);
    EXPECT_EQ(b.Upto(5), std::string("\xE2\x82\xAC\0x", 5));
    Buffer c;
    tfl_utf8_put_char(0xE282AC, c.bytes, 3);
    EXPECT_EQ(c.Upto(2), std::string("\0x", 2));
    Buffer d;
    tfl_utf8_put_char(0x41, d.bytes, 0);
    EXPECT_EQ(d.bytes[0], 'x');
}

TEST(Utf8, Substrings)
{
    struct Case
    {
        const char* text;
        int start, end, position;
        const char* expected;
    };
    const Case cases[] = {
        {"hello", 1, 3, 0, "el"},     {"hello", 3, 1, 0, ""},       {"hello", 2, -1, 0, "llo"},
        {"hello", 2, 99, 0, "llo"},   {"hello", -4, 2, 0, "he"},    {"hello", 5, -1, 0, ""},
        {"hello", 9, -1, 0, ""},      {kMixed, 1, 2, 0, "\xC3\xA9"}, {kMixed, 1, -1, 0, "\xC3\xA9\xE2\x82\xAC"},
        {"hello", 0, 2, 3, "abche"},  {"hello", 1, 4, 4, "abcdell"},
    };
    for (const Case& c : cases)
    {
        Buffer b;
        std::memcpy(b.bytes, "abcd", 4);
        char* out = tfl_utf8_substring(c.text, c.start, c.end, b.bytes, c.position, 32);
        ASSERT_EQ(out, b.bytes);
        EXPECT_STREQ(b.bytes, c.expected)
            << c.text << " " << c.start << ".." << c.end << " at " << c.position;
        int end = static_cast<int>(std::strlen(b.bytes));
        for (int i = end; i < ((end + 4) & ~3); ++i)
            EXPECT_EQ(b.bytes[i], 0) << "padded after the append";
    }
    Buffer b;
    EXPECT_EQ(tfl_utf8_substring(nullptr, 0, 1, b.bytes, 0, 16), nullptr);
    // The destination size cuts the range.
    tfl_utf8_substring("abcdefghij", 0, -1, b.bytes, 0, 8);
    EXPECT_STREQ(b.bytes, "abcdefg");
}

TEST(Utf8, Searches)
{
    std::int32_t at = 7;
    EXPECT_EQ(tfl_utf8_index_of(&at, "banana", "a"), 0);
    EXPECT_EQ(at, 1);
    tfl_utf8_last_index_of(&at, "banana", "a", 4);
    EXPECT_EQ(at, 3);
    tfl_utf8_last_index_of(&at, "banana", "a", 10);
    EXPECT_EQ(at, 5);
    tfl_utf8_last_index_of(&at, "banana", "b", -3);
    EXPECT_EQ(at, 0);
    tfl_utf8_index_of(&at, "banana", nullptr);
    EXPECT_EQ(at, -1);
    tfl_utf8_index_of(&at, "", "a");
    EXPECT_EQ(at, -1);
    tfl_utf8_index_of(&at, "banana", "nab");
    EXPECT_EQ(at, -1);
    // Positions count characters and matches start at character boundaries only.
    tfl_utf8_index_of(&at, "\xC3\xA9\xE2\x82\xAC!", "!");
    EXPECT_EQ(at, 2);
    tfl_utf8_index_of(&at, "\xC3\xA9\xE2\x82\xAC!", "\xA9");
    EXPECT_EQ(at, -1);
}

TEST(Utf8, CaseChanges)
{
    struct Case
    {
        const char* text;
        bool upper;
        const char* expected;
    };
    const Case cases[] = {
        {"abcXYZ1", true, "ABCXYZ1"},
        {"abcXYZ1", false, "abcxyz1"},
        {"\xEF\xBD\x81\xEF\xBD\x9A", true, "\xEF\xBC\xA1\xEF\xBC\xBA"},  // fullwidth a, z
        {"\xEF\xBC\xA1\xEF\xBC\xBA", false, "\xEF\xBD\x81\xEF\xBD\x9A"}, // fullwidth A, Z
        {"\xCE\xB1\xCF\x80\xCF\x82", true, "\xCE\x91\xCE\xA0\xCE\xA3"},  // alpha, pi, final sigma
        {"\xCE\x91\xCE\xA0\xCE\xA2", false, "\xCE\xB1\xCF\x80\xCE\xA2"}, // 0xCEA2 stays
        {"\xC3\xA9", true, "\xC3\xA9"},
    };
    for (const Case& c : cases)
    {
        Buffer b;
        EXPECT_EQ(tfl_utf8_change_case(c.text, b.bytes, 32, c.upper), 0);
        EXPECT_STREQ(b.bytes, c.expected) << c.text;
    }
    // A copy cut inside a character leaves the cut character alone.
    Buffer b;
    tfl_utf8_change_case("ab\xEF\xBD\x81", b.bytes, 4, 1);
    EXPECT_EQ(b.Upto(4), std::string("AB\xEF\0", 4));
    Buffer n;
    tfl_utf8_change_case(nullptr, n.bytes, 16, 0);
    EXPECT_EQ(n.Upto(5), std::string("\0\0\0\0x", 5));
}

TEST_F(PaddedHeap, XmlNames)
{
    struct Case
    {
        const char* text;
        int valid;
    };
    const Case cases[] = {
        {"a-1", 1},  {"1a", 0},     {"-a", 0},       {"\xC3\xA9", 1}, {"a b", 0}, {"", 0},
        {"_x.y", 1}, {".x", 0},     {"\xEF\xBC\xA1", 0}, {"a:b", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tfl_utf8_is_xml_name(c.text), c.valid) << c.text;
    EXPECT_EQ(tfl_utf8_is_xml_name(nullptr), 0);
}

} // namespace
