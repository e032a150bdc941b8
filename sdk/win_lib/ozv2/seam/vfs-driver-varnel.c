/* Stand-in for the lobby connection driver "varnel" (not built yet): the driver registers so that the boot's steps keep their order, and every mount
   is refused with "not implemented", said once in the log. */
#include "sdk/win_lib/ozv2/ozv-fs.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

static uint8_t g_said;

static int32_t varnel_mount(void* mp, const char* mntpoint, const char* fsroot, const char* options)
{
    (void)mp;
    (void)mntpoint;
    (void)fsroot;
    (void)options;
    if (!__atomic_exchange_n(&g_said, 1, __ATOMIC_ACQ_REL))
        ozv_log_info("vfs", "varnel: the lobby connection driver is not built; its mounts are refused");
    return OZV_RESULT(OZV_FAC_VFS, SC_NOSYS);
}

static const ozv_filesys_ops kVarnelOps = {
    ozv_fs_stub_zero_p,       ozv_fs_stub_none_p,       varnel_mount,
    ozv_fs_stub_none_p,       ozv_fs_stub_nxio_conv,    ozv_fs_stub_nxio_conv,
    ozv_fs_stub_nosys_open,   ozv_fs_stub_nosys_p,      ozv_fs_stub_nosys_lseek,
    ozv_fs_stub_nosys_read,   ozv_fs_stub_nosys_iov,    ozv_fs_stub_nosys_write,
    ozv_fs_stub_nosys_iov,    ozv_fs_stub_zero_p,       ozv_fs_stub_zero_fstat,
    ozv_fs_stub_nosys_ftrunc, ozv_fs_stub_zero_lstat,   ozv_fs_stub_nosys_ltrunc,
    ozv_fs_stub_nosys_path,   ozv_fs_stub_nosys_move,   ozv_fs_stub_nosys_link,
    ozv_fs_stub_nosys_mkdir,  ozv_fs_stub_nosys_path,   ozv_fs_stub_nosys_path,
    ozv_fs_stub_null_readdir, ozv_fs_stub_nosys_p,      ozv_fs_stub_nosys_fctrl,
};

const ozv_filesys ozv_filesys_varnel = {"varnel", OZV_FILESYS_MAGIC, &kVarnelOps, 6, 44, 4, 0x0003, 0};
