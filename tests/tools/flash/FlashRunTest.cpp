// The command line: the datatool's flash-movie and flash-dump commands and the headless runner on
// the sample movie that the build compiles into the data root.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct CommandRun
{
    int status = -1;
    std::string out;
};

CommandRun Execute(const std::string& command)
{
    CommandRun run;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

const std::string kBin = std::string(SV_BUILD_DIR) + "/bin/";
const std::string kSample = std::string(SV_BUILD_DIR) + "/Data/flash/sample_menu.2lt";

TEST(FlashRunTest, SampleMovieRunsForThreeFrames)
{
    ASSERT_TRUE(std::filesystem::exists(kSample));
    CommandRun run = Execute(kBin + "flashrun --frames 3 " + kSample);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("movie sample_menu stage 640x480 rate 30 frames 2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("frame 3\n  draw init_frame\n  draw set_priority 0\n  draw finish_frame\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("clip _level0 id=0x20000000 depth=0 frame=1/2"), std::string::npos) << run.out;
}

TEST(FlashRunTest, BadArgumentsAndBadMoviesFail)
{
    EXPECT_EQ(Execute(kBin + "flashrun").status, 2);
    EXPECT_EQ(Execute(kBin + "flashrun --frames x " + kSample).status, 2);
    EXPECT_EQ(Execute(kBin + "flashrun /nonexistent/movie.2lt").status, 1);
    EXPECT_EQ(Execute(kBin + "flashrun " + std::string(SV_SOURCE_DIR) + "/data/flash/sample_menu.txt").status, 1);
}

TEST(FlashRunTest, DatatoolCompilesAndDumps)
{
    std::string dir = ::testing::TempDir() + "flash-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::string source = std::string(SV_SOURCE_DIR) + "/data/flash/sample_menu.txt";
    EXPECT_EQ(Execute(kBin + "sv_datatool flash-movie " + source + " " + dir + "/be.2lt --big-endian " + dir +
                      "/be.info --scramble")
                  .status,
              0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/be.info"));
    CommandRun dump = Execute(kBin + "sv_datatool flash-dump " + kSample);
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.out.find("TL2_DEFINE_SPRITE (121)"), std::string::npos);
    EXPECT_NE(dump.out.find("label \"intro\" frame 0"), std::string::npos);
    std::filesystem::remove_all(dir);
}
} // namespace
