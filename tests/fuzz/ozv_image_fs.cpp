// An image file of the image file system, as a whole: the header, the MD5-checked file tree and
// the file contents. The input is stored as an image beside a copy of the sample super image,
// mounted, walked and every file read through the vfs; a bad image is refused with a code, never
// a crash.
#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-fs.h"
#include "sdk/win_lib/ozv2/ozv-property.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::filesystem::path g_root;

void Walk(const std::string& dir, int depth)
{
    int32_t d = ozv_fs_opendir(dir.c_str());
    if (d <= 0)
        return;
    std::vector<std::string> names;
    for (const char* n = ozv_fs_readdir(d); n != nullptr; n = ozv_fs_readdir(d))
        names.emplace_back(n);
    ozv_fs_closedir(d);
    for (const std::string& name : names)
    {
        if (name == "." || name == "..")
            continue;
        std::string path = dir + "/" + name;
        ozv_stat st;
        if (ozv_fs_lstat(path.c_str(), &st) != 1)
            continue;
        if (st.type == OZV_STAT_DIRECTORY && depth < 16)
        {
            Walk(path, depth + 1);
            continue;
        }
        int32_t fd = ozv_fs_open_r(path.c_str());
        if (fd <= 0)
            continue;
        char buffer[4096];
        while (ozv_fs_read(fd, buffer, sizeof buffer) > 0)
        {
        }
        ozv_fs_close(fd);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/ozv-fuzz-image-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        std::abort();
    g_root = pattern;
    std::filesystem::copy_file(std::filesystem::path(SV_BUILD_DIR) / "Data/vfs/sample_super.img",
                               g_root / "sample_super.img");
    static std::vector<uint64_t> heap((64u << 20) / 8);
    static std::vector<uint64_t> tree_memory(8192);
    property* tree = property_create(0x17, tree_memory.data(), static_cast<uint32_t>(tree_memory.size() * 8));
    property_node* config = property_node_create(tree, nullptr, PROPERTY_TYPE_VOID, "/config");
    property_node_create(nullptr, config, PROPERTY_TYPE_STR, "log/level", "disable");
    property_node_create(nullptr, config, PROPERTY_TYPE_BOOL, "log/file/enable", 0);
    property_node_create(nullptr, config, PROPERTY_TYPE_STR, "fs/root/device", g_root.c_str());
    if (ozv_boot(config, heap.data(), heap.size() * 8, nullptr, nullptr, nullptr) == 0)
        std::abort();
    std::atexit([] {
        ozv_shutdown();
        std::filesystem::remove_all(g_root);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(g_root / "sample.img", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    int32_t mp = ozv_fs_mount("/image", "/sample.img", "imagefs", nullptr);
    if (mp > 0)
    {
        Walk("/image", 0);
        if (ozv_fs_umount("/image") != 0)
            std::abort();
    }
    return 0;
}
