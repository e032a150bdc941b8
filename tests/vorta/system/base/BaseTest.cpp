#include "vorta/system/base/Base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace base = vorta::base;

TEST(BaseLibrary, PowerByRepeatedSquaring)
{
    struct Case
    {
        float x;
        std::int32_t n;
        float expected;
    };
    const Case cases[] = {
        {2.0f, -2, 0.25f},
        {3.0f, 0, 1.0f},
        {0.0f, 0, 1.0f},
        {2.0f, 10, 1024.0f},
        {-2.0f, 3, -8.0f},
        {-2.0f, 4, 16.0f},
        {1.5f, 2, 2.25f},
        {10.0f, -1, 0.1f},
        {2.0f, 127, std::ldexp(1.0f, 127)},
        {2.0f, -126, std::ldexp(1.0f, -126)},
        {1.0f, std::numeric_limits<std::int32_t>::min(), 1.0f}, // the most negative n does not overflow
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(base::Power(c.x, c.n), c.expected) << c.x << "^" << c.n;
    EXPECT_TRUE(std::isinf(base::Power(2.0f, 200)));
    EXPECT_TRUE(std::isinf(base::Power(0.0f, -1)));
}

TEST(BaseLibrary, ProcessorCounts)
{
    EXPECT_EQ(base::CountAffinityProcessors(0xF), 4);
    EXPECT_EQ(base::CountAffinityProcessors(0x5), 2);
    EXPECT_EQ(base::CountAffinityProcessors(0), 1);
    EXPECT_EQ(base::CountAffinityProcessors(~0ull), 64);
    EXPECT_EQ(base::CountAffinityProcessors(1ull << 63), 1);

    const std::int32_t processors = base::GetProcessorCount();
    const std::int32_t cores = base::GetProcessorCoreCount();
    EXPECT_GE(processors, 1);
    EXPECT_LE(processors, 64);
    EXPECT_GE(cores, 1);
    // Cores never outnumber the machine's logical processors.
    EXPECT_LE(static_cast<unsigned>(cores), std::max(1u, std::thread::hardware_concurrency()));
}
