#include "zeb/kernel/process/RunProcess.h"
#include "zeb/kernel/module/DebugTrace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Captured
{
    std::string out;
    std::string err;
    int outCalls = 0;
    int exitCalls = 0;
};
Captured* g_captured = nullptr;

std::int32_t OnOut(void* text)
{
    g_captured->out += static_cast<const char*>(text);
    ++g_captured->outCalls;
    return 0;
}
std::int32_t OnErr(void* text)
{
    g_captured->err += static_cast<const char*>(text);
    return 0;
}
std::int32_t OnExit(void* user)
{
    ++static_cast<Captured*>(user)->exitCalls;
    return 0;
}

class RunProcessTest : public ::testing::Test
{
protected:
    void SetUp() override { g_captured = &captured; }
    void TearDown() override { g_captured = nullptr; }
    Captured captured;
};
} // namespace

TEST_F(RunProcessTest, CapturesOutputErrorAndExitCode)
{
    const std::int32_t code = zeb::RunProcess("/bin/sh -c \"echo hello; echo oops 1>&2; exit 3\"",
                                              zeb::kRunProcessNoWindow | zeb::kRunProcessCaptureOutput |
                                                  zeb::kRunProcessCallExitCallback,
                                              OnOut, OnErr, OnExit, &captured);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(captured.out, "hello\n");
    EXPECT_EQ(captured.err, "oops\n");
    EXPECT_EQ(captured.exitCalls, 1);
}

TEST_F(RunProcessTest, EchoWithoutCaptureOrCallbacks)
{
    // Null callbacks are allowed; without flag 2 the exit callback is never called.
    EXPECT_EQ(zeb::RunProcess("/bin/echo \"quoted words\"", 0, nullptr, nullptr, OnExit, &captured), 0);
    EXPECT_EQ(captured.exitCalls, 0);
    EXPECT_EQ(zeb::RunProcess("echo found-on-path", zeb::kRunProcessCaptureOutput, OnOut, nullptr, nullptr,
                              nullptr),
              0);
    EXPECT_EQ(captured.out, "found-on-path\n");
}

void KeepTrace(const char* text, void* user)
{
    static_cast<std::vector<std::string>*>(user)->emplace_back(text);
}

TEST_F(RunProcessTest, MissingProgramGivesMinusOne)
{
    std::vector<std::string> traces;
    void* previousUser = nullptr;
    const zeb::DebugTraceSink previous = zeb::SetDebugTraceSink(KeepTrace, &traces, &previousUser);
    EXPECT_EQ(zeb::RunProcess("/nonexistent/tool-zz --flag",
                              zeb::kRunProcessCaptureOutput | zeb::kRunProcessCallExitCallback, OnOut, OnErr,
                              OnExit, &captured),
              -1);
    zeb::SetDebugTraceSink(previous, previousUser);
    EXPECT_EQ(captured.exitCalls, 0);
    // The failure is traced with the system's error number (in hexadecimal) and the command line.
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], "create new process failed : 2(/nonexistent/tool-zz --flag)\n");
    EXPECT_EQ(zeb::RunProcess("", 0, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(zeb::RunProcess(nullptr, 0, nullptr, nullptr, nullptr, nullptr), -1);
}

TEST_F(RunProcessTest, LargeOutputArrivesWhole)
{
    // 20,000 bytes written at once and the child gone before the next poll: everything still
    // arrives, split into pieces of at most 4,095 bytes.
    EXPECT_EQ(zeb::RunProcess("/bin/sh -c \"head -c 20000 /dev/zero | tr '\\0' x\"",
                              zeb::kRunProcessCaptureOutput, OnOut, OnErr, nullptr, nullptr),
              0);
    EXPECT_EQ(captured.out.size(), 20000u);
    EXPECT_EQ(captured.out.find_first_not_of('x'), std::string::npos);
    EXPECT_GE(captured.outCalls, 5);
}

namespace
{
std::mutex g_doneMutex;
std::condition_variable g_doneCv;
std::atomic<int> g_threadExitCalls{0};
std::int32_t OnThreadExit(void*)
{
    std::lock_guard<std::mutex> lock(g_doneMutex);
    ++g_threadExitCalls;
    g_doneCv.notify_all();
    return 0;
}
} // namespace

TEST(RunProcessThread, RunsOnItsOwnThreadAndCallsExit)
{
    EXPECT_EQ(zeb::RunProcess("/bin/sh -c \"exit 4\"",
                              zeb::kRunProcessOnNewThread | zeb::kRunProcessCallExitCallback, nullptr,
                              nullptr, OnThreadExit, nullptr),
              0);
    std::unique_lock<std::mutex> lock(g_doneMutex);
    EXPECT_TRUE(
        g_doneCv.wait_for(lock, std::chrono::seconds(5), [] { return g_threadExitCalls.load() == 1; }));
}
