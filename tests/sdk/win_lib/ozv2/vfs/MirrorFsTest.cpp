// The mirror file system through the vfs: mounts and their options, the stored copies with their
// self-checking headers, reads from the first good copy and repairs of the others, directory
// listings and their repairs, renames, and updates interrupted at every change they make.
#include "tests/sdk/win_lib/ozv2/vfs/FaultFs.h"
#include "tests/sdk/win_lib/ozv2/vfs/VfsTestSupport.h"

#include "sdk/win_lib/ozv2/ozv-mdigest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace
{
using ozvtest::LogCapture;
using vfstest::FaultFs;
using vfstest::Fresh;
using vfstest::GetHost;
using vfstest::GetVfs;
using vfstest::Host;
using vfstest::List;
using vfstest::PutHost;
using vfstest::PutVfs;
using vfstest::Vfs;

// The 40 hex digits of the SHA-1 of a path's 64-byte field.
std::string Key(const std::string& path)
{
    char field[64] = {};
    std::memcpy(field, path.data(), path.size());
    uint8_t digest[20];
    ozv_mdigest_calc(OZV_MDIGEST_SHA1, field, sizeof field, digest, sizeof digest);
    std::string hex;
    char two[3];
    for (uint8_t b : digest)
    {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

// The vfs path of a path's stored copy in a mirror directory.
std::string Copy(const std::string& mirror, const std::string& path)
{
    std::string key = Key(path);
    return mirror + "/" + key.substr(0, 2) + "/" + key;
}

// The temporary name beside it.
std::string Temporary(const std::string& mirror, const std::string& path)
{
    std::string key = Key(path);
    std::string name = key;
    int high = std::stoi(key.substr(0, 1), nullptr, 16);
    name[0] = static_cast<char>('G' + high);
    return mirror + "/" + key.substr(0, 2) + "/" + name;
}

uint32_t Be32(const std::string& s, std::size_t at)
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) | static_cast<uint8_t>(s[at + 3]);
}

// A mirror mount at /<name> over the mirror folder /<name>-m.
struct Mount
{
    std::string point;
    std::string root;
    int32_t desc = 0;

    Mount(const std::string& name, const std::string& options, const std::string& driver = "fs")
    {
        // The small boot of the tests adds only the image driver.
        vfstest::UseDriver(ozv_filesys_mirrorfs);
        root = Fresh(name + "-m");
        // The mirror directories exist before the mount; it makes only their bucket folders.
        for (const char* mirror : {"a", "b", "c", "d", "e"})
            std::filesystem::create_directories(Host(root + "/" + mirror));
        point = "/" + name;
        if (driver != "fs")
        {
            // The mirrors live on a mount of the given driver over the same host folder.
            std::string over = "/" + name + "-over";
            ozv_fs_umount(over.c_str());
            EXPECT_GT(ozv_fs_mount(over.c_str(), Host(root).c_str(), driver.c_str(), nullptr), 0);
            root = over;
        }
        desc = ozv_fs_mount(point.c_str(), root.c_str(), "mirrorfs", options.c_str());
    }

    int32_t Remount(const std::string& options)
    {
        ozv_fs_umount(point.c_str());
        desc = ozv_fs_mount(point.c_str(), root.c_str(), "mirrorfs", options.c_str());
        return desc;
    }

    ~Mount()
    {
        ozv_fs_umount(point.c_str());
        if (root.size() > 5 && root.compare(root.size() - 5, 5, "-over") == 0)
            ozv_fs_umount(root.c_str());
    }

    std::string operator()(const std::string& path) const { return point + path; }
};

TEST(MirrorFs, MountAddsTheMirrorsInOrderWithTheirBucketFolders)
{
    Mount m("mfa", "a,b");
    ASSERT_GT(m.desc, 0);
    for (const char* mirror : {"/a", "/b"})
    {
        EXPECT_TRUE(std::filesystem::is_directory(Host(m.root + mirror + "/00")));
        EXPECT_TRUE(std::filesystem::is_directory(Host(m.root + mirror + "/ff")));
        // The root listing is a stored copy of the empty directory "/".
        std::string root = GetHost(Copy(m.root + mirror, "/"));
        ASSERT_EQ(root.size(), 128u);
        EXPECT_EQ(Be32(root, 0), 0x491CA4A6u);
        EXPECT_EQ(root.substr(48, 2), std::string("/\0", 2));
    }
    EXPECT_TRUE(List(m("")).empty());

    ASSERT_EQ(PutVfs(m("/x"), "hello"), 0);
    char outer[256] = {};
    ASSERT_EQ(ozv_fs_convert_path(outer, m("/x").c_str()), 1);
    EXPECT_EQ(std::string(outer), Copy(m.root + "/a", "/x"));
    EXPECT_EQ(std::string(outer).size(), (m.root + "/a").size() + 44);

    // Mounting a second time over the same mirrors keeps what they hold.
    ASSERT_GT(m.Remount("a,b"), 0);
    EXPECT_EQ(GetVfs(m("/x")), "hello");
    EXPECT_EQ(List(m("")), std::vector<std::string>{"x"});
}

TEST(MirrorFs, RefusedOptionsFailTheMountWithTheirWarning)
{
    LogCapture::Get().Clear();
    Mount bad("mfb", "#bufsize=0,a");
    EXPECT_LT(bad.desc, 0);
    LogCapture::Get().WaitFor("mount: invalid buffer size 0");

    Mount five("mfc", "a,b,c,d,e");
    EXPECT_LT(five.desc, 0);
    LogCapture::Get().WaitFor("mount: cannot add mirror e");
    // A failed mount removes the bucket folders it made.
    EXPECT_FALSE(std::filesystem::exists(Host(five.root + "/a/00")));

    Mount long_path("mfd", std::string(70, 'p'));
    EXPECT_EQ(long_path.desc, static_cast<int32_t>(0x800A2402u));

    Mount good("mfe", "#bufsize=100,#log=0,#debug=1,a");
    ASSERT_GT(good.desc, 0);
    std::string big(1000, 'q');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(PutVfs(good("/big"), big), 0);
    EXPECT_EQ(GetVfs(good("/big")), big);
}

TEST(MirrorFs, CopiesCarryTheHeaderAndEveryMirrorGetsOne)
{
    Mount m("mff", "a,b");
    ASSERT_GT(m.desc, 0);
    ASSERT_EQ(PutVfs(m("/file"), "content of the file"), 0);
    for (const char* mirror : {"/a", "/b"})
    {
        std::string copy = GetHost(Copy(m.root + mirror, "/file"));
        ASSERT_EQ(copy.size(), 128u + 19u);
        EXPECT_EQ(Be32(copy, 0), 0x491CA4A6u);
        EXPECT_EQ(Be32(copy, 12), 19u);
        EXPECT_EQ(copy.substr(48, 6), std::string("/file\0", 6));
        EXPECT_EQ(copy.substr(128), "content of the file");
        // The root listing names the file.
        std::string root = GetHost(Copy(m.root + mirror, "/"));
        ASSERT_EQ(root.size(), 128u + 64u);
        EXPECT_EQ(root.substr(128, 6), std::string("/file\0", 6));
    }
    ozv_stat st;
    ASSERT_EQ(ozv_fs_lstat(m("/file").c_str(), &st), 1);
    EXPECT_EQ(st.type, OZV_STAT_REGULAR);
    EXPECT_EQ(st.size, 19u);
    EXPECT_EQ(st.perm, 0644);
    ASSERT_EQ(ozv_fs_mkdir(m("/dir").c_str(), 0755), 0);
    ASSERT_EQ(ozv_fs_lstat(m("/dir").c_str(), &st), 1);
    EXPECT_EQ(st.type, OZV_STAT_DIRECTORY);
    EXPECT_EQ(ozv_fs_lstat(m("/none").c_str(), &st), 0);
}

TEST(MirrorFs, AReadUsesTheFirstGoodCopyAndItsCloseRepairsTheOthers)
{
    Mount m("mfg", "a,b");
    ASSERT_GT(m.desc, 0);
    ASSERT_EQ(PutVfs(m("/f"), "0123456789"), 0);
    std::string good = GetHost(Copy(m.root + "/b", "/f"));
    std::string broken = good;
    broken[130] = 'X';
    PutHost(Copy(m.root + "/a", "/f"), broken);
    EXPECT_EQ(GetVfs(m("/f")), "0123456789");
    EXPECT_EQ(GetHost(Copy(m.root + "/a", "/f")), good);

    // A copy missing from the first mirror comes back the same way.
    std::filesystem::remove(Host(Copy(m.root + "/a", "/f")));
    EXPECT_EQ(GetVfs(m("/f")), "0123456789");
    EXPECT_EQ(GetHost(Copy(m.root + "/a", "/f")), good);
}

TEST(MirrorFs, WritingTheOnlyCopyBacksItUpFirst)
{
    Mount m("mfh", "a,b");
    ASSERT_GT(m.desc, 0);
    ASSERT_EQ(PutVfs(m("/f"), "old"), 0);
    // Only b holds a good copy: a write goes to b, which is backed up first.
    PutHost(Copy(m.root + "/a", "/f"), "junk");
    int32_t fd = ozv_fs_open(m("/f").c_str(), OZV_O_RDWR, 0);
    ASSERT_GT(fd, 0);
    EXPECT_EQ(GetHost(Temporary(m.root + "/b", "/f")), GetHost(Copy(m.root + "/b", "/f")));
    ASSERT_EQ(ozv_fs_write(fd, "new", 3), 3);
    ASSERT_EQ(ozv_fs_close(fd), 0);
    EXPECT_EQ(GetHost(Copy(m.root + "/a", "/f")).substr(128), "new");
    EXPECT_EQ(GetVfs(m("/f")), "new");
    // With both copies good the write makes no backup.
    std::filesystem::remove(Host(Temporary(m.root + "/b", "/f")));
    ASSERT_EQ(PutVfs(m("/f"), "newer", OZV_O_RDWR), 0);
    EXPECT_FALSE(std::filesystem::exists(Host(Temporary(m.root + "/a", "/f"))));
    EXPECT_FALSE(std::filesystem::exists(Host(Temporary(m.root + "/b", "/f"))));
}

TEST(MirrorFs, FlushReportsWhetherAnotherMirrorTookTheCopy)
{
    Mount one("mfi", "a");
    ASSERT_GT(one.desc, 0);
    int32_t fd = ozv_fs_open(one("/f").c_str(), 0x32, 0644);
    ASSERT_GT(fd, 0);
    ASSERT_EQ(ozv_fs_write(fd, "abc", 3), 3);
    EXPECT_EQ(ozv_fs_fflush(fd), Vfs(0x05));
    ozv_fs_close(fd);
    EXPECT_EQ(GetVfs(one("/f")), "abc");

    Mount two("mfj", "a,b");
    ASSERT_GT(two.desc, 0);
    fd = ozv_fs_open(two("/f").c_str(), 0x32, 0644);
    ASSERT_GT(fd, 0);
    ASSERT_EQ(ozv_fs_write(fd, "abc", 3), 3);
    EXPECT_EQ(ozv_fs_fflush(fd), 0);
    EXPECT_EQ(GetHost(Copy(two.root + "/b", "/f")).substr(128), "abc");
    ozv_fs_close(fd);
}

TEST(MirrorFs, DirectoriesAndTheirListings)
{
    Mount m("mfk", "a,b");
    ASSERT_GT(m.desc, 0);
    ASSERT_EQ(ozv_fs_mkdir(m("/d").c_str(), 0755), 0);
    EXPECT_EQ(ozv_fs_mkdir(m("/d").c_str(), 0755), Vfs(0x11));
    EXPECT_EQ(ozv_fs_mkdir(m("").c_str(), 0755), Vfs(0x11));
    // Twenty entries span three blocks of eight records.
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
    {
        std::string name = "n" + std::to_string(100 + i);
        names.push_back(name);
        ASSERT_EQ(PutVfs(m("/d/" + name), name), 0);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(List(m("/d")), names);
    EXPECT_EQ(GetHost(Copy(m.root + "/b", "/d/")).size(), 128u + 20u * 64u);
    EXPECT_EQ(ozv_fs_rmdir(m("/d").c_str()), Vfs(0x27));
    EXPECT_EQ(PutVfs(m("/d"), "x"), Vfs(0x15));
    EXPECT_EQ(ozv_fs_opendir(m("/d/n100").c_str()), Vfs(0x14));
    for (const std::string& name : names)
        ASSERT_EQ(ozv_fs_unlink(m("/d/" + name).c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(Host(Copy(m.root + "/a", "/d/n100"))));
    EXPECT_EQ(ozv_fs_unlink(m("/d/n100").c_str()), Vfs(0x02));
    EXPECT_TRUE(List(m("/d")).empty());
    EXPECT_EQ(ozv_fs_rmdir(m("/d").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(Host(Copy(m.root + "/a", "/d/"))));
    EXPECT_EQ(ozv_fs_rmdir(m("/d").c_str()), Vfs(0x02));
    EXPECT_EQ(ozv_fs_rmdir(m("").c_str()), Vfs(0x10));
    EXPECT_EQ(PutVfs(m("/" + std::string(63, 'l')), "x"), Vfs(0x24));
}

TEST(MirrorFs, RenamesWithinOneDirectory)
{
    Mount m("mfl", "a,b");
    ASSERT_GT(m.desc, 0);
    ASSERT_EQ(ozv_fs_mkdir(m("/a").c_str(), 0755), 0);
    ASSERT_EQ(ozv_fs_mkdir(m("/b").c_str(), 0755), 0);
    ASSERT_EQ(PutVfs(m("/a/x"), "x data"), 0);
    ASSERT_EQ(PutVfs(m("/a/y"), "y data"), 0);
    ASSERT_EQ(ozv_fs_mkdir(m("/a/d").c_str(), 0755), 0);
    EXPECT_EQ(ozv_fs_move(m("/a/x").c_str(), m("/b/x").c_str(), 1), Vfs(0x16));
    EXPECT_EQ(ozv_fs_move(m("/a/x").c_str(), m("/a/x").c_str(), 1), Vfs(0x16));
    EXPECT_EQ(ozv_fs_move(m("/a/x").c_str(), m("/a/d").c_str(), 1), Vfs(0x15));
    EXPECT_EQ(ozv_fs_move(m("/a/x").c_str(), m("/a/y").c_str(), 0), Vfs(0x11));
    EXPECT_EQ(ozv_fs_move(m("/a/q").c_str(), m("/a/r").c_str(), 0), Vfs(0x02));
    ASSERT_EQ(ozv_fs_move(m("/a/x").c_str(), m("/a/z").c_str(), 0), 0);
    EXPECT_EQ(GetVfs(m("/a/z")), "x data");
    ASSERT_EQ(ozv_fs_move(m("/a/z").c_str(), m("/a/y").c_str(), 1), 0);
    EXPECT_EQ(List(m("/a")), (std::vector<std::string>{"d", "y"}));
    EXPECT_EQ(GetVfs(m("/a/y")), "x data");
    for (const char* mirror : {"/a", "/b"})
    {
        EXPECT_FALSE(std::filesystem::exists(Host(Copy(m.root + mirror, "/a/x"))));
        EXPECT_FALSE(std::filesystem::exists(Host(Copy(m.root + mirror, "/a/z"))));
        EXPECT_EQ(GetHost(Copy(m.root + mirror, "/a/y")).substr(48, 5), std::string("/a/y\0", 5));
    }
}

TEST(MirrorFs, ListingsAndCopiesThatDisagreeAreRepaired)
{
    Mount m("mfm", "a,b");
    ASSERT_GT(m.desc, 0);
    LogCapture::Get().Clear();
    // Listed, but no copy anywhere: the entry goes.
    ASSERT_EQ(PutVfs(m("/gone"), "x"), 0);
    for (const char* mirror : {"/a", "/b"})
        std::filesystem::remove(Host(Copy(m.root + mirror, "/gone")));
    int32_t r = 0;
    GetVfs(m("/gone"), &r);
    EXPECT_EQ(r, Vfs(0x02));
    LogCapture::Get().WaitFor("open: entry /gone exists, but file does not exist. remove entry.");
    EXPECT_TRUE(List(m("")).empty());

    // A copy that no listing names: a plain open does not see it, a creating one truncates it.
    ASSERT_EQ(PutVfs(m("/stray"), "stray data"), 0);
    std::string copy = GetHost(Copy(m.root + "/a", "/stray"));
    ASSERT_EQ(ozv_fs_unlink(m("/stray").c_str()), 0);
    PutHost(Copy(m.root + "/a", "/stray"), copy);
    GetVfs(m("/stray"), &r);
    EXPECT_EQ(r, Vfs(0x02));
    EXPECT_TRUE(List(m("")).empty());
    int32_t fd = ozv_fs_open(m("/stray").c_str(), OZV_O_RDWR | OZV_O_CREAT | OZV_O_EXCL, 0644);
    ASSERT_GT(fd, 0);
    LogCapture::Get().WaitFor("open: entry /stray does not exist, but file exists. truncate file.");
    ozv_stat st;
    ASSERT_EQ(ozv_fs_fstat(fd, &st), 1);
    EXPECT_EQ(st.size, 0u);
    ozv_fs_close(fd);
    EXPECT_EQ(List(m("")), std::vector<std::string>{"stray"});

    // A listed directory whose listing is gone.
    ASSERT_EQ(ozv_fs_mkdir(m("/d").c_str(), 0755), 0);
    for (const char* mirror : {"/a", "/b"})
        std::filesystem::remove(Host(Copy(m.root + mirror, "/d/")));
    EXPECT_EQ(ozv_fs_opendir(m("/d").c_str()), Vfs(0x02));
    LogCapture::Get().WaitFor("opendir: entry /d/ exists, but file does not exist. remove entry.");
    EXPECT_EQ(List(m("")), std::vector<std::string>{"stray"});
    EXPECT_EQ(ozv_fs_mkdir(m("/e").c_str(), 0755), 0);
    for (const char* mirror : {"/a", "/b"})
        std::filesystem::remove(Host(Copy(m.root + mirror, "/e/")));
    EXPECT_EQ(ozv_fs_rmdir(m("/e").c_str()), Vfs(0x02));
    LogCapture::Get().WaitFor("rmdir: entry /e/ existed, but file does not exist.");
    EXPECT_EQ(List(m("")), std::vector<std::string>{"stray"});

    // A directory listing that no listing names.
    ASSERT_EQ(ozv_fs_mkdir(m("/f").c_str(), 0755), 0);
    std::string listing = GetHost(Copy(m.root + "/a", "/f/"));
    ASSERT_EQ(ozv_fs_rmdir(m("/f").c_str()), 0);
    PutHost(Copy(m.root + "/a", "/f/"), listing);
    ASSERT_EQ(ozv_fs_mkdir(m("/f").c_str(), 0755), 0);
    LogCapture::Get().WaitFor("mkdir: entry /f/ does not exist, but file exists. truncate file.");
}

TEST(MirrorFs, AnUpdateCutAtAnyChangeLeavesTheOldOrTheNewContent)
{
    FaultFs::Register();
    for (const char* options : {"a", "a,b"})
    {
        SCOPED_TRACE(options);
        Mount m(std::string("mfn") + (options[1] != '\0' ? "2" : "1"), options, "faultfs");
        ASSERT_GT(m.desc, 0);
        std::string old_text(300, 'o'), new_text(500, 'n');
        FaultFs::AtEveryStep([&] { return m.Remount(options); },
            [&](auto cut_from_here) {
                ASSERT_EQ(PutVfs(m("/f"), old_text), 0);
                cut_from_here();
                int32_t fd = ozv_fs_open(m("/f").c_str(), OZV_O_RDWR, 0);
                if (fd <= 0)
                    return;
                ozv_fs_write(fd, new_text.data(), 200);
                ozv_fs_write(fd, new_text.data() + 200, 300);
                ozv_fs_close(fd);
            },
            [&](bool finished) {
                std::string seen = GetVfs(m("/f"));
                if (finished)
                {
                    EXPECT_EQ(seen, new_text);
                }
                else
                {
                    EXPECT_TRUE(seen == old_text || seen == new_text) << seen.size();
                }
            });
    }
}

TEST(MirrorFs, CreationsAndRemovalsCutAtAnyChangeAreWholeOrAbsent)
{
    FaultFs::Register();
    for (const char* options : {"a", "a,b"})
    {
        SCOPED_TRACE(options);
        Mount m(std::string("mfo") + (options[1] != '\0' ? "2" : "1"), options, "faultfs");
        ASSERT_GT(m.desc, 0);
        ASSERT_EQ(PutVfs(m("/keep"), "kept"), 0);
        FaultFs::AtEveryStep([&] { return m.Remount(options); },
            [&](auto cut_from_here) {
                ozv_fs_unlink(m("/new").c_str());
                ozv_fs_rmdir(m("/dir").c_str());
                cut_from_here();
                PutVfs(m("/new"), "whole");
                ozv_fs_mkdir(m("/dir").c_str(), 0755);
            },
            [&](bool finished) {
                int32_t r = 0;
                std::string seen = GetVfs(m("/new"), &r);
                if (finished || r > 0)
                {
                    EXPECT_EQ(seen, "whole");
                }
                else
                {
                    EXPECT_EQ(r, Vfs(0x02));
                }
                std::vector<std::string> names = List(m(""));
                EXPECT_TRUE(std::find(names.begin(), names.end(), "keep") != names.end());
                EXPECT_EQ(GetVfs(m("/keep")), "kept");
                if (finished)
                {
                    EXPECT_EQ(names, (std::vector<std::string>{"dir", "keep", "new"}));
                }
            });
    }
}

} // namespace
