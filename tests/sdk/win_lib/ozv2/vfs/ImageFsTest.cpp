// The image filesystem over the compiled sample image (Data/vfs/sample.img with its super image),
// over copies of it with damaged bytes, and over small images made here for broken file trees.
#include "tests/sdk/win_lib/ozv2/vfs/VfsTestSupport.h"

#include "sdk/win_lib/ozv2/ozv-mdigest.h"
#include "sdk/win_lib/ozv2/ozv-property.h"

#include <gtest/gtest.h>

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
using vfstest::Vfs;

std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Compiled(const std::string& name)
{
    return ReadFile(std::filesystem::path(SV_BUILD_DIR) / "Data/vfs" / name);
}

// Puts the sample image and its super into a fresh folder: its vfs path.
std::string PlaceSample(const std::string& folder, const std::string& image, const std::string& super)
{
    std::string dir = Fresh(folder);
    PutHost(dir + "/sample.img", image);
    PutHost(dir + "/sample_super.img", super);
    return dir;
}

TEST(ImageFs, MountsTheSampleImage)
{
    std::string dir = PlaceSample("img", Compiled("sample.img"), Compiled("sample_super.img"));
    int32_t mp = ozv_fs_mount("/image", (dir + "/sample.img").c_str(), "imagefs", nullptr);
    ASSERT_GT(mp, 0);
    EXPECT_EQ(List("/image"), (std::vector<std::string>{"big.bin", "docs", "nested", "readme.txt"}));
    EXPECT_EQ(List("/image/docs"), (std::vector<std::string>{"1st place.txt", "notes.txt"}));
    EXPECT_EQ(GetVfs("/image/readme.txt"), ReadFile(std::filesystem::path(SV_SOURCE_DIR) / "data/vfs/files/readme.txt"));
    EXPECT_EQ(GetVfs("/image/docs/1st place.txt"), "first place\n");
    EXPECT_EQ(GetVfs("/image/nested/deep/file.txt"), "three levels down\n");
    EXPECT_EQ(GetVfs("/image/big.bin"), ReadFile(std::filesystem::path(SV_SOURCE_DIR) / "data/vfs/super_files/big.bin"));
    ozv_stat st;
    ASSERT_EQ(ozv_fs_lstat("/image/docs/notes.txt", &st), 1);
    EXPECT_EQ(st.mtime, 1700000060000);
    EXPECT_EQ(st.perm, 0444);
    EXPECT_EQ(st.type, OZV_STAT_REGULAR);
    ASSERT_EQ(ozv_fs_lstat("/image/docs", &st), 1);
    EXPECT_EQ(st.type, OZV_STAT_DIRECTORY);
    EXPECT_EQ(st.mtime, 1700000050000);
    ASSERT_EQ(ozv_fs_lstat("/image/nested", &st), 1);
    EXPECT_EQ(st.mtime, 1700000000000);
    EXPECT_EQ(ozv_fs_lstat("/image/none", &st), 0);
    EXPECT_EQ(ozv_fs_open("/image/readme.txt", OZV_O_RDWR, 0644), Vfs(1));
    EXPECT_EQ(ozv_fs_unlink("/image/readme.txt"), Vfs(0x26));
    EXPECT_EQ(ozv_fs_open_r("/image/docs"), Vfs(0x15));
    EXPECT_EQ(ozv_fs_open_r("/image/missing"), Vfs(2));
    EXPECT_EQ(ozv_fs_opendir("/image/readme.txt"), Vfs(0x14));

    // Reads at the end of a file and into several pieces.
    int32_t fd = ozv_fs_open_r("/image/big.bin");
    std::vector<char> buffer(100);
    ASSERT_EQ(ozv_fs_lseek(fd, -10, 2), 19990);
    EXPECT_EQ(ozv_fs_read(fd, buffer.data(), 100), 10);
    ozv_fs_lseek(fd, -6, 2);
    char a[4], b[4], c[4];
    ozv_iovec iov[3] = {{a, 4}, {b, 4}, {c, 4}};
    EXPECT_EQ(ozv_fs_readv(fd, iov, 3), 6);
    ozv_fs_close(fd);
    char host[256];
    EXPECT_EQ(ozv_fs_convert_path(host, "/image/readme.txt"), 1);
    EXPECT_EQ(std::filesystem::path(host), Host(dir + "/sample.img"));
    EXPECT_EQ(ozv_fs_umount("/image"), 0);
}

TEST(ImageFs, DamagedImagesAreRefused)
{
    const std::string image = Compiled("sample.img");
    const std::string super = Compiled("sample_super.img");
    struct Case
    {
        const char* what;
        std::string image;
        std::string super;
        const char* message;
    };
    std::string bad_flag = image;
    bad_flag[7] = '\xFF';
    std::string bad_magic = image;
    bad_magic[0] = 0;
    std::string bad_tree = image;
    bad_tree[60] ^= 0x40;
    std::string bad_super = super;
    bad_super[50] ^= 0x01;
    std::vector<Case> cases = {
        {"complement", bad_flag, super, "bad flag(0200/ffff)"},
        {"magic", bad_magic, super, "bad magic(00ad8f89/6cad8f89)"},
        {"short", image.substr(0, 12), super, "bad image size(c)"},
        {"tree byte", bad_tree, super, "broken filetree: missmatch fingerprint"},
        {"super tree", image, bad_super, "broken super: missmatch fingerprint"},
        {"super missing", image, "", "broken super: cannot open"},
    };
    for (const Case& c : cases)
    {
        std::string dir = PlaceSample("bad", c.image, c.super);
        if (c.super.empty())
            std::filesystem::remove(Host(dir + "/sample_super.img"));
        LogCapture::Get().Clear();
        EXPECT_LT(ozv_fs_mount("/bad", (dir + "/sample.img").c_str(), "imagefs", nullptr), 0) << c.what;
        EXPECT_TRUE(LogCapture::Get().Contains(c.message)) << c.what << "\n" << LogCapture::Get().Text();
        EXPECT_EQ(ozv_fs_umount("/bad"), Vfs(0x13)) << c.what;
    }
    EXPECT_TRUE(LogCapture::Get().Text().find("MD5(expetcted)") != std::string::npos ||
                LogCapture::Get().Contains("cannot open"));
}

extern "C" int32_t Collect(void* context, const void* data, int32_t size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    return size;
}

// A small image whose tree the test builds: entries are added by the callback.
template <typename Fill>
std::string MakeImage(Fill fill, const std::string& data)
{
    std::vector<uint64_t> memory(8192);
    property* p = property_create(0x1F, memory.data(), 65536);
    property_node* root = property_node_create(p, nullptr, PROPERTY_TYPE_VOID, "image");
    property_node* imgfs = property_node_create(nullptr, root, PROPERTY_TYPE_VOID, "imgfs");
    fill(root, imgfs);
    std::string tree;
    property_part_write(p, nullptr, Collect, &tree);
    while (tree.size() % 4 != 0)
        tree += '\0';
    uint32_t data_offset = 20 + static_cast<uint32_t>(tree.size());
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out += static_cast<char>(v >> s);
    };
    u32(0x6CAD8F89);
    u32(0x0000FFFF);
    u32(1000);
    u32(65536);
    u32(data_offset);
    return out + tree + data;
}

TEST(ImageFs, BrokenFileTrees)
{
    std::string dir = Fresh("trees");
    auto mount = [&](const std::string& name, const std::string& bytes) {
        PutHost(dir + "/" + name, bytes);
        return ozv_fs_mount(("/t-" + name).c_str(), (dir + "/" + name).c_str(), "imagefs", nullptr);
    };
    std::string ok = MakeImage(
        [](property_node*, property_node* imgfs) {
            int32_t v[2] = {0, 5};
            property_node* f = property_node_create(nullptr, imgfs, PROPERTY_TYPE_2S32, "f", v);
            property_node_create(nullptr, f, PROPERTY_TYPE_U8, "i", 8);
            property_node_create(nullptr, imgfs, PROPERTY_TYPE_STR, "odd", "x");
            property_node_create(nullptr, imgfs, PROPERTY_TYPE_VOID, "_Zbad");
            property_node_create(nullptr, imgfs, PROPERTY_TYPE_VOID, "good_Zend");
            property_node_create(nullptr, imgfs, PROPERTY_TYPE_VOID, "after");
        },
        "hello");
    ASSERT_GT(mount("ok.img", ok), 0);
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_fs_open_r("/t-ok.img/f"), Vfs(5));
    EXPECT_TRUE(LogCapture::Get().Contains("broken filetree: bad super index(8/8)"));
    EXPECT_EQ(ozv_fs_open_r("/t-ok.img/odd"), Vfs(5));
    EXPECT_TRUE(LogCapture::Get().Contains("broken filetree: bad entry type(0b)"));
    // A bad escape at the start skips the node; further on it ends the listing.
    EXPECT_EQ(List("/t-ok.img"), (std::vector<std::string>{"f", "odd"}));
    EXPECT_EQ(ozv_fs_umount("/t-ok.img"), 0);

    std::string nine = MakeImage(
        [](property_node* root, property_node*) {
            property_set_flag(property_node_get_desc(root), 0x10, 0);
            for (int i = 0; i < 9; ++i)
                property_node_create(nullptr, root, PROPERTY_TYPE_STR, "_super_", "nine.img");
        },
        "");
    LogCapture::Get().Clear();
    EXPECT_EQ(mount("nine.img", nine), Vfs(5));
    // Eight supers (the image itself each time, without an MD5) open; a ninth is refused.
    EXPECT_TRUE(LogCapture::Get().Contains("too many super"));
    std::string no_imgfs = MakeImage([](property_node* root, property_node* imgfs) { property_node_remove(imgfs); (void)root; }, "");
    LogCapture::Get().Clear();
    EXPECT_EQ(mount("none.img", no_imgfs), Vfs(5));
    EXPECT_TRUE(LogCapture::Get().Contains("broken filetree: no /imgfs"));
}

} // namespace
