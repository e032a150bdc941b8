// The NVRAM2 store through the vfs: the device folders and mirror folders its mount makes, the
// mirror and crypt stack it forwards to, its refused options, and the one-time migration of an
// old store.
#include "tests/sdk/win_lib/ozv2/vfs/FaultFs.h"
#include "tests/sdk/win_lib/ozv2/vfs/VfsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
using ozvtest::LogCapture;
using vfstest::Fresh;
using vfstest::GetHost;
using vfstest::GetVfs;
using vfstest::Host;
using vfstest::List;
using vfstest::PutHost;
using vfstest::PutVfs;
using vfstest::Vfs;

// The old store's driver stands in here as the host driver under the name "nvram" (its fsroot a
// host folder), so that the migration has a real store to list and copy.
const ozv_filesys kOldStore = {"nvram",
                               OZV_FILESYS_MAGIC,
                               ozv_filesys_host.ops,
                               ozv_filesys_host.filesys_worksize,
                               ozv_filesys_host.mountpoint_worksize,
                               ozv_filesys_host.filedesc_worksize,
                               ozv_filesys_host.pass_flags,
                               ozv_filesys_host.reject_flags};

void Register()
{
    for (const ozv_filesys* fs : {&ozv_filesys_mirrorfs, &ozv_filesys_cryptfs, &ozv_filesys_nvram2, &kOldStore})
        vfstest::UseDriver(*fs);
}

struct Store
{
    std::string point;
    int32_t desc = 0;

    Store(const std::string& point_, const std::string& root, const std::string& options)
        : point(point_)
    {
        Register();
        desc = ozv_fs_mount(point.c_str(), root.c_str(), "nvram2", options.c_str());
    }

    ~Store()
    {
        if (desc > 0)
        {
            EXPECT_EQ(ozv_fs_umount(point.c_str()), 0);
        }
    }

    std::string operator()(const std::string& path) const { return point + path; }
};

bool HostTreeHolds(const std::string& vpath, const std::string& needle)
{
    for (const auto& e : std::filesystem::recursive_directory_iterator(Host(vpath)))
    {
        std::string relative = e.path().lexically_relative(Host(vpath)).string();
        if (e.is_regular_file() && GetHost(vpath + "/" + relative).find(needle) != std::string::npos)
            return true;
    }
    return false;
}

std::size_t FilesBelow(const std::string& vpath)
{
    std::size_t n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Host(vpath)))
        n += e.is_regular_file() ? 1 : 0;
    return n;
}

TEST(Nvram2, TheMountBuildsTheStackAndStoresOnlyEncipheredCopies)
{
    std::string data = Fresh("nv2a-d");
    {
        Store s("/nv2a", data, "");
        ASSERT_GT(s.desc, 0);
        for (int j = 0; j < 4; ++j)
            EXPECT_TRUE(std::filesystem::is_directory(Host(data + "/_NVRAM_/" + std::to_string(j)))) << j;
        const std::string secret = "the secret save of the season";
        ASSERT_EQ(PutVfs(s("/save"), secret), 0);
        EXPECT_EQ(GetVfs(s("/save")), secret);
        EXPECT_EQ(List(s("")), std::vector<std::string>{"save"});
        // Four mirrors, each with the root listing and the file's copy, none of it readable.
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(FilesBelow(data + "/_NVRAM_/" + std::to_string(j)), 2u) << j;
        EXPECT_FALSE(HostTreeHolds(data, "secret"));

        int32_t fd = ozv_fs_open(s("/save").c_str(), OZV_O_RDWR, 0);
        ASSERT_GT(fd, 0);
        EXPECT_EQ(ozv_fs_lseek64(fd, 4, 0), 4);
        ASSERT_EQ(ozv_fs_write(fd, "SECRET", 6), 6);
        EXPECT_EQ(ozv_fs_fflush(fd), 0);
        ozv_stat st;
        ASSERT_EQ(ozv_fs_fstat(fd, &st), 1);
        EXPECT_EQ(st.size, secret.size());
        ozv_fs_close(fd);
        ASSERT_EQ(ozv_fs_mkdir(s("/dir").c_str(), 0755), 0);
        ASSERT_EQ(ozv_fs_move(s("/save").c_str(), s("/renamed").c_str(), 0), 0);
        EXPECT_EQ(List(s("")), (std::vector<std::string>{"dir", "renamed"}));
    }
    // A second mount over the same device finds what the first stored.
    Store again("/nv2a", data, "");
    ASSERT_GT(again.desc, 0);
    EXPECT_EQ(GetVfs(again("/renamed")), "the SECRET save of the season");
    ASSERT_EQ(ozv_fs_unlink(again("/renamed").c_str()), 0);
    ASSERT_EQ(ozv_fs_rmdir(again("/dir").c_str()), 0);
    EXPECT_TRUE(List(again("")).empty());
}

TEST(Nvram2, MirrorsSpreadOverTheDevicesInTurn)
{
    std::string data = Fresh("nv2b-d");
    std::string other = Fresh("nv2b-o");
    Store s("/nv2b", data, "nr_mirror=3,mirror_device=" + other);
    ASSERT_GT(s.desc, 0);
    for (const std::string& device : {data, other})
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(std::filesystem::is_directory(Host(device + "/_NVRAM_/" + std::to_string(j))));
    EXPECT_FALSE(std::filesystem::exists(Host(data + "/_NVRAM_/3")));
    ASSERT_EQ(PutVfs(s("/f"), "spread"), 0);
    // Mirrors 0 and 2 on the first device, 1 on the second.
    EXPECT_EQ(FilesBelow(data + "/_NVRAM_/0"), 2u);
    EXPECT_EQ(FilesBelow(data + "/_NVRAM_/1"), 0u);
    EXPECT_EQ(FilesBelow(data + "/_NVRAM_/2"), 2u);
    EXPECT_EQ(FilesBelow(other + "/_NVRAM_/1"), 2u);
    EXPECT_EQ(FilesBelow(other + "/_NVRAM_/0"), 0u);
    EXPECT_EQ(GetVfs(s("/f")), "spread");
}

TEST(Nvram2, RefusedOptionsAndASingleMirror)
{
    std::string data = Fresh("nv2c-d");
    for (const char* options : {"nr_mirror=0", "nr_mirror=5", "unknown=1"})
    {
        Store bad("/nv2c", data, options);
        EXPECT_EQ(bad.desc, Vfs(0x16)) << options;
    }
    Store too_long("/nv2c", "/" + std::string(250, 'x'), "");
    EXPECT_EQ(too_long.desc, Vfs(0x16));

    Store one("/nv2c", data, "nr_mirror=1");
    ASSERT_GT(one.desc, 0);
    int32_t fd = ozv_fs_open(one("/f").c_str(), 0x32, 0644);
    ASSERT_GT(fd, 0);
    ASSERT_EQ(ozv_fs_write(fd, "abc", 3), 3);
    // The data are written, but no other mirror took a copy.
    EXPECT_EQ(ozv_fs_fflush(fd), Vfs(0x05));
    ozv_fs_close(fd);
    EXPECT_EQ(GetVfs(one("/f")), "abc");
}

TEST(Nvram2, AnOldStoreIsCopiedInOnce)
{
    std::string data = Fresh("nv2d-d");
    std::string old = Fresh("nv2d-old");
    PutHost(old + "/settings", "old settings");
    PutHost(old + "/profile", "old profile");
    const std::string old_host = Host(old).string();
    LogCapture::Get().Clear();
    {
        Store s("/nv2d", data, "old_nvram_path=" + old_host);
        ASSERT_GT(s.desc, 0);
        EXPECT_TRUE(LogCapture::Get().Contains("detect old NVRAM " + old_host + ", copy to /nv2d"));
        EXPECT_TRUE(LogCapture::Get().Contains("[ OK ] settings"));
        EXPECT_EQ(GetVfs(s("/settings")), "old settings");
        EXPECT_EQ(GetVfs(s("/profile")), "old profile");
        EXPECT_EQ(List(s("")), (std::vector<std::string>{"_TRANSPORTED_", "profile", "settings"}));
        ASSERT_EQ(PutVfs(s("/settings"), "new settings"), 0);
    }
    // The marker stops a second copy over what the store holds now.
    LogCapture::Get().Clear();
    Store again("/nv2d", data, "old_nvram_path=" + old_host);
    ASSERT_GT(again.desc, 0);
    EXPECT_TRUE(LogCapture::Get().Contains("old NVRAM " + old_host + " has already copied to /nv2d"));
    EXPECT_EQ(GetVfs(again("/settings")), "new settings");

    // An old store that cannot be mounted is said once and never looked at again.
    std::string fresh = Fresh("nv2e-d");
    LogCapture::Get().Clear();
    Store missing("/nv2e", fresh, "old_nvram_path=" + old_host + ",old_nvram_option=\"posix=notabool\"");
    ASSERT_GT(missing.desc, 0);
    EXPECT_TRUE(LogCapture::Get().Contains("cannot detect old NVRAM " + old_host));
    EXPECT_EQ(List(missing("")), std::vector<std::string>{"_TRANSPORTED_"});
}

TEST(Nvram2, AStoreCutAtAnyWriteStepOpensToTheLastWholeState)
{
    // The device folder lies on the fault-injecting driver, so every change the whole stack makes
    // below the store can be the last one before the process dies.
    vfstest::FaultFs::Register();
    std::string device = Fresh("nv2f-d");
    ozv_fs_umount("/nv2f-dev");
    ASSERT_GT(ozv_fs_mount("/nv2f-dev", Host(device).c_str(), "faultfs", nullptr), 0);
    auto store = std::make_unique<Store>("/nv2f", "/nv2f-dev", "nr_mirror=2");
    ASSERT_GT(store->desc, 0);
    const std::string old_text = "settings, first edition", new_text = "settings, second and longer edition";
    ASSERT_EQ(PutVfs((*store)("/cfg"), old_text), 0);
    vfstest::FaultFs::AtEveryStep(
        [&] {
            store.reset();
            store = std::make_unique<Store>("/nv2f", "/nv2f-dev", "nr_mirror=2");
            return store->desc;
        },
        [&](auto cut_from_here) {
            ASSERT_EQ(PutVfs((*store)("/cfg"), old_text, OZV_O_RDWR), 0);
            cut_from_here();
            PutVfs((*store)("/cfg"), new_text, OZV_O_RDWR);
        },
        [&](bool finished) {
            std::string seen = GetVfs((*store)("/cfg"));
            if (finished)
            {
                EXPECT_EQ(seen, new_text);
            }
            else
            {
                EXPECT_TRUE(seen == old_text || seen == new_text) << seen;
            }
        });
    store.reset();
    EXPECT_EQ(ozv_fs_umount("/nv2f-dev"), 0);
}

} // namespace
