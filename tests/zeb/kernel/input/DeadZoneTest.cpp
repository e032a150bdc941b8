#include "zeb/kernel/input/DeadZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hid = zeb::hid;

namespace
{
TEST(DeadZone, NormalizeAxis)
{
    const std::pair<std::uint32_t, float> cases[] = {
        {0, -1.0f},    {12288, -0.5f}, {24576, 0.0f}, {32768, 0.0f},
        {40959, 0.0f}, {40960, 0.0f},  {65535, 1.0f}, {70000, 1.0f}, // beyond the range: as 65535
    };
    for (const auto& [raw, expected] : cases)
        EXPECT_FLOAT_EQ(hid::NormalizeAxis(raw), expected) << raw;
}

TEST(DeadZone, ScaleDeadZone)
{
    EXPECT_FLOAT_EQ(hid::ScaleDeadZone(-0.5f, 0.25f, 0.99f), -0.33783785f);
    EXPECT_FLOAT_EQ(hid::ScaleDeadZone(0.5f, 0.25f, 0.99f), 0.33783785f);
    EXPECT_EQ(hid::ScaleDeadZone(0.2f, 0.25f, 0.99f), 0.0f);
    EXPECT_EQ(hid::ScaleDeadZone(-0.2f, 0.25f, 0.99f), -0.0f);
    EXPECT_EQ(hid::ScaleDeadZone(0.995f, 0.25f, 0.99f), 1.0f);
    EXPECT_EQ(hid::ScaleDeadZone(-3.0f, 0.25f, 0.99f), -1.0f);
    // A range without width is a step rather than a division by zero; a NaN reads as rest.
    EXPECT_EQ(hid::ScaleDeadZone(0.6f, 0.5f, 0.5f), 1.0f);
    EXPECT_EQ(hid::ScaleDeadZone(-0.6f, 0.5f, 0.4f), -1.0f);
    EXPECT_EQ(hid::ScaleDeadZone(0.4f, 0.5f, 0.5f), 0.0f);
    EXPECT_EQ(hid::ScaleDeadZone(std::numeric_limits<float>::quiet_NaN(), 0.25f, 0.99f), 0.0f);
}

TEST(DeadZone, RadialDeadZone)
{
    float x = 0.1f;
    float y = 0.1f;
    hid::ApplyRadialDeadZone(x, y, 0.25f, 0.99f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);

    x = 0.6f;
    y = 0.8f;
    hid::ApplyRadialDeadZone(x, y, 0.25f, 0.99f);
    EXPECT_NEAR(x, 0.6f, 1e-6f);
    EXPECT_NEAR(y, 0.8f, 1e-6f);
    EXPECT_NEAR(std::sqrt(x * x + y * y), 1.0f, 1e-6f);

    // Half-way through the ring keeps the direction and halves the length.
    x = -0.62f * 0.6f;
    y = 0.62f * 0.8f;
    hid::ApplyRadialDeadZone(x, y, 0.25f, 0.99f);
    EXPECT_NEAR(x, -0.5f * 0.6f, 1e-5f);
    EXPECT_NEAR(y, 0.5f * 0.8f, 1e-5f);

    x = std::numeric_limits<float>::quiet_NaN();
    y = 0.5f;
    hid::ApplyRadialDeadZone(x, y, 0.25f, 0.99f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST(DeadZone, StickSettings)
{
    hid::StickSettings s;
    hid::MakeStickSettings(s, true);
    EXPECT_EQ(s.innerLeft, 0.25f);
    EXPECT_EQ(s.innerRight, 0.25f);
    EXPECT_EQ(s.outerLeft, 0.99f);
    EXPECT_EQ(s.outerRight, 0.99f);
    EXPECT_EQ(s.triggerInner, 0.3f);
    EXPECT_EQ(s.triggerOuter, 0.99f);
    hid::MakeStickSettings(s, false);
    EXPECT_FLOAT_EQ(s.innerLeft, 0.23953979f);
    EXPECT_FLOAT_EQ(s.innerRight, 0.26517534f);
    EXPECT_EQ(s.outerLeft, 0.99f);
    EXPECT_EQ(s.triggerOuter, 0.99f);
}

TEST(DeadZone, AxisValues)
{
    EXPECT_EQ(hid::ToAxisValue(1.0f), 32767);
    EXPECT_EQ(hid::ToAxisValue(-1.0f), -32767);
    EXPECT_EQ(hid::ToAxisValue(-1.5f), -32768);
    EXPECT_EQ(hid::ToAxisValue(0.70710677f), 23169);
    EXPECT_EQ(hid::ToAxisValue(-0.00001f), 0);
    EXPECT_EQ(hid::ToAxisValue(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(hid::ToAxisValue(std::numeric_limits<float>::infinity()), 32767);
}
} // namespace
