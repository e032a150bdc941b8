#include <gtest/gtest.h>

#include <cstdint>

// The file and wire serialisers assume these widths.
TEST(BuildSanity, TypeWidthsOfThe64BitTarget)
{
    EXPECT_EQ(sizeof(void*), 8u);
    EXPECT_EQ(sizeof(long), 8u);
    EXPECT_EQ(sizeof(wchar_t), 4u);
    EXPECT_EQ(sizeof(char16_t), 2u);
}
