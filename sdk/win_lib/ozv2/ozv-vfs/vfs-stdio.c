/* The standard-stream file system: a nameless driver record, its mount point and the three files
   "in", "out" and "err" on the fixed descriptors 0x180000 to 0x180002, all outside the pools. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

static struct
{
    vfs_filesys fs;
    vfs_mountpoint mp;
    vfs_file files[3];
    uint8_t booted;
} g;

static const char* const kNames[3] = {"in", "out", "err"};

int32_t vfs_stdio_boot(void)
{
    int32_t r = vfs_filesys_init_fixed(&g.fs, &vfs_filesys_stdio);
    if (r < 0)
        ozv_log_fatal("vfs", "cannot initialize stdio-filesys: err=%08x", (uint32_t)r);
    if ((r = vfs_mountpoint_init_fixed(&g.mp, &g.fs)) < 0)
        ozv_log_fatal("vfs", "cannot initialize stdio-mountpoint: err=%08x", (uint32_t)r);
    for (int i = 0; i < 3; ++i)
        if ((r = vfs_file_open_fixed(OZV_DESC_STDIN + i, &g.files[i], &g.mp, kNames[i])) < 0)
            ozv_log_fatal("vfs", "cannot initialize std%s: err=%08x", kNames[i], (uint32_t)r);
    g.booted = 1;
    return 0;
}

void vfs_stdio_shutdown(void)
{
    if (!g.booted)
        return;
    g.booted = 0;
    for (int i = 2; i >= 0; --i)
        ozv_desc_free(OZV_DESC_STDIN + i);
    vfs_mountpoint_fini_fixed(&g.mp);
    g.fs.ops.finish(g.fs.work);
    ozv_gheap_free(g.fs.work);
    g.fs.work = NULL;
}
