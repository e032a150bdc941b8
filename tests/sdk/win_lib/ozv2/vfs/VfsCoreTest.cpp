// The virtual file system's core: path canonicalisation, mount points and links with longest-prefix
// resolution, driver registration, file and directory operations, the block cache, the standard
// streams, mount tables, removal and copying, memory files, and the host file driver.
#include "tests/sdk/win_lib/ozv2/vfs/VfsTestSupport.h"

#include "sdk/win_lib/ozv2/ozv-property.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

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

std::string Normal(const std::string& path, int mode = 0, int32_t size = 256)
{
    char out[300] = {};
    int32_t r = ozv_fs_normalize_path(path.c_str(), out, size, mode);
    return r < 0 ? "error " + std::to_string(r) : std::string(out);
}

TEST(VfsPaths, CanonicalForms)
{
    EXPECT_EQ(Normal("/a/./b//c/../d"), "/a/b/d");
    EXPECT_EQ(Normal("/.."), "/");
    EXPECT_EQ(Normal(""), "/");
    EXPECT_EQ(Normal("/a/...x/..y/.z"), "/a/...x/..y/.z");
    EXPECT_EQ(Normal("relative/x"), "/relative/x");
    EXPECT_EQ(Normal("/a\\b"), "error " + std::to_string(Vfs(0x16)));
    EXPECT_EQ(Normal("/a*"), "error " + std::to_string(Vfs(0x16)));
    std::string deep;
    for (int i = 0; i < 64; ++i)
        deep += "/c";
    EXPECT_EQ(Normal(deep), deep);
    EXPECT_EQ(Normal(deep + "/c"), "error " + std::to_string(Vfs(0x24)));
    // 255 characters at most, the terminator making 256.
    EXPECT_EQ(Normal("/" + std::string(254, 'n')), "/" + std::string(254, 'n'));
    EXPECT_EQ(Normal("/" + std::string(255, 'n')), "error " + std::to_string(Vfs(0x24)));
    EXPECT_EQ(Normal("/a/b/c", 1), "c");
    EXPECT_EQ(Normal("/a/b/c", 2), "/a/b");
    EXPECT_EQ(Normal("/a", 1), "/");
    EXPECT_EQ(Normal("/a", 2), "/");
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(Normal("/a/b/c", mode, 6), "error " + std::to_string(Vfs(0x24)));
    EXPECT_EQ(Normal("/a", 3), "error " + std::to_string(Vfs(0x16)));
    EXPECT_EQ(ozv_fs_mount(("/" + std::string(127, 'm')).c_str(), "x", "link", nullptr), Vfs(0x24));
}

TEST(VfsMounts, LongestPrefixAndLinks)
{
    std::string data = Fresh("data-host");
    ASSERT_GT(ozv_fs_mount("/data", Host(data).c_str(), "fs", "posix=0"), 0);
    EXPECT_EQ(PutVfs("/data/x", "in data"), 0);
    EXPECT_EQ(GetHost(data + "/x"), "in data");
    EXPECT_EQ(PutVfs("/database", "in root"), 0);
    EXPECT_EQ(GetHost("/database"), "in root");
    EXPECT_EQ(PutVfs("/data", "the mount itself"), Vfs(0x15));
    // A second mount at the same place, and unmounting while a file is open.
    EXPECT_EQ(ozv_fs_mount("/data", Host(data).c_str(), "fs", nullptr), Vfs(0x11));
    int32_t fd = ozv_fs_open_r("/data/x");
    EXPECT_EQ(ozv_fs_umount("/data"), Vfs(0x10));
    ozv_fs_close(fd);

    // Links: /l to /data/sub, and a chain of links within and beyond the budget of four.
    ASSERT_EQ(ozv_fs_makedir("/data/sub", 0755), 0);
    EXPECT_EQ(PutVfs("/data/sub/f", "linked"), 0);
    ASSERT_GT(ozv_fs_mount("/l", "/data/sub", "link", nullptr), 0);
    EXPECT_EQ(GetVfs("/l/f"), "linked");
    ASSERT_GT(ozv_fs_mount("/l1", "/l", "link", nullptr), 0);
    ASSERT_GT(ozv_fs_mount("/l2", "/l1", "link", nullptr), 0);
    ASSERT_GT(ozv_fs_mount("/l3", "/l2", "link", nullptr), 0);
    EXPECT_EQ(GetVfs("/l3/f"), "linked");
    ASSERT_GT(ozv_fs_mount("/l4", "/l3", "link", nullptr), 0);
    int32_t r;
    GetVfs("/l4/f", &r);
    EXPECT_EQ(r, Vfs(0x28));
    for (const char* m : {"/l4", "/l3", "/l2", "/l1", "/l"})
        EXPECT_EQ(ozv_fs_umount(m), 0) << m;
    EXPECT_EQ(ozv_fs_umount("/data"), 0);
    EXPECT_EQ(ozv_fs_umount("/data"), Vfs(0x13));
    EXPECT_EQ(ozv_fs_mount("/x", ".", "nosuchfs", nullptr), Vfs(0x13));
    EXPECT_EQ(ozv_fs_mount(nullptr, ".", "fs", nullptr), Vfs(0x16));
    EXPECT_EQ(ozv_fs_mount("/x", ".", "", nullptr), Vfs(0x16));
}

TEST(VfsMounts, PathsCannotClimbOutOfAMount)
{
    std::string inner = Fresh("jail/inside");
    PutHost("/jail/secret", "outside the mount");
    ASSERT_GT(ozv_fs_mount("/box", Host(inner).c_str(), "fs", "posix=0"), 0);
    int32_t r;
    EXPECT_EQ(GetVfs("/box/../jail/secret"), "outside the mount");
    // ".." is resolved in the virtual tree: from inside /box it can only reach /box itself.
    EXPECT_EQ(GetVfs("/box/../../../secret", &r), "<" + std::to_string(Vfs(2)) + ">");
    EXPECT_EQ(PutVfs("/box/../../box/ok", "stays inside"), 0);
    EXPECT_EQ(GetHost("/jail/inside/ok"), "stays inside");
    EXPECT_EQ(Normal("/box/../../.."), "/");
    EXPECT_EQ(ozv_fs_umount("/box"), 0);
}

const ozv_filesys_ops* HostOps()
{
    return ozv_filesys_host.ops;
}

int32_t FailingInit(void*)
{
    return static_cast<int32_t>(0x80070005);
}

TEST(VfsDrivers, RegistrationChecksAndUses)
{
    LogCapture::Get().Clear();
    ozv_filesys bad = ozv_filesys_host;
    bad.name = "sixteen-chars-nm";
    EXPECT_EQ(ozv_fs_addfs(&bad), Vfs(0x16));
    EXPECT_TRUE(LogCapture::Get().Contains("addfs: too long filesys name"));
    bad.name = "x";
    bad.magic = 1;
    EXPECT_EQ(ozv_fs_addfs(&bad), Vfs(0x16));
    EXPECT_TRUE(LogCapture::Get().Contains("addfs: invalid MAGIC"));
    ozv_filesys_ops holes = *HostOps();
    holes.rmdir = nullptr;
    bad = ozv_filesys_host;
    bad.name = "holes";
    bad.ops = &holes;
    EXPECT_EQ(ozv_fs_addfs(&bad), Vfs(0x16));
    EXPECT_TRUE(LogCapture::Get().Contains("addfs: filesys->ops.rmdir==(nil)") ||
                LogCapture::Get().Contains("addfs: filesys->ops.rmdir==0x"));
    EXPECT_EQ(ozv_fs_addfs(&ozv_filesys_host), Vfs(0x11));

    // A driver whose init fails leaves nothing behind.
    ozv_filesys_ops failing = *HostOps();
    failing.init = FailingInit;
    ozv_filesys second = ozv_filesys_host;
    second.name = "second";
    second.ops = &failing;
    EXPECT_EQ(ozv_fs_addfs(&second), static_cast<int32_t>(0x80070005));
    second.ops = HostOps();
    int32_t desc = ozv_fs_addfs(&second);
    ASSERT_GT(desc, 0);
    std::string a = Fresh("drv-a"), b = Fresh("drv-b");
    ASSERT_GT(ozv_fs_mount("/on-second", Host(b).c_str(), "second", "posix=0"), 0);
    EXPECT_EQ(ozv_fs_delfs("second"), Vfs(0x10));
    // A move between two drivers is refused; within one it reaches the driver.
    EXPECT_EQ(PutVfs("/drv-a/f", "x"), 0);
    EXPECT_EQ(ozv_fs_move("/drv-a/f", "/on-second/f", 0), Vfs(0x12));
    EXPECT_EQ(ozv_fs_move("/drv-a/f", "/drv-a/g", 0), 0);
    EXPECT_EQ(ozv_fs_umount("/on-second"), 0);
    EXPECT_EQ(ozv_fs_delfs("second"), 0);
    EXPECT_EQ(ozv_fs_delfs("second"), Vfs(0x13));
    EXPECT_EQ(ozv_fs_delfs(""), Vfs(0x16));
}

TEST(VfsFiles, OperationsAndChecks)
{
    std::string dir = Fresh("files");
    EXPECT_EQ(PutVfs(dir + "/a.txt", "hello"), 0);
    int32_t fd = ozv_fs_open((dir + "/a.txt").c_str(), OZV_O_RDWR, 0644);
    ASSERT_GT(fd, 0);
    EXPECT_EQ(ozv_fs_lseek(fd, 0, 2), 5);
    EXPECT_EQ(ozv_fs_write(fd, " world", 6), 6);
    EXPECT_EQ(ozv_fs_lseek(fd, 0, 7), Vfs(0x16));
    EXPECT_EQ(ozv_fs_lseek64(fd, -1, 0), static_cast<int64_t>(static_cast<int32_t>(Vfs(0x16))));
    ozv_stat st;
    EXPECT_EQ(ozv_fs_fstat(fd, &st), 1);
    EXPECT_EQ(st.size, 11u);
    EXPECT_EQ(st.type, OZV_STAT_REGULAR);
    EXPECT_EQ(ozv_fs_fflush(fd), 0);
    EXPECT_EQ(ozv_fs_close(fd), 0);
    EXPECT_EQ(ozv_fs_close(fd), Vfs(9));
    EXPECT_EQ(ozv_fs_read(fd, &st, 1), Vfs(9));
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_fs_read(0x12345, &st, 1), Vfs(9));
    EXPECT_TRUE(LogCapture::Get().Contains("read: desc 00012345 != OZV_DTYPE_FS"));
    EXPECT_EQ(ozv_fs_read(fd, nullptr, 1), Vfs(0x16));
    EXPECT_EQ(GetVfs(dir + "/a.txt"), "hello world");

    // Scatter and gather.
    fd = ozv_fs_open((dir + "/v.bin").c_str(), 0x33, 0644);
    char p1[] = "abc", p2[] = "defgh";
    ozv_iovec out[2] = {{p1, 3}, {p2, 5}};
    EXPECT_EQ(ozv_fs_writev(fd, out, 2), 8);
    ozv_fs_lseek(fd, 0, 0);
    char q1[4] = {}, q2[10] = {};
    ozv_iovec in[2] = {{q1, 4}, {q2, 10}};
    EXPECT_EQ(ozv_fs_readv(fd, in, 2), 8);
    EXPECT_EQ(std::string(q1, 4) + q2, "abcdefgh");
    EXPECT_EQ(ozv_fs_readv(fd, in, -1), Vfs(0x16));
    ozv_fs_close(fd);

    // Create, truncate and exclusive rules of the host driver.
    int32_t r;
    EXPECT_EQ(ozv_fs_open((dir + "/missing").c_str(), OZV_O_RDONLY | OZV_O_CREAT, 0644), Vfs(2));
    EXPECT_EQ(ozv_fs_open((dir + "/missing").c_str(), OZV_O_WRONLY | OZV_O_TRUNC, 0644), Vfs(2));
    EXPECT_EQ(ozv_fs_open((dir + "/a.txt").c_str(), 0x92, 0644), Vfs(0x11));
    EXPECT_EQ(PutVfs(dir + "/a.txt", "xy", 0x42), 0);
    EXPECT_EQ(GetVfs(dir + "/a.txt", &r), "hello worldxy");
    EXPECT_EQ(ozv_fs_open(dir.c_str(), OZV_O_RDONLY, 0644), Vfs(0x15));

    // Directories and paths.
    EXPECT_EQ(ozv_fs_makedir((dir + "/x/y/z").c_str(), 0755), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Host(dir + "/x/y/z")));
    EXPECT_EQ(ozv_fs_mkdir((dir + "/x").c_str(), 0755), Vfs(0x11));
    EXPECT_EQ(ozv_fs_lstat((dir + "/x").c_str(), &st), 1);
    EXPECT_EQ(st.type, OZV_STAT_DIRECTORY);
    EXPECT_EQ(ozv_fs_lstat((dir + "/none").c_str(), &st), 0);
    EXPECT_EQ(List(dir), (std::vector<std::string>{".", "..", "a.txt", "v.bin", "x"}));
    EXPECT_EQ(ozv_fs_opendir((dir + "/a.txt").c_str()), Vfs(0x14));
    EXPECT_EQ(ozv_fs_rmdir((dir + "/x").c_str()), Vfs(0x27));
    EXPECT_EQ(ozv_fs_unlink((dir + "/v.bin").c_str()), 0);
    EXPECT_EQ(ozv_fs_unlink((dir + "/v.bin").c_str()), Vfs(2));
    EXPECT_EQ(ozv_fs_move((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str(), 0), 0);
    PutHost(dir + "/c.txt", "c");
    EXPECT_EQ(ozv_fs_move((dir + "/b.txt").c_str(), (dir + "/c.txt").c_str(), 0), Vfs(0x11));
    char host[256];
    EXPECT_EQ(ozv_fs_convert_path(host, (dir + "/c.txt").c_str()), 1);
    EXPECT_EQ(std::filesystem::path(host), Host(dir + "/c.txt"));
}

TEST(VfsFiles, StrictNamesRefuseAnotherSpelling)
{
    std::string dir = Fresh("strict");
    PutHost(dir + "/save.bin", "s");
    // The root is mounted with posix=1.
    EXPECT_EQ(ozv_fs_open((dir + "/Save.bin").c_str(), OZV_O_RDONLY, 0644), Vfs(0x7C));
    EXPECT_EQ(GetVfs(dir + "/save.bin"), "s");
    ASSERT_GT(ozv_fs_mount("/loose", Host(dir).c_str(), "fs", "posix=0,vf=0"), 0);
    EXPECT_EQ(ozv_fs_open("/loose/Save.bin", OZV_O_RDONLY, 0644), Vfs(2));
    EXPECT_EQ(ozv_fs_mount("/bad", Host(dir).c_str(), "fs", "posix=maybe"), Vfs(0x16));
    EXPECT_EQ(ozv_fs_umount("/loose"), 0);
}

TEST(VfsErrors, HostErrorTranslation)
{
    EXPECT_EQ(Vfs(static_cast<uint32_t>(ozv_error_from_system(-2))), Vfs(2));
    EXPECT_EQ(ozv_error_from_system(-5), 0xD);
    EXPECT_EQ(ozv_error_from_system(-183), 0x11);
    EXPECT_EQ(ozv_error_from_system(-9999), 0xFFF);
    EXPECT_EQ(ozv_error_from_system(0), 0xFFF);
    EXPECT_EQ(ozv_error_from_system(-10060), static_cast<int32_t>(0x8008006E));
    EXPECT_EQ(ozv_error_from_system(-10001), 0xFFF);
    EXPECT_EQ(ozv_error_from_system(-10100), static_cast<int32_t>(0x80080FFF));
    EXPECT_EQ(ozv_error_from_errno(2), Vfs(2));
    EXPECT_EQ(ozv_error_from_errno(0), Vfs(0xFFF));
}

// A driver over host files that asks for the block cache.
ozv_filesys CachedHost()
{
    ozv_filesys d = ozv_filesys_host;
    d.name = "cachedfs";
    d.pass_flags = 0x80F3;
    return d;
}

TEST(VfsBlockCache, ReadsThroughBlocks)
{
    static const ozv_filesys cached = CachedHost();
    ASSERT_GT(ozv_fs_addfs(&cached), 0);
    std::string dir = Fresh("cache");
    std::string data;
    for (int i = 0; i < 30000; ++i)
        data += static_cast<char>('a' + i % 23);
    PutHost(dir + "/big", data);
    PutHost(dir + "/small", data.substr(0, 10000));
    ASSERT_GT(ozv_fs_mount("/c", Host(dir).c_str(), "cachedfs", nullptr), 0);
    std::vector<char> buffer(30000);
    int32_t fd = ozv_fs_open_r("/c/small");
    EXPECT_EQ(ozv_fs_read(fd, buffer.data(), 20000), 10000);
    EXPECT_EQ(std::string(buffer.data(), 10000), data.substr(0, 10000));
    EXPECT_EQ(ozv_fs_read(fd, buffer.data(), 20000), 0);
    EXPECT_EQ(ozv_fs_lseek64(fd, -1, 2), 9999);
    EXPECT_EQ(ozv_fs_read(fd, buffer.data(), 5), 1);
    ozv_fs_close(fd);
    fd = ozv_fs_open_r("/c/big");
    struct Case
    {
        int64_t at;
        int32_t n;
    };
    for (Case c : {Case{8190, 5}, Case{100, 3 * 8192}, Case{0, 8192}, Case{8192, 100}, Case{29990, 100}})
    {
        ASSERT_EQ(ozv_fs_lseek64(fd, c.at, 0), c.at);
        int32_t want = static_cast<int32_t>(std::min<int64_t>(c.n, 30000 - c.at));
        ASSERT_EQ(ozv_fs_read(fd, buffer.data(), c.n), want) << c.at;
        EXPECT_EQ(std::string(buffer.data(), want), data.substr(c.at, want)) << c.at;
    }
    char p1[10], p2[10];
    ozv_iovec iov[2] = {{p1, 10}, {p2, 10}};
    ozv_fs_lseek64(fd, 29985, 0);
    EXPECT_EQ(ozv_fs_readv(fd, iov, 2), 15);
    EXPECT_EQ(std::string(p2, 5), data.substr(29995, 5));
    ozv_fs_close(fd);
    // An empty file: a seek before its start is refused and the position kept.
    PutHost(dir + "/empty", "");
    fd = ozv_fs_open_r("/c/empty");
    EXPECT_EQ(ozv_fs_lseek64(fd, -1, 2), static_cast<int64_t>(static_cast<int32_t>(Vfs(0x16))));
    EXPECT_EQ(ozv_fs_lseek64(fd, 0, 1), 0);
    ozv_fs_close(fd);
    EXPECT_EQ(ozv_fs_umount("/c"), 0);
    EXPECT_EQ(ozv_fs_delfs("cachedfs"), 0);
}

TEST(VfsStdio, StandardStreams)
{
    EXPECT_EQ(ozv_fs_write(0x180001, "", 0), 0);
    EXPECT_EQ(ozv_fs_lseek64(0x180001, 0, 0), static_cast<int64_t>(static_cast<int32_t>(Vfs(0x26))));
    EXPECT_EQ(ozv_fs_fflush(0x180002), 0);
}

TEST(VfsRemoveCopy, TreesAndFiles)
{
    std::string dir = Fresh("rm");
    PutHost(dir + "/one", "1");
    EXPECT_GE(ozv_fs_remove((dir + "/one").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(Host(dir + "/one")));
    PutHost(dir + "/t/a", "a");
    PutHost(dir + "/t/b", "b");
    PutHost(dir + "/t/d/e/f", "f");
    std::filesystem::create_directories(Host(dir + "/t/empty"));
    EXPECT_GE(ozv_fs_remove((dir + "/t").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(Host(dir + "/t")));
    // A mount point inside the tree stops the removal.
    PutHost(dir + "/m/keep", "k");
    std::string other = Fresh("rm-other");
    PutHost(other + "/x", "x");
    std::filesystem::create_directories(Host(dir + "/m/mnt"));
    ASSERT_GT(ozv_fs_mount((dir + "/m/mnt").c_str(), Host(other).c_str(), "fs", nullptr), 0);
    EXPECT_EQ(ozv_fs_remove((dir + "/m").c_str()), Vfs(0x12));
    EXPECT_EQ(GetHost(other + "/x"), "x");
    EXPECT_EQ(ozv_fs_umount((dir + "/m/mnt").c_str()), 0);
    EXPECT_EQ(ozv_fs_remove(nullptr), Vfs(0x16));

    std::string big(40000, 'q');
    PutHost(dir + "/src", big);
    PutHost(dir + "/dst", std::string(50000, 'z'));
    EXPECT_EQ(ozv_fs_copy((dir + "/src").c_str(), (dir + "/dst").c_str()), 40000);
    EXPECT_EQ(GetHost(dir + "/dst"), big);
    PutHost(dir + "/empty", "");
    EXPECT_EQ(ozv_fs_copy((dir + "/empty").c_str(), (dir + "/copy").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(Host(dir + "/copy")));
    EXPECT_EQ(ozv_fs_copy((dir + "/missing").c_str(), (dir + "/never").c_str()), Vfs(2));
    EXPECT_FALSE(std::filesystem::exists(Host(dir + "/never")));
    EXPECT_EQ(ozv_fs_copy(nullptr, "/x"), Vfs(0x16));
}

TEST(VfsMemfs, BuffersAsStreams)
{
    char data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    int32_t fd = ozv_memfs_open(data, 10);
    ASSERT_GT(fd, 0);
    char out[4];
    EXPECT_EQ(ozv_memfs_read(fd, out, 4), 4);
    EXPECT_EQ(ozv_memfs_read(fd, out, 4), 4);
    EXPECT_EQ(ozv_memfs_read(fd, out, 4), 2);
    EXPECT_EQ(ozv_memfs_read(fd, out, 4), 0);
    EXPECT_EQ(ozv_memfs_close(fd), 0);
    int32_t own = ozv_memfs_open(nullptr, 4);
    EXPECT_EQ(ozv_memfs_write(own, "abcdef", 6), 4);
    EXPECT_EQ(ozv_memfs_write(own, "x", 1), 0);
    ozv_memfs_close(own);
    int32_t empty = ozv_memfs_open(nullptr, 0);
    EXPECT_GT(empty, 0);
    EXPECT_EQ(ozv_memfs_read(empty, out, 1), 0);
    ozv_memfs_close(empty);
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_memfs_open(data, -1), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("open: bufsize < 0"));
    EXPECT_EQ(ozv_memfs_read(0x180000, out, 1), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("read: desc 00180000 != OZV_DTYPE_MEMFS"));
    // A property read and written through memory files.
    const char xml[] = "<cfg><n __type=\"u8\">7</n></cfg>";
    int32_t src = ozv_memfs_open(const_cast<char*>(xml), sizeof xml - 1);
    std::vector<uint64_t> memory(512);
    property* p = property_create(0x07, memory.data(), 4096);
    auto read = [](void* c, void* b, int32_t n) { return ozv_memfs_read(*static_cast<int32_t*>(c), b, n); };
    EXPECT_EQ(property_read(p, nullptr, read, &src), static_cast<int32_t>(sizeof xml - 1));
    ozv_memfs_close(src);
    property_set_flag(p, 0x100, 0);
    int32_t size = property_part_write(p, nullptr, nullptr, nullptr);
    int32_t dst = ozv_memfs_open(nullptr, size);
    auto write = [](void* c, const void* b, int32_t n) { return ozv_memfs_write(*static_cast<int32_t*>(c), b, n); };
    EXPECT_EQ(property_part_write(p, nullptr, write, &dst), size);
    ozv_memfs_close(dst);
}

TEST(VfsMountTables, SelectorsAndErrors)
{
    std::string a = Fresh("mt-a"), b = Fresh("mt-b"), c = Fresh("mt-c");
    std::vector<uint64_t> memory(4096);
    property* p = property_create(0x17, memory.data(), 32768);
    property_node* table = property_node_create(p, nullptr, PROPERTY_TYPE_VOID, "mounttable");
    struct Entry
    {
        const char* name;
        std::string src;
        const char* dst;
    };
    for (const Entry& e : {Entry{"boot", Host(a).string(), "/mta"}, Entry{"boot2", Host(b).string(), "/mtb"},
                           Entry{"reboot", Host(c).string(), "/mtc"}, Entry{nullptr, Host(c).string(), "/mtd"}})
    {
        property_node* v = property_node_create(nullptr, table, PROPERTY_TYPE_VOID, "vfs");
        property_node_create(nullptr, v, PROPERTY_TYPE_ATTR, "fstype@", "fs");
        property_node_create(nullptr, v, PROPERTY_TYPE_ATTR, "dst@", e.dst);
        property_node_create(nullptr, v, PROPERTY_TYPE_ATTR, "src@", e.src.c_str());
        if (e.name != nullptr)
            property_node_create(nullptr, v, PROPERTY_TYPE_ATTR, "name@", e.name);
    }
    int32_t t = ozv_fs_mounttable_open(nullptr, table);
    ASSERT_GT(t, 0);
    EXPECT_EQ(ozv_fs_mounttable_mount(t, "boot*"), 2);
    EXPECT_EQ(PutVfs("/mtb/f", "b"), 0);
    EXPECT_EQ(GetHost(b + "/f"), "b");
    EXPECT_EQ(ozv_fs_mounttable_mount(t, "boot"), Vfs(0x11));
    EXPECT_EQ(ozv_fs_mounttable_mount(t, ""), 1);
    EXPECT_EQ(ozv_fs_mounttable_mount(t, "All"), 1);
    EXPECT_EQ(ozv_fs_mounttable_umount(t, "nothing"), 0);
    EXPECT_EQ(ozv_fs_mounttable_umount(t, "reboot"), 1);
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_fs_mounttable_close(t), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("umount /mta"));
    EXPECT_TRUE(LogCapture::Get().Contains("umount /mtd"));
    EXPECT_EQ(ozv_fs_umount("/mta"), Vfs(0x13));

    // A "vfs" node without "dst" fails the open and names the node.
    property_node* broken = property_node_create(nullptr, table, PROPERTY_TYPE_VOID, "vfs");
    property_node_create(nullptr, broken, PROPERTY_TYPE_ATTR, "fstype@", "weird");
    property_node_create(nullptr, broken, PROPERTY_TYPE_ATTR, "src@", "x");
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_fs_mounttable_open(nullptr, table), static_cast<int32_t>(0x80072043));
    EXPECT_TRUE(LogCapture::Get().Contains("found error. path='/mounttable/vfs#4'"));
    property_node_create(nullptr, broken, PROPERTY_TYPE_ATTR, "dst@", "/weird");
    LogCapture::Get().Clear();
    t = ozv_fs_mounttable_open(nullptr, table);
    ASSERT_GT(t, 0);
    EXPECT_TRUE(LogCapture::Get().Contains("not supported fstype(weird)"));
    ozv_fs_mounttable_close(t);
    property_node* other = property_node_create(p, nullptr, PROPERTY_TYPE_VOID, "/mounttable/other");
    EXPECT_EQ(ozv_fs_mounttable_open(nullptr, other), static_cast<int32_t>(0x80072043));
    EXPECT_EQ(ozv_fs_mounttable_mount(0x180000, "all"), Vfs(9));
}

} // namespace
