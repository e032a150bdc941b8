/* The old NVRAM driver before its unit lands: registered so that the boot keeps its steps,
   every mount refused and said once in the log. */
#include "sdk/win_lib/ozv2/ozv-fs.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

static uint8_t g_said;

static int32_t no_mount(void* mp, const char* a, const char* b, const char* c)
{
    (void)mp;
    (void)a;
    (void)b;
    (void)c;
    if (!__atomic_exchange_n(&g_said, 1, __ATOMIC_ACQ_REL))
        ozv_log_info("vfs", "this driver is not built yet; its mounts are refused");
    return OZV_RESULT(OZV_FAC_VFS, SC_NOSYS);
}

static const ozv_filesys_ops kOps = {
    ozv_fs_stub_zero_p,       ozv_fs_stub_none_p,       no_mount,
    ozv_fs_stub_none_p,       ozv_fs_stub_nxio_conv,    ozv_fs_stub_nxio_conv,
    ozv_fs_stub_nosys_open,   ozv_fs_stub_nosys_p,      ozv_fs_stub_nosys_lseek,
    ozv_fs_stub_nosys_read,   ozv_fs_stub_nosys_iov,    ozv_fs_stub_nosys_write,
    ozv_fs_stub_nosys_iov,    ozv_fs_stub_zero_p,       ozv_fs_stub_zero_fstat,
    ozv_fs_stub_nosys_ftrunc, ozv_fs_stub_zero_lstat,   ozv_fs_stub_nosys_ltrunc,
    ozv_fs_stub_nosys_path,   ozv_fs_stub_nosys_move,   ozv_fs_stub_nosys_link,
    ozv_fs_stub_nosys_mkdir,  ozv_fs_stub_nosys_path,   ozv_fs_stub_nosys_path,
    ozv_fs_stub_null_readdir, ozv_fs_stub_nosys_p,      ozv_fs_stub_nosys_fctrl,
};

const ozv_filesys ozv_filesys_nvram = {"nvram", OZV_FILESYS_MAGIC, &kOps, 0, 8, 8, 0xF3, 0};
