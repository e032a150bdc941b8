// The printf engine against the C library's snprintf where the formats agree, and against the
// engine's own rules where they differ (half-up rounding, 17 significant digits, the 0 flag with a
// precision, special values, pointers, named conversions).
#include "sdk/win_lib/ozv2/ozv-printf.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace
{

template <typename... Args>
std::string Ozv(const char* format, Args... args)
{
    char buffer[2048];
    ozv_snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

template <typename... Args>
std::string Libc(const char* format, Args... args)
{
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

#define EXPECT_SAME(format, ...) EXPECT_EQ(Ozv(format, __VA_ARGS__), Libc(format, __VA_ARGS__)) << format

TEST(Printf, IntegersAgreeWithTheCLibrary)
{
    EXPECT_SAME("%d %i %u", 0, -1, 42u);
    EXPECT_SAME("%d|%d", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    EXPECT_SAME("%u|%x|%X|%o", 0xFFFFFFFFu, 0xFFFFFFFFu, 0xDEADBEEFu, 0xFFFFFFFFu);
    EXPECT_SAME("%ld|%ld", std::numeric_limits<long>::min(), std::numeric_limits<long>::max());
    EXPECT_SAME("%lu|%lx|%lo", std::numeric_limits<unsigned long>::max(), 0x0123456789ABCDEFul, 01777ul);
    EXPECT_SAME("%+d|% d|%+d|% d", 5, 5, -5, -5);
    EXPECT_SAME("%-6d|%6d|%06d|%-06d|", 42, 42, -42, 42);
    EXPECT_SAME("%.3d|%8.3d|%-8.3d|%.0d", 7, -7, 7, 9);
    EXPECT_SAME("%#x|%#X|%#o|%#o|%#x", 255, 255, 8, 0, 0);
    EXPECT_SAME("%*d|%-*d|%.*d", 5, 1, 5, 2, 3, 4);
    EXPECT_SAME("%hd|%hu|%hx", 65535, -1, 0x12345);
}

TEST(Printf, IntegersWhereTheRulesDiffer)
{
    // The 0 flag also pads when a precision is given; '+' or ' ' make the alternate bases signed.
    EXPECT_EQ(Ozv("%06.3d", -5), "-00005");
    EXPECT_EQ(Ozv("%+x", -255), "-ff");
    EXPECT_EQ(Ozv("%#B", 5), "0B101");
    EXPECT_EQ(Ozv("%b|%#b", 0, 6), "0|0b110");
    // A negative '*' width becomes 0 and does not left-justify.
    EXPECT_EQ(Ozv("[%*d]", -3, 7), "[7]");
    // One length character only: the second 'l' of "%ll" is the conversion.
    EXPECT_EQ(Ozv("%lld", 5L), "ld");
}

TEST(Printf, TextAndCharactersAgreeWithTheCLibrary)
{
    EXPECT_SAME("%s|%10s|%-10s|%.2s|%10.2s|", "abc", "abc", "abc", "abc", "abc");
    EXPECT_SAME("%c|%5c|%-3c|", 'A', 'b', 'c');
    EXPECT_SAME("%-10.3s|", "abcdef");
    EXPECT_SAME("100%% %s", "done");
}

TEST(Printf, TextRules)
{
    EXPECT_EQ(Ozv("%s", static_cast<const char*>(nullptr)), "(NULL)");
    EXPECT_EQ(Ozv("%s", reinterpret_cast<const char*>(16)), "(INV:0x00000010)");
    EXPECT_EQ(Ozv("%5%x"), "%x");
    EXPECT_EQ(Ozv("%q"), "q");
    EXPECT_EQ(Ozv("%{unknown}d"), "%{unknown}d");
    EXPECT_EQ(Ozv("a%{md5"), "a%{md5");
    EXPECT_EQ(Ozv("%8str", "ab"), "      abtr");
    const char* text = "abcdefghijkl";
    EXPECT_EQ(Ozv("%8{str}", text), "ab...jkl");
    EXPECT_EQ(Ozv("%8{STR}", text), " ab...kl");
    EXPECT_EQ(Ozv("%-8{STR}", text), "ab...kl ");
    EXPECT_EQ(Ozv("%8{hstr}", text), "abcde...");
    EXPECT_EQ(Ozv("%8{tstr}", text), "...hijkl");
    EXPECT_EQ(Ozv("%2{str}", text), "a...l");
    EXPECT_EQ(Ozv("%12{str}|%.3{str}", text, text), "abcdefghijkl|abc");
    EXPECT_EQ(Ozv("[%3c]", 0), "[   ]");
}

TEST(Printf, CountStoresOnlyAtValidAddresses)
{
    int32_t n = -1;
    EXPECT_EQ(Ozv("abc%nde", &n), "abcde");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(Ozv("x%ny", reinterpret_cast<int32_t*>(8)), "xy");
}

TEST(Printf, PointersPrintAtLeastEightDigits)
{
    EXPECT_EQ(Ozv("%p", static_cast<void*>(nullptr)), "0x00000000");
    EXPECT_EQ(Ozv("[%12p]", reinterpret_cast<void*>(0x1234)), "[  0x00001234]");
    EXPECT_EQ(Ozv("[%-12p]", reinterpret_cast<void*>(0x1234)), "[0x00001234  ]");
    EXPECT_EQ(Ozv("%p", reinterpret_cast<void*>(0x7fff12345678ull)), "0x7fff12345678");
}

TEST(Printf, FloatsAgreeWithTheCLibrary)
{
    EXPECT_SAME("%f|%.3f|%.1f|%10.4f|%-10.2f|", 1.5, 3.14159, 2.26, -1.0 / 3.0, 2.5);
    EXPECT_SAME("%+f|% f|%+.2f", 1.0, 1.0, -0.0);
    EXPECT_SAME("%e|%E|%.0e|%#.0e|%.10e", 12345.678, 0.00123, 1.0, 1.0, 1234.5678);
    EXPECT_SAME("%g|%g|%g|%g|%g|%G", 0.0001, 100000.0, 1000000.0, 123456789.0, 0.0, 1e-10);
    EXPECT_SAME("%#g|%.3g|%.10g|%g", 1.0, 3.14159, 2.0 / 3.0, 1.5e-5);
    EXPECT_SAME("%05.1f|%08.3f|%-8.1f|", -2.5, 3.25, 4.5);
    EXPECT_SAME("%f", 1e20);
    EXPECT_SAME("%e|%g", FLT_MIN, FLT_MIN);
    // A subnormal prints as zero in fixed form, as the C library rounds it.
    EXPECT_SAME("%f", std::numeric_limits<double>::denorm_min());
}

TEST(Printf, FloatRulesWhereTheyDiffer)
{
    // Rounding is half up on the decimal digits, not to the nearest binary value.
    EXPECT_EQ(Ozv("%.0f|%.0f|%.2f", 0.5, 2.5, 0.125), "1|3|0.13");
    EXPECT_EQ(Ozv("%.2f", 0.0001), "0.00");
    // At most 17 significant digits; later positions print the fill character.
    EXPECT_EQ(Ozv("%.20f", 1.0 / 3.0), "0.33333333333333331000");
    EXPECT_EQ(Ozv("%.17f", 0.1), "0.10000000000000000");
    // Special values print their own texts, padded with blanks and without a sign.
    EXPECT_EQ(Ozv("%8f", INFINITY), "  (+INF)");
    EXPECT_EQ(Ozv("%-8f|", -INFINITY), "(-INF)  |");
    EXPECT_EQ(Ozv("%+f", std::numeric_limits<double>::quiet_NaN()), "(QNaN)");
    EXPECT_EQ(Ozv("%f", std::numeric_limits<double>::signaling_NaN()), "(SNaN)");
    // Outside the single-precision exponent range the mantissa reads zero and the markers show.
    EXPECT_EQ(Ozv("%e", std::numeric_limits<double>::denorm_min()), "0.000000e+00");
    EXPECT_EQ(Ozv("%.1f", 1e-40), "_._");
    EXPECT_NE(Ozv("%f", 1e300).find('^'), std::string::npos);
    EXPECT_EQ(Ozv("%g", 1.0), "1");
    EXPECT_EQ(Ozv("%#g", 1.0), "1.00000");
}

TEST(Printf, RawDoublesAndSizes)
{
    EXPECT_EQ(Ozv("%r", 1.0), "3ff00000:00000000");
    EXPECT_EQ(Ozv("%hr", 1.0), "3f800000");
    EXPECT_EQ(Ozv("%#hR", 1.0), "0R3F800000");
    EXPECT_EQ(Ozv("%{hexfloat}|%{HEXFLOAT}", -2.0, 0.5), "c0000000:00000000|3FE00000:00000000");
    EXPECT_EQ(Ozv("[%20r]", 1.0), "[   3ff00000:00000000]");
    EXPECT_EQ(Ozv("%{size}", 1500), "1.50K");
    EXPECT_EQ(Ozv("%{sizeb}", 1536), "1.50K");
    EXPECT_EQ(Ozv("%{size}", 999), "999.00");
    EXPECT_EQ(Ozv("%{sizeb}", 1048576), "1.00M");
    EXPECT_EQ(Ozv("%-8{size}|", 1500), "1.50    K|");
    EXPECT_EQ(Ozv("%{size}", 0), "0.00");
    EXPECT_EQ(Ozv("%l{sizeb}", static_cast<int64_t>(3) << 60), "3.00E");
    // A 32-bit argument is sign-extended, then read as unsigned.
    EXPECT_EQ(Ozv("%.0{size}", -1), "18E");
}

TEST(Printf, BoundedBuffer)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(ozv_snprintf(buffer, 4, "abcdef"), 4);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(ozv_snprintf(buffer, 4, "ab"), 2);
    EXPECT_STREQ(buffer, "ab");
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(ozv_snprintf(buffer, 0, "ab"), 0);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(ozv_snprintf(nullptr, 8, "ab"), 0);
}

struct Collected
{
    std::string text;
};

int32_t Collect(void* context, int ch)
{
    static_cast<Collected*>(context)->text.push_back(static_cast<char>(ch));
    return 1;
}

int32_t StopAtX(void* context, int ch)
{
    if (ch == 'X')
        return -7;
    return Collect(context, ch);
}

int32_t Format(ozv_format_put put, void* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t r = ozv_vformat(put, context, format, args);
    va_end(args);
    return r;
}

TEST(Printf, CallbackSeesEveryCharacterAndANegativePutStops)
{
    Collected c;
    EXPECT_EQ(Format(Collect, &c, "n=%05d", 42), 7);
    EXPECT_EQ(c.text, "n=00042");
    Collected d;
    EXPECT_EQ(Format(StopAtX, &d, "abXcd"), -7);
    EXPECT_EQ(d.text, "ab");
}

} // namespace
