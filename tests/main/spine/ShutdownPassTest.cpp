#include "main/spine/Boot.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::int32_t g_flowEndAfter = 0;
std::int32_t g_flowPolls = 0;
std::vector<std::int32_t> g_askedOnPass;
std::int32_t g_steps = 0;

bool FlowEnded()
{
    return g_flowPolls++ >= g_flowEndAfter;
}
void AskStop()
{
    g_askedOnPass.push_back(g_steps);
}
void Step()
{
    ++g_steps;
}

TEST(ShutdownPasses, FileThreadsAreAskedToStopFromThe121stPassOn)
{
    struct Case
    {
        std::int32_t passes;
        std::size_t asks;
    };
    static constexpr Case kCases[] = {{0, 0}, {3, 0}, {120, 0}, {121, 1}, {124, 4}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.passes);
        g_flowEndAfter = c.passes;
        g_flowPolls = 0;
        g_steps = 0;
        g_askedOnPass.clear();
        EXPECT_EQ(main::RunShutdownPasses(FlowEnded, AskStop, Step), c.passes);
        EXPECT_EQ(g_steps, c.passes);
        ASSERT_EQ(g_askedOnPass.size(), c.asks);
        // Each ask comes before its pass's step: pass index 120 is the 121st pass.
        for (std::size_t i = 0; i < g_askedOnPass.size(); ++i)
            EXPECT_EQ(g_askedOnPass[i], 120 + static_cast<std::int32_t>(i));
    }
}
} // namespace
