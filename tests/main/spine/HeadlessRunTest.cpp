// Runs the game executable itself without a display or sound card for a few frames.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// The exit status of the child, or -1 when it had to be killed after `limit`.
int RunAndWait(pid_t child, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(HeadlessRun, TheGameRunsAFewFramesAndExitsWithZero)
{
    const std::string executable = std::string(SV_BUILD_DIR) + "/bin/strikevale";
    ASSERT_EQ(::access(executable.c_str(), X_OK), 0) << executable;

    char folder[] = "/tmp/strikevale-headless-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // A folder of its own for the download folder, the settings and the instance lock.
        if (::chdir(folder) != 0)
            ::_exit(120);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_DATA_HOME", folder, 1);
        ::setenv("XDG_RUNTIME_DIR", folder, 1);
        ::setenv("STRIKEVALE_QUIT_AFTER_FRAMES", "30", 1);
        ::execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        ::_exit(121);
    }
    EXPECT_EQ(RunAndWait(child, std::chrono::seconds(60)), 0);
    EXPECT_EQ(::access((std::string(folder) + "/download").c_str(), F_OK), 0)
        << "the status stage made no download folder";

    const std::string cleanup = std::string("rm -rf '") + folder + "'";
    (void)std::system(cleanup.c_str());
}
} // namespace
