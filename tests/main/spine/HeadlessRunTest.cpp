// Runs the game executable itself without a display or sound card for a few frames.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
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

// Runs the game in a fresh folder of its own (download folder, settings, instance lock) for 30
// frames; its log goes to "log.txt" there. With `shaderPack`, the folder's data root holds a
// shader pack file, which changes nothing while no renderer is built.
struct GameRun
{
    int exitCode = -2;
    std::string log;
    bool madeDownloadFolder = false;
};

GameRun RunGame(bool shaderPack)
{
    GameRun run;
    const std::string executable = std::string(SV_BUILD_DIR) + "/bin/strikevale";
    if (::access(executable.c_str(), X_OK) != 0)
    {
        ADD_FAILURE() << "no executable at " << executable;
        return run;
    }
    char folderTemplate[] = "/tmp/strikevale-headless-XXXXXX";
    if (::mkdtemp(folderTemplate) == nullptr)
    {
        ADD_FAILURE() << "no temporary folder";
        return run;
    }
    const std::string folder = folderTemplate;
    if (shaderPack)
    {
        const std::string packFolder = folder + "/Data/cpk_dat/common/render/shader_bin";
        EXPECT_EQ(std::system(("mkdir -p '" + packFolder + "'").c_str()), 0);
        std::ofstream(packFolder + "/spack.bin", std::ios::binary) << "pack";
        std::ofstream(packFolder + "/spack_low.bin", std::ios::binary) << "pack";
    }
    // The compiled scripts (the start-up script, class scripts) sit beside the data root.
    EXPECT_EQ(::symlink((std::string(SV_BUILD_DIR) + "/Zeb").c_str(), (folder + "/Zeb").c_str()), 0);
    const std::string logPath = folder + "/log.txt";

    const pid_t child = ::fork();
    if (child < 0)
    {
        ADD_FAILURE() << "fork failed";
        return run;
    }
    if (child == 0)
    {
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log < 0 || ::dup2(log, 2) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(120);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        ::setenv("STRIKEVALE_QUIT_AFTER_FRAMES", "30", 1);
        ::execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        ::_exit(121);
    }
    run.exitCode = RunAndWait(child, std::chrono::seconds(60));
    std::ifstream logFile(logPath);
    std::stringstream text;
    text << logFile.rdbuf();
    run.log = text.str();
    run.madeDownloadFolder = ::access((folder + "/download").c_str(), F_OK) == 0;
    (void)std::system(("rm -rf '" + folder + "'").c_str());
    return run;
}

TEST(HeadlessRun, WithoutARendererStartUpStagesEveryRowAndTheGameExitsWithZero)
{
    for (const bool shaderPack : {false, true})
    {
        SCOPED_TRACE(shaderPack ? "with a shader pack file" : "without data");
        const GameRun run = RunGame(shaderPack);
        EXPECT_EQ(run.exitCode, 0) << run.log;
        EXPECT_TRUE(run.madeDownloadFolder);
        EXPECT_NE(run.log.find("start-up goes on without a shader pack"), std::string::npos) << run.log;
        // The rows after "render" are staged.
        EXPECT_NE(run.log.find("movies are skipped"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("no match-mode listener"), std::string::npos) << run.log;
        // The core module starts the object model, the start-up script makes the application with its
        // game and two scenes, their actors update every tick, and the model ends in reverse at quit.
        const std::size_t started = run.log.find("ZebCore: the object model started");
        const std::size_t script = run.log.find("Start-up script Zeb/Scripts/Startup.lua ran: 2");
        const std::size_t updated = run.log.find("CoreFramework: application \"Strikevale\" updated ");
        const std::size_t cleared = run.log.find("ZebCore: entity classes cleared");
        const std::size_t ended = run.log.find("ZebCore: the object model ended");
        ASSERT_NE(ended, std::string::npos) << run.log;
        EXPECT_LT(run.log.find("ZebCore: asynchronous I/O thread"),
                  run.log.find("ZebCore: script state created"));
        EXPECT_LT(started, script);
        EXPECT_LT(script, updated);
        EXPECT_LT(updated, cleared);
        EXPECT_LT(cleared, run.log.find("ZebCore: script state destroyed, asynchronous I/O thread stopped"));
        EXPECT_EQ(run.log.find("updated 0 times"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("1 games, 2 scenes"), std::string::npos) << run.log;
    }
}
TEST(HeadlessRun, AMissingDataRootIsReportedAndTheGameStillExitsWithZero)
{
    const GameRun run = RunGame(false);
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("the data root \"./Data/\" is missing"), std::string::npos) << run.log;
}
} // namespace
