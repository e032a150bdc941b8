// The crypt file system through the vfs: stored files keep names and lengths with every byte
// enciphered by its position, random access and gaps, appends, seeks past the end, and the
// directory operations that pass straight through.
#include "tests/sdk/win_lib/ozv2/vfs/VfsTestSupport.h"

#include "sdk/win_lib/ozv2/ozv-arcfour.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using vfstest::Fresh;
using vfstest::GetHost;
using vfstest::GetVfs;
using vfstest::List;
using vfstest::PutHost;
using vfstest::PutVfs;
using vfstest::Vfs;

constexpr uint64_t kMasks[2] = {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull};
constexpr uint64_t kAddends[2] = {0x1111111111111111ull, 0x2222222222222222ull};

// A crypt mount at /<name> over the folder /<name>-c.
struct Mount
{
    std::string point;
    std::string root;
    int32_t desc = 0;

    explicit Mount(const std::string& name)
    {
        ozv_cryptfs_set_key(kMasks, kAddends);
        vfstest::UseDriver(ozv_filesys_cryptfs);
        root = Fresh(name + "-c");
        point = "/" + name;
        desc = ozv_fs_mount(point.c_str(), root.c_str(), "cryptfs", nullptr);
    }

    ~Mount() { ozv_fs_umount(point.c_str()); }

    std::string operator()(const std::string& path) const { return point + path; }
    std::string Stored(const std::string& path) const { return root + path; }
};

// The keystream byte at offset o, from the chunk key of its chunk.
uint8_t KeyByte(uint64_t o)
{
    uint64_t c = 32 * (o / 512) + (o % 512) / 32;
    uint64_t p = ((c + 1) ^ kMasks[0]) + kAddends[0];
    uint64_t q = (~c ^ kMasks[1]) + kAddends[1];
    uint8_t key[16];
    const uint32_t words[4] = {static_cast<uint32_t>(p >> 32), static_cast<uint32_t>(q >> 32),
                               static_cast<uint32_t>(p), static_cast<uint32_t>(q)};
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            key[w * 4 + b] = static_cast<uint8_t>(words[w] >> (24 - 8 * b));
    ozv_arc4 state;
    ozv_arc4_init(&state, key, sizeof key);
    uint8_t stream[32] = {};
    ozv_arc4_crypt(&state, stream, stream, sizeof stream);
    return stream[o % 32];
}

std::string Pattern(std::size_t n, int seed)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed) * 13) % 251);
    return s;
}

TEST(CryptFs, StoredFilesKeepNameAndLengthWithEveryByteEnciphered)
{
    Mount m("cfa");
    ASSERT_GT(m.desc, 0);
    std::string plain = Pattern(1100, 1);
    ASSERT_EQ(PutVfs(m("/f"), plain), 0);
    std::string stored = GetHost(m.Stored("/f"));
    ASSERT_EQ(stored.size(), plain.size());
    EXPECT_NE(stored.substr(0, 100), plain.substr(0, 100));
    // Each stored byte is the plain one XORed with its position's keystream: chunk 0 and 1 around
    // offset 30, chunk 32 at offset 512, chunk 47 at offset 1000.
    for (uint64_t o : {0ull, 30ull, 31ull, 32ull, 39ull, 511ull, 512ull, 1000ull, 1099ull})
        EXPECT_EQ(static_cast<uint8_t>(stored[o]), static_cast<uint8_t>(plain[o]) ^ KeyByte(o)) << o;
    EXPECT_EQ(GetVfs(m("/f")), plain);

    // Ten bytes at offset 30 cross into the next chunk.
    int32_t fd = ozv_fs_open_r(m("/f").c_str());
    ASSERT_GT(fd, 0);
    ASSERT_EQ(ozv_fs_lseek64(fd, 30, 0), 30);
    char ten[10];
    ASSERT_EQ(ozv_fs_read(fd, ten, 10), 10);
    EXPECT_EQ(std::string(ten, 10), plain.substr(30, 10));
    ozv_fs_close(fd);

    // Nothing is checked: an altered stored byte reads back as a different plain byte.
    stored[600] = static_cast<char>(stored[600] ^ 0x5A);
    PutHost(m.Stored("/f"), stored);
    std::string read = GetVfs(m("/f"));
    ASSERT_EQ(read.size(), plain.size());
    EXPECT_EQ(static_cast<uint8_t>(read[600]), static_cast<uint8_t>(plain[600]) ^ 0x5A);
    EXPECT_EQ(read.substr(0, 600), plain.substr(0, 600));
}

TEST(CryptFs, RandomAccessGapsAndVectors)
{
    Mount m("cfb");
    ASSERT_GT(m.desc, 0);
    // One byte at offset 1000 of an empty file: the bytes in front read as zeros.
    int32_t fd = ozv_fs_open(m("/gap").c_str(), OZV_O_RDWR | OZV_O_CREAT, 0644);
    ASSERT_GT(fd, 0);
    ASSERT_EQ(ozv_fs_lseek64(fd, 1000, 0), 1000);
    ASSERT_EQ(ozv_fs_write(fd, "x", 1), 1);
    ozv_fs_close(fd);
    EXPECT_EQ(GetHost(m.Stored("/gap")).size(), 1001u);
    EXPECT_EQ(GetVfs(m("/gap")), std::string(1000, '\0') + "x");

    // Scattered writes over several blocks, some of them vectors, against a plain model.
    std::string model = Pattern(3000, 2);
    ASSERT_EQ(PutVfs(m("/r"), model), 0);
    fd = ozv_fs_open(m("/r").c_str(), OZV_O_RDWR, 0);
    ASSERT_GT(fd, 0);
    struct Edit
    {
        int64_t at;
        std::size_t a, b;
    };
    for (const Edit& e : {Edit{5, 3, 0}, Edit{500, 20, 7}, Edit{1020, 700, 300}, Edit{2990, 5, 40}})
    {
        std::string first = Pattern(e.a, static_cast<int>(e.at) + 3);
        std::string second = Pattern(e.b, static_cast<int>(e.at) + 4);
        ozv_iovec iov[2] = {{first.data(), first.size()}, {second.data(), second.size()}};
        ASSERT_EQ(ozv_fs_lseek64(fd, e.at, 0), e.at);
        ASSERT_EQ(ozv_fs_writev(fd, iov, 2), static_cast<int32_t>(e.a + e.b));
        std::string both = first + second;
        if (model.size() < e.at + both.size())
            model.resize(e.at + both.size());
        model.replace(static_cast<std::size_t>(e.at), both.size(), both);
    }
    // A vector read across blocks from the middle.
    ASSERT_EQ(ozv_fs_lseek64(fd, 700, 0), 700);
    std::string a(300, '\0'), b(900, '\0');
    ozv_iovec iov[2] = {{a.data(), a.size()}, {b.data(), b.size()}};
    ASSERT_EQ(ozv_fs_readv(fd, iov, 2), 1200);
    EXPECT_EQ(a + b, model.substr(700, 1200));
    ozv_stat st;
    ASSERT_EQ(ozv_fs_fstat(fd, &st), 1);
    EXPECT_EQ(st.size, model.size());
    ozv_fs_close(fd);
    EXPECT_EQ(GetVfs(m("/r")), model);
}

TEST(CryptFs, AppendsSeeksAndAccessModes)
{
    Mount m("cfc");
    ASSERT_GT(m.desc, 0);
    ASSERT_EQ(PutVfs(m("/f"), "hello"), 0);
    int32_t fd = ozv_fs_open(m("/f").c_str(), OZV_O_WRONLY | OZV_O_APPEND, 0);
    ASSERT_GT(fd, 0);
    ASSERT_EQ(ozv_fs_lseek64(fd, 0, 0), 0);
    ASSERT_EQ(ozv_fs_write(fd, " world", 6), 6);
    char c;
    EXPECT_EQ(ozv_fs_read(fd, &c, 1), Vfs(0x09));
    ozv_fs_close(fd);
    EXPECT_EQ(GetVfs(m("/f")), "hello world");

    ASSERT_EQ(PutVfs(m("/five"), "12345"), 0);
    fd = ozv_fs_open_r(m("/five").c_str());
    ASSERT_GT(fd, 0);
    EXPECT_EQ(ozv_fs_lseek64(fd, 10, 2), 15);
    EXPECT_EQ(ozv_fs_read(fd, &c, 1), 0);
    EXPECT_LT(ozv_fs_lseek64(fd, -100, 1), 0);
    EXPECT_EQ(ozv_fs_lseek64(fd, 0, 1), 15);
    EXPECT_EQ(ozv_fs_write(fd, "x", 1), Vfs(0x09));
    ozv_fs_close(fd);

    // A stored file cut short behind the driver's back: the read cannot get its bytes.
    ASSERT_EQ(PutVfs(m("/cut"), Pattern(100, 5)), 0);
    fd = ozv_fs_open_r(m("/cut").c_str());
    ASSERT_GT(fd, 0);
    PutHost(m.Stored("/cut"), GetHost(m.Stored("/cut")).substr(0, 40));
    char buffer[100];
    EXPECT_EQ(ozv_fs_read(fd, buffer, 100), Vfs(0x05));
    ozv_fs_close(fd);
}

TEST(CryptFs, DirectoryOperationsPassThrough)
{
    Mount m("cfd");
    ASSERT_GT(m.desc, 0);
    ASSERT_EQ(ozv_fs_mkdir(m("/d").c_str(), 0755), 0);
    ASSERT_EQ(PutVfs(m("/d/a"), "aa"), 0);
    ASSERT_EQ(PutVfs(m("/d/b"), "bb"), 0);
    // The host directory below answers the listing, its "." and ".." included.
    const std::vector<std::string> listed{".", "..", "a", "b"};
    EXPECT_EQ(List(m("/d")), listed);
    EXPECT_EQ(List(m.Stored("/d")), listed);
    ASSERT_EQ(ozv_fs_move(m("/d/a").c_str(), m("/d/c").c_str(), 0), 0);
    EXPECT_EQ(GetVfs(m("/d/c")), "aa");
    ozv_stat st;
    ASSERT_EQ(ozv_fs_lstat(m("/d/c").c_str(), &st), 1);
    EXPECT_EQ(st.size, 2u);
    EXPECT_EQ(ozv_fs_rmdir(m("/d").c_str()) < 0, true);
    ASSERT_EQ(ozv_fs_unlink(m("/d/b").c_str()), 0);
    ASSERT_EQ(ozv_fs_unlink(m("/d/c").c_str()), 0);
    ASSERT_EQ(ozv_fs_rmdir(m("/d").c_str()), 0);
    EXPECT_EQ(List(m("")), (std::vector<std::string>{".", ".."}));
    EXPECT_LT(ozv_fs_opendir(m("/none").c_str()), 0);
    char outer[256] = {};
    ASSERT_EQ(PutVfs(m("/e"), "e"), 0);
    ASSERT_EQ(ozv_fs_convert_path(outer, m("/e").c_str()), 1);
    EXPECT_EQ(std::string(outer), m.Stored("/e"));
}

} // namespace
