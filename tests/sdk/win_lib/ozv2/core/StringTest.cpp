// Memory and string routines, character classes, number readers and sorts.
#include "sdk/win_lib/ozv2/ozv-string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <numeric>
#include <vector>

namespace
{

TEST(Memory, NullAndEmptyArgumentsHaveDefinedResults)
{
    char a[4] = "abc";
    char b[4] = "xyz";
    EXPECT_EQ(ozv_memcpy(a, b, 0), nullptr);
    EXPECT_STREQ(a, "abc");
    EXPECT_EQ(ozv_memcpy(nullptr, b, 3), nullptr);
    EXPECT_EQ(ozv_memset(a, 'q', 0), a);
    EXPECT_EQ(ozv_memset(nullptr, 0, 4), nullptr);
    EXPECT_EQ(ozv_memcmp(nullptr, nullptr, 3), 0);
    EXPECT_EQ(ozv_memcmp(nullptr, b, 3), -1);
    EXPECT_EQ(ozv_memcmp(a, nullptr, 3), 1);
    EXPECT_EQ(ozv_memcmp(a, b, -1), 0);
    EXPECT_EQ(ozv_memcmp("\xE9", "a", 1), 0xE9 - 'a');
}

TEST(Memory, MoveHandlesOverlapBothWays)
{
    char text[] = "0123456789";
    EXPECT_EQ(ozv_memmove(text + 2, text, 6), text + 2);
    EXPECT_STREQ(text, "0101234589");
    char other[] = "0123456789";
    ozv_memmove(other, other + 3, 5);
    EXPECT_STREQ(other, "3456756789");
}

TEST(Strings, Comparisons)
{
    EXPECT_EQ(ozv_strcmp(nullptr, ""), -1);
    EXPECT_EQ(ozv_strcmp("", nullptr), 1);
    EXPECT_LT(ozv_strcmp("a", "b"), 0);
    EXPECT_GT(ozv_strcmp("\xE9", "a"), 0);
    EXPECT_EQ(ozv_strncmp("abcX", "abcY", 3), 0);
    EXPECT_EQ(ozv_strncmp("a", "b", 0), 0);
    EXPECT_EQ(ozv_strcasecmp("ABC", "abc"), 0);
    EXPECT_EQ(ozv_strcasecmp("A", ""), 65);
    EXPECT_LT(ozv_strcasecmp("", "A"), 0);
    EXPECT_EQ(ozv_strncasecmp("HELLOx", "helloy", 5), 0);
    EXPECT_EQ(ozv_strlen(nullptr), 0);
}

TEST(Strings, SearchesAndCopies)
{
    const char* abc = "abc";
    EXPECT_EQ(ozv_strchr(abc, 0), abc + 3);
    EXPECT_EQ(ozv_strchr(abc, 'z'), nullptr);
    const char* abca = "abca";
    EXPECT_EQ(ozv_strrchr(abca, 'a'), abca + 3);
    EXPECT_EQ(ozv_strstr(abc, ""), abc);
    const char* hay = "aababc";
    EXPECT_EQ(ozv_strstr(hay, "abc"), hay + 3);
    EXPECT_EQ(ozv_strstr(hay, "abd"), nullptr);
    EXPECT_EQ(ozv_strstr(nullptr, "a"), nullptr);

    char dst[8];
    EXPECT_EQ(ozv_strlcpy(dst, "abc", 4), 3);
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(ozv_strlcpy(dst, "abc", 3), 3);
    EXPECT_STREQ(dst, "ab");
    EXPECT_EQ(ozv_strlcpy(dst, "abc", 2), 2);
    EXPECT_STREQ(dst, "a");
    EXPECT_EQ(ozv_strlcpy(dst, "abc", 0), 0);
}

TEST(Strings, BoundedAppend)
{
    char a[8] = "abc";
    EXPECT_EQ(ozv_strncat(a, 8, "def", 2), a);
    EXPECT_STREQ(a, "abcde");
    char b[5] = "abc";
    EXPECT_EQ(ozv_strncat(b, 5, "def", 5), b);
    EXPECT_STREQ(b, "abcd");
    char c[5] = "abcd";
    EXPECT_EQ(ozv_strncat(c, 4, "x", 1), nullptr);
    EXPECT_EQ(ozv_strncat(c, 5, "x", 0), nullptr);
}

TEST(CharacterClasses, Table)
{
    EXPECT_EQ(ozv_isspace(11), 1);
    EXPECT_EQ(ozv_isspace('x'), 0);
    EXPECT_EQ(ozv_isalpha(0xC0), 0);
    EXPECT_NE(ozv_ctype_table[' '] & OZV_CT_CONTROL, 0);
    EXPECT_EQ(ozv_isalnum('7'), 1);
    EXPECT_EQ(ozv_isxdigit('f'), 1);
    EXPECT_EQ(ozv_isxdigit('g'), 0);
    EXPECT_EQ(ozv_tolower('Q'), 'q');
    EXPECT_EQ(ozv_tolower(0xC0), 0xC0);
    EXPECT_EQ(ozv_xdigit_value('B'), 11);
    EXPECT_EQ(ozv_digit_value('a'), -1);
}

TEST(Numbers, IntegerReaders)
{
    struct Case
    {
        const char* text;
        int base;
        int32_t value;
        int consumed;
    };
    const Case cases[] = {
        {"  -0x1A", 0, -26, 7}, {"012", 0, 10, 3},       {"0", 0, 0, 1},  {"4294967297", 10, 1, 10},
        {"+abc", 10, 0, 1},     {"0x", 16, 0, 2},        {"0x1f", 16, 31, 4}, {"777", 8, 511, 3},
        {"12ab", 10, 12, 2},    {" \t\n42z", 0, 42, 5},
    };
    for (const Case& c : cases)
    {
        char* end = nullptr;
        EXPECT_EQ(ozv_strtol(c.text, &end, c.base), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
    char* end = nullptr;
    EXPECT_EQ(ozv_strtoll("-9223372036854775808", &end, 10), INT64_MIN);
    EXPECT_EQ(ozv_strtoull("0xFFFFFFFFFFFFFFFF", &end, 0), UINT64_MAX);
}

TEST(Numbers, DoubleReader)
{
    char* end = nullptr;
    EXPECT_EQ(ozv_strtod("1.5e3", &end), 1500.0);
    EXPECT_EQ(ozv_strtod(".5", nullptr), 0.5);
    const char* abc = "  abc";
    EXPECT_EQ(ozv_strtod(abc, &end), 0.0);
    EXPECT_EQ(end, abc);
    const char* e = "1e";
    EXPECT_EQ(ozv_strtod(e, &end), 1.0);
    EXPECT_EQ(end, e + 2);
    EXPECT_TRUE(std::isinf(ozv_strtod("1e600", nullptr)));
    EXPECT_EQ(ozv_strtod("1e-600", nullptr), 0.0);
    EXPECT_EQ(ozv_strtod("-2.5e-1", nullptr), -0.25);
    // Only the first 18 digits count; the rest shift the exponent.
    EXPECT_EQ(ozv_strtod("1234567890123456789012345", nullptr), ozv_strtod("123456789012345678e7", nullptr));
    EXPECT_EQ(ozv_strtod("inf", nullptr), 0.0);
}

TEST(Numbers, Ip4Reader)
{
    uint32_t addr = 0;
    int32_t port = 0;
    ASSERT_EQ(ozv_parse_ip4(&addr, &port, "1.2.3.4:8080"), 1);
    const uint8_t expected[4] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(&addr, expected, 4), 0);
    EXPECT_EQ(port, 8080);
    ASSERT_EQ(ozv_parse_ip4(&addr, &port, "1.2.3.4"), 1);
    EXPECT_EQ(port, -1);
    ASSERT_EQ(ozv_parse_ip4(&addr, nullptr, "1..2.3"), 1);
    const uint8_t zero[4] = {1, 0, 2, 3};
    EXPECT_EQ(std::memcmp(&addr, zero, 4), 0);
    for (const char* bad : {"1.2.3", "1.2.3.256", "1.2.3.4:65536", "1.2.3.4x", "1.2.3.-1"})
    {
        uint32_t untouched = 0xABCDEF01u;
        EXPECT_EQ(ozv_parse_ip4(&untouched, nullptr, bad), 0) << bad;
        EXPECT_EQ(untouched, 0xABCDEF01u) << bad;
    }
}

int CompareInts(const void* a, const void* b)
{
    int x = *static_cast<const int*>(a);
    int y = *static_cast<const int*>(b);
    return (x > y) - (x < y);
}

int CountingCompare(void* context, const void* a, const void* b)
{
    ++*static_cast<int*>(context);
    return CompareInts(a, b);
}

TEST(Sort, OrdersAndCountsComparisons)
{
    int three[] = {3, 1, 2};
    ozv_qsort(three, 3, sizeof(int), CompareInts);
    EXPECT_EQ(three[0], 1);
    EXPECT_EQ(three[1], 2);
    EXPECT_EQ(three[2], 3);

    std::vector<int> equal(50, 7);
    int comparisons = 0;
    ozv_qsort_r(equal.data(), equal.size(), sizeof(int), CountingCompare, &comparisons);
    EXPECT_EQ(comparisons, 49);

    std::vector<int> values(5000);
    uint32_t state = 12345;
    for (int& v : values)
    {
        state = state * 1103515245u + 12345u;
        v = static_cast<int>(state >> 16) % 1000;
    }
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    std::vector<int> selection = values;
    ozv_qsort(values.data(), values.size(), sizeof(int), CompareInts);
    EXPECT_EQ(values, expected);
    selection.resize(300);
    std::vector<int> selected_expected = selection;
    std::sort(selected_expected.begin(), selected_expected.end());
    ozv_selection_sort(selection.data(), selection.size(), sizeof(int), CompareInts);
    EXPECT_EQ(selection, selected_expected);
}

TEST(Sort, AlreadyOrderedInputKeepsTheStackShallow)
{
    // Ordered input is the quicksort's worst case for time (each partition splits off one
    // element); recursing only into the smaller part keeps the depth constant.
    std::vector<int> sorted(20000);
    std::iota(sorted.begin(), sorted.end(), 0);
    ozv_qsort(sorted.data(), sorted.size(), sizeof(int), CompareInts);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

} // namespace
