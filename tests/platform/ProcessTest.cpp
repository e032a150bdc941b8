#include "platform/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using platform::process::Child;

TEST(ProcessSplitCommandLine, FollowsWindowsQuotingRules)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"ab\"c d\"e", {"abc de"}},
        {"a\\\\b", {"a\\\\b"}},        // backslashes not before a quote stay as they are
        {"a\\\"b", {"a\"b"}},          // \" is a literal quote
        {"\"a\\\\\" b", {"a\\", "b"}}, // \\" is one backslash and a closing quote
        {"\"a\"\"b\"", {"a\"b"}},      // a doubled quote inside quotes
        {"\"\"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::process::SplitCommandLine(c.line), c.args) << c.line;
    EXPECT_TRUE(platform::process::SplitCommandLine(nullptr).empty());
}

namespace
{
std::string ReadAll(int fd, Child& child)
{
    std::string text;
    char buffer[256];
    for (int spins = 0; spins < 5000; ++spins)
    {
        const bool ended = platform::process::Poll(child);
        std::size_t n;
        while ((n = platform::process::Read(fd, buffer, sizeof buffer)) != 0)
            text.append(buffer, n);
        if (ended)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return text;
}
} // namespace

TEST(ProcessSpawn, CapturesOutputAndExitCode)
{
    Child child;
    ASSERT_EQ(platform::process::Spawn({"/bin/sh", "-c", "echo out; echo err 1>&2; exit 7"}, true, child), 0);
    const std::string out = ReadAll(child.outFd, child);
    EXPECT_EQ(out, "out\n");
    std::string err;
    char buffer[64];
    std::size_t n;
    while ((n = platform::process::Read(child.errFd, buffer, sizeof buffer)) != 0)
        err.append(buffer, n);
    EXPECT_EQ(err, "err\n");
    platform::process::Close(child);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 7);
    EXPECT_EQ(child.outFd, -1);
}

TEST(ProcessSpawn, MissingProgramFailsWithNothingOpen)
{
    Child child;
    EXPECT_NE(platform::process::Spawn({"/nonexistent/program-zz"}, true, child), 0);
    EXPECT_EQ(child.pid, -1);
    EXPECT_EQ(child.outFd, -1);
    EXPECT_NE(platform::process::Spawn({"no-such-program-on-path-zz"}, false, child), 0);
    EXPECT_NE(platform::process::Spawn({}, false, child), 0);
}

TEST(ProcessSpawn, SignalledChildReportsShellStyleCode)
{
    Child child;
    ASSERT_EQ(platform::process::Spawn({"/bin/sh", "-c", "kill -9 $$"}, false, child), 0);
    platform::process::Close(child);
    EXPECT_EQ(child.exitCode, 128 + 9);
}

TEST(ProcessRead, InvalidDescriptorsReadNothing)
{
    char buffer[8];
    EXPECT_EQ(platform::process::Available(-1), 0u);
    EXPECT_EQ(platform::process::Read(-1, buffer, sizeof buffer), 0u);
}
