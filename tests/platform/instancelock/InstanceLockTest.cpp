#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class InstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sv_instancelock_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + m_folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string m_folder;
};

// Exit code of a child that tries the lock: the state's number.
int StateInChild(const std::string& folder, const char* name)
{
    const pid_t child = fork();
    if (child == 0)
    {
        platform::InstanceLock lock(folder, name);
        _exit(static_cast<int>(lock.GetState()));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(InstanceLockTest, ASecondHolderIsRefusedWhileTheFirstRuns)
{
    {
        platform::InstanceLock first(m_folder, "Strikevale 2015 Boot");
        ASSERT_EQ(first.GetState(), platform::InstanceLock::State::Created);
        EXPECT_EQ(first.GetPath(), m_folder + "/Strikevale 2015 Boot.lock");

        EXPECT_EQ(StateInChild(m_folder, "Strikevale 2015 Boot"),
                  static_cast<int>(platform::InstanceLock::State::AlreadyRunning));
        platform::InstanceLock second(m_folder, "Strikevale 2015 Boot");
        EXPECT_EQ(second.GetState(), platform::InstanceLock::State::AlreadyRunning);
        // Another name is another instance.
        EXPECT_EQ(StateInChild(m_folder, "Other Boot"),
                  static_cast<int>(platform::InstanceLock::State::Created));
    }
    // Once the holder is gone the next start gets it, and the file stays.
    EXPECT_EQ(StateInChild(m_folder, "Strikevale 2015 Boot"),
              static_cast<int>(platform::InstanceLock::State::Created));
}

TEST_F(InstanceLockTest, AHolderThatDiesLeavesNoStaleLock)
{
    const pid_t child = fork();
    if (child == 0)
    {
        platform::InstanceLock lock(m_folder, "Strikevale 2015 Boot");
        std::abort(); // no destructor runs
    }
    int status = 0;
    waitpid(child, &status, 0);
    platform::InstanceLock next(m_folder, "Strikevale 2015 Boot");
    EXPECT_EQ(next.GetState(), platform::InstanceLock::State::Created);
}

TEST_F(InstanceLockTest, UnusableFolderOrPlantedLinkFails)
{
    platform::InstanceLock missing(m_folder + "/no/such/folder", "Strikevale 2015 Boot");
    EXPECT_EQ(missing.GetState(), platform::InstanceLock::State::Failed);

    const std::string target = m_folder + "/target";
    ASSERT_EQ(symlink(target.c_str(), (m_folder + "/Planted.lock").c_str()), 0);
    platform::InstanceLock planted(m_folder, "Planted");
    EXPECT_EQ(planted.GetState(), platform::InstanceLock::State::Failed);
    struct stat info;
    EXPECT_NE(stat(target.c_str(), &info), 0); // the link was not followed

    platform::InstanceLock slashes(m_folder, "a/b");
    EXPECT_EQ(slashes.GetState(), platform::InstanceLock::State::Created);
    EXPECT_EQ(slashes.GetPath(), m_folder + "/a_b.lock");
}

TEST(InstanceLockFolder, RuntimeFolderComesFromTheEnvironmentWhenAbsolute)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string keep = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/1234/", 1);
    EXPECT_EQ(platform::InstanceLock::RuntimeFolder(), "/run/user/1234");
    setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(platform::InstanceLock::RuntimeFolder(), "/tmp");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::InstanceLock::RuntimeFolder(), "/tmp");
    if (saved != nullptr)
        setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}
} // namespace
