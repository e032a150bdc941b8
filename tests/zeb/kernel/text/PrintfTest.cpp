#include "zeb/kernel/text/Printf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace
{
struct Case
{
    const char* format;
    std::function<std::string(bool ours)> run;
};

// Runs one format with the same arguments through the engine's printer or the C library's.
#define SV_CASE(fmt, ...)                                                                                    \
    Case                                                                                                     \
    {                                                                                                        \
        fmt, [](bool ours)                                                                                   \
        {                                                                                                    \
            char buffer[256];                                                                                \
            if (ours)                                                                                        \
                zeb::snprintf(buffer, sizeof buffer, fmt __VA_OPT__(, ) __VA_ARGS__);                        \
            else                                                                                             \
                std::snprintf(buffer, sizeof buffer, fmt __VA_OPT__(, ) __VA_ARGS__);                        \
            return std::string(buffer);                                                                      \
        }                                                                                                    \
    }

std::string Ours(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    zeb::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

TEST(Printf, MatchesCLibraryWhereTheDialectAgrees)
{
    const Case cases[] = {
        SV_CASE("plain text"),
        SV_CASE("%d", 0),
        SV_CASE("%d", 42),
        SV_CASE("%d", -42),
        SV_CASE("%d", INT_MIN),
        SV_CASE("%d", INT_MAX),
        SV_CASE("[%5d]", 42),
        SV_CASE("[%-5d]", 42),
        SV_CASE("[%05d]", -42),
        SV_CASE("[%+d]", 7),
        SV_CASE("[%+d]", 0),
        SV_CASE("[%5d]", -42),
        SV_CASE("[%+5d]", 42),
        SV_CASE("[%-6d]", -42),
        SV_CASE("[% 5d]", 42),
        SV_CASE("[%*d]", 6, 42),
        SV_CASE("[%hd]", 42),
        SV_CASE("%u", 4294967295u),
        SV_CASE("[%10u]", 123u),
        SV_CASE("%x", 255),
        SV_CASE("%X", 255),
        SV_CASE("%x", 0xdeadbeefu),
        SV_CASE("[%08x]", 0xbeefu),
        SV_CASE("[%-8X]", 0xbeefu),
        SV_CASE("%#x", 255),
        SV_CASE("%#X", 255),
        SV_CASE("%lld", LLONG_MIN),
        SV_CASE("%lld", LLONG_MAX),
        SV_CASE("%llu", ULLONG_MAX),
        SV_CASE("%llx", ULLONG_MAX),
        SV_CASE("[%020llX]", 0x123456789abcULL),
        SV_CASE("%lli", -5LL),
        SV_CASE("%c", 'A'),
        SV_CASE("%c%c%c", 'a', 'b', 'c'),
        SV_CASE("%s", "hello"),
        SV_CASE("[%10s]", "hello"),
        SV_CASE("[%-10s]", "hello"),
        SV_CASE("[%.3s]", "abcdef"),
        SV_CASE("[%s]", ""),
        SV_CASE("[%2s]", "longer than the width"),
        SV_CASE("%f", 3.14159),
        SV_CASE("%f", 0.0),
        SV_CASE("%f", -0.5),
        SV_CASE("%f", 1e9),
        SV_CASE("%f", 4294967295.0),
        SV_CASE("%.2f", 2.999),
        SV_CASE("%.1f", 9.96),
        SV_CASE("%.3f", 999.9999),
        SV_CASE("%.1f", 0.05),
        SV_CASE("%.6f", 123456.789),
        SV_CASE("[%8.3f]", -1.5),
        SV_CASE("[%-8.2f]", 3.25),
        SV_CASE("[%010.3f]", -3.25),
        SV_CASE("[%+.2f]", 3.14159),
        SV_CASE("[%.*f]", 2, 3.14159),
        SV_CASE("%.0f", 2.0),
        SV_CASE("%.16f", 0.5),
        SV_CASE("%%"),
        SV_CASE("a%%b%dc", 1),
        SV_CASE("%s=%d (%x) %f", "key", -3, 48879u, 0.125),
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(true), c.run(false)) << "format " << c.format;
}

TEST(Printf, ExactBinaryFractionsAgreeWithCLibrary)
{
    // Values with few binary fraction digits have exact decimal forms, so both printers must agree.
    char ours[64];
    char theirs[64];
    for (int k = -4000; k <= 4000; k += 7)
    {
        const double v = k / 16.0;
        zeb::snprintf(ours, sizeof ours, "%.4f|%9.5f|%-12.6f|%f", v, v, v, v);
        std::snprintf(theirs, sizeof theirs, "%.4f|%9.5f|%-12.6f|%f", v, v, v, v);
        EXPECT_STREQ(ours, theirs) << v;
    }
}

TEST(Printf, FollowsTheDialectWhereItDiffers)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Expectation
    {
        const char* format;
        std::string actual;
        const char* expected;
    } cases[] = {
        // A space flag only widens the field, and only when no width follows.
        {"% d", Ours("[% d]", 42), "[42]"},
        {"%   d", Ours("[%   d]", 7), "[  7]"},
        {"% 05d", Ours("[% 05d]", 42), "[00042]"},
        {"%00d", Ours("[%00d]", 7), "[07]"},
        {"%- 5d", Ours("[%- 5d]", 42), "[   42]"},
        // Only the first character after % may be - or +.
        {"%+-5d", Ours("[%+-5d]", 42), "[  +42]"},
        {"%-+5d", Ours("[%-+5d]", 42), "[42   ]"},
        // Integers ignore the precision.
        {"%5.3d", Ours("[%5.3d]", 42), "[   42]"},
        // The alternate form stands before the padded field and is written for 0 too.
        {"%8#x", Ours("[%8#x]", 255), "[0x      ff]"},
        {"%08#X", Ours("[%08#X]", 255), "[0X000000FF]"},
        {"%#x of 0", Ours("[%#x]", 0), "[0x0]"},
        {"%#5x", Ours("[%#5x]", 255), "[255x]"},
        // Pointers: upper-case, eight digits at least, zero-padded even when left-justified.
        {"%p", Ours("[%p]", reinterpret_cast<void*>(0xFF)), "[000000FF]"},
        {"%-p", Ours("[%-p]", reinterpret_cast<void*>(0xFF)), "[000000FF]"},
        {"%p 64-bit", Ours("[%p]", reinterpret_cast<void*>(0x123456789ULL)), "[123456789]"},
        // Caps: width 30 and precision 16, except for strings.
        {"%40d", Ours("[%40d]", 1), "[                             1]"},
        {"%.20f", Ours("%.20f", 0.5), "0.5000000000000000"},
        {"%35s", Ours("[%35s]", "x"), "[                                  x]"},
        // Strings: the precision bounds the whole field.
        {"%10.3s", Ours("[%10.3s]", "abcdef"), "[abc]"},
        {"%05s", Ours("[%05s]", "ab"), "[   ab]"},
        {"%s null", Ours("%s", static_cast<const char*>(nullptr)), "(null)"},
        // Characters ignore the width.
        {"%5c", Ours("[%5c]", 'x'), "[x]"},
        // Floats: no rounding at precision 0, the last digit rounds half away from zero, NaN for
        // every non-finite value.
        {"%.0f", Ours("%.0f", 2.7), "2"},
        {"%.1f", Ours("%.1f", 1.25), "1.3"},
        {"%.2f", Ours("%.2f", 1.005), "1.01"},
        {"%f inf", Ours("[%f]", inf), "[NaN]"},
        {"%f -inf", Ours("[%+f]", -inf), "[NaN]"},
        {"%10f nan", Ours("[%10f]", nan), "[NaN]"},
        {"%.2f 999999999.996", Ours("%.2f", 999999999.996), "1000000000.00"},
        // Beyond 2^64 every integer digit is still printed.
        {"%f 1e20", Ours("%f", 1e20), "100000000000000000000.000000"},
        {"%+.1f -2^70", Ours("%+.1f", -1180591620717411303424.0), "-1180591620717411303424.0"},
        {"%f max", Ours("%.0f", 1.7976931348623157e308).substr(0, 12), "179769313486"},
        // Unsupported conversions are skipped up to the next conversion character.
        {"%i", Ours("%i|%d", 1, 2), "1"},
        {"%e", Ours("%e|%f", 1.5), "1.500000"},
        {"%ld", Ours("%ld", -1), "-1"},
        {"%lq", Ours("[%lq]", 5), "[5]"},
        // A format ending inside a conversion prints it as "d".
        {"trailing %", Ours("abc%", 7), "abc7"},
        {"trailing %5", Ours("abc%5", 7), "abc    7"},
        {"trailing %ll", Ours("x%ll", 5LL), "x5"},
        {"trailing %#", Ours("x%#", 6), "x6"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.actual, c.expected) << "format " << c.format;
}

TEST(Printf, ResultAndTermination)
{
    char buffer[16];
    EXPECT_EQ(zeb::snprintf(buffer, sizeof buffer, "%d-%s", 12, "ab"), 5);
    EXPECT_STREQ(buffer, "12-ab");

    // Exactly filling the buffer is not a cut.
    EXPECT_EQ(zeb::snprintf(buffer, 6, "hello"), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(zeb::snprintf(buffer, 5, "hello"), -1);
    EXPECT_STREQ(buffer, "hell");

    // Size 0 writes nothing.
    buffer[0] = 'q';
    EXPECT_EQ(zeb::snprintf(buffer, 0, "hello"), -1);
    EXPECT_EQ(buffer[0], 'q');

    EXPECT_EQ(zeb::snprintf(buffer, sizeof buffer, ""), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(zeb::snprintf(nullptr, 8, "x"), -1);
    EXPECT_EQ(zeb::snprintf(buffer, sizeof buffer, nullptr), -1);
    EXPECT_STREQ(buffer, "");
}

TEST(Printf, CutConversionsWriteWhatFitsAndStop)
{
    struct CutCase
    {
        std::size_t size;
        std::string actual;
        int result;
        const char* expected;
    };
    auto run = [](std::size_t size, const char* format, auto... args)
    {
        char buffer[64];
        std::memset(buffer, 'Z', sizeof buffer);
        const int result = zeb::snprintf(buffer, size, format, args...);
        EXPECT_EQ(buffer[size - 1], '\0') << format;
        return std::make_pair(result, std::string(buffer));
    };
    const std::pair<std::pair<int, std::string>, const char*> cases[] = {
        {run(4, "%d", 123456), "123"},
        {run(5, "ab%5d", 7), "ab  "},
        {run(8, "%10s", "ab"), "       "},
        {run(5, "%s%s", "abcdef", "zz"), "abcd"},
        {run(5, "%s|%s", "abc", "zz"), "abc|"},
        {run(4, "ab%5c", 'x'), "ab"},
        {run(4, "abc%c", 'x'), "abc"},
        {run(6, "%.3f", 12.5), "12.50"},
        {run(4, "%#x", 255), "0xf"},
    };
    for (const auto& [outcome, expected] : cases)
    {
        EXPECT_EQ(outcome.first, -1) << expected;
        EXPECT_EQ(outcome.second, expected);
    }
}

TEST(Printf, OutputIsLimitedTo2047Characters)
{
    const std::string text(3000, 'a');
    std::string buffer(4096, 'Z');
    EXPECT_EQ(zeb::snprintf(buffer.data(), buffer.size(), "%s", text.c_str()), -1);
    EXPECT_EQ(std::strlen(buffer.c_str()), 2047u);
    EXPECT_EQ(buffer[4095], '\0');

    // Plain format text is bounded the same way.
    std::fill(buffer.begin(), buffer.end(), 'Z');
    EXPECT_EQ(zeb::snprintf(buffer.data(), buffer.size(), text.c_str()), -1);
    EXPECT_EQ(std::strlen(buffer.c_str()), 2047u);

    // 2,047 characters exactly still fit.
    const std::string fits(2047, 'b');
    EXPECT_EQ(zeb::snprintf(buffer.data(), buffer.size(), "%s", fits.c_str()), 2047);
    EXPECT_EQ(buffer.c_str(), fits);
}

TEST(Printf, WidthsAndPrecisionsFromArguments)
{
    EXPECT_EQ(Ours("[%*d]", 40, 1), "[                             1]");
    EXPECT_EQ(Ours("[%.*s]", 2, "abc"), "[ab]");
    EXPECT_EQ(Ours("[%.*f]", -3, 1.5), "[1.500000]"); // a negative precision counts as not given
    // A huge string width is bounded by the output, never by memory.
    char buffer[32];
    EXPECT_EQ(zeb::snprintf(buffer, sizeof buffer, "%*s", -1, "x"), -1);
    EXPECT_EQ(std::string(buffer), std::string(31, ' '));
    EXPECT_EQ(zeb::snprintf(buffer, sizeof buffer, "%99999999999999s", "x"), -1);
}
} // namespace
